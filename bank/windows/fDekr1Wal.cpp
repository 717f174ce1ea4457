/*
 * Shows the postings of one entry in a modal window and lets the user add one, change its account,
 * delete it or print them. Pokaz builds the window, loads it and runs it until it closes. One
 * hidden panel serves both adding and changing: AddPosting and ChangeAccount set tag_ to 1 or 2
 * and show it, and Save reads tag_ to choose the write. Writes go through core::dmZapis, after
 * which LoadData opens the list again, so that grid and header figures are refreshed together.
 */
#include "bank/windows/fDekr1Wal.h"

#include "base/interaction/Interaction.h"
#include "core/db/FieldFormats.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/writer/dZapis.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bank {

namespace {

// A comma is accepted as the decimal point, so 12,5 reads as 12.5; text that does not parse counts
// as zero and raises no message.
Decimal typedAmount(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(u',', u'.');
    return Decimal::parse(t).value_or(Decimal());
}

} // namespace

TfmDekr1Wal::TfmDekr1Wal(const PostingsInput& in, QWidget* parent) : QDialog(parent), in_(in) {
    setWindowTitle(QStringLiteral("DEKRETY"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The order is tied to LoadData, which fills header_ by index: a caption moved here would
    // stand beside another figure.
    const char* captions[] = {"Wartość PLN", "Wartość waluta",  "Nr faktury",    "&Data faktury",
                              "Zapłata PLN", "Różnica kursowa", "Zapłata waluta"};
    for (int i = 0; i < 7; ++i) {
        header_[i] = new QLabel(this);
        form->addRow(QString::fromUtf8(captions[i]), header_[i]);
    }
    outer->addLayout(form);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&postings());
    // eventFilter needs the key and focus events of the grid's inner view and, further down, the
    // keys of the account edit.
    grid_->view()->installEventFilter(this);
    auto* menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("Skasuj dekret")), &QAction::triggered, this,
            &TfmDekr1Wal::DeleteCurrent);
    grid_->setPopupMenu(menu);
    outer->addWidget(grid_, 1);

    panel_ = new QWidget(this);
    auto* p = new QHBoxLayout(panel_);
    account_ = new QLineEdit(panel_);
    account_->setObjectName(QStringLiteral("edKonto"));
    account_->setToolTip(QStringLiteral("   F5 - wykaz kont     "));
    account_->installEventFilter(this);
    debit_ = new QLineEdit(panel_);
    credit_ = new QLineEdit(panel_);
    p->addWidget(new QLabel(QStringLiteral("Konto"), panel_));
    p->addWidget(account_);
    p->addWidget(new QLabel(QStringLiteral("Kwota WN"), panel_));
    p->addWidget(debit_);
    p->addWidget(new QLabel(QStringLiteral("Kwota MA"), panel_));
    p->addWidget(credit_);
    QPushButton* save = widgets::button(panel_, QStringLiteral("Zapisz"), "btnZapiszDD");
    QPushButton* cancel = widgets::button(panel_, QStringLiteral("Rezygnuj"), "btnRezygnuj");
    p->addWidget(save);
    p->addWidget(cancel);
    panel_->hide();
    outer->addWidget(panel_);
    masterdata::InstallAccountCompletion(account_);
    connect(account_, &QLineEdit::returnPressed, this, [this] {
        const QString checked = masterdata::CheckAccount(account_->text());
        // An empty answer leaves the focus in the account edit. When an account is being changed
        // the amount edits are hidden, so Enter goes straight to the save button.
        if (checked.isEmpty()) return;
        account_->setText(checked);
        if (tag_ == 1)
            debit_->setFocus();
        else
            button(QStringLiteral("btnZapiszDD"))->setFocus();
    });
    connect(debit_, &QLineEdit::returnPressed, credit_, qOverload<>(&QWidget::setFocus));
    connect(credit_, &QLineEdit::returnPressed, save, qOverload<>(&QWidget::setFocus));
    connect(save, &QPushButton::clicked, this, &TfmDekr1Wal::Save);
    connect(cancel, &QPushButton::clicked, panel_, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    const auto add = [&](const QString& caption, const char* name, void (TfmDekr1Wal::*slot)()) {
        QPushButton* b = widgets::button(this, caption, name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    add(QStringLiteral("&Dopisz dodatkowy dekret"), "btnDopisz", &TfmDekr1Wal::AddPosting);
    add(QStringLiteral("Popraw konto"), "btnPoprawKonto", &TfmDekr1Wal::ChangeAccount);
    // Printing is offered only if the print window is registered under this name; add returns the
    // button so that it can be disabled here.
    add(QStringLiteral("Wydruk"), "btnWydruk", &TfmDekr1Wal::PrintPostings)
        ->setEnabled(core::MenuWindow(QStringLiteral("TfmQRWydrPK")) != nullptr);
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(exit);
    outer->addLayout(buttons);
}

TfmDekr1Wal::~TfmDekr1Wal() = default;

void TfmDekr1Wal::Pokaz(const PostingsInput& in) {
    TfmDekr1Wal w(in);
    w.LoadData();
    core::interaction().execModal(w);
}

QPushButton* TfmDekr1Wal::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

// Opens the list anew and refills header, columns and focus, so it serves the first display and
// each reload. Focusing the view also hides the edit panel through eventFilter.
void TfmDekr1Wal::LoadData() {
    const PostingsHeader h = list_.open(in_);
    const auto amount = [](const Decimal& d) { return d.rescaled(2).toString(); };
    header_[0]->setText(amount(h.valuePln));
    header_[1]->setText(amount(h.valueCurrency));
    header_[2]->setText(in_.invoice);
    header_[3]->setText(in_.invoiceDate.toString(QStringLiteral("dd.MM.yyyy")));
    header_[4]->setText(amount(h.paidPln));
    header_[5]->setText(amount(h.exchangeDifference));
    header_[6]->setText(amount(h.paidCurrency));
    QList<widgets::GridColumn> cols;
    for (const char* f : {"KONTO", "KWOTA_WN", "KWOTA_MA", "REJ", "DATA", "NUMFAK", "LP_REJ", "WSK"})
        cols << widgets::GridColumn(QString::fromLatin1(f));
    grid_->setColumns(cols);
    grid_->view()->setFocus();
}

// A key of 0 means no current row: ChangeAccount then does nothing, PrintPostings falls back to
// the package of the input, and Save and DeleteCurrent pass the 0 on.
int TfmDekr1Wal::currentKey() {
    if (!postings().active() || postings().isEmpty() || postings().recNo() < 0) return 0;
    return static_cast<int>(postings().value(QStringLiteral("KLUCZ")).toInt());
}

void TfmDekr1Wal::AddPosting() {
    account_->clear();
    debit_->setText(QStringLiteral("0"));
    credit_->setText(QStringLiteral("0"));
    // An earlier ChangeAccount may have hidden the amount edits.
    debit_->setVisible(true);
    credit_->setVisible(true);
    tag_ = 1;
    panel_->show();
    account_->setFocus();
}

void TfmDekr1Wal::ChangeAccount() {
    if (currentKey() == 0) return;
    // Postings of the fixed kind keep their account, so the panel does not open for them.
    if (postings().value(QStringLiteral("WSK")).toInt() == FixedAccountKind) return;
    account_->setText(postings().value(QStringLiteral("KONTO")).toString().trimmed());
    debit_->setVisible(false);
    credit_->setVisible(false);
    tag_ = 2;
    panel_->show();
    account_->setFocus();
}

void TfmDekr1Wal::Save() {
    const int key = currentKey();
    const QString account = account_->text().trimmed();
    const PostingOutcome outcome =
        tag_ == 1 ? AddPostings(core::dmZapis(), key, account, typedAmount(debit_), typedAmount(credit_))
                  : ChangePostingAccount(core::dmZapis(), key, account, in_.entryKey);
    // A failed write leaves the panel open with the typed values; any other outcome closes it.
    if (outcome == PostingOutcome::Failed) return;
    panel_->hide();
    LoadData();
    // Has to follow LoadData, which opens the list again; it looks up a row with the account just
    // entered.
    postings().locate(QStringLiteral("KONTO"), {fb::Value(account)});
    grid_->view()->setFocus();
}

void TfmDekr1Wal::DeleteCurrent() {
    // Only Nothing skips the reload; a failed deletion also refreshes the list.
    if (DeletePosting(core::dmZapis(), currentKey()) == PostingOutcome::Nothing) return;
    LoadData();
}

void TfmDekr1Wal::PrintPostings() {
    const int package =
        currentKey() ? static_cast<int>(postings().value(QStringLiteral("NR_PACZKI")).toInt()) : in_.package;
    const QVariantMap request = PostingsPrintRequest(package);
    // FormCommand is global, so it is set just for this call and emptied afterwards; otherwise a
    // window opened later would find it still set.
    core::g().FormCommand = QStringLiteral("WPKPODFAKTURA");
    core::OpenMenuWindow(QStringLiteral("TfmQRWydrPK"), {request});
    core::g().FormCommand.clear();
}

bool TfmDekr1Wal::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == grid_->view() && key == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Returning true keeps Escape from QDialog, which would close the whole window when only
        // the panel should go.
        if (o == account_ && key == Qt::Key_Escape) {
            panel_->hide();
            return true;
        }
        if (o == account_ && key == Qt::Key_F5) {
            masterdata::ChooseAccountInEdit(account_);
            return true;
        }
    } else if (e->type() == QEvent::FocusIn && o == grid_->view()) {
        // Going back to the grid abandons an unfinished entry.
        panel_->hide();
    }
    return QDialog::eventFilter(o, e);
}

} // namespace bank
