/*
 * Drives the entry and correction of one cash report line: the widgets hold what is typed, the
 * module's F holds the line, and the module decides and saves. Control comes mostly through
 * eventFilter, where entering, leaving or pressing Enter in a field copies the widgets to F with
 * takeFields, calls the module, and puts the answer back with showFields or single setters. A
 * module call without takeFields first would work on stale values. The module reaches its pickers
 * through callbacks set in the constructor. The window is opened through one shared holder, and
 * the reports window must already exist.
 */
#include "cash/windows/fRap1poz.h"

#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/windows/fFaDoKasy.h"
#include "cash/windows/fRapKasa.h"
#include "cash/windows/fWyb1R.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "masterdata/ContractorCheck.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cash {

namespace {

core::SingleWindow<TfmRap1Poz>& theTfmRap1Poz() {
    static core::SingleWindow<TfmRap1Poz> w(core::SingleWindowOptions{true, true, true, {}});
    return w;
}

QString textFRap1poz(const char* s) {
    return QString::fromUtf8(s);
}

// An amount field without a value counts as a default Money, so the callers need not handle an
// empty edit.
core::Money amountOf(const widgets::CurrencyEdit* edit) {
    return edit->value().value_or(core::Money());
}

} // namespace

// The guards run before anything is built: a closed month or an entry window already open ends the
// call, and in the second case the mode passed in has no effect. The reports window has to be
// there because the new window's module is built on that window's module by reference.
void TfmRap1Poz::ShowReportLineEntry(int mode) {
    if (core::ClosedMonthWarning()) return;
    if (theTfmRap1Poz().raised()) return;
    TfmRaportKasa* reports = TfmRaportKasa::instance();
    if (!reports) return;
    auto* w = new TfmRap1Poz(reports->module(), mode);
    // The register the window works on comes back whenever it is active again.
    theTfmRap1Poz().open(w, [w] { core::g().ActiveRegister = QString::number(w->module().Register); });
}

TfmRap1Poz* TfmRap1Poz::instance() {
    return theTfmRap1Poz().instance();
}

// The order matters here. The widgets are built first, then the module gets its dialogs, then
// FormShow prepares the line, and after that the panels and fields are set from what the module
// found out. The module itself exists from the initializer list on, so its symbol list can already
// fill the combo box.
TfmRap1Poz::TfmRap1Poz(TdmRaportKasa& reports, int mode)
    : module_(std::make_unique<TdmRap1Poz>(core::dmBazaFB(), core::dmFBDane(), reports, mode)) {
    // Closing also deletes the window, so nobody may keep a pointer to it after close(); the
    // shared holder is told through forget.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wprowadzanie danych"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);

    operationDate_ = new widgets::DateEdit(this);
    operationDate_->setReadOnly(true);
    reportNumber_ = new QLineEdit(this);
    reportNumber_->setReadOnly(true);
    symbol_ = new QComboBox(this);
    symbol_->setEditable(true);
    symbol_->addItems(module_->Symbols);
    documentNumber_ = new QLineEdit(this);
    lineNumber_ = new QLineEdit(this);
    contractor_ = new QLineEdit(this);
    invoiceNumber_ = new QLineEdit(this);
    text_ = new QLineEdit(this);
    receipt_ = new widgets::CurrencyEdit(this);
    payment_ = new widgets::CurrencyEdit(this);
    account_ = new QLineEdit(this);
    accountName_ = new QLabel(this);
    paymentDate_ = new widgets::DateEdit(this);
    prepaymentSide_ = new QComboBox(this);
    prepaymentSide_->addItems({QStringLiteral("Zakup"), textFRap1poz("Sprzedaż")});
    // Index -1 means that no side is chosen; takeFields passes the index on as it is, so 0 is the
    // purchase side and 1 the sales side.
    prepaymentSide_->setCurrentIndex(-1);
    prepaymentSide_->hide();
    cashBalance_ = new QLabel(this);

    form->addRow(textFRap1poz("Data operacji"), operationDate_);
    form->addRow(QStringLiteral("Numer raportu"), reportNumber_);
    form->addRow(textFRap1poz("Symbol dokumentu"), symbol_);
    form->addRow(QStringLiteral("Numer dokumentu"), documentNumber_);
    form->addRow(QStringLiteral("Pozycja w raporcie"), lineNumber_);
    form->addRow(QStringLiteral("Kontrahent"), contractor_);
    form->addRow(QStringLiteral("Numer faktury"), invoiceNumber_);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(text_, 1);
    auto* dictionary = widgets::button(this, QStringLiteral("..."), "BtnSlownik");
    dictionary->setEnabled(core::MenuWindowExists(QStringLiteral("TfmWykazGRupAso")));
    // The dictionary window hands its text back through the global ExportFileName. It is cleared
    // beforehand so that a leftover value is not taken for a choice, and afterwards so that nobody
    // else picks this one up. Leaving the dictionary without a choice keeps the text already
    // typed.
    connect(dictionary, &QPushButton::clicked, this, [this] {
        core::g().DictionaryTable = QStringLiteral("SLWTRESC");
        core::g().ExportFileName.clear();
        core::OpenMenuWindow(QStringLiteral("TfmWykazGRupAso"));
        if (!core::g().ExportFileName.isEmpty()) text_->setText(core::g().ExportFileName);
        core::g().ExportFileName.clear();
    });
    textRow->addWidget(dictionary);
    auto* remember = widgets::button(this, textFRap1poz("Zapamiętaj w słowniku"), "BtnZapamietaj");
    // The button can be pressed straight after typing, so the fields are copied to F before the
    // module stores the text.
    connect(remember, &QPushButton::clicked, this, [this] {
        takeFields();
        module_->RememberTextInDictionary();
    });
    textRow->addWidget(remember);
    form->addRow(textFRap1poz("Treść operacji"), textRow);
    form->addRow(textFRap1poz("Przychod zł"), receipt_);
    form->addRow(textFRap1poz("Rozchod zł"), payment_);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(account_);
    accountRow->addWidget(accountName_, 1);
    // The account history, the X/Y dialog and the dictionary of texts belong
    // to other subsystems: they open by name, and only once they exist.
    auto* history = widgets::button(this, QStringLiteral("&Obroty na koncie"), "BtnObroty");
    history->setEnabled(core::MenuWindowExists(QStringLiteral("TfmVHistKonta")));
    accountRow->addWidget(history);
    // The account travels to the history window in the global ChosenAccount, which has to be set
    // before the window opens.
    connect(history, &QPushButton::clicked, this, [this] {
        core::g().ChosenAccount = account_->text().trimmed();
        core::OpenMenuWindow(QStringLiteral("TfmVHistKonta"));
    });
    form->addRow(QStringLiteral("Konto"), accountRow);
    form->addRow(textFRap1poz("Data zapłaty"), paymentDate_);
    infoNumber_ = new QLineEdit(this);
    form->addRow(textFRap1poz("Pokaż info.o fakturze"), infoNumber_);
    form->addRow(textFRap1poz("Przedpłata"), prepaymentSide_);
    form->addRow(QStringLiteral("Stan kasy"), cashBalance_);

    currencyPanel_ = new QGroupBox(this);
    auto* currency = new QFormLayout(currencyPanel_);
    auto* choice = new QHBoxLayout;
    inPln_ = new QRadioButton(QStringLiteral("PLN"), currencyPanel_);
    inCurrency_ = new QRadioButton(QStringLiteral("WALUTA"), currencyPanel_);
    choice->addWidget(inPln_);
    choice->addWidget(inCurrency_);
    currency->addRow(choice);
    currencySymbol_ = new QLineEdit(currencyPanel_);
    rate_ = new QLineEdit(currencyPanel_);
    currency->addRow(QStringLiteral("Waluta"), currencySymbol_);
    currency->addRow(QStringLiteral("Kurs"), rate_);
    // The amounts in currency show while the line is in "WALUTA".
    currencyAmounts_ = new QWidget(currencyPanel_);
    auto* amounts = new QFormLayout(currencyAmounts_);
    amounts->setContentsMargins(0, 0, 0, 0);
    receiptInCurrency_ = new widgets::CurrencyEdit(currencyAmounts_);
    paymentInCurrency_ = new widgets::CurrencyEdit(currencyAmounts_);
    amounts->addRow(textFRap1poz("Przychód Waluta"), receiptInCurrency_);
    amounts->addRow(textFRap1poz("Rozchód Waluta"), paymentInCurrency_);
    currency->addRow(currencyAmounts_);
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing PLN also toggles this one.
    connect(inCurrency_, &QRadioButton::toggled, this, [this] { showCurrencyAmounts(); });
    auto* differenceGroup = new QGroupBox(textFRap1poz("RÓŻNICA KURSOWA"), currencyPanel_);
    auto* diff = new QFormLayout(differenceGroup);
    difference_ = new widgets::CurrencyEdit(differenceGroup);
    differenceDebit_ = new QLineEdit(differenceGroup);
    differenceCredit_ = new QLineEdit(differenceGroup);
    debitSign_ = new QComboBox(differenceGroup);
    creditSign_ = new QComboBox(differenceGroup);
    // The plus has to stay first. The signs are set by index when the difference is computed, 0
    // for plus and 1 for minus, but read back by their text in takeFields.
    for (QComboBox* sign : {debitSign_, creditSign_})
        sign->addItems({QStringLiteral("+"), QStringLiteral("-")});
    diff->addRow(textFRap1poz("Rożnica kursowa"), difference_);
    diff->addRow(QStringLiteral("Konto WINIEN"), differenceDebit_);
    diff->addRow(textFRap1poz("ZNAK MNOŻENIA"), debitSign_);
    diff->addRow(QStringLiteral("Konto MA"), differenceCredit_);
    diff->addRow(textFRap1poz("ZNAK MNOŻENIA"), creditSign_);
    currency->addRow(differenceGroup);
    currencyPanel_->hide();
    root->addWidget(currencyPanel_);

    splitPanel_ = new QGroupBox(this);
    auto* splitRow = new QHBoxLayout(splitPanel_);
    split_ = new QCheckBox(QStringLiteral("SPLIT"), splitPanel_);
    vat_ = new widgets::CurrencyEdit(splitPanel_);
    vatAccount_ = new QLineEdit(splitPanel_);
    vatAccount_->setToolTip(textFRap1poz("Konto do przeksięgowania VAT"));
    splitRow->addWidget(split_);
    splitRow->addWidget(new QLabel(QStringLiteral("VAT"), splitPanel_));
    splitRow->addWidget(vat_);
    splitRow->addWidget(new QLabel(QStringLiteral("Konto"), splitPanel_));
    splitRow->addWidget(vatAccount_);
    splitPanel_->hide();
    root->addWidget(splitPanel_);

    kindLabel_ = new QLabel(this);
    root->addWidget(kindLabel_);
    transferLabel_ = new QLabel(textFRap1poz("Transfer środków"), this);
    transferLabel_->setVisible(core::ShowsTransferKeyLabel());
    root->addWidget(transferLabel_);

    btnSave_ = widgets::button(this, QStringLiteral("&Zapisz"), "BtnZapisz");
    btnSave_->setToolTip(QStringLiteral("Zapis danych do bazy"));
    btnExit_ = widgets::button(this, QStringLiteral("&Wyjscie"), "BtnWyjscie");
    btnExit_->setToolTip(QStringLiteral("Wyjscie bez zapisu danych"));
    btnDecrees_ = widgets::button(this, QStringLiteral("&Dodatkowe dekrety"), "BtnDekrety");
    btnDecrees_->setToolTip(textFRap1poz("Wprowadzanie dodatkowych dekretów"));
    auto* newInvoice = widgets::button(this, textFRap1poz("Zarejestruj nową fakturę"), "BtnNowaFaktura");
    // Offered only where the invoice entry can be opened.
    newInvoice->setVisible(core::UserRightGranted(QStringLiteral("P_113")) &&
                           core::MenuWindowExists(QStringLiteral("TfmWprFaktura")));
    newInvoice_ = newInvoice;
    root->addLayout(widgets::buttonRow({btnSave_, btnExit_, btnDecrees_, newInvoice}));
    buildSeveralPage(root);
    buildDecreePanel(root);
    // The function keys of the invoice number as buttons.
    functionKeys_ = new QWidget(this);
    btnF2_ = widgets::button(functionKeys_, textFRap1poz("F2 Szukaj fakturę"), "btnF2");
    btnF4_ = widgets::button(functionKeys_, textFRap1poz("F4 Przedpłata"), "btnF4");
    btnF7_ = widgets::button(functionKeys_, textFRap1poz("F7 Transfer środków"), "btnF7");
    auto* keys = widgets::buttonRow({btnF2_, btnF4_, btnF7_});
    keys->setContentsMargins(0, 0, 0, 0);
    functionKeys_->setLayout(keys);
    root->addWidget(functionKeys_);
    connect(btnF2_, &QPushButton::clicked, this, [this] { FunctionKey(Qt::Key_F2); });
    connect(btnF4_, &QPushButton::clicked, this, [this] { FunctionKey(Qt::Key_F4); });
    connect(btnF7_, &QPushButton::clicked, this, [this] { FunctionKey(Qt::Key_F7); });
    stepLabel_ = new QLabel(this);
    root->addWidget(stepLabel_);

    connect(btnSave_, &QPushButton::clicked, this, &TfmRap1Poz::BtnZapiszClick);
    connect(btnExit_, &QPushButton::clicked, this, &QWidget::close);
    // The module opens no picker itself; it calls these functions, which return whether something
    // was picked or hand back the picked value. They capture the window or nothing at all, and the
    // window owns the module, so they do not outlive what they use.
    TdmRap1Poz::TChoiceDialogs& dialogs = module_->Dialogs;
    dialogs.searchRows = [](data::DataSet& rows) { return ChooseInvoiceFromList(rows); };
    dialogs.invoiceList = [](data::DataSet& rows, const QString& caption) {
        return ChooseCashReport(4, rows, caption);
    };
    dialogs.information = [](data::DataSet& rows, QString& picked) {
        return ChooseInvoiceFromList(rows, &picked);
    };
    // The callback is set only when the X/Y window can be opened. It talks to that window through
    // globals: the account goes in and comes back in ChosenAccount, and PickResult starts as "Y",
    // so that is what y receives if the window leaves it unchanged.
    if (core::MenuWindowExists(QStringLiteral("TfmXY")))
        dialogs.xy = [](const QString& account, QString& y) {
            core::Globals& g = core::g();
            g.ChosenAccount = account;
            g.XYDialogTop = 400;
            g.PickResult = QStringLiteral("Y");
            core::OpenMenuWindow(QStringLiteral("TfmXY"));
            y = g.PickResult;
            return g.ChosenAccount;
        };
    dialogs.record = [](data::DataSet& rows, const QString& caption) {
        return ui::PickRecord(rows, caption);
    };
    dialogs.symbol = [this](QString& symbol) { return ChooseCashSymbol(module_->SymbolRows(), symbol); };
    module_->NewInvoiceAvailable = newInvoice->isVisible() && newInvoice->isEnabled();
    // Setting the text merely schedules a repaint, which would wait until the save returns to the
    // event loop. The forced repaint shows each step while the save is still running.
    module_->ShowSaveStep = [this](const QString& step) {
        stepLabel_->setText(step);
        stepLabel_->repaint();
    };

    // The width of the text is limited in the edit itself: 160 characters with the wide setting,
    // otherwise whatever DescriptionWidth gives.
    if (core::WidensCashLineText()) {
        text_->setMinimumWidth(600);
        text_->setMaxLength(160);
    } else {
        text_->setMaxLength(core::DescriptionWidth());
    }
    if (!core::SkipsCashAccountCompletion()) masterdata::InstallAccountCompletion(account_);
    masterdata::InstallAccountCompletion(differenceDebit_);
    masterdata::InstallAccountCompletion(differenceCredit_);
    // A field missing from this list gets neither its Enter handling nor its focus handling, since
    // both live in eventFilter. A new field with such behaviour has to be added here as well.
    for (QWidget* w : std::initializer_list<QWidget*>{
             symbol_, documentNumber_, contractor_, invoiceNumber_, text_, receipt_, payment_, account_,
             paymentDate_, receiptInCurrency_, paymentInCurrency_, difference_, rate_, infoNumber_,
             differenceDebit_, differenceCredit_, vat_, vatAccount_})
        w->installEventFilter(this);
    // In an editable combo box the inner line edit receives the typing, so it needs the filter
    // too. That is why eventFilter tests for both objects wherever it deals with the symbol.
    symbol_->lineEdit()->installEventFilter(this);

    // Showing the window.
    module_->FormShow();
    currencyPanel_->setVisible(module_->CurrencyRegister);
    inCurrency_->setChecked(module_->CurrencyRegister);
    inPln_->setChecked(!module_->CurrencyRegister);
    splitPanel_->setVisible(module_->VatRegister != 0);
    btnDecrees_->setEnabled(mode != 2);
    functionKeys_->setVisible(mode == 1 || module_->CorrectsCancelledLine());
    // The direct call is needed for a register in PLN: the currency button is unchecked already,
    // setChecked(false) then emits no toggled signal, and the currency amounts would stay visible
    // inside the panel.
    showCurrencyAmounts();
    InicjujFormularz();
    // A cancelled line opened for correction starts at the invoice number, where the function keys
    // can fill it.
    if (mode == 2 && module_->F.text.trimmed() == QStringLiteral("ANULOWANO")) invoiceNumber_->setFocus();
}

// closeEvent has normally told the holder already; repeating it here covers a window destroyed
// without being closed.
TfmRap1Poz::~TfmRap1Poz() {
    theTfmRap1Poz().forget(this);
}

// showFields runs first because the two steps after it build on its result: in a new line the next
// free number replaces the line number from F, and symbolLeft reads the symbol just put into the
// combo box.
void TfmRap1Poz::InicjujFormularz() {
    receipt_->setEnabled(true);
    payment_->setEnabled(true);
    // In an existing line the contractor can be changed only if the line already has one or a
    // cancelled line is being handled in mode 2; a new line starts with the field open.
    contractor_->setEnabled(module_->Mode == 1 || !module_->F.contractor.isEmpty() ||
                            core::g().CancelledLineMode == 2);
    showFields();
    if (module_->Mode == 1) lineNumber_->setText(QString::number(module_->NextLineNumber()));
    symbolLeft();
}

// Copies F to the widgets, but not all of it: the rate, the amounts in currency, the exchange
// difference with its accounts and signs, the split with its VAT amount, the prepayment side and
// the PLN or currency choice are left alone. A caller that lets the module change one of these has
// to set the widget itself. Unsaved typing in the other fields is overwritten, hence takeFields
// beforehand.
void TfmRap1Poz::showFields() {
    const TLineFields& f = module_->F;
    operationDate_->setDate(f.operationDate);
    reportNumber_->setText(f.reportNumber);
    symbol_->setCurrentText(f.symbol);
    documentNumber_->setText(f.documentNumber);
    lineNumber_->setText(f.lineNumber);
    contractor_->setText(f.contractor);
    invoiceNumber_->setText(f.invoiceNumber);
    text_->setText(f.text);
    receipt_->setValue(f.receipt);
    payment_->setValue(f.payment);
    account_->setText(f.account);
    // An empty account clears the name without a lookup.
    accountName_->setText(f.account.isEmpty() ? QString() : core::AccountName(f.account));
    paymentDate_->setDate(f.paymentDate);
    currencySymbol_->setText(f.currencySymbol);
    vatAccount_->setText(f.vatAccount);
    cashBalance_->setText(widgets::CurrencyEdit::format(module_->CashBalance));
}

// Copies the widgets to F and is called before the module works on the line. The operation date
// and the report number are missing because they are read-only here and F already holds them. The
// account and symbol fields are trimmed, while the document number, contractor, invoice number and
// text are passed on as typed.
void TfmRap1Poz::takeFields() {
    TLineFields& f = module_->F;
    f.symbol = symbol_->currentText().trimmed();
    f.documentNumber = documentNumber_->text();
    f.lineNumber = lineNumber_->text();
    f.contractor = contractor_->text();
    f.invoiceNumber = invoiceNumber_->text();
    f.text = text_->text();
    f.receipt = amountOf(receipt_);
    f.payment = amountOf(payment_);
    f.account = account_->text().trimmed();
    f.paymentDate = paymentDate_->date();
    // A line counts as being in currency only in a currency register; elsewhere the hidden radio
    // button has no say.
    f.inCurrency = module_->CurrencyRegister && inCurrency_->isChecked();
    f.currencySymbol = currencySymbol_->text().trimmed();
    // The rate may be typed with a comma or a dot: "4,2512" is parsed as 4.2512. Empty or
    // unreadable text gives a default Decimal instead of an error.
    f.rate = core::Decimal::parse(rate_->text().trimmed().replace(u',', u'.')).value_or(core::Decimal());
    f.receiptInCurrency = amountOf(receiptInCurrency_);
    f.paymentInCurrency = amountOf(paymentInCurrency_);
    f.difference = amountOf(difference_);
    f.differenceDebitAccount = differenceDebit_->text().trimmed();
    f.differenceCreditAccount = differenceCredit_->text().trimmed();
    f.debitDifferenceNegated = debitSign_->currentText() == u"-";
    f.creditDifferenceNegated = creditSign_->currentText() == u"-";
    f.split = split_->isChecked();
    f.vat = amountOf(vat_);
    f.vatAccount = vatAccount_->text().trimmed();
    f.prepaymentSide = prepaymentSide_->currentIndex();
}

// A symbol with a number pattern leaves the number to the save in a new line.
void TfmRap1Poz::symbolLeft(bool offerRememberedNumber) {
    const bool numbered = !core::CashDocumentPattern(symbol_->currentText()).isEmpty();
    // The number is closed to typing only when both conditions hold: the symbol has a pattern and
    // the line is new. When an existing line is corrected its number stays editable even if the
    // symbol has a pattern.
    const bool typed = !(numbered && module_->Mode == 1);
    documentNumber_->setEnabled(typed);
    documentNumber_->setReadOnly(!typed);
    // The remembered number fills an empty field only, so a number already typed is never
    // replaced.
    if (offerRememberedNumber && typed && documentNumber_->text().isEmpty())
        documentNumber_->setText(core::g().RememberedDocNumber);
}

// Enter in the symbol: the fields the symbol's lines need, and on to the
// contractor or, for a symbol without contractors, to the invoice number;
// the document number first when it is typed.
void TfmRap1Poz::symbolEnter() {
    // symbolLeft has to come first: it sets the read-only state from which the next focus is
    // decided below. takeFields then puts the chosen symbol into F before the module is asked
    // whether its lines name a contractor.
    symbolLeft(false);
    takeFields();
    const bool numberTyped = !documentNumber_->isReadOnly();
    if (!module_->SymbolNamesContractor()) {
        contractor_->setEnabled(false);
        btnDecrees_->setEnabled(true);
        (numberTyped ? static_cast<QWidget*>(documentNumber_) : invoiceNumber_)->setFocus();
        return;
    }
    contractor_->setEnabled(true);
    (numberTyped ? static_cast<QWidget*>(documentNumber_) : contractor_)->setFocus();
}

// Reads the radio button directly, by the same rule takeFields uses for F.inCurrency, so the
// answer is right even when F has not been refreshed.
bool TfmRap1Poz::inCurrencyLine() const {
    return module_->CurrencyRegister && inCurrency_->isChecked();
}

void TfmRap1Poz::showCurrencyAmounts() {
    currencyAmounts_->setVisible(inCurrency_->isChecked());
}

// Entering the invoice number: the function keys of a new line, or of a
// cancelled line being corrected; without contractors on the symbol's lines
// the choices of invoices are off.
void TfmRap1Poz::invoiceNumberEntered() {
    const bool cancelled = module_->CorrectsCancelledLine();
    functionKeys_->setVisible(module_->Mode == 1 || cancelled);
    takeFields();
    const bool choices = cancelled || module_->SymbolNamesContractor();
    // The module needs the flag besides the button state, because FunctionKey passes F2 on without
    // looking at the button. For F4 the button itself is tested there, and F7 is not restricted at
    // all.
    module_->F2Enabled = choices;
    btnF2_->setEnabled(choices);
    btnF4_->setEnabled(choices);
}

// Serves both the keys pressed in the invoice number and the three buttons. The module changes F
// and its marks; afterwards the window redraws everything that depends on them, the parts
// showFields does not cover being set one by one.
void TfmRap1Poz::FunctionKey(int key) {
    takeFields();
    if (key == Qt::Key_F2) module_->BtnF2Click();
    if (key == Qt::Key_F4 && btnF4_->isEnabled()) module_->BtnF4Click();
    if (key == Qt::Key_F7) module_->BtnF7Click();
    // A transfer takes precedence over a prepayment in the label: a kind of 71 shows the transfer
    // even with the prepayment mark set, while 70 still shows the prepayment.
    kindLabel_->setText(module_->LineKind > 70
                            ? QStringLiteral("TRANSFER")
                            : (module_->PrepaymentMark ? textFRap1poz("PRZEDPŁATA") : QString()));
    prepaymentSide_->setVisible(module_->PrepaymentMark);
    prepaymentSide_->setCurrentIndex(module_->F.prepaymentSide);
    module_->FillSplitVat();
    showFields();
    // The module may have come back with several lines instead of one; the page for them is then
    // shown.
    if (!module_->SingleLinePage) showSeveralPage();
}

// Entering an amount on the side the symbol does not take moves it over.
void TfmRap1Poz::amountEntered(QWidget* field) {
    using A = TdmRap1Poz::AmountField;
    // A field that matches none of the three named here is treated as the receipt in PLN. The VAT
    // amount uses this too, since eventFilter passes the receipt field in its place.
    const A which = field == payment_             ? A::Payment
                    : field == receiptInCurrency_ ? A::ReceiptInCurrency
                    : field == paymentInCurrency_ ? A::PaymentInCurrency
                                                  : A::Receipt;
    takeFields();
    // The module may empty one side and fill the other, so all four amounts are written back,
    // whether or not the focus follows. When it does, it stays within the pair: from the currency
    // receipt to the currency payment, otherwise to the PLN payment.
    const bool follow = module_->MoveAmountToSymbolSide(which);
    receipt_->setValue(module_->F.receipt);
    payment_->setValue(module_->F.payment);
    receiptInCurrency_->setValue(module_->F.receiptInCurrency);
    paymentInCurrency_->setValue(module_->F.paymentInCurrency);
    if (!follow) return;
    (which == A::ReceiptInCurrency ? paymentInCurrency_ : payment_)->setFocus();
}

// Enter in an amount: on to the account once an amount is there, else to the
// other amount of the pair while it is open.
bool TfmRap1Poz::amountEnter(QWidget* field) {
    takeFields();
    if (field == receipt_ || field == vat_) {
        // Enter in the VAT amount is handled like Enter in the receipt. Only the payment is
        // written back, as the field the module may have changed on the other side.
        const bool amount = module_->ReceiptEnter(false);
        payment_->setValue(module_->F.payment);
        (!amount && payment_->isEnabled() ? static_cast<QWidget*>(payment_) : account_)->setFocus();
        return true;
    }
    if (field == receiptInCurrency_) {
        // In currency two fields are refreshed: the PLN receipt, which belongs to the amount just
        // typed, and the opposite amount in currency.
        const bool amount = module_->ReceiptEnter(true);
        receipt_->setValue(module_->F.receipt);
        paymentInCurrency_->setValue(module_->F.paymentInCurrency);
        (!amount && paymentInCurrency_->isEnabled() ? static_cast<QWidget*>(paymentInCurrency_) : account_)
            ->setFocus();
        return true;
    }
    // The PLN payment itself matches none of the branches and goes straight to the account without
    // asking the module.
    if (field == paymentInCurrency_) {
        module_->PaymentInCurrencyEnter();
        payment_->setValue(module_->F.payment);
    }
    account_->setFocus();
    return true;
}

// Enter in an account of the exchange difference: an empty one takes the
// line's account; a checked account moves on.
bool TfmRap1Poz::differenceAccountEnter(QLineEdit* field) {
    if (field->text().trimmed().isEmpty()) field->setText(account_->text().trimmed());
    const QString checked = masterdata::CheckAccount(field->text().trimmed());
    // True here means that the key has been dealt with, not that the account is good: the focus
    // simply stays in the field.
    if (checked.isEmpty()) return true;
    field->setText(checked);
    (field == differenceDebit_ ? static_cast<QWidget*>(differenceCredit_) : btnSave_)->setFocus();
    return true;
}

// The account left: completed through the X/Y dialog, refused when too short,
// a settlement account given the contractor's code, then checked in the chart.
bool TfmRap1Poz::accountLeft() {
    // In a register booking by budget paragraphs a typed synthetic part is
    // completed to the whole account in the classification dialog.
    const QString typed = account_->text().trimmed();
    // Only an account without a dash is completed: "130" opens the dialog, "130-1" goes straight
    // on to the checks. ChosenAccount carries the typed part in and the whole account out, and an
    // empty result refuses the field.
    if (module_->reports().ParagraphRegister && !typed.isEmpty() && !typed.contains(u'-')) {
        core::g().ChosenAccount = typed;
        core::OpenMenuWindow(QStringLiteral("TfmKontoParagraf"));
        const QString composed = core::g().ChosenAccount.trimmed();
        if (composed.isEmpty()) return false;
        account_->setText(composed);
    }
    takeFields();
    // The length is tested only if AccountLeft has accepted the account, and after it, because
    // AccountLeft may have completed the account in F. The field shows F's account in either case,
    // so the user sees what was refused.
    const bool fits = module_->AccountLeft() && module_->AccountLengthFits();
    account_->setText(module_->F.account);
    if (!fits) return false;
    // The contractor's code goes in before the chart check, so that the check sees the final
    // account. If the check fails, the field shows the account with the code already in it.
    module_->InsertContractorIntoAccount();
    // An empty answer means refusal; otherwise the returned account, which may differ from the one
    // passed in, becomes the line's account.
    const QString checked = masterdata::CheckAccount(module_->F.account.trimmed());
    if (checked.isEmpty()) {
        account_->setText(module_->F.account);
        return false;
    }
    module_->F.account = checked;
    account_->setText(checked);
    accountName_->setText(core::AccountName(checked));
    paymentDate_->setDate(module_->F.paymentDate);
    paymentDate_->setEnabled(true);
    paymentDate_->setFocus();
    return true;
}

// The three buttons are off while the module saves, so a second click cannot start another save or
// close the window in the middle of one. The extra decrees come back on only outside mode 2, the
// same rule as in the constructor.
void TfmRap1Poz::BtnZapiszClick() {
    takeFields();
    btnSave_->setEnabled(false);
    btnExit_->setEnabled(false);
    btnDecrees_->setEnabled(false);
    const TdmRap1Poz::Outcome outcome = module_->BtnZapiszClick();
    btnSave_->setEnabled(true);
    btnExit_->setEnabled(true);
    btnDecrees_->setEnabled(module_->Mode != 2);
    // After a written line the window closes and is on its way to deletion, so nothing more may be
    // done with it here.
    if (outcome == TdmRap1Poz::Outcome::Written) {
        close();
        return;
    }
    // Any other outcome keeps the window open with the input intact, and the module says which
    // field caused the refusal. With None the focus is left where it is.
    switch (module_->RefusalFocus) {
    case TdmRap1Poz::Focus::Symbol:
        symbol_->setFocus();
        break;
    case TdmRap1Poz::Focus::InvoiceNumber:
        invoiceNumber_->setFocus();
        break;
    case TdmRap1Poz::Focus::Account:
        account_->setFocus();
        break;
    case TdmRap1Poz::Focus::Amount: {
        // The amount's text selected, so that what is typed takes its place.
        widgets::CurrencyEdit* amount = receipt_->isEnabled() ? receipt_ : payment_;
        amount->setFocus();
        amount->selectAll();
        break;
    }
    case TdmRap1Poz::Focus::None:
        break;
    }
}

// The module may fill the line from the invoice and decide which side can take an amount, so the
// fields and both enabled states are refreshed. The focus moves on only when the module asks for
// the text; in the other cases it is left alone here.
void TfmRap1Poz::InvoiceNumberEnter() {
    takeFields();
    const TdmRap1Poz::NumberFocus focus = module_->InvoiceNumberEnter();
    showFields();
    receipt_->setEnabled(module_->ReceiptEnabled);
    payment_->setEnabled(module_->PaymentEnabled);
    if (focus == TdmRap1Poz::NumberFocus::Text) text_->setFocus();
}

// Reached with F2 in the rate field. PickDate is set before the search because
// LocateRateOnOrBefore is given nothing but the rows: for a report of 10 May it holds 9 May, and a
// day without a rate falls back to an earlier one. Cancelling the list keeps the rate already
// typed.
void TfmRap1Poz::PickExchangeRate() {
    takeFields();
    data::DataSet& rates = module_->RateRows();
    // The newest rate dated before the report's day.
    core::g().PickDate = module_->F.operationDate.addDays(-1);
    ui::LocateRateOnOrBefore(rates);
    if (ui::PickRecord(rates, textFRap1poz("Który kurs wybrać ?")))
        rate_->setText(rates.value(QStringLiteral("KURS")).toDecimal().rescaled(4).toString());
}

// A plain entry just moves on, and leaving the field then starts the check in ContractorLeft. A
// leading plus asks for a search instead: "+123" puts "123" into SharedText and sets the SZUKNIP
// command, which is cleared again afterwards so that it does not affect the next window. The focus
// stays here so the picked code can be seen.
void TfmRap1Poz::ContractorEnter() {
    if (!contractor_->text().trimmed().startsWith(u'+')) {
        focusNextChild();
        return;
    }
    core::g().SharedText = contractor_->text().trimmed().mid(1);
    core::g().FormCommand = QStringLiteral("SZUKNIP");
    if (ui::PickContractorFromSearch()) contractor_->setText(QString::number(core::g().PickedCode));
    core::g().FormCommand.clear();
    contractor_->setFocus();
}

// Called from eventFilter when a changed contractor loses the focus; false makes the caller put
// the focus back. An empty field is allowed and reaches the module as code 0, whereas malformed
// text is refused before any lookup.
bool TfmRap1Poz::ContractorLeft() {
    takeFields();
    const QString typed = contractor_->text().trimmed();
    const TdmRap1Poz::ContractorText kind = TdmRap1Poz::KindOfContractorText(typed);
    if (kind == TdmRap1Poz::ContractorText::Malformed) return false;
    int code = 0;
    if (kind != TdmRap1Poz::ContractorText::Empty) {
        code = masterdata::CheckContractorCode(typed, QStringLiteral("2"));
        if (code == -2) return false;
        // The two negative codes differ: -2 ends the check at once, while -1 offers a search, by
        // tax number or in the general contractor window depending on what was typed. Even after a
        // successful search the answer is false, so the focus returns to the field.
        if (code == -1) {
            if (kind == TdmRap1Poz::ContractorText::TaxNumber) {
                // The former command is kept and put back, because the field can be left while
                // another command is in force.
                const QString former = core::g().FormCommand;
                core::g().SharedText = typed.startsWith(u'+') ? typed.mid(1) : typed;
                core::g().FormCommand = QStringLiteral("SZUKNIP");
                if (ui::PickContractorFromSearch())
                    contractor_->setText(QString::number(core::g().PickedCode));
                core::g().FormCommand = former;
            } else {
                masterdata::FindContractor(typed, QStringLiteral("2"));
            }
            return false;
        }
    }
    const bool taken = module_->TakeContractor(code);
    showFields();
    // The module may have switched the line to currency for this contractor. showFields does not
    // touch the radio buttons, so the choice is made visible here.
    if (module_->F.inCurrency) {
        currencyPanel_->show();
        inCurrency_->setChecked(true);
    }
    // An invoice looked up earlier may have closed one of the amounts; with a new contractor both
    // are open again.
    receipt_->setEnabled(true);
    payment_->setEnabled(true);
    return taken;
}

// Focus events come first and key presses after them, and in both parts the first matching branch
// wins, so the order of the tests matters. Returning true swallows the key; focus events are
// always passed on, because the widgets need them for their own cursor and painting. FocusIn runs
// through the first block and may still reach the exchange difference below.
bool TfmRap1Poz::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == symbol_ || watched == symbol_->lineEdit())) {
        symbolLeft();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut && watched == contractor_ && contractor_->isModified()) {
        // The modified flag is cleared before the check, so that focus changes caused by the
        // check's own dialogs do not start it a second time. A field left without typing is not
        // checked at all.
        contractor_->setModified(false);
        if (!ContractorLeft()) contractor_->setFocus();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut && watched == account_ && account_->isModified()) {
        account_->setModified(false);
        if (!accountLeft()) account_->setFocus();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == contractor_) {
            // A new contractor: the Y part and currency of the former one go.
            module_->RememberedY.clear();
            module_->ContractorCurrency.clear();
        } else if (watched == account_ || watched == vatAccount_) {
            // The proposal builds on the current input, so F is refreshed first. The account is
            // rewritten only if the module changed it, which spares the cursor and the modified
            // flag when nothing new is proposed.
            takeFields();
            module_->ProposeAccount();
            if (account_->text().trimmed() != module_->F.account) {
                account_->setText(module_->F.account);
                accountName_->setText(core::AccountName(module_->F.account));
            }
        } else if (watched == receipt_ || watched == vat_ || watched == payment_ ||
                   watched == receiptInCurrency_ || watched == paymentInCurrency_) {
            amountEntered(watched == vat_ ? receipt_ : static_cast<QWidget*>(watched));
        } else if (watched == documentNumber_) {
            // An empty, editable number is prefilled, and only where the installation asks for it;
            // a number left to the save stays empty.
            if (core::PrefillsCashDocumentNumber() && documentNumber_->text().isEmpty() &&
                !documentNumber_->isReadOnly())
                documentNumber_->setText(core::g().RegisterFilter);
        } else if (watched == text_) {
            // The function keys belong to the invoice number, so moving on to the text hides them,
            // except while a cancelled line is being corrected.
            functionKeys_->setVisible(module_->CorrectsCancelledLine());
        } else if (watched == invoiceNumber_) {
            invoiceNumberEntered();
        } else if (watched == boxAccount_) {
            boxAccount_->setText(module_->PaymentBoxAccountProposal(boxAccount_->text()));
        }
    }
    if (event->type() == QEvent::FocusIn && watched == difference_) {
        // Each entry into the difference computes it anew from the amounts and rate as they stand,
        // so F is refreshed first. The result, both accounts and both signs are set here because
        // showFields leaves them out.
        takeFields();
        module_->ComputeRateDifference();
        difference_->setValue(module_->F.difference);
        differenceDebit_->setText(module_->F.differenceDebitAccount);
        differenceCredit_->setText(module_->F.differenceCreditAccount);
        debitSign_->setCurrentIndex(module_->F.debitDifferenceNegated ? 1 : 0);
        creditSign_->setCurrentIndex(module_->F.creditDifferenceNegated ? 1 : 0);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == rate_ && key->key() == Qt::Key_F2) {
        PickExchangeRate();
        return true;
    }
    if (enter && watched == infoNumber_) {
        takeFields();
        // If the module reports success, the invoice shown becomes the line's invoice number and
        // the focus goes there; otherwise the window stays as it was. The key is used up either
        // way.
        if (module_->ShowInvoiceInformation(infoNumber_->text().trimmed())) {
            invoiceNumber_->setText(module_->F.invoiceNumber);
            invoiceNumber_->setFocus();
        }
        return true;
    }
    // The page of several lines gets the key before the fields of the single line, so a key it
    // accepts never reaches the branches below.
    if (severalKeyEvent(watched, key->key())) return true;
    if (watched == invoiceNumber_ &&
        (key->key() == Qt::Key_F2 || key->key() == Qt::Key_F4 || key->key() == Qt::Key_F7)) {
        FunctionKey(key->key());
        return true;
    }
    if (enter && watched == invoiceNumber_) {
        InvoiceNumberEnter();
        return true;
    }
    if (enter && watched == contractor_) {
        ContractorEnter();
        return true;
    }
    if (enter && (watched == receipt_ || watched == vat_ || watched == payment_ ||
                  watched == receiptInCurrency_ || watched == paymentInCurrency_))
        return amountEnter(static_cast<QWidget*>(watched));
    if (enter && (watched == symbol_ || watched == symbol_->lineEdit())) {
        symbolEnter();
        return true;
    }
    if (enter && watched == documentNumber_) {
        (contractor_->isEnabled() ? static_cast<QWidget*>(contractor_) : invoiceNumber_)->setFocus();
        return true;
    }
    if (enter && watched == text_) {
        QWidget* next = nullptr;
        if (inCurrencyLine()) {
            next = module_->RefundFlag || receiptInCurrency_->isEnabled()
                       ? static_cast<QWidget*>(receiptInCurrency_)
                       : paymentInCurrency_;
        } else if (module_->RefundFlag) {
            // A refund in PLN is entered as a receipt even if the symbol had closed that side. The
            // field must be enabled first, since a disabled widget cannot take the focus.
            receipt_->setEnabled(true);
            next = receipt_;
        } else {
            next = receipt_->isEnabled() ? receipt_ : payment_;
        }
        next->setFocus();
        return true;
    }
    if (enter && watched == account_) {
        // Checked as on leaving it; a good account leads on to the payment date.
        account_->setModified(false);
        // The result can be ignored: on success accountLeft has already moved the focus on, and on
        // refusal the key is simply used up.
        accountLeft();
        return true;
    }
    if (enter && watched == rate_) {
        invoiceNumber_->setFocus();
        return true;
    }
    // Tab is caught too, because the normal tab order would not know that a currency line
    // continues with the exchange difference and a PLN line with the save button.
    if ((enter || key->key() == Qt::Key_Tab) && watched == paymentDate_) {
        (inCurrencyLine() ? static_cast<QWidget*>(difference_) : btnSave_)->setFocus();
        return true;
    }
    if (enter && watched == difference_) {
        differenceDebit_->setFocus();
        return true;
    }
    if (enter && (watched == differenceDebit_ || watched == differenceCredit_))
        return differenceAccountEnter(static_cast<QLineEdit*>(watched));
    if (key->key() == Qt::Key_F5 && (watched == differenceDebit_ || watched == differenceCredit_)) {
        auto* field = static_cast<QLineEdit*>(watched);
        const QString chosen = masterdata::SuggestAccount(field->text());
        // An empty answer means nothing was chosen, and the typed account stays.
        if (!chosen.isEmpty()) field->setText(chosen);
        return true;
    }
    // F9 leads back to the symbol from any watched field whose key was not taken by a branch
    // above.
    if (key->key() == Qt::Key_F9) {
        symbol_->setFocus();
        return true;
    }
    // Escape closes without saving, but only from the symbol; in the other fields it is passed on,
    // so a stray press does not lose the line.
    if ((watched == symbol_ || watched == symbol_->lineEdit()) && key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (watched == account_ && key->key() == Qt::Key_F5) {
        const QString chosen = masterdata::SuggestAccount(account_->text());
        if (!chosen.isEmpty()) {
            account_->setText(chosen);
            accountName_->setText(core::AccountName(chosen));
        }
        // Picking from a list may have taken the focus away, so it is brought back for the Enter
        // that checks the account.
        account_->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The holder is told at once, since the deletion that follows a close happens later and a new
// entry window may be wanted before that.
void TfmRap1Poz::closeEvent(QCloseEvent* event) {
    theTfmRap1Poz().forget(this);
    QWidget::closeEvent(event);
    // The reports window shows what was saved at once, not only when its
    // frame happens to become the active one again.
    if (TfmRaportKasa* reports = TfmRaportKasa::instance()) reports->Activated();
}

} // namespace cash
