/*
 * Shows a modal list from which the user picks one text or ticks several, and hands the result
 * back through reference arguments. Both picking functions build the dialog on the stack, fill one
 * of its two lists, choose the panel with showSingle or showMany, and run it through
 * core::interaction(). The flag multiple_ set by that choice decides where the focus goes and
 * whether Escape confirms or cancels. The key filter serves the tick list alone.
 */
#include "ui/FDoWyboru.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TFmDoWyboru::TFmDoWyboru(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FmDoWyboru"));
    setWindowTitle(QStringLiteral("Wybierz :"));
    auto* lay = new QVBoxLayout(this);

    panelLista_ = new QWidget(this);
    panelLista_->setObjectName(QStringLiteral("PanelLista"));
    auto* l1 = new QVBoxLayout(panelLista_);
    l1->setContentsMargins(0, 0, 0, 0);
    lista_ = new QListWidget(panelLista_);
    lista_->setObjectName(QStringLiteral("Lista"));
    l1->addWidget(lista_);
    lay->addWidget(panelLista_, 1);

    panelCheckLista_ = new QWidget(this);
    panelCheckLista_->setObjectName(QStringLiteral("PanelCheckLista"));
    auto* l2 = new QVBoxLayout(panelCheckLista_);
    l2->setContentsMargins(0, 0, 0, 0);
    checkLista_ = new QListWidget(panelCheckLista_);
    checkLista_->setObjectName(QStringLiteral("CheckLista"));
    // The dialog sees the tick list's keys before the list does; eventFilter depends on this.
    checkLista_->installEventFilter(this);
    l2->addWidget(checkLista_);
    lay->addWidget(panelCheckLista_, 1);
    // Both panels start hidden, so showSingle or showMany has to be called before the dialog runs,
    // or no list appears.
    panelLista_->hide();
    panelCheckLista_->hide();

    auto* row = new QHBoxLayout;
    zatwierdz_ = widgets::button(this, QStringLiteral("&Zatwierdź"), "btnZatwierdz");
    plus_ = widgets::button(this, QStringLiteral("+"), "btnPlus");
    minus_ = widgets::button(this, QStringLiteral("-"), "btnMinus");
    wyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    for (QPushButton* b : {zatwierdz_, plus_, minus_, wyjscie_}) {
        // Without this, Enter could press a button instead of being left to the list.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);

    connect(zatwierdz_, &QPushButton::clicked, this, &QDialog::accept);
    // done() does not pass through reject(), which in multiple mode would accept. ResultNo differs
    // from QDialog::Accepted, so the picking functions treat it as a cancel.
    connect(wyjscie_, &QPushButton::clicked, this, [this] { done(ResultNo); });
    connect(plus_, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(minus_, &QPushButton::clicked, this, [this] { tickAll(false); });
    // Enter or a double click on an item chooses it.
    connect(lista_, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(checkLista_, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* it) {
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void TFmDoWyboru::showSingle() {
    multiple_ = false;
    panelLista_->show();
    panelCheckLista_->hide();
    plus_->hide();
    minus_->hide();
}

void TFmDoWyboru::showMany() {
    multiple_ = true;
    panelCheckLista_->show();
    panelLista_->hide();
    plus_->show();
    minus_->show();
}

void TFmDoWyboru::tickAll(bool on) {
    for (int i = 0; i < checkLista_->count(); ++i)
        checkLista_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QStringList TFmDoWyboru::ticked() const {
    QStringList out;
    for (int i = 0; i < checkLista_->count(); ++i)
        if (checkLista_->item(i)->checkState() == Qt::Checked) out << checkLista_->item(i)->text();
    return out;
}

// A close request from the window system comes here too, as QDialog turns it into reject().
void TFmDoWyboru::reject() {
    // Escape confirms the ticks of the multiple choice.
    if (multiple_)
        accept();
    else
        QDialog::reject();
}

void TFmDoWyboru::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The first row is made current to give the arrow keys a start; the single list keeps the row
    // that PickFromList set before showing.
    if (multiple_) {
        if (checkLista_->count() > 0) checkLista_->setCurrentRow(0);
        checkLista_->setFocus();
    } else {
        lista_->setFocus();
    }
}

// Left and Up step back, Right and Down step forward, without wrapping: at row 0 Up is swallowed
// and nothing moves. Returning true keeps the key from the list; other keys, such as Space, still
// reach it.
bool TFmDoWyboru::eventFilter(QObject* o, QEvent* e) {
    if (o == checkLista_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int row = checkLista_->currentRow();
        switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            if (row > 0) checkLista_->setCurrentRow(row - 1);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
            if (row + 1 < checkLista_->count()) checkLista_->setCurrentRow(row + 1);
            return true;
        case Qt::Key_Plus:
            tickAll(true);
            return true;
        case Qt::Key_Minus:
            tickAll(false);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void PickFromList(const QStringList& items, const QString& current, const QString& caption, QString& chosen) {
    TFmDoWyboru dlg(QApplication::activeWindow());
    dlg.Lista()->addItems(items);
    // Taken before chosen is cleared, so one string may serve as both arguments. With "12" the
    // items "07 A", "12 B" give row 1; an empty text matches the first item, and no match leaves
    // row 0.
    const QString want = current.trimmed();
    int sel = 0;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].left(want.size()).trimmed() == want) {
            sel = i;
            break;
        }
    if (!items.isEmpty()) dlg.Lista()->setCurrentRow(sel);
    dlg.showSingle();
    if (!caption.isEmpty()) dlg.setWindowTitle(caption);
    chosen.clear();
    if (core::interaction().execModal(dlg) == QDialog::Accepted && dlg.Lista()->currentItem())
        chosen = dlg.Lista()->currentItem()->text();
}

bool PickManyFromList(const QStringList& items, QStringList& selection, const QString& caption) {
    TFmDoWyboru dlg(QApplication::activeWindow());
    dlg.showMany();
    const QString commaText = selection.join(u',');
    for (const QString& s : items) {
        auto* it = new QListWidgetItem(s, dlg.CheckLista());
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the box appear. An empty selection joins to an empty text,
        // so no item with text starts ticked.
        it->setCheckState(commaText.contains(s) ? Qt::Checked : Qt::Unchecked);
    }
    if (core::g().ChoiceContext == u"SPRTABELE") dlg.resize(300, dlg.height());
    if (!caption.isEmpty()) dlg.setWindowTitle(caption);
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return false;
    selection = dlg.ticked();
    return true;
}

} // namespace ui
