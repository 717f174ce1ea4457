/*
 * Shows one account's history on four tabs whose grids are bound to the datasets of a single
 * AccountHistory. The constructor takes the account from the globals, builds the tabs and ends
 * with FormShow, which loads the data. After that a change of tab runs RefreshAccount, while the
 * period list is filled only on request by ShowPeriod. Database work goes through guarded, whose
 * result decides whether the widgets are updated, and done closes the history.
 */
#include "ledger_reports/windows/fKontoV.h"
#include "ledger_reports/windows/HistoryWidgets.h"
#include "ledger_reports/windows/ShownErrors.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger_reports {

TfmKontoV::TfmKontoV(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmKontoV"));
    setWindowTitle(QStringLiteral("Historia konta"));
    // The account is copied once, so a later change of HistoryAccount doesn't alter what this
    // window shows.
    account_ = core::g().HistoryAccount.trimmed();
    // Must exist before the tabs are built: the grids below take the addresses of its datasets.
    history_ = std::make_unique<AccountHistory>(core::dmBazaFB().IBDatabaseZORV(), true);

    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("KONTO"), this));
    edKonto = HistoryReadOnlyEdit(this);
    top->addWidget(edKonto, 1);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(exit);
    v->addLayout(top);
    tabs = new QTabWidget(this);
    v->addWidget(tabs, 1);

    // The balance table.
    sgBilans = HistoryBalanceTable(this);
    tabs->addTab(sgBilans, QStringLiteral("&Bilans konta"));

    // The operations of the month.
    auto* month = new QWidget(this);
    auto* mv = new QVBoxLayout(month);
    auto* choiceBox = new QGroupBox(month);
    auto* choiceLayout = new QHBoxLayout(choiceBox);
    rgMiesiac =
        HistoryRadioGroup(choiceBox, choiceLayout, {QStringLiteral("Szczegoły "), QStringLiteral("Sumy")});
    mv->addWidget(choiceBox);
    gridMiesiac = new widgets::DBGrid(month);
    gridMiesiac->setReadOnly(true);
    gridMiesiac->setDataSet(&history_->operations());
    mv->addWidget(gridMiesiac, 1);
    const RegisterSumsPanel sumsPanel = HistoryRegisterSumsPanel(month, history_->registerSums());
    pnRejestry = sumsPanel.panel;
    gridRejestry = sumsPanel.grid;
    mv->addWidget(pnRejestry);
    // setChecked doesn't emit idClicked, so resetting the choice here can't call the handler below
    // again. That handler captures this lambda by value because it outlives the constructor's
    // locals.
    auto hideSums = [this] {
        pnRejestry->hide();
        rgMiesiac->button(0)->setChecked(true);
    };
    connect(sumsPanel.close, &QPushButton::clicked, this, hideSums);
    connect(rgMiesiac, &QButtonGroup::idClicked, this, [this, hideSums](int id) {
        if (id == 0) return hideSums();
        if (guarded([this] { history_->OpenRegisterSums(); })) pnRejestry->show();
    });
    TotalsLine monthTotals;
    mv->addLayout(HistoryTotalsLine(month, monthTotals, false));
    edTresc = monthTotals.text;
    edRazemWn = monthTotals.debit;
    edRazemMa = monthTotals.credit;
    FollowDescription(history_->operations(), edTresc, this);
    tabs->addTab(month, QStringLiteral("&Obroty w m-cu"));

    // The monthly sums.
    gridSumy = new widgets::DBGrid(this);
    gridSumy->setReadOnly(true);
    gridSumy->setDataSet(&history_->monthlySums());
    tabs->addTab(gridSumy, QStringLiteral("sumy &Miesięczne"));

    // The turnovers over a period.
    auto* period = new QWidget(this);
    auto* pv = new QVBoxLayout(period);
    auto* pt = new QHBoxLayout;
    AddHistoryDateRange(period, pt, edOd, edDo);
    auto* show = widgets::button(period, QStringLiteral("&Pokaż"), "btnPokaz");
    connect(show, &QPushButton::clicked, this, &TfmKontoV::ShowPeriod);
    pt->addWidget(show);
    auto* print = widgets::button(period, QStringLiteral("Wy&druk"), "btnDrukOkres");
    print->setEnabled(false);
    pt->addWidget(print);
    pv->addLayout(pt);
    auto* po = new QHBoxLayout;
    auto* sortBox = new QGroupBox(QStringLiteral("Sortowanie"), period);
    auto* sortLayout = new QHBoxLayout(sortBox);
    rgSortowanie =
        HistoryRadioGroup(sortBox, sortLayout,
                          {QStringLiteral("REJ+DATA"), QStringLiteral("DATA+REJ"), QStringLiteral("Nr dok")});
    po->addWidget(sortBox);
    cbBO = new QCheckBox(QStringLiteral("Uwzgledniać BO"), period);
    po->addWidget(cbBO);
    auto* viewBox = new QGroupBox(period);
    auto* viewLayout = new QHBoxLayout(viewBox);
    rgOkres = HistoryRadioGroup(viewBox, viewLayout, {QStringLiteral("Szczegoły "), QStringLiteral("Sumy")});
    po->addWidget(viewBox);
    pv->addLayout(po);
    pnWynik = new QGroupBox(period);
    auto* rv = new QVBoxLayout(pnWynik);
    gridOkres = new widgets::DBGrid(pnWynik);
    gridOkres->setReadOnly(true);
    gridOkres->setDataSet(&history_->periodList());
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setDBGrid(gridOkres);
    rv->addWidget(gridOkres, 1);
    TotalsLine periodTotals;
    rv->addLayout(HistoryTotalsLine(pnWynik, periodTotals, false));
    edTrescOkres = periodTotals.text;
    edRazemWnOkres = periodTotals.debit;
    edRazemMaOkres = periodTotals.credit;
    FollowDescription(history_->periodList(), edTrescOkres, this);
    pnWynik->hide();
    pv->addWidget(pnWynik, 1);
    tabs->addTab(period, QStringLiteral("obroty w o&Kresie"));

    // Connected only after the last addTab: adding the first tab already emits currentChanged, and
    // RefreshAccount would then run while pnWynik and other widgets were still null.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        RefreshAccount();
        if (index == TabSumy) guarded([this] { history_->OpenMonthlySums(); });
    });
    FormShow();
}

TfmKontoV::~TfmKontoV() = default;

void TfmKontoV::Pokaz() {
    // The dialog lives on the stack until execModal returns, so it must not be given
    // WA_DeleteOnClose.
    TfmKontoV w;
    core::interaction().execModal(w);
}

// Callers take true to mean that the work succeeded and go on to show its results only then.
bool TfmKontoV::guarded(const std::function<void()>& work) {
    return ShowingErrors(work);
}

void TfmKontoV::FormShow() {
    edKonto->setText(account_);
    const QString month = core::g().ActiveMonth;
    edOd->setDate(core::PeriodFirstDate(month));
    edDo->setDate(core::PeriodLastDate(month));
    // ShowAccount has to select the account before RefreshAccount reads anything for it; if it
    // fails, the balance and totals stay unfilled.
    if (guarded([this] { history_->ShowAccount(account_); })) RefreshAccount();
}

void TfmKontoV::RefreshAccount() {
    // A call arriving while a refresh is running returns at once. The flag is cleared on the last
    // line, so an early return added in between would block every later refresh.
    if (refreshing_) return;
    refreshing_ = true;
    pnRejestry->hide();
    rgMiesiac->button(0)->setChecked(true);
    const bool monthTab = tabs->currentIndex() == TabMiesiac;
    if (guarded([&] { history_->Refresh(monthTab); })) {
        ShowBalanceCells(sgBilans, history_->balanceCells());
        if (monthTab) showTotals(edRazemWn, edRazemMa);
    }
    // Runs even when the refresh failed. A period result is therefore hidden after each change of
    // tab and comes back only through ShowPeriod.
    pnWynik->hide();
    refreshing_ = false;
}

void TfmKontoV::showTotals(QLineEdit* wn, QLineEdit* ma) {
    data::DataSet& t = history_->totals();
    // The month and period tabs share this one totals dataset, so it must be read right after the
    // call that filled it. Without a row, empty values overwrite the amounts shown before.
    const bool row = t.active() && !t.isEmpty();
    wn->setText(HistoryAmountText(row ? t.value(QStringLiteral("KWOTA_WN")) : fb::Value()));
    ma->setText(HistoryAmountText(row ? t.value(QStringLiteral("KWOTA_MA")) : fb::Value()));
}

void TfmKontoV::ShowPeriod() {
    PeriodSettings s;
    s.from = edOd->date();
    s.to = edDo->date();
    s.withOpening = cbBO->isChecked();
    s.sums = rgOkres->checkedId() == 1;
    // The button ids are cast straight to the enum, so the order of the captions must match
    // PeriodSort. With "Sumy" (id 1) and "Nr dok" (id 2) checked, s.sums is true and s.sort has
    // the value 2.
    s.sort = static_cast<PeriodSort>(rgSortowanie->checkedId());
    if (!guarded([&] { history_->ShowPeriodTurnovers(s); })) return;
    edTrescOkres->setVisible(!s.sums);
    if (!s.sums) showTotals(edRazemWnOkres, edRazemMaOkres);
    pnWynik->show();
}

void TfmKontoV::done(int r) {
    // The exit button, Escape and the window's close box all end in done, so the history is closed
    // here once for every way out.
    history_->Close();
    QDialog::done(r);
}

} // namespace ledger_reports
