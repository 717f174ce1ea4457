#pragma once
// The turnover-and-balance statements of the active month: the computations
// that fill the login's rows of TEMP_WYDRFK1 (turnovers and balances; start
// and end balances), the monthly sums read into memory, and the statements
// the window's lists and exports open. Each computation is one EXECUTE BLOCK
// with every chosen value bound; nothing the user types becomes statement
// text except a mask line holding a condition of its own ("SELECT ..."),
// which runs through the typed-condition helper (read-only, logged).

#include "ledger_reports/turnover/RowGrouping.h"
#include "platform/data/OwnedList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core {
class TdmBazaFB;
class TdmFBDane;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace ledger_reports {

enum class AccountScope { All = 0, Range = 1, Chosen = 2, Masks = 3 };

// The window's options that the computations read.
struct StatementChoices {
    AccountScope scope = AccountScope::All;    // RG5
    QString fromAccount = QStringLiteral("0"); // edOdKonta, as typed
    QString toAccount = QStringLiteral("9");   // edDoKonta, as typed
    QStringList chosenAccounts;                // "Wybrane z tabeli"
    QStringList maskLines;                     // Memo1, one mask per line
    bool offBalance = false;                   // RG4 "KONTA POZABILANSOWE"
    bool settlementsTogether = true;           // RG3 "RAZEM"
    QList<int> chosenRegisters;                // vertical analytical statement, "Wybrane z tabeli"
    bool openingInTurnovers = false;           // cbBO_do_Obrotow
};

// The periods a statement reads: the fiscal year (suffix of the per-year
// tables), the active period and the first period of the fiscal year
// ("YYYY.MM"), and the login's session number that tags its work rows.
struct StatementPeriod {
    QString year;
    QString active;
    QString first;
    int session = 0;
};
StatementPeriod CurrentStatementPeriod(core::TdmFBDane& dane);

// A block's text and its parameters in order.
struct Block {
    QString sql;
    QList<fb::Value> params;
};

// The accounts a typed mask line ("... SELECT ...") selects among the year's
// ledger lines: nullopt when the server refused it (already shown).
std::optional<QStringList> AccountsOfTypedLine(core::TdmBazaFB& dm, const QString& year, const QString& line);
// Whether a mask line is a condition of its own rather than a mask.
bool IsTypedCondition(const QString& line);
// The masks of Memo1 that the computations use: trimmed, blank lines left out.
QStringList MaskLines(const QString& memoText);

// Turnovers and balances: mode 1 synthetic by the chart, 2 analytical, 3
// synthetic by the first three characters. typedAccounts are the accounts
// selected by the typed mask lines. The table names must be checked already.
Block TurnoverBlock(const StatementChoices& c, int mode, const StatementPeriod& p,
                    const QStringList& typedAccounts = {});
// Start (kind 5: modes 1 analytical, 2 synthetic) or end balances (kind 7: modes 3, 4).
Block BalanceBlock(const StatementChoices& c, int mode, const StatementPeriod& p);
// The monthly sums of kind 3 by method (0 analytical with settlement accounts
// apart, 1 together, 2 synthetic): a block returning the rows per account and month.
Block MonthlySumsBlock(const StatementChoices& c, int method, const StatementPeriod& p);

// The message that refuses a run before it starts, empty when it may run.
QString RefusalOf(const StatementChoices& c);

// Runs the computations; false when refused or failed (told through the
// interaction layer, the login's rows as the previous run left them).
bool PrepareTurnoverTable(core::TdmBazaFB& dm, const StatementChoices& c, int mode, const StatementPeriod& p);
bool PrepareBalanceTable(core::TdmBazaFB& dm, const StatementChoices& c, int mode, const StatementPeriod& p);
std::optional<RowTable> ReadMonthlySums(core::TdmBazaFB& dm, const StatementChoices& c, int method,
                                        const StatementPeriod& p);
// The two readings of the monthly sums: per account and month, and per month.
RowTable MonthlySumsByAccount(const RowTable& blockRows);
RowTable MonthlySumsByMonth(const RowTable& blockRows);

// The statements of the exports and lists, opened on ds in tr.
// Turnovers and balances (with the shop marker under WritesAccountComponentSymbol).
void OpenTurnoverRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const StatementPeriod& p,
                      bool onlyWithTurnover);
// Start or end balances.
void OpenBalanceRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const StatementPeriod& p);
// The registers to choose from.
void OpenRegisterList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
// The accounts to choose from: source 1 the month's balance rows, else the
// chart; limited to the range from..to+"9" (as text) when limited.
void OpenAccountList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const StatementPeriod& p,
                     bool fromTurnovers, bool limited, const QString& from, const QString& to);

// The statement rows the window exports (OpenBalanceRows, OpenTurnoverRows)
// and the choices it offers (OpenRegisterList, OpenAccountList), each read in
// a read-only transaction of the list's own; a refusal is thrown.
class StatementRowsList {
public:
    StatementRowsList();
    data::DataSet& dataSet() { return list_.dataSet(); }
    void openBalanceRows(const StatementPeriod& p);
    void openTurnoverRows(const StatementPeriod& p, bool onlyWithTurnover);
    void openRegisters();
    void openAccounts(const StatementPeriod& p, bool fromTurnovers, bool limited, const QString& from,
                      const QString& to);
    void close() { list_.close(); }

private:
    data::OwnedList list_;
};

} // namespace ledger_reports
