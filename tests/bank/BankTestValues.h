#pragma once
// Exact values written as text in the tests of the currency registers.

#include "base/types/Money.h"

#include <QString>

namespace banktest {

inline core::Decimal dec(const char* text) {
    return *core::Decimal::parse(QString::fromLatin1(text));
}

} // namespace banktest
