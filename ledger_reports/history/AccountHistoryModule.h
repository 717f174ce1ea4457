#pragma once
// The state and the lists of one account-history window: the account list
// under its filter, the card of monthly balances, the balance table and the
// monthly sums, the operations of the active month with their totals, the
// register sums, the other decrees of an invoice and the turnovers over a
// period. The window binds its grids to these datasets and calls these
// operations; nothing here needs a widget. Each list reads in a read-only
// transaction of its own, started afresh at each open; the one write, the
// rows of a balance breakdown kept for its letter, is a save.

#include "ledger_reports/history/AccountHistory.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"

#include <memory>
#include <optional>

namespace ledger_reports {

struct PeriodSettings {
    QDate from, to;
    bool withOpening = false;
    bool sums = false;
    bool compensate = false;
    DateBasis basis = DateBasis::Date;
    PeriodSort sort = PeriodSort::RegisterDate;
};

class AccountHistory {
public:
    // oneAccount: the one-account history (the account fixed, no list filter,
    // the period list by booking date over the latest five fiscal years).
    explicit AccountHistory(fb::Database& db, bool oneAccount = false);
    ~AccountHistory();
    AccountHistory(const AccountHistory&) = delete;
    AccountHistory& operator=(const AccountHistory&) = delete;

    // The active month's year, period and the first period of its fiscal year.
    const QString& year() const { return year_; }
    const QString& period() const { return period_; }
    int firstPeriod() const { return firstPeriod_; }

    // ---- choosing the account ----
    // The window is shown with a handed-over text: the state is cleared and
    // the list opened (no wildcard conversion, no account kind).
    void Show(const QString& handedFilter);
    // The one-account window: the list holds the given account only.
    void ShowAccount(const QString& account);
    // Enter in the filter edit: answers the text as the edit shows it.
    QString ApplyFilter(const QString& typed);
    // "Pokaż tylko rozrachunki z pracownikami" ticked or not, then the filter applied again.
    QString SetEmployeesOnly(bool on, const QString& typed);
    // "&Następne" (+1) / "&Poprzednie" (-1): answers the filter text as the edit shows it.
    QString Step(int direction, const QString& typed);
    // The chosen account: the account list's KONTO, or the card's after leaving the card.
    QString ChosenAccount() const;
    void ChooseFromCard();
    const QString& accountMask() const { return accountMask_; }

    AccountMode mode = AccountMode::One;
    AccountKind kind = AccountKind::All;
    bool compensateMonth = false;
    bool compensatePeriod = false;
    HistoryOptions options;

    // ---- the refresh ----
    // The card, the balance table and monthly sums, and the month's
    // operations when monthTab; the one-shot filter is cleared afterwards.
    void Refresh(bool monthTab);
    // The shown account: the mask ("Wiele kont") or the chosen account.
    QString ShownAccount() const;
    const std::vector<QStringList>& balanceCells() const { return balance_->cells; }
    const BalanceTable& balance() const { return *balance_; }

    // ---- the month ----
    void OpenMonth();
    // The register sums, opened once per refresh.
    void OpenRegisterSums();
    // "Inne dekrety": false (nothing opened) for an empty number; wholeYear for the period list.
    bool OpenOtherDecrees(const QString& number, bool wholeYear);
    // "Filtruj": a column of the list and the typed answer; false when the
    // column is not one the filter works on (nothing changes then).
    bool SetExtraFilter(const QString& column, data::FieldKind kind, const QString& answer);
    bool hasExtraFilter() const { return !extra_.isEmpty(); }

    // ---- the period ----
    // Runs the period list (and its totals for the details view).
    void ShowPeriodTurnovers(const PeriodSettings& s);
    // Clears the one-shot filter ("&Pokaż").
    void ClearExtraFilter() { extra_ = {}; }
    const QStringList& periodYears() const { return periodYears_; }
    int compensationCode() const { return compensationCode_; }

    // ---- the printouts ----
    // The month's lines and sums per register as the printouts read them.
    Statement MonthPrintLines();
    Statement MonthPrintSums();
    // The statement of the period list last shown (empty before "&Pokaż").
    const Statement& periodStatement() const { return periodStatement_; }
    fb::Database& database() { return db_; }

    // ---- the balance breakdown ----
    // "&Obliczenia": the open invoices of the shown account as of the date,
    // shaped as this login's rows and held in the breakdown's list, where
    // corrections and deletions stay in memory; nothing is written. Answers
    // the number of rows.
    int ComputeBreakdown(const QDate& date, bool compensate);
    // The rows kept for the confirmation: the list's rows replace the
    // login's rows in one save, and the list is closed. False when the save
    // did not commit (the operator has been told): the list stays open with
    // its corrections. Nothing to keep is true.
    bool FinishBreakdown();
    // The contractor code of the shown account.
    int BreakdownContractor() const;
    data::DataSet& breakdown() { return breakdown_.dataSet(); }

    // ---- the datasets ----
    data::DataSet& accounts() { return accounts_.dataSet(); }
    data::DataSet& card() { return card_.dataSet(); }
    data::DataSet& operations() { return operations_.dataSet(); }
    data::DataSet& totals() { return totals_.dataSet(); }
    data::DataSet& registerSums() { return registerSums_.dataSet(); }
    data::DataSet& otherDecrees() { return otherDecrees_.dataSet(); }
    data::DataSet& periodList() { return periodList_.dataSet(); }
    data::DataSet& monthlySums() { return monthlySums_.dataSet(); }

    // The monthly sums as the grid shows them (after Refresh).
    void OpenMonthlySums();

    // Closes the lists; a breakdown not kept is dropped (the window closes).
    void Close();

private:
    void openList(const Statement& s);
    void openDataset(data::OwnedList& list, const Statement& s);
    QString monthMask() const;
    MonthRequest monthRequest() const;

    fb::Database& db_;
    bool oneAccount_ = false;
    QString year_, period_, activeMonth_;
    int firstPeriod_ = 0;
    QString accountMask_;
    QStringList employeePrefixes_;
    bool employeesOnly_ = false;
    bool employeesRead_ = false;
    std::optional<QString> cardAccount_;
    data::FieldFilter extra_;
    QStringList periodYears_;
    Statement periodStatement_;
    int compensationCode_ = 0;
    std::unique_ptr<BalanceTable> balance_;
    bool registerSumsOpen_ = false;
    int breakdownSession_ = 0; // KOMPUTER of the breakdown's rows

    data::OwnedList accounts_, card_, operations_, totals_, registerSums_, otherDecrees_, periodList_,
        breakdown_;
    // Over the per-user temporary database; without one it has no database.
    data::OwnedList monthlySums_;
};

} // namespace ledger_reports
