/*
 * Runs the entry window for one outgoing transfer, from the choice of own bank and payee through
 * amounts, title and type to the save and the optional print. The transfer being built lives in
 * the data module's tblPrzelewy1, while the widgets hold what the user types; writeAmounts and
 * entered carry the typed values over at the save. A chosen payee goes through the data module
 * into the record, and afterPayeeChosen then shows it and loads its accounts. StartNewTransfer
 * puts record and widgets back to empty and runs at creation, after a save and when the payee is
 * changed. The own bank's exportCode_ decides the list of types and the title line length, so it
 * has to be read before either is set. Search windows hand back their picks through the shared
 * globals, which are therefore reset before each search.
 */
#include "transfers/windows/fPrzelWyst.h"
#include "transfers/windows/TransferWidgets.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "transfers/data/InvoiceAllocation.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/TransferInvoiceLists.h"
#include "transfers/printing/TransferPrint.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelProponowane.h"
#include "transfers/windows/fSzukBenef.h"
#include "transfers/windows/fTytulem.h"
#include "transfers/windows/fWykazFa.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace transfers {

namespace {

// The holder is a function static, so it is created on first use and lives on after the window it
// points to; the destructor and closeEvent have to tell it when that window goes.
core::SingleWindow<TfmPrzelWyst>& theTfmPrzelWyst() {
    static core::SingleWindow<TfmPrzelWyst> w;
    return w;
}

// The length limits text set by code as well as typing: QLineEdit cuts a longer setText to it.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int length) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(length);
    return e;
}

} // namespace

// An open window is raised with its entries kept; a new one is built only when there is none, so
// presets in the data module are read only then.
TfmPrzelWyst* TfmPrzelWyst::Pokaz() {
    if (TfmPrzelWyst* w = theTfmPrzelWyst().raised()) return w;
    return theTfmPrzelWyst().open(new TfmPrzelWyst(dmPrzelewy()));
}

TfmPrzelWyst::TfmPrzelWyst(TdmPrzelewy& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmPrzelWyst"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wystawianie przelewów"));
    auto* root = new QVBoxLayout(this);
    // Ties the window's minimum size to the layout's, so showing a hidden panel raises the minimum
    // that showPayeePanel passes on to the frame.
    root->setSizeConstraint(QLayout::SetMinimumSize);

    // The own bank.
    auto* bankRow = new QHBoxLayout;
    // The button and the bank panel stand for the two states "no bank yet" and "bank chosen";
    // showBankPanel shows one and hides the other.
    btnWybierzBank_ = widgets::button(this, QStringLiteral("Wybierz &bank"), "btnWybierzBank");
    bankPanel_ = new QWidget(this);
    auto* bankLayout = new QHBoxLayout(bankPanel_);
    bank_ = new QLabel(bankPanel_);
    auto* zmienBank = widgets::button(bankPanel_, QStringLiteral("Zmień &Bank"), "btnZmienBank");
    bankLayout->addWidget(bank_, 1);
    bankLayout->addWidget(zmienBank);
    bankRow->addWidget(btnWybierzBank_);
    bankRow->addWidget(bankPanel_, 1);
    root->addLayout(bankRow);

    // The payee.
    auto* filterRow = new QHBoxLayout;
    tylkoZatwierdzone_ = new QCheckBox(
        QStringLiteral("Pokazuj kontrahentów tylko z zatwierdzonymi fakturami do przelewu"), this);
    okresOd_ = TransferDateEdit(this, "edOkresOd");
    okresDo_ = TransferDateEdit(this, "edOkresDo");
    filterRow->addWidget(tylkoZatwierdzone_);
    filterRow->addWidget(new QLabel(QStringLiteral("W okresie"), this));
    filterRow->addWidget(okresOd_);
    filterRow->addWidget(okresDo_);
    root->addLayout(filterRow);

    auto* payeeRow = new QHBoxLayout;
    btnWybierzWierzyciela_ =
        widgets::button(this, QStringLiteral("Wybierz kon&trahenta"), "btnWybierzWierzyciela");
    btnWykazFaktur_ =
        widgets::button(this, QStringLiteral("Wyszukaj kontrahenta z wykazu faktur"), "btnWykazFaktur");
    payeePanel_ = new QWidget(this);
    auto* payeeLayout = new QFormLayout(payeePanel_);
    payee_ = new QLabel(payeePanel_);
    nip_ = new QLabel(payeePanel_);
    nip_->setObjectName(QStringLiteral("lblNip"));
    konta_ = new QComboBox(payeePanel_);
    konta_->setObjectName(QStringLiteral("cbKonta"));
    konta_->setEditable(false);
    wynik_ = new QLabel(payeePanel_);
    wynik_->setObjectName(QStringLiteral("lblWynik"));
    auto* zmienWierzyciela =
        widgets::button(payeePanel_, QStringLiteral("Zmień Kon&trahenta"), "btnZmienWierzyciela");
    auto* kontaKlienta =
        widgets::button(payeePanel_, QStringLiteral("Konta bankowe klienta"), "btnKontaKlienta");
    auto* sprawdz = widgets::button(payeePanel_, QStringLiteral("?"), "btnSprawdzKonto");
    sprawdz->setToolTip(QStringLiteral("Sprawdź konto"));
    auto* dane =
        widgets::button(payeePanel_, QStringLiteral("Dane kontrahenta z Białej Listy"), "btnDaneBialaLista");
    payeeLayout->addRow(payee_);
    payeeLayout->addRow(QStringLiteral("NIP"), nip_);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(konta_, 1);
    accountRow->addWidget(sprawdz);
    payeeLayout->addRow(QStringLiteral("Konto"), accountRow);
    payeeLayout->addRow(wynik_);
    payeeLayout->addRow(widgets::buttonRow({zmienWierzyciela, kontaKlienta, dane}));
    payeeRow->addWidget(btnWybierzWierzyciela_);
    payeeRow->addWidget(btnWykazFaktur_);
    payeeRow->addWidget(payeePanel_, 1);
    root->addLayout(payeeRow);

    // Amount, type and dates.
    auto* form = new QFormLayout;
    auto* amountRow = new QHBoxLayout;
    kwota_ = new widgets::CurrencyEdit(this);
    kwota_->setObjectName(QStringLiteral("edKwota"));
    kwotaVat_ = new widgets::CurrencyEdit(this);
    kwotaVat_->setObjectName(QStringLiteral("edKwotaVat"));
    btnWyborFaktur_ = widgets::button(this, QStringLiteral("Wybór &Faktur"), "btnWyborFaktur");
    amountRow->addWidget(kwota_);
    amountRow->addWidget(new QLabel(QStringLiteral("VAT"), this));
    amountRow->addWidget(kwotaVat_);
    amountRow->addWidget(btnWyborFaktur_);
    form->addRow(QStringLiteral("Kwota"), amountRow);
    auto* splitRow = new QHBoxLayout;
    split_ = new QCheckBox(QStringLiteral("SPLIT PAYMENT"), this);
    nrFaktury_ = lineEdit(this, QStringLiteral("edNrFaktury"), 30);
    jedenPrzelew_ = new QCheckBox(QStringLiteral("Jeden przelew"), this);
    splitRow->addWidget(split_);
    splitRow->addWidget(nrFaktury_);
    splitRow->addWidget(jedenPrzelew_);
    form->addRow(splitRow);

    auto* titleBox = new QVBoxLayout;
    // The names run from edTytulem1 to edTytulem4, matching the record's fields TYTULEM1 to
    // TYTULEM4, while the array counts from 0. The limit of 35 holds until SetTitleLineLength sets
    // the bank's own.
    for (int i = 0; i < 4; ++i) {
        tytul_[i] = lineEdit(this, QStringLiteral("edTytulem%1").arg(i + 1), 35);
        titleBox->addWidget(tytul_[i]);
    }
    auto* titleTools = new QHBoxLayout;
    auto* f2 = widgets::button(this, QStringLiteral("F2"), "btnF2");
    zapamietaj_ = new QComboBox(this);
    // entered() compares the shown text with "TAK", so changing these words changes what is
    // remembered.
    zapamietaj_->addItems({QStringLiteral("NIE"), QStringLiteral("TAK")});
    titleTools->addWidget(f2);
    titleTools->addWidget(new QLabel(QStringLiteral("Czy zapamiętać tytułem"), this));
    titleTools->addWidget(zapamietaj_);
    titleBox->addLayout(titleTools);
    form->addRow(QStringLiteral("Tytułem"), titleBox);

    typ_ = new QComboBox(this);
    typ_->setObjectName(QStringLiteral("cbTyp"));
    // A first list, needed because StartNewTransfer passes the current type to the save rule
    // before the bank's export code is known. FillTransferTypes later replaces it.
    typ_->addItems(InitialTransferTypes());
    rodzajZus_ = new QComboBox(this);
    rodzajZus_->addItems(ZusPaymentKinds());
    rodzajZus_->hide();
    tytulPlatnosci_ = new QComboBox(this);
    tytulPlatnosci_->addItems(PaymentTitles());
    tytulPlatnosci_->hide();
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(typ_);
    typeRow->addWidget(rodzajZus_);
    typeRow->addWidget(tytulPlatnosci_);
    form->addRow(QStringLiteral("Typ"), typeRow);

    podatek_ = new QGroupBox(this);
    auto* taxLayout = new QHBoxLayout(podatek_);
    rok_ = lineEdit(podatek_, QStringLiteral("edRok"), 2);
    okres_ = new QComboBox(podatek_);
    okres_->addItems(TaxPeriodTypes());
    // No period type is preselected, so an untouched box gives an empty text in entered().
    okres_->setCurrentIndex(-1);
    nrOkresu_ = lineEdit(podatek_, QStringLiteral("edNrOkresu"), 2);
    symbol_ = lineEdit(podatek_, QStringLiteral("edSymbol"), 6);
    opis_ = lineEdit(podatek_, QStringLiteral("edOpis"), 40);
    for (QWidget* w :
         std::initializer_list<QWidget*>{new QLabel(QStringLiteral("Rok"), podatek_), rok_, okres_, nrOkresu_,
                                         new QLabel(QStringLiteral("Symbol"), podatek_), symbol_,
                                         new QLabel(QStringLiteral("Opis"), podatek_), opis_})
        taxLayout->addWidget(w);
    podatek_->hide();
    form->addRow(podatek_);

    auto* dates = new QHBoxLayout;
    dataWyst_ = TransferDateEdit(this, "edDataWyst");
    dataTran_ = TransferDateEdit(this, "edDataTran");
    dates->addWidget(dataWyst_);
    dates->addWidget(new QLabel(QStringLiteral("Data transakcji"), this));
    dates->addWidget(dataTran_);
    form->addRow(QStringLiteral("Data wystawienia"), dates);

    jakieFaktury_ = new QComboBox(this);
    jakieFaktury_->addItems({QStringLiteral("Wszystkie"), QStringLiteral("Sposób zapłaty - PRZELEW")});
    form->addRow(QStringLiteral("Faktury do wystawiania przelewów"), jakieFaktury_);
    ilePrzelewow_ = new QComboBox(this);
    ilePrzelewow_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")});
    form->addRow(QStringLiteral("Ile przelewów na stronie"), ilePrzelewow_);
    root->addLayout(form);

    btnZapamietaj_ = widgets::button(this, QStringLiteral("&Zapamiętaj przelew"), "btnZapamietajPrzelew");
    // Alt+D and Alt+W belong to the main menu's "&DANE" and "&WYDRUKI".
    btnZapamietajDrukuj_ =
        widgets::button(this, QStringLiteral("Zapamietaj i wyDr&ukuj"), "btnZapamietajDrukuj");
    auto* nowy = widgets::button(this, QStringLiteral("Nowy kontrahent"), "btnNowyKontrahent");
    auto* proponowane = widgets::button(this, QStringLiteral("P&roponowane przelewy"), "btnProponowane");
    auto* wyjscie = widgets::button(this, QStringLiteral("Wy&jście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({btnZapamietaj_, btnZapamietajDrukuj_, nowy, proponowane, wyjscie}));

    connect(btnWybierzBank_, &QPushButton::clicked, this, &TfmPrzelWyst::btnWybierzBankClick);
    connect(zmienBank, &QPushButton::clicked, this, &TfmPrzelWyst::btnZmienBankClick);
    connect(btnWybierzWierzyciela_, &QPushButton::clicked, this, &TfmPrzelWyst::btnWybierzWierzycielaClick);
    connect(zmienWierzyciela, &QPushButton::clicked, this, &TfmPrzelWyst::btnZmienWierzycielaClick);
    connect(btnWykazFaktur_, &QPushButton::clicked, this, &TfmPrzelWyst::btnWykazFakturClick);
    connect(kontaKlienta, &QPushButton::clicked, this, &TfmPrzelWyst::btnKontaKlientaClick);
    connect(sprawdz, &QPushButton::clicked, this, &TfmPrzelWyst::btnSprawdzKontoClick);
    connect(dane, &QPushButton::clicked, this, &TfmPrzelWyst::btnDaneBialaListaClick);
    connect(btnWyborFaktur_, &QPushButton::clicked, this, &TfmPrzelWyst::btnWyborFakturClick);
    connect(f2, &QPushButton::clicked, this, &TfmPrzelWyst::PickRememberedTitle);
    connect(btnZapamietaj_, &QPushButton::clicked, this, &TfmPrzelWyst::btnZapamietajPrzelewClick);
    connect(btnZapamietajDrukuj_, &QPushButton::clicked, this, &TfmPrzelWyst::SaveAndPrint);
    connect(nowy, &QPushButton::clicked, this, &TfmPrzelWyst::btnNowyKontrahentClick);
    connect(proponowane, &QPushButton::clicked, this, &TfmPrzelWyst::btnProponowaneClick);
    connect(wyjscie, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the first types were added, so filling the list above does not run
    // TypeChanged on a half-built window.
    connect(typ_, &QComboBox::currentIndexChanged, this, &TfmPrzelWyst::TypeChanged);
    // Fires for changes made by code too: adding an entry to an empty box makes it current and so
    // starts a check. LoadBeneficiaryAccounts blocks the signal for that reason.
    connect(konta_, &QComboBox::currentIndexChanged, this, [this] { btnSprawdzKontoClick(); });
    // toggled comes only when the state changes, so both fields are also hidden by hand below for
    // the unchecked start.
    connect(split_, &QCheckBox::toggled, this, [this](bool on) {
        nrFaktury_->setVisible(on);
        jedenPrzelew_->setVisible(on);
    });
    // activated comes from the user's choice and not from setCurrentIndex. The year is the third
    // and fourth character of the active period: a period beginning with 2024 gives 24.
    connect(okres_, &QComboBox::activated, this, [this] {
        rok_->setText(core::ActivePeriod().mid(2, 2));
        nrOkresu_->setFocus();
    });
    // Covers leaving the field by Tab or mouse. Enter is taken by eventFilter before the edit sees
    // it, so the filter calls UpdateSaveButtons itself.
    connect(kwota_, &QLineEdit::editingFinished, this, &TfmPrzelWyst::UpdateSaveButtons);
    for (QWidget* w : std::initializer_list<QWidget*>{kwota_, kwotaVat_, dataWyst_, nrOkresu_, symbol_,
                                                      tytul_[0], tytul_[1], tytul_[2], tytul_[3]})
        w->installEventFilter(this);
    nrFaktury_->hide();
    jedenPrzelew_->hide();

    // Creation: the active own banks and an empty transfer.
    dm_.OpenOwnBanks(true);
    StartNewTransfer();

    // Show.
    btnWykazFaktur_->setVisible(core::UsesTransferSpecifications());
    core::TParam& params = core::ParamStore();
    // Without the parameter the button stays hidden, and saving without printing is the way left.
    btnZapamietajDrukuj_->setVisible(
        params.ReadBool(QStringLiteral("DRUKPRZEL_NATYCHMIAST"), false, core::ScopeGlobal));
    // Only a stored 1 selects the second entry; any other number falls back to "Wszystkie".
    jakieFaktury_->setCurrentIndex(
        params.ReadInteger(QStringLiteral("JAKIEFAKTURYDOPRZEL"), 0, core::ScopeGlobal) == 1 ? 1 : 0);
    // The parameter holds the position in the list, not the number shown: the default 2 selects
    // "4". Values outside the list are clamped, so 7 becomes 2 and -1 becomes 0.
    ilePrzelewow_->setCurrentIndex(static_cast<int>(std::clamp<qint64>(
        params.ReadInteger(QStringLiteral("IloscKopiiPrzelewu"), 2, core::ScopeStation), 0, 2)));
    // The first own bank is made current before its export code is read.
    data::DataSet& banks = OwnBanks();
    if (banks.active()) banks.first();
    exportCode_ = dm_.OwnBankExportCode();
    // Comes last because it needs exportCode_ for the types and the title length.
    applyPreset();
}

// Covers a window deleted without a close event, for instance by its parent; after a normal close
// closeEvent has already done the same.
TfmPrzelWyst::~TfmPrzelWyst() {
    theTfmPrzelWyst().forget(this);
}

// Returns 0 for a closed or empty table as well as for a record without a payee, so callers need
// just one test for "nobody chosen".
int TfmPrzelWyst::payeeCode() const {
    data::DataSet& t = dm_.tblPrzelewy1();
    return t.active() && !t.isEmpty() ? static_cast<int>(t.value(QStringLiteral("KOD")).toInt()) : 0;
}

// isVisibleTo asks whether the panel would show if the window were shown. Plain isVisible would be
// false throughout the constructor, where applyPreset already needs the answer.
bool TfmPrzelWyst::payeeChosen() const {
    return payeePanel_->isVisibleTo(const_cast<TfmPrzelWyst*>(this)) && payeeCode() != 0;
}

// Three ways to start: a preset payee is loaded in full, a preset account alone is put into the
// account box, and with neither the form opens on the own bank and waits for a payee.
void TfmPrzelWyst::applyPreset() {
    const int preset = dm_.PresetBeneficiaryCode;
    if (preset != 0) {
        core::g().ChosenContractorCode = preset;
        dm_.OpenBeneficiary(preset);
        // Has to come before ApplyBeneficiary: it starts a new record, and the payee's data must
        // land in that one, from which afterPayeeChosen reads it.
        StartNewTransfer();
        dm_.OpenBeneficiaryAccounts(preset);
        dm_.ApplyBeneficiary();
        afterPayeeChosen(true);
    } else if (!dm_.PresetAccount.isEmpty()) {
        showPayeePanel(true);
        konta_->clear();
        // The box is empty here, so the added account becomes current and is checked at once
        // through the connected signal.
        konta_->addItem(dm_.PresetAccount);
    } else {
        dm_.ApplyOwnBank();
        FillTransferTypes();
        showBankPanel(true);
        btnWybierzWierzyciela_->setFocus();
    }
}

// This is more than layout: payeeChosen() reads the panel's visibility, so the save rule changes
// with it and UpdateSaveButtons has to follow.
void TfmPrzelWyst::showPayeePanel(bool chosen) {
    payeePanel_->setVisible(chosen);
    btnWybierzWierzyciela_->setVisible(!chosen);
    // The payee's panel makes the window taller than the frame it opened in:
    // the frame grows with it instead of squeezing the title lines away.
    layout()->activate();
    // expandedTo takes the larger value in each direction, so the frame grows but does not shrink:
    // 800x500 with a minimum of 700x620 becomes 800x620. A maximized or full-screen frame keeps
    // its size.
    if (QWidget* frame = parentWidget(); frame && !frame->isMaximized() && !frame->isFullScreen())
        frame->resize(frame->size().expandedTo(frame->minimumSizeHint()));
}

// Sets bankChosen_, one of the inputs of the save rule, but does not refresh the buttons; that is
// left to the caller. With no bank row the label keeps its former text.
void TfmPrzelWyst::showBankPanel(bool chosen) {
    bankChosen_ = chosen;
    bankPanel_->setVisible(chosen);
    btnWybierzBank_->setVisible(!chosen);
    data::DataSet& banks = OwnBanks();
    if (chosen && banks.active() && !banks.isEmpty())
        bank_->setText(banks.value(QStringLiteral("NR")).toString() + QStringLiteral(" : ") +
                       banks.value(QStringLiteral("NAZWA")).toString() + u' ' +
                       banks.value(QStringLiteral("KONTO")).toString());
}

// Drops the current entry and begins a new record. The bank panel is left alone, so the bank
// chosen for one transfer stays for the next.
void TfmPrzelWyst::StartNewTransfer() {
    dm_.ChosenPayingAccount.clear();
    setSaveEnabled(false);
    btnWyborFaktur_->setEnabled(false);
    // Hiding the panel makes payeeChosen() false, which the UpdateSaveButtons at the end relies
    // on.
    showPayeePanel(false);
    dm_.NewIssuedTransfer();
    data::DataSet& t = dm_.tblPrzelewy1();
    t.edit();
    t.setValue(QStringLiteral("KWOTA"), core::Decimal(0, 2));
    t.setValue(QStringLiteral("KWOTA_VAT"), core::Decimal(0, 2));
    t.post();
    // The record is new, so the own bank has to be applied to it again although the bank itself
    // has not changed.
    dm_.ApplyOwnBank();
    kwota_->clear();
    kwotaVat_->clear();
    for (QLineEdit* line : tytul_)
        line->clear();
    nip_->clear();
    payee_->clear();
    wynik_->clear();
    konta_->clear();
    LoadBeneficiaryAccounts();
    UpdateSaveButtons();
}

// Opens the entry fields for a payee and closes them without one. With a payee it also fills the
// account box, takes the contractor's split payment setting and checks the first account.
void TfmPrzelWyst::LoadBeneficiaryAccounts() {
    const int kod = payeeCode();
    const bool chosen = kod != 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{kwota_, kwotaVat_, btnWyborFaktur_, tytul_[0], tytul_[1], tytul_[2]})
        w->setEnabled(chosen);
    if (!chosen) return;
    // Clearing and refilling would otherwise start account checks for passing states of the box.
    // The signals stay blocked to the end of the method, and the one check wanted is called
    // directly.
    QSignalBlocker quiet(konta_);
    konta_->clear();
    konta_->addItems(dm_.AccountBoxEntries(kod));
    // The first account is preselected; -1 leaves the box without a choice when the payee has
    // none.
    konta_->setCurrentIndex(konta_->count() > 0 ? 0 : -1);
    split_->setChecked(dm_.ContractorSplitPayment(kod));
    btnSprawdzKontoClick();
}

// Applies the general rule to both save buttons. Some paths enable them beyond it with
// setSaveEnabled(true); the next call here puts the rule back, so such exceptions must come after
// this call.
void TfmPrzelWyst::UpdateSaveButtons() {
    setSaveEnabled(SaveAllowed(typ_->currentText(), payeeChosen(), bankChosen_));
}

void TfmPrzelWyst::setSaveEnabled(bool on) {
    btnZapamietaj_->setEnabled(on);
    btnZapamietajDrukuj_->setEnabled(on);
}

// Clearing the list would run TypeChanged with no type selected, so the signal is blocked and
// TypeChanged runs once, on the first entry of the finished list. A type chosen earlier is lost.
void TfmPrzelWyst::FillTransferTypes() {
    QSignalBlocker quiet(typ_);
    typ_->clear();
    typ_->addItems(TransferTypes(exportCode_));
    typ_->setCurrentIndex(0);
    TypeChanged();
}

// Shortening the limit also cuts text already in a line: 40 characters under a limit of 35 keep
// the first 35.
void TfmPrzelWyst::SetTitleLineLength() {
    const int length = TitleLineLength(exportCode_);
    for (QLineEdit* line : tytul_)
        line->setMaxLength(length);
}

// Expects the payee already applied to tblPrzelewy1, since name, address and NIP are read from
// there. The panel is shown before UpdateSaveButtons because the save rule tests its visibility.
void TfmPrzelWyst::afterPayeeChosen(bool enableMode2) {
    data::DataSet& t = dm_.tblPrzelewy1();
    payee_->setText(t.value(QStringLiteral("NAZWA_1W")).toString() + u'\n' +
                    t.value(QStringLiteral("ADRES_1W")).toString());
    nip_->setText(t.value(QStringLiteral("NIP")).toString());
    SetTitleLineLength();
    showPayeePanel(true);
    LoadBeneficiaryAccounts();
    UpdateSaveButtons();
    // Mode 2 allows saving whatever the rule says, so this has to stand after UpdateSaveButtons,
    // which would otherwise undo it.
    if (enableMode2 && core::g().TransferMode == 2) setSaveEnabled(true);
    // Works because LoadBeneficiaryAccounts has just enabled the field; a disabled widget does not
    // take the focus.
    kwota_->setFocus();
}

void TfmPrzelWyst::btnWybierzBankClick() {
    if (!ui::PickRecord(OwnBanks(), QStringLiteral("Wybór banku"))) return;
    dm_.ApplyOwnBank();
    showBankPanel(true);
    UpdateSaveButtons();
}

void TfmPrzelWyst::btnZmienBankClick() {
    data::DataSet& banks = OwnBanks();
    // The pick list moves the current row of the shared own banks table, so the row is remembered
    // and restored when the user cancels.
    const auto before = banks.bookmark();
    if (ui::PickRecord(banks, QStringLiteral("Wybór banku"))) {
        dm_.ApplyOwnBank();
        // Read before the next two calls, which build the type list and the line length from it.
        exportCode_ = dm_.OwnBankExportCode();
        FillTransferTypes();
        SetTitleLineLength();
        showBankPanel(true);
    } else {
        banks.gotoBookmark(before);
    }
    UpdateSaveButtons();
}

// The search window answers through ChosenContractorCode. Setting it to 0 first makes a cancelled
// search return 0 instead of the contractor picked last time. The checkbox selects the query for
// payees with approved invoices.
int TfmPrzelWyst::searchPayee() {
    core::Globals& g = core::g();
    g.ChosenContractorCode = 0;
    g.PickListQuery = tylkoZatwierdzone_->isChecked() ? QStringLiteral("BENEF_FAKTURY") : QString();
    g.RangeDateFrom = okresOd_->date();
    g.RangeDateTo = okresDo_->date();
    TfmSzukBenef search(dm_, this);
    core::interaction().execModal(search);
    return g.ChosenContractorCode;
}

// ApplyContractor also runs for code 0, together with the NIP shown. A database error is reported
// and leaves the form as it was; any other exception goes on to the caller.
void TfmPrzelWyst::btnWybierzWierzycielaClick() {
    const int kod = searchPayee();
    try {
        dm_.ApplyContractor(kod, nip_->text());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    if (kod != 0) {
        afterPayeeChosen(true);
        return;
    }
    // Without a contractor the transfer can be filled in by hand. The payee panel stays hidden, so
    // payeeChosen() remains false and the fields and buttons are opened here directly.
    setSaveEnabled(true);
    kwota_->setEnabled(true);
    for (QLineEdit* line : tytul_)
        line->setEnabled(true);
}

// A cancelled search keeps the present payee and everything entered. A new payee starts a fresh
// transfer, so amounts and title lines typed for the former one are cleared.
void TfmPrzelWyst::btnZmienWierzycielaClick() {
    const int kod = searchPayee();
    if (kod == 0) return;
    dm_.OpenBeneficiary(kod);
    StartNewTransfer();
    dm_.OpenBeneficiaryAccounts(kod);
    dm_.ApplyBeneficiary();
    afterPayeeChosen(true);
}

// The payee comes from the list of invoices, so the choice of invoices opens straight afterwards,
// as if its button had been pressed. It needs the payee in the record, because it returns at once
// on code 0.
void TfmPrzelWyst::btnWykazFakturClick() {
    core::g().RangeDateFrom = okresOd_->date();
    core::g().RangeDateTo = okresDo_->date();
    const int kod = TfmWykazFa::PickPayee(dm_);
    if (kod == 0) return;
    core::g().ChosenContractorCode = kod;
    dm_.OpenBeneficiary(kod);
    dm_.OpenBeneficiaryAccounts(kod);
    dm_.ApplyBeneficiary();
    afterPayeeChosen(true);
    btnWyborFakturClick();
}

// The old result is cleared first, so it cannot stand beside another account. AccountIsChecked
// then filters out accounts that are not to be asked about, before the service is called.
void TfmPrzelWyst::btnSprawdzKontoClick() {
    const QString account = konta_->currentText().trimmed();
    wynik_->clear();
    if (!AccountIsChecked(account)) return;
    const WhiteListLine line =
        AccountCheckLine(account, TdmPrzelewy::ServiceAnswer(account, QStringLiteral("iKONTO")));
    wynik_->setText(line.text);
    wynik_->setStyleSheet(line.ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

// The NIP on the form goes first; the contractor's stored one is used when the label is empty.
// With neither, no question is sent.
void TfmPrzelWyst::btnDaneBialaListaClick() {
    QString nip = nip_->text().trimmed();
    if (nip.isEmpty() && payeeCode() != 0) nip = dm_.ContractorNip(payeeCode()).trimmed();
    if (nip.isEmpty()) {
        core::interaction().message(QStringLiteral("Nip? "));
        return;
    }
    core::interaction().message(TdmPrzelewy::ServiceAnswer(nip, QStringLiteral("iNIP")));
}

// The choice object goes in with the mode, the payment filter and the split setting, and comes
// back with the result. Sums and title lines are not in it: they are read back from the record.
// Unless applied is set, the form is left untouched.
void TfmPrzelWyst::btnWyborFakturClick() {
    if (payeeCode() == 0) return;
    InvoiceChoice choice;
    choice.mode = core::g().TransferMode;
    choice.transferPaymentOnly = jakieFaktury_->currentIndex() == 1;
    choice.split = split_->isChecked();
    dm_.ChooseTransferInvoices(choice);
    if (!choice.applied) return;
    data::DataSet& t = dm_.tblPrzelewy1();
    kwota_->setValue(t.value(QStringLiteral("KWOTA")).toMoney());
    kwotaVat_->setValue(t.value(QStringLiteral("KWOTA_VAT")).toMoney());
    for (int i = 0; i < 4; ++i)
        tytul_[i]->setText(t.value(QStringLiteral("TYTULEM%1").arg(i + 1)).toString());
    if (!choice.accountBox.isEmpty()) {
        // The box is not editable, so setCurrentText can select only an entry that exists; an
        // unknown account is therefore added first.
        if (konta_->findText(choice.accountBox) < 0) konta_->addItem(choice.accountBox);
        konta_->setCurrentText(choice.accountBox);
    }
    // The choice can switch split payment on but does not switch it off.
    if (choice.split) split_->setChecked(true);
    if (choice.typeText == u"110") typ_->setCurrentIndex(0);
    UpdateSaveButtons();
    tytul_[0]->setFocus();
}

// The tax fields follow the position in the list, while the account and NIP follow the type's
// text. The two extra boxes also need a digit 1 somewhere in the bank's export format, so "21"
// would count like "1".
void TfmPrzelWyst::TypeChanged() {
    const QString type = typ_->currentText();
    const int index = typ_->currentIndex();
    tytulPlatnosci_->hide();
    rodzajZus_->hide();
    if (core::g().BankExportFormat.contains(u'1')) {
        tytulPlatnosci_->setVisible(index == 1);
        rodzajZus_->setVisible(index == 2);
    }
    podatek_->setVisible(index == 1 || index == 2);
    if (IsZusType(type) || IsTaxType(type)) {
        kwota_->setEnabled(true);
        try {
            // Asked before the box is cleared, so after a database error the former account is
            // still there.
            const QString account = dm_.SpecialAccount(IsZusType(type) ? ZusPayee() : TaxPayee());
            konta_->clear();
            if (!account.isEmpty()) konta_->addItem(account);
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
        nip_->setText(TdmPrzelewy::FirmNip());
        // ZUS and tax transfers need no chosen payee, so saving is enabled here and the return
        // skips UpdateSaveButtons.
        setSaveEnabled(true);
        return;
    }
    UpdateSaveButtons();
}

// Must run before the save: entered() carries no main amount, so the record is the way it reaches
// the data module. An empty field is written as zero.
void TfmPrzelWyst::writeAmounts() {
    data::DataSet& t = dm_.tblPrzelewy1();
    t.edit();
    t.setValue(QStringLiteral("KWOTA"), kwota_->value().value_or(core::Money()));
    t.setValue(QStringLiteral("KWOTA_VAT"), kwotaVat_->value().value_or(core::Money()));
    t.post();
}

// Gathers the form into one value, so the data module does not have to touch widgets. The tax
// symbol is put into capitals here, whatever the user typed.
EnteredTransfer TfmPrzelWyst::entered() const {
    EnteredTransfer in;
    in.typeText = typ_->currentText();
    in.chosenAccount = konta_->count() > 0 ? konta_->currentText() : QString();
    in.zusKind = rodzajZus_->currentText();
    in.paymentTitleIndex = tytulPlatnosci_->currentIndex();
    in.tax.year = rok_->text();
    in.tax.periodType = okres_->currentText();
    in.tax.periodNumber = nrOkresu_->text();
    in.tax.symbol = symbol_->text().toUpper();
    in.tax.description = opis_->text();
    in.issueDate = dataWyst_->date();
    in.executionDate = dataTran_->date();
    for (int i = 0; i < 4; ++i)
        in.title[static_cast<size_t>(i)] = tytul_[i]->text();
    in.rememberTitle = zapamietaj_->currentText() == u"TAK";
    in.split = split_->isChecked();
    in.oneTransfer = jedenPrzelew_->isChecked();
    in.splitVat = Units(fb::Value(kwotaVat_->value().value_or(core::Money())));
    in.invoiceNumber = nrFaktury_->text();
    in.nipShown = nip_->text();
    in.specificationOffered = core::UsesTransferSpecifications();
    return in;
}

// A list number of 0 or less means there is nothing to print. A database error while printing is
// only shown, and the callers go on to the next transfer.
void TfmPrzelWyst::saveSpecification() {
    const qint64 listNumber = dm_.SaveAsSpecification(core::dmZapis(), payeeCode());
    if (listNumber <= 0) return;
    try {
        printing::PrintInvoiceListOrder(dm_.database(), dm_, listNumber);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
}

void TfmPrzelWyst::btnZapamietajPrzelewClick() {
    writeAmounts();
    QString number;
    const EntrySaveResult result = dm_.SaveEnteredTransfer(core::dmZapis(), entered(), number);
    // After a cancel the form stays as it is, so the user can correct the entry and save again.
    if (result == EntrySaveResult::Cancelled) return;
    if (result == EntrySaveResult::Specification) saveSpecification();
    StartNewTransfer();
    btnWybierzWierzyciela_->setFocus();
}

void TfmPrzelWyst::SaveAndPrint() {
    writeAmounts();
    QString number;
    const EntrySaveResult result = dm_.SaveEnteredTransferToPrint(core::dmZapis(), entered(), number);
    if (result == EntrySaveResult::Cancelled) return;
    if (result == EntrySaveResult::Specification) {
        saveSpecification();
    } else if (result == EntrySaveResult::Saved) {
        btnZapamietajDrukuj_->setEnabled(false);
        try {
            // The print needs the temporary database. Where it is missing, the saved transfer is
            // left unprinted and the form moves on.
            if (schema::hasDmBazaFBTemp()) {
                printing::TransferPrint print(dm_.database(), schema::dmBazaFBTemp());
                // The copies code is made from the position in the list, so "4" goes in as 2. The
                // number is the one handed back by the save.
                print.PrintSavedTransfer(printing::CopiesCode(ilePrzelewow_->currentIndex()), number);
            }
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
        }
    }
    // Whatever happened, the next transfer starts empty, its buttons enabled
    // by the rule of the save.
    StartNewTransfer();
    btnWybierzWierzyciela_->setFocus();
}

// The dialog moves the current row of tblTytulem, and that row is copied after it is accepted. All
// four lines are overwritten, each cut to its present length limit. An empty list changes nothing.
void TfmPrzelWyst::PickRememberedTitle() {
    const int kod = payeeCode();
    try {
        dm_.OpenTitles(kod);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    TfmTytulem titles(dm_, this);
    if (core::interaction().execModal(titles) != QDialog::Accepted) return;
    data::DataSet& ds = dm_.tblTytulem();
    if (!ds.active() || ds.isEmpty()) return;
    for (int i = 0; i < 4; ++i)
        tytul_[i]->setText(ds.value(QStringLiteral("TYTULEM%1").arg(i + 1)).toString());
}

void TfmPrzelWyst::btnNowyKontrahentClick() {
    // The query name is set for the dialog's lifetime. The inner block destroys the dialog before
    // the name is cleared, so it does not carry over into a later search.
    core::g().PickListQuery = QStringLiteral("ABENEF");
    {
        TfmPrzelNK dialog(dm_, 0, QString(), this);
        dialog.setWindowTitle(QStringLiteral("Edycja danych kontrahenta"));
        core::interaction().execModal(dialog);
    }
    core::g().PickListQuery.clear();
}

// Proposals work on the same data module, so their state is ended and a new transfer begun;
// whatever was entered here before is dropped.
void TfmPrzelWyst::btnProponowaneClick() {
    TfmPrzelProponowane::Run(dm_, this);
    dm_.EndProposals();
    StartNewTransfer();
}

// PickResult is emptied first, so a pick left from elsewhere is not taken for this payee's
// account. With no pick the box stays as it was.
void TfmPrzelWyst::btnKontaKlientaClick() {
    core::g().PickResult.clear();
    TfmPrzelNK::ShowNew(payeeCode());
    const QString picked = core::g().PickResult;
    if (picked.isEmpty()) return;
    if (konta_->findText(picked) < 0) konta_->addItem(picked);
    konta_->setCurrentText(picked);
}

// Makes Enter walk through the form in entry order. Returning true consumes the key, so the field
// itself does not see it; other keys go on as usual. F2 opens the remembered titles from a title
// line only.
bool TfmPrzelWyst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F2 &&
        (watched == tytul_[0] || watched == tytul_[1] || watched == tytul_[2] || watched == tytul_[3])) {
        PickRememberedTitle();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QWidget::eventFilter(watched, event);
    // Enter in either amount field looks at the main amount. Empty or zero opens the choice of
    // invoices; otherwise the focus goes to the tax year if the tax fields are shown, else to the
    // first title line, or the second when the first is filled.
    if (watched == kwota_ || watched == kwotaVat_) {
        const auto amount = kwota_->value();
        if (!amount || amount->isZero()) {
            btnWyborFakturClick();
        } else if (podatek_->isVisible()) {
            rok_->setFocus();
        } else {
            (tytul_[0]->text().trimmed().isEmpty() ? tytul_[0] : tytul_[1])->setFocus();
        }
        UpdateSaveButtons();
        return true;
    }
    if (watched == dataWyst_) {
        dataTran_->setFocus();
        return true;
    }
    if (watched == nrOkresu_) {
        symbol_->setFocus();
        return true;
    }
    if (watched == symbol_) {
        tytul_[0]->setFocus();
        return true;
    }
    // The focus moves to the save button only with payee, bank and a nonzero amount present.
    // Otherwise Enter is still consumed and the cursor stays in the last line.
    if (watched == tytul_[3]) {
        const auto amount = kwota_->value();
        if (payeeChosen() && bankChosen_ && amount && !amount->isZero()) btnZapamietaj_->setFocus();
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (watched == tytul_[i]) {
            tytul_[i + 1]->setFocus();
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

// Closes the tables this window used in the data module, which outlives it; closed_ keeps a
// repeated close event from doing so twice. The window is forgotten now because its deletion comes
// later, and until then Pokaz would raise a window already closed.
void TfmPrzelWyst::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        dm_.OpenOwnBanks(false);
        dm_.tblPrzelewy1().close();
        dm_.tblTytulem().close();
        theTfmPrzelWyst().forget(this);
    }
    QWidget::closeEvent(event);
}

} // namespace transfers
