// The parts of the line entry that pay several invoices (the list's page,
// the amount panel and the payment box), the additional decrees' panel and
// the registration of a new invoice. The work is TdmRap1Poz's.

#include "base/interaction/Interaction.h"
#include "cash/lines/dRap1Poz.h"
#include "cash/several/Decrees.h"
#include "cash/windows/fRap1poz.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cash {

namespace {

// Captions with Polish letters go through here because the source text is UTF-8; fromLatin1, used
// elsewhere for plain field names, would turn a letter such as "ł" into two wrong characters.
QString textFRap1pozSeveral(const char* s) {
    return QString::fromUtf8(s);
}

// Qt gives the main Return key and the keypad's Enter different codes, and both have to count as
// confirming a field.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Builds the page hidden and wires it. module_ and newInvoice_ must exist before the call, since
// the callbacks and the last connection at the end use them. The widgets get Qt parents, which
// delete them, so nothing is freed by hand.
void TfmRap1Poz::buildSeveralPage(QVBoxLayout* root) {
    severalPage_ = new QWidget(this);
    severalPage_->setObjectName(QStringLiteral("PanelKilkaFaktur"));
    auto* page = new QVBoxLayout(severalPage_);
    page->setContentsMargins(0, 0, 0, 0);
    auto* amountRow = new QHBoxLayout;
    spread_ = new widgets::CurrencyEdit(severalPage_);
    searchNumber_ = new QLineEdit(severalPage_);
    amountRow->addWidget(new QLabel(textFRap1pozSeveral("Wpłata"), severalPage_));
    amountRow->addWidget(spread_);
    amountRow->addWidget(new QLabel(textFRap1pozSeveral("Szukaj numer faktury"), severalPage_));
    amountRow->addWidget(searchNumber_);
    amountRow->addWidget(new QLabel(QStringLiteral("F10"), severalPage_));
    page->addLayout(amountRow);
    auto* numberRow = new QHBoxLayout;
    severalNumber_ = new QLineEdit(severalPage_);
    severalNumber_->setToolTip(textFRap1pozSeveral("Wpisz numer faktury lub jego część"));
    showSettled_ = new QCheckBox(textFRap1pozSeveral("Pokazuj też uregulowane"), severalPage_);
    numberRow->addWidget(new QLabel(textFRap1pozSeveral("Numer faktury"), severalPage_));
    numberRow->addWidget(severalNumber_);
    numberRow->addWidget(new QLabel(textFRap1pozSeveral("F4-nota potrąceniowa"), severalPage_));
    numberRow->addWidget(showSettled_);
    page->addLayout(numberRow);
    severalGrid_ = new widgets::DBGrid(severalPage_);
    // The list is not edited in place. Enter on a row is a command handled in severalKeyEvent, and
    // amounts come in through the payment box or the amount to spread.
    severalGrid_->setReadOnly(true);
    severalGrid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    page->addWidget(severalGrid_, 1);
    // The currency page: the row's amounts in the invoice's currency beside
    // the PLN ones.
    currencyGrid_ = new widgets::DBGrid(severalPage_);
    currencyGrid_->setObjectName(QStringLiteral("DBGrid4"));
    currencyGrid_->setReadOnly(true);
    currencyGrid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    QList<widgets::GridColumn> currencyColumns;
    for (const char* field :
         {"LP", "WPLATA", "DATA_ZAPLATY", "NUMFAK", "DATA_FAKTURY", "WARTOSC", "ZAPLATA", "ROZNICA",
          "WART_WALUTA", "ZAPLATA_WALUTA", "ROZNICA_WALUTA", "KURS", "KONTO", "NUMPOFAK", "REJ", "RODZAJ"})
        currencyColumns << widgets::GridColumn(QString::fromLatin1(field));
    currencyGrid_->setColumns(currencyColumns);
    // The two grids share one place in the layout and only one is meant to be seen at a time;
    // showSeveralPage chooses which.
    currencyGrid_->hide();
    page->addWidget(currencyGrid_, 1);
    severalSums_ = new QLabel(severalPage_);
    page->addWidget(severalSums_);

    paymentBox_ = new QGroupBox(severalPage_);
    paymentBox_->setObjectName(QStringLiteral("GBox1"));
    auto* box = new QFormLayout(paymentBox_);
    boxAmount_ = new widgets::CurrencyEdit(paymentBox_);
    boxDate_ = new widgets::DateEdit(paymentBox_);
    boxAccount_ = new QLineEdit(paymentBox_);
    box->addRow(textFRap1pozSeveral("Kwota wpłaty"), boxAmount_);
    box->addRow(textFRap1pozSeveral("Data zapłaty"), boxDate_);
    box->addRow(textFRap1pozSeveral("Konto"), boxAccount_);
    auto* ok = widgets::button(paymentBox_, QStringLiteral("OK"), "btnOk");
    box->addRow(ok);
    paymentBox_->hide();
    page->addWidget(paymentBox_);
    masterdata::InstallAccountCompletion(boxAccount_);

    // The group's fields are created here, ahead of the event filter loop below, which needs their
    // pointers.
    buildNewInvoiceGroup(page);

    auto* remove = widgets::button(severalPage_, textFRap1pozSeveral("Skasuj"), "btnSkasuj");
    auto* back =
        widgets::button(severalPage_, textFRap1pozSeveral("Rezygnacja i powrót do kontrahenta"), "btnPowrot");
    page->addLayout(widgets::buttonRow({remove, back}));
    severalPage_->hide();
    root->addWidget(severalPage_, 1);

    connect(ok, &QPushButton::clicked, this, &TfmRap1Poz::BtnOkClick);
    connect(back, &QPushButton::clicked, this, &TfmRap1Poz::backToContractor);
    // An inactive or empty list ends the handler before the question is asked. After a removal the
    // totals must be recalculated before showSums, because showSums only prints the figures the
    // module holds.
    connect(remove, &QPushButton::clicked, this, [this] {
        data::DataSet& list = module_->Invoices();
        if (!list.active() || list.isEmpty() ||
            !core::interaction().confirm(textFRap1pozSeveral("Skasować ten rekord ?")))
            return;
        list.remove();
        module_->RecalcSeveralInvoicesTotals();
        showSums();
    });
    // A double click is passed on as Return in the same view, so mouse and keyboard share one path
    // and the rules for blank rows stay in one place.
    connect(severalGrid_->view(), &QTableView::doubleClicked, this,
            [this] { severalKeyEvent(severalGrid_->view(), Qt::Key_Return); });
    currencyGrid_->view()->installEventFilter(this);
    // severalKeyEvent recognises fields by comparing pointers, so a new field with a key of its
    // own has to be added to this list as well as there. The casts give the braced list a single
    // element type.
    for (QWidget* w : {static_cast<QWidget*>(spread_), static_cast<QWidget*>(searchNumber_),
                       static_cast<QWidget*>(severalNumber_), static_cast<QWidget*>(severalGrid_->view()),
                       static_cast<QWidget*>(boxAmount_), static_cast<QWidget*>(boxDate_),
                       static_cast<QWidget*>(boxAccount_), static_cast<QWidget*>(newNumber_),
                       static_cast<QWidget*>(newIssued_), static_cast<QWidget*>(newReceived_),
                       static_cast<QWidget*>(newValue_)})
        w->installEventFilter(this);

    // The module asks the user through these function members, so the choice of dialog stays in
    // the window and the module only sees the answer.
    module_->PickRecord = [](data::DataSet& rows, const QString& caption) {
        return ui::PickRecord(rows, caption);
    };
    module_->ChooseRegister = [](const QString& kind) { return ui::ChooseRegister(kind); };
    module_->Dialogs.checkAccount = [](const QString& account) { return masterdata::CheckAccount(account); };
    connect(newInvoice_, &QPushButton::clicked, this, &TfmRap1Poz::BtnNowaFaClick);
}

// The two radio buttons exclude each other because they share the parent newInvoiceBox_. Purchase
// is checked at the start, so a side is chosen even when the user never touches them.
void TfmRap1Poz::buildNewInvoiceGroup(QVBoxLayout* page) {
    newInvoiceBox_ = new QGroupBox(textFRap1pozSeveral("Zakladanie nowej faktury"), severalPage_);
    newInvoiceBox_->setObjectName(QStringLiteral("GBoxNowaFa"));
    auto* form = new QFormLayout(newInvoiceBox_);
    newNumber_ = new QLineEdit(newInvoiceBox_);
    newIssued_ = new widgets::DateEdit(newInvoiceBox_);
    newReceived_ = new widgets::DateEdit(newInvoiceBox_);
    newValue_ = new widgets::CurrencyEdit(newInvoiceBox_);
    form->addRow(textFRap1pozSeveral("Numer faktury"), newNumber_);
    form->addRow(textFRap1pozSeveral("Data wystawienia faktury"), newIssued_);
    form->addRow(textFRap1pozSeveral("Data wpływu faktury"), newReceived_);
    form->addRow(textFRap1pozSeveral("Wartość faktury"), newValue_);
    auto* sides = new QHBoxLayout;
    newPurchase_ = new QRadioButton(textFRap1pozSeveral("ZAKUP"), newInvoiceBox_);
    newSales_ = new QRadioButton(textFRap1pozSeveral("SPRZEDAŻ"), newInvoiceBox_);
    newPurchase_->setChecked(true);
    sides->addWidget(newPurchase_);
    sides->addWidget(newSales_);
    form->addRow(sides);
    newInvoiceBox_->hide();
    page->addWidget(newInvoiceBox_);
}

// Both dates start from today on each opening. The number and value are left as they are, so what
// was typed before a refused or abandoned entry is still there. Focus starts at the issue date,
// not at the number.
void TfmRap1Poz::openNewInvoiceGroup() {
    const QDate today = QDate::currentDate();
    newIssued_->setDate(today);
    newReceived_->setDate(today);
    newInvoiceBox_->show();
    newIssued_->setFocus();
}

// The last field of the group stores the row. The side goes to the module as 2 for sales and 1 for
// purchase, and an empty value goes as a default Money. The number and value are cleared only when
// the module took the row, but the group closes in both cases.
void TfmRap1Poz::newInvoiceValueEnter() {
    if (module_->StoreNewInvoiceRow(newNumber_->text().trimmed(), newIssued_->date(), newReceived_->date(),
                                    newValue_->value().value_or(core::Money()),
                                    newSales_->isChecked() ? 2 : 1)) {
        newValue_->clear();
        newNumber_->clear();
        showSums();
    }
    QuitNewFa();
}

// Only hides the group and clears nothing, so it serves both the stored entry and Escape. Focus
// must go to a visible widget, hence listGrid() and not a fixed grid.
void TfmRap1Poz::QuitNewFa() {
    newInvoiceBox_->hide();
    listGrid()->view()->setFocus();
}

// btnDecrees_ must already exist, because its click is connected here. The entry fields are local
// variables: the panel owns them as their Qt parent, and the handlers below keep copies of the
// pointers.
void TfmRap1Poz::buildDecreePanel(QVBoxLayout* root) {
    decreePanel_ = new QWidget(this);
    decreePanel_->setObjectName(QStringLiteral("PanelDekrety"));
    auto* panel = new QVBoxLayout(decreePanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    decreeGrid_ = new widgets::DBGrid(decreePanel_);
    decreeGrid_->setReadOnly(true);
    panel->addWidget(decreeGrid_, 1);
    auto* entry = new QHBoxLayout;
    auto* account = new QLineEdit(decreePanel_);
    auto* debit = new widgets::CurrencyEdit(decreePanel_);
    auto* credit = new widgets::CurrencyEdit(decreePanel_);
    auto* invoice = new QLineEdit(decreePanel_);
    auto* costKind = new QLineEdit(decreePanel_);
    auto* costKind1 = new QLineEdit(decreePanel_);
    costKind->setObjectName(QStringLiteral("edGRK"));
    costKind1->setObjectName(QStringLiteral("edGRK1"));
    account->setObjectName(QStringLiteral("edGkonto"));
    debit->setObjectName(QStringLiteral("edGwn"));
    credit->setObjectName(QStringLiteral("edGMa"));
    invoice->setObjectName(QStringLiteral("edGNrFaktury"));
    entry->addWidget(new QLabel(textFRap1pozSeveral("Konto"), decreePanel_));
    entry->addWidget(account);
    entry->addWidget(new QLabel(textFRap1pozSeveral("Kwota WN"), decreePanel_));
    entry->addWidget(debit);
    entry->addWidget(new QLabel(textFRap1pozSeveral("Kwota MA"), decreePanel_));
    entry->addWidget(credit);
    // The cost kinds of a decree are entered where the installation shows them.
    const bool costKinds = TDecrees::CostKindsShown();
    for (auto [caption, edit] : {std::pair{"RK", costKind}, std::pair{"RK1", costKind1}}) {
        auto* label = new QLabel(QString::fromLatin1(caption), decreePanel_);
        label->setVisible(costKinds);
        edit->setVisible(costKinds);
        entry->addWidget(label);
        entry->addWidget(edit);
    }
    entry->addWidget(new QLabel(textFRap1pozSeveral("Nr faktury"), decreePanel_));
    entry->addWidget(invoice);
    panel->addLayout(entry);
    auto* remove = widgets::button(decreePanel_, textFRap1pozSeveral("DEL &Kasuj"), "btnDDdel");
    panel->addLayout(widgets::buttonRow({remove}));
    decreePanel_->hide();
    root->addWidget(decreePanel_, 1);
    masterdata::InstallAccountCompletion(account);
    connect(remove, &QPushButton::clicked, this, &TfmRap1Poz::BtnDDdelClick);
    connect(btnDecrees_, &QPushButton::clicked, this, &TfmRap1Poz::BtnDodDekretClick);
    // The typed text is replaced by what CheckAccount returns, so the account that is stored later
    // is the checked one and not the raw entry.
    connect(account, &QLineEdit::returnPressed, this, [account, debit] {
        account->setText(masterdata::CheckAccount(account->text()));
        debit->setFocus();
    });
    connect(debit, &QLineEdit::returnPressed, credit, qOverload<>(&QWidget::setFocus));
    // With cost kinds shown, Enter goes from the credit amount to RK, RK1 and then the invoice;
    // without them it goes straight to the invoice, as a hidden field could not take the keyboard.
    connect(credit, &QLineEdit::returnPressed, this,
            [costKinds, costKind, invoice] { (costKinds ? costKind : invoice)->setFocus(); });
    connect(costKind, &QLineEdit::returnPressed, costKind1, qOverload<>(&QWidget::setFocus));
    connect(costKind1, &QLineEdit::returnPressed, invoice, qOverload<>(&QWidget::setFocus));
    // Enter in the invoice field ends the entry: the row is handed over first and the fields are
    // cleared afterwards, since the values are read from them. The pointers are captured by copy
    // because the local variables are gone once the panel is built.
    connect(invoice, &QLineEdit::returnPressed, this, [=, this] {
        StoreDecree(account->text().trimmed(), debit->value().value_or(core::Money()),
                    credit->value().value_or(core::Money()), invoice->text().trimmed(),
                    costKind->text().trimmed(), costKind1->text().trimmed());
        for (QLineEdit* edit : {static_cast<QLineEdit*>(account), static_cast<QLineEdit*>(debit),
                                static_cast<QLineEdit*>(credit), invoice, costKind, costKind1})
            edit->clear();
        decreeGrid_->view()->setFocus();
    });
    // Brings values of the current row back into the entry fields for correction, and starts again
    // at the account so that Enter leads through the checks once more.
    connect(decreeGrid_->view(), &QTableView::doubleClicked, account,
            [account, debit, credit, costKind, this] {
                data::DataSet& rows = module_->Decrees().Rows();
                account->setText(rows.value(QStringLiteral("KONTO")).toString().trimmed());
                costKind->setText(rows.value(QStringLiteral("RO_KO")).toString().trimmed());
                debit->setValue(rows.value(QStringLiteral("KWOTA_WN")).toMoney());
                credit->setValue(rows.value(QStringLiteral("KWOTA_MA")).toMoney());
                account->setFocus();
            });
}

// The module goes first, as it prepares the rows that are then shown. The column settings are
// applied on each click, before the rows are given to the grid.
void TfmRap1Poz::BtnDodDekretClick() {
    module_->BtnDodDekretClick();
    // The cost kind columns only where the installation shows them.
    data::DataSet& rows = module_->Decrees().Rows();
    const bool costKinds = TDecrees::CostKindsShown();
    for (const char* name : {"RO_KO", "RO_KO1"}) {
        const int i = rows.fieldIndex(QString::fromLatin1(name));
        // A negative index means the rows have no such field, and it must not be used to reach
        // one.
        if (i < 0) continue;
        rows.field(i).visible = costKinds;
        // Only RO_KO gets a caption here; RO_KO1 keeps the one it has.
        if (QLatin1String(name) == QLatin1String("RO_KO")) rows.field(i).displayLabel = QStringLiteral("RK");
    }
    decreeGrid_->setDataSet(&rows);
    decreePanel_->show();
    decreeGrid_->view()->setFocus();
}

// Does nothing until the module has marked decrees as entered. Storing into a blank row adds a new
// blank one, while correcting a row that already has an account adds none, so corrections do not
// pile up empty rows.
void TfmRap1Poz::StoreDecree(const QString& account, core::Money debit, core::Money credit,
                             const QString& invoice, const QString& costKind, const QString& costKind1) {
    if (!module_->DecreesEntered) return;
    TDecrees& decrees = module_->Decrees();
    data::DataSet& rows = decrees.Rows();
    // Has to be read before Store: afterwards the row may carry the new account and would no
    // longer look blank.
    const bool wasBlank = rows.value(QStringLiteral("KONTO")).toString().trimmed().isEmpty();
    decrees.Store(account, debit.toDecimal(), credit.toDecimal(), costKind, costKind1, invoice);
    // A blank row waits for the next decree.
    if (wasBlank) {
        decrees.AppendBlank();
    }
}

void TfmRap1Poz::BtnDDdelClick() {
    if (!module_->DecreesEntered) return;
    module_->Decrees().DeleteCurrent();
    decreeGrid_->view()->setFocus();
}

// The typed fields are taken over first, so that the registration works from what the window shows
// now.
void TfmRap1Poz::BtnNowaFaClick() {
    takeFields();
    module_->RegisterNewInvoice();
}

// ActivationChange comes both when the window gains and when it loses activation, so
// isActiveWindow() picks out the gain. With ReturnFlag at 1 the module is then asked for the
// outcome, and the invoice number is rewritten only if it answers true.
void TfmRap1Poz::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || module_->ReturnFlag != 1) return;
    if (module_->ReturnFromInvoiceEntry()) {
        invoiceNumber_->setText(module_->F.invoiceNumber);
        invoiceNumber_->setFocus();
    }
}

// Passes the key to the module, which decides whether the several-invoices page is wanted. F3 then
// puts focus on the amount to spread, the other three on the invoice number. A key outside the
// four leaves the page as it is.
void TfmRap1Poz::SeveralKey(int key) {
    takeFields();
    bool shown = false;
    switch (key) {
    case Qt::Key_F3:
        shown = module_->BtnF3Click();
        break;
    case Qt::Key_F5:
        shown = module_->BtnF5Click();
        break;
    case Qt::Key_F6:
        shown = module_->BtnF6Click();
        break;
    case Qt::Key_F8:
        shown = module_->BtnF8Click();
        break;
    default:
        return;
    }
    // A refused key leaves the window alone only while it is still in single-line mode. If
    // SingleLinePage is already false, the page is shown again even though this key brought
    // nothing.
    if (!shown && module_->SingleLinePage) return;
    showSeveralPage();
    (key == Qt::Key_F3 ? static_cast<QWidget*>(spread_) : static_cast<QWidget*>(severalNumber_))->setFocus();
}

// SeveralInCurrency must be settled before the call, as it decides the grid, the box title and
// where the rows are attached. The contractor and the decrees button are locked while the page is
// open; backToContractor unlocks them.
void TfmRap1Poz::showSeveralPage() {
    const bool inCurrency = module_->SeveralInCurrency;
    listGrid()->setDataSet(&module_->Invoices());
    severalGrid_->setVisible(!inCurrency);
    currencyGrid_->setVisible(inCurrency);
    severalPage_->show();
    contractor_->setEnabled(false);
    btnDecrees_->setEnabled(false);
    paymentBox_->setTitle(module_->SeveralInCurrency ? textFRap1pozSeveral("Wpłata WALUTA")
                                                     : textFRap1pozSeveral("Kwota wpłaty PLN"));
    showSums();
}

// Asks the module's flag on each call, so callers should not keep the result: a later F-key may
// switch the page between PLN and currency.
widgets::DBGrid* TfmRap1Poz::listGrid() const {
    return module_->SeveralInCurrency ? currencyGrid_ : severalGrid_;
}

bool TfmRap1Poz::isListView(QObject* watched) const {
    return watched == severalGrid_->view() || watched == currencyGrid_->view();
}

// Prints the module's totals without computing them; code that changes the list must have them
// recalculated first.
void TfmRap1Poz::showSums() {
    severalSums_->setText(textFRap1pozSeveral("Przychód: ") + module_->SeveralReceipts.toString() +
                          textFRap1pozSeveral("   Rozchód: ") + module_->SeveralPayments.toString() +
                          textFRap1pozSeveral("   Kwota operacji: ") + module_->SeveralTotal.toString());
}

// The amount, date and account come from the module on each opening and overwrite whatever was
// left in the box, so an entry abandoned with Escape does not carry over.
void TfmRap1Poz::openPaymentBox() {
    const TdmRap1Poz::PaymentBox box = module_->PaymentBoxFor();
    boxAmount_->setValue(box.amount);
    boxDate_->setDate(box.date);
    boxAccount_->setText(box.account);
    paymentBox_->show();
    boxAmount_->setFocus();
}

// An empty part means there is nothing to compose, and that counts as success with the text
// unchanged. Otherwise ChosenAccount carries the part into the dialog and the composed account
// out, so it must be set before the window opens and read straight after it returns.
bool TfmRap1Poz::composeParagraphAccount(QLineEdit* field) {
    const QString part = module_->ParagraphPartOf(field->text());
    if (part.isEmpty()) return true;
    core::g().ChosenAccount = part;
    core::OpenMenuWindow(QStringLiteral("TfmKontoParagraf"));
    const QString composed = core::g().ChosenAccount.trimmed();
    if (composed.isEmpty()) return false;
    field->setText(composed);
    return true;
}

// The account is composed before the box is read, because box.account is taken from the field. If
// the composing or the module refuses, the box stays open with focus in the account; only an
// accepted payment closes it and returns to the list.
void TfmRap1Poz::BtnOkClick() {
    // A payment booked by budget paragraphs takes its account whole.
    if (!composeParagraphAccount(boxAccount_)) {
        boxAccount_->setFocus();
        return;
    }
    TdmRap1Poz::PaymentBox box;
    box.amount = boxAmount_->value().value_or(core::Money());
    box.date = boxDate_->date();
    box.account = boxAccount_->text().trimmed();
    if (!module_->PaymentBoxOk(box)) {
        boxAccount_->setFocus();
        return;
    }
    paymentBox_->hide();
    showSums();
    severalNumber_->clear();
    listGrid()->view()->setFocus();
}

// The module may change the account text, so it is written back before BtnOkClick, which reads the
// field again. With a result other than Accepted the box stays open for another try.
void TfmRap1Poz::BoxAccountEnter() {
    QString account = boxAccount_->text();
    const TdmRap1Poz::BoxAccount result = module_->PaymentBoxAccountEnter(account);
    boxAccount_->setText(account);
    if (result == TdmRap1Poz::BoxAccount::Accepted)
        BtnOkClick();
    else
        boxAccount_->setFocus();
}

// Undoes showSeveralPage. SingleLinePage goes back to true, so a later refused F-key will not
// bring the page up again. The contractor must be enabled before setFocus, because a disabled
// field cannot take focus.
void TfmRap1Poz::backToContractor() {
    module_->SeveralTotal = module_->SeveralReceipts = module_->SeveralPayments = core::Money();
    module_->SingleLinePage = true;
    severalPage_->hide();
    paymentBox_->hide();
    btnDecrees_->setEnabled(true);
    contractor_->setEnabled(true);
    contractor_->setFocus();
}

// Returns true when the key was dealt with here, even if it led to nothing, and false when other
// handling may go on. A branch depends on both the key and the widget, so the same key can mean
// different things in different fields.
bool TfmRap1Poz::severalKeyEvent(QObject* watched, int key) {
    // These keys start the several-invoices work only from the invoice number or the contractor.
    // F5 in the payment box's account is another command, handled further down.
    if ((key == Qt::Key_F3 || key == Qt::Key_F5 || key == Qt::Key_F6 || key == Qt::Key_F8) &&
        (watched == invoiceNumber_ || watched == contractor_)) {
        SeveralKey(key);
        return true;
    }
    // F10 is not tied to a field, only to the page being visible, so it works from whichever
    // watched widget has focus.
    if (key == Qt::Key_F10 && severalPage_->isVisible()) {
        searchNumber_->setFocus();
        return true;
    }
    if (watched == spread_ && isEnter(key)) {
        module_->DistributePayment(spread_->value().value_or(core::Money()));
        showSums();
        listGrid()->view()->setFocus();
        return true;
    }
    if (watched == searchNumber_ && isEnter(key)) {
        // When no row is found, focus stays in the search field so the number can be corrected.
        if (module_->FindInvoiceRow(searchNumber_->text())) listGrid()->view()->setFocus();
        return true;
    }
    if (watched == severalNumber_ && (isEnter(key) || key == Qt::Key_F4)) {
        // The check box is read only here, so ticking it changes nothing until the next Enter or
        // F4. Enter searches with mode 1 and F4 with mode 4, and the payment box opens only if the
        // module answers true.
        module_->ShowSettled = showSettled_->isChecked();
        if (module_->Wybierz2FaktureDoZaplaty(key == Qt::Key_F4 ? 4 : 1, severalNumber_->text()))
            openPaymentBox();
        showSums();
        return true;
    }
    // A row with an invoice number goes straight to the payment box. In a blank row the module
    // decides: a note opens the payment box, a new invoice opens its own group, and None leaves
    // the list as it was.
    if (isListView(watched) && isEnter(key)) {
        data::DataSet& list = module_->Invoices();
        // The key is still reported as handled, so Enter on an empty list does not reach other
        // handling.
        if (!list.active() || list.isEmpty()) return true;
        if (!list.value(QStringLiteral("NUMFAK")).toString().trimmed().isEmpty()) {
            openPaymentBox();
        } else {
            switch (module_->NewDocumentInBlankRow()) {
            case TdmRap1Poz::NewDocument::Note:
                openPaymentBox();
                break;
            case TdmRap1Poz::NewDocument::NewInvoiceGroup:
                openNewInvoiceGroup();
                break;
            case TdmRap1Poz::NewDocument::None:
                break;
            }
        }
        showSums();
        return true;
    }
    // Escape on the list does not leave the page by itself. It offers to book the entered lines:
    // yes saves the whole entry, no keeps the user on the list.
    if (isListView(watched) && key == Qt::Key_Escape) {
        if (core::interaction().confirm(textFRap1pozSeveral("Czy zaksięgować wprowadzone pozycje ?")))
            BtnZapiszClick();
        return true;
    }
    // Enter leads through the box from amount to date to account, and there BoxAccountEnter
    // confirms the whole box.
    if (watched == boxAmount_ && isEnter(key)) {
        boxDate_->setFocus();
        return true;
    }
    if (watched == boxDate_ && isEnter(key)) {
        boxAccount_->setFocus();
        return true;
    }
    if (watched == boxAccount_ && isEnter(key)) {
        BoxAccountEnter();
        return true;
    }
    // An account with a paragraph part is composed in its dialog, any other is picked from the
    // chooser. The result of composing is not needed here, since a dialog left without an account
    // keeps the field's text and nothing is stored yet.
    if (watched == boxAccount_ && key == Qt::Key_F5) {
        if (module_->ParagraphPartOf(boxAccount_->text()).isEmpty())
            masterdata::ChooseAccountInEdit(boxAccount_);
        else
            composeParagraphAccount(boxAccount_);
        return true;
    }
    // The group follows the same pattern: number, issue date, receipt date, value, and Enter in
    // the value stores the row.
    if (watched == newNumber_ && isEnter(key)) {
        newIssued_->setFocus();
        return true;
    }
    if (watched == newIssued_ && isEnter(key)) {
        newReceived_->setFocus();
        return true;
    }
    if (watched == newReceived_ && isEnter(key)) {
        newValue_->setFocus();
        return true;
    }
    if (watched == newValue_ && isEnter(key)) {
        newInvoiceValueEnter();
        return true;
    }
    // Escape from any of the group's four text and date fields closes it without storing.
    if ((watched == newNumber_ || watched == newIssued_ || watched == newReceived_ || watched == newValue_) &&
        key == Qt::Key_Escape) {
        QuitNewFa();
        return true;
    }
    // The payment is dropped by only hiding the box; PaymentBoxOk is not called, so neither the
    // row nor the sums change.
    if ((watched == boxAmount_ || watched == boxDate_ || watched == boxAccount_) && key == Qt::Key_Escape) {
        paymentBox_->hide();
        listGrid()->view()->setFocus();
        return true;
    }
    return false;
}

} // namespace cash
