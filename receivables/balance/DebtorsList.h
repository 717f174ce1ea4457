#pragma once
// The debtors list: one row per contractor with its balance of payables,
// receivables or both, in PLN or in currency, of everything or only of what
// falls due by a date, narrowed by a search text, the balance switches and a
// condition the operator types. The statement is assembled from fixed
// fragments; every value the operator gives (code, name, threshold, dates)
// is bound. The typed condition runs as typed, but only as one closed
// expression inside the list's own query, and the reserved contractor range
// is a condition of an outer query that no typed text can lift.

#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace receivables::debtors {

// The window's choices that decide the statement.
struct DebtorsChoice {
    int side = 0;           // 0 "Zakup", 1 "Sprzedaż", 2 "Wszystko"; the procedures take index + 1
    bool currency = false;  // "WALUTA"
    bool archive = false;   // "Uwzględniać archiwum"
    int payments = 0;       // 0 "Wszystkie", 1 "Do dnia", 2 "Wybrane"
    QDate date;             // the date picker
    int firstOffset = 0;    // days added to the picker for the one-side lists by date
    int secondOffset = 0;   // the window of "Wybrane" in days
    QString search;         // "Szukaj kontrahenta"
    bool nonZero = true;    // "Saldo<>0"
    bool threshold = false; // "Saldo>??"
    qint64 thresholdValue = 0;
    QString condition;              // "Dodatkowe kryterium wyboru", as typed
    bool insuranceColumns = false;  // WART_UMOWY and UBEZP
    bool collateralColumn = false;  // ZABEZP
    bool hideReservedRange = false; // codes 10000 to 14999 left out
    bool byDate() const { return payments != 0; }
};

// The choice with the options and rights of this login filled in: the
// insurance and collateral columns from the profile, and the reserved range
// for a holder of right "P_215" who is not an administrator, under
// HidesReservedContractorRange.
void ApplyOptionsAndRights(DebtorsChoice& c);

// The statement of the list and its bound values.
struct DebtorsStatement {
    QString sql;
    fb::Params params;
    QString withoutCondition; // the statement before any condition (kept for an administrator)
    bool typed = false;       // holds text the operator typed
    bool refused = false;     // the typed text may not run (core::TypedConditionRefusal)
    QString refusal;          // why, in the operator's words
};

// The code a search text names: its integer value when it starts with a digit, else 0.
int SearchedCode(const QString& search);
// Whether a search text is a tax number (a digit first, then 6 or more
// characters or a "-"); NipSearchText is what the search gets.
bool IsNipSearch(const QString& search);
QString NipSearchText(const QString& search);

// "SALDO" of a typed condition as the currency lists by date call it
// ("WSALDO"); names that only end in SALDO are left alone.
QString CurrencyBalanceCondition(const QString& text);

// Builds the statement of the list.
DebtorsStatement LoadDebtors(const DebtorsChoice& c);

// The list of the window: a read-only transaction restarted at each load.
class DebtorsList {
public:
    explicit DebtorsList(fb::Database& db);

    data::DataSet& dataSet() { return list_.dataSet(); }
    fb::Database& database() { return db_; }

    // Opens the statement; a typed text is written to the change log and
    // checked first, and its refusal shown. Any other error leaves the list
    // closed without a message. code: the contractor to stand on.
    bool Open(const DebtorsStatement& st, int code = 0);
    void Close() { list_.close(); }
    // Stands on a contractor code; false when it is not listed.
    bool LocateCode(int code);

private:
    fb::Database& db_;
    data::OwnedList list_;
};

// The colours of a row: blue text over the credit limit, red for a blocked
// contractor, fuchsia for a refused collateral (99) or 50 and more days of
// delay when those options are on; a yellow background when there is an
// e-mail address. Invalid colours mean the grid's own.
struct RowLook {
    QColor text;
    QColor background;
};
RowLook DebtorRowLook(const data::DataSet& ds, int row, bool collateral, bool longDelays);

// The settings of the window kept per login in section "FK".
struct DebtorsSettings {
    bool nonZero = true;     // "bilans"
    bool activeOnly = false; // "bilansAkt"
    int payments = 0;        // "bilansTerm"
    int side = 0;            // "bilansZS"
    int lastTemplate = 0;    // "bilansLastInfo"
};
DebtorsSettings ReadDebtorsSettings(const QString& login);
void WriteDebtorsSettings(const QString& login, const DebtorsSettings& s);

// The free condition "Tylko aktywni" writes.
QString ActiveContractorsCondition();

} // namespace receivables::debtors
