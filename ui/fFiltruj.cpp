/*
 * Provides two dialogs that only collect choices as text. TfmFiltruj builds a filter condition
 * line by line in a memo the user may also edit by hand, and FilterText() returns it as one
 * string. TfmSortujDowolnieQuery moves field names between two lists, adding a sort direction on
 * the way into the second and removing it on the way back; SortedEntries() returns that second
 * list. Its buttons, arrow keys and drops share the same move methods, so the direction is handled
 * alike whichever is used.
 */
#include "ui/fFiltruj.h"
#include "platform/widgets/Buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

namespace {
// The "OK" and "Anuluj" buttons at the foot of a dialog.
void addOkCancelRow(QDialog* dialog, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    auto* buttons = new QHBoxLayout;
    // The buttons are handed back through the reference parameters; each dialog connects them
    // itself.
    ok = widgets::button(dialog, QStringLiteral("OK"), "btnOK");
    cancel = widgets::button(dialog, QStringLiteral("Anuluj"), "btnAnuluj");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}
} // namespace

// ---------------------------------------------------------------- TfmFiltruj

TfmFiltruj::TfmFiltruj(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmFiltruj"));
    setWindowTitle(QStringLiteral("Filtrowanie"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lsPole = new QComboBox(this);
    lsPole->setObjectName(QStringLiteral("lsPole"));
    // Being editable, the box also accepts a field name that is not in its list.
    lsPole->setEditable(true);
    lsOperator = new QComboBox(this);
    lsOperator->setObjectName(QStringLiteral("lsOperator"));
    lsOperator->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<"), QStringLiteral("<="),
                          QStringLiteral("blank"), QStringLiteral("not blank")});
    edWartosc = new QLineEdit(this);
    edWartosc->setObjectName(QStringLiteral("edWartosc"));
    form->addRow(QStringLiteral("Pole"), lsPole);
    form->addRow(QStringLiteral("Operator"), lsOperator);
    form->addRow(QStringLiteral("Wartość"), edWartosc);
    lay->addLayout(form);

    auto* row = new QHBoxLayout;
    lsBooleanOperator = new QComboBox(this);
    lsBooleanOperator->setObjectName(QStringLiteral("lsBooleanOperator"));
    lsBooleanOperator->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
    // There is nothing to join while the memo is empty; conditionChanged() enables the box once it
    // has text.
    lsBooleanOperator->setEnabled(false);
    btnDodaj = widgets::button(this, QStringLiteral("&Dodaj"), "btnDodaj");
    btnWyczysc = widgets::button(this, QStringLiteral("&Wyczyść"), "btnWyczysc");
    // With auto-default off, Enter in the value field cannot press either of these buttons.
    for (QPushButton* b : {btnDodaj, btnWyczysc})
        b->setAutoDefault(false);
    row->addWidget(lsBooleanOperator);
    row->addWidget(btnDodaj);
    row->addWidget(btnWyczysc);
    lay->addLayout(row);

    memWarunek = new QPlainTextEdit(this);
    memWarunek->setObjectName(QStringLiteral("memWarunek"));
    lay->addWidget(memWarunek, 1);

    auto* opts = new QGroupBox(QStringLiteral("Opcje"), this);
    auto* ol = new QVBoxLayout(opts);
    cbCaseSensitive = new QCheckBox(QStringLiteral("Uwzględniaj wielkość liter"), opts);
    cbCaseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
    cbPartialCompare = new QCheckBox(QStringLiteral("Filtrowanie przybliżone"), opts);
    cbPartialCompare->setObjectName(QStringLiteral("cbPartialCompare"));
    cbPartialCompare->setChecked(true);
    ol->addWidget(cbCaseSensitive);
    ol->addWidget(cbPartialCompare);
    lay->addWidget(opts);

    addOkCancelRow(this, lay, btnOK, btnAnuluj);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDodaj, &QPushButton::clicked, this, &TfmFiltruj::AddLine);
    connect(btnWyczysc, &QPushButton::clicked, this, [this] { memWarunek->clear(); });
    // Follows the text itself, so typing in the memo and clearing it update the operator box just
    // as AddLine() does.
    connect(memWarunek, &QPlainTextEdit::textChanged, this, &TfmFiltruj::conditionChanged);
}

// Builds one condition. Field "Data wpisu", operator "=", value "d'or" and "AND" give: AND [Data
// wpisu] = 'd''or'. Brackets are added only to a name with a blank in it, and the value is quoted
// even when it is a number.
QString TfmFiltruj::ConditionLine(const QString& field, const QString& op, const QString& value,
                                  const QString& boolOperator) {
    QString name = field.contains(u' ') ? u'[' + field + u']' : field;
    // A quote inside the value is doubled, so the value cannot end early.
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    QString line = name + u' ' + op + QStringLiteral(" '") + v + u'\'';
    if (!boolOperator.isEmpty()) line.prepend(boolOperator + u' ');
    return line;
}

void TfmFiltruj::AddLine() {
    // Has to be read before the line is appended: the first condition gets no AND or OR in front,
    // later ones do.
    const bool hasLines = !memWarunek->toPlainText().isEmpty();
    memWarunek->appendPlainText(ConditionLine(lsPole->currentText(), lsOperator->currentText(),
                                              edWartosc->text(),
                                              hasLines ? lsBooleanOperator->currentText() : QString()));
}

QString TfmFiltruj::FilterText() const {
    const QString all = memWarunek->toPlainText();
    if (all.isEmpty()) return {};
    QString out;
    // Each line gets a blank in front, which keeps the last word of one line apart from the first
    // of the next. The result therefore starts with a blank, unless the memo is empty and so is
    // the result.
    for (const QString& line : all.split(u'\n'))
        out += u' ' + line;
    return out;
}

void TfmFiltruj::conditionChanged() {
    lsBooleanOperator->setEnabled(!memWarunek->toPlainText().isEmpty());
}

// ---------------------------------------------------------------- TfmSortujDowolnieQuery

TfmSortujDowolnieQuery::TfmSortujDowolnieQuery(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSortujDowolnieQuery"));
    setWindowTitle(QStringLiteral("Wybór pól do sortowania"));
    auto* lay = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* left = new QGroupBox(QStringLiteral("Dostępne pola"), this);
    auto* ll = new QVBoxLayout(left);
    lsSource = new QListWidget(left);
    lsSource->setObjectName(QStringLiteral("lsSource"));
    ll->addWidget(lsSource);
    auto* mid = new QVBoxLayout;
    btnRight = widgets::button(this, QStringLiteral("->"), "btnRight");
    btnLeft = widgets::button(this, QStringLiteral("<-"), "btnLeft");
    for (QPushButton* b : {btnRight, btnLeft})
        b->setAutoDefault(false);
    mid->addStretch();
    mid->addWidget(btnRight);
    mid->addWidget(btnLeft);
    mid->addStretch();
    auto* right = new QGroupBox(QStringLiteral("Sortowane pola"), this);
    auto* rl = new QVBoxLayout(right);
    lsDest = new QListWidget(right);
    lsDest->setObjectName(QStringLiteral("lsDest"));
    rl->addWidget(lsDest);
    lists->addWidget(left);
    lists->addLayout(mid);
    lists->addWidget(right);
    lay->addLayout(lists, 1);

    auto* how = new QGroupBox(QStringLiteral("Sposób sortowania"), this);
    auto* hl = new QHBoxLayout(how);
    rbAsc = new QRadioButton(QStringLiteral("&ASC"), how);
    rbDesc = new QRadioButton(QStringLiteral("&DESC"), how);
    rbAsc->setChecked(true);
    hl->addWidget(rbAsc);
    hl->addWidget(rbDesc);
    lay->addWidget(how);

    addOkCancelRow(this, lay, btnOK, btnAnuluj);

    for (QListWidget* l : {lsSource, lsDest}) {
        // Several entries can be selected and moved in one go.
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setDragDropMode(QAbstractItemView::DragDrop);
        l->setDefaultDropAction(Qt::MoveAction);
        // Both filters are needed: key presses arrive at the list itself, while drops arrive at
        // its viewport, and eventFilter() tells the two cases apart by the object.
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
    }
    connect(btnRight, &QPushButton::clicked, this, &TfmSortujDowolnieQuery::MoveRight);
    connect(btnLeft, &QPushButton::clicked, this, &TfmSortujDowolnieQuery::MoveLeft);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {
// Moves the selected entries of one list to the end of the other, each
// changed by the given function; the selection stays at the place of the
// first entry moved (or on the last entry).
void moveSelected(QListWidget* from, QListWidget* to, const std::function<QString(const QString&)>& change) {
    int first = -1;
    QList<int> rows;
    // Rows are gathered in ascending order, so the entries keep their relative order in the other
    // list and the first row found is the topmost.
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected()) rows << i;
    // Without a selection the current row is moved; without that either, nothing happens.
    if (rows.isEmpty() && from->currentRow() >= 0) rows << from->currentRow();
    if (rows.isEmpty()) return;
    first = rows.first();
    for (int r : rows)
        to->addItem(change(from->item(r)->text()));
    // Taking rows from the bottom up keeps the remaining numbers valid: with rows 1 and 3,
    // removing 1 first would shift row 3 to 2. takeItem() gives up ownership, so the item is
    // deleted here.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete from->takeItem(*it);
    from->clearSelection();
    if (from->count() > 0) {
        // With rows 1 and 3 of five moved, row 1 is selected next; with rows 3 and 4 moved, three
        // entries remain and the last, row 2, is selected. Repeated presses can thus walk through
        // the list.
        const int at = std::min(first, from->count() - 1);
        from->setCurrentRow(at);
        from->item(at)->setSelected(true);
    }
}
} // namespace

void TfmSortujDowolnieQuery::MoveRight() {
    // The direction is fixed at the moment of the move. Switching the radio buttons later does not
    // change entries already in the list; they have to go back and be moved again.
    const QString dir = rbDesc->isChecked() ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    moveSelected(lsSource, lsDest, [&](const QString& s) { return s + dir; });
}

void TfmSortujDowolnieQuery::MoveLeft() {
    moveSelected(lsDest, lsSource, [](const QString& s) {
        // Cuts the suffix MoveRight() added, blank included: five characters for " DESC", four for
        // " ASC". An entry without either goes back unchanged, and all land at the end of the
        // source list, not at their former place.
        if (s.endsWith(QLatin1String(" DESC"))) return s.left(s.size() - 5);
        if (s.endsWith(QLatin1String(" ASC"))) return s.left(s.size() - 4);
        return s;
    });
}

void TfmSortujDowolnieQuery::MoveWithin(int from, int to) {
    if (from < 0 || from >= lsDest->count() || from == to) return;
    QListWidgetItem* it = lsDest->takeItem(from);
    // Clamped after the entry is taken out, when the count is one lower, so the target is the
    // final position. In A, B, C, moving row 0 to 2 leaves B, C and inserts A at the end.
    to = std::clamp(to, 0, lsDest->count());
    lsDest->insertItem(to, it);
    lsDest->setCurrentItem(it);
}

QStringList TfmSortujDowolnieQuery::SortedEntries() const {
    QStringList out;
    // Entries come from top to bottom, each with its direction, as in "NAZWA DESC".
    for (int i = 0; i < lsDest->count(); ++i)
        out << lsDest->item(i)->text();
    return out;
}

bool TfmSortujDowolnieQuery::eventFilter(QObject* o, QEvent* e) {
    // Right in the source list and Left in the destination act like the buttons. Returning true
    // keeps the list from handling the same key as well.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == lsSource && k->key() == Qt::Key_Right) {
            MoveRight();
            return true;
        }
        if (o == lsDest && k->key() == Qt::Key_Left) {
            MoveLeft();
            return true;
        }
    }
    if (e->type() == QEvent::Drop) {
        // Drops are carried out here, so that entries gain or lose their direction.
        auto* d = static_cast<QDropEvent*>(e);
        // Null when the drag did not start in a list widget; such a drop is left to the default
        // handling.
        auto* source = qobject_cast<QListWidget*>(d->source());
        QListWidget* target =
            o == lsSource->viewport() ? lsSource : (o == lsDest->viewport() ? lsDest : nullptr);
        // A drop from the source list onto itself matches no branch below and is merely swallowed,
        // so the available fields keep their order.
        if (target && source) {
            if (source == lsSource && target == lsDest)
                MoveRight();
            else if (source == lsDest && target == lsSource)
                MoveLeft();
            else if (source == lsDest && target == lsDest) {
                // Below the last entry there is no item, and the dragged one goes to the end. Only
                // the current row moves here, even if several are selected.
                QListWidgetItem* over = lsDest->itemAt(d->position().toPoint());
                MoveWithin(lsDest->currentRow(), over ? lsDest->row(over) : lsDest->count() - 1);
            }
            // The entries have already been moved. If the drag ended as a move, the list it
            // started from would delete its selected rows, among them the one moveSelected() has
            // just selected.
            d->setDropAction(Qt::IgnoreAction);
            d->accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace ui
