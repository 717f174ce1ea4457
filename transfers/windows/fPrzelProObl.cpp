/*
 * Asks which invoices to propose for payment and runs the computation while the dialog is still
 * open. Five radio buttons and their date fields lie in parallel arrays, and the index of the
 * checked one is the number passed to ProposalRangeOf(). The caller reads the chosen item and the
 * dates after the dialog has closed, so the object must still exist then.
 */
#include "transfers/windows/fPrzelProObl.h"
#include "transfers/windows/TransferWidgets.h"

#include "platform/widgets/Buttons.h"
#include "transfers/data/dPrzelewy.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace transfers {

TfmPrzelProObl::TfmPrzelProObl(TdmPrzelewy& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmPrzelProObl"));
    setWindowTitle(QStringLiteral("Przelewy proponowane - liczenie"));
    auto* root = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Które faktury wybrać"), this);
    auto* grid = new QGridLayout(group);
    // The order is part of the logic: the index selects the range type and decides which items
    // have an end date.
    static const char* const captions[5] = {"Platne w terminie", "Platne od ", "Zatwierdzone od ",
                                            "Wystawione od", "Nieuregulowane o terminie zapłaty do dnia"};
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 5; ++i) {
        items_[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        from_[i] = TransferDateEdit(group, nullptr, today);
        // The range of "Platne od " ends a month ahead; the other items take today.
        to_[i] = TransferDateEdit(group, nullptr, i == 1 ? today.addDays(30) : today);
        // Items 1 to 3 take a from-to range. Items 0 and 4 show one date; their hidden end field
        // still holds today's date and is passed along with it.
        const bool range = i >= 1 && i <= 3;
        to_[i]->setVisible(range);
        grid->addWidget(items_[i], i, 0);
        grid->addWidget(from_[i], i, 1);
        grid->addWidget(to_[i], i, 2);
    }
    // Buttons with the same parent exclude each other, so checking one here is enough to have
    // exactly one chosen.
    items_[1]->setChecked(true);
    root->addWidget(group);
    skipNegative_ = new QCheckBox(QStringLiteral("Opuścić kontrahentów, gdy saldo<0"), this);
    skipNegative_->setChecked(true);
    root->addWidget(skipNegative_);
    progress_ = new QProgressBar(this);
    root->addWidget(progress_);
    ok_ = widgets::button(this, QStringLiteral("OK"), "btnOK");
    cancel_ = widgets::button(this, QStringLiteral("Rezygnuj"), "btnRezygnuj");
    root->addLayout(widgets::buttonRow({ok_, cancel_}));
    connect(ok_, &QPushButton::clicked, this, &TfmPrzelProObl::btnOKClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmPrzelProObl::chosenItem() const {
    for (int i = 0; i < 5; ++i)
        if (items_[i]->isChecked()) return i;
    // The same item the constructor checks, so the fallback matches the default.
    return 1;
}

void TfmPrzelProObl::btnOKClick() {
    // Both buttons are locked so that neither can be pressed again during the computation.
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Goes through a member of dm and not as an argument, so it has to be set before
    // ComputeProposals().
    dm_.SkipNegativeBalances = skipNegative_->isChecked();
    const int i = chosenItem();
    // With the defaults on 1 June, item 1 gives 1 June to 1 July, 30 days later.
    const TdmPrzelewy::ProposalRange range =
        TdmPrzelewy::ProposalRangeOf(i, from_[i]->date(), to_[i]->date());
    // The dialog closes as after "OK" whatever the computation gave.
    dm_.ComputeProposals(range.method, range.from, range.to);
    // Override cursors are stacked in Qt, so this takes back exactly the one set above.
    QApplication::restoreOverrideCursor();
    ok_->setEnabled(true);
    cancel_->setEnabled(true);
    accept();
}

} // namespace transfers
