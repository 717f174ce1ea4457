#pragma once
// The statements of the account history: the account list under a typed
// filter, the card of monthly balances, the balance table's rows, the
// operations of the active month (plain or compensated) with their totals,
// the register sums and the other decrees of an invoice, and the turnovers
// over a date range read from the ledger tables of every fiscal year the
// range touches. Every typed value is bound; the per-year names are checked
// against the catalogue.

#include "ledger_reports/history/AccountResult.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace ledger_reports {

struct Statement {
    QString sql;
    fb::Params params;
};
// Closes the dataset and gives it the statement and its values.
void Apply(data::DataSet& ds, const Statement& s);

enum class AccountMode { One, Many };                      // "Jedno konto", "Wiele kont"
enum class AccountKind { All, Balance, OffBalance };       // "Wszystkie konta", "Bilansowe", "Pozbilansowe"
enum class DateBasis { Date, InvoiceDate, BookingMonths }; // "DATA", "DATA_FAKTURY", "Księg. w miesiącach"
enum class PeriodSort { RegisterDate, DateRegister, Number }; // "REJ+DATA", "DATA+REJ", "Nr dok"

// The installation's choices for the history windows.
struct HistoryOptions {
    bool offersCompensation = false; // the "Skompensuj" boxes are shown
    bool defaultsToBookingMonths = false;
    bool showsCostTypes = false;      // RO_KO, RO_KO1, RO_KO2 in the lists
    bool showsContraAccounts = false; // the period list through P_OBRNAKONCIE<year>
    bool formatsFilterByTemplate = false;
    bool completesFilterWhileTyping = false; // digits typed into the filter complete the account
    static HistoryOptions current();
};

// ---- the account filter ----

struct ConvertedFilter {
    QString text;      // after the wildcard conversion ("+", "*", "?" become "_")
    bool mask = false; // an account mask; otherwise a name fragment (or empty)
};
ConvertedFilter ConvertAccountFilter(const QString& typed);

// The prefixes of employee settlement accounts: of each template of TKR with
// TYP 'P', the characters before its first "X", "Y" or "Z".
QStringList EmployeePrefixes(fb::Database& db);

// The account list as the window opens with a handed-over text: accounts of
// the active period starting with it, or whose name holds it in any month.
Statement OpeningAccountList(fb::Database& db, const QString& year, const QString& period,
                             const QString& text);
// The account list under an applied filter; employeePrefixes non-empty keeps
// only employee settlement accounts.
Statement FilteredAccountList(fb::Database& db, const QString& year, const QString& period,
                              const ConvertedFilter& filter, AccountKind kind,
                              const QStringList& employeePrefixes);
// The card of monthly balances: the exact account (One) or every account under the mask (Many).
Statement CardStatement(fb::Database& db, const QString& year, AccountMode mode, const QString& account,
                        const QString& mask, AccountKind kind);

// ---- periods of fiscal years ----

// YYYYMM of the first period of a fiscal year: the year and "01", or under
// "INNY_ROK_OBRACHUNKOWY" the LATA row of that fiscal year with NR_MC 1.
int FirstPeriodOf(fb::Database& db, const QString& fiscalYear);
// The fiscal years of the months from "from" to "to", each once, in order of
// appearance; empty when from is after to.
QStringList FiscalYearsOfRange(const QDate& from, const QDate& to);

// ---- the balance table ----

// The monthly-balance rows the table is computed from: of the exact account
// (One) or the sums per period of every account under the mask (Many).
std::vector<MonthBalance> BalanceRows(fb::Database& db, const QString& year, AccountMode mode,
                                      const QString& account, const QString& mask, AccountKind kind);
// Writes the monthly sums into TEMP_VFK1 of the per-user temporary database (emptied first).
void WriteMonthlySums(const std::vector<MonthRow>& months);
// The monthly sums as the tab reads them from TEMP_VFK1.
QString MonthlySumsSql();
// The grouped monthly sums of the one-account window.
QString GroupedMonthlySumsSql();

// ---- the operations of the active month ----

struct MonthRequest {
    QString year;   // the fiscal year
    QString period; // the active period, YYYY.MM
    AccountMode mode = AccountMode::One;
    AccountKind kind = AccountKind::All;
    bool compensate = false;
    QString mask;  // M: the account or the mask, followed by "%"
    QString shown; // S: the shown account, trimmed
    data::FieldFilter extra;
    bool costTypes = false;
    bool oneAccountWindow = false; // the one-account window's columns
};
Statement MonthOperations(fb::Database& db, const MonthRequest& r);
// The month's lines as the printout reads them, without an order: the mask
// of the shown account, or the compensated lines.
Statement MonthPrintLines(fb::Database& db, const MonthRequest& r);
// The month's sums per register for the printout, the balance carried in left out.
Statement MonthPrintSums(fb::Database& db, const MonthRequest& r);
// "Razem" and "Różnica": the same lines without the one-shot filter.
Statement MonthTotals(fb::Database& db, const MonthRequest& r);
// Sums per register of the active period, register 0 (the balance carried in) included.
Statement RegisterSums(fb::Database& db, const QString& year, const QString& period, const QString& account);
// Every line of an invoice number in the active period (period not empty) or the whole year.
Statement OtherDecrees(fb::Database& db, const QString& year, const QString& period, const QString& number);
// The columns "Filtruj" works on.
bool IsFilterColumn(const QString& field);

// ---- the turnovers over a period ----

struct PeriodRequest {
    QString activeYear;
    QString activePeriod;
    AccountMode mode = AccountMode::One;
    AccountKind kind = AccountKind::All;
    bool compensate = false;
    bool withOpening = false; // "Uwzgledniać BO"
    bool sums = false;        // "Sumy"
    DateBasis basis = DateBasis::Date;
    PeriodSort sort = PeriodSort::RegisterDate;
    QDate from, to;
    QString account; // K: the shown account or the mask
    data::FieldFilter extra;
    bool costTypes = false;
    bool contraAccounts = false;
    // The one-account window: the exact account by booking date, its own
    // columns, the latest five fiscal years at most.
    bool oneAccountWindow = false;
};
struct PeriodStatements {
    Statement list;
    Statement totals;      // empty sql for the sums view
    QStringList years;     // the fiscal years read
    QString openingPeriod; // F, YYYY.MM
    int compensationCode = 0;
};
PeriodStatements PeriodTurnovers(fb::Database& db, const PeriodRequest& r);

} // namespace ledger_reports
