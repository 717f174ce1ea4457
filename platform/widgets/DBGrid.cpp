/*
 * A table over a data::DataSet with a footer of column totals, in-place editors and optional keys
 * for adding rows. The view's current cell and the dataset's current record follow each other:
 * followView moves the dataset, followDataSet moves the view, and syncing_ keeps one from
 * answering the other. Totals are computed by refreshTotals and held in totals_, from which
 * GridFooter paints through footerText. NewRowKeys, a child of the grid, remembers the values a
 * new row started with, so that a row nobody typed into can be dropped again.
 */
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridNewRows.h"

#include "base/interaction/Interaction.h"
#include "platform/db/Error.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace widgets {

// The row of totals under the grid, each under its column.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DBGrid* grid) : QWidget(grid), grid_(grid) {
        setFixedHeight(fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QHeaderView* h = grid_->view()->horizontalHeader();
        // The column header starts to the right of the row header, while the footer spans the full
        // width, so the row header's width is added when it is shown.
        const int offset =
            grid_->view()->verticalHeader()->isVisible() ? grid_->view()->verticalHeader()->width() : 0;
        for (int c = 0; c < grid_->columnCount(); ++c) {
            const QString t = grid_->footerText(c);
            if (t.isEmpty() || h->isSectionHidden(c)) continue;
            // The viewport position already includes horizontal scrolling, which is why scrolling
            // and resizing both repaint the footer. With an offset of 30 and a column at 100 that
            // is 80 wide, the text box runs from 132 to 206, ending 4 pixels before the column's
            // edge at 210.
            QRect r(offset + h->sectionViewportPosition(c) + 2, 0, h->sectionSize(c) - 6, height());
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, t);
        }
    }

private:
    DBGrid* grid_;
};

DBGrid::DBGrid(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    view_ = new QTableView(this);
    model_ = new DataSetModel(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->setItemDelegate(new GridDelegate(this));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(view_);
    footer_ = new GridFooter(this);
    footer_->hide();
    lay->addWidget(footer_);

    // setModel gives the view a new selection model, so this connection must come after it and
    // would have to be made again if the view were given another model.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) { followView(cur); });
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QPoint global = view_->viewport()->mapToGlobal(pos);
        // The signal goes out before the menu opens, so a directly connected handler can still
        // adjust the menu.
        emit popupRequested(global);
        if (popup_) popup_->popup(global);
    });
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < columnCount(); ++c) {
            const GridColumn& col = model_->column(c);
            view_->setColumnHidden(c, !col.visible);
            // A width set on the column wins. Otherwise the field's display width, counted in
            // characters, is turned into pixels: 10 characters of 7 pixels give 10 * 7 + 8 = 78.
            // With neither, the view keeps its own width.
            int w = col.width;
            const int f = model_->fieldOfColumn(c);
            if (w <= 0 && f >= 0 && dataSet()->field(f).displayWidth > 0)
                w = dataSet()->field(f).displayWidth * view_->fontMetrics().averageCharWidth() + 8;
            if (w > 0) view_->setColumnWidth(c, w);
        }
    });
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSet(data::DataSet* ds) {
    // The old dataset's connections are cut first, so that its signals no longer reach a grid
    // showing another one.
    for (const auto& c : links_)
        disconnect(c);
    links_.clear();
    model_->setDataSet(ds);
    if (ds) {
        links_ << connect(ds, &data::DataSet::currentChanged, this, &DBGrid::followDataSet);
        links_ << connect(ds, &data::DataSet::rowsReset, this, [this] { refreshTotals(); });
        links_ << connect(ds, &data::DataSet::stateChanged, this, &DBGrid::onStateChanged);
        // Starts from the dataset's present state, so that the next state change is compared with
        // this dataset and not with the one before.
        lastState_ = ds->state();
    }
    refreshTotals();
    if (ds) followDataSet(ds->recNo());
}

void DBGrid::setColumns(const QList<GridColumn>& columns) {
    model_->setColumns(columns);
    refreshTotals();
}

void DBGrid::columnsChanged() {
    // The selected column is remembered by field name, since its index may belong to another field
    // after the change.
    const QString selected = selectedField();
    const auto fieldsShown = [this] {
        QStringList names;
        for (const GridColumn& c : model_->columns())
            names << c.fieldName;
        return names;
    };
    const QStringList before = fieldsShown();
    model_->columnsChanged();
    // Only a change in the fields or their order counts as a rebuild. A change of width or
    // visibility alone leaves the totals and the selection as they are.
    const bool rebuilt = fieldsShown() != before;
    for (int c = 0; c < columnCount(); ++c) {
        view_->setColumnHidden(c, !model_->column(c).visible);
        if (model_->column(c).width > 0) view_->setColumnWidth(c, model_->column(c).width);
    }
    if (rebuilt) {
        refreshTotals();
        const int col = model_->columnOfField(selected);
        // When the selected field is gone, -1 makes selectedIndex() fall back to the first column.
        selectedCol_ = col >= 0 ? col : -1;
        if (dataSet()) followDataSet(dataSet()->recNo());
    }
    footer_->update();
}

int DBGrid::selectedIndex() const {
    if (selectedCol_ >= 0 && selectedCol_ < columnCount()) return selectedCol_;
    return columnCount() > 0 ? 0 : -1;
}

void DBGrid::setSelectedIndex(int col) {
    if (col < 0 || col >= columnCount()) return;
    // Remembered even when there is no row to select yet: followDataSet takes this column if the
    // view has no current cell.
    selectedCol_ = col;
    const int row =
        view_->currentIndex().isValid() ? view_->currentIndex().row() : (dataSet() ? dataSet()->recNo() : -1);
    if (row >= 0 && row < model_->rowCount()) view_->setCurrentIndex(model_->index(row, col));
}

QString DBGrid::selectedField() const {
    const int c = selectedIndex();
    if (c < 0) return {};
    const GridColumn& col = model_->columns()[c];
    // A tick column answers with an empty name even if it has a field name set.
    return col.tick ? QString() : col.fieldName;
}

bool DBGrid::setSelectedField(const QString& name) {
    const int c = model_->columnOfField(name);
    if (c < 0) return false;
    setSelectedIndex(c);
    return true;
}

int DBGrid::fontSize() const {
    return view_->font().pointSize();
}

void DBGrid::setFontSize(int points) {
    QFont f = view_->font();
    f.setPointSize(points);
    view_->setFont(f);
    // Row heights do not follow the font by themselves; the formula is the one the constructor
    // uses.
    view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
    view_->doItemsLayout();
}

void DBGrid::setReadOnly(bool on) {
    model_->setReadOnly(on);
    // The edit triggers also decide whether new rows can be started, because NewRowKeys::takes()
    // reads them.
    view_->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
}

void DBGrid::followDataSet(int row) {
    // A move that began in the view ends here, as followView holds syncing_ while it moves the
    // dataset.
    if (syncing_) return;
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        int col =
            view_->currentIndex().isValid() ? view_->currentIndex().column() : std::max(0, selectedCol_);
        if (col >= columnCount()) col = 0;
        // This calls followView in turn, which records the column and stops at syncing_ without
        // moving the dataset.
        view_->setCurrentIndex(model_->index(row, col));
    }
    syncing_ = false;
}

namespace {

// The new-row keys of a grid that takes new rows: a child of the grid, the
// filter of its view.
class NewRowKeys : public QObject {
public:
    explicit NewRowKeys(DBGrid* grid) : QObject(grid), grid_(grid) {
        setObjectName(QStringLiteral("NewRowKeys"));
    }

    bool takes() const {
        const data::DataSet* ds = grid_->dataSet();
        return grid_->view()->editTriggers() != QAbstractItemView::NoEditTriggers && ds && ds->active();
    }

    // True while the dataset is inserting and every field still equals the value noted in start().
    // If the number of fields has changed since then, the row counts as touched and is kept.
    bool untouched() const {
        const data::DataSet* ds = grid_->dataSet();
        if (!ds || ds->state() != data::DataSet::State::Insert ||
            values_.size() != static_cast<size_t>(ds->fieldCount()))
            return false;
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (!(ds->value(i) == values_[static_cast<size_t>(i)])) return false;
        return true;
    }

    // Posts what is pending, then opens a new row at the end or at the current record. An empty
    // dataset has no current record, so the row is appended there in either case. If posting or
    // opening throws, cancel() is called before the message is shown and the result is false.
    bool start(bool append) {
        if (!takes()) return false;
        data::DataSet* ds = grid_->dataSet();
        if (ds->state() == data::DataSet::State::Insert) return false;
        try {
            ds->post();
            if (append || ds->recNo() < 0)
                ds->append();
            else
                ds->insert();
        } catch (const fb::Error& e) {
            ds->cancel();
            core::interaction().message(e.shownText(), {}, core::MsgIcon::Error);
            return false;
        } catch (const data::DataError& e) {
            ds->cancel();
            core::interaction().message(e.text(), {}, core::MsgIcon::Error);
            return false;
        }
        // Taken after the row is opened, so that values the dataset fills in by itself do not
        // count as typed.
        values_.clear();
        for (int i = 0; i < ds->fieldCount(); ++i)
            values_.push_back(ds->value(i));
        // The cursor stays in its column, on the new row.
        QTableView* view = grid_->view();
        const int col =
            view->currentIndex().isValid() ? view->currentIndex().column() : grid_->selectedIndex();
        view->setCurrentIndex(grid_->model()->index(ds->recNo(), std::max(0, col)));
        return true;
    }

    bool drop() {
        if (!untouched()) return false;
        grid_->dataSet()->cancel();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != grid_->view() || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is let through so that the keypad's Insert and arrow work too; a key
        // pressed with Shift, Ctrl or Alt is left to the view.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        data::DataSet* ds = grid_->dataSet();
        switch (key->key()) {
        case Qt::Key_Insert:
            if (!takes()) return false;
            // The key is used up even if no row was started, for example when one is already being
            // inserted.
            start(false);
            return true;
        case Qt::Key_Down:
            if (!takes() || ds->state() == data::DataSet::State::Insert) return false;
            // Down opens a row only from the last record, and only once all records have been
            // fetched. With 50 fetched, record 49 passes the first test; while more are still to
            // come, the view handles the key and moves on.
            if (ds->recNo() + 1 < ds->fetchedCount() || !ds->allFetched()) return false;
            start(true);
            return true;
        case Qt::Key_Escape:
            // Escape is used up only when it drops an untouched row; otherwise it goes on to the
            // view.
            return drop();
        default:
            return false;
        }
    }

private:
    DBGrid* grid_;
    std::vector<fb::Value> values_; // the new row's values as it was started
};

NewRowKeys* newRowKeys(const DBGrid& grid) {
    // NewRowKeys has no Q_OBJECT, so it is found by object name and then cast. No other direct
    // child of the grid may carry that name.
    return static_cast<NewRowKeys*>(
        grid.findChild<QObject*>(QStringLiteral("NewRowKeys"), Qt::FindDirectChildrenOnly));
}

} // namespace

void TakeNewRows(DBGrid& grid) {
    // A second call changes nothing; a second filter would be one too many for the same keys. The
    // grid owns the filter as its parent.
    if (newRowKeys(grid)) return;
    grid.view()->installEventFilter(new NewRowKeys(&grid));
}

bool StartNewRow(DBGrid& grid, bool append) {
    NewRowKeys* keys = newRowKeys(grid);
    return keys && keys->start(append);
}

bool DropUntouchedNewRow(DBGrid& grid) {
    NewRowKeys* keys = newRowKeys(grid);
    return keys && keys->drop();
}

void DBGrid::followView(const QModelIndex& current) {
    // The column is recorded even while syncing, before the early return, so selectedCol_ stays
    // right however the cell was changed.
    if (current.isValid()) selectedCol_ = current.column();
    if (syncing_ || !current.isValid() || !dataSet()) return;
    data::DataSet* ds = dataSet();
    int row = current.row();
    syncing_ = true;
    const NewRowKeys* keys = newRowKeys(*this);
    if (keys && ds->recNo() != row && keys->untouched()) {
        // Moving off a new row that nothing was typed into drops it.
        const int dropped = ds->recNo();
        ds->cancel();
        // Rows below the dropped one move up by one. If the new row was 3 and the user went to row
        // 5, the target is now row 4, while a target of row 2 stays as it is.
        if (row > dropped) --row;
        if (row >= 0 && row < model_->rowCount()) ds->moveTo(row);
        // The flag has to be cleared first, since followDataSet returns at once while it is set.
        syncing_ = false;
        followDataSet(ds->recNo());
        return;
    }
    if (ds->recNo() != row) ds->moveTo(row);
    syncing_ = false;
}

void DBGrid::onStateChanged() {
    data::DataSet* ds = dataSet();
    const auto now = ds ? ds->state() : data::DataSet::State::Inactive;
    // A posted or deleted row changes the totals.
    if (now == data::DataSet::State::Browse && lastState_ != data::DataSet::State::Browse &&
        lastState_ != data::DataSet::State::Inactive)
        refreshTotals();
    // The signal handler is not told the earlier state, so it is kept here for the next change.
    lastState_ = now;
}

void DBGrid::refreshTotals() {
    // One entry per column. Those not summed, or without a field or an active dataset, stay null
    // and paint nothing.
    totals_.assign(static_cast<size_t>(columnCount()), fb::Value());
    bool any = false;
    data::DataSet* ds = dataSet();
    for (int c = 0; c < columnCount(); ++c) {
        if (!model_->column(c).summed) continue;
        any = true;
        const int f = model_->fieldOfColumn(c);
        if (!ds || !ds->active() || f < 0) continue;
        totals_[static_cast<size_t>(c)] = ds->columnTotal(ds->field(f).name);
    }
    // The footer shows as soon as one column is marked as summed, even before there is a dataset
    // to sum.
    footer_->setVisible(any);
    footer_->update();
}

fb::Value DBGrid::total(int col) const {
    // The range check also covers a column count that has changed since the totals were last
    // computed.
    if (col < 0 || col >= static_cast<int>(totals_.size())) return {};
    return totals_[static_cast<size_t>(col)];
}

QString DBGrid::footerText(int col) const {
    const fb::Value v = total(col);
    if (v.isNull()) return {};
    const int f = model_->fieldOfColumn(col);
    if (f >= 0 && dataSet()) {
        // A copy, so that the changes below stay out of the dataset's own field. The field's
        // custom text handler is left out for totals, and a fixed-point field without a format
        // gets one from its scale: scale 2 gives "### ### ### ##0.00".
        data::Field fld = dataSet()->field(f);
        fld.onGetText = nullptr;
        if (fld.displayFormat.isEmpty() && fld.kind == data::FieldKind::Fixed)
            fld.displayFormat = QStringLiteral("### ### ### ##0.") + QString(fld.scale, u'0');
        return fld.textOf(v);
    }
    return v.toString();
}

// ---------------------------------------------------------------- GridDelegate

GridDelegate::GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

namespace {
enum class EditorKind { Plain, Date, Currency };
const data::Field* fieldAt(DBGrid* grid, const QModelIndex& index) {
    const int f = grid->model()->fieldOfColumn(index.column());
    return f < 0 || !grid->dataSet() ? nullptr : &grid->dataSet()->field(f);
}
// Chooses the editor by field type. Only fixed-point fields with exactly two decimals count as
// currency; with three decimals the column gets the plain editor, as does one without a field.
EditorKind editorKind(DBGrid* grid, const QModelIndex& index) {
    const data::Field* f = fieldAt(grid, index);
    if (!f) return EditorKind::Plain;
    const data::Field& fld = *f;
    if (fld.kind == data::FieldKind::Date) return EditorKind::Date;
    if (fld.kind == data::FieldKind::Fixed && fld.scale == 2) return EditorKind::Currency;
    return EditorKind::Plain;
}
} // namespace

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QWidget* editor = nullptr;
    switch (editorKind(grid_, index)) {
    case EditorKind::Date:
        editor = new DateEdit(parent);
        break;
    case EditorKind::Currency:
        // Returned at once, so a field's edit mask is not applied to a currency editor.
        return new CurrencyEdit(parent);
    case EditorKind::Plain:
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        break;
    }
    // A column with its own mask types through it, a date column included.
    const data::Field* f = fieldAt(grid_, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && f && !f->editMask.isEmpty())
        line->setInputMask(f->editMask);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QVariant v = index.data(Qt::EditRole);
    if (auto* d = qobject_cast<DateEdit*>(editor)) {
        d->setDate(v.toDate());
        return;
    }
    if (auto* c = qobject_cast<CurrencyEdit*>(editor)) {
        // A null value clears the editor. Text that does not parse as money leaves the editor's
        // content untouched.
        if (v.isNull())
            c->clear();
        else if (auto m = core::Money::parse(v.toString()))
            c->setValue(*m);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* d = qobject_cast<DateEdit*>(editor)) {
        // A blank date is stored as null, and any other goes to the model as the text typed.
        model->setData(index, d->isBlank() ? QVariant() : QVariant(d->text()), Qt::EditRole);
        return;
    }
    if (auto* c = qobject_cast<CurrencyEdit*>(editor)) {
        auto m = c->value();
        model->setData(index, m ? QVariant(m->toString()) : QVariant(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || event->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QStyledItemDelegate::eventFilter(object, event);
    // Qt's own handling commits on Enter only later, from the event loop, after
    // the view (and the window watching it) has already acted on the key. A
    // text editor keeps Enter as a new line.
    if (qobject_cast<QTextEdit*>(editor) || qobject_cast<QPlainTextEdit*>(editor))
        return QStyledItemDelegate::eventFilter(object, event);
    // A spin box may not have taken over the typed text yet, so this makes it do so before the
    // value is committed.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) spin->interpretText();
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->hasAcceptableInput()) {
        // The validator gets one chance to complete the text; if it is still not acceptable, the
        // key is swallowed and the editor stays open.
        if (const QValidator* validator = line->validator()) {
            QString text = line->text();
            validator->fixup(text);
            line->setText(text);
        }
        if (!line->hasAcceptableInput()) return true; // stays open until it holds a value
    }
    // Commit comes before close, because the value is read out of the editor.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The key then reaches the grid as though pressed there.
    QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                    static_cast<quint16>(key->count()));
    // sendEvent delivers at once and takes no ownership, so the event can live on the stack. It
    // goes to the view, where filters installed on the view see it as well.
    QCoreApplication::sendEvent(grid_->view(), &again);
    return true;
}

} // namespace widgets
