#pragma once
// The rows of a desktop table (dBase or Paradox) as typed values: the fields
// a dataset would describe, one row's values with texts read in a chosen code
// page, a condition in the filter language of datasets kept on the rows, and
// the rows put into an in-memory dataset for a grid.

#include "core/desktop/LocalTable.h"
#include "platform/data/Field.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace data {
class DataSet;
}

namespace admin {

// The fields of the table's columns (columns empty: all, in file order).
std::vector<data::Field> DesktopFields(const core::LocalTable& table, const QStringList& columns = {});
// A row's values for those columns: texts without their padding, read in
// codePage (0: the table's own); numbers exact; blank dates empty.
std::vector<fb::Value> DesktopRow(const core::LocalTable& table, int row, const QStringList& columns,
                                  int codePage = 0);

// Keeps the rows that satisfy condition (NAZWA = 'X' AND [KOD] >= 10...; see
// platform/data/Filter.h). A blank condition keeps every row. False, with
// the reason in error and the rows unchanged, when it does not parse.
bool KeepRowsWhere(core::LocalTable& table, const QString& condition, QString& error);

// What "Select <columns> from '<file>' [Where ...] [Order by ...]" reads.
struct DesktopSelect {
    QString path;
    QStringList columns; // empty: every column
    QString condition;   // in the filter language of datasets
    QString orderBy;     // "DATA, NUMER DESC"
};
// The desktop statement "Select <columns or *> from '<file>'", optionally
// followed by "Where <condition>" and "Order by <columns>" (any letter case,
// a closing ";" allowed); nothing for any other text.
std::optional<DesktopSelect> ParseDesktopSelect(const QString& text);
// Reads the rows into ds as an in-memory table. False, with the reason in
// error, when the file cannot be read, a column is missing, the condition
// does not parse or the order names no column.
bool ReadDesktopSelect(const DesktopSelect& select, data::DataSet& ds, QString& error);

} // namespace admin
