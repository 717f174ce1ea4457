/*
 * Fills a modal dialog with one position of a cash report and hands the edited values back for
 * saving. The row data come from correction_: the constructor calls its Show(), and ShowRow copies
 * the Shown values and the edit rights into the widgets. Save gathers the widgets into a fresh
 * PositionValues, once CompleteAccount has passed a changed account, and accepts the dialog only
 * when the correction reports success. Up and Down on the exit button step to a neighbouring row.
 */
#include "cash/windows/fView1Kasy.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/writer/dFBDane.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cash {

namespace {

QString badAccountText() {
    return QStringLiteral("Nieprawidłowo wpisane konto !!");
}

// Only capital X and Y count, as contains() is case-sensitive by default; an account with a small
// x goes on to CheckAccount.
bool holdsTemplateLetters(const QString& account) {
    return account.contains(u'X') || account.contains(u'Y');
}

} // namespace

void TfmView1Kasy::Pokaz() {
    TfmView1Kasy w(QApplication::activeWindow());
    core::interaction().execModal(w);
}

TfmView1Kasy::TfmView1Kasy(QWidget* parent) : QDialog(parent), correction_(core::dmFBDane()) {
    setObjectName(QStringLiteral("fmView1Kasy"));
    setWindowTitle(QStringLiteral("Pozycja w raporcie kasowym"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    date_ = new widgets::DateEdit(this);
    nrDok_ = new QLineEdit(this);
    lp_ = new QLineEdit(this);
    contractor_ = new QLabel(this);
    invoice_ = new QLineEdit(this);
    text_ = new QLineEdit(this);
    debit_ = new widgets::CurrencyEdit(this);
    credit_ = new widgets::CurrencyEdit(this);
    paymentDate_ = new QLabel(this);
    account_ = new QLineEdit(this);
    accountName_ = new QLabel(this);
    reportNumber_ = new QLineEdit(this);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(account_);
    accountRow->addWidget(accountName_, 1);
    form->addRow(QStringLiteral("Data raportu"), date_);
    form->addRow(QStringLiteral("Symbol dokumentu"), nrDok_);
    form->addRow(QStringLiteral("Pozycja w raporcie"), lp_);
    form->addRow(QStringLiteral("Kontrahent"), contractor_);
    form->addRow(QStringLiteral("Numer faktury"), invoice_);
    form->addRow(QStringLiteral("Treść operacji"), text_);
    form->addRow(QStringLiteral("Przychód"), debit_);
    form->addRow(QStringLiteral("Rozchód"), credit_);
    form->addRow(QStringLiteral("Data zapłaty"), paymentDate_);
    form->addRow(QStringLiteral("KONTO"), accountRow);
    form->addRow(QStringLiteral("Numer raportu"), reportNumber_);
    root->addLayout(form);

    currency_ = new QWidget(this);
    auto* currency = new QHBoxLayout(currency_);
    currencyText_ = new QLabel(currency_);
    currency->addWidget(new QLabel(QStringLiteral("Kwota / Kurs"), currency_));
    currency->addWidget(currencyText_, 1);
    root->addWidget(currency_);

    exit_ = widgets::button(this, QStringLiteral("&Wyjście "), "BtnWyjscie");
    save_ = widgets::button(this, QStringLiteral("&Zapisz"), "BtnZapisz");
    root->addLayout(widgets::buttonRow({save_, exit_}));
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &TfmView1Kasy::Save);

    // The read-only state is passed as a callable, not as a value, because ShowRow sets it later
    // and again for each row.
    masterdata::InstallAccountCompletion(account_, [this] { return !account_->isReadOnly(); });
    account_->installEventFilter(this);
    exit_->installEventFilter(this);

    // Show() has to come first: ShowRow only copies what the correction already holds in Shown.
    correction_.Show();
    ShowRow();
}

TfmView1Kasy::~TfmView1Kasy() = default;

void TfmView1Kasy::ShowRow() {
    const PositionCorrection& c = correction_;
    const PositionValues& v = c.Shown;
    nrDok_->setText(v.documentNumber);
    lp_->setText(QString::number(v.position));
    date_->setDate(v.date);
    reportNumber_->setText(v.reportNumber);
    text_->setText(v.text);
    account_->setText(v.account);
    accountName_->setText(core::AccountName(v.account));
    debit_->setValue(v.debit);
    credit_->setValue(v.credit);
    invoice_->setText(v.invoice);
    contractor_->setText(c.ContractorCode);
    paymentDate_->setText(c.PaymentDate);
    currency_->setVisible(c.ShowsCurrency);
    currencyText_->setText(c.Currency + u' ' + c.CurrencyAmount.toString() + QStringLiteral(" / ") +
                           c.Rate.toString());
    // The cast gives the braced list one element type; with a DateEdit* among QLineEdit* the loop
    // could not deduce it.
    for (QLineEdit* e : {nrDok_, lp_, static_cast<QLineEdit*>(date_), reportNumber_, text_, account_})
        e->setReadOnly(!c.CanCorrect);
    debit_->setReadOnly(!c.AmountsEditable);
    credit_->setReadOnly(!c.AmountsEditable);
    invoice_->setReadOnly(!c.InvoiceEditable);
    save_->setVisible(c.CanCorrect);
}

// Works on a local copy and keeps the typed text, so that a refusal can put it back. The order is
// template letters, contractor code, then the check of the whole account. A read-only account
// counts as complete, which lets Enter move on.
bool TfmView1Kasy::CompleteAccount() {
    if (account_->isReadOnly()) return true;
    const QString typed = account_->text().trimmed();
    QString account = typed;
    auto refuse = [&] {
        core::interaction().message(badAccountText());
        account_->setText(typed);
        account_->setFocus();
        return false;
    };
    if (account.contains(QStringLiteral("--"))) return refuse();
    if (holdsTemplateLetters(account)) {
        // The template's X and Y are completed by the X/Y dialog, where it exists.
        core::Globals& gl = core::g();
        gl.ChosenAccount = account;
        gl.XYDialogTop = 400;
        gl.PickResult = QStringLiteral("Y");
        if (core::OpenMenuWindow(QStringLiteral("TfmXY"))) account = gl.ChosenAccount.trimmed();
        // Tested again because the window may have returned false, or left letters or a double
        // dash in the account.
        if (holdsTemplateLetters(account) || account.contains(QStringLiteral("--"))) return refuse();
    }
    const QString prefix = account.left(2);
    // Settlement accounts are known by the first two characters of the two templates: if one began
    // with 20, an account 20-1 would match and 40-1 would not. The contractor's code goes in only
    // when positive; toInt() gives 0 for an empty or non-numeric one.
    const bool settlement = prefix == core::ReceivablesAccountTemplate().left(2) ||
                            prefix == core::PayablesAccountTemplate().left(2);
    const int contractor = correction_.ContractorCode.toInt();
    if (settlement && contractor > 0) account = core::InsertCodeIntoAccount(account, contractor);
    const QString checked = masterdata::CheckAccount(account);
    if (checked.isEmpty()) return refuse();
    account_->setText(checked);
    accountName_->setText(core::AccountName(checked));
    return true;
}

void TfmView1Kasy::Save() {
    // An account left as shown skips the check, so correcting only the text does not fail over it.
    // A changed one must pass first, since CompleteAccount may rewrite the edit that is read
    // below.
    if (account_->text().trimmed() != correction_.Shown.account && !CompleteAccount()) return;
    PositionValues v;
    v.documentNumber = nrDok_->text().trimmed();
    v.position = lp_->text().trimmed().toInt();
    v.date = date_->date();
    v.reportNumber = reportNumber_->text().trimmed();
    v.text = text_->text().trimmed();
    v.account = account_->text().trimmed();
    v.debit = debit_->value().value_or(core::Money());
    v.credit = credit_->value().value_or(core::Money());
    v.invoice = invoice_->text().trimmed();
    if (correction_.Save(v)) accept();
}

// QDialog sends accept() and reject() alike through here, so the correction is closed after a
// successful save too.
void TfmView1Kasy::done(int result) {
    // Closing without a save changes nothing.
    correction_.Close();
    QDialog::done(result);
}

bool TfmView1Kasy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == account_) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (CompleteAccount()) text_->setFocus();
                // Swallowed even after a refusal, or QDialog would take Enter as a press of its
                // default button.
                return true;
            }
            if (key == Qt::Key_F5 && !account_->isReadOnly()) {
                if (masterdata::ChooseAccountInEdit(account_))
                    accountName_->setText(core::AccountName(account_->text()));
                return true;
            }
        }
        if (watched == exit_) {
            if (key == Qt::Key_Escape) {
                reject();
                return true;
            }
            // The arrows browse only while the exit button has the focus; passed on, they could
            // move the focus to another button. ShowRow then replaces what was typed with the new
            // row's values.
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                key == Qt::Key_Up ? correction_.Prior() : correction_.Next();
                ShowRow();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cash
