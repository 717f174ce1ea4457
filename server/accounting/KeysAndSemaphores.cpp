/*
 * Builds one script of sequences and of the procedures that draw numbers from them, and submits it
 * in a single call. What goes into the text depends on two existence callbacks and on the
 * installation profile. The sequences are written before the semaphore procedures that use them.
 * The callbacks made by catalogueChecks refer to the database module, which must outlive them.
 */
#include "server/accounting/KeysAndSemaphores.h"
#include "schema/procedures/ScriptSubmission.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "schema/procedures/ObjectRegistry.h"

namespace server {

ExistenceChecks catalogueChecks(core::TdmBazaFB& dm) {
    // The schema module's checks: in a registration run they register the
    // objects in LPROC instead of letting them be created.
    schema::LoadProcedureNames(dm);
    ExistenceChecks c;
    c.generatorExists = [&dm](const QString& name) { return schema::GeneratorExists(dm, name); };
    c.procedureExists = [&dm](const QString& name) { return schema::ProcedureExists(dm, name); };
    return c;
}

namespace {
// The restart is written only together with the creation, so a sequence that already exists keeps
// its current value.
QString sequence(const ExistenceChecks& checks, const QString& name) {
    if (checks.generatorExists(name)) return {};
    return QStringLiteral("CREATE SEQUENCE ") + name + QStringLiteral("#\nALTER SEQUENCE ") + name +
           QStringLiteral(" RESTART WITH 0#\n");
}

// P_ILE is the step: from 5, a call with 1 returns 6, a following -1 returns 5, and 0 reads the
// value unchanged. There is no SUSPEND, so the result comes from EXECUTE PROCEDURE, not from a
// select.
QString semaphoreProcedure(const ExistenceChecks& checks, const QString& name, const QString& seq) {
    if (checks.procedureExists(name)) return {};
    return QStringLiteral("CREATE PROCEDURE ") + name +
           QStringLiteral(" (P_ILE INTEGER)\n"
                          "RETURNS (NewID INTEGER)\n"
                          "AS\n"
                          "BEGIN\n"
                          "  NewID = GEN_ID(") +
           seq + QStringLiteral(", :P_ILE);\nEND#\n");
}
} // namespace

QString KeysAndSemaphoresScript(const ExistenceChecks& checks) {
    QString s;
    for (const char* name : {"GEN_SEMAFA", "GEN_SEMAFK", "GEN_SEMAKFK", "GNKL_TEMP_WYCIAG", "GEN_ETYK",
                             "GEN_TEMP1", "GEN_PFIFO"})
        s += sequence(checks, QString::fromLatin1(name));
    if (core::UsesProductKits()) s += sequence(checks, QStringLiteral("GEN_KOMPLETY"));
    if (core::UsesPackageSequences()) {
        s += sequence(checks, QStringLiteral("GEN_PAKIETY"));
        s += sequence(checks, QStringLiteral("GEN_LZKOPIA"));
    }
    // One joint condition, because the checks run before the script does: added under each feature
    // separately, the sequence would be created twice when both are on.
    if (core::UsesProductionOrders() || core::UsesPackageSequences())
        s += sequence(checks, QStringLiteral("GNKL_ZLEC_OBR"));
    // GEN_KLUCZYK is not created by this script and must already exist.
    s += QStringLiteral("CREATE OR ALTER PROCEDURE PNEWKLUCZYK\n"
                        "RETURNS (NewID DOM_INT)\n"
                        "AS\n"
                        "BEGIN\n"
                        "  NewID = GEN_ID(GEN_KLUCZYK, 1);\n"
                        "  SUSPEND;\n"
                        "END#\n");
    s += semaphoreProcedure(checks, QStringLiteral("P_SEMAFA"), QStringLiteral("GEN_SEMAFA"));
    s += semaphoreProcedure(checks, QStringLiteral("P_SEMAFK"), QStringLiteral("GEN_SEMAFK"));
    s += semaphoreProcedure(checks, QStringLiteral("P_SEMAKFK"), QStringLiteral("GEN_SEMAKFK"));
    return s;
}

void CreateKeysAndSemaphores(core::TdmBazaFB& dm) {
    schema::SubmitScript(dm, KeysAndSemaphoresScript(catalogueChecks(dm)));
}

} // namespace server
