#pragma once
// Choosing the active month: the month steps of the dialog and the
// confirmation, which stores the month for the user, derives the fiscal year
// of the per-year tables and reads the closed-month flag.

#include <QDate>
#include <QString>

namespace ledger::posting {

// Month texts are "MMYYYY"; month 13 is the additional closing period.
QString MonthText(int month, int year);
QString PriorMonthText(const QString& monthText);     // "<-": from 13 to December of the same year
QString NextMonthText(const QString& monthText);      // "->": December and 13 go to January
QString DecemberBeforeText(const QString& monthText); // "XII"
QString MonthTextOfDate(const QDate& day);

// Confirms the month. When the year's tables are not prepared and the
// operator is not an administrator it says so and keeps the previous month
// (answers false); otherwise the month is stored ("AktywnyMiesiac"), becomes
// ActiveMonth with its ActiveYear ("ROK_OBRACHUNKOWY" stored too), and
// ActiveMonthClosed is read from ENDMCAFK.
bool ConfirmActiveMonth(const QString& monthText);

} // namespace ledger::posting
