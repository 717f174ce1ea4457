// The accounting procedure script: years side by side, objects created only
// when absent survive a re-run, options decide which objects exist.

#include "tests/support/procs/ProcFixture.h"

#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/BaseProcedures.h"
#include "server/stage/ProceduresFk.h"

namespace accprocs {
namespace {

// Runs the whole accounting script against real tables and inspects the result in the database's
// system tables. The helpers look up procedures and sequences by name, read a procedure's stored
// source, and read a sequence without moving it. The tables of a year and its base procedures have
// to be there before the script runs, and the profile options have to be set before the table
// definitions are loaded. Problems in a script don't throw but arrive as messages, so the tests
// clear or check these around the runs.
class ScriptTest : public ProcTest {
protected:
    // The name is compared as text with the system table, where Firebird keeps unquoted names in
    // capitals, so it must be passed in capitals.
    bool procedureExists(const QString& name) {
        return dm().QueryExists(
            QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1'").arg(name));
    }
    bool sequenceExists(const QString& name) {
        return dm().QueryExists(
            QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = '%1'").arg(name));
    }
    // Firebird stores the source with its comments, which lets a test mark a procedure with a
    // comment and look for the mark later.
    QString source(const QString& name) {
        return row(QStringLiteral("SELECT RDB$PROCEDURE_SOURCE AS S FROM RDB$PROCEDURES "
                                  "WHERE RDB$PROCEDURE_NAME = '%1'")
                       .arg(name))
            .value(QStringLiteral("S"));
    }
    // Step 0 returns the current value and leaves the sequence where it was.
    qint64 sequenceValue(const QString& name) {
        return scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name)).toInt();
    }
};

TEST_F(ScriptTest, TwoYearsLiveSideBySideAndAReRunKeepsCountersAndOnceCreatedProcedures) {
    // The tables of both years come first, because Firebird resolves the tables a procedure names
    // when it creates the procedure.
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const char* y : {"2023", "2024"})
        for (const char* table : {"FK_", "FKMIES", "KONTA", "KS_GL", "MAGA", "KAMA", "KARTAS"})
            start.EnsureTable(dm(), QLatin1String(table) + QLatin1String(y));
    // Drops what making the tables may have reported, so the check below speaks for the procedures
    // alone.
    ui().clear();
    // The base procedures of each year come first in the stage; some members call them.
    for (const char* y : {"2023", "2024"})
        schema::CreateBaseProcedures(dm(), QLatin1String(y));
    server::CreateProceduresFk(dm(), QStringLiteral("2023"));
    server::CreateProceduresFk(dm(), QStringLiteral("2024"));
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();

    // Both years must still be present after the second run: creating 2024 must not replace or
    // remove what 2023 had.
    for (const char* name :
         {"P_VER1RAP", "P_VERIFY1RAP", "P_FKOBROTY", "P_AKTUFKMIES", "P_VKONTOKOMPENSATA"}) {
        EXPECT_TRUE(procedureExists(QLatin1String(name) + QStringLiteral("2023"))) << name;
        EXPECT_TRUE(procedureExists(QLatin1String(name) + QStringLiteral("2024"))) << name;
    }
    // Each year's procedure reads its own year's ledger.
    exec(
        QStringLiteral("INSERT INTO FK_2023 (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                       "TYP_FK, WSK) VALUES ('2023.03', 5, 1, '201', 100, 0, 'RK/1', '2023-03-10', '1', 0)"));
    // %1 takes the year of the procedure while the arguments stay those of 2023. The same question
    // therefore gives 100.00 from the 2023 procedure and 0.00 from the 2024 one, whose ledger has
    // no such line.
    const QString call = QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM P_VER1RAP%1('2023.03', 5, 'RK/1', "
                                        "'2023-03-10', '100', '1')");
    EXPECT_EQ(row(call.arg(2023)).value("KWOTA_WN"), "100.00");
    EXPECT_EQ(row(call.arg(2024)).value("KWOTA_WN"), "0.00");

    // Counters moved by work, and procedures changed since the first run.
    exec(QStringLiteral("EXECUTE PROCEDURE P_SEMAKFK 3"));
    // Moves the label sequence by 7, as the call above moves the other by 3; a run that created
    // either anew would lose these steps.
    exec(QStringLiteral("SELECT GEN_ID(GEN_ETYK, 7) FROM RDB$DATABASE"));
    const qint64 semafk = sequenceValue(QStringLiteral("GEN_SEMAKFK"));
    const qint64 etyk = sequenceValue(QStringLiteral("GEN_ETYK"));
    // A procedure created only when absent keeps its altered body after a second run; the others
    // get the script's text back. The flag says which is expected.
    struct Altered {
        const char* name;
        const char* text;
        bool keptByReRun;
    };
    // The list holds one kept and one replaced procedure both with a year in the name and without,
    // so the two rules are tried on both sorts.
    const Altered altered[] = {
        {"P_VERIFY1RAP2023",
         "CREATE OR ALTER PROCEDURE P_VERIFY1RAP2023 (PROKMC VARCHAR(7), PREJ DOM_INT, PDOWOD DOM_NRFA, "
         "PDATA DATE, "
         "PKONTOREJ VARCHAR(20), PTYP_FK CHAR(1)) AS BEGIN /* local */ END",
         true},
        {"P_SEMAKFK",
         "CREATE OR ALTER PROCEDURE P_SEMAKFK (P_ILE INTEGER) RETURNS (NewID INTEGER) AS BEGIN /* local */ "
         "NewID = GEN_ID(GEN_SEMAKFK, :P_ILE); END",
         true},
        {"P_VER1RAP2023",
         "CREATE OR ALTER PROCEDURE P_VER1RAP2023 (PROKMC VARCHAR(7), PREJ DOM_INT, PDOWOD DOM_NRFA, PDATA "
         "DATE, "
         "PKONTOREJ VARCHAR(20), PTYP_FK CHAR(1)) RETURNS (IREKORD DOM_INT, KWOTA_WN NUMERIC(12,2), "
         "KWOTA_MA NUMERIC(12,2)) AS BEGIN /* local */ SUSPEND; END",
         false},
        {"PNEWKLUCZYK",
         "CREATE OR ALTER PROCEDURE PNEWKLUCZYK RETURNS (NewID DOM_INT) AS BEGIN /* local */ NewID = 0; "
         "SUSPEND; END",
         false},
    };
    for (const Altered& a : altered)
        exec(QLatin1String(a.text));

    // Running for 2023 alone is enough, since two of the altered procedures belong to that year
    // and two to no year.
    server::CreateProceduresFk(dm(), QStringLiteral("2023"));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(sequenceValue(QStringLiteral("GEN_SEMAKFK")), semafk);
    EXPECT_EQ(sequenceValue(QStringLiteral("GEN_ETYK")), etyk);
    for (const Altered& a : altered)
        EXPECT_EQ(source(QLatin1String(a.name)).contains(QStringLiteral("/* local */")), a.keptByReRun)
            << a.name;
}

TEST_F(ScriptTest, OptionsDecideWhichSequencesAndProceduresExist) {
    // The flag sequence decides which system table is asked for the name, since sequences and
    // procedures are listed apart.
    struct Object {
        const char* option;
        const char* name;
        bool sequence;
    };
    const Object objects[] = {
        {"UsesProductKits", "GEN_KOMPLETY", true},
        {"UsesPackageSequences", "GEN_PAKIETY", true},
        {"UsesPackageSequences", "GEN_LZKOPIA", true},
        {"ShowsCounterAccounts", "P_OBRNAKONCIE{Y}", false},
    };
    // y() fills in the year where a name has {Y} and leaves the sequence names as they are.
    auto exists = [&](const Object& o) {
        const QString name = y(QLatin1String(o.name));
        return o.sequence ? sequenceExists(name) : procedureExists(name);
    };
    // The template was made with every option off.
    for (const Object& o : objects)
        EXPECT_FALSE(exists(o)) << o.name;
    // One option stands in two rows and is set twice, which changes nothing.
    for (const Object& o : objects)
        core::setProfileOption(QLatin1String(o.option), true);
    // The kit table and the kit columns of the year's stock lines come with
    // their option, as the structure check makes them.
    schema::TdmStartBazy start;
    // The definitions are loaded after the options are on, and the tables are brought up to date
    // before the script runs. In another order the kit columns would be absent when the procedures
    // that use them are created.
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("KOMPLETY"));
    start.EnsureTable(dm(), QStringLiteral("MAGA") + year);
    server::CreateProceduresFk(dm(), year);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    for (const Object& o : objects)
        EXPECT_TRUE(exists(o)) << o.name;
    // A sequence that has just been created has given out no number yet.
    EXPECT_EQ(sequenceValue(QStringLiteral("GEN_PAKIETY")), 0);
}

TEST_F(ScriptTest, AYearWithoutItsTablesReportsTheFailingProceduresAndCreatesTheOthers) {
    // These two have no year in their names. Dropping them first means that finding them again
    // proves this run created them.
    exec(QStringLiteral("DROP PROCEDURE P_TKR"));
    exec(QStringLiteral("DROP PROCEDURE P_DRUKDOKM"));
    server::CreateProceduresFk(dm(), QStringLiteral("1999"));
    // Every message must name 1999; one without it would mean that a procedure independent of the
    // year had failed as well.
    const QStringList messages = ui().messages();
    EXPECT_FALSE(messages.isEmpty());
    for (const QString& m : messages)
        EXPECT_TRUE(m.contains(QStringLiteral("1999"))) << m.toStdString();
    // P_VER1RAP reads the year's ledger, and there is no FK_1999 to read.
    EXPECT_FALSE(procedureExists(QStringLiteral("P_VER1RAP1999")));
    // Procedures without a year are created all the same.
    EXPECT_TRUE(procedureExists(QStringLiteral("P_TKR")));
    EXPECT_TRUE(procedureExists(QStringLiteral("P_DRUKDOKM")));
}

TEST_F(ScriptTest, AYearThatIsNotFourDigitsIsRefusedBeforeAnythingRuns) {
    // P_TKR serves as a tell-tale: any run of the script would bring it back.
    exec(QStringLiteral("DROP PROCEDURE P_TKR"));
    // The year becomes part of object names inside SQL text, so nothing but four digits may pass.
    // The values cover too few digits, a trailing blank, a letter among the digits, and a good
    // year followed by more SQL.
    for (const char* bad : {"", "203", "2023 ", "20x3", "2023; DROP TABLE KARTOD"}) {
        ui().clear();
        server::CreateProceduresFk(dm(), QLatin1String(bad));
        // Comparing the whole list asks for exactly one message, so a refusal followed by failing
        // statements would not pass.
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zly rok")}) << "'" << bad << "'";
    }
    EXPECT_FALSE(procedureExists(QStringLiteral("P_TKR")));
}

} // namespace
} // namespace accprocs
