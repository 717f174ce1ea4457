/*
 * Builds the text styles the cash layouts use and turns money and dates into printable text, for
 * values placed on the page as ready strings instead of as data fields with a mask.
 */
#pragma once

// The fonts and texts every cash printout layout shares.

#include "base/types/Money.h"
#include "platform/db/Value.h"
#include "platform/report/Mask.h"
#include "platform/report/Report.h"
#include "platform/report/Style.h"

#include <QDate>
#include <QString>

namespace cash::layout {

inline const QString kAmountMask = QStringLiteral("### ### ##0.00");

inline report::Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

inline QString amount(core::Money m, const QString& mask = kAmountMask) {
    return report::formatValue(fb::Value(m), mask);
}

// Qt gives an empty string for an invalid date.
inline QString dmy(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace cash::layout
