#pragma once
// A table of a desktop file, dBase (.dbf, with its memo file) or Paradox
// (.db), read whole, as the rows "Select * from '<file>'" would give them:
// only live rows, columns by name in any letter case, texts by code page.
// What a local statement would add is built here over the rows, never parsed
// from statement text: the WHERE (filter, with Like for patterns and the
// caller's own values), ORDER BY (orderBy), DISTINCT (distinct), SUM and
// GROUP BY (sum, groupBy).

#include "base/types/Money.h"
#include "platform/dbase/Dbase.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace desktopdb {
class ParadoxTable;
}

namespace core {

class LocalTable {
public:
    LocalTable();
    ~LocalTable();
    LocalTable(LocalTable&&) noexcept;
    LocalTable& operator=(LocalTable&&) noexcept;

    // A ".db" file is read as a Paradox table, any other as dBase (its memo
    // file beside it, in any letter case). False, with the reason in error(),
    // when the file cannot be read.
    bool open(const QString& path);
    const QString& error() const { return error_; }
    bool isParadox() const { return paradox_ != nullptr; }
    // The page (numbers of core/helpers/CodePages.h) texts are read in when
    // the caller names none: a Paradox table's header page, else Windows-1250.
    int ownCodePage() const { return ownPage_; }

    bool hasColumn(const QString& name) const { return column(name) >= 0; }
    // The first of names the table lacks; nothing when it has them all.
    std::optional<QString> missingColumn(const QStringList& names) const;
    // The columns in file order, upper case.
    QStringList columns() const;
    // The type letter of a column ('C', 'N', 'D', 'L', 'M'; Paradox types
    // by their kind); 0 when absent.
    char columnType(const QString& name) const;
    const dbase::FieldDef* columnDef(const QString& name) const;

    // Rows in the current order (after filter, orderBy and distinct).
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The stored bytes of a cell without the padding; empty for a missing column.
    QByteArray raw(int row, const QString& name) const;
    // A cell's text with its Polish letters read from the given code page (1
    // ISO 8859-2, 2 Windows-1250, 3 CP852, 4 Mazovia); a Paradox table is
    // always read in its header's page.
    QString text(int row, const QString& name, int codePage = 0) const;
    // A number: a blank numeric cell is 0; nothing when the cell is not a number.
    std::optional<core::Decimal> number(int row, const QString& name) const;
    // A whole number, 0 when blank or not a number (the older programs' "StrToIntSafe").
    qint64 integer(int row, const QString& name) const;
    // A date cell (YYYYMMDD): an invalid QDate when blank; nothing when malformed
    // or when the column is not a date.
    std::optional<QDate> date(int row, const QString& name) const;
    // A logical cell: true for "T" or "Y" in any case.
    bool logical(int row, const QString& name) const;

    // Keeps only the rows for which keep answers true (the WHERE of a local statement).
    void filter(const std::function<bool(const LocalTable&, int row)>& keep);
    // Orders the rows by a column list, each name optionally followed by ASC or
    // DESC ("DATA, NUMFAK DESC"); the sort is stable. False, with the order
    // unchanged, when a name is not a column of the file or the list is malformed.
    bool orderBy(const QString& list);
    // Keeps the first row of each combination of the columns' values. False,
    // with the rows unchanged, when a name is not a column.
    bool distinct(const QStringList& names);
    // The total of a numeric column over the current rows; nothing when the
    // column is missing or a cell is not a number.
    std::optional<core::Decimal> sum(const QString& name) const;

    struct Group {
        int firstRow = 0;                // a row of the group, for the key columns' values
        int rows = 0;                    // how many rows it holds
        std::vector<core::Decimal> sums; // one per summed column
    };
    // The groups of the key columns' values, in the order of those values,
    // with the totals of the summed columns; nothing when a name is not a
    // column or a summed cell is not a number.
    std::optional<std::vector<Group>> groupBy(const QStringList& keys, const QStringList& sums) const;

    // The LIKE of local statements: "%" any run of characters, "_" one
    // character, the rest compared as written.
    static bool Like(const QString& value, const QString& pattern);

private:
    int column(const QString& name) const;
    QByteArray cell(int record, int field) const;
    // Each field with whether its column holds numbers.
    std::vector<std::pair<int, bool>> sortFields(const std::vector<int>& fields) const;

    dbase::Table table_;
    std::unique_ptr<desktopdb::ParadoxTable> paradox_;
    std::vector<dbase::FieldDef> defs_; // of the Paradox table, in dBase terms
    std::vector<int> rows_;             // records of the table, in the current order
    int ownPage_ = 2;
    QString error_;
};

} // namespace core
