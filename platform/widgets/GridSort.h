#pragma once
// Sorting a grid's query by a clicked column.

#include <QColor>

namespace data {
class DataSet;
}

namespace widgets {

class DBGrid;

// Sorts by the clicked grid column, ascending and descending in turn.
void ToggleSortByColumn(data::DataSet& ds, int column, bool selectField, DBGrid& grid);
// Sorts ascending by the grid column's field.
void SortByColumn(data::DataSet& ds, int column, DBGrid& grid);
// The colours of a sorted column.
const QColor& SortAscendingColor();  // cream
const QColor& SortDescendingColor(); // light yellow

} // namespace widgets
