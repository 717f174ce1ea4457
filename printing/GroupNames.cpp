/*
 * Looks up a group value's name in one of three dictionary tables, in a read-only transaction
 * opened for that one call.
 */
#include "printing/GroupNames.h"

#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"

namespace printing {

QString GroupNameOf(const QString& table, const QString& value) {
    // Only the three dictionaries the printout names; the value is bound.
    QString keyColumn;
    // Table and column names cannot be bound as parameters, so they are joined into the SQL text;
    // this chain lets only the exact spellings listed here reach it.
    if (table == u"GRUPYAS")
        keyColumn = QStringLiteral("GRUPA");
    else if (table == u"TRASY_LOG" || table == u"TRASY")
        keyColumn = QStringLiteral("TRASA");
    else
        return {};
    if (!core::hasDmBazaFB() || !core::dmBazaFB().connected()) return {};
    try {
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT NAZWA FROM ") + table + QStringLiteral(" WHERE ") + keyColumn +
                 QStringLiteral(" = :V"));
        q.setParam(QStringLiteral("V"), fb::Value(value));
        q.open();
        return q.eof() ? QString() : q.field(0).toString().trimmed();
    } catch (const std::exception&) {
        return {}; // a missing name prints the value alone
    }
}

} // namespace printing
