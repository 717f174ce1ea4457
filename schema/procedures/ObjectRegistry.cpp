#include "schema/procedures/ObjectRegistry.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"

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
        return fb::readNames(dm.IBDatabaseZORV(), sql);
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

bool ProcedureExists(core::TdmBazaFB& dm, const QString& name) {
    if (core::g().ScriptMode == 11) return false;
    if (registrationRun()) {
        RegisterObject(dm, kKindProcedure, name);
        return true;
    }
    return inList(lists().procedures, name);
}

bool GeneratorExists(core::TdmBazaFB& dm, const QString& name) {
    const QString n = name.trimmed();
    if (registrationRun()) {
        RegisterObject(dm, kKindSequence, n);
        return true;
    }
    try {
        // The catalogue keeps the name as created; a name in other letters is another one.
        return n == n.toUpper() && fb::Catalogue(dm.IBDatabaseZORV()).sequence(n);
    } catch (const std::exception&) {
        return false;
    }
}

bool TriggerExists(core::TdmBazaFB& dm, const QString& name) {
    const bool found = inList(lists().triggers, name);
    if (!registrationRun()) return found;
    RegisterObject(dm, kKindTrigger, name);
    return true;
}

bool ExceptionExists(core::TdmBazaFB& dm, const QString& name) {
    try {
        // Compared with the name as passed: blanks or other letters name another exception.
        return !name.isEmpty() && name == name.trimmed().toUpper() && fb::Catalogue(dm.IBDatabaseZORV()).exception(name);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace schema
