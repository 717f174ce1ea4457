// The existence checks of the script builders, and the registration run in
// which they fill the object registry LPROC instead.
#include "core/globals/Globals.h"
#include "schema/procedures/ObjectRegistry.h"
#include "server/accounting/KeysAndSemaphores.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

using namespace schema;
using namespace schematest;

namespace {

class RegistryChecks : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The procedure stage of the template registered its per-year objects;
        // these cases start from a registry without procedures and triggers.
        exec(QStringLiteral("DELETE FROM LPROC WHERE TYP IN ('PR', 'TR')"));
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QStringList registry(const QString& kind) {
        return rows(db(), QStringLiteral("SELECT KTO, NAZWA FROM LPROC WHERE TYP = :N ORDER BY NAZWA"), kind);
    }
};

TEST_F(RegistryChecks, AnswerFromTheCatalogueOutsideARegistrationRun) {
    exec(QStringLiteral("CREATE PROCEDURE P_JEST AS BEGIN END"));
    exec(QStringLiteral("CREATE SEQUENCE GEN_JEST"));
    exec(QStringLiteral("CREATE EXCEPTION E_JEST 'x'"));
    exec(QStringLiteral("CREATE TABLE T_JEST (A INTEGER)"));
    exec(QStringLiteral("CREATE TRIGGER TRI_JEST FOR T_JEST BEFORE INSERT AS BEGIN END"));
    LoadProcedureNames(dm());
    LoadTriggerNames(dm());
    exec(QStringLiteral("CREATE PROCEDURE P_POZNIEJ AS BEGIN END")); // after the snapshot

    struct Case {
        const char* name;
        bool procedure, generator, trigger, exception;
    } cases[] = {
        {"P_JEST", true, false, false, false},
        {" p_jest ", true, false, false, false},
        {"P_POZNIEJ", false, false, false, false},
        {"GEN_JEST", false, true, false, false},
        {" GEN_JEST ", false, true, false, false},
        {" tri_jest ", false, false, true, false},
        {"E_JEST", false, false, false, true},
        {"E_JEST ", false, false, false, false}, // compared with the name as passed
        {"BRAK", false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString n = QString::fromLatin1(c.name);
        EXPECT_EQ(ProcedureExists(dm(), n), c.procedure) << c.name;
        EXPECT_EQ(GeneratorExists(dm(), n), c.generator) << c.name;
        EXPECT_EQ(TriggerExists(dm(), n), c.trigger) << c.name;
        EXPECT_EQ(ExceptionExists(dm(), n), c.exception) << c.name;
    }
    core::g().ScriptMode = 11; // search: every procedure text is built again
    EXPECT_FALSE(ProcedureExists(dm(), QStringLiteral("P_JEST")));
    EXPECT_TRUE(registry(kKindProcedure).isEmpty());
}

TEST_F(RegistryChecks, ARegistrationRunRegistersOnceAndAnswersExists) {
    core::g().ScriptMode = 9;
    LoadProcedureNames(dm());
    LoadTriggerNames(dm());
    EXPECT_TRUE(ProcedureExists(dm(), QStringLiteral("P_NOWA  ")));
    EXPECT_TRUE(ProcedureExists(dm(), QStringLiteral("p_nowa")));
    EXPECT_TRUE(GeneratorExists(dm(), QStringLiteral(" GEN_NOWY ")));
    EXPECT_TRUE(GeneratorExists(dm(), QStringLiteral("GEN_NOWY")));
    EXPECT_TRUE(TriggerExists(dm(), QStringLiteral("TRI_NOWY")));
    EXPECT_TRUE(TriggerExists(dm(), QStringLiteral("TRI_NOWY")));
    EXPECT_TRUE(ExceptionExists(dm(), QStringLiteral("E_NOWY")) == false); // exceptions are still created
    EXPECT_EQ(registry(kKindProcedure), QStringList{"MA|P_NOWA"});
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT CHAR_LENGTH(NAZWA) FROM LPROC WHERE TYP = 'PR'")),
              QStringList{"8"}); // written with its blanks
    EXPECT_EQ(registry(kKindSequence), QStringList{"MA|GEN_NOWY"});
    EXPECT_EQ(registry(kKindTrigger), QStringList{"MA|TRI_NOWY"});
    EXPECT_FALSE(sequenceExists(db(), QStringLiteral("GEN_NOWY")));
}

TEST_F(RegistryChecks, TheKeyScriptRegistersItsGuardedObjectsInARegistrationRun) {
    // The template already has them; a registration run records them as the system's own.
    core::g().ScriptMode = 9;
    server::CreateKeysAndSemaphores(dm());
    core::g().ScriptMode = 0;
    const QStringList sequences = registry(kKindSequence);
    for (const char* s : {"GEN_SEMAFA", "GEN_SEMAFK", "GEN_SEMAKFK", "GEN_PFIFO"})
        EXPECT_TRUE(sequences.contains(QStringLiteral("MA|") + QString::fromLatin1(s))) << s;
    EXPECT_EQ(registry(kKindProcedure), (QStringList{"MA|P_SEMAFA", "MA|P_SEMAFK", "MA|P_SEMAKFK"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
