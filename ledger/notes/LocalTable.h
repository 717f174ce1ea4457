#pragma once
// A note or branch file of another system, a dBase table read whole, as the
// rows "Select * from '<file>'" would give them: only live rows (deleted
// marks skipped), columns by name in any letter case, the rows filtered and
// ordered here (an ORDER BY of the file's own columns), texts converted from
// the code page the file was written in.

#include "base/types/Money.h"
#include "platform/dbase/Dbase.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace ledger::notes {

class LocalTable {
public:
    // False, with the reason in error(), when the file cannot be read.
    bool open(const QString& path);
    const QString& error() const { return error_; }

    bool hasColumn(const QString& name) const { return column(name) >= 0; }
    // The columns in file order, upper case.
    QStringList columns() const;
    // The dBase type letter of a column ('C', 'N', 'D', 'L', 'M'); 0 when absent.
    char columnType(const QString& name) const;
    const dbase::FieldDef* columnDef(const QString& name) const;

    // Rows in the current order (after filter and orderBy).
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The stored bytes of a cell without the padding; empty for a missing column.
    QByteArray raw(int row, const QString& name) const;
    // A cell's text with its Polish letters read from the given code page
    // (1 ISO 8859-2, 2 Windows-1250, 3 CP852, 4 Mazovia).
    QString text(int row, const QString& name, int codePage = 2) const;
    // A number: a blank numeric cell is 0; nothing when the cell is not a number.
    std::optional<core::Decimal> number(int row, const QString& name) const;
    // A date cell (YYYYMMDD): an invalid QDate when blank; nothing when malformed
    // or when the column is not a date.
    std::optional<QDate> date(int row, const QString& name) const;

    // Keeps only the rows for which keep answers true (the WHERE of a local statement).
    void filter(const std::function<bool(const LocalTable&, int row)>& keep);
    // Orders the rows by a column list, each name optionally followed by ASC or
    // DESC ("DATA, NUMFAK DESC"); the sort is stable. False, with the order
    // unchanged, when a name is not a column of the file or the list is malformed.
    bool orderBy(const QString& list);

private:
    int column(const QString& name) const;
    int compareCells(int a, int b, int field) const;

    dbase::Table table_;
    std::vector<int> rows_; // records of the table, in the current order
    QString error_;
};

} // namespace ledger::notes
