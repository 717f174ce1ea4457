/*
 * Asks how much of an invoice is paid at once, and in the debt collection case also on which date,
 * and answers through the globals. The active register, read in the constructor, decides which of
 * the two forms is shown. The caller puts the proposed amount into PaidAtEntryAmount first; the
 * constructor moves it into the field and clears the global, which stays zero until Enter or the
 * save button stores an amount there.
 */
#include "registers/windows/fWpiszGK.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace registers {

TfmWpiszGK::TfmWpiszGK(QWidget* parent) : QDialog(parent) {
    core::Globals& g = core::g();
    // An empty or non-numeric register converts to 0 and so counts as debt collection. Register 3
    // gives the cash form, headed with that register's name and without the date.
    const int reg = g.ActiveRegister.trimmed().toInt();
    const bool collection = reg <= 0;
    setWindowTitle(collection ? QStringLiteral("Kwota do windykacji")
                              : QStringLiteral("Wpisywanie gotówki do kasy"));
    auto* root = new QVBoxLayout(this);
    heading_ = new QLabel(
        collection ? QStringLiteral("Jaką kwotę wpisać do windykacji ?") : core::RegisterName(reg), this);
    root->addWidget(heading_);
    lbKasa_ = new QLabel(QStringLiteral("Jaką kwotę wpisac do kasy"), this);
    lbKasa_->setVisible(!collection);
    root->addWidget(lbKasa_);
    edKwota_ = new widgets::CurrencyEdit(this);
    edKwota_->setObjectName(QStringLiteral("edKwota"));
    root->addWidget(edKwota_);
    datePanel_ = new QWidget(this);
    auto* dp = new QHBoxLayout(datePanel_);
    dp->addWidget(new QLabel(QStringLiteral("Data zapłaty"), datePanel_));
    edDataZaplaty_ = new widgets::DateEdit(datePanel_);
    edDataZaplaty_->setObjectName(QStringLiteral("edDataZaplaty"));
    dp->addWidget(edDataZaplaty_);
    datePanel_->setVisible(collection);
    if (collection) edDataZaplaty_->setDate(g.PaidAtEntryDate);
    root->addWidget(datePanel_);
    auto* buttons = new QHBoxLayout;
    btnZapisz_ = widgets::button(this, QStringLiteral("&Zapisz"), "btnZapisz");
    btnRezygnacja_ = widgets::button(this, QStringLiteral("&Rezygnacja"), "btnRezygnacja");
    buttons->addWidget(btnZapisz_);
    buttons->addWidget(btnRezygnacja_);
    root->addLayout(buttons);
    connect(btnZapisz_, &QPushButton::clicked, this, &TfmWpiszGK::Save);
    connect(btnRezygnacja_, &QPushButton::clicked, this, &TfmWpiszGK::Cancel);
    edKwota_->installEventFilter(this);
    edDataZaplaty_->installEventFilter(this);

    // The amount proposed is shown; until it is confirmed nothing is paid.
    edKwota_->setValue(g.PaidAtEntryAmount);
    // Cleared after the field has taken the proposal; the other way round the field would show
    // zero.
    g.PaidAtEntryAmount = {};
    edKwota_->setFocus();
}

// An empty field counts as a zero amount.
void TfmWpiszGK::takeAmount() {
    core::g().PaidAtEntryAmount = edKwota_->value().value_or(core::Money());
}

void TfmWpiszGK::Save() {
    takeAmount();
    // isHidden tells whether the panel itself was switched off, whatever the state of the dialog
    // around it. In the cash form the date in the globals is left untouched.
    if (!datePanel_->isHidden()) core::g().PaidAtEntryDate = edDataZaplaty_->date();
    accept();
}

void TfmWpiszGK::Cancel() {
    // In the debt collection form, Enter in the amount has already stored it before the date is
    // asked, so the button has to clear it again.
    core::g().PaidAtEntryAmount = {};
    reject();
}

// Enter walks from the amount to the date and then saves; without the date panel it accepts at
// once. The key is consumed here, so it does not go on to press the dialog's default button.
bool TfmWpiszGK::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edKwota_) {
                takeAmount();
                if (!datePanel_->isHidden())
                    edDataZaplaty_->setFocus();
                else
                    accept();
                return true;
            }
            if (o == edDataZaplaty_) {
                Save();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void ShowCashAmountDialog() {
    // The modal loop still runs events, so this function can be called again while the dialog is
    // open; that second call returns without asking. The pointer clears itself when the dialog
    // goes out of scope.
    static QPointer<TfmWpiszGK> open;
    if (open) return;
    TfmWpiszGK dialog;
    open = &dialog;
    core::interaction().execModal(dialog);
}

} // namespace registers
