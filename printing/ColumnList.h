#pragma once
// The list of a grid's columns offered for printing: which are printed,
// under what heading, how wide, with what mask, alignment and sum.

#include "platform/report/DataSource.h"

#include <QColor>
#include <QString>
#include <memory>
#include <vector>

namespace printing {

// A column of the grid being printed, as the grid shows it.
struct GridColumn {
    QString fieldName;
    QString title;
    int width = 64; // report pixels
    bool visible = true;
    report::FieldType type = report::FieldType::Text;
    QColor color;     // background; invalid: none
    QColor fontColor; // invalid: the window text colour
    bool bold = false;
    QString headerLine; // a header above the title (grids with column bands)
};

// A grid to print: its rows and its columns in grid order (hidden ones included).
struct GridPrint {
    GridPrint() = default;
    GridPrint(report::DataSource* rows, std::vector<GridColumn> cols)
        : data(rows), columns(std::move(cols)) {}
    report::DataSource* data = nullptr;
    std::vector<GridColumn> columns;
    std::shared_ptr<report::DataSource> owned; // keeps an adapter made for the grid alive
};

// The two rule sets: the standard grid, and the grid with column bands.
enum class RuleSet { Standard, Extended };

// One row of the list (the work table TEMP_DWY1).
struct ColumnRow {
    int WYBOR = 1;     // 1: printed
    int LP = 0;        // position in the grid, 1-based, hidden columns counted
    QString POLE;      // field name, upper-cased; the row's key
    QString TYTUL;     // heading
    int SZER = 0;      // printed width in report pixels
    QString MASKA;     // number or date mask; empty for none
    QString ALIGNMENT; // "L", "R", "C" as first letter; blank for the default
    int SUMA = 0;      // 1: sums of the column are printed
    bool operator==(const ColumnRow&) const = default;
};

// The list for a grid's visible columns. In mode "DOWRAP" the column titles
// are the field names and the grouping columns of pickResult are left out.
std::vector<ColumnRow> BuildColumnList(const std::vector<GridColumn>& columns, RuleSet rules,
                                       const QString& formCommand, const QString& pickResult,
                                       bool unmaskedPrices = false);

// Where the list lives: the workstation's temporary database.
class ColumnListStore {
public:
    virtual ~ColumnListStore() = default;
    virtual void prepare() = 0; // created when missing, emptied when present
    virtual void append(const ColumnRow& row) = 0;
    virtual std::vector<ColumnRow> rows() const = 0; // in LP order
    virtual void update(const ColumnRow& row) = 0;   // by POLE
    virtual void remove(const QString& pole) = 0;
    virtual void setAllSelected(bool on) = 0;
    virtual void clear() = 0;
};

// A row cut to the widths of the work table's columns, its POLE upper-cased.
ColumnRow FittedColumnRow(ColumnRow r);

// The list in the work table TEMP_DWY1 of the workstation's temporary
// database: created when missing, emptied when the list is built, so that
// it outlives the window. A failure of the temporary database is shown.
class TempColumnListStore : public ColumnListStore {
public:
    void prepare() override;
    void append(const ColumnRow& row) override;
    std::vector<ColumnRow> rows() const override;
    void update(const ColumnRow& row) override;
    void remove(const QString& pole) override;
    void setAllSelected(bool on) override;
    void clear() override;
};

// The list kept in memory, with the widths of the work table's columns.
class MemoryColumnListStore : public ColumnListStore {
public:
    void prepare() override { rows_.clear(); }
    void append(const ColumnRow& row) override;
    std::vector<ColumnRow> rows() const override;
    void update(const ColumnRow& row) override;
    void remove(const QString& pole) override;
    void setAllSelected(bool on) override;
    void clear() override { rows_.clear(); }

private:
    std::vector<ColumnRow> rows_;
};

} // namespace printing
