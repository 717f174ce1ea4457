/*
 * Shows the settlement balance of one contractor: a grid of items, a summary under it and a lower
 * grid with the payments behind the current row. The constructor takes the contractor, the
 * settlement side and the currency choice from shared state, builds the controls and then loads.
 * LoadItems turns the controls into an ItemsChoice, fills balance_ and totals_, and ends with
 * showTotals and afterScroll, so changes of view, currency or interest go through it. Moving to
 * another row runs afterScroll alone, which decides what the lower grid shows. Side 4 is the
 * transfer case, with a reduced summary and no automatic set-off.
 */
#include "receivables/windows/fBP1Kontr.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/PdfService.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The one holder of this window, created on first use. instance and Pokaz go through it, and both
// closeEvent and the destructor call its forget, so a window that is closed or destroyed does not
// stay registered here.
core::SingleWindow<TfmBP1Kontr>& theTfmBP1Kontr() {
    static core::SingleWindow<TfmBP1Kontr> w(core::SingleWindowOptions{
        .mdiChild = true, .maximized = true, .maximizeWhenActivated = true, .activated = {}});
    return w;
}

// Section and name under which the chosen view is kept for each user login. showEvent reads and
// ExitClick writes with the same pair, so a change to either constant loses the stored choices.
const QString kSectionFK = QStringLiteral("FK");
const QString kViewParam = QStringLiteral("rg1");

} // namespace

TfmBP1Kontr* TfmBP1Kontr::instance() {
    return theTfmBP1Kontr().instance();
}

void TfmBP1Kontr::Pokaz() {
    theTfmBP1Kontr().show([] { return new TfmBP1Kontr; });
}

// The balance is read through the ZORV database connection, while the set-off and the assignment
// of invoice numbers write through dmZapis.
TfmBP1Kontr::TfmBP1Kontr() : balance_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmBP1Kontr"));
    setWindowTitle(QStringLiteral("Bilans płatniczy kontrahenta"));
    contractor::BalanceInputs& in = contractor::balanceInputs();
    // The side is copied once, so a later change of the shared inputs does not switch a window
    // that is already open.
    side_ = in.SettlementSide;
    auto* main = new QVBoxLayout(this);

    contractorLine_ = new QLabel(this);
    contractorLine_->setObjectName(QStringLiteral("LabelKontrahent"));
    addressLine_ = new QLabel(this);
    addressLine_->setObjectName(QStringLiteral("LabelAdres"));
    main->addWidget(contractorLine_);
    main->addWidget(addressLine_);

    auto* top = new QHBoxLayout;
    main->addLayout(top);
    auto* rg1Box = new QGroupBox(this);
    rg1_ = widgets::radioButtons(rg1Box, "RG1",
                                 {QStringLiteral("Wszystkie faktury bez archiwum"),
                                  QStringLiteral("Nierozliczone"), QStringLiteral("Tylko archiwalne")},
                                 1, Qt::Horizontal);
    top->addWidget(rg1Box);
    rgWalutaBox_ = new QGroupBox(this);
    rgWalutaBox_->setObjectName(QStringLiteral("RGWalutaBox"));
    rgWaluta_ = widgets::radioButtons(rgWalutaBox_, "RGWaluta",
                                      {QStringLiteral("PLN"), QStringLiteral("WALUTA")}, 0, Qt::Horizontal);
    top->addWidget(rgWalutaBox_);
    cbFano7_ = widgets::checkBox(this, QStringLiteral("Uwzględniać odsetki"), "cbFano7");
    cbFano7_->setChecked(true);
    top->addWidget(cbFano7_);
    sideLabel_ = new QLabel(this);
    sideLabel_->setObjectName(QStringLiteral("LabelStrona"));
    top->addWidget(sideLabel_);
    factoring_ = new QLabel(QStringLiteral("Faktoring"), this);
    factoring_->setObjectName(QStringLiteral("LabelFaktoring"));
    factoring_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    factoring_->hide();
    top->addWidget(factoring_);
    top->addStretch();

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&balance_.Items());
    // The text colour follows JAKPLACI: 10, the factoring rows, is red and 12, the rows with
    // instalments, is dark green. A result without that column gives an invalid colour for each
    // row instead of reading a missing field.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int f = ds.fieldIndex(QStringLiteral("JAKPLACI"));
        if (f < 0) return QColor();
        const qint64 how = ds.valueAt(row, f).toInt();
        if (how == 10) return QColor(Qt::red);
        if (how == 12) return QColor(Qt::darkGreen);
        return QColor();
    });
    grid_->view()->installEventFilter(this);
    main->addWidget(grid_, 1);
    // This keeps the lower grid and the currency labels in step with the current row. It is
    // connected before the lower widgets exist, which works because the items are first loaded at
    // the end of the constructor.
    connect(&balance_.Items(), &data::DataSet::currentChanged, this, [this](int) { afterScroll(); });

    pm1_ = new QMenu(this);
    pm1_->setObjectName(QStringLiteral("PM1"));
    kolejneRaty_ = pm1_->addAction(QStringLiteral("Kolejne raty zapłaty"));
    wpiszNumfak_ = pm1_->addAction(QStringLiteral("Wpisz NUMFAK"));
    // The menu's own "Kompensuj" does nothing: the button runs the set-off.
    kompensujMenu_ = pm1_->addAction(QStringLiteral("Kompensuj"));
    connect(kolejneRaty_, &QAction::triggered, this, &TfmBP1Kontr::ShowInvoicePayments);
    connect(wpiszNumfak_, &QAction::triggered, this, &TfmBP1Kontr::WpiszNUMFAKKURS1Click);

    currencyPanel_ = new QWidget(this);
    currencyPanel_->setObjectName(QStringLiteral("PanelWaluta"));
    auto* cp = new QHBoxLayout(currencyPanel_);
    cp->addWidget(new QLabel(QStringLiteral("Zapłata"), currencyPanel_));
    currencyPaid_ = new QLabel(currencyPanel_);
    cp->addWidget(currencyPaid_);
    cp->addWidget(new QLabel(QStringLiteral("Różnica\nkursowa"), currencyPanel_));
    currencyDifference_ = new QLabel(currencyPanel_);
    cp->addWidget(currencyDifference_);
    cp->addStretch();
    main->addWidget(currencyPanel_);

    lowerBox_ = new QGroupBox(this);
    lowerBox_->setObjectName(QStringLiteral("GroupBoxZaplaty"));
    auto* lb = new QVBoxLayout(lowerBox_);
    lowerGrid_ = new widgets::DBGrid(lowerBox_);
    lowerGrid_->setObjectName(QStringLiteral("DBGrid2"));
    lowerGrid_->setReadOnly(true);
    lowerGrid_->setDataSet(&balance_.Detail());
    lowerGrid_->view()->installEventFilter(this);
    lb->addWidget(lowerGrid_);
    lowerBox_->hide();
    main->addWidget(lowerBox_);

    // The summary: "RAZEM", "DO ZAPŁATY", "SALDO".
    auto* sum = new QGridLayout;
    main->addLayout(sum);
    const char* captions[3] = {"RAZEM", "DO ZAPŁATY", "SALDO"};
    // Captions take layout column 0, so the amounts are shifted by one: summary_[2][0] is named
    // Suma20 and sits in row 2, column 1.
    for (int r = 0; r < 3; ++r) {
        rowCaption_[r] = new QLabel(QString::fromUtf8(captions[r]), this);
        sum->addWidget(rowCaption_[r], r, 0);
        for (int c = 0; c < 4; ++c) {
            summary_[r][c] = new QLabel(this);
            summary_[r][c]->setObjectName(QStringLiteral("Suma%1%2").arg(r).arg(c));
            summary_[r][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            sum->addWidget(summary_[r][c], r, c + 1);
        }
    }

    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    button1_ = widgets::button(this, QStringLiteral("Kompensuj"), "Button1");
    auto* content = widgets::button(this, QStringLiteral("Zawartość faktury"), "btnZawartosc");
    auto* confirm = widgets::button(this, QStringLiteral("Potwierdz. salda"), "btnSaldo");
    auto* demand = widgets::button(this, QStringLiteral("WEZWANIE"), "btnWezw");
    btnObroty_ = widgets::button(this, QStringLiteral("Obroty w roku"), "btnObroty");
    btnObroty_->setToolTip(
        QStringLiteral("Opcja ta pokazuje obroty asortymentow ( dane z programu ZORV.EXE)"));
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {button1_, content, confirm, demand, btnObroty_, exit})
        buttons->addWidget(b);
    buttons->addStretch();
    connect(button1_, &QPushButton::clicked, this, &TfmBP1Kontr::Button1Click);
    connect(content, &QPushButton::clicked, this, &TfmBP1Kontr::btnZawartoscClick);
    connect(confirm, &QPushButton::clicked, this, &TfmBP1Kontr::btnSaldoClick);
    connect(demand, &QPushButton::clicked, this, &TfmBP1Kontr::btnWezwClick);
    connect(btnObroty_, &QPushButton::clicked, this,
            [] { core::OpenMenuWindow(QStringLiteral("TfmObrMagaKontr")); });
    connect(exit, &QPushButton::clicked, this, &TfmBP1Kontr::ExitClick);
    // The turnover window belongs to another part of the system; until it is
    // registered the button stays off.
    btnObroty_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmObrMagaKontr")));
    // So does the balance confirmation until its window is registered.
    confirm->setEnabled(core::MenuWindowExists(QStringLiteral("TFpotsald")));

    buildDemandPanel();
    main->addWidget(panelWezwanie_);

    // The contractor and its heading.
    balance_.SetContractor(core::g().ChosenContractorCode);
    // The contractor must be set before this point, because the heading, the currency choice and
    // the later LoadItems call take their data from it.
    const contractor::ContractorInfo& k = balance_.contractor();
    contractorLine_->setText(k.headingLine());
    addressLine_->setText(k.addressLine());
    // A request of 1 forces the currency choice and also shows the currency box for a contractor
    // that has no such choice of its own.
    if (in.BalanceCurrencyRequest == 1) in.BalanceCurrencyChoice = 1;
    rgWalutaBox_->setVisible(k.hasCurrencyChoice() || in.BalanceCurrencyRequest == 1);
    rgWaluta_->button(in.BalanceCurrencyChoice == 1 ? 1 : 0)->setChecked(true);

    // The signals are connected only now, after the initial states are set. Checking cbFano7_
    // earlier would otherwise have started a load on a half-built window; as it is, the
    // constructor loads once, explicitly.
    connect(rg1_, &QButtonGroup::idClicked, this, [this](int) { LoadItems(); });
    connect(rgWaluta_, &QButtonGroup::idClicked, this, [this](int id) {
        contractor::balanceInputs().BalanceCurrencyChoice = id;
        LoadItems();
    });
    connect(cbFano7_, &QCheckBox::toggled, this, [this](bool) { LoadItems(); });
    LoadItems();
}

// The preview text is cleared here as well as in closeEvent, since a widget can be destroyed
// without receiving a close event.
TfmBP1Kontr::~TfmBP1Kontr() {
    theTfmBP1Kontr().forget(this);
    printing::pdfState().PreviewContextText.clear();
}

// checkedId gives -1 when no button is checked; max turns that into 0, the first view. The button
// ids are cast directly, so the order of the radio buttons must match the values of BalanceView.
contractor::BalanceView TfmBP1Kontr::view() const {
    return static_cast<contractor::BalanceView>(std::max(0, rg1_->checkedId()));
}

// isVisibleTo asks whether the box would be visible if this window were shown. A plain isVisible
// would be false during the load in the constructor, when the window is not on screen yet, and the
// currency choice would be ignored.
bool TfmBP1Kontr::currencyView() const {
    return rgWalutaBox_->isVisibleTo(const_cast<TfmBP1Kontr*>(this)) && rgWaluta_->checkedId() == 1;
}

void TfmBP1Kontr::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window gets a show event each time it reappears; the stored view is applied only on the
    // first one, so a choice made since then is not overwritten.
    if (shown_) return;
    shown_ = true;
    QVariant v;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, kViewParam, kSectionFK, 1, core::KindInteger,
                                         v);
    const int stored = v.toInt();
    // Only 0 to 2 match a button. With button 1 checked, a stored 2 switches the view and reloads,
    // a stored 1 saves a second load, and a stored 7 is ignored.
    if (stored >= 0 && stored <= 2 && stored != rg1_->checkedId()) {
        rg1_->button(stored)->setChecked(true);
        // Checking a button from code does not emit idClicked, so the load has to be called here.
        LoadItems();
    }
}

void TfmBP1Kontr::closeEvent(QCloseEvent* e) {
    // The currency request holds for one opening of the window. BalanceCurrencyChoice is not reset
    // here.
    contractor::balanceInputs().BalanceCurrencyRequest = 0;
    balance_.Items().close();
    balance_.CloseDetail();
    printing::pdfState().PreviewContextText.clear();
    QWidget::closeEvent(e);
    theTfmBP1Kontr().forget(this);
}

// The view is stored only on this path, before close. Closing the window by its frame goes
// straight to closeEvent and leaves the stored value as it was.
void TfmBP1Kontr::ExitClick() {
    core::ParamStore().WriteLocationValue(core::g().UserLogin, kViewParam, kSectionFK, rg1_->checkedId(),
                                          core::KindInteger);
    close();
}

void TfmBP1Kontr::LoadItems() {
    const contractor::BalanceView v = view();
    const bool unsettled = v == contractor::BalanceView::Unsettled;
    // The set-off and the popup menu belong to the unsettled view, and entering an invoice number
    // also needs the currency view. The controls are adjusted before the load, so they follow the
    // chosen view even when the load fails.
    button1_->setEnabled(unsettled);
    grid_->setPopupMenu(unsettled ? pm1_ : nullptr);
    wpiszNumfak_->setVisible(currencyView());
    // The automatic set-off runs before the items are read, so that the grid and the totals
    // already include its result. It depends on the installation setting and is skipped for
    // transfers.
    if (unsettled && core::AutoCompensatesCorrections() && side_ != 4) {
        core::WaitCursor wait;
        contractor::CompensateCorrections(core::dmZapis(), balance_.contractor().kod, core::GetActiveYear());
    }
    // afterScroll and btnZawartoscClick build the same choice again from the same controls; keep
    // the arguments equal, or the details will no longer match the items in the grid.
    const contractor::ItemsChoice c = balance_.Choice(side_, v, currencyView(), cbFano7_->isChecked());
    try {
        totals_ = balance_.LoadItems(c);
    } catch (const std::exception& e) {
        // Any standard exception is reported and the totals are reset, so the summary does not
        // keep the figures of the previous choice.
        core::interaction().message(core::ErrorText(e));
        totals_ = {};
    }
    grid_->columnsChanged();
    // The currency panel of a contractor with a currency choice shows the
    // payment and the difference of the current row; the grid hides them.
    const bool panel = c.currencyChoiceVisible && !c.currency && side_ != 4;
    currencyPanel_->setVisible(panel);
    // The two columns are hidden only outside the unsettled view, and either may be absent from
    // the result. The grid is told about the columns a second time because visibility changes
    // after the first call.
    for (const char* f : {"ZAPLATA", "ROZNICA_KURS"})
        if (data::Field* field = balance_.Items().findField(QString::fromLatin1(f)))
            if (panel && !unsettled) field->visible = false;
    grid_->columnsChanged();
    // A factoring row shows the label for the rest of the window's life.
    data::DataSet& ds = balance_.Items();
    // The loop checks the rows fetched so far by their index, so the current row stays where it
    // is. Nothing here hides the label again.
    if (const int how = ds.fieldIndex(QStringLiteral("JAKPLACI")); how >= 0 && ds.active())
        for (int r = 0; r < ds.fetchedCount(); ++r)
            if (ds.valueAt(r, how).toInt() == 10) factoring_->show();
    showTotals();
    // An explicit call is needed even if the row signal has already fired during the load, because
    // the visibility of the currency panel, which afterScroll tests, was settled only after it.
    afterScroll();
}

// Writes totals_ into the summary labels. Columns 0 and 1 hold sales value and payments, columns 2
// and 3 the same for purchases; the rest and the balance use columns 0 and 2 only, so the other
// cells of those rows stay blank.
void TfmBP1Kontr::showTotals() {
    const bool transfer = side_ == 4;
    sideLabel_->setText(transfer ? QStringLiteral("TRANSFER") : QString());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            summary_[r][c]->clear();
    const contractor::BalanceTotals& t = totals_;
    // A transfer has a single figure, shown in row 0, column 1. The other cells are hidden and not
    // shown again, which relies on the side staying the same for the life of the window.
    if (transfer) {
        summary_[0][1]->setText(contractor::AmountText(t.zaplSprz));
        for (int r = 1; r < 3; ++r) {
            rowCaption_[r]->hide();
            for (int c = 0; c < 4; ++c)
                summary_[r][c]->hide();
        }
        for (int c : {0, 2, 3})
            summary_[0][c]->hide();
        return;
    }
    summary_[0][0]->setText(contractor::AmountText(t.wartSprz));
    summary_[0][1]->setText(contractor::AmountText(t.zaplSprz));
    summary_[0][2]->setText(contractor::AmountText(t.wartZak));
    summary_[0][3]->setText(contractor::AmountText(t.zaplZak));
    summary_[1][0]->setText(contractor::AmountText(t.receivableRest()));
    summary_[1][2]->setText(contractor::AmountText(t.payableRest()));
    summary_[2][0]->setText(t.saldoLeft());
    summary_[2][2]->setText(t.saldoRight());
}

// Picks the detail for the current row in a fixed order: grouped payments first, then instalments
// when JAKPLACI is 12 outside the currency view, otherwise nothing. The lower box gets an empty
// title here, and eventFilter reads that as a list that follows the row and must not be dismissed
// by Escape or loss of focus.
void TfmBP1Kontr::afterScroll() {
    data::DataSet& ds = balance_.Items();
    if (!ds.active() || ds.isEmpty()) {
        lowerBox_->hide();
        return;
    }
    if (currencyPanel_->isVisible()) {
        const int paid = ds.fieldIndex(QStringLiteral("ZAPLATA"));
        const int diff = ds.fieldIndex(QStringLiteral("ROZNICA_KURS"));
        currencyPaid_->setText(paid < 0 ? QString() : contractor::AmountText(ds.value(paid).toMoney()));
        currencyDifference_->setText(diff < 0 ? QString() : contractor::AmountText(ds.value(diff).toMoney()));
    }
    const int kod = static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
    const QString numfak = ds.value(QStringLiteral("NUMFAK")).toString();
    const contractor::ItemsChoice c = balance_.Choice(side_, view(), currencyView(), cbFano7_->isChecked());
    try {
        if (c.groupedVat3) {
            balance_.LoadGroupedPayments(kod, ds.value(QStringLiteral("DATA_FAKTURY")).toDate(), numfak);
            lowerBox_->setTitle(QString());
            lowerBox_->show();
            return;
        }
        const int how = ds.fieldIndex(QStringLiteral("JAKPLACI"));
        if (!c.currency && how >= 0 && ds.value(how).toInt() == 12) {
            balance_.LoadInstalments(kod, numfak);
            lowerBox_->setTitle(QString());
            lowerBox_->show();
            return;
        }
    } catch (const std::exception& e) {
        // Only database errors are reported here; others go on to the caller. After the message
        // the code continues below, closing the detail and hiding the box, so no payments of
        // another row remain on show.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
    }
    balance_.CloseDetail();
    lowerBox_->hide();
}

// Runs the set-off on request, whatever the automatic setting says. The inner block ends the wait
// cursor before the reload starts.
void TfmBP1Kontr::Button1Click() {
    if (view() != contractor::BalanceView::Unsettled) return;
    {
        core::WaitCursor wait;
        contractor::CompensateCorrections(core::dmZapis(), balance_.contractor().kod, core::GetActiveYear());
    }
    LoadItems();
}

void TfmBP1Kontr::WpiszNUMFAKKURS1Click() {
    data::DataSet& ds = balance_.Items();
    if (!ds.active() || ds.isEmpty()) return;
    const std::optional<QString> number =
        core::interaction().inputBox(QStringLiteral("Podaj nr faktury"), QStringLiteral("NUMFAK"), QString());
    // No value means the user cancelled. An empty entry is still a value and is passed on after
    // trimming.
    if (!number) return;
    const contractor::NumberAssignment a =
        contractor::AssignInvoiceNumber(core::dmZapis(), balance_.contractor().kod, number->trimmed(),
                                        ds.value(QStringLiteral("NUMFAK")).toString().trimmed(),
                                        ds.value(QStringLiteral("DATA_ZAPL")).toDate());
    // NoInvoice shows its message and keeps the grid, Done reloads it, and any other result ends
    // without a message.
    if (a.result == contractor::NumberAssignment::Result::NoInvoice) core::interaction().message(a.message);
    if (a.result == contractor::NumberAssignment::Result::Done) LoadItems();
}

// Opens the payments of the current invoice on demand, replacing whatever detail afterScroll had
// loaded. The next row change or reload puts the automatic detail back.
void TfmBP1Kontr::ShowInvoicePayments() {
    data::DataSet& ds = balance_.Items();
    if (!ds.active() || ds.isEmpty()) return;
    const QString numfak = ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
    try {
        balance_.LoadInvoicePayments(static_cast<int>(ds.value(QStringLiteral("KOD")).toInt()),
                                     ds.value(QStringLiteral("DATA_FAKTURY")).toDate(), numfak);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    // The non-empty title marks this list as opened on demand, which lets eventFilter close it.
    // Focus moves to the list so that Escape reaches it and leaving it counts as losing focus.
    lowerBox_->setTitle(QStringLiteral("Kolejne wpłaty za fakturę:") + numfak);
    lowerBox_->show();
    lowerGrid_->view()->setFocus();
}

void TfmBP1Kontr::btnZawartoscClick() {
    data::DataSet& ds = balance_.Items();
    if (!ds.active() || ds.isEmpty()) return;
    core::Globals& g = core::g();
    g.ChosenContractorCode = static_cast<int>(ds.value(QStringLiteral("KOD")).toInt());
    g.ExportFileName = ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
    g.RangeDateFrom = ds.value(QStringLiteral("DATA_FAKTURY")).toDate();
    // The contents window shows the payments only when it is handed them:
    // in the grouped view, those of the invoice.
    const contractor::ItemsChoice c = balance_.Choice(side_, view(), currencyView(), cbFano7_->isChecked());
    // The row's KOD can differ from the contractor of the window, so it is kept apart before the
    // global is set back. With contractor 12 and a row of 57, the global ends as 12 and 57 travels
    // as the last argument.
    const int rowKod = g.ChosenContractorCode;
    g.ChosenContractorCode = balance_.contractor().kod;
    core::OpenMenuWindow(QStringLiteral("TfmTrescFa"), {balance_.contractor().kod, g.ExportFileName,
                                                        g.RangeDateFrom, c.groupedVat3, rowKod});
}

void TfmBP1Kontr::btnSaldoClick() {
    // The window is opened without arguments, so the currency mode and the contractor have to be
    // in shared state before the call. An unchecked group counts as 0.
    contractor::balanceInputs().ConfirmationCurrencyMode = std::max(0, rgWaluta_->checkedId());
    core::g().ChoiceContext.clear();
    core::g().ChosenContractorCode = balance_.contractor().kod;
    core::OpenMenuWindow(QStringLiteral("TFpotsald"));
}

// Enter on a payment column lists the payments of the invoice; on any other column it opens the
// invoice contents.
void TfmBP1Kontr::GridEnter() {
    const QString field = grid_->selectedField().toUpper();
    if (field == u"ZAPL_SPRZ" || field == u"ZAPL_ZAK")
        ShowInvoicePayments();
    else
        btnZawartoscClick();
}

// Handles keys for the two grid views, where the filter is installed. Returning true consumes the
// key, so the grid does not also act on Enter or Escape.
bool TfmBP1Kontr::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (watched == grid_->view() && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            GridEnter();
            return true;
        }
        // Only a titled list, one opened by ShowInvoicePayments, closes on Escape; focus then
        // returns to the items. For an untitled list the key passes through.
        if (watched == lowerGrid_->view() && k->key() == Qt::Key_Escape && !lowerBox_->title().isEmpty()) {
            lowerBox_->hide();
            grid_->view()->setFocus();
            return true;
        }
    }
    // Leaving a list opened on demand hides it too. The event is not consumed, because the view
    // still has to process its own loss of focus.
    if (e->type() == QEvent::FocusOut && watched == lowerGrid_->view() && !lowerBox_->title().isEmpty()) {
        lowerBox_->hide();
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace receivables
