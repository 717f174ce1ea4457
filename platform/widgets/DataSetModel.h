#pragma once
// A Qt table model over a dataset: one row per row of the dataset as far as
// it has been read (Qt asks for more as the view scrolls), one column per
// grid column. A tick column shows and sets the dataset's row marks.

#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>

namespace widgets {

struct GridColumn {
    GridColumn() = default;
    GridColumn(const QString& field, const QString& caption = {}) : fieldName(field), title(caption) {}

    QString fieldName;
    QString title;     // the field's title when empty
    int width = 0;     // pixels; 0 follows the field's display width
    QColor color;      // cell background; none when invalid
    QColor titleColor; // title background; none when invalid
    bool visible = true;
    bool tick = false;   // a check box bound to the row marks (no field)
    bool summed = false; // its total is shown under the grid
    bool readOnly = false;
    bool upperCase = false; // what is typed is stored in upper case (a code such as "T"/"N")
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void setDataSet(data::DataSet* ds);
    data::DataSet* dataSet() const { return ds_; }

    // Explicit columns; without them every visible field of the dataset is a column.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return cols_; }
    GridColumn& column(int i) { return cols_[i]; }
    // Tells the views that titles, colours or widths of the columns changed.
    void columnsChanged();
    // The dataset's field index of a grid column, -1 for a tick column or an unknown name.
    int fieldOfColumn(int col) const;
    int columnOfField(const QString& name) const;
    void setReadOnly(bool on) { readOnly_ = on; }
    // The text colour of a dataset row (row as valueAt takes it); an invalid colour keeps the default.
    using RowTextColor = std::function<QColor(const data::DataSet& ds, int row)>;
    void setRowTextColor(RowTextColor rule) { rowTextColor_ = std::move(rule); }
    // The background of a dataset row, taking the place of the columns' own
    // colours on that row; an invalid colour keeps them.
    void setRowBackground(RowTextColor rule) { rowBackground_ = std::move(rule); }
    // Posts a cell's edit in place of the dataset's own post: false (the
    // refusal already shown) leaves the row in editing.
    using RowPoster = std::function<bool(data::DataSet& ds)>;
    void setRowPoster(RowPoster poster) { rowPoster_ = std::move(poster); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void resetFromDataSet();
    void onFetched(int count);
    void onRowChanged(int row);
    void resolveColumns();

    data::DataSet* ds_ = nullptr;
    QList<GridColumn> cols_;
    bool autoColumns_ = true;
    std::vector<int> fieldIdx_;
    int rows_ = 0; // what the views were told
    bool readOnly_ = false;
    RowTextColor rowTextColor_;
    RowTextColor rowBackground_;
    RowPoster rowPoster_;
    QList<QMetaObject::Connection> links_;
};

// A field value as Qt's editors take it (fb::fromVariant turns it back).
QVariant toVariant(const fb::Value& v);

} // namespace widgets
