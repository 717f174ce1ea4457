#pragma once
// Index kinds beside those of DefinicjaTabeli.h (TIndexKind): a descending
// index, where the server must read the largest key of a range by one probe
// (MAX of the last column under equal leading columns).

#include <QtGlobal>

namespace schema {

constexpr quint8 ixDescending = 4;

} // namespace schema
