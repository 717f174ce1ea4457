#pragma once
// Readings of a column's value that the value's own conversions do not
// give. A null already reads as zero, an invalid date or empty text through
// toMoney(), toDecimal(), toDate() and toString(); these add the narrow
// integer, the trimmed text and the zero date the program stores for "no
// date".

#include "base/types/DateText.h"
#include "platform/db/Value.h"

namespace fb {

inline int intValue(const Value& v) {
    return static_cast<int>(v.toInt());
}

inline QString trimmedText(const Value& v) {
    return v.toString().trimmed();
}

// The zero date (30.12.1899) for a null, else the value's date.
inline QDate zeroDateIfNull(const Value& v) {
    return v.isNull() ? core::ZeroDate() : v.toDate();
}

} // namespace fb
