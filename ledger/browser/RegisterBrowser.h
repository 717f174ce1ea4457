#pragma once
// The lines of one additional register in the active month, as the register
// browser lists them: the list statement over P_VIEWREJFK of the year (with
// the operator's extra condition and sort key), its totals split into
// balance and off-balance accounts, the sort kept across an edit, and the
// deletion of a line with its monthly turnover and settlement row. Register 0
// is the start of the month.

#include "base/types/Money.h"
#include "ledger/printouts/BookingOrderPrint.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace core {
class Save;
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace ledger::browser {

// The account-kind radio: every account, balance accounts, off-balance accounts.
enum class AccountKinds { All = 0, Balance = 1, OffBalance = 2 };

struct RegisterTotals {
    core::Money debit, credit;       // accounts other than off-balance ones
    core::Money offDebit, offCredit; // off-balance accounts (kind "P")
    core::Money difference() const { return debit - credit; }
};

// The sort key the window offers at first.
QString DefaultSortKey();
// The change-log operation under which typed conditions and sort keys are written.
QString TypedTextOperation();
// "RODZ_REK" of a line that also wrote a settlement row.
constexpr int SettlementLineKind = 20;
// What a correction of a settlement line is refused with.
QString SettlementLineText();

// Inside a save of the writer: removes the ledger line of key from table
// (FK_ + year) with its settlement row (a settlement line's) and its turnover
// of the period. A posted line is refused (the save abandoned, the warning
// shown). Answers whether the line was removed.
bool RemoveLineInSave(core::Save& save, core::TdmZapis& zapis, const QString& table, const QString& period,
                      qint64 key);
// The same for the active year's ledger table, after refusing a closed period.
bool RemoveActiveYearLineInSave(core::Save& save, core::TdmZapis& zapis, const QString& period, qint64 key);

// Whether the current line of a list of ledger lines may be corrected: it
// has a key, is not posted (else the warning is shown) and did not write a
// settlement row (else SettlementLineText is shown).
bool MayCorrectLine(data::DataSet& lines);

class RegisterBrowser {
public:
    explicit RegisterBrowser(core::TdmBazaFB& dm);
    ~RegisterBrowser();
    RegisterBrowser(const RegisterBrowser&) = delete;
    RegisterBrowser& operator=(const RegisterBrowser&) = delete;

    // What the window's edits and radio hold when the list is loaded.
    QString Condition;                  // "Dodatkowy warunek wyboru"
    QString SortKey = DefaultSortKey(); // "Klucz sortowania"
    AccountKinds Kinds = AccountKinds::All;
    // The ORDER BY line of the list kept over an edit; used by the next load, then cleared.
    QString SavedOrderLine;

    // The register shown (ActiveRegister); 0 is the start of the month.
    static int RegisterNo();
    data::DataSet& dataSet() { return list_.dataSet(); }

    // The list statement as lines and its parameters (period, register, account kind).
    QStringList ListSql() const;
    fb::Params ListParams() const;
    // Whether the next load carries text the operator typed (a condition or a sort key of his own).
    bool HasTypedText() const;
    // Reopens the list in a fresh read-only transaction and stands on the line
    // of locateKey when it is above 0. A typed condition or sort key is first
    // run through the typed-statement helper (logged, refusal shown); refused,
    // the list stays closed and false is answered. The saved order is cleared.
    bool LoadLines(qint64 locateKey = 0);
    // The totals of the register and month, whatever the extra condition.
    RegisterTotals Totals();
    // Keeps the list's ORDER BY line (a title-click sort included) for the next load.
    void RememberOrder();
    // KLUCZ of the current line, 0 without one.
    qint64 CurrentKey() const;

    // The checks before a correction of the current line: a posted line and a
    // settlement line are refused with their messages. True when it may go on.
    bool MayCorrectCurrentLine();
    // "&Kasuj": asks, then deletes the current line in one save of the writer
    // module (its settlement row first when it has one, its turnover taken off
    // the monthly balance), refused in a closed month or for a posted line; a
    // failure is rolled back and shown. The list is reloaded in its order on
    // the next line, or the previous one at the end. True when deleted.
    bool DeleteCurrentLine(core::TdmZapis& zapis);

private:
    core::TdmBazaFB& dm_;
    data::OwnedList list_;
};

// "Wydruk PK": the booking order of one document of the register and month,
// in position or account order, with or without the internal-number and
// invoice-number columns, signed by the operator.
printouts::BookingOrderRequest DocumentBookingOrder(const QString& document, bool byAccount,
                                                    bool internalNumbers, bool invoiceNumbers);

// Whether the opening-balance compensation is offered: the start-of-month
// view in the first month of the fiscal year.
bool OffersOpeningBalanceCompensation(int mode);

} // namespace ledger::browser
