#pragma once
// What the take-overs of a branch's files share: the cells of a row read by
// name with the file's blanks as zeros and empty dates, the month's bounds,
// and the save that wraps each take-over.

#include "base/types/Money.h"
#include "core/desktop/LocalTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class TdmZapis;
class WaitNote;
} // namespace core

namespace ledger::notes::branch {

// One row of a branch file.
struct Row {
    const core::LocalTable& t;
    int r;
    QByteArray raw(const char* name) const { return t.raw(r, QLatin1String(name)); }
    QString text(const char* name) const { return t.text(r, QLatin1String(name)); }
    QString trimmed(const char* name) const { return text(name).trimmed(); }
    // A number cell as a whole number; a text cell read as one; 0 otherwise.
    qint64 integer(const char* name) const;
    core::Money money(const char* name) const;
    // The date of a cell; the zero date when blank or no date.
    QDate date(const char* name) const;
};

// The first of names that the file lacks; nothing when it has them all.
std::optional<QString> MissingColumn(const core::LocalTable& t, const QStringList& names);

// The text shown when a file lacks a column it needs.
QString MissingColumnText(const QString& column);

// Opens the file (shown and false when it cannot be read).
bool OpenFile(core::LocalTable& t, const QString& path);

// Opens the file and checks that it has the columns a take-over reads: a
// missing one closes the progress note and is named, and the answer is false.
bool OpenFileWithColumns(core::LocalTable& t, const QString& path, const QStringList& columns,
                         core::WaitNote& wait);

// The active month's first and last days.
QDate MonthFirst();
QDate MonthLast();

// "dd.MM.yy" of a progress text.
QString ShortDate(const QDate& d);

} // namespace ledger::notes::branch
