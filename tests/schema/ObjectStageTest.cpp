// Object stages: a repeated check skips the procedures and triggers whose
// text has not changed and replaces those that differ; and a new database is
// filled without forced writes but never left so.
#include "core/db/ScriptText.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/Udfs.h"
#include "server/stage/AllProcedures.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QDate>

using schematest::rows;

namespace {

// Unlike the fixtures that start from a bare database, this one keeps the default template, which
// already holds the tables and this year's procedures.
class ObjectStage : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QString year() const { return QString::number(QDate::currentDate().year()); }
    // The source is a blob and is cast so that it can be read as text. Firebird raises an error if
    // it is longer than 8000 characters, so this suits short procedures. An unknown name gives an
    // empty string.
    QString procedureSource(const QString& name) {
        const QStringList r = rows(db(),
                                   QStringLiteral("SELECT CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(8000)) "
                                                  "FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N"),
                                   name);
        return r.isEmpty() ? QString() : r.first();
    }
};

// The script text ends with # because the body itself contains semicolons. The two versions differ
// in a single digit, which is enough to count as changed.
TEST_F(ObjectStage, AChangedBodyIsAppliedAndAnUnchangedOneIsNotRunAgain) {
    const QString first = QStringLiteral("CREATE OR ALTER PROCEDURE P_STAGE_T RETURNS (R INTEGER) AS "
                                         "BEGIN R = 1; SUSPEND; END#");
    const QString changed = QStringLiteral("CREATE OR ALTER PROCEDURE P_STAGE_T RETURNS (R INTEGER) AS "
                                           "BEGIN R = 2; SUSPEND; END#");
    struct Step {
        // The steps refer to the two strings above without copying them, so those must outlive the
        // array.
        const QString& script;
        int run, skipped;
        const char* result;
    } steps[] = {
        {first, 1, 0, "1"},   // new
        {first, 0, 1, "1"},   // the same text: not sent
        {changed, 1, 0, "2"}, // the builder changed it
        {changed, 0, 1, "2"},
    };
    // A new stage begins with each step and ends with it. The counters are expected per step, such
    // as 0 run and 1 skipped in the second, so they start afresh with every stage.
    for (const Step& s : steps) {
        schema::ObjectStage stage(dm());
        dm().RunScript(s.script);
        EXPECT_EQ(dm().StageObjectsRun(), s.run) << s.result;
        EXPECT_EQ(dm().StageObjectsSkipped(), s.skipped) << s.result;
        // The procedure is called after skipped steps too, which shows that skipping leaves the
        // earlier version in place.
        EXPECT_EQ(rows(db(), QStringLiteral("SELECT R FROM P_STAGE_T")), QStringList{s.result});
    }
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // Outside a stage the statement runs whether changed or not, signed the same way.
    dm().RunScript(first);
    // The last stage left the version that returns 2, so a 1 here proves that the statement was
    // executed outside a stage.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT R FROM P_STAGE_T")), QStringList{"1"});
    EXPECT_TRUE(procedureSource(QStringLiteral("P_STAGE_T")).contains(QStringLiteral("sig:")));
    // The signature written outside the stage has to be recognised inside one. If it were missing
    // or formed differently, this repeated text would be run again instead of being skipped.
    schema::ObjectStage stage(dm());
    dm().RunScript(first);
    EXPECT_EQ(dm().StageObjectsSkipped(), 1);
}

TEST_F(ObjectStage, ARepeatedProcedureStageRunsOnlyWhatDiffersFromTheBuilders) {
    // The template holds the stage of this year already, made in a month of
    // this year (some texts follow the active month's VAT rates).
    core::g().ActiveMonth = QStringLiteral("05") + year();
    server::CreateAllProcedures(dm(), year());
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(dm().StageObjectsRun(), 0);
    // Zero objects run would also be reported by a stage that looked at nothing. The large number
    // of skipped ones rules that out.
    EXPECT_GT(dm().StageObjectsSkipped(), 100);

    // A procedure whose text is not the builder's any more is made again.
    exec(QStringLiteral("CREATE OR ALTER PROCEDURE PNEWKLUCZYK RETURNS (NewID DOM_INT) AS "
                        "BEGIN NewID = -1; SUSPEND; END"));
    server::CreateAllProcedures(dm(), year());
    // Exactly one object is made again: the replaced procedure. All the others still match and are
    // skipped.
    EXPECT_EQ(dm().StageObjectsRun(), 1);
    // The builder's procedure returns a key whose value is not fixed here, so the test just
    // excludes the -1 of the replacement.
    EXPECT_NE(rows(db(), QStringLiteral("SELECT NewID FROM PNEWKLUCZYK")), QStringList{"-1"});
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// Switching a trigger off leaves its source as it was, so comparing texts alone would skip it. The
// stage has to look at its state as well.
TEST_F(ObjectStage, AKeyTriggerSwitchedOffByHandIsMadeActiveAgain) {
    schema::TdmStartBazy start;
    // The ledger's definition must be loaded first, since EnsureTable makes nothing for a name
    // without one.
    start.LoadDefinitions();
    const QString table = QStringLiteral("FK_") + year();
    const QString trigger = QStringLiteral("TRI_") + table;
    // Each call opens its own stage and returns the number of objects run and skipped. The pair is
    // built while the stage is still open.
    const auto ensure = [&] {
        schema::ObjectStage stage(dm());
        start.EnsureTable(dm(), table);
        return std::pair{dm().StageObjectsRun(), dm().StageObjectsSkipped()};
    };
    // The result is ignored, because this call may have to run the trigger once to sign it. From
    // then on an untouched trigger gives 0 run and 1 skipped.
    ensure(); // signs the trigger
    EXPECT_EQ(ensure(), std::pair(0, 1));
    exec(QStringLiteral("ALTER TRIGGER ") + trigger + QStringLiteral(" INACTIVE"));
    EXPECT_EQ(ensure(), std::pair(1, 0));
    // In Firebird's catalogue a 0 in this column means that the trigger is active.
    EXPECT_EQ(
        rows(db(),
             QStringLiteral("SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"),
             trigger),
        QStringList{"0"});
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

TEST(HeldGrants, AreLeftOutAndEachStatementIsJudgedAfterTheOnesBeforeIt) {
    // An entry reads object, grantee and privilege letter, with a plus for the grant option and X
    // for execute. T and U hold the same five rights and differ in the option alone, so GRANT ALL
    // with the option is left out for T but kept for U.
    const QSet<QString> held = {"T/ADMINISTRATOR/S+", "T/ADMINISTRATOR/I+",  "T/ADMINISTRATOR/U+",
                                "T/ADMINISTRATOR/D+", "T/ADMINISTRATOR/R+",  "U/ADMINISTRATOR/S",
                                "U/ADMINISTRATOR/I",  "U/ADMINISTRATOR/U",   "U/ADMINISTRATOR/D",
                                "U/ADMINISTRATOR/R",  "LPROC/ROLA_SELECT/S", "P_A/PUBLIC/X"};
    struct Case {
        const char* statement;
        bool runs;
    } cases[] = {
        {"GRANT ALL ON T TO ADMINISTRATOR WITH GRANT OPTION", false},
        {"GRANT ALL ON U TO ADMINISTRATOR WITH GRANT OPTION", true}, // held without the option
        {"GRANT SELECT,INSERT ON U TO ADMINISTRATOR", false},
        {"REVOKE UPDATE,DELETE ON LOG_X FROM ROLA_SELECT", false}, // nothing to take
        {"GRANT EXECUTE ON PROCEDURE P_A TO PUBLIC", false},
        {"GRANT EXECUTE ON PROCEDURE P_B TO PUBLIC", true},
        {"GRANT USAGE ON SEQUENCE GEN_X TO ROLA_SELECT", true},
        {"GRANT UPDATE (KOMUNIKAT, DATAHAS) ON MYUSERS TO ROLA_SELECT", true},
        {"GRANT CREATE TABLE TO ROLE ADMINISTRATOR", true},
    };
    for (const Case& c : cases) {
        const QString st = QString::fromLatin1(c.statement);
        // The statement goes in with its terminator, as part of a script would. An empty result
        // means that it was dropped as already held, so the expectation is the reverse of runs.
        EXPECT_EQ(schema::WithoutHeldGrants(st + QStringLiteral(";#\n"), held).isEmpty(), !c.runs)
            << c.statement;
    }
}

// The first two starts of the administrator on an empty working folder: the
// database is created, then logged into, which schedules the structure check.
class NewDatabase {
public:
    // The parameters and the UDF hook are set before the first start, which already needs them to
    // create the database. The constructor throws if either start does not end as expected, so a
    // test never begins with a half-made state.
    NewDatabase() {
        testsupport::resetGlobals();
        core::TParam& p = core::ParamStore();
        p.StationNumber = 1;
        p.WriteValue(QStringLiteral("SerwerBazy"), QString(), core::KindString, core::ScopeIni);
        p.WriteValue(QStringLiteral("SciezkaDoBazy"), folder.path(), core::KindString, core::ScopeIni);
        p.WriteValue(QStringLiteral("BazaSQL"), QStringLiteral("nowa.fdb"), core::KindString, core::ScopeIni);
        core::setDmBazaFB(&dm);
        dm.DeclareStandardUdfsHook = schema::DeclareStandardUdfs;
        start();
        if (!core::g().StopStartup) throw std::runtime_error("the first start made no database");
        // Messages of the first start are dropped, so that the check below judges the second start
        // alone.
        ui.clear();
        start();
        if (core::g().UpgradeMarker != 7777 || !ui.messages().isEmpty())
            throw std::runtime_error("the second start scheduled no check");
    }
    // The global pointer is cleared because dm is about to be destroyed and nothing may reach it
    // through that pointer afterwards.
    ~NewDatabase() {
        dm.Disconnect();
        core::setDmBazaFB(nullptr);
        testsupport::resetGlobals();
    }
    // Replacing the globals imitates a new run of the program: StopStartup from the first start
    // must not carry over into the second. The login is filled in afterwards, as the replacement
    // would wipe it.
    void start() {
        core::g() = core::Globals{};
        core::g().InputParams.UserName = QStringLiteral("SYSDBA");
        core::g().InputParams.Password = QStringLiteral("x");
        dmStart.CheckDatabaseAtStart(dm);
    }
    QString path() const { return folder.path() + QStringLiteral("nowa.fdb"); }
    // Members are destroyed in reverse order, so dm goes first and the working folder with the
    // database file goes last.
    testsupport::WorkingFolder folder;
    core::ScopedScriptedInteraction ui;
    schema::TdmStartBazy dmStart;
    core::TdmBazaFB dm;
};

TEST(NewDatabaseForcedWrites, AreOffWhileTheFirstCheckFillsItAndOnAfterItsReconnectionEvenWhenItFailed) {
    // Each pass creates its own database, because a completed check leaves forced writes on and
    // could not show the initial state again.
    for (const bool checkFails : {false, true}) {
        NewDatabase n;
        EXPECT_FALSE(n.dm.IBDatabaseZORV().forcedWrites()) << checkFails;
        bool checked = false;
        n.dm.StructureCheckHook = [&](core::TdmBazaFB&) {
            checked = true;
            // The exception has to be handled inside ReinitializeTables: the test expects the call
            // to return with the database connected, forced writes on and no message shown.
            if (checkFails) throw std::runtime_error("the check failed");
        };
        n.dm.ReinitializeTables();
        EXPECT_TRUE(checked);
        // The setting is read from the open connection, so the test stops here if the reconnection
        // failed.
        ASSERT_TRUE(n.dm.connected()) << checkFails;
        EXPECT_TRUE(n.dm.IBDatabaseZORV().forcedWrites()) << checkFails;
        EXPECT_EQ(n.ui.messages(), QStringList()) << checkFails;
    }
}

TEST(NewDatabaseForcedWrites, AreSwitchedOnAtTheNextOpeningWhenTheProgramEndedDuringTheFirstCheck) {
    NewDatabase n;
    // The second start wrote the schema date before the check that never ended.
    n.dm.Disconnect();
    // The same file is opened again directly. The opening itself must switch the setting on, since
    // no structure check runs in between.
    ASSERT_TRUE(n.dm.OpenDatabase(QString(), n.path(), QString(), false));
    EXPECT_TRUE(n.dm.IBDatabaseZORV().forcedWrites());
}

} // namespace
