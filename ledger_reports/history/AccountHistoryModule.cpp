#include "ledger_reports/history/AccountHistoryModule.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "ledger_reports/history/BalanceBreakdown.h"
#include "receivables/confirmations/BalanceConfirmation.h"

namespace ledger_reports {

AccountHistory::AccountHistory(fb::Database& db, bool oneAccount)
    : db_(db), oneAccount_(oneAccount), listTr_(db, fb::ReadOnlyOptions()),
      ledgerTr_(db, fb::ReadOnlyOptions()), specTr_(db) {
    options = HistoryOptions::current();
    year_ = core::GetActiveYear();
    period_ = core::ActivePeriod();
    activeMonth_ = core::g().ActiveMonth;
    firstPeriod_ = FirstPeriodOf(db_, year_);
    balance_ = std::make_unique<BalanceTable>(ComputeBalanceTable({}, activeMonth_, firstPeriod_, false));
    accounts_.setDatabase(&db_, &listTr_);
    for (data::DataSet* ds : {&card_, &operations_, &totals_, &registerSums_, &otherDecrees_, &period_list_})
        ds->setDatabase(&db_, &ledgerTr_);
    if (schema::hasDmBazaFBTemp()) {
        fb::Database& temp = schema::dmBazaFBTemp().IBDatabaseTemp();
        tempTr_ = std::make_unique<fb::Transaction>(temp, fb::ReadOnlyOptions());
        monthlySums_.setDatabase(&temp, tempTr_.get());
    }
    // A move of the account list ends the choice made on the card.
    QObject::connect(&accounts_, &data::DataSet::currentChanged, [this](int) { cardAccount_.reset(); });
}

AccountHistory::~AccountHistory() {
    Close();
}

void AccountHistory::Close() {
    for (data::DataSet* ds : {&accounts_, &card_, &operations_, &totals_, &registerSums_, &otherDecrees_,
                              &period_list_, &monthlySums_})
        ds->close();
    breakdown_.close();
    // Rows not kept for a printout go with the computation that wrote them.
    specTr_.end();
    listTr_.end();
    ledgerTr_.end();
    if (tempTr_) tempTr_->end();
}

void AccountHistory::openList(const Statement& s) {
    accounts_.close();
    listTr_.end();
    Apply(accounts_, s);
    accounts_.open();
    cardAccount_.reset();
}

void AccountHistory::openDataset(data::DataSet& ds, const Statement& s) {
    Apply(ds, s);
    ds.open();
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
    if (!text.isEmpty() && options.formatsFilterByTemplate && !text.contains(u'-'))
        text = core::FormatAccountByTemplate(text);
    const ConvertedFilter f = ConvertAccountFilter(text);
    accountMask_ = f.text;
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

QString AccountHistory::Step(int direction, const QString& typed) {
    QString text = typed;
    if (accounts_.active() && accounts_.recordCount() == 1) {
        const QString previous = typed.trimmed();
        text = ApplyFilter(previous.left(3));
        accounts_.locate(QStringLiteral("KONTO"), {previous});
    }
    if (direction > 0)
        accounts_.next();
    else
        accounts_.prior();
    return text;
}

QString AccountHistory::ChosenAccount() const {
    if (cardAccount_) return *cardAccount_;
    if (!accounts_.active() || accounts_.recNo() < 0) return {};
    return accounts_.value(QStringLiteral("KONTO")).toString();
}

void AccountHistory::ChooseFromCard() {
    if (!card_.active() || card_.recNo() < 0) return;
    cardAccount_ = card_.value(QStringLiteral("KONTO")).toString();
}

QString AccountHistory::ShownAccount() const {
    return mode == AccountMode::Many ? accountMask_ : ChosenAccount().trimmed();
}

QString AccountHistory::monthMask() const {
    return (mode == AccountMode::Many ? accountMask_ : ChosenAccount().trimmed()) + u'%';
}

// ---- the refresh ----

void AccountHistory::Refresh(bool monthTab) {
    const QString chosen = ChosenAccount();
    card_.disableControls();
    const int cardRow = card_.recNo();
    try {
        openDataset(card_, CardStatement(db_, year_, mode, chosen, accountMask_, kind));
        // The opening sums are what the month began with.
        for (const auto& [name, label] :
             {std::pair{"KWOTA_WN0", "WN P.MCA"}, std::pair{"KWOTA_MA0", "MA P.MCA"}})
            if (data::Field* f = card_.findField(QString::fromLatin1(name)))
                f->displayLabel = QString::fromLatin1(label);
    } catch (...) {
        card_.enableControls();
        throw;
    }
    card_.enableControls();
    registerSums_.close();
    registerSumsOpen_ = false;

    auto next = std::make_unique<BalanceTable>(ComputeBalanceTable(
        (mode == AccountMode::One && chosen.trimmed().isEmpty())
            ? std::vector<MonthBalance>{}
            : BalanceRows(db_, year_, mode, chosen, accountMask_, kind),
        activeMonth_, firstPeriod_,
        core::ParamStore().ReadBool(QStringLiteral("BO_TezDoObrRoku"), false, core::ScopeGlobal)));
    balance_ = std::move(next);
    if (cardRow >= 0) card_.moveTo(cardRow);
    if (schema::hasDmBazaFBTemp()) {
        const bool wasOpen = monthlySums_.active();
        monthlySums_.close();
        if (tempTr_) tempTr_->end();
        WriteMonthlySums(balance_->months);
        if (wasOpen) OpenMonthlySums();
    }
    if (monthTab) OpenMonth();
    extra_ = {};
}

void AccountHistory::OpenMonthlySums() {
    if (!tempTr_) return;
    monthlySums_.close();
    monthlySums_.setSql(oneAccount_ ? GroupedMonthlySumsSql() : MonthlySumsSql());
    monthlySums_.open();
}

// ---- the month ----

MonthRequest AccountHistory::monthRequest() const {
    MonthRequest r;
    r.year = year_;
    r.period = period_;
    r.mode = mode;
    r.kind = kind;
    r.compensate = compensateMonth && !oneAccount_;
    r.mask = monthMask();
    r.shown = ShownAccount();
    r.extra = extra_;
    r.costTypes = options.showsCostTypes && !oneAccount_;
    r.oneAccountWindow = oneAccount_;
    return r;
}

void AccountHistory::OpenMonth() {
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
    registerSumsOpen_ = true;
}

bool AccountHistory::OpenOtherDecrees(const QString& number, bool wholeYear) {
    if (number.trimmed().isEmpty()) return false;
    openDataset(otherDecrees_, OtherDecrees(db_, year_, wholeYear ? QString() : period_, number));
    return true;
}

bool AccountHistory::SetExtraFilter(const QString& column, data::FieldKind kind, const QString& answer) {
    if (!IsFilterColumn(column)) return false;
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
    openDataset(period_list_, st.list);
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
    const int count = ComputeBalanceBreakdown(db_, specTr_, r);
    receivables::confirmations::OpenConfirmationRows(breakdown_, db_, specTr_, r.session);
    breakdown_.first();
    return count;
}

void AccountHistory::FinishBreakdown() {
    breakdown_.close();
    if (specTr_.active()) specTr_.commit();
}

} // namespace ledger_reports
