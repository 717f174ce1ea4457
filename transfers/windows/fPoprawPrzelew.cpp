/*
 * Lets the user correct one saved transfer in a modal dialog and hands the result over for saving.
 * Run builds the dialog for a key, the constructor reads the transfer into stored_, and fill
 * copies it into the edits. From then on stored_ is the baseline: AmountLeft measures a lowered
 * amount against it, and Save passes it on together with the values read back from the widgets.
 * When stored_ is empty there is nothing to correct, so Run returns without showing the dialog,
 * and the slots that use it test it first.
 */
#include "transfers/windows/fPoprawPrzelew.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/writer/dZapis.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "transfers/data/dPrzelewy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace transfers {

namespace {

// The limit holds for text set from code too: QLineEdit cuts whatever fill or AmountLeft puts in
// to maxLength characters, so it has to match the width of the stored column.
QLineEdit* textEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

widgets::DateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* e = new widgets::DateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

widgets::CurrencyEdit* amountEdit(QWidget* parent, const char* name) {
    auto* e = new widgets::CurrencyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

// A key of zero or less means the caller left the choice to the global EditedLineKey: Run(1, 0)
// with EditedLineKey at 57 opens transfer 57. The dialog lives on the stack, so it must run
// modally and is gone when this returns.
void TfmPoprawPrzelew::Run(int mode, int key) {
    TfmPoprawPrzelew dialog(dmPrzelewy(), mode, key > 0 ? key : core::g().EditedLineKey);
    if (!dialog.loaded()) return;
    core::interaction().execModal(dialog);
}

TfmPoprawPrzelew::TfmPoprawPrzelew(TdmPrzelewy& dm, int mode, int key, QWidget* parent)
    : QDialog(parent), dm_(dm), mode_(mode) {
    setObjectName(QStringLiteral("TfmPoprawPrzelew"));
    setWindowTitle(QStringLiteral("Poprawianie przelewu"));
    auto* root = new QVBoxLayout(this);

    auto* main = new QFormLayout;
    data_ = dateEdit(this, "edData");
    dataTran_ = dateEdit(this, "edDataTran");
    kwota_ = amountEdit(this, "edKwota");
    kwotaVat_ = amountEdit(this, "edKwotaVat");
    tytul1_ = textEdit(this, "edTytulem1", 40);
    tytul2_ = textEdit(this, "edTytulem2", 40);
    nip_ = textEdit(this, "edNip", 15);
    faktura_ = textEdit(this, "edFaktura", 33);
    split_ = new QCheckBox(QStringLiteral("SPLIT"), this);
    export_ = new QCheckBox(QStringLiteral("Przelew wysłany do banku"), this);
    bank_ = new QComboBox(this);
    bank_->setObjectName(QStringLiteral("cbBank"));
    main->addRow(QStringLiteral("Data wystawienia przelewu"), data_);
    main->addRow(QStringLiteral("Data transakcji"), dataTran_);
    main->addRow(QStringLiteral("Kwota przelewu"), kwota_);
    main->addRow(QStringLiteral("Kwota VAT"), kwotaVat_);
    main->addRow(QStringLiteral("Tytułem"), tytul1_);
    main->addRow(QStringLiteral("Tytułem cd"), tytul2_);
    main->addRow(QStringLiteral("NIP"), nip_);
    main->addRow(QStringLiteral("Faktura"), faktura_);
    main->addRow(QString(), split_);
    main->addRow(QString(), export_);
    main->addRow(QStringLiteral("Nasz bank"), bank_);
    root->addLayout(main);

    auto* payee = new QGroupBox(QStringLiteral("Dane wierzyciela"), this);
    auto* payeeForm = new QFormLayout(payee);
    kod_ = textEdit(payee, "edKod", 10);
    nazwa1_ = textEdit(payee, "edNazwa1", 70);
    nazwa2_ = textEdit(payee, "edNazwa2", 70);
    adres1_ = textEdit(payee, "edAdres1", 40);
    adres2_ = textEdit(payee, "edAdres2", 40);
    payeeForm->addRow(QStringLiteral("Kod"), kod_);
    payeeForm->addRow(QStringLiteral("Nazwa"), nazwa1_);
    payeeForm->addRow(QStringLiteral("Nazwa cd"), nazwa2_);
    payeeForm->addRow(QStringLiteral("Adres"), adres1_);
    payeeForm->addRow(QStringLiteral("Adres cd"), adres2_);
    root->addWidget(payee);

    auto* bankBox = new QGroupBox(QStringLiteral("Bank"), this);
    auto* bankForm = new QFormLayout(bankBox);
    bankW_ = textEdit(bankBox, "edBankW", 40);
    kontoW_ = textEdit(bankBox, "edKontoW", 40);
    bankForm->addRow(QStringLiteral("Bank"), bankW_);
    bankForm->addRow(QStringLiteral("Konto"), kontoW_);
    root->addWidget(bankBox);

    auto* extra = new QGroupBox(QStringLiteral("Wystaw dodatkowy przelew"), this);
    auto* extraForm = new QFormLayout(extra);
    issueAdditional_ = new QCheckBox(QStringLiteral("Wystaw też ten przelew"), extra);
    addKwota_ = amountEdit(extra, "edKwotaDodatkowa");
    addData_ = dateEdit(extra, "edDataDodatkowa");
    addDataTran_ = dateEdit(extra, "edDataTranDodatkowa");
    addTytul1_ = textEdit(extra, "edTytulemDodatkowy1", 40);
    addTytul2_ = textEdit(extra, "edTytulemDodatkowy2", 40);
    extraForm->addRow(QString(), issueAdditional_);
    extraForm->addRow(QStringLiteral("Kwota przelewu"), addKwota_);
    extraForm->addRow(QStringLiteral("Data wystawienia przelewu"), addData_);
    extraForm->addRow(QStringLiteral("Data transakcji"), addDataTran_);
    extraForm->addRow(QStringLiteral("Tytułem"), addTytul1_);
    extraForm->addRow(QStringLiteral("Tytułem cd"), addTytul2_);
    root->addWidget(extra);

    save_ = widgets::button(this, QStringLiteral("Zapamiętaj przelew"), "btnZapamietaj");
    auto* exit = widgets::button(this, QStringLiteral("Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({save_, exit}));
    connect(save_, &QPushButton::clicked, this, &TfmPoprawPrzelew::Save);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Both amount edits lead to the same slot, which reads the main amount from the form itself
    // and so needs no sender.
    connect(kwota_, &QLineEdit::editingFinished, this, &TfmPoprawPrzelew::AmountLeft);
    connect(addKwota_, &QLineEdit::editingFinished, this, &TfmPoprawPrzelew::AmountLeft);
    // Installed only once all edits exist, because the filter moves the focus between them and on
    // to addKwota_.
    for (QWidget* w :
         {static_cast<QWidget*>(data_), static_cast<QWidget*>(dataTran_), static_cast<QWidget*>(kwota_)})
        w->installEventFilter(this);

    // The transfer and the list of own banks are needed together. A database error in either is
    // shown and empties stored_, even if the transfer itself had been read, so loaded() is false
    // and Run does not open a half-filled form. Other exceptions are passed on.
    try {
        stored_ = ReadTransferForCorrection(dm_.database(), mode_, key);
        const QStringList banks = OwnBankEntries(dm_.database());
        bank_->addItems(banks);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
        stored_.reset();
    }
    // Comes after the bank entries are in the combo, since fill selects one of them.
    if (stored_) fill();
}

void TfmPoprawPrzelew::fill() {
    const TransferFields& f = stored_->fields;
    data_->setDate(f.issueDate);
    dataTran_->setDate(f.executionDate);
    kwota_->setValue(f.amount);
    kwotaVat_->setValue(f.vat);
    kod_->setText(QString::number(f.kod));
    nazwa1_->setText(f.name1);
    nazwa2_->setText(f.name2);
    adres1_->setText(f.address1);
    adres2_->setText(f.address2);
    bankW_->setText(f.bank);
    kontoW_->setText(f.account);
    tytul1_->setText(f.title1);
    tytul2_->setText(f.title2);
    nip_->setText(f.nip);
    faktura_->setText(f.invoiceNumber);
    export_->setChecked(f.exported);
    split_->setChecked(f.split);
    // Entries are matched by the number OwnBankNumberOfEntry takes from their text, not by the
    // whole text. shownFields reads the choice back with the same function, so both directions
    // agree on which bank an entry means.
    for (int i = 0; i < bank_->count(); ++i)
        if (OwnBankNumberOfEntry(bank_->itemText(i)) == f.ownBank) bank_->setCurrentIndex(i);
}

// Finds an edit by its column name in any letter case, so "nip" and "NIP" give the same one. Only
// plain text columns are known here; the dates and the amounts have accessors of their own. Any
// other name gives nullptr, which the caller has to check.
QLineEdit* TfmPoprawPrzelew::edit(const QString& field) const {
    const QString f = field.toUpper();
    if (f == u"KOD") return kod_;
    if (f == u"NAZWA_1W") return nazwa1_;
    if (f == u"NAZWA_2W") return nazwa2_;
    if (f == u"ADRES_1W") return adres1_;
    if (f == u"ADRES_2W") return adres2_;
    if (f == u"BANK_W") return bankW_;
    if (f == u"KONTO_W") return kontoW_;
    if (f == u"TYTULEM1") return tytul1_;
    if (f == u"TYTULEM2") return tytul2_;
    if (f == u"NIP") return nip_;
    if (f == u"NR_FAKTURY") return faktura_;
    return nullptr;
}

// Builds a fresh record from the widgets and leaves stored_ alone, so old and new values can be
// compared. An amount edit without a value counts as zero, which is why Save tests kwota_ before
// calling this. The code goes through toInt, where text that is not a whole number gives 0. Only
// the code and the NIP are trimmed; other texts are taken as typed.
TransferFields TfmPoprawPrzelew::shownFields() const {
    TransferFields f;
    f.issueDate = data_->date();
    f.executionDate = dataTran_->date();
    f.kod = kod_->text().trimmed().toInt();
    f.amount = kwota_->value().value_or(core::Money());
    f.vat = kwotaVat_->value().value_or(core::Money());
    f.name1 = nazwa1_->text();
    f.name2 = nazwa2_->text();
    f.address1 = adres1_->text();
    f.address2 = adres2_->text();
    f.bank = bankW_->text();
    f.account = kontoW_->text();
    f.ownBank = OwnBankNumberOfEntry(bank_->currentText());
    f.title1 = tytul1_->text();
    f.title2 = tytul2_->text();
    f.exported = export_->isChecked();
    f.split = split_->isChecked();
    f.nip = nip_->text().trimmed();
    f.invoiceNumber = faktura_->text();
    return f;
}

// The group is read whether or not its box is ticked; issue carries the tick along with the
// values.
AdditionalTransfer TfmPoprawPrzelew::shownAdditional() const {
    AdditionalTransfer a;
    a.issue = issueAdditional_->isChecked();
    a.amount = addKwota_->value().value_or(core::Money());
    a.issueDate = addData_->date();
    a.executionDate = addDataTran_->date();
    a.title1 = addTytul1_->text();
    a.title2 = addTytul2_->text();
    return a;
}

// Compares with the amount as loaded, not with the one typed before, so repeated calls do not add
// up: with 1000.00 stored, typing 800.00 and then 700.00 is measured from 1000.00 both times. When
// no additional transfer results, the group keeps what it shows. The box issueAdditional_ is not
// ticked here, so issuing the second transfer remains the user's decision.
void TfmPoprawPrzelew::AmountLeft() {
    if (!stored_) return;
    const auto extra = AdditionalForLowerAmount(stored_->fields.amount, shownFields());
    if (!extra) return;
    addKwota_->setValue(extra->amount);
    addData_->setDate(extra->issueDate);
    addDataTran_->setDate(extra->executionDate);
    addTytul1_->setText(extra->title1);
    addTytul2_->setText(extra->title2);
}

// Both checks come before anything is written and leave the dialog open with the focus on the
// field to mend. Only after them are the loaded and the shown values passed to the save.
void TfmPoprawPrzelew::Save() {
    // An amount that is not a number would be stored as zero.
    if (stored_ && !kwota_->value()) {
        core::interaction().message(QStringLiteral("Błędna kwota przelewu"));
        kwota_->setFocus();
        return;
    }
    // An account a bank file could not carry is mended here, not lost.
    if (stored_ && !AccountCharactersAllowed(kontoW_->text())) {
        core::interaction().message(AccountCharactersRefusal(), {}, core::MsgIcon::Error);
        kontoW_->setFocus();
        return;
    }
    if (stored_)
        SaveTransferCorrection(core::dmZapis(), core::dmBazaFB(), dm_, *stored_, shownFields(),
                               shownAdditional());
    // The dialog closes whatever the outcome; a failure has been shown.
    accept();
}

// Makes Enter walk from the issue date to the execution date, then to the amount and on to the
// additional amount. The tests look at the widget that got the key, not at the current focus, so
// one press moves one step. Returning true keeps the key from QDialog, which would otherwise press
// its default button and could save too early.
bool TfmPoprawPrzelew::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == data_) dataTran_->setFocus();
            if (watched == dataTran_) kwota_->setFocus();
            if (watched == kwota_) {
                // The swallowed key never reaches the line edit, so Enter itself does not raise
                // editingFinished; the additional group has to be filled before the focus lands in
                // it.
                AmountLeft();
                addKwota_->setFocus();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace transfers
