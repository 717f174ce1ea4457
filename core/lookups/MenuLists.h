#pragma once
// The lists and statements that main-menu items open before their window:
// the indicator groups, the deduction notes and register balancing shown in
// the query viewer, the days of interest notes, the fiscal month of a
// calendar month and the date of the database's version row.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class DataSet;
}

namespace core {

// The groups of financial indicators (GRWFK), by group.
void SetUpIndicatorGroups(data::DataSet& ds);
// The deduction notes of a period (parameters PROBR 1 purchases, 2 sales,
// PDATA1, PDATA2), by contractor.
QStringList DeductionNotesSql();
// The days of the interest notes, of purchases (ODSETKI_ZAK) or sales (ODSETKI).
void SetUpInterestNoteDays(data::DataSet& ds, bool purchases);
// The number of the month in its fiscal year (LATA.NR_MC); nothing when the
// calendar has no such row or cannot be read.
std::optional<int> FiscalMonthNumber(int year, int month);
// The date of the version row (WERSJA.DATA); an invalid date when it cannot be read.
QDate StoredVersionDate();

} // namespace core
