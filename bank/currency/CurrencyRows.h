#pragma once
// The rows of a foreign-currency register (table BANKWAL). One register
// month is the set of rows of one ROKMC and one REJ; the kind of a row is
// told by its turnover (ROBR) and its type (TYP), both negated (with REJ)
// when the row is deleted.

#include "bank/currency/CurrencyMath.h"

#include <QDate>
#include <QString>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace bank {

// Turnover of an entry: ROBR 1 and 2.
enum class Turnover { Inflow = 1, Outflow = 2 };

// Values of TYP.
inline constexpr int TypeEntry = 2;         // an inflow or outflow entry
inline constexpr int TypeOpening = 1;       // an opening tranche of the month
inline constexpr int TypeAllocation = 0;    // an outflow's share of one tranche
inline constexpr int TypeTrancheState = -9; // the state of a tranche, rebuilt by PWM_WAL
inline constexpr int TypeTrimmedOpening =
    -5; // an opening tranche cut off when the carried amount was trimmed

enum class BankRowKind {
    OpeningTranche, // ROBR 1, TYP 1
    InflowEntry,    // ROBR 1, TYP 2: opens the tranche numbered by its package
    OutflowEntry,   // ROBR 2, TYP 2: one row per invoice settled
    Allocation,     // ROBR 2, TYP 0
    TrancheState,   // any ROBR, TYP -9
    TrimmedOpening, // ROBR 1, TYP -5
    Deleted,        // REJ, ROBR and TYP negated
    Unknown
};

// The kind of a row from its REJ, ROBR and TYP.
BankRowKind RowKindOf(int rej, int robr, int typ);

// One row of BANKWAL with the columns an entry, an allocation or a tranche
// state carries. Amounts keep four places, rates six once written.
struct BankRow {
    int KLUCZ = 0;
    QString ROKMC;
    int REJ = 0;
    int NR_PACZKI = 0;
    QDate DATA;
    int KOD = 0;
    QString KONTO;
    QString NR_DOWODU;
    int LP = 0;
    QString NR_FAKTURY;
    Decimal WART_WALUTA;
    QString SYM_WAL;
    Decimal KURS_NBP;
    Decimal KURS_BANKU;
    Decimal KURS_SREDNI;
    Decimal WART_PLN;
    QString KONTO_WAL;
    QString KONTO_WNRK;
    QString KONTO_MARK;
    int ROBR = 0;
    int TYP = 0;
    int NPARTIA = 0;
    QString OPERATOR;
    QString NR_TABELI;
    int PW = 0;
    int PP = 0;
    int OB = 0;
    Decimal KURS_FA;
    Decimal WAL_SK, WAL_SP, WAL_P, WAL_R;
    QDate DATA_FAKTURY;
    int NREKFA = 0;
    Decimal ROZNICA_KURS;
    Decimal ROZNICA_BKURS;
    QString KONTO_WNBRK;
    QString KONTO_MABRK;
    QString NRGLFAKTURY;

    BankRowKind kind() const { return RowKindOf(REJ, ROBR, TYP); }
};

// The columns of BANKWAL that the rows above carry, in the order of the struct.
const QStringList& BankRowColumns();

// The current row of a dataset with the columns of BANKWAL (the edit record
// tblBank, or a query over BANKWAL); absent columns stay empty.
BankRow RowFromRecord(const data::DataSet& ds);

// One allocated tranche of an outflow: what it takes from which tranche.
struct TrancheShare {
    int NPARTIA = 0;
    QDate DATA;
    Decimal KURS_NBP;
    Decimal KURS_BANKU;
    Decimal amount;
};

// The rows an entry writes: the entry row itself (TYP 2) and, for an
// outflow, one allocation row (ROBR 2, TYP 0) per tranche share that is not
// zero, carrying the entry's package, line, register, month, currency
// account, statement, rate table, currency, PW, OB, PP and operator, with
// the tranche's number, date and rates. An inflow's tranche number is its
// package number.
std::vector<BankRow> EntryRows(const BankRow& entry, const std::vector<TrancheShare>& shares);

// Inserts the rows with bound values in the caller's transaction; amounts
// are written with four places and rates with six (halves away from zero).
// The key comes from the table's trigger; DATA_WPISU is the server's time.
void InsertBankRows(fb::Database& db, fb::Transaction& tr, const std::vector<BankRow>& rows);

// Every row of a register month (deleted rows too: their REJ is negated),
// in key order.
std::vector<BankRow> ReadRegisterMonth(fb::Database& db, fb::Transaction& tr, const QString& period, int reg);

// Rebuilds the tranche-state rows (TYP -9) of a register month through
// PWM_WAL; true when the procedure answered "OK".
bool RebuildTrancheState(fb::Database& db, fb::Transaction& tr, const QString& period, int reg);

} // namespace bank
