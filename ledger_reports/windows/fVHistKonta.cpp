/*
 * Shows the history of ledger accounts in one window: a list of accounts on the left and, on tabs,
 * the balance, monthly sums, month operations, period turnovers, balance confirmation and card.
 * The window holds controls and visibility, while an AccountHistory object owns the data sets that
 * the grids are bound to and does the reading. A filter, a step, a tab change or a chosen row ends
 * in RefreshAccount, which copies the radio buttons into the history, reads the account and puts
 * the dependent panels back to their starting state. Period turnovers and the confirmation are
 * computed on their own buttons, and a refresh hides the period result. Most calls into the
 * history go through guarded, whose answer decides whether the result is shown.
 */
#include "ledger_reports/windows/fVHistKonta.h"
#include "ledger_reports/history/HistoryPrintouts.h"
#include "ledger_reports/windows/HistoryWidgets.h"
#include "ledger_reports/windows/ShownErrors.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

// Pokaz, instance, closeEvent and the destructor share this one registry of the open window. As a
// function static it is built on first use, so it does not depend on the start-up order of other
// globals.
core::SingleWindow<TfmVHistKonta>& theTfmVHistKonta() {
    static core::SingleWindow<TfmVHistKonta> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

} // namespace

// The history must exist before build() runs, because the tab builders bind their grids to its
// data sets and read its options. The title takes the active month here once and is not renewed by
// a later refresh.
TfmVHistKonta::TfmVHistKonta(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TfmVHistKonta"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Operacje na koncie"));
    history_ = std::make_unique<AccountHistory>(core::dmBazaFB().IBDatabaseZORV());
    build();
}

// On an ordinary close closeEvent has already called forget, so this is a second call for the same
// window. It covers a window destroyed without a close event, for example together with its
// parent.
TfmVHistKonta::~TfmVHistKonta() {
    theTfmVHistKonta().forget(this);
}

TfmVHistKonta* TfmVHistKonta::instance() {
    return theTfmVHistKonta().instance();
}

// A window that is already open is raised and returned as it stands: FormShow does not run again,
// so the handed filter, options and dates are not read anew. A new window is registered first and
// then filled by FormShow.
TfmVHistKonta* TfmVHistKonta::Pokaz() {
    if (TfmVHistKonta* w = theTfmVHistKonta().raised()) return w;
    auto* w = new TfmVHistKonta;
    theTfmVHistKonta().open(w);
    w->FormShow();
    return w;
}

// ---- the layout ----

void TfmVHistKonta::build() {
    auto* main = new QHBoxLayout(this);
    main->addWidget(buildSelection());
    // The order of the addTab calls fixes the page indexes that are compared with TabSumy and
    // TabMiesiac. A page inserted or moved here needs those constants changed with it.
    tabs = new QTabWidget(this);
    tabs->addTab(buildBalanceTab(), QStringLiteral("&Bilans konta"));
    tabs->addTab(buildSumsTab(), QStringLiteral("sumy &Miesięczne"));
    tabs->addTab(buildMonthTab(), QStringLiteral("&Obroty w m-cu"));
    tabs->addTab(buildPeriodTab(), QStringLiteral("obroty w o&Kresie"));
    tabs->addTab(buildConfirmationTab(), QStringLiteral("potwierdzenie &Salda"));
    tabs->addTab(buildCardTab(), QStringLiteral("kar&Toteka"));
    main->addWidget(tabs, 1);
    // Connected after the pages are added, because QTabWidget emits currentChanged for the first
    // page it receives. An earlier connection would run RefreshAccount while the controls of the
    // later tabs do not exist yet.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == TabMiesiac) ShowRegisterSums(false);
        // The monthly sums are opened when their tab comes to the front. A failure does not stop
        // the refresh that follows.
        if (index == TabSumy) guarded([this] { history_->OpenMonthlySums(); });
        RefreshAccount();
    });
}

QWidget* TfmVHistKonta::buildSelection() {
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->addWidget(new QLabel(QStringLiteral("Wprowadź symbol konta lub fragm. nazwy"), panel));
    edFiltr = new QLineEdit(panel);
    edFiltr->setObjectName(QStringLiteral("edFiltr"));
    edFiltr->setToolTip(
        QStringLiteral("Można wpisać początek konta lub gdy pusto to wszystkie konta\r\nMożna "
                       "stosować znaki globalne ???\r\nKlawisz F3 ułatwia szybki powrót do tego "
                       "okienka edycyjnego"));
    connect(edFiltr, &QLineEdit::returnPressed, this, &TfmVHistKonta::ApplyFilter);
    // Lets eventFilter see the digits before the field does, which the completion of account
    // symbols needs.
    edFiltr->installEventFilter(this);
    v->addWidget(edFiltr);
    auto* keys = new QHBoxLayout;
    auto* f3 = new QLabel(QStringLiteral("F3"), panel);
    f3->setToolTip(QStringLiteral("Powrót do okienka wyszukiwania konta"));
    auto* f4 = new QLabel(QStringLiteral("F4"), panel);
    f4->setToolTip(QStringLiteral("Przejście do listy kont"));
    keys->addWidget(f3);
    keys->addWidget(f4);
    v->addLayout(keys);
    gridKonta = new widgets::DBGrid(panel);
    gridKonta->setObjectName(QStringLiteral("gridKonta"));
    gridKonta->setReadOnly(true);
    gridKonta->setDataSet(&history_->accounts());
    // The filter makes Enter on the list do the same as the double click connected below: refresh
    // the account and move the focus to the tabs.
    gridKonta->view()->installEventFilter(this);
    connect(gridKonta->view(), &QTableView::doubleClicked, this, [this] {
        RefreshAccount();
        tabs->setFocus();
    });
    v->addWidget(gridKonta, 1);
    auto* modeBox = new QGroupBox(panel);
    auto* modeLayout = new QHBoxLayout(modeBox);
    // The group's ids follow the order of the captions: 0 is one account, 1 is many. takeSelection
    // relies on this, so new captions belong at the end.
    rgTryb = HistoryRadioGroup(modeBox, modeLayout,
                               {QStringLiteral("Jedno konto"), QStringLiteral("Wiele kont")}, 0);
    v->addWidget(modeBox);
    auto* kindBox = new QGroupBox(panel);
    auto* kindLayout = new QVBoxLayout(kindBox);
    // The checked id is cast straight to AccountKind in takeSelection, so the captions must keep
    // the order of that enum.
    rgRodzaj = HistoryRadioGroup(
        kindBox, kindLayout,
        {QStringLiteral("Wszystkie konta"), QStringLiteral("Bilansowe"), QStringLiteral("Pozbilansowe")}, 0);
    v->addWidget(kindBox);
    // idClicked reports clicks by the user and not setChecked from code, so setting these buttons
    // in code would not run settingsChanged.
    connect(rgTryb, &QButtonGroup::idClicked, this, [this] { settingsChanged(); });
    connect(rgRodzaj, &QButtonGroup::idClicked, this, [this] { settingsChanged(); });
    cbPracownicy = new QCheckBox(QStringLiteral("Pokaż tylko rozrachunki z pracownikami"), panel);
    connect(cbPracownicy, &QCheckBox::clicked, this, [this](bool on) {
        // The history answers with the text the filter field should now hold. When the call fails,
        // the field keeps its text and the account is not refreshed, though the box keeps its new
        // state.
        if (guarded([&] { edFiltr->setText(history_->SetEmployeesOnly(on, edFiltr->text())); }))
            RefreshAccount();
    });
    v->addWidget(cbPracownicy);
    auto* buttons = new QHBoxLayout;
    btnPoprzednie = widgets::button(panel, QStringLiteral("&Poprzednie"), "btnPoprzednie");
    btnNastepne = widgets::button(panel, QStringLiteral("&Następne"), "btnNastepne");
    auto* exit = widgets::button(panel, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(btnPoprzednie, &QPushButton::clicked, this, [this] { Step(-1); });
    connect(btnNastepne, &QPushButton::clicked, this, [this] { Step(+1); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(btnPoprzednie);
    buttons->addWidget(btnNastepne);
    buttons->addWidget(exit);
    v->addLayout(buttons);
    return panel;
}

QWidget* TfmVHistKonta::buildBalanceTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    edKonto = HistoryReadOnlyEdit(page);
    lbNazwa = new QLabel(page);
    top->addWidget(edKonto);
    top->addWidget(lbNazwa, 1);
    v->addLayout(top);
    auto* heads = new QHBoxLayout;
    heads->addStretch(1);
    heads->addWidget(new QLabel(QStringLiteral("O B R O T Y "), page), 2, Qt::AlignCenter);
    heads->addWidget(new QLabel(QStringLiteral("S A L D O "), page), 2, Qt::AlignCenter);
    v->addLayout(heads);
    sgBilans = HistoryBalanceTable(page);
    v->addWidget(sgBilans, 1);
    // Fills the table from the cells of a history that has read no account yet; RefreshAccount
    // repeats this after each successful read.
    showBalance();
    return page;
}

QWidget* TfmVHistKonta::buildSumsTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    gridSumy = new widgets::DBGrid(page);
    gridSumy->setReadOnly(true);
    // The grid is bound here without opening the set; the tab change handler in build() opens it.
    gridSumy->setDataSet(&history_->monthlySums());
    gridSumy->setColumns(
        {widgets::GridColumn(QStringLiteral("Miesiac")), widgets::GridColumn(QStringLiteral("KWOTA_WN")),
         widgets::GridColumn(QStringLiteral("KWOTA_MA")), widgets::GridColumn(QStringLiteral("SALDO_MC"))});
    v->addWidget(gridSumy, 1);
    auto* print = widgets::button(page, QStringLiteral("Wy&druk"), "btnDrukSumy");
    connect(print, &QPushButton::clicked, this, [this] { PrintMonthlySums(*history_); });
    v->addWidget(print, 0, Qt::AlignRight);
    return page;
}

QWidget* TfmVHistKonta::buildMonthTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(HistoryReadOnlyEdit(page));
    auto* choiceBox = new QGroupBox(page);
    auto* choiceLayout = new QHBoxLayout(choiceBox);
    rgMiesiac =
        HistoryRadioGroup(choiceBox, choiceLayout, {QStringLiteral("Szczegoły "), QStringLiteral("Sumy")}, 0);
    // Id 1 is "Sumy" and opens the register sums panel, id 0 hides it.
    connect(rgMiesiac, &QButtonGroup::idClicked, this, [this](int id) { ShowRegisterSums(id == 1); });
    top->addWidget(choiceBox);
    cbKompensujMc = new QCheckBox(QStringLiteral("Skompensuj"), page);
    // Set here from the options the history starts with, and again in FormShow once the current
    // options are read.
    cbKompensujMc->setVisible(history_->options.offersCompensation);
    connect(cbKompensujMc, &QCheckBox::clicked, this, [this] { RefreshAccount(); });
    top->addWidget(cbKompensujMc);
    auto* xls = widgets::button(page, QStringLiteral("XLS"), "btnXlsMiesiac");
    connect(xls, &QPushButton::clicked, this, &TfmVHistKonta::ExportMonth);
    top->addWidget(xls);
    auto* print = widgets::button(page, QStringLiteral("Wy&druk"), "btnDrukMiesiac");
    connect(print, &QPushButton::clicked, this, &TfmVHistKonta::PrintMonthOperations);
    top->addWidget(print);
    v->addLayout(top);

    gridMiesiac = new widgets::DBGrid(page);
    gridMiesiac->setObjectName(QStringLiteral("gridMiesiac"));
    gridMiesiac->setReadOnly(true);
    gridMiesiac->setDataSet(&history_->operations());
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->addAction(QStringLiteral("Inne dekrety"), this, [this] { OtherDecrees(false); });
    popup->addAction(QStringLiteral("Filtruj"), this, [this] { FilterGrid(false); });
    popup->setDBGrid(gridMiesiac);
    connect(gridMiesiac->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        widgets::ToggleSortByColumn(history_->operations(), column, true, *gridMiesiac);
    });
    // The panel of other decrees belongs to the invoice it was opened for, so a click in the list
    // hides it.
    connect(gridMiesiac->view(), &QTableView::clicked, this, [this] { pnDekrety->hide(); });
    v->addWidget(gridMiesiac, 1);

    const RegisterSumsPanel sumsPanel = HistoryRegisterSumsPanel(page, history_->registerSums());
    pnRejestry = sumsPanel.panel;
    gridRejestry = sumsPanel.grid;
    // Closing goes through ShowRegisterSums and not a plain hide, because the "Szczegoły/Sumy"
    // choice must return to details too: PrintMonthOperations reads it.
    connect(sumsPanel.close, &QPushButton::clicked, this, [this] { ShowRegisterSums(false); });
    v->addWidget(pnRejestry);

    pnDekrety = new QGroupBox(page);
    auto* dec = new QVBoxLayout(pnDekrety);
    gridDekrety = new widgets::DBGrid(pnDekrety);
    gridDekrety->setReadOnly(true);
    gridDekrety->setDataSet(&history_->otherDecrees());
    dec->addWidget(gridDekrety);
    auto* decButtons = new QHBoxLayout;
    auto* closeDec = widgets::button(pnDekrety, QStringLiteral("Zamknij okno"), "btnZamknijDekrety");
    connect(closeDec, &QPushButton::clicked, pnDekrety, &QWidget::hide);
    auto* printDec = widgets::button(pnDekrety, QStringLiteral("Wydruk"), "btnDrukDekrety");
    connect(printDec, &QPushButton::clicked, this, [this] {
        // The panel's title, with the invoice number, is put into the shared InfoMessage before
        // the print window is opened.
        core::g().InfoMessage = pnDekrety->title();
        printing::TfmQryWydruk::pokaz(*gridDekrety);
    });
    decButtons->addWidget(closeDec);
    decButtons->addWidget(printDec);
    dec->addLayout(decButtons);
    pnDekrety->hide();
    v->addWidget(pnDekrety);

    // HistoryTotalsLine hands its edits back through this structure, and they are kept in members
    // for showTotals and RefreshAccount.
    TotalsLine totals;
    v->addLayout(HistoryTotalsLine(page, totals, true));
    edTrescMc = totals.text;
    edRazemWn = totals.debit;
    edRazemMa = totals.credit;
    edRoznica = totals.difference;
    FollowDescription(history_->operations(), edTrescMc, this);
    return page;
}

QWidget* TfmVHistKonta::buildPeriodTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    AddHistoryDateRange(page, top, edOd, edDo);
    btnPokaz = widgets::button(page, QStringLiteral("Poka&ż"), "btnPokaz");
    // Enter walks from the first date to the second and then to the button, so a range can be
    // typed without the mouse.
    connect(edOd, &QLineEdit::returnPressed, edDo, qOverload<>(&QWidget::setFocus));
    connect(edDo, &QLineEdit::returnPressed, btnPokaz, qOverload<>(&QWidget::setFocus));
    connect(btnPokaz, &QPushButton::clicked, this, &TfmVHistKonta::ShowPeriod);
    top->addWidget(btnPokaz);
    btnDrukOkres = widgets::button(page, QStringLiteral("Wy&druk"), "btnDrukOkres");
    // Printing waits for a list that was read: ShowPeriod enables the button after success,
    // RefreshAccount and PrintMonthOperations disable it again.
    btnDrukOkres->setEnabled(false);
    connect(btnDrukOkres, &QPushButton::clicked, this, &TfmVHistKonta::PrintPeriodOperations);
    top->addWidget(btnDrukOkres);
    btnXlsOkres = widgets::button(page, QStringLiteral("XLS"), "btnXlsOkres");
    btnXlsOkres->setEnabled(false);
    connect(btnXlsOkres, &QPushButton::clicked, this, &TfmVHistKonta::ExportPeriod);
    top->addWidget(btnXlsOkres);
    v->addLayout(top);

    auto* options = new QHBoxLayout;
    auto* sortBox = new QGroupBox(QStringLiteral("Sortowanie"), page);
    auto* sortLayout = new QVBoxLayout(sortBox);
    rgSortowanie =
        HistoryRadioGroup(sortBox, sortLayout, {QStringLiteral("REJ+DATA"), QStringLiteral("DATA+REJ")}, 0);
    options->addWidget(sortBox);
    cbBO = new QCheckBox(QStringLiteral("Uwzgledniać BO"), page);
    options->addWidget(cbBO);
    auto* viewBox = new QGroupBox(page);
    auto* viewLayout = new QVBoxLayout(viewBox);
    rgOkres =
        HistoryRadioGroup(viewBox, viewLayout, {QStringLiteral("Szczegoły "), QStringLiteral("Sumy")}, 0);
    options->addWidget(viewBox);
    auto* dateBox = new QGroupBox(QStringLiteral("Wg jakiej daty wybierać"), page);
    auto* dateLayout = new QVBoxLayout(dateBox);
    // The ids are cast to DateBasis in periodSettings, and FormShow picks button 2, booking
    // months, by number. Both depend on this order.
    rgData = HistoryRadioGroup(
        dateBox, dateLayout,
        {QStringLiteral("DATA"), QStringLiteral("DATA_FAKTURY"), QStringLiteral("Księg. w miesiącach")}, 0);
    options->addWidget(dateBox);
    cbKompensujOkres = new QCheckBox(QStringLiteral("Skompensuj"), page);
    cbKompensujOkres->setVisible(history_->options.offersCompensation);
    options->addWidget(cbKompensujOkres);
    v->addLayout(options);

    // Holds the details grid, the sums panel and the totals. It stays hidden until ShowPeriod has
    // read a list, and is hidden again when the account is refreshed.
    pnWynik = new QGroupBox(page);
    auto* result = new QVBoxLayout(pnWynik);
    gridOkres = new widgets::DBGrid(pnWynik);
    gridOkres->setObjectName(QStringLiteral("gridOkres"));
    gridOkres->setReadOnly(true);
    gridOkres->setDataSet(&history_->periodList());
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->addAction(QStringLiteral("Inne dekrety"), this, [this] { OtherDecrees(true); });
    popup->addAction(QStringLiteral("Filtruj"), this, [this] { FilterGrid(true); });
    popup->setDBGrid(gridOkres);
    connect(gridOkres->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        widgets::ToggleSortByColumn(history_->periodList(), column, true, *gridOkres);
    });
    result->addWidget(gridOkres, 1);
    pnSumyOkres = new QGroupBox(pnWynik);
    auto* sums = new QVBoxLayout(pnSumyOkres);
    // No data set is given here. Details and sums are both read into periodList, and ShowPeriod
    // binds this grid to it for sums only.
    gridSumyOkres = new widgets::DBGrid(pnSumyOkres);
    gridSumyOkres->setReadOnly(true);
    sums->addWidget(gridSumyOkres);
    auto* closeSums = widgets::button(pnSumyOkres, QStringLiteral("Zamknij okno"), "btnZamknijSumyOkres");
    connect(closeSums, &QPushButton::clicked, pnSumyOkres, &QWidget::hide);
    sums->addWidget(closeSums);
    pnSumyOkres->hide();
    result->addWidget(pnSumyOkres);
    TotalsLine totals;
    result->addLayout(HistoryTotalsLine(pnWynik, totals, true));
    edTrescOkres = totals.text;
    edRazemWnOkres = totals.debit;
    edRazemMaOkres = totals.credit;
    edRoznicaOkres = totals.difference;
    FollowDescription(history_->periodList(), edTrescOkres, this);
    pnWynik->hide();
    v->addWidget(pnWynik, 1);
    return page;
}

QWidget* TfmVHistKonta::buildConfirmationTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Stan salda na dzień"), page));
    edStanNaDzien = new widgets::DateEdit(page);
    edStanNaDzien->setObjectName(QStringLiteral("edStanNaDzien"));
    top->addWidget(edStanNaDzien);
    btnObliczenia = widgets::button(page, QStringLiteral("Ob&liczenia"), "btnObliczenia");
    connect(btnObliczenia, &QPushButton::clicked, this, &TfmVHistKonta::ComputeBreakdown);
    top->addWidget(btnObliczenia);
    // Enabled by ComputeBreakdown, since the letter is printed from a computed breakdown.
    btnDrukPotw = widgets::button(page, QStringLiteral("Wy&druk"), "btnDrukPotw");
    btnDrukPotw->setEnabled(false);
    connect(btnDrukPotw, &QPushButton::clicked, this, &TfmVHistKonta::PrintConfirmation);
    top->addWidget(btnDrukPotw);
    cbKompensujKorektami = new QCheckBox(QStringLiteral("Kompensować korektami"), page);
    top->addWidget(cbKompensujKorektami);
    top->addStretch(1);
    v->addLayout(top);
    auto* options = new QHBoxLayout;
    auto* layoutBox = new QGroupBox(QStringLiteral("Jaki wydruk"), page);
    auto* layoutLayout = new QVBoxLayout(layoutBox);
    rgJakiWydruk =
        HistoryRadioGroup(layoutBox, layoutLayout, {QStringLiteral("Poziomy"), QStringLiteral("Pionowy")}, 1);
    options->addWidget(layoutBox);
    options->addWidget(
        new QLabel(QStringLiteral("Górny margines wydruku(mm)\r\n              (preferowane 10mm)"), page));
    seMargines = new QSpinBox(page);
    // The range comes before the value because a new QSpinBox stops at 99, which would cut a
    // stored 100. Stored values outside the range are pulled to its ends: 3 becomes 5 and 120
    // becomes 100. closeEvent stores the margin under the same name and scope.
    seMargines->setRange(5, 100);
    seMargines->setValue(static_cast<int>(
        core::ParamStore().ReadInteger(QStringLiteral("GM_POTWSALDA"), 10, core::ScopeStation)));
    options->addWidget(seMargines);
    options->addStretch(1);
    v->addLayout(options);
    gridSaldo = new widgets::DBGrid(page);
    gridSaldo->setObjectName(QStringLiteral("gridSaldo"));
    gridSaldo->setDataSet(&history_->breakdown());
    // Lets eventFilter turn the Delete key into DeleteBreakdownRow, with its question, before the
    // view handles the key.
    gridSaldo->view()->installEventFilter(this);
    gridSaldo->hide();
    v->addWidget(gridSaldo, 1);
    return page;
}

QWidget* TfmVHistKonta::buildCardTab() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    gridKartoteka = new widgets::DBGrid(page);
    gridKartoteka->setObjectName(QStringLiteral("gridKartoteka"));
    gridKartoteka->setReadOnly(true);
    gridKartoteka->setDataSet(&history_->card());
    // Watched for the loss of focus: leaving the card takes the account chosen in it.
    gridKartoteka->view()->installEventFilter(this);
    connect(
        gridKartoteka->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { widgets::ToggleSortByColumn(history_->card(), column, true, *gridKartoteka); });
    v->addWidget(gridKartoteka, 1);
    return page;
}

// ---- operations ----

bool TfmVHistKonta::guarded(const std::function<void()>& work) {
    return ShowingErrors(work);
}

// Prepares a newly opened window. The handed filter is copied first, then the options, the dates
// of the active month and the first read follow. RefreshAccount runs after a successful Show, so
// the tabs describe the account the list stands on.
void TfmVHistKonta::FormShow() {
    const QString handed = core::g().AccountHistoryFilter;
    history_->options = HistoryOptions::current();
    if (history_->options.defaultsToBookingMonths) rgData->button(2)->setChecked(true);
    cbKompensujMc->setVisible(history_->options.offersCompensation);
    cbKompensujOkres->setVisible(history_->options.offersCompensation);
    // Hidden boxes are still read by RefreshAccount and periodSettings. Without the unchecking, a
    // box that is no longer offered could go on compensating with no way for the user to turn it
    // off.
    if (!history_->options.offersCompensation) {
        cbKompensujMc->setChecked(false);
        cbKompensujOkres->setChecked(false);
    }
    const QString month = core::g().ActiveMonth;
    // For an active month of February 2023 the range becomes 1 to 28 February 2023.
    edOd->setDate(core::PeriodFirstDate(month));
    edDo->setDate(core::PeriodLastDate(month));
    edFiltr->setText(handed);
    if (guarded([&] { history_->Show(handed); })) RefreshAccount();
}

// Copies the radio buttons into the history. RefreshAccount, ShowPeriod and settingsChanged call
// it before anything depends on the mode or kind.
void TfmVHistKonta::takeSelection() {
    history_->mode = rgTryb->checkedId() == 1 ? AccountMode::Many : AccountMode::One;
    history_->kind = static_cast<AccountKind>(rgRodzaj->checkedId());
}

// Takes the new mode and kind but reads no list: the focus goes to the filter, where Enter applies
// them. Stepping to the previous or next account is offered for a single account, so both buttons
// are disabled in the mode of many.
void TfmVHistKonta::settingsChanged() {
    takeSelection();
    btnNastepne->setEnabled(history_->mode == AccountMode::One);
    btnPoprzednie->setEnabled(history_->mode == AccountMode::One);
    edFiltr->setFocus();
}

// The history may answer with a different text than was typed, and the field then shows it. After
// a failure the text and the focus stay where they are, ready for correction.
void TfmVHistKonta::ApplyFilter() {
    if (guarded([&] { edFiltr->setText(history_->ApplyFilter(edFiltr->text())); })) {
        RefreshAccount();
        gridKonta->setFocus();
    }
}

// The direction is -1 for the previous account and +1 for the next. The refresh runs even when the
// step failed, so the tabs are brought back to the account the history reports.
void TfmVHistKonta::Step(int direction) {
    guarded([&] { edFiltr->setText(history_->Step(direction, edFiltr->text())); });
    RefreshAccount();
}

void TfmVHistKonta::RefreshAccount() {
    // Work done here can lead back to this method, for example when a message box takes the focus
    // from the card and eventFilter asks for a refresh. The flag ends that inner call. An early
    // return added further down would leave the flag set and block later refreshes.
    if (refreshing_) return;
    refreshing_ = true;
    takeSelection();
    history_->compensateMonth = cbKompensujMc->isChecked();
    const QString shown = history_->ShownAccount();
    edKonto->setText(shown);
    const data::DataSet& list = history_->accounts();
    // The name is read when the list is open and stands on a row; a record number below 0 means
    // there is none, and the label is emptied.
    lbNazwa->setText(list.active() && list.recNo() >= 0 ? list.value(QStringLiteral("NAZWA")).toString()
                                                        : QString());
    pnRejestry->hide();
    // Returns the month tab to details for the new account. setChecked does not emit idClicked, so
    // ShowRegisterSums is not called from here.
    rgMiesiac->button(0)->setChecked(true);
    // Tells Refresh whether the month tab is in front, and the month totals are written under the
    // same condition. The tab change handler refreshes again when the user moves there, so the tab
    // is filled then.
    const bool monthTab = tabs->currentIndex() == TabMiesiac;
    // The line with the operation's text is hidden while the month is compensated.
    edTrescMc->setVisible(!history_->compensateMonth);
    if (guarded([&] { history_->Refresh(monthTab); })) {
        showBalance();
        if (monthTab) showTotals(edRazemWn, edRazemMa, edRoznica);
    }
    // The period result was read for the account shown before, so it is hidden and its printing
    // blocked until "Poka&ż" is pressed again.
    btnDrukOkres->setEnabled(false);
    pnWynik->hide();
    // Each refresh puts the confirmation date back to the end of the active month. Entering the
    // tab refreshes too, so another date has to be typed after the account and the tab are chosen.
    edStanNaDzien->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    refreshing_ = false;
}

void TfmVHistKonta::showBalance() {
    ShowBalanceCells(sgBilans, history_->balanceCells());
}

// Both the month and the period totals come from the same set in the history, so this must follow
// directly after the read whose totals are wanted. A closed or empty set gives an empty value for
// all three edits instead of reading a missing row.
void TfmVHistKonta::showTotals(QLineEdit* wn, QLineEdit* ma, QLineEdit* diff) {
    data::DataSet& t = history_->totals();
    const bool row = t.active() && !t.isEmpty();
    wn->setText(HistoryAmountText(row ? t.value(QStringLiteral("KWOTA_WN")) : fb::Value()));
    ma->setText(HistoryAmountText(row ? t.value(QStringLiteral("KWOTA_MA")) : fb::Value()));
    diff->setText(HistoryAmountText(row ? t.value(QStringLiteral("ROZNICA")) : fb::Value()));
}

// Hiding also puts the choice back to details, keeping it in step with the panel. When showing,
// the panel appears after the sums have been opened, so a failed read does not bring up an empty
// one.
void TfmVHistKonta::ShowRegisterSums(bool on) {
    if (!on) {
        pnRejestry->hide();
        rgMiesiac->button(0)->setChecked(true);
        return;
    }
    if (guarded([this] { history_->OpenRegisterSums(); })) pnRejestry->show();
}

void TfmVHistKonta::OtherDecrees(bool periodGrid) {
    data::DataSet& ds = periodGrid ? history_->periodList() : history_->operations();
    // The invoice number is taken from the current row, so the list must be open, stand on a row
    // and contain NUMFAK. Otherwise the menu item does nothing.
    if (!ds.active() || ds.recNo() < 0 || !ds.findField(QStringLiteral("NUMFAK"))) return;
    const QString number = ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
    bool opened = false;
    // Two conditions must hold: the call did not fail and the history reports that it opened the
    // set. An exception leaves opened at false.
    if (!guarded([&] { opened = history_->OpenOtherDecrees(number, periodGrid); }) || !opened) return;
    pnDekrety->setTitle(QStringLiteral("Dekrety faktury ") + number);
    pnDekrety->show();
}

// Asks for a text and narrows the list by the selected column. Column names are compared trimmed
// and in capitals, so " Tresc " is tested as "TRESC"; a column that IsFilterColumn refuses ends
// the method before the question.
void TfmVHistKonta::FilterGrid(bool periodGrid) {
    widgets::DBGrid* grid = periodGrid ? gridOkres : gridMiesiac;
    const QString column = grid->selectedField().trimmed().toUpper();
    if (!IsFilterColumn(column)) return;
    const std::optional<QString> answer = core::interaction().inputBox(
        QStringLiteral("Tekst do wyszukania "), column + QStringLiteral(": Tekst do wyszukania "), QString());
    // A cancelled box and a confirmed empty one both arrive here as the same empty text.
    history_->SetExtraFilter(column, data::FieldKind::String, answer.value_or(QString()));
    if (periodGrid) {
        PeriodSettings s = periodSettings();
        // The filter was chosen in the details grid, so details are read again even if "Sumy" has
        // been marked since the list was shown.
        s.sums = false;
        if (guarded([&] { history_->ShowPeriodTurnovers(s); }))
            showTotals(edRazemWnOkres, edRazemMaOkres, edRoznicaOkres);
    } else {
        RefreshAccount();
    }
    // The list has been read anew, so the column is selected again and the user can go on
    // filtering by it.
    grid->setSelectedField(column);
}

// Reads the turnovers for the dates and options now on the tab. The grids are switched before the
// read, while the totals, the print button and the result panel wait for its success.
void TfmVHistKonta::ShowPeriod() {
    // A text set with "Filtruj" would otherwise go on narrowing the newly requested period.
    history_->ClearExtraFilter();
    btnXlsOkres->setEnabled(true);
    takeSelection();
    const PeriodSettings s = periodSettings();
    const bool sums = s.sums;
    gridOkres->setVisible(!sums);
    edTrescOkres->setVisible(!sums && !s.compensate);
    // In sums mode periodList holds summary rows and this grid shows them; in details mode it is
    // unbound, as the same set then feeds gridOkres.
    gridSumyOkres->setDataSet(sums ? &history_->periodList() : nullptr);
    pnSumyOkres->setVisible(sums);
    if (!guarded([&] { history_->ShowPeriodTurnovers(s); })) return;
    // The totals edits are filled for details only.
    if (!sums) showTotals(edRazemWnOkres, edRazemMaOkres, edRoznicaOkres);
    btnDrukOkres->setEnabled(true);
    pnWynik->show();
}

// Takes a snapshot of the controls, so a caller can change one setting without touching the
// screen, as FilterGrid does with sums. The last two values are radio ids cast to enums: id 1 of
// the date choice is DATA_FAKTURY and must be the second value of DateBasis.
PeriodSettings TfmVHistKonta::periodSettings() const {
    PeriodSettings s;
    s.from = edOd->date();
    s.to = edDo->date();
    s.withOpening = cbBO->isChecked();
    s.sums = rgOkres->checkedId() == 1;
    s.compensate = cbKompensujOkres->isChecked();
    s.basis = static_cast<DateBasis>(rgData->checkedId());
    s.sort = static_cast<PeriodSort>(rgSortowanie->checkedId());
    return s;
}

void TfmVHistKonta::PrintMonthOperations() {
    // PrintMonth receives the history and not the check box, so the state of the box is handed
    // over through it.
    history_->compensateMonth = cbKompensujMc->isChecked();
    PrintMonth(*history_, rgMiesiac->checkedId() == 1);
    // The period's list was read again for the printout: it is shown anew with "&Pokaż".
    pnWynik->hide();
    btnDrukOkres->setEnabled(false);
}

void TfmVHistKonta::PrintPeriodOperations() {
    // The settings are read at the moment of printing, so options changed after "Poka&ż" go into
    // the printout although the list on the screen still shows the earlier ones.
    PrintPeriod(*history_, periodSettings());
}

// The button is disabled during the computation and enabled after both success and failure,
// because guarded returns in either case. The wait cursor lives inside the lambda and ends with
// the work. After a failure the grid and the print button stay as they were.
void TfmVHistKonta::ComputeBreakdown() {
    btnObliczenia->setEnabled(false);
    const bool done = guarded([this] {
        core::WaitCursor wait;
        history_->ComputeBreakdown(edStanNaDzien->date(), cbKompensujKorektami->isChecked());
    });
    btnObliczenia->setEnabled(true);
    if (!done) return;
    data::DataSet& ds = history_->breakdown();
    // These fields stay in the set but are not shown. The flags are set before the grid is bound
    // again below, so that it takes them over; a field that is absent is skipped.
    for (const char* hidden : {"KOMPUTER", "KLUCZ", "KOD", "NR_DOWODU", "ASORT"})
        if (data::Field* f = ds.findField(QString::fromLatin1(hidden))) f->visible = false;
    gridSaldo->setDataSet(&ds);
    gridSaldo->show();
    btnDrukPotw->setEnabled(true);
}

// Removes the current row of the breakdown after a question; an answer other than Yes keeps it.
// With a closed or empty set there is no row to ask about.
void TfmVHistKonta::DeleteBreakdownRow() {
    data::DataSet& ds = history_->breakdown();
    if (!ds.active() || ds.isEmpty()) return;
    if (core::interaction().question(QStringLiteral("Skasowac ten rekord: "), {},
                                     {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                     core::Answer::No) != core::Answer::Yes)
        return;
    guarded([&] { ds.remove(); });
}

void TfmVHistKonta::PrintConfirmation() {
    // The account and the contractor are taken before FinishBreakdown is called, so the letter
    // gets the values that were current when the button was pressed.
    const QString account = history_->ShownAccount();
    const int kod = history_->BreakdownContractor();
    // The letter reads the written breakdown: none is printed when it could not be written.
    bool written = false;
    if (!guarded([&] { written = history_->FinishBreakdown(); }) || !written) return;
    // The letter's address block reads the chosen contractor.
    core::g().ChosenContractorCode = kod;
    // The arguments go by position: contractor code, date, account caption, layout and margin. For
    // account 201-5 the caption is "Konto:201-5"; the layout is 0 for "Poziomy" and 1 for
    // "Pionowy", and the margin in millimetres is passed as a double.
    core::OpenMenuWindow(QStringLiteral("TfmQrPotwSalda"),
                         {kod, edStanNaDzien->date(), QStringLiteral("Konto:") + account,
                          rgJakiWydruk->checkedId(), static_cast<double>(seMargines->value())});
    gridSaldo->hide();
}

void TfmVHistKonta::ExportMonth() {
    if (!history_->operations().active()) return;
    // The file name reaches the export window through a global, so it is set just before the call
    // and cleared after it; otherwise a later export from elsewhere could pick it up.
    core::g().ExportFileName = QStringLiteral("ObrotyFk.xls");
    ui::TfmNowyXLS::Pokaz(history_->operations());
    core::g().ExportFileName.clear();
}

void TfmVHistKonta::ExportPeriod() {
    if (!history_->periodList().active()) return;
    // The same hand-over as in ExportMonth, here for the period's list.
    core::g().ExportFileName = QStringLiteral("ObrotyFk.xls");
    ui::TfmNowyXLS::Pokaz(history_->periodList());
    core::g().ExportFileName.clear();
}

// ---- keys and closing ----

void TfmVHistKonta::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3) {
        edFiltr->setFocus();
        return;
    }
    if (e->key() == Qt::Key_F4) {
        gridKonta->setFocus();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfmVHistKonta::eventFilter(QObject* watched, QEvent* e) {
    // Digits typed into the filter complete the account by its template; a
    // letter starts a name fragment and is left as typed.
    if (watched == edFiltr && e->type() == QEvent::KeyPress && history_->options.completesFilterWhileTyping) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
            // event() hands the key to the field directly, without passing through event filters,
            // so this method is not entered again. The digit must be in the text before the
            // completion works on it, and returning true keeps Qt from delivering the key a second
            // time: a typed 4 is inserted once.
            edFiltr->event(e);
            masterdata::CompleteAccountInEdit(masterdata::VirtualKeyOf(*key), edFiltr);
            return true;
        }
    }
    if (watched == gridKonta->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RefreshAccount();
            tabs->setFocus();
            return true;
        }
    }
    if (watched == gridSaldo->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        DeleteBreakdownRow();
        return true;
    }
    // The card's row becomes the shown account when the focus leaves the grid. The event is not
    // consumed, so the view still handles its own loss of focus.
    if (watched == gridKartoteka->view() && e->type() == QEvent::FocusOut) {
        history_->ChooseFromCard();
        RefreshAccount();
    }
    return QWidget::eventFilter(watched, e);
}

// Clears the handed filter, so that the next window does not start with it unless a caller sets it
// again, closes the history and stores the margin for this station. forget comes here as well
// because WA_DeleteOnClose deletes the window later: a Pokaz called in between must create a new
// window and not get the closing one.
void TfmVHistKonta::closeEvent(QCloseEvent* e) {
    core::g().AccountHistoryFilter.clear();
    history_->Close();
    core::ParamStore().WriteValue(QStringLiteral("GM_POTWSALDA"), seMargines->value(), core::KindInteger,
                                  core::ScopeStation);
    theTfmVHistKonta().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger_reports
