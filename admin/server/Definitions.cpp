// The definitions of single objects read back from the catalogue as the
// statements that make them again.
#include "admin/server/ServerObjects.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"

namespace admin {

namespace {

using Row = std::vector<fb::Value>;

// The type of a column or parameter from its field's description.
QString typeText(const Row& f) {
    // The indexes follow the column order of kFieldColumns: type, subtype, length, scale,
    // precision, character length. A change in one needs the same change in the other.
    const int type = fb::intValue(f[0]), sub = fb::intValue(f[1]), scale = fb::intValue(f[3]),
              precision = fb::intValue(f[4]);
    // The field length counts bytes and the character length counts characters. A VARCHAR(20) in
    // UTF8 has 80 and 20, and the declaration needs the 20. The byte length serves only when the
    // other is null.
    const int chars = f[5].isNull() ? fb::intValue(f[2]) : fb::intValue(f[5]);
    // The catalogue keeps the scale as zero or negative, so the sign is turned for the text. An
    // INTEGER field with scale -2, subtype 1 and precision 9 gives NUMERIC(9, 2); subtype 2 gives
    // DECIMAL instead. A precision of 0 or null falls back to the default for the storage type.
    const auto exact = [&](const char* plain, int defaultPrecision) {
        if (scale == 0 && sub == 0) return QString::fromLatin1(plain);
        return QStringLiteral("%1(%2, %3)")
            .arg(sub == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
            .arg(precision > 0 ? precision : defaultPrecision)
            .arg(-scale);
    };
    switch (type) {
    case 7:
        return exact("SMALLINT", 4);
    case 8:
        return exact("INTEGER", 9);
    case 16:
        return exact("BIGINT", 18);
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        // A double can also carry a scale: with -2 and no precision it reads NUMERIC(15, 2).
        return scale < 0 ? exact("DOUBLE PRECISION", 15) : QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 23:
        return QStringLiteral("BOOLEAN");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(chars);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(chars);
    case 261:
        return sub == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB SUB_TYPE %1").arg(sub);
    default:
        // A type not listed leaves its number in an SQL comment, so the rest of the definition can
        // still be read.
        return QStringLiteral("/* type %1 */").arg(type);
    }
}

// The alias F must be RDB$FIELDS in each query that uses this list. The callers pick the six
// columns by position, from field 2 for tables and from field 3 for procedures, so a column added
// here or before it moves those numbers.
const QString kFieldColumns = QStringLiteral(
    "F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
    "F.RDB$CHARACTER_LENGTH");

// A column's or parameter's type: its domain, or the type of the field the server made for it.
QString declaredType(const QString& source, const Row& field) {
    // A column declared with a plain type gets a field named by the server, such as RDB$12, which
    // means nothing in a new statement; its type is written out instead. Other names are domains
    // and are quoted.
    if (source.startsWith(QStringLiteral("RDB$"))) return typeText(field);
    return QuotedName(source);
}

QString withBody(const QString& head, const QString& source) {
    const QString body = source.trimmed();
    // Some sources are stored with their leading AS and some without, and a second AS would break
    // the statement. The character after it must be a blank, so a body that begins with a longer
    // word such as "ASCII" is not taken for one. The size test comes first because at(2) needs a
    // third character.
    const bool hasAs = body.left(2).compare(QStringLiteral("AS"), Qt::CaseInsensitive) == 0 &&
                       (body.size() == 2 || body.at(2).isSpace());
    return head + (hasAs ? QStringLiteral("\n") : QStringLiteral("\nAS\n")) + body;
}

QString tableDefinition(fb::Database& db, fb::Transaction& tr, const QString& table, QStringList& out) {
    const fb::Params p{{QStringLiteral("N"), fb::Value(table)}};
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), TRIM(RF.RDB$FIELD_SOURCE), ") + kFieldColumns +
             QStringLiteral(
                 ", RF.RDB$NULL_FLAG, CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(8000)), "
                 "CAST(F.RDB$COMPUTED_SOURCE AS VARCHAR(8000)) "
                 "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                 "WHERE RF.RDB$RELATION_NAME = :N ORDER BY RF.RDB$FIELD_POSITION"));
    fb::bind(q, p);
    QStringList columns;
    for (q.open(); !q.eof(); q.next()) {
        // Fields 2 to 7 are the six of kFieldColumns, after the column's name and source.
        const Row field{q.field(2), q.field(3), q.field(4), q.field(5), q.field(6), q.field(7)};
        QString c = QStringLiteral("  ") + QuotedName(fb::trimmedText(q.field(0))) + u' ';
        const QString computed = fb::trimmedText(q.field(10));
        // A computed column takes its type from the expression, so type, default and NOT NULL are
        // left out. The expression is added as stored, with no parentheses put round it here.
        if (!computed.isEmpty()) {
            c += QStringLiteral("COMPUTED BY ") + computed;
        } else {
            c += declaredType(fb::trimmedText(q.field(1)), field);
            const QString def = fb::trimmedText(q.field(9));
            // The stored default already begins with its own keyword, so only a blank is added. It
            // must stand before NOT NULL in a column definition.
            if (!def.isEmpty()) c += u' ' + def;
            if (fb::intValue(q.field(8)) == 1) c += QStringLiteral(" NOT NULL");
        }
        columns << c;
    }
    q.close();
    // No columns means the catalogue has no such table; the list of statements stays as it was.
    if (columns.isEmpty()) return {};
    out << QStringLiteral("CREATE TABLE ") + QuotedName(table) + QStringLiteral(" (\n") +
               columns.join(QStringLiteral(",\n")) + QStringLiteral(")");

    // Primary and unique keys.
    fb::Query k(db, tr);
    // One row comes for each column of a key. Ordering by constraint name keeps a key's rows
    // together, which the grouping below depends on, and ordering by position keeps its columns in
    // their declared order.
    k.setSql(QStringLiteral(
        "SELECT TRIM(C.RDB$CONSTRAINT_NAME), TRIM(C.RDB$CONSTRAINT_TYPE), "
        "TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = :N AND C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
        "ORDER BY C.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION"));
    fb::bind(k, p);
    QString name, kind;
    QStringList keyColumns;
    // Writes out the key gathered so far. It reads name and kind by reference, so it must be
    // called before they take the values of the next key. On the first row nothing is gathered yet
    // and it does nothing.
    const auto flush = [&] {
        if (keyColumns.isEmpty()) return;
        // A name the server gave itself is left for the server to give again.
        const QString named = name.startsWith(QStringLiteral("INTEG_"))
                                  ? QString()
                                  : QStringLiteral("CONSTRAINT ") + QuotedName(name) + u' ';
        out << QStringLiteral("ALTER TABLE ") + QuotedName(table) + QStringLiteral(" ADD ") + named + kind +
                   QStringLiteral(" (") + keyColumns.join(QStringLiteral(", ")) + u')';
        keyColumns.clear();
    };
    for (k.open(); !k.eof(); k.next()) {
        // A new name closes the previous key. Rows PK_A/ID, UQ_A/KOD and UQ_A/ROK give a primary
        // key on ID and one unique key on KOD and ROK.
        if (fb::trimmedText(k.field(0)) != name) {
            flush();
            name = fb::trimmedText(k.field(0));
            kind = fb::trimmedText(k.field(1));
        }
        keyColumns << QuotedName(fb::trimmedText(k.field(2)));
    }
    // No row follows the last key to close it, so it is written here.
    flush();
    k.close();
    return table;
}

void indexDefinition(fb::Database& db, fb::Transaction& tr, const QString& index, QStringList& out) {
    const fb::Params p{{QStringLiteral("N"), fb::Value(index)}};
    const auto head =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$UNIQUE_FLAG, RDB$INDEX_TYPE, "
                                   "CAST(RDB$EXPRESSION_SOURCE AS VARCHAR(8000)), RDB$INDEX_INACTIVE "
                                   "FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                    p);
    // An unknown index adds no statement.
    if (!head) return;
    const Row& h = *head;
    QString s = QStringLiteral("CREATE ");
    if (fb::intValue(h[1]) == 1) s += QStringLiteral("UNIQUE ");
    if (fb::intValue(h[2]) == 1) s += QStringLiteral("DESCENDING ");
    s += QStringLiteral("INDEX ") + QuotedName(index) + QStringLiteral(" ON ") +
         QuotedName(fb::trimmedText(h[0]));
    const QString expression = fb::trimmedText(h[3]);
    // An index is built either on an expression or on columns; the segments are read only when
    // there is no expression.
    if (!expression.isEmpty()) {
        s += QStringLiteral(" COMPUTED BY ") + expression;
    } else {
        QStringList cols;
        for (const QString& c : fb::readNames(
                 db, tr,
                 QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = :N "
                                "ORDER BY RDB$FIELD_POSITION"),
                 p))
            cols << QuotedName(c);
        s += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
    }
    out << s;
    // CREATE INDEX leaves the index active, so an inactive one needs a second statement after it.
    if (fb::intValue(h[4]) == 1)
        out << QStringLiteral("ALTER INDEX ") + QuotedName(index) + QStringLiteral(" INACTIVE");
}

void procedureDefinition(fb::Database& db, fb::Transaction& tr, const QString& proc, QStringList& out) {
    const fb::Params p{{QStringLiteral("N"), fb::Value(proc)}};
    const auto source = fb::readRow(db, tr,
                                    QStringLiteral("SELECT CAST(RDB$PROCEDURE_SOURCE AS BLOB SUB_TYPE TEXT) "
                                                   "FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N"),
                                    p);
    if (!source) return;
    fb::Query q(db, tr);
    q.setSql(
        QStringLiteral(
            "SELECT TRIM(PP.RDB$PARAMETER_NAME), PP.RDB$PARAMETER_TYPE, TRIM(PP.RDB$FIELD_SOURCE), ") +
        kFieldColumns +
        QStringLiteral(
            ", PP.RDB$NULL_FLAG, CAST(PP.RDB$DEFAULT_SOURCE AS VARCHAR(8000)) "
            "FROM RDB$PROCEDURE_PARAMETERS PP JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
            "WHERE PP.RDB$PROCEDURE_NAME = :N ORDER BY PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER"));
    fb::bind(q, p);
    QStringList inputs, outputs;
    for (q.open(); !q.eof(); q.next()) {
        // Here three columns stand before kFieldColumns, so its six are fields 3 to 8.
        const Row field{q.field(3), q.field(4), q.field(5), q.field(6), q.field(7), q.field(8)};
        QString s =
            QuotedName(fb::trimmedText(q.field(0))) + u' ' + declaredType(fb::trimmedText(q.field(2)), field);
        // For a parameter NOT NULL comes before the default, the reverse of the order in a table
        // column.
        if (fb::intValue(q.field(9)) == 1) s += QStringLiteral(" NOT NULL");
        const QString def = fb::trimmedText(q.field(10));
        // Parameter type 0 is an input and anything else an output. The query orders by number
        // within each type, so both lists keep the declared order.
        if (!def.isEmpty()) s += u' ' + def;
        (fb::intValue(q.field(1)) == 0 ? inputs : outputs) << s;
    }
    q.close();
    QString head = QStringLiteral("CREATE PROCEDURE ") + QuotedName(proc);
    // An empty list is left out together with its parentheses.
    if (!inputs.isEmpty()) head += QStringLiteral(" (\n  ") + inputs.join(QStringLiteral(",\n  ")) + u')';
    if (!outputs.isEmpty())
        head += QStringLiteral("\nRETURNS (\n  ") + outputs.join(QStringLiteral(",\n  ")) + u')';
    out << withBody(head, fb::trimmedText(source->at(0)));
}

QString triggerMoment(int type) {
    static const char* const kActions[] = {"", "INSERT", "UPDATE", "DELETE"};
    // These five values are triggers on the database itself and index the table directly: 8194
    // gives ON TRANSACTION START.
    if (type >= 8192 && type <= 8196) {
        static const char* const kDatabase[] = {"CONNECT", "DISCONNECT", "TRANSACTION START",
                                                "TRANSACTION COMMIT", "TRANSACTION ROLLBACK"};
        return QStringLiteral("ON ") + QString::fromLatin1(kDatabase[type - 8192]);
    }
    // After adding 1, the lowest bit tells BEFORE (0) from AFTER (1), and each following pair of
    // bits holds one action. Type 1 becomes 2, binary 10: BEFORE INSERT. Type 17 becomes 18,
    // binary 10010: the pairs hold 1 and 2, so BEFORE INSERT OR UPDATE.
    QString s = ((type + 1) & 1) == 0 ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
    QStringList actions;
    for (int slot = 1; slot <= 3; ++slot) {
        // The shift is 1, 3 and 5 for the three slots. Type 114 becomes 115 and gives 1, 2 and 3:
        // AFTER INSERT OR UPDATE OR DELETE. A pair of 0 is an unused slot.
        const int a = ((type + 1) >> (slot * 2 - 1)) & 3;
        if (a > 0) actions << QString::fromLatin1(kActions[a]);
    }
    return s + u' ' + actions.join(QStringLiteral(" OR "));
}

void triggerDefinition(fb::Database& db, fb::Transaction& tr, const QString& trigger, QStringList& out) {
    const auto row =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                                   "RDB$TRIGGER_INACTIVE, CAST(RDB$TRIGGER_SOURCE AS BLOB SUB_TYPE TEXT) "
                                   "FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"),
                    {{QStringLiteral("N"), fb::Value(trigger)}});
    if (!row) return;
    const Row& r = *row;
    QString head = QStringLiteral("CREATE TRIGGER ") + QuotedName(trigger);
    const QString table = fb::trimmedText(r[0]);
    // A trigger on the database has no relation, so it gets no FOR.
    if (!table.isEmpty()) head += QStringLiteral(" FOR ") + QuotedName(table);
    head += fb::intValue(r[3]) == 1 ? QStringLiteral("\nINACTIVE ") : QStringLiteral("\nACTIVE ");
    head += triggerMoment(fb::intValue(r[1])) + QStringLiteral(" POSITION ") +
            QString::number(fb::intValue(r[2]));
    out << withBody(head, fb::trimmedText(r[4]));
}

} // namespace

QStringList ServerObjects::Definition(ObjectKind kind, const QString& name) {
    QStringList out;
    // Only blanks are removed. The catalogue is compared with the name in the case given, so a
    // lower-case name does not find an object stored in capitals.
    const QString n = name.trimmed();
    fb::Database& db = dm_.IBDatabaseZORV();
    // All queries for one object run in this one read-only transaction. A database error passes
    // through to the caller; WriteDefinition is the one that shows it.
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            switch (kind) {
            case ObjectKind::Table:
                tableDefinition(db, tr, n, out);
                break;
            case ObjectKind::Index:
                indexDefinition(db, tr, n, out);
                break;
            case ObjectKind::Procedure:
                procedureDefinition(db, tr, n, out);
                break;
            case ObjectKind::Trigger:
                triggerDefinition(db, tr, n, out);
                break;
            }
        },
        fb::ReadOnlyOptions());
    return out;
}

QString ServerObjects::WriteDefinition(ObjectKind kind, const QString& name) {
    QStringList statements;
    try {
        statements = Definition(kind, name);
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return {};
    }
    // Bodies hold ";": as in a script for the server's own tool, they end with a terminator of their own.
    const bool bodies = kind == ObjectKind::Procedure || kind == ObjectKind::Trigger;
    QString text;
    if (bodies) text += QStringLiteral("SET TERM ^ ;\n\n");
    for (const QString& s : statements)
        text += s + (bodies ? QStringLiteral("^\n\n") : QStringLiteral(";\n\n"));
    // The "^" is still in force at this point, so the line that brings back ";" must itself end
    // with "^".
    if (bodies) text += QStringLiteral("SET TERM ; ^\n");
    return WriteTempTextFile(QStringLiteral("TSP.txt"), text);
}

} // namespace admin
