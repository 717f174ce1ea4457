#pragma once
// Cells of an opened source table as the stock and register steps read them:
// by a column name written in the code, a missing column or an unreadable
// cell giving an empty text, 0 or the zero date.

#include "core/desktop/LocalTable.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"

namespace takeover::cells {

inline QString text(const core::LocalTable& s, int r, const char* c) {
    return TakeOver::AsRead(s, r, QString::fromLatin1(c));
}
inline bool has(const core::LocalTable& s, const char* c) {
    return s.hasColumn(QString::fromLatin1(c));
}
inline qint64 integer(const core::LocalTable& s, int r, const char* c) {
    return s.integer(r, QString::fromLatin1(c));
}
inline core::Decimal number(const core::LocalTable& s, int r, const char* c) {
    return AmountOrZero(s, r, QString::fromLatin1(c));
}
inline QDate dateOrZero(const core::LocalTable& s, int r, const char* c) {
    return DateOrZero(s, r, QString::fromLatin1(c));
}

} // namespace takeover::cells
