/*
 * Presents a dataset as a Qt table: the dataset's signals become resets, inserts and change
 * notices, while views read cells through data() and write them through setData(). cols_ and
 * fieldIdx_ run in parallel, so resolveColumns runs inside a model reset whenever columns or
 * fields may have changed. rows_ is the count last told to the views and can differ from the
 * dataset's own until its signal arrives. An edited cell goes back by moving the dataset's cursor
 * to its row, then editing, setting and posting.
 */
#include "platform/widgets/DataSetModel.h"

#include <QBrush>

#include "base/interaction/Interaction.h"
#include "platform/db/Error.h"
#include "platform/db/ValueOf.h"

namespace widgets {

// A null becomes an invalid QVariant, the same form setData gives to a number cell left empty.
QVariant toVariant(const fb::Value& v) {
    switch (v.type()) {
    case fb::Value::Type::Null:
        return {};
    case fb::Value::Type::Int:
        return v.toInt();
    case fb::Value::Type::Double:
        return v.toDouble();
    case fb::Value::Type::Bool:
        return v.toBool();
    case fb::Value::Type::Date:
        return v.toDate();
    case fb::Value::Type::Time:
        return v.toTime();
    case fb::Value::Type::Timestamp:
        return v.toDateTime();
    case fb::Value::Type::Bytes:
        return v.toBytes();
    default:
        return v.toString(); // text, and decimals kept exact as text
    }
}

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSet(data::DataSet* ds) {
    for (const auto& c : links_)
        disconnect(c);
    links_.clear();
    ds_ = ds;
    if (ds_) {
        links_ << connect(ds_, &data::DataSet::rowsReset, this, &DataSetModel::resetFromDataSet);
        links_ << connect(ds_, &data::DataSet::rowsFetched, this, &DataSetModel::onFetched);
        links_ << connect(ds_, &data::DataSet::rowChanged, this, &DataSetModel::onRowChanged);
        // QObject emits destroyed from its own destructor, when the DataSet part is already gone.
        // ds_ is therefore cleared before the reset, which then finds no dataset and leaves zero
        // rows.
        links_ << connect(ds_, &QObject::destroyed, this, [this] {
            links_.clear();
            ds_ = nullptr;
            resetFromDataSet();
        });
    }
    resetFromDataSet();
}

// An empty list switches back to automatic columns. The rows stay as they were, so only the
// columns are resolved again.
void DataSetModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    cols_ = columns;
    autoColumns_ = columns.isEmpty();
    resolveColumns();
    endResetModel();
}

// Automatic columns are rebuilt from the visible fields, and there are none while the dataset is
// closed. Explicit columns are kept and only their field indexes are looked up again. Callers must
// hold a model reset open, since the column count may change here.
void DataSetModel::resolveColumns() {
    if (autoColumns_) {
        cols_.clear();
        if (ds_ && ds_->active())
            for (int i = 0; i < ds_->fieldCount(); ++i) {
                const data::Field& f = ds_->field(i);
                if (!f.visible) continue;
                GridColumn c;
                c.fieldName = f.name;
                cols_ << c;
            }
    }
    fieldIdx_.clear();
    for (const GridColumn& c : cols_)
        fieldIdx_.push_back(c.tick || !ds_ ? -1 : ds_->fieldIndex(c.fieldName));
}

void DataSetModel::columnsChanged() {
    if (autoColumns_ && ds_ && ds_->active()) {
        // A field hidden or shown again after the dataset opened changes the
        // columns themselves; what was set on the columns that stay is kept.
        QStringList shown;
        for (int i = 0; i < ds_->fieldCount(); ++i)
            if (ds_->field(i).visible) shown << ds_->field(i).name;
        QStringList current;
        for (const GridColumn& c : cols_)
            current << c.fieldName;
        if (shown != current) {
            // Resolving leaves only field names in automatic columns, so the old list is copied
            // first and titles, colours and widths are handed back by name. A field shown again
            // starts with the defaults.
            const QList<GridColumn> kept = cols_;
            beginResetModel();
            resolveColumns();
            for (GridColumn& c : cols_)
                for (const GridColumn& k : kept)
                    if (k.fieldName == c.fieldName) {
                        c = k;
                        break;
                    }
            rows_ = ds_->fetchedCount();
            endResetModel();
            return;
        }
    }
    if (!cols_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(cols_.size()) - 1);
    // Without rows or columns there is no corner cell to name, so no change is announced.
    if (rows_ > 0 && !cols_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(cols_.size()) - 1));
}

void DataSetModel::resetFromDataSet() {
    beginResetModel();
    resolveColumns();
    rows_ = ds_ && ds_->active() ? ds_->fetchedCount() : 0;
    endResetModel();
}

// count is the total read so far, not the number added: with rows_ at 50 and count 80, rows 50 to
// 79 are inserted. A total that did not grow cannot be told as an insert and becomes a full reset.
// rows_ changes between the begin and end calls, as Qt requires.
void DataSetModel::onFetched(int count) {
    if (count <= rows_) {
        resetFromDataSet();
        return;
    }
    beginInsertRows({}, rows_, count - 1);
    rows_ = count;
    endInsertRows();
}

void DataSetModel::onRowChanged(int row) {
    // A row the views have not been told of yet is skipped; they read it once it is inserted.
    if (row < 0 || row >= rows_ || cols_.isEmpty()) return;
    emit dataChanged(index(row, 0), index(row, static_cast<int>(cols_.size()) - 1));
}

int DataSetModel::fieldOfColumn(int col) const {
    if (col < 0 || col >= static_cast<int>(fieldIdx_.size())) return -1;
    return fieldIdx_[static_cast<size_t>(col)];
}

// Tick columns are passed over even if they carry a field name, and the first of several columns
// on one field wins.
int DataSetModel::columnOfField(const QString& name) const {
    for (int i = 0; i < cols_.size(); ++i)
        if (!cols_[i].tick && cols_[i].fieldName.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cols_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    // The dataset may already hold fewer rows than the views were told of, so the row is checked
    // against both counts before it is read.
    if (!ds_ || !index.isValid() || index.row() >= rows_ || index.row() >= ds_->fetchedCount()) return {};
    const GridColumn& c = cols_[index.column()];
    const int f = fieldOfColumn(index.column());
    if (c.tick) {
        if (role == Qt::CheckStateRole) return ds_->isMarkedAt(index.row()) ? Qt::Checked : Qt::Unchecked;
    } else if (f >= 0) {
        switch (role) {
        case Qt::DisplayRole:
            return ds_->textAt(index.row(), f);
        case Qt::EditRole:
            return toVariant(ds_->valueAt(index.row(), f));
        case Qt::TextAlignmentRole:
            if (data::isNumericKind(ds_->field(f).kind))
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            break;
        default:
            break;
        }
    }
    // Tick columns reach this point too. The row's rule is asked first; an invalid colour from it
    // falls through to the column's own.
    if (role == Qt::BackgroundRole) {
        if (rowBackground_) {
            const QColor colour = rowBackground_(*ds_, index.row());
            if (colour.isValid()) return colour;
        }
        if (c.color.isValid()) return c.color;
    }
    if (role == Qt::ForegroundRole && rowTextColor_) {
        const QColor colour = rowTextColor_(*ds_, index.row());
        if (colour.isValid()) return colour;
    }
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_.size()) return {};
    if (role == Qt::DisplayRole) {
        const GridColumn& c = cols_[section];
        if (!c.title.isEmpty() || c.tick) return c.title;
        const int f = fieldOfColumn(section);
        // An index of 0 or more implies that ds_ is set, because resolveColumns stores -1 for
        // every column when there is no dataset.
        return f >= 0 ? ds_->field(f).title() : c.fieldName;
    }
    if (role == Qt::BackgroundRole && cols_[section].titleColor.isValid())
        return QBrush(cols_[section].titleColor);
    return {};
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!ds_ || !index.isValid() || index.row() >= rows_) return false;
    const GridColumn& c = cols_[index.column()];
    if (c.tick) {
        if (role != Qt::CheckStateRole) return false;
        // A tick goes straight to the row marks: the cursor does not move and nothing is edited or
        // posted.
        ds_->setMarkedAt(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    const int f = fieldOfColumn(index.column());
    if (role != Qt::EditRole || f < 0) return false;
    QVariant typed =
        c.upperCase && value.typeId() == QMetaType::QString ? QVariant(value.toString().toUpper()) : value;
    // A number cell left empty holds no number: null, as it was, never text to convert.
    if (data::isNumericKind(ds_->field(f).kind) && typed.typeId() == QMetaType::QString &&
        typed.toString().trimmed().isEmpty())
        typed = QVariant();
    // A cell the editor passed over unchanged changes nothing.
    if (!typed.isValid() && ds_->valueAt(index.row(), f).isNull()) return true;
    try {
        // Setting a value names no row, it acts on the current one, so the cursor must reach the
        // edited row first. If the move is refused, nothing has been changed.
        if (ds_->recNo() != index.row() && !ds_->moveTo(index.row())) return false;
        ds_->edit();
        ds_->setValue(f, fb::fromVariant(typed));
        // A refusal by the poster is passed on without a cancel here; only a thrown error cancels
        // the edit and shows its message.
        if (rowPoster_) return rowPoster_(*ds_);
        ds_->post();
        return true;
    } catch (const fb::Error& e) {
        ds_->cancel();
        core::interaction().message(e.shownText(), {}, core::MsgIcon::Error);
    } catch (const data::DataError& e) {
        ds_->cancel();
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    }
    return false;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& c = cols_[index.column()];
    // Both read-only switches bar typing into field cells only, so a tick column stays checkable.
    if (c.tick) return fl | Qt::ItemIsUserCheckable;
    const int f = fieldOfColumn(index.column());
    if (!readOnly_ && !c.readOnly && f >= 0 && !data::isBlobKind(ds_->field(f).kind))
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && ds_ && ds_->active() && !ds_->allFetched();
}

// rows_ is not touched here; it grows in onFetched when the dataset reports its new total.
void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) ds_->fetchMore();
}

} // namespace widgets
