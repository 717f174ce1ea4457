#pragma once
// A grid over a dataset: a table view whose current row is the dataset's
// cursor, columns with titles and colours, tick columns bound to the row
// marks, date and currency editors, and column totals under the grid.

#include "platform/widgets/DataSetModel.h"

#include <QStyledItemDelegate>
#include <QWidget>

class QTableView;
class QMenu;

namespace widgets {

class GridFooter;

class DBGrid : public QWidget {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSet(data::DataSet* ds);
    data::DataSet* dataSet() const { return model_->dataSet(); }
    QTableView* view() const { return view_; }
    DataSetModel* model() const { return model_; }

    // ---- columns ----
    void setColumns(const QList<GridColumn>& columns);
    int columnCount() const { return static_cast<int>(model_->columns().size()); }
    GridColumn& column(int i) { return model_->column(i); }
    // Call after changing titles, colours or widths.
    void columnsChanged();
    // The selected column and its field.
    int selectedIndex() const;
    void setSelectedIndex(int col);
    QString selectedField() const;
    bool setSelectedField(const QString& name);

    // ---- look ----
    int fontSize() const;
    void setFontSize(int points);
    void setPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* popupMenu() const { return popup_; }
    void setReadOnly(bool on);

    // ---- totals ----
    // Recomputes the totals of the summed columns.
    void refreshTotals();
    // The last computed total of a summed column (NULL for other columns).
    fb::Value total(int col) const;
    QString footerText(int col) const;

signals:
    void popupRequested(const QPoint& globalPos);

private:
    void followDataSet(int row);
    void followView(const QModelIndex& current);
    void onStateChanged();

    QTableView* view_;
    DataSetModel* model_;
    GridFooter* footer_;
    QMenu* popup_ = nullptr;
    std::vector<fb::Value> totals_;
    data::DataSet::State lastState_ = data::DataSet::State::Inactive;
    bool syncing_ = false;
    int selectedCol_ = -1;
    QList<QMetaObject::Connection> links_;
};

// Editors of the grid's cells: dates in a date edit, two-decimal numbers in a
// currency edit. Enter in an open editor writes its value to the edited row and
// closes it before the key goes on to the grid, so that whatever the window
// does on Enter (post the row, compute, move to the next one) finds the value
// in its row.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DBGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DBGrid* grid_;
};

} // namespace widgets
