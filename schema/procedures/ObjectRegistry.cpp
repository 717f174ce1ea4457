#include "schema/procedures/ObjectRegistry.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"

#include <QRegularExpression>
#include <QSet>

namespace schema {

namespace {

struct CatalogueLists {
    QStringList procedures; // or the relation names, after LoadRelationNames
    QStringList generators;
    QStringList triggers;
};

CatalogueLists& lists() {
    static CatalogueLists l;
    return l;
}

// The trimmed first column of every row; an empty list when the query fails.
QStringList readNames(core::TdmBazaFB& dm, const QString& sql) {
    try {
        core::TdmBazaFB::CatalogueReader read(dm);
        return fb::readNames(read.database(), read.transaction(), sql);
    } catch (const std::exception&) {
        return {};
    }
}

bool inList(const QStringList& list, const QString& name) {
    return list.contains(name.trimmed(), Qt::CaseInsensitive);
}

bool registrationRun() {
    return core::g().ScriptMode == 9;
}

} // namespace

void LoadProcedureNames(core::TdmBazaFB& dm) {
    lists().procedures = readNames(
        dm, QStringLiteral("Select DISTINCT TRIM(RDB$PROCEDURE_NAME) AS NAZWA  from RDB$PROCEDURES"));
}

void LoadRelationNames(core::TdmBazaFB& dm) {
    lists().procedures =
        readNames(dm, QStringLiteral("Select DISTINCT TRIM(RDB$RELATION_NAME) AS NAZWA  from RDB$RELATIONS"));
}

void LoadGeneratorNames(core::TdmBazaFB& dm) {
    lists().generators = readNames(
        dm, QStringLiteral("Select DISTINCT TRIM(RDB$GENERATOR_NAME) AS NAZWA  from RDB$GENERATORS"));
}

void LoadTriggerNames(core::TdmBazaFB& dm) {
    lists().triggers = readNames(dm, QStringLiteral("Select DISTINCT TRIM(RDB$TRIGGER_NAME) AS NAZWA  from "
                                                    "RDB$TRIGGERS where RDB$TRIGGER_NAME not like 'RDB%' "
                                                    "Order by RDB$TRIGGER_NAME"));
}

const QStringList& LoadedProcedureNames() {
    return lists().procedures;
}
const QStringList& LoadedGeneratorNames() {
    return lists().generators;
}

void RegisterObject(core::TdmBazaFB& dm, const QString& kind, const QString& name) {
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral(
            "SELECT 1 FROM LPROC WHERE KTO = :KTO AND TYP = :TYP AND UPPER(NAZWA) = UPPER(:N)"));
        q.setParam(QStringLiteral("KTO"), kRegistryOwner);
        q.setParam(QStringLiteral("TYP"), kind);
        q.setParam(QStringLiteral("N"), name);
        q.open();
        const bool known = !q.eof();
        q.close();
        if (!known) {
            q.setSql(QStringLiteral("INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES (:KTO, :TYP, :N)"));
            q.setParam(QStringLiteral("KTO"), kRegistryOwner);
            q.setParam(QStringLiteral("TYP"), kind);
            q.setParam(QStringLiteral("N"), name);
            q.execute();
        }
        q.unprepare();
        tr.commit();
    } catch (const std::exception&) {
        // Not registering an object changes nothing else: the name stays
        // unregistered and the guarded statement is skipped as in any
        // registration run.
    }
}

namespace {
// The name with each year in it written "####": the objects one builder
// makes for different years share it.
QString yearShape(const QString& name) {
    static const QRegularExpression year(QStringLiteral("[0-9]{4}(?=_|$)"));
    QString s = name.trimmed().toUpper();
    return s.replace(year, QStringLiteral("####"));
}
} // namespace

bool IsYearObjectName(const QString& name) {
    return yearShape(name).contains(QStringLiteral("####"));
}

void RegisterYearObjects(core::TdmBazaFB& dm, const std::vector<core::TdmBazaFB::StageObject>& objects) {
    // What the builders made for this year marks the same objects of every
    // other year as ours too: a database used for years holds the objects of
    // earlier years, made before the registry knew them.
    QSet<QString> shapes;
    for (const auto& o : objects)
        if (IsYearObjectName(o.name)) shapes.insert(o.kind + u'/' + yearShape(o.name));
    if (shapes.isEmpty()) return;
    try {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        QSet<QString> known;
        q.setSql(QStringLiteral("SELECT TRIM(TYP), UPPER(TRIM(NAZWA)) FROM LPROC WHERE KTO = :KTO"));
        q.setParam(QStringLiteral("KTO"), kRegistryOwner);
        for (q.open(); !q.eof(); q.next())
            known.insert(q.field(0).toString() + u'/' + q.field(1).toString());
        q.close();
        QList<std::pair<QString, QString>> found; // kind, name
        q.setSql(QStringLiteral("SELECT 'PR', TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                "UNION ALL SELECT 'TR', TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        for (q.open(); !q.eof(); q.next()) {
            const QString kind = q.field(0).toString();
            const QString name = q.field(1).toString();
            // The registry holds 20 characters: a longer name is registered
            // by its first 20, which stand for every name that begins so.
            const QString entry = name.left(kRegistryNameLength);
            if (shapes.contains(kind + u'/' + yearShape(name)) &&
                !known.contains(kind + u'/' + entry.toUpper())) {
                known.insert(kind + u'/' + entry.toUpper());
                found.append({kind, entry});
            }
        }
        q.close();
        q.setSql(QStringLiteral("INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES (:KTO, :TYP, :N)"));
        for (const auto& [kind, name] : found) {
            q.setParam(QStringLiteral("KTO"), kRegistryOwner);
            q.setParam(QStringLiteral("TYP"), kind);
            q.setParam(QStringLiteral("N"), name);
            q.execute();
        }
        q.unprepare();
        tr.commit();
    } catch (const std::exception&) {
        // A registry that cannot be written changes nothing of the schema;
        // the next check registers the objects again.
    }
}

bool ProcedureExists(core::TdmBazaFB& dm, const QString& name) {
    if (core::g().ScriptMode == 11) return false;
    if (registrationRun()) {
        RegisterObject(dm, kKindProcedure, name);
        return true;
    }
    const bool found = inList(lists().procedures, name);
    // A guarded procedure the stage leaves alone is still one of ours.
    if (found) dm.NoteStageObject(kKindProcedure, name);
    return found;
}

bool GeneratorExists(core::TdmBazaFB& dm, const QString& name) {
    const QString n = name.trimmed();
    if (registrationRun()) {
        RegisterObject(dm, kKindSequence, n);
        return true;
    }
    try {
        // The catalogue keeps the name as created; a name in other letters is another one.
        return n == n.toUpper() && core::TdmBazaFB::CatalogueReader(dm).sequence(n);
    } catch (const std::exception&) {
        return false;
    }
}

bool TriggerExists(core::TdmBazaFB& dm, const QString& name) {
    const bool found = inList(lists().triggers, name);
    if (!registrationRun()) {
        if (found) dm.NoteStageObject(kKindTrigger, name);
        return found;
    }
    RegisterObject(dm, kKindTrigger, name);
    return true;
}

bool ExceptionExists(core::TdmBazaFB& dm, const QString& name) {
    return FindException(dm, name).value_or(false);
}

std::optional<bool> FindException(core::TdmBazaFB& dm, const QString& name) {
    try {
        // Compared with the name as passed: blanks or other letters name another exception.
        return !name.isEmpty() && name == name.trimmed().toUpper() &&
               core::TdmBazaFB::CatalogueReader(dm).catalogue().exception(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace schema
