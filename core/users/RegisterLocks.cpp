/*
 * Reads and flips the per-month entry locks of registers in REJ_BLOK. One function loads a
 * period's rows into a map; the other looks up one row, then updates or inserts it in the same
 * transaction. A map read before a toggle does not show its result.
 */
#include "core/users/RegisterLocks.h"

#include "platform/db/Query.h"

namespace core {

// A register without a row is absent from the map; try_emplace keeps the first row if a number
// comes twice.
std::map<int, RegisterLock> RegisterLocksOfPeriod(fb::Database& db, const QString& period) {
    std::map<int, RegisterLock> locks;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT REJ,BLOKADA,OPERATOR,KIEDY FROM REJ_BLOK WHERE ROKMC=:ROKMC"));
    q.setParam(QStringLiteral("ROKMC"), period);
    for (q.open(); !q.eof(); q.next()) {
        const int reg = static_cast<int>(q.field(QStringLiteral("REJ")).toInt());
        locks.try_emplace(reg, RegisterLock{q.field(QStringLiteral("BLOKADA")).toInt() == 1,
                                            q.field(QStringLiteral("OPERATOR")).toString(),
                                            q.field(QStringLiteral("KIEDY")).toDate()});
    }
    q.close();
    tr.commit();
    return locks;
}

void ToggleRegisterLock(fb::Database& db, const QString& period, int reg) {
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT REJ,BLOKADA FROM REJ_BLOK WHERE ROKMC=:ROKMC AND REJ=:REJ"));
    q.setParam(QStringLiteral("ROKMC"), period);
    q.setParam(QStringLiteral("REJ"), reg);
    q.open();
    const bool found = !q.eof();
    // A stored 1 gives 0, a stored 0 gives 1, and a missing row gives 1.
    const int lock = found && q.field(QStringLiteral("BLOKADA")).toInt() == 1 ? 0 : 1;
    // The row's values are taken before this, because the same query object is now given another
    // statement.
    q.unprepare();
    if (found) {
        q.setSql(QStringLiteral(
            "UPDATE REJ_BLOK SET BLOKADA=:BLOKADA,KIEDY=CURRENT_TIMESTAMP,OPERATOR=CURRENT_USER "
            "WHERE ROKMC=:ROKMC AND REJ=:REJ"));
        q.setParam(QStringLiteral("BLOKADA"), lock);
    } else {
        q.setSql(QStringLiteral("INSERT INTO REJ_BLOK(ROKMC,REJ,OPERATOR,BLOKADA,KIEDY)"
                                "VALUES(:ROKMC,:REJ,CURRENT_USER,1,CURRENT_TIMESTAMP)"));
    }
    // Both statements use these two names, so they are bound once, after the text is set.
    q.setParam(QStringLiteral("ROKMC"), period);
    q.setParam(QStringLiteral("REJ"), reg);
    q.execute();
    q.unprepare();
    tr.commit();
}

} // namespace core
