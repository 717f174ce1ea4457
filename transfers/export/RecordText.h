#pragma once
// Small text steps the bank records share: fixed widths, trailing blanks,
// amounts as the banks read them.

#include "base/types/Money.h"

#include <QString>

namespace transfers::bankexport::text {

// Filled with blanks or cut to the length.
inline QString padCut(const QString& text, int length) {
    return text.leftJustified(length, u' ', true);
}

inline QString trimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

inline QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

// Every character of the set removed.
inline QString withoutChars(const QString& text, const QString& set) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!set.contains(c)) result += c;
    return result;
}

inline QString withoutBlanks(const QString& text) {
    return QString(text).remove(u' ');
}

// "1234.50": two decimals and a point, no blanks.
inline QString amountWithPoint(core::Money amount) {
    return amount.toString();
}

// "23,00": two decimals and a decimal comma.
inline QString amountWithComma(core::Money amount) {
    return amount.toString().replace(u'.', u',');
}

} // namespace transfers::bankexport::text
