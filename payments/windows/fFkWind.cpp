/*
 * Runs a comparison of ledger and settlement balances for the chosen accounts and opens
 * drill-downs from the selected row of its result. StartAnalysis() gathers the choices, runs the
 * calculation, keeps the choices in analysed_ and shows the differences in the grid. The
 * drill-downs take the contractor from the current row's KOD; those for invoices, months and
 * payment balance also take the side from analysed_, so they follow the analysis even if the radio
 * buttons have changed since. views_ holds both result sets, the differences under the grid and
 * the detail lent to the query viewer. Database errors end in a message, other exceptions pass on.
 */
#include "payments/windows/fFkWind.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "payments/ListQuery.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/IBDBGridPopupMenu.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

namespace {

// Created on first use and shared by instance(), pokaz() and the two places that call forget().
core::SingleWindow<TfmFkWind>& theTfmFkWind() {
    static core::SingleWindow<TfmFkWind> w;
    return w;
}

fb::Database& mainDb() {
    return core::dmBazaFB().IBDatabaseZORV();
}

} // namespace

TfmFkWind* TfmFkWind::instance() {
    return theTfmFkWind().instance();
}

void TfmFkWind::pokaz() {
    theTfmFkWind().show([] { return new TfmFkWind; });
}

// views_ is built in the initializer list because the grid is attached to its differences set
// further down.
TfmFkWind::TfmFkWind() : views_(std::make_unique<balances::ComparisonViews>(mainDb())) {
    setObjectName(QStringLiteral("fmFkWind"));
    setWindowTitle(QStringLiteral("Porównanie salda zadłużenia FK-WINDYKACJE"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);
    rg1_ =
        widgets::radioBox(this, QString(), "RG1", {QStringLiteral("Sprzedaz"), QStringLiteral("Zakup")}, 0);
    top->addWidget(widgets::boxOf(rg1_));
    rgKontr_ =
        widgets::radioBox(this, QStringLiteral("Kontrahenci:"), "RGKontr",
                          {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani  z tabeli...")}, 0);
    top->addWidget(widgets::boxOf(rgKontr_));
    auto* checks = new QVBoxLayout;
    cbOpusc_ = widgets::checkBox(this, QStringLiteral("Opuścić faktury wcześniej uzgodnione"), "cbOpusc");
    cbRokMc_ =
        widgets::checkBox(this, QStringLiteral("W windykacjach analizować rokmc obrachunkowy"), "cbRokMc");
    cbPlatnik_ = widgets::checkBox(this, QStringLiteral("Porównaj na płatnika"), "cbPlatnik");
    checkBox1_ = widgets::checkBox(this, QStringLiteral("Na początek roku (Enter-szczegóły, DBLclick- sumy)"),
                                   "CheckBox1");
    checkBox1_->setToolTip(QStringLiteral("Porównuje FK i windykacje na początek roku"));
    for (QCheckBox* c : {cbOpusc_, cbRokMc_, cbPlatnik_, checkBox1_})
        checks->addWidget(c);
    top->addLayout(checks);
    top->addStretch(1);
    // RG1 starts on sales, and sideChanged() runs on a click, so the first state has to be set by
    // hand.
    cbRokMc_->hide();
    connect(rg1_, &QButtonGroup::idClicked, this, [this] { sideChanged(); });

    auto* buttons = new QHBoxLayout;
    btnTestuj_ = widgets::button(this, QStringLiteral("Start analizy"), "btnTestuj");
    btnWydruk_ = widgets::button(this, QStringLiteral("WYDRUK"), "btnWydruk");
    button1_ = widgets::button(this, QStringLiteral("Windykacje"), "Button1");
    button2_ = widgets::button(this, QStringLiteral("Konta"), "Button2");
    button3_ = widgets::button(this, QStringLiteral("Różnice"), "Button3");
    auto* btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {btnTestuj_, btnWydruk_, button1_, button2_, button3_, btnWyjscie})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);
    // Stays off until an analysis has succeeded.
    btnWydruk_->setEnabled(false);
    // These two buttons open other windows through the menu, so they are enabled just where the
    // menu has such a window; this is checked once, when the window is built.
    button1_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmBP1Kontr")));
    button2_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmVHistKonta")));

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&views_->differences());
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setDBGrid(grid_);
    // The key press goes to the inner table view, not to this window, so Enter has to be caught by
    // a filter on the view.
    grid_->view()->installEventFilter(this);
    connect(grid_->view(), &QTableView::doubleClicked, this, [this] { ShowInvoiceDifferences(true); });
    root->addWidget(grid_, 1);
    grid_->hide();

    connect(btnTestuj_, &QPushButton::clicked, this, &TfmFkWind::StartAnalysis);
    connect(btnWydruk_, &QPushButton::clicked, this, &TfmFkWind::Print);
    connect(button1_, &QPushButton::clicked, this, &TfmFkWind::PaymentBalance);
    connect(button2_, &QPushButton::clicked, this, &TfmFkWind::AccountHistory);
    connect(button3_, &QPushButton::clicked, this, &TfmFkWind::MonthDifferences);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
}

TfmFkWind::~TfmFkWind() {
    theTfmFkWind().forget(this);
}

// Changes visibility alone: a hidden box keeps its tick, and choice() is what ignores it for the
// wrong side.
void TfmFkWind::sideChanged() {
    const bool purchases = widgets::checkedIndex(rg1_) == 1;
    cbRokMc_->setVisible(purchases);
    cbPlatnik_->setVisible(!purchases);
}

bool TfmFkWind::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowInvoiceDifferences(false);
            // Returning true consumes the key, so the table view does not act on Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Turns the widgets into a request. Side 1 is purchases and 2 is sales, so RG1 index 0 gives side
// 2 and index 1 gives side 1. The payer option counts for sales alone and the booking period for
// purchases alone, whatever the hidden box holds.
balances::ComparisonChoice TfmFkWind::choice() const {
    balances::ComparisonChoice c;
    c.side = widgets::checkedIndex(rg1_) == 1 ? 1 : 2;
    c.chosenContractors = widgets::checkedIndex(rgKontr_) == 1;
    c.payer = c.side == 2 && cbPlatnik_->isChecked();
    c.bookingPeriod = c.side == 1 && cbRokMc_->isChecked();
    c.yearStart = checkBox1_->isChecked();
    c.skipAgreed = cbOpusc_->isChecked();
    return c;
}

// Closes the old result, asks for the accounts and, if wanted, the contractors, then calculates.
// Every way out after the button is disabled goes through ended(), which enables it again.
void TfmFkWind::StartAnalysis() {
    core::Interaction& ui = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    if (widgets::checkedIndex(rg1_) == 1) cbPlatnik_->setChecked(false);
    balances::ComparisonChoice c = choice();
    btnTestuj_->setEnabled(false);
    // Done before the dialogs, so cancelling one leaves no earlier result open; currentCode() then
    // gives 0 and the drill-downs do nothing.
    views_->close();
    const auto ended = [this] {
        btnTestuj_->setEnabled(true);
        grid_->show();
    };
    {
        ListQuery list;
        list.openSettlementAccounts(c.side);
        const bool chosen = ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru"),
                                                QStringLiteral("KONTO"), QStringLiteral("QUERYLISTA"));
        list.close();
        if (!chosen) return ended();
        // The picked accounts come back through the shared ChosenValues, which is why they can be
        // read after the list is closed. Blank entries are dropped.
        for (const QString& v : dm.ChosenValues)
            if (!v.trimmed().isEmpty()) c.accounts << v.trimmed();
    }
    // With the payer comparison on, the contractor chooser is not opened.
    if (c.chosenContractors && !c.payer) {
        ui::TfmWybKontrZListy chooser(this);
        if (ui.execModal(chooser) != QDialog::Accepted) return ended();
    }
    if (balances::AnalysisPatterns(c).isEmpty()) return ended();
    try {
        // The note and the cursor live inside the try block, so both are gone before the handler
        // shows its message.
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        core::WaitCursor cursor;
        balances::RunAnalysis(mainDb(), c, balances::CurrentPlace(mainDb(), c.yearStart));
        // Kept once the calculation has succeeded, as the drill-downs build their statements from
        // it.
        analysed_ = c;
        OpenDifferences();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) {
            // The button must be released before the exception leaves, or the window could not
            // start another analysis.
            ended();
            throw;
        }
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return ended();
    }
    btnWydruk_->setEnabled(true);
    ended();
}

void TfmFkWind::OpenDifferences() {
    views_->openDifferences(core::g().UserId);
    grid_->setDataSet(&views_->differences());
}

// Gives 0 when the differences are closed or empty; callers take a code of 0 or less as nothing to
// show.
int TfmFkWind::currentCode() const {
    data::DataSet& ds = views_->differences();
    if (!ds.active() || ds.isEmpty()) return 0;
    return static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
}

// Code 125 with the name "ABC" gives "Kontrahent:125  ABC". Callers check currentCode() first, so
// a current row exists.
QString TfmFkWind::currentTitle() const {
    data::DataSet& ds = views_->differences();
    return QStringLiteral("Kontrahent:") + QString::number(currentCode()) + QStringLiteral("  ") +
           ds.value(QStringLiteral("NAZWA")).toString().trimmed();
}

// Recalculates the detail for one contractor before opening it. Side and accounts come from
// analysed_; ticking the year-start box after the analysis therefore changes the next detail
// without a new analysis.
void TfmFkWind::ShowInvoiceDifferences(bool summed) {
    const int kod = currentCode();
    if (kod <= 0) return;
    core::Globals& g = core::g();
    try {
        core::WaitCursor cursor;
        balances::ComparisonChoice c = analysed_;
        // The choices of the window as they are now, over the accounts analysed.
        const balances::ComparisonChoice now = choice();
        c.skipAgreed = now.skipAgreed;
        c.yearStart = now.yearStart;
        const balances::ComparisonPlace place = balances::CurrentPlace(mainDb(), c.yearStart);
        balances::RunDetail(mainDb(), c, place, kod);
        g.ChosenContractorCode = kod;
        // PickedCode carries the side here, 1 or 2, not a contractor code.
        g.PickedCode = c.side;
        views_->openDetail(balances::DetailStatement(c, place, kod, summed));
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    g.InfoMessage = currentTitle();
    g.PickListQuery = QStringLiteral("TEMP_OFPSFW");
    ui::TfmViewQuery::Pokaz(views_->detail());
}

void TfmFkWind::PaymentBalance() {
    const int kod = currentCode();
    if (kod <= 0) return;
    core::g().ChosenContractorCode = kod;
    // The side passed is the one analysed, not the one now selected in RG1.
    core::OpenMenuWindow(QStringLiteral("TfmBP1Kontr"), {kod, analysed_.side});
}

// The account is looked up for the active year and handed over in ChosenAccount, since the window
// is opened without arguments.
void TfmFkWind::AccountHistory() {
    const int kod = currentCode();
    if (kod <= 0) return;
    try {
        core::g().ChosenAccount = balances::FirstLedgerAccount(mainDb(), core::g().ActiveYear, kod);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    core::OpenMenuWindow(QStringLiteral("TfmVHistKonta"));
}

// Unlike ShowInvoiceDifferences(), uses analysed_ unchanged, takes the place without the
// year-start option and runs no RunDetail() first.
void TfmFkWind::MonthDifferences() {
    const int kod = currentCode();
    if (kod <= 0) return;
    core::Globals& g = core::g();
    try {
        const balances::ComparisonPlace place = balances::CurrentPlace(mainDb(), false);
        views_->openDetail(balances::MonthDifferencesStatement(analysed_, place, kod));
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    g.ChosenContractorCode = kod;
    g.PickedCode = analysed_.side;
    g.InfoMessage = currentTitle();
    g.PickListQuery = QStringLiteral("TEMP_OFPSFW");
    ui::TfmViewQuery::Pokaz(views_->detail());
}

void TfmFkWind::Print() {
    // The drill-downs leave a contractor's title in InfoMessage, which does not belong to a
    // printout of the whole grid.
    core::g().InfoMessage.clear();
    printing::TfmQryWydruk::pokaz(*grid_);
}

// The query viewer works on a data set owned by this window, so it is closed before that set is.
// The addresses are compared because the viewer may be showing another window's query, which must
// stay open.
void TfmFkWind::closeEvent(QCloseEvent* e) {
    if (ui::TfmViewQuery* viewer = ui::TfmViewQuery::instance();
        viewer && &viewer->query() == &views_->detail())
        viewer->close();
    views_->close();
    theTfmFkWind().forget(this);
    QWidget::closeEvent(e);
}

} // namespace payments
