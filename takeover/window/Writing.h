#pragma once
// What the items that write months of the ledger, the registers and the
// settlements share: the per-year tables of a take-over year made first, the
// values of source cells as the target binds them, and one transaction per
// month or item that empties and refills the target together, refuses a
// closed month and rolls everything back on the first refused row.

#include "core/desktop/LocalTable.h"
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
// the server's text).
class RowRefused : public std::runtime_error {
public:
    explicit RowRefused(const QString& text);
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The writing of one month or item: body runs in one transaction of its own,
// committed when it returns. A RowRefused, a closed month (the closed-month
// message) or another database error is shown, rolls the whole body back and
// sets WriteFailed; the answer is whether it was committed. show is how the
// item shows its message (empty: the interaction layer's message box).
bool WriteOnce(TakeOver& t, const std::function<void(fb::Database&, fb::Transaction&)>& body,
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
void EnsureMonthsOpen(fb::Database& db, fb::Transaction& tr, const QString& sql,
                      const fb::Params& params = {});

// "INSERT INTO table (columns..., literal columns...) VALUES (:columns..., literals...)".
QString InsertSql(const QString& table, const QStringList& columns,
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
