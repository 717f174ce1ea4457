// Display formats of opened datasets, sorting a grid's query by a clicked
// column, and the zeroing of a new record's numbers.
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "base/interaction/WaitCursor.h"

#include "platform/data/DataSet.h"
#include "platform/data/SqlText.h"
#include "platform/widgets/DBGrid.h"

namespace core {

namespace {

// Keeps a dataset's controls disabled for a scope, also when an error passes.
struct ControlsOff {
    explicit ControlsOff(data::DataSet& ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsOff() { ds_.enableControls(); }
    data::DataSet& ds_;
};

QString bareTitle(QString t) {
    while (t.startsWith(u'+') || t.startsWith(u'-'))
        t.remove(0, 1);
    return t;
}

QString columnTitle(widgets::DBGrid& grid, data::DataSet& ds, int col) {
    const widgets::GridColumn& c = grid.column(col);
    if (!c.title.isEmpty()) return bareTitle(c.title);
    const data::Field* f = ds.findField(c.fieldName);
    return bareTitle(f ? f->title() : c.fieldName);
}

} // namespace

const QColor& TdmBazaFB::SortAscendingColor() {
    static const QColor cream(0xFF, 0xFB, 0xF0);
    return cream;
}

const QColor& TdmBazaFB::SortDescendingColor() {
    static const QColor info(0xFF, 0xFF, 0xE1);
    return info;
}

void TdmBazaFB::InstallFieldFormatRule() {
    data::setFieldFormatRule([](const QString& name, data::FieldKind kind) {
        FieldKind k = FieldKind::Other;
        switch (kind) {
        case data::FieldKind::String:
            k = FieldKind::Text;
            break;
        case data::FieldKind::SmallInt:
            k = FieldKind::SmallInt;
            break;
        case data::FieldKind::Integer:
            k = FieldKind::Integer;
            break;
        case data::FieldKind::LargeInt:
            k = FieldKind::BigInt;
            break;
        case data::FieldKind::Float:
            k = FieldKind::Float;
            break;
        case data::FieldKind::Fixed:
            k = FieldKind::FixedPoint;
            break;
        case data::FieldKind::Date:
            k = FieldKind::Date;
            break;
        case data::FieldKind::DateTime:
            k = FieldKind::DateTime;
            break;
        case data::FieldKind::Time:
            k = FieldKind::Time;
            break;
        case data::FieldKind::Memo:
        case data::FieldKind::Blob:
            k = FieldKind::Blob;
            break;
        case data::FieldKind::Boolean:
        case data::FieldKind::Unknown:
            break;
        }
        const FieldDisplay d = FieldDisplayFor(name, k);
        data::FieldDisplay out;
        out.width = d.width;
        out.displayFormat = d.displayFormat;
        if (d.textHandler == FieldTextHandler::ItemCode) out.textHandler = data::TextHandler::Trimmed;
        if (d.textHandler == FieldTextHandler::Date) out.textHandler = data::TextHandler::Date;
        return out;
    });
}

void TdmBazaFB::FormatFields(data::DataSet& ds) {
    ControlsOff off(ds);
    data::applyFieldFormats(ds);
}

QString TdmBazaFB::DataGetText(const fb::Value& date) {
    return data::dateText(date);
}

void TdmBazaFB::ToggleSortByColumn(data::DataSet& ds, int column, bool selectField, widgets::DBGrid& grid) {
    if (column < 0 || column >= grid.columnCount()) return;
    core::WaitCursor busy;
    const QString fieldName = grid.column(column).fieldName;
    const int n = grid.column(column).tick ? 0 : ds.fieldIndex(fieldName) + 1;
    // A column without a field of the dataset (a tick column) has nothing to sort by.
    if (n == 0) return;
    const bool wasAscending = grid.column(column).color == SortAscendingColor();
    {
        ControlsOff off(ds);
        ds.close();
        QStringList lines = data::withoutOrderBy(ds.sql());
        lines << QStringLiteral("ORDER BY ") + QString::number(n) +
                     (wasAscending ? QStringLiteral(" DESC") : QString());
        ds.setSql(lines);
        ds.open();

        for (int c = 0; c < grid.columnCount(); ++c) {
            widgets::GridColumn& gc = grid.column(c);
            const QString title = columnTitle(grid, ds, c);
            if (gc.fieldName.compare(fieldName, Qt::CaseInsensitive) != 0 || gc.tick) {
                gc.color = Qt::white;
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

void TdmBazaFB::SortByColumn(data::DataSet& ds, int column, widgets::DBGrid& grid) {
    if (column < 0 || column >= grid.columnCount() || grid.column(column).tick) return;
    core::WaitCursor busy;
    const QString fieldName = grid.column(column).fieldName;
    ds.close();
    QStringList lines = data::withoutOrderBy(ds.sql());
    lines << QStringLiteral("ORDER BY ") + data::quotedName(fieldName);
    ds.setSql(lines);
    ds.open();
    for (int c = 0; c < grid.columnCount(); ++c) {
        widgets::GridColumn& gc = grid.column(c);
        const bool same = !gc.tick && gc.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
        gc.color = same ? SortDescendingColor() : QColor(Qt::white);
    }
    grid.columnsChanged();
}

void TdmBazaFB::ZeroNumericFields(data::DataSet& ds) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const data::FieldKind k = ds.field(i).kind;
        if (data::isNumericKind(k))
            ds.setValue(i, qint64(0));
        else if (k == data::FieldKind::Date || k == data::FieldKind::DateTime)
            ds.setValue(i, ZeroDate());
    }
}

} // namespace core
