#pragma once
// Periods and dates. Three text forms of a period live side by side: the
// active month "MMYYYY", the period "YYYY.MM" (column ROKMC) and the fiscal
// year "YYYY" (suffix of the per-year tables). Month 13 is the closing period
// of a year; its first and last day are both 31 December.
//
// The zero date (30.12.1899, ZeroDate()) stands for no date; the formatters
// print it as blanks.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace core {

// ---- the active month and the fiscal year ----
void LoadActiveMonth();                            // the user's "AktywnyMiesiac", default this month
QString ActivePeriod();                            // YYYY.MM of ActiveMonth
QString GetActiveYear();                           // ActiveYear
bool IsNewVatRatesPeriod();                        // the calendar year of ActiveMonth is after 2010
QString FinancialYearOf(const QString& monthText); // MMYYYY -> YYYY, by LATA when the fiscal year differs
QString FinancialYearFirstMonth();                 // YYYY.MM of the first month of ActiveYear
QString NumberingFiscalYear();                     // the year of the "ROKO" tokens of document numbers
bool IsMonthClosed(const QString& period);
// What the operator is told of a write into a closed month.
QString ClosedMonthText();

// ---- dates of periods ----
QDate PeriodFirstDate(const QString& monthText); // zero date for a text that names no month
QDate PeriodLastDate(const QString& monthText);
bool IsDateInActiveMonth(const QDate& date);
bool IsDateInActiveMonth(const QDateTime& dateTime); // a time of day on the last day is outside
bool CheckDateInActiveMonth(const QDate& date);      // says so when it is outside
int MonthsInPeriodRange(const QString& fromPeriod, const QString& toPeriod);
QDate PeriodStartDate(const QString& period); // zero date when invalid
int DaysInActiveMonth();
QDate DateInActiveMonth(int day);
int ActiveMonthNumber();

// ---- data folders of the older program ----
QString YearDirectory();
QString MonthDataDirectory();
QString DataYearText();
QString PreviousDataYearText();
QString PreviousYearLegacyDataFolder();

// ---- date parts and calendar ----
int YearOfDate(const QDate& d);
int MonthOfDate(const QDate& d);
int DayOfDate(const QDate& d);
int DatePartOf(int kind, const QDate& d); // 1 year, 2 month, 3 day, else -1
int QuarterOfDate(const QDate& d);
QDate FirstDayOfMonth(const QDate& d);
QDate LastDayOfMonth(const QDate& d);
bool LeapYear(int year);
bool IsLeapYear(int year);
int DaysInMonthOfYear(int year, int month); // months 1-12 only
int DaysInMonth(int month, int year);       // 0 for a month outside 1-12

// ---- formatting ----
QString YearMonthText(const QDate& d);     // YYYY.MM
QString FormatDateDMY(const QDate& d);     // DD.MM.YYYY with the date separator; ten blanks for no date
QString FormatDateShort(const QDate& d);   // DD.MM.YY; eight blanks for the zero date
QString FormatDateCompact(const QDate& d); // YYYYMMDD
QString FormatDateYMD(const QString& separator, const QDate& d);
QString FormatYmdDate(const QString& separator, const QDate& d);
QString DateTimeOrBlank(const QDateTime& dt); // one blank for no date
QString MonthName(int index);                 // 0 "Bilans otwarcia" ... 13 "13 MC DODATEK"
const QStringList& DayNames();                // Sunday first
const QStringList& DayAbbreviations();        // "Nd", "Pn" ...

} // namespace core
