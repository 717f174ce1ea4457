/*
 * Dialog in which the operator picks columns for the contractor list and puts them in order. The
 * constructor fills the right list from the operator's stored text and the left one from the
 * available columns, and the buttons, double clicks and keys shift items between the two. Both
 * lists live only on screen until Save joins the right one, top to bottom, into a text, has it
 * checked and writes it for the current user. Whatever changes the contents of a list must end in
 * enableButtons, which derives the button states from the item counts.
 */
#include "masterdata/windows/fWybranePola.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "masterdata/ContractorList.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace masterdata {

namespace {

// Moves the rows (in the order given) from one list to the end of the other;
// the row at the first old place (or the last one) stays selected.
void moveRows(QListWidget* from, QListWidget* to, QList<int> rows) {
    // The guard is needed because min_element on an empty list has nothing to point at. Example
    // with A B C D E and rows 1 and 3: B and D are appended to the other list, then rows 3 and 1
    // are removed, and row 1, now C, becomes current.
    if (rows.isEmpty()) return;
    const int first = *std::min_element(rows.begin(), rows.end());
    for (int r : rows)
        to->addItem(from->item(r)->text());
    // Removal goes from the highest row down, so that taking one item does not shift the rows
    // still to be removed. takeItem hands over ownership, hence the delete.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows)
        delete from->takeItem(r);
    if (from->count() > 0) from->setCurrentRow(std::min(first, from->count() - 1));
}

// The rows come in the order in which the widget reports its selection; they are not sorted here,
// and moveRows appends in just that order.
QList<int> selectedRows(QListWidget* list) {
    QList<int> rows;
    for (QListWidgetItem* i : list->selectedItems())
        rows << list->row(i);
    return rows;
}

QList<int> allRows(QListWidget* list) {
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        rows << i;
    return rows;
}

} // namespace

TfmWybranePola::TfmWybranePola(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmWybranePola"));
    setWindowTitle(QStringLiteral("Wybrane pola"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Lista pól"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Wybrane pola"), this), 0, 2);
    left_ = new QListWidget(this);
    left_->setObjectName(QStringLiteral("ListaPol"));
    left_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting puts returned columns back in their alphabetical place. The right list must stay
    // unsorted, since its order is the choice itself and sorting would undo MoveUp and MoveDown.
    left_->setSortingEnabled(true);
    right_ = new QListWidget(this);
    right_->setObjectName(QStringLiteral("WybranePola"));
    right_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(left_, 1, 0);
    grid->addWidget(right_, 1, 2);
    auto* moves = new QVBoxLayout;
    struct B {
        const char* caption;
        const char* name;
        void (TfmWybranePola::*op)();
    };
    for (const B& b : {B{">", "btnDodaj", &TfmWybranePola::MoveSelected},
                       B{">>", "btnDodajWszystkie", &TfmWybranePola::MoveAll},
                       B{"<", "btnUsun", &TfmWybranePola::ReturnSelected},
                       B{"<<", "btnUsunWszystkie", &TfmWybranePola::ReturnAll}}) {
        QPushButton* p = widgets::button(this, QString::fromUtf8(b.caption), b.name);
        connect(p, &QPushButton::clicked, this, b.op);
        moves->addWidget(p);
    }
    grid->addLayout(moves, 1, 1);
    auto* side = new QVBoxLayout;
    for (const B& b : {B{"Przesuń w górę", "btnWGore", &TfmWybranePola::MoveUp},
                       B{"Przesuń w dół", "btnWDol", &TfmWybranePola::MoveDown},
                       B{"Usuń z listy wszystkie pozycje ", "btnWyczysc", &TfmWybranePola::ClearChosen}}) {
        QPushButton* p = widgets::button(this, QString::fromUtf8(b.caption), b.name);
        connect(p, &QPushButton::clicked, this, b.op);
        side->addWidget(p);
    }
    QPushButton* save = widgets::button(this, QStringLiteral("&Zapamiętaj"), "btnZapamietaj");
    // A refused choice keeps the dialog open, so that the operator can correct it.
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    QPushButton* close = widgets::button(this, QStringLiteral("Zamknij okno"), "btnZamknij");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    side->addStretch();
    side->addWidget(save);
    side->addWidget(close);
    grid->addLayout(side, 1, 3);
    connect(left_, &QListWidget::itemDoubleClicked, this, [this] { MoveSelected(); });
    // The focused list receives the keys before the dialog does, so Enter and Delete have to be
    // caught on the lists themselves.
    left_->installEventFilter(this);
    right_->installEventFilter(this);

    core::TdmBazaFB& dm = core::dmBazaFB();
    right_->addItems(ParseChosenFields(ReadChosenFieldsText(dm, core::g().UserId)));
    left_->addItems(ListableContractorColumns(dm, {QStringLiteral("KOD"), QStringLiteral("NIEAKTYWNY")}));
    enableButtons();
}

// Finds a button by its object name. enableButtons uses the result at once, so its names must
// match those in the constructor's tables.
QPushButton* TfmWybranePola::button(const char* name) const {
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// The dialog's result is not looked at, because Save has already written the choice before the
// dialog is accepted.
void TfmWybranePola::Pokaz() {
    TfmWybranePola d(QApplication::activeWindow());
    core::interaction().execModal(d);
}

void TfmWybranePola::enableButtons() {
    button("btnDodaj")->setEnabled(left_->count() > 0);
    button("btnDodajWszystkie")->setEnabled(left_->count() > 0);
    button("btnUsun")->setEnabled(right_->count() > 0);
    button("btnUsunWszystkie")->setEnabled(right_->count() > 0);
}

void TfmWybranePola::MoveSelected() {
    QList<int> rows = selectedRows(left_);
    std::reverse(rows.begin(), rows.end()); // the last selected first
    moveRows(left_, right_, rows);
    enableButtons();
}

void TfmWybranePola::MoveAll() {
    moveRows(left_, right_, allRows(left_));
    enableButtons();
}

void TfmWybranePola::ReturnSelected() {
    moveRows(right_, left_, selectedRows(right_));
    enableButtons();
}

void TfmWybranePola::ReturnAll() {
    moveRows(right_, left_, allRows(right_));
    enableButtons();
}

// Moves the current item only, whatever else is selected; row -1 (no current item) and row 0 are
// left alone. In A B C with row 2, C is taken out first and inserted at 1, giving A C B.
void TfmWybranePola::MoveUp() {
    const int r = right_->currentRow();
    if (r <= 0) return;
    right_->insertItem(r - 1, right_->takeItem(r));
    right_->setCurrentRow(r - 1);
}

// The target row counts in the list already shortened by takeItem: in A B C with row 0, A goes in
// at 1 of B C, giving B A C.
void TfmWybranePola::MoveDown() {
    const int r = right_->currentRow();
    if (r < 0 || r + 1 >= right_->count()) return;
    right_->insertItem(r + 1, right_->takeItem(r));
    right_->setCurrentRow(r + 1);
}

// Unlike ReturnAll, this drops the items without putting them in the left list. The stored choice
// stays as it was until Save.
void TfmWybranePola::ClearChosen() {
    if (!core::interaction().confirm(QStringLiteral("Wycofać wszystkie pozycje z listy ?"))) return;
    right_->clear();
    enableButtons();
}

// The joined text is checked before anything is written, so a refusal leaves the stored choice
// untouched.
bool TfmWybranePola::Save() {
    QStringList names;
    for (int i = 0; i < right_->count(); ++i)
        names << right_->item(i)->text();
    const QString text = ChosenFieldsText(names);
    const QString refusal = ChosenFieldsRefusal(text);
    if (!refusal.isEmpty()) {
        core::interaction().message(refusal);
        return false;
    }
    SaveChosenFieldsText(core::dmZapis(), core::g().UserId, text);
    return true;
}

void TfmWybranePola::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfmWybranePola::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (watched == left_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            MoveSelected();
            return true;
        }
        // Delete removes just the current item, even when several are selected, and the key is
        // consumed even when there is no current item.
        if (watched == right_ && key == Qt::Key_Delete) {
            if (QListWidgetItem* i = right_->currentItem()) delete right_->takeItem(right_->row(i));
            enableButtons();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace masterdata
