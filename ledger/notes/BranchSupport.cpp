/*
 * Turns the cells of a branch file into plain values, with a default where a cell holds nothing
 * usable, and opens such files with any failure shown to the user. Opening with a column check
 * builds on the plain opening, so a caller that gets false has already had the reason displayed
 * and can simply stop.
 */
#include "ledger/notes/BranchSupport.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"

namespace ledger::notes::branch {

// The number reading comes first; rescaled to no decimals, its unscaled value is the whole number
// itself. Failing that, the trimmed text must be a whole number in full: " 15 " gives 15, "15a"
// gives 0.
qint64 Row::integer(const char* name) const {
    if (const auto n = t.number(r, QLatin1String(name))) return n->rescaled(0).unscaled();
    bool ok = false;
    const qint64 v = text(name).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

core::Money Row::money(const char* name) const {
    if (const auto n = t.number(r, QLatin1String(name))) return core::Money::fromDecimal(*n);
    return {};
}

QDate Row::date(const char* name) const {
    const auto d = t.date(r, QLatin1String(name));
    // An empty optional and an invalid date both end as the zero date, so callers need no check of
    // their own.
    return d && d->isValid() ? *d : core::ZeroDate();
}

std::optional<QString> MissingColumn(const core::LocalTable& t, const QStringList& names) {
    return t.missingColumn(names);
}

QString MissingColumnText(const QString& column) {
    return QStringLiteral("Blad w strukturze pliku wejsciowego: brak kolumny ") + column;
}

bool OpenFile(core::LocalTable& t, const QString& path) {
    if (t.open(path)) return true;
    core::interaction().message(t.error());
    return false;
}

bool OpenFileWithColumns(core::LocalTable& t, const QString& path, const QStringList& columns,
                         core::WaitNote& wait) {
    if (!OpenFile(t, path)) return false;
    if (const auto missing = MissingColumn(t, columns)) {
        wait.close();
        core::interaction().message(MissingColumnText(*missing));
        return false;
    }
    return true;
}

QDate MonthFirst() {
    return core::PeriodFirstDate(core::g().ActiveMonth);
}

QDate MonthLast() {
    return core::PeriodLastDate(core::g().ActiveMonth);
}

QString ShortDate(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yy"));
}

} // namespace ledger::notes::branch
