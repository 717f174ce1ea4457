#pragma once
// Display masks of printed values.
//
// Number masks: "0" a digit always shown, "#" a digit shown when
// significant, a blank or comma between integer places groups thousands with
// that character, "." is the decimal point; halves round away from zero
// ("### ### ##0.00", "0.000"). Date masks: d, dd, m, mm, yy, yyyy, and hh,
// nn (minutes), ss ("dd.mm.yyyy").

#include "base/types/Money.h"
#include "platform/db/Value.h"

#include <QString>

namespace report {

bool isNumberMask(const QString& mask);
bool isDateMask(const QString& mask);

QString formatNumber(const core::Decimal& value, const QString& mask);
QString formatDate(const QDateTime& value, const QString& mask);

// A value as printed: through the mask when one fits its kind, else in its
// plain form (dates dd.MM.yyyy, numbers with all their decimals, text
// without the blanks that pad fixed-width columns). NULL prints empty.
QString formatValue(const fb::Value& value, const QString& mask);

} // namespace report
