#pragma once
// Reading the catalogue of a test database: what a table looks like after
// the schema code ran, as text rows that tests compare.

#include "platform/db/Query.h"

#include <QStringList>

namespace schematest {

// Every row of a query as its fields joined by "|" (NULL as "<null>").
inline QStringList rows(fb::Database& db, const QString& sql, const QString& param = QString()) {
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(sql);
    if (!param.isNull()) q.setParam(QStringLiteral("N"), param);
    QStringList out;
    for (q.open(); !q.eof(); q.next()) {
        QStringList f;
        for (int i = 0; i < q.fieldCount(); ++i)
            f << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).toString().trimmed());
        out << f.join(u'|');
    }
    q.unprepare();
    tr.commit();
    return out;
}

// Columns in order: name, domain (empty for a plain type), type, length or
// scale, required, default text, collation.
inline QStringList columns(fb::Database& db, const QString& table) {
    return rows(
        db,
        QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), CASE WHEN RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$' THEN '' "
            "ELSE TRIM(RF.RDB$FIELD_SOURCE) END, F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, "
            "F.RDB$FIELD_SCALE), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
            "CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(100)), "
            "COALESCE(TRIM(C.RDB$COLLATION_NAME), '') "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "LEFT JOIN RDB$COLLATIONS C ON C.RDB$COLLATION_ID = RF.RDB$COLLATION_ID AND "
            "C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID AND RF.RDB$COLLATION_ID > 0 "
            "WHERE RF.RDB$RELATION_NAME = :N ORDER BY RF.RDB$FIELD_POSITION"),
        table);
}

inline QStringList columnNames(fb::Database& db, const QString& table) {
    QStringList names;
    for (const QString& c : columns(db, table))
        names << c.section(u'|', 0, 0);
    return names;
}

// Ordinary indexes: name and columns, by name.
inline QStringList indexes(fb::Database& db, const QString& table) {
    return rows(
        db,
        QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), (SELECT LIST(F, ';') FROM (SELECT "
                       "TRIM(S.RDB$FIELD_NAME) F FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = "
                       "I.RDB$INDEX_NAME ORDER BY S.RDB$FIELD_POSITION)) FROM RDB$INDICES I "
                       "WHERE I.RDB$RELATION_NAME = :N AND I.RDB$INDEX_NAME NOT LIKE 'RDB$%' ORDER BY 1"),
        table);
}

// The primary key's columns, or an empty text.
inline QString primaryKey(fb::Database& db, const QString& table) {
    const QStringList r = rows(
        db,
        QStringLiteral(
            "SELECT (SELECT LIST(F, ';') FROM (SELECT TRIM(S.RDB$FIELD_NAME) F FROM RDB$INDEX_SEGMENTS S "
            "WHERE S.RDB$INDEX_NAME = C.RDB$INDEX_NAME ORDER BY S.RDB$FIELD_POSITION)) "
            "FROM RDB$RELATION_CONSTRAINTS C "
            "WHERE C.RDB$RELATION_NAME = :N AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
        table);
    return r.isEmpty() || r.first() == u"<null>" ? QString() : r.first();
}

// The user triggers of a table: name, type and source.
inline QStringList triggers(fb::Database& db, const QString& table) {
    return rows(
        db,
        QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_TYPE, "
                       "CAST(RDB$TRIGGER_SOURCE AS VARCHAR(2000)) FROM RDB$TRIGGERS "
                       "WHERE RDB$RELATION_NAME = :N AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"),
        table);
}

inline bool sequenceExists(fb::Database& db, const QString& name) {
    return !rows(db, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"), name)
                .isEmpty();
}

// The current value of a sequence, without drawing from it.
inline qint64 sequenceValue(fb::Database& db, const QString& name) {
    return rows(db, QStringLiteral("SELECT GEN_ID(") + name + QStringLiteral(", 0) FROM RDB$DATABASE"))
        .first()
        .toLongLong();
}

// Everything a structure run may change about one table.
inline QStringList snapshot(fb::Database& db, const QString& table, const QStringList& sequences) {
    QStringList s = columns(db, table);
    s << indexes(db, table) << (QStringLiteral("PK ") + primaryKey(db, table)) << triggers(db, table);
    for (const QString& seq : sequences)
        s << seq + u'=' + QString::number(sequenceValue(db, seq));
    return s;
}

} // namespace schematest
