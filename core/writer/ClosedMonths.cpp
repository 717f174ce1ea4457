/*
 * Guards work on a period: EnsureMonthOpen asks MonthClosedIn, inside the caller's transaction,
 * and throws ClosedMonthError when the month is closed.
 */
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"

namespace core {

ClosedMonthError::ClosedMonthError(const QString& period)
    : std::runtime_error(ClosedMonthText().toStdString()), period_(period) {}

bool MonthClosedIn(fb::Database& db, fb::Transaction& tr, const QString& period) {
    const auto row = fb::readRow(db, tr, QStringLiteral("SELECT ZAMKNIETY FROM ENDMCAFK WHERE ROKMC=:ROKMC"),
                                 {{QStringLiteral("ROKMC"), period}});
    // A period without a row counts as open; spaces around the flag are ignored.
    return row && row->at(0).toString().trimmed() == QStringLiteral("1");
}

void EnsureMonthOpen(fb::Database& db, fb::Transaction& tr, const QString& period) {
    if (MonthClosedIn(db, tr, period)) throw ClosedMonthError(period);
}

} // namespace core
