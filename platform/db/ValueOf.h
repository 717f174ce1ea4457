#pragma once
// Readings of a column's value that the value's own conversions do not
// give. A null already reads as zero, an invalid date or empty text through
// toMoney(), toDecimal(), toDate() and toString(); these add the narrow
// integer, the trimmed text and the zero date the program stores for "no
// date"; and the one way a value held in a QVariant (a map of named values,
// an editor's answer) becomes a value to bind.

#include "base/types/DateText.h"
#include "platform/db/Value.h"

#include <QVariant>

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

// An invalid or null variant is null; numbers, dates, times, flags and
// bytes keep their kind; anything else binds as its text.
inline Value fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Value(v.toLongLong());
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Double:
        return Value(v.toDouble());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::QTime:
        return Value(v.toTime());
    case QMetaType::QByteArray:
        return Value(v.toByteArray());
    default:
        return Value(v.toString());
    }
}

} // namespace fb
