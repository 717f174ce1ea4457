/*
 * Reads the database's system tables once into sets and hashes, so that later questions about
 * tables, columns, indexes, procedures and triggers need no statement of their own. Each part is
 * one query run through forEachRow, whose callback files the row under its trimmed name. All
 * queries share the caller's transaction. Only the LPROC registry depends on an earlier part, the
 * relations, and so comes last.
 */
#include "core/db/CatalogueSnapshot.h"

#include "platform/db/Query.h"

#include <functional>

namespace core {

namespace {
// The query object is handed to the callback standing on the current row; the callback should only
// read fields, since the loop here does the moving.
void forEachRow(fb::Database& db, fb::Transaction& tr, const QString& sql,
                const std::function<void(fb::Query&)>& row) {
    fb::Query q(db, tr);
    q.setSql(sql);
    for (q.open(); !q.eof(); q.next())
        row(q);
    q.unprepare();
}

QString text(fb::Query& q, int column) {
    return q.field(column).toString().trimmed();
}
} // namespace

CatalogueSnapshot CatalogueSnapshot::read(fb::Database& db, fb::Transaction& tr) {
    CatalogueSnapshot s;
    forEachRow(db, tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS"),
               [&](fb::Query& q) { s.relations.insert(text(q, 0)); });
    // The column's own null flag goes first, then that of its domain, then 0. A column without a
    // flag whose domain has 1 is thus filed as required.
    forEachRow(db, tr,
               QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), UPPER(TRIM(RF.RDB$FIELD_NAME)), "
                              "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF "
                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"),
               [&](fb::Query& q) { s.columns[text(q, 0)].insert(text(q, 1), q.field(2).toInt() != 0); });
    forEachRow(db, tr,
               QStringLiteral("SELECT UPPER(TRIM(RDB$INDEX_NAME)) FROM RDB$INDICES "
                              "WHERE RDB$INDEX_NAME NOT LIKE 'RDB%'"),
               [&](fb::Query& q) { s.indexes.insert(text(q, 0)); });
    forEachRow(db, tr,
               QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATION_CONSTRAINTS "
                              "WHERE RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
               [&](fb::Query& q) { s.primaryKeys.insert(text(q, 0)); });
    forEachRow(db, tr, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"),
               [&](fb::Query& q) { s.sequences.insert(text(q, 0)); });
    // Only the last 60 characters of the source are fetched, which spares reading whole source
    // texts. A missing validity flag counts as valid. Procedures have no inactive state, so that
    // is fixed at false.
    forEachRow(db, tr,
               QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), COALESCE(RDB$VALID_BLR, 1), "
                              "CAST(RIGHT(RDB$PROCEDURE_SOURCE, 60) AS VARCHAR(60)), 0 FROM RDB$PROCEDURES"),
               [&](fb::Query& q) {
                   s.procedures.insert(text(q, 0), {q.field(1).toInt() == 1, q.field(2).toString(), false});
               });
    forEachRow(db, tr,
               QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), COALESCE(RDB$VALID_BLR, 1), "
                              "CAST(RIGHT(RDB$TRIGGER_SOURCE, 60) AS VARCHAR(60)), "
                              "COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS"),
               [&](fb::Query& q) {
                   s.triggers.insert(
                       text(q, 0), {q.field(1).toInt() == 1, q.field(2).toString(), q.field(3).toInt() != 0});
               });
    // Selecting from a missing table would fail, so the relations read above are asked first. An
    // LPROC without matching rows gives an empty set, which is different from no set at all.
    if (s.relations.contains(QStringLiteral("LPROC"))) {
        QSet<QString> registered;
        forEachRow(db, tr,
                   QStringLiteral("SELECT UPPER(TRIM(NAZWA)) FROM LPROC WHERE KTO = 'MA' AND TYP = 'TB'"),
                   [&](fb::Query& q) { registered.insert(text(q, 0)); });
        s.registeredTables = std::move(registered);
    }
    return s;
}

} // namespace core
