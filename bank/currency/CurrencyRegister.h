#pragma once
// The monthly register of one foreign-currency bank account: the choice of
// the register, its entry and allocation lists, the month's balances, the
// preparation of a new or re-entered entry, and the corrections of an entry
// (deletion with reversal, move to another counter-account, its LP and its
// exchange difference), the month's repair, renumbering and tranche state.
// Every write is one save of the writer module that first refuses a closed
// month; nothing stays open between the operator's actions.

#include "bank/currency/CurrencyMath.h"
#include "bank/currency/CurrencyRows.h"
#include "bank/currency/Fifo.h"
#include "platform/data/OwnedList.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class Save;
class TdmBazaFB;
class TdmFBDane;
class TdmZapis;
} // namespace core

namespace bank {

// ---- the register chooser ----

// Whether a register of this TYP and OPERATOR is offered to the login: a
// currency register ("KW" in its type) whose OPERATOR is blank or lists the
// login closed by semicolons (";anna;jan;").
bool CurrencyRegisterOffered(const QString& type, const QString& operators, const QString& login);
// The line of a register in the chooser: account, " : ", the number padded
// to 4 on the left, " ", the name.
QString CurrencyRegisterLine(const QString& currencyAccount, int registerNo, const QString& name);
// The account a chooser line names (the text before its first ":", trimmed).
QString AccountOfRegisterLine(const QString& line);

struct CurrencyRegisterChoice {
    QStringList lines;
    int preselected = 0;    // the line of the current account, else the first
    bool anyOfKind = false; // a currency register exists, offered to this operator or not
};
// The chooser's lines from a register list (REJESTRY rows, walked from the
// first), the line of currentAccount preselected.
CurrencyRegisterChoice CurrencyRegisterLines(data::DataSet& registers, const QString& login,
                                             const QString& currentAccount);

// ---- the register window's state and commands ----

// The month's balances of the register, in currency and in PLN.
struct RegisterBalances {
    Decimal openingCurrency, openingPln, closingCurrency, closingPln;
};

// The entry remembered for its re-entry (TRekordBanku).
struct TRekordBanku {
    int ROBR = 0, LP = 0, KOD = 0, PW = 0, OB = 0;
    QDateTime DATA;
    QString NR_FAKTURY, NR_DOWODU, NR_TABELI, SYM_WAL;
    Decimal KURS_NBP, KURS_BANKU;
};

enum class CommandOutcome {
    Declined, // the operator answered No; nothing was written
    Done,
    Failed // refused or rolled back; the operator was told
};

class CurrencyRegister {
public:
    CurrencyRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis);
    ~CurrencyRegister();
    CurrencyRegister(const CurrencyRegister&) = delete;
    CurrencyRegister& operator=(const CurrencyRegister&) = delete;

    // The register of the currency account: its number (ActiveRegister), its
    // PLN account, name and currency. False, the number kept and the PLN
    // account cleared, when no register has that account.
    bool SelectRegister(const QString& currencyAccount);
    int registerNo() const { return registerNo_; }
    const QString& currencyAccount() const { return currencyAccount_; }
    const QString& ledgerAccount() const { return ledgerAccount_; }
    const QString& registerName() const { return name_; }
    const QString& currency() const { return currency_; }
    // "REJ" caption: the number, two blanks and the account in brackets.
    QString RegisterCaption() const;
    // Keeps the chosen account as this login's "KontoRejWal".
    static void RememberAccount(const QString& currencyAccount);

    // The entry list (TYP 2 rows of the month and register) and the
    // allocation list of one entry (its TYP 0 rows grouped), each in a
    // read-only transaction of its own, started afresh at each opening.
    void OpenEntries();
    void OpenAllocations(int package, int robr);
    data::DataSet& entries() { return entries_.dataSet(); }
    data::DataSet& allocations() { return allocations_.dataSet(); }
    // The currency sum of an entry's allocations (TYP 0, ROBR 2) in the month.
    Decimal AllocatedCurrency(int package);

    // Rebuilds the month's tranche states; false when the server refused.
    bool RebuildTranches();
    // The tranche states rebuilt, then the balances; nothing when either failed.
    std::optional<RegisterBalances> Balances();

    // The LP of the row to return to after a reload (0: the last row).
    int ReturnLineNumber = 0;
    // The entry being re-entered, its outflow amount and its account.
    TRekordBanku SavedEntry;
    Decimal SavedOutflowAmount;
    QString SavedAccount;

    // The edit record of a new entry: defaults of the data module, then the
    // statement, direction, rates and date of the line under the cursor
    // (none: an inflow, rates 0, now), a new package and the register's
    // currency. The LP of SavedEntry is cleared.
    void PrepareNewEntry(core::TdmFBDane& dane, const BankRow* current);
    // Asks "Skasować ten rekord ? " and removes the entry's package: its
    // ledger lines taken off their months, the statement's balancing line
    // recomputed, its settlements undone and its BANKWAL rows negated, in one
    // save. The tranche states are rebuilt in every case.
    CommandOutcome DeleteEntry(const BankRow& entry);
    // Remembers the entry, deletes it and prepares the edit record of its
    // re-entry (old LP, statement data and, for an outflow without a
    // contractor, its amount; a new package). False when nothing was deleted.
    bool PrepareReentry(core::TdmFBDane& dane, const BankRow& entry);
    // The accounts of the fiscal year's chart, in order.
    QStringList SwapAccounts();
    // Moves the entry's package from its account to newAccount: ledger lines,
    // BANKWAL rows and both accounts' months of the fiscal year.
    CommandOutcome SwapAccount(const BankRow& entry, const QString& newAccount);
    // The month repaired on the server from its first day (shortfalls warned).
    bool RepairMonth();
    // Asks "Wykonać renumerację LP" and numbers the month's entries of every
    // register of the currency account by date, under their registers' locks.
    CommandOutcome Renumber();
    // Sets the entry's LP to the typed whole number; anything else is refused.
    CommandOutcome EditLineNumber(const BankRow& entry, const QString& typed);
    // Recomputes an outflow's exchange difference from its allocations at
    // their bank rates; an inflow is left as it is.
    CommandOutcome RecomputeDifference(const BankRow& entry);
    // The open tranches of the month (merged by date and NBP rate) with their
    // sums, after the balances were recomputed.
    std::vector<Tranche> TrancheState(FifoTrancheTotals& sums);

private:
    bool save(const std::function<void(core::Save&)>& write);
    core::TdmBazaFB& dm_;
    core::TdmZapis& zapis_;
    data::OwnedList entries_, allocations_;
    int registerNo_ = 0;
    QString currencyAccount_, ledgerAccount_, name_, currency_;
};

// The text the closed-month check and a refused LP show.
inline constexpr const char* NotWholeNumberText = "LP musi być liczbą całkowitą: nic nie zmieniono.";
inline constexpr const char* NothingDeletedText = "Rekord nie został skasowany.";

} // namespace bank
