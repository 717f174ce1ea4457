/*
 * Shows contractor balances in a single MDI window, where the user can filter, sort, print, export
 * and act on them. The filter widgets are read together into one choice, a statement is built from
 * it, and list_ opens that statement into the data set the grid displays; a changed filter goes
 * through the whole path again. Row actions take the contractor from the data set's current record
 * and hand its code on, often through shared globals that must be set before the next window
 * opens. The first show restores the user's settings while loading is held back, then loads once,
 * and closing saves them.
 */
#include "receivables/windows/fListaDluznikow.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "receivables/balance/DebtorActions.h"
#include "receivables/contractor/ContractorBalance.h"
#include "ui/DBSzukanie.h"
#include "ui/charts/fGrafika1.h"
#include "ui/fNewWybZlisty.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The static is built on first use and shared by instance() and Pokaz(), so both speak of the same
// window.
core::SingleWindow<TfmListaDluznikow>& theTfmListaDluznikow() {
    static core::SingleWindow<TfmListaDluznikow> w(core::SingleWindowOptions{
        .mdiChild = true, .maximized = true, .maximizeWhenActivated = false, .activated = {}});
    return w;
}

// The label is returned so the caller can go on with it: one legend gets a tooltip, another is
// kept and hidden until its option applies.
QLabel* legend(QWidget* parent, QHBoxLayout* row, const QString& text, const QString& style) {
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(style);
    row->addWidget(l);
    return l;
}

} // namespace

TfmListaDluznikow* TfmListaDluznikow::instance() {
    return theTfmListaDluznikow().instance();
}

void TfmListaDluznikow::Pokaz() {
    theTfmListaDluznikow().show([] { return new TfmListaDluznikow; });
}

TfmListaDluznikow::TfmListaDluznikow() : list_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmListaDluznikow"));
    setWindowTitle(QStringLiteral("Lista dłużników"));
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    main->addLayout(top);
    // The checked id is the position, from 0. OpenInvoices and ShowDebtorChart pass it on plus
    // one, so "Sprzedaż" with id 1 leaves here as side 2; reordering the captions would change
    // what those receive.
    rg1_ = widgets::radioBox(
        this, QString(), "RG1",
        {QStringLiteral("Zakup"), QStringLiteral("Sprzedaż"), QStringLiteral("Wszystko")}, 0, Qt::Horizontal);
    top->addWidget(widgets::boxOf(rg1_));
    rgWaluta_ = widgets::radioBox(this, QString(), "RGWaluta",
                                  {QStringLiteral("PLN"), QStringLiteral("WALUTA")}, 0, Qt::Horizontal);
    top->addWidget(widgets::boxOf(rgWaluta_));
    cbArch_ = widgets::checkBox(this, QStringLiteral("Uwzględniać archiwum"), "cbArch");
    top->addWidget(cbArch_);
    rgPlat_ =
        widgets::radioBox(this, QStringLiteral("Płatności"), "rgPlat",
                          {QStringLiteral("Wszystkie"), QStringLiteral("Do dnia"), QStringLiteral("Wybrane")},
                          0, Qt::Horizontal);
    top->addWidget(widgets::boxOf(rgPlat_));
    dTermin_ = new widgets::DateEdit(this);
    dTermin_->setObjectName(QStringLiteral("dTermin"));
    top->addWidget(dTermin_);
    cbWezwania_ = new QComboBox(this);
    cbWezwania_->setObjectName(QStringLiteral("cbWezwania"));
    top->addWidget(cbWezwania_);
    top->addStretch();

    auto* filters = new QHBoxLayout;
    main->addLayout(filters);
    filters->addWidget(new QLabel(QStringLiteral("Szukaj kontrahenta"), this));
    eKontr_ = new QLineEdit(this);
    eKontr_->setObjectName(QStringLiteral("EKontr"));
    filters->addWidget(eKontr_);
    filters->addWidget(new QLabel(QStringLiteral("Dodatkowe kryterium wyboru"), this));
    edWarunek_ = new QLineEdit(this);
    edWarunek_->setObjectName(QStringLiteral("edWarunek"));
    filters->addWidget(edWarunek_, 1);
    cbSaldo0_ = widgets::checkBox(this, QStringLiteral("Saldo<>0"), "cbSaldo0");
    cbSaldo0_->setChecked(true);
    cbSaldo1_ = widgets::checkBox(this, QStringLiteral("Saldo>??"), "cbSaldo1");
    cbAktywni_ = widgets::checkBox(this, QStringLiteral("Tylko aktywni"), "cbAktywni");
    for (QCheckBox* c : {cbSaldo0_, cbSaldo1_, cbAktywni_})
        filters->addWidget(c);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("dbGrid1"));
    grid_->setReadOnly(true);
    // The grid is bound once to the data set owned by list_. Later loads reopen that same list, so
    // the binding need not be repeated.
    grid_->setDataSet(&list_.dataSet());
    // Text and background colour come from the same DebtorRowLook call, each callback taking its
    // half. The two options are read again for each call, so the colours follow their present
    // values.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        return debtors::DebtorRowLook(ds, row, core::ShowsCollateralColumn(), core::HighlightsLongDelays())
            .text;
    });
    grid_->model()->setRowBackground([](const data::DataSet& ds, int row) {
        return debtors::DebtorRowLook(ds, row, core::ShowsCollateralColumn(), core::HighlightsLongDelays())
            .background;
    });
    // The filter goes on the inner table view because that is the widget which holds focus and
    // gets the key presses; eventFilter compares against this same pointer.
    grid_->view()->installEventFilter(this);
    connect(grid_->view(), &QTableView::doubleClicked, this,
            [this] { OpenInvoices(InvoicesBy::DoubleClick); });
    // The clicked column is remembered as well as sorted, because SearchGrid later searches in the
    // column whose header was clicked last.
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        lastClickedColumn_ = col;
        widgets::ToggleSortByColumn(list_.dataSet(), col, true, *grid_);
    });
    main->addWidget(grid_, 1);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    connect(popup_->addAction(QStringLiteral("Szukaj")), &QAction::triggered, this,
            &TfmListaDluznikow::SearchGrid);
    central_ = popup_->addAction(QStringLiteral("Pokaż saldo w bazie centralnej"));
    connect(central_, &QAction::triggered, this, &TfmListaDluznikow::CentralBalance);
    chart1_ = popup_->addAction(QStringLiteral("Wykres zadłużenia w mc-ach"));
    chart2_ = popup_->addAction(QStringLiteral("Wykres sprzedaży kontrahenta MC-E"));
    chart3_ = popup_->addAction(QStringLiteral("Wykres sprzedaży kontrahenta LATA"));
    // The number is cast to debtors::ChartKind in ShowDebtorChart, so 1, 2 and 3 must stay in step
    // with that enumeration.
    connect(chart1_, &QAction::triggered, this, [this] { ShowDebtorChart(1); });
    connect(chart2_, &QAction::triggered, this, [this] { ShowDebtorChart(2); });
    connect(chart3_, &QAction::triggered, this, [this] { ShowDebtorChart(3); });
    block_ = popup_->addAction(QStringLiteral("Blokowanie/Odblokowanie kontrahenta"));
    connect(block_, &QAction::triggered, this, &TfmListaDluznikow::ToggleBlock);
    factoring_ = popup_->addAction(QStringLiteral("Plik do faktoringu"));
    connect(factoring_, &QAction::triggered, this, &TfmListaDluznikow::FactoringFile);
    connect(popup_->addAction(QStringLiteral("Wyślij e-maile")), &QAction::triggered, this,
            &TfmListaDluznikow::SendAll);
    // The lambda reads panelEmail_ only when the action is triggered, so it may be connected here,
    // ahead of buildPanel().
    connect(popup_->addAction(QStringLiteral("Ustawienia e-maili")), &QAction::triggered, this,
            [this] { panelEmail_->show(); });
    grid_->setPopupMenu(popup_);

    // Has to run before the next line, which needs panelEmail_; nothing earlier in this
    // constructor gives that member a value.
    buildPanel();
    main->addWidget(panelEmail_);

    auto* legends = new QHBoxLayout;
    main->addLayout(legends);
    legend(this, legends, QStringLiteral("Kontrahent zablokowany"), QStringLiteral("color: red"));
    legend(this, legends, QStringLiteral("Saldo>Limit"), QStringLiteral("color: blue"));
    QLabel* mail = legend(this, legends, QStringLiteral("     "), QStringLiteral("background: yellow"));
    mail->setToolTip(QStringLiteral("jest e-mail"));
    legendCollateral_ =
        legend(this, legends, QStringLiteral("ODMÓWIONE ubezp"), QStringLiteral("color: magenta"));
    // Hidden at first; LoadDebtors decides on each load whether the collateral option calls for
    // it.
    legendCollateral_->hide();
    legends->addStretch();

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    // Creates, connects and places a button in one go. The button is returned so that the few
    // which depend on a registered window can be enabled or disabled below.
    auto add = [&](const QString& caption, const char* name, auto slot) {
        QPushButton* b = widgets::button(this, caption, name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("Wykaz faktur"), "btnWykaz", [this] { OpenInvoices(InvoicesBy::Button); });
    add(QStringLiteral("Wy&druk"), "btnWydruk", [this] { Print(); });
    add(QStringLiteral("Eksport do XLS"), "btnXls", [this] { ExportXls(); });
    QPushButton* confirm = add(QStringLiteral("Potw. salda"), "btnPotw", [this] { ConfirmBalance(); });
    QPushButton* bulk =
        add(QStringLiteral("Potw. sald (hurt)"), "btnPotwHurt", [this] { BulkConfirmations(); });
    btnObroty_ = add(QStringLiteral("Obroty w roku"), "btnObroty", [this] { Turnover(); });
    add(QStringLiteral("Wyślij e-mail"), "btnEmail", [this] { SendOne(); });
    add(QStringLiteral("&Wyjście"), "btnWyjscie", [this] { close(); });
    buttons->addStretch();
    // Windows of other parts stay off until they are registered.
    btnObroty_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmObrMagaKontr")));
    confirm->setEnabled(core::MenuWindowExists(QStringLiteral("TFpotsald")));
    bulk->setEnabled(core::MenuWindowExists(QStringLiteral("TfmDrukPotwSaldoHurt")));

    // What reloads the list.
    connect(rg1_, &QButtonGroup::idClicked, this, [this] { LoadDebtors(); });
    // These are clicked and idClicked signals, which Qt sends for user clicks but not for
    // setChecked(). Restoring the settings in showEvent therefore does not run these handlers, and
    // code that sets a box must do the follow-up work itself.
    connect(cbArch_, &QCheckBox::clicked, this, [this] { LoadDebtors(); });
    connect(cbSaldo0_, &QCheckBox::clicked, this, [this] { LoadDebtors(); });
    connect(cbSaldo1_, &QCheckBox::clicked, this, &TfmListaDluznikow::ThresholdClicked);
    connect(cbAktywni_, &QCheckBox::clicked, this, &TfmListaDluznikow::ActiveOnlyClicked);
    connect(rgWaluta_, &QButtonGroup::idClicked, this, &TfmListaDluznikow::CurrencyClicked);
    connect(rgPlat_, &QButtonGroup::idClicked, this, &TfmListaDluznikow::PaymentsClicked);
    // editingFinished can come when the field loses focus as well as on Return, so a date typed
    // and left with Tab also reloads the list.
    connect(dTermin_, &QLineEdit::editingFinished, this, [this] { LoadDebtors(); });
    connect(cbWezwania_, &QComboBox::activated, this, [this] { ApplyTemplate(); });
    connect(eKontr_, &QLineEdit::returnPressed, this, &TfmListaDluznikow::SearchEntered);
    connect(edWarunek_, &QLineEdit::returnPressed, this, [this] { LoadDebtors(); });
    eKontr_->installEventFilter(this);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // Limits F2 to the time when focus is inside this window, so other windows in the same main
    // frame keep the key for themselves.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, eKontr_, [this] { eKontr_->setFocus(); });
}

TfmListaDluznikow::~TfmListaDluznikow() = default;

// Finds a popup entry by its exact caption, diacritics included, and gives nullptr when none
// matches. Changing a caption in the constructor breaks callers that look it up by the old text.
QAction* TfmListaDluznikow::action(const QString& caption) const {
    for (QAction* a : popup_->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

void TfmListaDluznikow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window can be shown many times, for instance after being minimized. The settings are
    // restored only the first time, so later shows leave the user's present filters alone.
    if (shown_) return;
    shown_ = true;
    // While this is set LoadDebtors returns at once, so steps below that would reload do not query
    // with half-restored filters. It must be cleared before the single load at the end.
    loading_ = true;
    const debtors::DebtorsSettings s = debtors::ReadDebtorsSettings(core::g().UserLogin);
    cbSaldo0_->setChecked(s.nonZero);
    cbAktywni_->setChecked(s.activeOnly);
    // Ticking the box in code does not run ActiveOnlyClicked, so the matching condition is put in
    // the field here by hand.
    if (s.activeOnly) edWarunek_->setText(debtors::ActiveContractorsCondition());
    // The stored number must be one of the group's ids, 0 to 2, because button() returns null for
    // an unknown id.
    rgPlat_->button(s.payments)->setChecked(true);
    lastTemplate_ = s.lastTemplate;
    dTermin_->setDate(QDate::currentDate());
    central_->setVisible(core::HasCentralBalanceView());
    dTermin_->setVisible(s.payments != 0);
    cbWezwania_->setVisible(s.payments == 2);
    if (s.payments == 2)
        LoadReminderTemplates(0); // the chosen template sets the side
    else {
        rg1_->button(s.side)->setChecked(true);
        LoadReminderTemplates(0);
        // Set a second time because filling the templates can change the side. The saved side then
        // wins, unlike in the branch above, where the template's side is meant to stay.
        rg1_->button(s.side)->setChecked(true);
    }
    const bool charts = core::UserRightGranted(QStringLiteral("P_3808"));
    for (QAction* a : {chart1_, chart2_, chart3_})
        a->setVisible(charts);
    block_->setEnabled(core::UserRightGranted(QStringLiteral("P_114")));
    factoring_->setVisible(core::OffersFactoringFile());
    loading_ = false;
    // The first real load, run once all filters hold their restored values and loading_ is off.
    LoadDebtors();
}

// Saves the choices that showEvent restores. The currency, the archive box and the typed search
// are not stored here; the condition text comes back only through the "Tylko aktywni" flag.
void TfmListaDluznikow::closeEvent(QCloseEvent* e) {
    debtors::DebtorsSettings s;
    s.nonZero = cbSaldo0_->isChecked();
    s.activeOnly = cbAktywni_->isChecked();
    s.payments = rgPlat_->checkedId();
    s.side = rg1_->checkedId();
    s.lastTemplate = lastTemplate_;
    debtors::WriteDebtorsSettings(core::g().UserLogin, s);
    core::g().ExportFileName.clear();
    // Asks first whether the module exists, so that closing the window does not reach for it when
    // it was never used.
    if (masterdata::hasDmFBKartoteki()) masterdata::dmFBKartoteki().IBQueryKartod().close();
    list_.Close();
    QWidget::closeEvent(e);
}

// Returning true swallows the key, so the watched widget does not handle it as well. Events not
// dealt with here go on to the base class.
bool TfmListaDluznikow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return on the main keyboard and Enter on the keypad are different Qt keys, so both are
        // tested.
        if (watched == grid_->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            OpenInvoices(InvoicesBy::Enter);
            return true;
        }
        if (watched == eKontr_ && k->key() == Qt::Key_F5) {
            masterdata::FindContractor(eKontr_->text(), QStringLiteral("2"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Gathers the whole filter state from the widgets at the moment of the call. LoadDebtors takes its
// choice from here, so a new filter has to be added here to have an effect.
debtors::DebtorsChoice TfmListaDluznikow::choice() const {
    debtors::DebtorsChoice c;
    c.side = rg1_->checkedId();
    c.currency = rgWaluta_->checkedId() == 1;
    c.archive = cbArch_->isChecked();
    c.payments = rgPlat_->checkedId();
    // An empty or unreadable date becomes today, so the choice carries a valid date in every case.
    c.date = dTermin_->date().isValid() ? dTermin_->date() : QDate::currentDate();
    c.firstOffset = debtors::OffsetDays(eTermin_->text());
    c.secondOffset = debtors::OffsetDays(eTermin2_->text());
    c.search = eKontr_->text();
    c.nonZero = cbSaldo0_->isChecked();
    c.threshold = cbSaldo1_->isChecked();
    // The value is passed even when the box is off; c.threshold tells whether it counts. After
    // entering 500 and unticking the box, 500 is still sent but with the flag false.
    c.thresholdValue = threshold_;
    c.condition = edWarunek_->text();
    // Must come last, because it works on the choice as the widgets filled it; fields assigned
    // after it would override what it sets.
    debtors::ApplyOptionsAndRights(c);
    return c;
}

// Rebuilds the statement from the current filters and reopens the list. ToggleBlock passes the
// contractor it has just changed as the code, while the filter handlers leave the default.
void TfmListaDluznikow::LoadDebtors(int code) {
    if (loading_) return;
    legendCollateral_->setVisible(core::ShowsCollateralColumn());
    core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
    statement_ = debtors::LoadDebtors(choice());
    list_.Open(statement_, code);
    wait.close();
    // Focus moves to the grid after each load, so the arrow keys and Enter work on the rows
    // straight away.
    grid_->view()->setFocus();
}

// Returns 0 when the list is closed or has no current row, so callers must treat 0 as "no
// contractor". The const_cast is there only to read through a non-const accessor.
int TfmListaDluznikow::currentCode() const {
    data::DataSet& ds = const_cast<debtors::DebtorsList&>(list_).dataSet();
    if (!ds.active() || ds.recNo() < 0) return 0;
    return int(ds.value(QStringLiteral("KOD")).toInt());
}

// Gives an empty string when the list is closed, has no current row or lacks the field, so callers
// need no checks of their own. Spaces around the value are trimmed.
QString TfmListaDluznikow::currentText(const char* field) const {
    data::DataSet& ds = const_cast<debtors::DebtorsList&>(list_).dataSet();
    if (!ds.active() || ds.recNo() < 0 || ds.fieldIndex(QString::fromLatin1(field)) < 0) return {};
    return ds.value(QString::fromLatin1(field)).toString().trimmed();
}

// Text recognised as a NIP goes through the contractor search first, and the picked code replaces
// it in the field, so the reload then searches by code. If the user picks nothing, the text stays
// and the reload uses it as typed.
void TfmListaDluznikow::SearchEntered() {
    const QString text = eKontr_->text();
    if (debtors::IsNipSearch(text)) {
        core::Globals& g = core::g();
        g.SharedText = debtors::NipSearchText(text);
        g.FormCommand = QStringLiteral("SZUKNIP");
        if (ui::PickContractorFromSearch()) eKontr_->setText(QString::number(g.PickedCode));
        // The command and the picked code are shared globals. They are reset so that the next
        // window to read them does not act on this search.
        g.FormCommand.clear();
        g.PickedCode = 0;
    }
    LoadDebtors();
}

// Asks for the amount each time the box is ticked and never when it is unticked. Cancelling the
// question leaves the box ticked with a threshold of 0.
void TfmListaDluznikow::ThresholdClicked() {
    if (cbSaldo1_->isChecked()) {
        qint64 v = 0;
        if (!core::AskInteger(QStringLiteral("SALDO> ???"), QStringLiteral("Saldo> ??? "), v)) v = 0;
        threshold_ = v;
    }
    LoadDebtors();
}

void TfmListaDluznikow::ActiveOnlyClicked() {
    // Replaces the whole condition field, so anything the user typed there goes too, both when
    // ticking and when unticking.
    edWarunek_->setText(cbAktywni_->isChecked() ? debtors::ActiveContractorsCondition() : QString());
    LoadDebtors();
}

void TfmListaDluznikow::CurrencyClicked() {
    // Going back to PLN drops a condition that mentions SYM_WAL, in upper or lower case. The whole
    // field is cleared, not just that part; other conditions are kept.
    if (rgWaluta_->checkedId() == 0 &&
        edWarunek_->text().contains(QStringLiteral("SYM_WAL"), Qt::CaseInsensitive))
        edWarunek_->clear();
    LoadDebtors();
}

void TfmListaDluznikow::PaymentsClicked() {
    const int p = rgPlat_->checkedId();
    dTermin_->setVisible(p != 0);
    cbWezwania_->setVisible(p == 2);
    // With "Wybrane" on and no template chosen yet there is nothing to select by, so the old list
    // stays. Picking a template in the box then runs ApplyTemplate.
    if (p == 2 && cbWezwania_->currentText().isEmpty()) return;
    LoadDebtors();
}

// Passes side, currency and contractor to the invoice window through shared state, so they must
// all be set before OpenMenuWindow. How the user got here decides which currency input is filled.
void TfmListaDluznikow::OpenInvoices(InvoicesBy how) {
    const int kod = currentCode();
    if (kod == 0 && !list_.dataSet().active()) return;
    contractor::BalanceInputs& in = contractor::balanceInputs();
    // Turns the 0-based radio id into the 1-based side: "Zakup" becomes 1, "Sprzedaż" 2,
    // "Wszystko" 3.
    in.SettlementSide = rg1_->checkedId() + 1;
    if (how == InvoicesBy::DoubleClick) {
        in.BalanceCurrencyChoice = rgWaluta_->checkedId();
    } else {
        in.BalanceCurrencyRequest = rgWaluta_->checkedId();
        // Changes the shared format settings, not just this window's, and only when the button was
        // used; nothing here sets the separator back.
        if (how == InvoicesBy::Button) core::formatSettings().DecimalSeparator = u'.';
    }
    core::g().ChosenContractorCode = kod;
    core::OpenMenuWindow(QStringLiteral("TfmBP1Kontr"));
}

void TfmListaDluznikow::ConfirmBalance() {
    contractor::balanceInputs().ConfirmationCurrencyMode = rgWaluta_->checkedId();
    core::g().ChosenContractorCode = currentCode();
    core::g().ChoiceContext.clear();
    core::OpenMenuWindow(QStringLiteral("TFpotsald"));
}

void TfmListaDluznikow::BulkConfirmations() {
    core::OpenMenuWindow(QStringLiteral("TfmDrukPotwSaldoHurt"));
}

// Opens the contractor data narrowed to the current code before showing the turnover window, with
// the code bound as a parameter instead of written into the condition.
void TfmListaDluznikow::Turnover() {
    const int kod = currentCode();
    core::g().ChosenContractorCode = kod;
    data::FieldFilter where;
    where.condition = QStringLiteral("KOD=:KOD");
    where.params << std::pair{QStringLiteral("KOD"), fb::Value(kod)};
    masterdata::dmFBKartoteki().OpenContractors(
        QStringLiteral("KOD,NAZWA,Nazwa2,MIEJSCE,ULICA,K_POCZTY,POCZTA,NIP,Telefon,VAT,Status_ue,SYM_WAL"),
        where);
    core::OpenMenuWindow(QStringLiteral("TfmObrMagaKontr"));
}

void TfmListaDluznikow::Print() {
    core::g().InfoMessage.clear();
    printing::TfmQryWydruk::pokaz(*grid_);
}

void TfmListaDluznikow::ExportXls() {
    if (!list_.dataSet().active()) return;
    // Set before the export window opens; closeEvent clears it again so the name does not outlast
    // this list.
    core::g().ExportFileName = QStringLiteral("Saldo.xls");
    ui::TfmNowyXLS::Pokaz(list_.dataSet());
}

// Searches by the column in use. A NIP column goes through the contractor search and jumps to the
// match, while other columns open the general search dialog with that field preset.
void TfmListaDluznikow::SearchGrid() {
    data::DataSet& ds = list_.dataSet();
    if (!ds.active()) return;
    // The last clicked header comes first, then the grid's selected column. An index outside the
    // columns gives an empty field name, and the dialog then opens without a preset field.
    const int col = lastClickedColumn_ >= 0 ? lastClickedColumn_ : grid_->selectedIndex();
    const QString field = col >= 0 && col < grid_->columnCount() ? grid_->column(col).fieldName : QString();
    if (field.compare(QStringLiteral("NIP"), Qt::CaseInsensitive) == 0) {
        const std::optional<QString> nip = core::interaction().inputBox(
            QString(), QStringLiteral("Jaki NIP chcesz wyszukać ?"), QStringLiteral("1"));
        if (!nip) return;
        core::Globals& g = core::g();
        // Hyphens are taken out before the search, so "123-456" is looked up as "123456".
        g.SharedText = QString(*nip).remove(u'-');
        g.FormCommand = QStringLiteral("SZUKNIP");
        const bool chosen = ui::PickContractorFromSearch();
        g.FormCommand.clear();
        if (chosen) {
            const QHash<QString, fb::Value> row = masterdata::dmFBKartoteki().ContractorRow(g.PickedCode);
            // Locates by the NIP read from the contractor's own record, not by the typed text, so
            // differences in hyphens between the two do not matter.
            if (!row.isEmpty()) ds.locate(QStringLiteral("NIP"), {row.value(QStringLiteral("NIP"))});
        }
        g.PickedCode = 0;
        return;
    }
    ui::TDBSzukanie search(this);
    search.setDataSet(&ds);
    search.setDBGrid(grid_);
    if (!field.isEmpty()) search.setDefaultField(field);
    search.Execute();
}

void TfmListaDluznikow::CentralBalance() {
    core::dmBazaFB().ShowCentralBalance(QString::number(currentCode()));
}

// Prepares the chart data for the current contractor and opens the chart window only if there is
// at least one point.
void TfmListaDluznikow::ShowDebtorChart(int kind) {
    try {
        const int points =
            debtors::PrepareDebtorChart(list_.database(), debtors::ChartKind(kind), currentCode(),
                                        currentText("NAZWA"), rg1_->checkedId() + 1, core::g().ActiveMonth);
        if (points > 0) ui::TfmGrafika1::pokaz();
    } catch (const std::exception& e) {
        // Only database errors become a message; anything else is thrown on, so other failures are
        // not hidden as data problems. FactoringFile does the same.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

void TfmListaDluznikow::ToggleBlock() {
    if (!list_.dataSet().active() || list_.dataSet().recNo() < 0) return;
    const int kod = currentCode();
    const int blocked = int(list_.dataSet().value(QStringLiteral("BLOKADA")).toInt());
    // Reloads only when the toggle reports a change, so a refused one leaves the list as it was.
    // Passing kod tells the list which contractor was being worked on.
    if (debtors::ToggleBlock(list_.database(), kod, blocked)) LoadDebtors(kod);
}

// Works in two steps on one temporary list: it first holds the contractor's packages for the user
// to choose from, then is reopened with the invoices of the chosen packages, which are exported.
void TfmListaDluznikow::FactoringFile() {
    if (!list_.dataSet().active() || list_.dataSet().recNo() < 0) return;
    const int kod = currentCode();
    if (!core::interaction().confirm(QStringLiteral("Utworzyć plik do faktoringu: ") + currentText("NAZWA")))
        return;
    data::OwnedList list(list_.database());
    data::DataSet& ds = list.dataSet();
    try {
        debtors::OpenFactoringPackages(list, kod);
        // The choice comes back through this shared list, so values left by an earlier pick must
        // be removed before the dialog opens.
        core::dmBazaFB().ChosenValues.clear();
        if (!ui::ChooseManyUnder(ds, QString(), QStringLiteral("NR_PACZKI"), QStringLiteral("QUERYLISTA")))
            return;
        QList<int> packages;
        for (const QString& v : core::dmBazaFB().ChosenValues)
            packages << v.trimmed().toInt();
        // Confirming without marking a package ends here, before an invoice query is built from an
        // empty list.
        if (packages.isEmpty()) return;
        debtors::OpenFactoringInvoices(list, kod, packages);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    // The query name and file name are globals that have to be in place before the export window
    // is opened.
    core::g().PickListQuery = QStringLiteral("CSV_FAKTORING");
    core::g().ExportFileName = debtors::FactoringFileName(kod);
    ui::TfmNowyXLS::Pokaz(ds);
    list.close();
}

} // namespace receivables
