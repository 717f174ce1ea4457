/*
 * Lets the user pick one currency register from a list and hands its account back through a
 * parameter and a global. ChooseCurrencyRegister drives the path: it makes sure the register
 * dataset is open, has Fill build the lines, runs the dialog only if there are lines, and
 * publishes the account after an accepted choice. The list's keys, its double click and the
 * selection button all end in Choose.
 */
#include "bank/windows/fWyborZlistyB.h"

#include "bank/currency/CurrencyRegister.h"
#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bank {

TfmWyborZlistyB::TfmWyborZlistyB(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmWyborZlistyB"));
    setWindowTitle(QStringLiteral(" "));
    auto* lay = new QVBoxLayout(this);
    label_ = new QLabel(QStringLiteral("KTÓRY  REJESTR  WYBIERASZ ?"), this);
    lay->addWidget(label_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    lay->addWidget(list_);
    ok_ = widgets::button(this, QStringLiteral("Enter - wybór"), "btnWybor");
    cancel_ = widgets::button(this, QStringLiteral("ESC - rezygnacja"), "btnRezygnacja");
    lay->addWidget(ok_);
    lay->addWidget(cancel_);
    connect(ok_, &QPushButton::clicked, this, &TfmWyborZlistyB::Choose);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TfmWyborZlistyB::Choose);
    widgets::PickListKeys keys;
    keys.list = list_;
    keys.choose = [this] { Choose(); };
    keys.cancel = [this] { reject(); };
    widgets::InstallPickListKeys(keys);
}

bool TfmWyborZlistyB::Fill(data::DataSet& registers) {
    list_->clear();
    const CurrencyRegisterChoice c =
        CurrencyRegisterLines(registers, core::g().UserLogin, core::g().BankAccountCurrency);
    if (c.lines.isEmpty()) {
        // No currency register at all (a new database) is no missing right.
        core::interaction().message(c.anyOfKind ? QStringLiteral("Brak uprawnień do wyboru rejestru ")
                                                : ui::NoRegisterOfKindText(QStringLiteral("KW")),
                                    QString());
        return false;
    }
    list_->addItems(c.lines);
    list_->setCurrentRow(c.preselected);
    list_->setFocus();
    return true;
}

void TfmWyborZlistyB::Choose() {
    QListWidgetItem* it = list_->currentItem();
    if (!it) return;
    // The account is read back out of the displayed line, so the text built by
    // CurrencyRegisterLines and the parsing in AccountOfRegisterLine must stay in step.
    chosen_ = AccountOfRegisterLine(it->text());
    accept();
}

bool ChooseCurrencyRegister(QString& account) {
    // Cleared first so that each early return leaves the caller with an empty account.
    account.clear();
    data::DataSet& registers = masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblRejestry"));
    // A list that is already open is used as it stands; opening it again could replace what the
    // caller loaded.
    if (!registers.active()) masterdata::dmFBKartoteki().OpenRegisters(0);
    TfmWyborZlistyB d(QApplication::activeWindow());
    if (!d.Fill(registers)) return false;
    if (core::interaction().execModal(d) != QDialog::Accepted || d.chosen().isEmpty()) return false;
    account = d.chosen();
    // Written only after an accepted, non-empty choice; Fill uses it as the preselection next
    // time.
    core::g().BankAccountCurrency = account;
    return true;
}

} // namespace bank
