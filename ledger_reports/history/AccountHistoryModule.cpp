/*
 * Drives the queries behind an account-history window: it keeps the chosen account or mask, turns
 * it into requests for the statement builders, and opens the results in its lists. An account is
 * picked by filtering, stepping, or choosing a row of the card. Refresh then rebuilds the card,
 * the balance table and the monthly sums from that choice, and the month's operations if asked.
 * The month and the period share one extra filter and one totals list. A balance breakdown runs on
 * its own path: computed into memory first, written only when it is finished.
 */
#include "ledger_reports/history/AccountHistoryModule.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/Save.h"
#include "ledger_reports/history/BalanceBreakdown.h"

namespace ledger_reports {

AccountHistory::AccountHistory(fb::Database& db, bool oneAccount)
    : db_(db), oneAccount_(oneAccount), accounts_(db), card_(db), operations_(db), totals_(db),
      registerSums_(db), otherDecrees_(db), periodList_(db), breakdown_(db) {
    options = HistoryOptions::current();
    year_ = core::GetActiveYear();
    period_ = core::ActivePeriod();
    activeMonth_ = core::g().ActiveMonth;
    firstPeriod_ = FirstPeriodOf(db_, year_);
    // An empty table is built at once because balance() and balanceCells() dereference balance_
    // without a check, and they may be called before the first Refresh.
    balance_ = std::make_unique<BalanceTable>(ComputeBalanceTable({}, activeMonth_, firstPeriod_, false));
    if (schema::hasDmBazaFBTemp()) monthlySums_.setDatabase(schema::dmBazaFBTemp().IBDatabaseTemp());
    // A move of the account list ends the choice made on the card.
    QObject::connect(&accounts_.dataSet(), &data::DataSet::currentChanged,
                     [this](int) { cardAccount_.reset(); });
}

// Closing can still move the account list's current row. The connected handler then touches
// cardAccount_, which is declared before the lists and so is destroyed after them.
AccountHistory::~AccountHistory() {
    Close();
}

void AccountHistory::Close() {
    for (data::OwnedList* list : {&accounts_, &card_, &operations_, &totals_, &registerSums_, &otherDecrees_,
                                  &periodList_, &monthlySums_})
        list->close();
    // Rows not kept for a printout were never written: they go with the list.
    breakdown_.close();
}

// The card's choice is dropped only after a successful open; a statement that throws leaves it
// standing.
void AccountHistory::openList(const Statement& s) {
    accounts_.openOrThrow(s.sql, s.params);
    cardAccount_.reset();
}

void AccountHistory::openDataset(data::OwnedList& list, const Statement& s) {
    list.openOrThrow(s.sql, s.params);
    data::DataSet& ds = list.dataSet();
    // The register and its position are short numbers; keep their columns narrow.
    for (const char* name : {"REJ", "LP_REJ"})
        if (data::Field* f = ds.findField(QString::fromLatin1(name))) f->displayWidth = 5;
}

// ---- choosing the account ----

void AccountHistory::Show(const QString& handedFilter) {
    accountMask_.clear();
    employeePrefixes_.clear();
    employeesRead_ = false;
    extra_ = {};
    openList(OpeningAccountList(db_, year_, period_, handedFilter.trimmed()));
}

void AccountHistory::ShowAccount(const QString& account) {
    accountMask_.clear();
    extra_ = {};
    Statement s;
    // A table name cannot be a bound parameter, so the name built from the year goes through
    // checkedIdentifier, while the period and the account are bound.
    s.sql = QStringLiteral("Select DISTINCT KONTO,NAZWA from ") +
            core::checkedIdentifier(QStringLiteral("FKMIES") + year_) +
            QStringLiteral(" Where ROKMc=:ROKMC AND KONTO=:KONTO Order by KOnto");
    s.params = {{QStringLiteral("ROKMC"), period_}, {QStringLiteral("KONTO"), account}};
    openList(s);
    // The account holds also without a row of the active month.
    cardAccount_ = account;
}

QString AccountHistory::ApplyFilter(const QString& typed) {
    QString text = typed.trimmed();
    // Only text without a dash is put through the template; text that already has one is taken as
    // typed.
    if (!text.isEmpty() && options.formatsFilterByTemplate && !text.contains(u'-'))
        text = core::FormatAccountByTemplate(text);
    const ConvertedFilter f = ConvertAccountFilter(text);
    accountMask_ = f.text;
    // The prefixes are read once and reused until Show clears them. A separate flag records the
    // read, so that an empty result is not queried again.
    if (employeesOnly_ && !employeesRead_) {
        employeePrefixes_ = EmployeePrefixes(db_);
        employeesRead_ = true;
    }
    openList(FilteredAccountList(db_, year_, period_, f, kind,
                                 employeesOnly_ ? employeePrefixes_ : QStringList()));
    return text;
}

QString AccountHistory::SetEmployeesOnly(bool on, const QString& typed) {
    employeesOnly_ = on;
    return ApplyFilter(typed);
}

// With a single row in the list there is no neighbour to move to, so the filter is first widened
// to the first three characters and the old account located again. For "201-15" the list is
// reopened under "201", the cursor returns to "201-15", and the step goes on from there. The
// caller must show the returned text, since the applied filter may have changed.
QString AccountHistory::Step(int direction, const QString& typed) {
    QString text = typed;
    if (accounts().active() && accounts().recordCount() == 1) {
        const QString previous = typed.trimmed();
        text = ApplyFilter(previous.left(3));
        accounts().locate(QStringLiteral("KONTO"), {previous});
    }
    if (direction > 0)
        accounts().next();
    else
        accounts().prior();
    return text;
}

QString AccountHistory::ChosenAccount() const {
    // A choice made on the card wins over the current row of the account list. The result is not
    // trimmed here; ShownAccount does that.
    if (cardAccount_) return *cardAccount_;
    const data::DataSet& list = accounts_.dataSet();
    if (!list.active() || list.recNo() < 0) return {};
    return list.value(QStringLiteral("KONTO")).toString();
}

void AccountHistory::ChooseFromCard() {
    // Without a current card row the earlier choice stays as it was.
    if (!card().active() || card().recNo() < 0) return;
    cardAccount_ = card().value(QStringLiteral("KONTO")).toString();
}

QString AccountHistory::ShownAccount() const {
    return mode == AccountMode::Many ? accountMask_ : ChosenAccount().trimmed();
}

QString AccountHistory::monthMask() const {
    // Account "201-1" gives "201-1%", so longer accounts starting with it match too. An empty
    // account would give a bare "%", which is why OpenMonth returns before building a request for
    // one.
    return (mode == AccountMode::Many ? accountMask_ : ChosenAccount().trimmed()) + u'%';
}

// ---- the refresh ----

void AccountHistory::Refresh(bool monthTab) {
    const QString chosen = ChosenAccount();
    card().disableControls();
    // Reopening the card loses its position, so the row is remembered here and restored once the
    // new balance table is in place.
    const int cardRow = card().recNo();
    try {
        openDataset(card_, CardStatement(db_, year_, mode, chosen, accountMask_, kind));
        // The opening sums are what the month began with.
        for (const auto& [name, label] :
             {std::pair{"KWOTA_WN0", "WN P.MCA"}, std::pair{"KWOTA_MA0", "MA P.MCA"}})
            if (data::Field* f = card().findField(QString::fromLatin1(name)))
                f->displayLabel = QString::fromLatin1(label);
    } catch (...) {
        card().enableControls();
        throw;
    }
    card().enableControls();
    registerSums_.close();
    registerSumsOpen_ = false;

    // The new table is computed in full before it replaces the old one, so a failing query leaves
    // balance_ valid. In the one-account mode a blank account skips the query and gives a table
    // without rows.
    auto next = std::make_unique<BalanceTable>(ComputeBalanceTable(
        (mode == AccountMode::One && chosen.trimmed().isEmpty())
            ? std::vector<MonthBalance>{}
            : BalanceRows(db_, year_, mode, chosen, accountMask_, kind),
        activeMonth_, firstPeriod_,
        core::ParamStore().ReadBool(QStringLiteral("BO_TezDoObrRoku"), false, core::ScopeGlobal)));
    balance_ = std::move(next);
    if (cardRow >= 0) card().moveTo(cardRow);
    if (schema::hasDmBazaFBTemp()) {
        // The list is closed before the sums are rewritten and reopened only if it was open,
        // because it sees the new rows only through a fresh open.
        const bool wasOpen = monthlySums_.isOpen();
        monthlySums_.close();
        WriteMonthlySums(balance_->months);
        if (wasOpen) OpenMonthlySums();
    }
    if (monthTab) OpenMonth();
    // Cleared after OpenMonth has used it, so the filter serves one refresh; it is dropped even
    // when the month is not opened.
    extra_ = {};
}

void AccountHistory::OpenMonthlySums() {
    if (!monthlySums_.hasDatabase()) return;
    monthlySums_.openOrThrow(oneAccount_ ? GroupedMonthlySumsSql() : MonthlySumsSql());
}

// ---- the month ----

MonthRequest AccountHistory::monthRequest() const {
    MonthRequest r;
    r.year = year_;
    r.period = period_;
    r.mode = mode;
    r.kind = kind;
    // The one-account window never compensates the month and never asks for the cost type columns,
    // whatever the settings say.
    r.compensate = compensateMonth && !oneAccount_;
    r.mask = monthMask();
    r.shown = ShownAccount();
    r.extra = extra_;
    r.costTypes = options.showsCostTypes && !oneAccount_;
    r.oneAccountWindow = oneAccount_;
    return r;
}

void AccountHistory::OpenMonth() {
    // Both lists are closed before the account is checked, so an empty account leaves no lines of
    // the previous one behind.
    operations_.close();
    totals_.close();
    if (ShownAccount().isEmpty()) return;
    const MonthRequest r = monthRequest();
    openDataset(operations_, MonthOperations(db_, r));
    openDataset(totals_, MonthTotals(db_, r));
}

Statement AccountHistory::MonthPrintLines() {
    return ledger_reports::MonthPrintLines(db_, monthRequest());
}

Statement AccountHistory::MonthPrintSums() {
    return ledger_reports::MonthPrintSums(db_, monthRequest());
}

void AccountHistory::OpenRegisterSums() {
    if (registerSumsOpen_) return;
    openDataset(registerSums_, RegisterSums(db_, year_, period_, ChosenAccount()));
    // Set only after the open succeeds, so a failed attempt is repeated on the next call.
    registerSumsOpen_ = true;
}

bool AccountHistory::OpenOtherDecrees(const QString& number, bool wholeYear) {
    if (number.trimmed().isEmpty()) return false;
    // An empty period makes the statement cover the whole year.
    openDataset(otherDecrees_, OtherDecrees(db_, year_, wholeYear ? QString() : period_, number));
    return true;
}

bool AccountHistory::SetExtraFilter(const QString& column, data::FieldKind kind, const QString& answer) {
    if (!IsFilterColumn(column)) return false;
    // An accepted column always replaces the previous filter; an empty answer therefore just
    // removes it.
    extra_ = {};
    if (!answer.isEmpty())
        extra_ = data::BuildFieldFilter(column.trimmed().toUpper(), kind, answer, QStringLiteral("="));
    return true;
}

// ---- the period ----

void AccountHistory::ShowPeriodTurnovers(const PeriodSettings& s) {
    PeriodRequest r;
    r.activeYear = year_;
    r.activePeriod = period_;
    r.mode = mode;
    r.kind = kind;
    r.compensate = s.compensate && !oneAccount_;
    r.withOpening = s.withOpening;
    r.sums = s.sums;
    r.basis = s.basis;
    r.sort = s.sort;
    r.from = s.from;
    r.to = s.to;
    r.account = ShownAccount();
    r.extra = extra_;
    r.costTypes = options.showsCostTypes;
    r.contraAccounts = options.showsContraAccounts;
    r.oneAccountWindow = oneAccount_;
    const PeriodStatements st = PeriodTurnovers(db_, r);
    periodYears_ = st.years;
    periodStatement_ = st.list;
    compensationCode_ = st.compensationCode;
    openDataset(periodList_, st.list);
    // The sums view comes with an empty totals statement, so there is nothing to open. The list is
    // the same one OpenMonth fills, and it holds the totals of whichever opened it last.
    if (!s.sums) openDataset(totals_, st.totals);
}

// ---- the balance breakdown ----

int AccountHistory::BreakdownContractor() const {
    return core::ContractorCodeFromAccount(ShownAccount());
}

int AccountHistory::ComputeBreakdown(const QDate& date, bool compensate) {
    breakdown_.close();
    BreakdownRequest r;
    r.year = year_;
    // Turns the number YYYYMM into text with a dot: 202401 gives 2024 and 1, padded to "2024.01".
    r.firstPeriod =
        QStringLiteral("%1.%2").arg(firstPeriod_ / 100).arg(firstPeriod_ % 100, 2, 10, QLatin1Char('0'));
    r.activePeriod = period_;
    r.monthEnd = core::PeriodLastDate(activeMonth_);
    r.date = date;
    r.account = ShownAccount();
    r.kod = BreakdownContractor();
    r.compensate = compensate;
    r.groupByInvoiceDate = core::GroupsBalanceSpecificationByInvoiceDate();
    r.session = core::g().SessionNumber;
    int count = 0;
    // Kept so that FinishBreakdown replaces rows under the same session number the breakdown was
    // computed with.
    breakdownSession_ = r.session;
    // The callback fills the dataset during the open and sets count by reference, so count is
    // valid only once openOrThrow has returned.
    breakdown_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        count = OpenBreakdownRows(ds, db, tr, r);
    });
    breakdown_.dataSet().first();
    return count;
}

bool AccountHistory::FinishBreakdown() {
    data::DataSet& ds = breakdown_.dataSet();
    if (!ds.active()) return true;
    // A row still being typed is dropped, as closing the list drops it.
    ds.cancel();
    const int session = breakdownSession_;
    fb::Transaction tr(db_);
    // The rows are written through the save's own database and transaction, so that they are
    // committed or refused together.
    core::Save save(db_, tr);
    // A refused save keeps the corrections in the list for another try.
    if (!save.run([&] { KeepBreakdownRows(save.database(), save.transaction(), session, ds); })) return false;
    breakdown_.close();
    return true;
}

} // namespace ledger_reports
