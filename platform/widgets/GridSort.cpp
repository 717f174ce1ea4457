// Sorting a grid's query by a clicked column, shown by the column's colour
// and a "+" or "-" before its title.
#include "platform/widgets/GridSort.h"

#include "base/interaction/WaitCursor.h"
#include "platform/data/DataSet.h"
#include "platform/data/SqlText.h"
#include "platform/widgets/DBGrid.h"

namespace widgets {

namespace {

// Strips every leading sign, so that repeated sorting does not pile them up: "+-Sum" gives "Sum".
QString bareTitle(QString t) {
    while (t.startsWith(u'+') || t.startsWith(u'-'))
        t.remove(0, 1);
    return t;
}

// Falls back from the column's title to the field's title and then to the field name, so a sign
// always has a text to stand before.
QString columnTitle(DBGrid& grid, data::DataSet& ds, int col) {
    const GridColumn& c = grid.column(col);
    if (!c.title.isEmpty()) return bareTitle(c.title);
    const data::Field* f = ds.findField(c.fieldName);
    return bareTitle(f ? f->title() : c.fieldName);
}

} // namespace

const QColor& SortAscendingColor() {
    static const QColor cream(0xFF, 0xFB, 0xF0);
    return cream;
}

const QColor& SortDescendingColor() {
    static const QColor info(0xFF, 0xFF, 0xE1);
    return info;
}

// The sort direction is stored nowhere but in the column's colour: a column in the ascending
// colour turns descending, one in any other colour turns ascending. Recolouring a column elsewhere
// therefore changes what the next call does.
void ToggleSortByColumn(data::DataSet& ds, int column, bool selectField, DBGrid& grid) {
    if (column < 0 || column >= grid.columnCount()) return;
    core::WaitCursor busy;
    const QString fieldName = grid.column(column).fieldName;
    // SQL counts result columns from 1, so field index 2 gives ORDER BY 3. An unknown field's -1
    // becomes 0 and ends the call below, like a tick column.
    const int n = grid.column(column).tick ? 0 : ds.fieldIndex(fieldName) + 1;
    // A column without a field of the dataset (a tick column) has nothing to sort by.
    if (n == 0) return;
    const bool wasAscending = grid.column(column).color == SortAscendingColor();
    {
        data::ControlsOff off(ds);
        ds.close();
        QStringList lines = data::withoutOrderBy(ds.sql());
        lines << QStringLiteral("ORDER BY ") + QString::number(n) +
                     (wasAscending ? QStringLiteral(" DESC") : QString());
        ds.setSql(lines);
        ds.open();

        for (int c = 0; c < grid.columnCount(); ++c) {
            GridColumn& gc = grid.column(c);
            const QString title = columnTitle(grid, ds, c);
            if (gc.fieldName.compare(fieldName, Qt::CaseInsensitive) != 0 || gc.tick) {
                gc.color = Qt::white;
                // Only a title bearing a sign is rewritten. An empty one stays empty, so the
                // header goes on showing the field's title.
                if (gc.title.startsWith(u'+') || gc.title.startsWith(u'-')) gc.title = title;
            } else if (wasAscending) {
                gc.color = SortDescendingColor();
                gc.title = u'-' + title;
            } else {
                gc.color = SortAscendingColor();
                gc.title = u'+' + title;
            }
        }
        grid.columnsChanged();
        if (selectField) grid.setSelectedField(fieldName);
    }
}

// Orders by the quoted field name without a direction, which SQL takes as ascending, so a second
// call on the same column keeps the order. Titles are not touched.
void SortByColumn(data::DataSet& ds, int column, DBGrid& grid) {
    if (column < 0 || column >= grid.columnCount() || grid.column(column).tick) return;
    core::WaitCursor busy;
    const QString fieldName = grid.column(column).fieldName;
    ds.close();
    QStringList lines = data::withoutOrderBy(ds.sql());
    lines << QStringLiteral("ORDER BY ") + data::quotedName(fieldName);
    ds.setSql(lines);
    ds.open();
    for (int c = 0; c < grid.columnCount(); ++c) {
        GridColumn& gc = grid.column(c);
        const bool same = !gc.tick && gc.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
        gc.color = same ? SortDescendingColor() : QColor(Qt::white);
    }
    grid.columnsChanged();
}

} // namespace widgets
