#pragma once
// What the items that write months of the ledger, the registers and the
// settlements share: the per-year tables of a take-over year made first, the
// values of source cells as the target binds them, and one save per month or
// item that empties and refills the target together, refuses a closed month
// and rolls everything back on the first refused row.

#include "core/desktop/LocalTable.h"
#include "core/writer/Save.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace takeover {

class TakeOver;

// Makes sure the tables prefix + year exist (made by the structure check's
// own definitions when the year is outside those the database holds) and
// answers the checked year text. Throws std::invalid_argument, after saying
// why, for a year that is not four digits or a table missing that the login
// may not make.
QString EnsureYearTables(TakeOver& t, const QString& year, const QStringList& prefixes);

// A row the server refused: what the item shows (its own head, the row and
// the server's text), shown by the save as it is.
class RowRefused : public core::SaveRefused {
public:
    explicit RowRefused(const QString& text) : core::SaveRefused(text) {}
};

// The writing of one month or item: body is a save of the seam (core::Save)
// over a writer transaction of its own, with its lock timeout and its repeat
// on an update conflict (each attempt starts the body afresh), committed when
// the body returns. A RowRefused, a closed month (save.refuseClosed) or
// another database error rolls the whole body back and is shown once, in the
// seam's words (core::SaveFailureText), through show (empty: the interaction
// layer's message box); the answer is whether it was committed.
bool SaveItem(TakeOver& t, const std::function<void(core::Save&)>& body,
              const std::function<void(const QString&)>& show = {});

// Runs a prepared insert; a refusal becomes RowRefused(head + the server's
// text + tail).
void ExecuteRow(fb::Query& insert, const fb::Params& values, const QString& head, const QString& tail = {});
// The same for an insert made by InsertSql from the names of values in their
// order: binds by position, without looking the names up row by row; the
// head of the message is made only for a refused row.
void ExecuteRowInOrder(fb::Query& insert, const fb::Params& values, const std::function<QString()>& head);

// Refuses (ClosedMonthError) when a period the statement selects (its first
// column) is closed: the months a delete is about to empty.
void EnsureMonthsOpen(core::Save& save, const QString& sql, const fb::Params& params = {});

// "INSERT INTO table (columns..., literal columns...) VALUES (:columns..., literals...)".
QString InsertSql(const QString& table, const QStringList& columns,
                  const QList<std::pair<QString, QString>>& literals = {});

// The columns of a row: the names of its values, in their order.
QStringList ColumnsOf(const fb::Params& row);
// Prepares insert, at the first row it is given, as InsertSql over the
// row's own names: a table's column list is written once, where the values
// are, and the rows that follow carry the same names.
void PrepareInsertFor(fb::Query& insert, const QString& table, const fb::Params& row,
                      const QList<std::pair<QString, QString>>& literals = {});

// Source cells as the targets take them: a blank or unreadable date is the
// zero date 30.12.1899; a number that is blank or not a number is 0.
QDate DateOrZero(const core::LocalTable& s, int row, const QString& column);
core::Decimal AmountOrZero(const core::LocalTable& s, int row, const QString& column);
// A - B at the larger of their scales.
core::Decimal Difference(const core::Decimal& a, const core::Decimal& b);
// "YYYY.MM" of a date.
QString PeriodOf(const QDate& d);

} // namespace takeover
