#pragma once
// The ledger against the settlement items: per contractor, the balance of
// his settlement accounts in the ledger of the fiscal year against the open
// balance of his settlement items at a date, and for one contractor the
// invoices that make up the difference.
//
// Both computations are EXECUTE BLOCKs with every value bound: the date,
// the login (KOMPUTER = UserId, whose rows of TEMP_PSFW they replace in
// their own committed transaction), the periods and the account patterns
// (LIKE, one parameter each); chosen contractors are this login's TEMP_KOD
// rows. No procedure is created.

#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace payments::balances {

struct ComparisonChoice {
    int side = 2;                   // 2 "Sprzedaz", 1 "Zakup"
    bool chosenContractors = false; // "Wybrani  z tabeli..."
    bool payer = false;             // "Porównaj na płatnika" (sales only)
    bool bookingPeriod = false;     // "W windykacjach analizować rokmc obrachunkowy" (purchases only)
    bool yearStart = false;         // "Na początek roku"
    bool skipAgreed = false;        // "Opuścić faktury wcześniej uzgodnione"
    QStringList accounts;           // the chosen TKR accounts
};

// Where the comparison stands: the active period, the first period of its
// fiscal year, the fiscal year's ledger and the comparison date.
struct ComparisonPlace {
    QString activePeriod; // "YYYY.MM"
    QString firstPeriod;  // "YYYY.MM"
    QString year;         // the fiscal year (FK_ + year)
    QDate date;           // PDATA
    int user = 0;         // KOMPUTER
    int codeLength = 5;   // digits of a contractor code in an account
};

// The last day of the active month ("MMYYYY"); with yearStart in month 01
// its first day.
QDate ComparisonDate(const QString& activeMonth, bool yearStart);
// The place of the logged-in operator (globals and the fiscal year's first
// period).
ComparisonPlace CurrentPlace(fb::Database& db, bool yearStart);

// The LIKE patterns of the analysis: per chosen account its first three
// characters (every contractor, or by payer), else the account itself, to
// be followed by each chosen contractor's padded code. Without the payer's
// comparison X, Y and Z stand for any one character.
QStringList AnalysisPatterns(const ComparisonChoice& c);
// The LIKE patterns of one contractor's detail: each chosen account
// followed by the rest of each settlement account after its length; X, Y
// and Z stand for any one character.
QStringList DetailPatterns(const QStringList& accounts, const QStringList& settlementAccounts);

struct BlockText {
    QString sql;
    QList<fb::Value> params; // in order
};
BlockText AnalysisBlock(const ComparisonChoice& c, const ComparisonPlace& p);
BlockText DetailBlock(const ComparisonChoice& c, const ComparisonPlace& p, int kod,
                      const QStringList& patterns);

// Replace the login's rows (RO 1, RO 2 of one contractor) in a committed
// transaction of their own; a failure is thrown, rolled back.
void RunAnalysis(fb::Database& db, const ComparisonChoice& c, const ComparisonPlace& p);
void RunDetail(fb::Database& db, const ComparisonChoice& c, const ComparisonPlace& p, int kod);

struct Statement {
    QString sql;
    fb::Params params;
};
// The contractors whose balances differ: KOD, NAZWA, SALDO_FK, SALDO_WIND, ROZNICA.
Statement DifferencesStatement(int user);
// One contractor's invoices whose two sides differ (summed per number and
// date when asked, with the opening balance of the year).
Statement DetailStatement(const ComparisonChoice& c, const ComparisonPlace& p, int kod, bool summed);
// The months of P_MC_FKWIND for the contractor's settlement account.
Statement MonthDifferencesStatement(const ComparisonChoice& c, const ComparisonPlace& p, int kod);
// The contractor's settlement accounts of the detail: his own, and with the
// payer's comparison those of every contractor he pays for.
QStringList SettlementAccounts(fb::Database& db, const ComparisonChoice& c, int kod);
// The first account of the contractor's ledger lines, empty when none.
QString FirstLedgerAccount(fb::Database& db, const QString& year, int kod);

// The grid of the differing contractors and the viewer's rows, each a
// dataset in a read-only transaction of its own.
class ComparisonViews {
public:
    explicit ComparisonViews(fb::Database& db);

    data::DataSet& differences() { return differences_.dataSet(); }
    data::DataSet& detail() { return detail_.dataSet(); }
    void openDifferences(int user);
    void openDetail(const Statement& s);
    void close();

private:
    data::OwnedList differences_, detail_;
};

} // namespace payments::balances
