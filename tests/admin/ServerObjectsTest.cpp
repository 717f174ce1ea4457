// The administrator window over the server objects: its keys, drops,
// log-offs, the sequences it makes sure of, the ownership registration and
// the definitions read back from the catalogue.
#include "admin/server/ServerObjects.h"
#include "admin/windows/fAdminSQLa.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "schema/procedures/Grants.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <tuple>

using schematest::rows;

namespace {

// Gives the tests below a database with one table and an index, a procedure and two triggers
// around it. The tests find these objects by name, so renaming one here means changing the grid
// lookups, the catalogue queries and the definition tests as well.
class ServerObjectsTest : public testsupport::DbTest {
protected:
    // The base SetUp comes first because exec needs the database it prepares. After that the table
    // has to lead, since the index and both triggers refer to T_ADM.
    void SetUp() override {
        DbTest::SetUp();
        // The columns differ on purpose in type, scale, default and nullability, because the
        // definition test compares them with those of a rebuilt table.
        exec(QStringLiteral("CREATE TABLE T_ADM (KLUCZ INTEGER NOT NULL, NAZWA VARCHAR(30) DEFAULT 'x', "
                            "KWOTA NUMERIC(15,2), DATA DATE, OPIS BLOB SUB_TYPE TEXT, "
                            "CONSTRAINT PK_T_ADM PRIMARY KEY (KLUCZ))"));
        exec(QStringLiteral("CREATE DESCENDING INDEX IX_T_ADM ON T_ADM (NAZWA, DATA)"));
        exec(QStringLiteral("CREATE PROCEDURE P_ADM (A INTEGER, B VARCHAR(10)) RETURNS (C NUMERIC(15,2)) AS\n"
                            "BEGIN\n  C = A * 2;\n  SUSPEND;\nEND"));
        // Two events and position 3 are not the plain case, so a definition that dropped either
        // would show in the catalogue comparison.
        exec(QStringLiteral("CREATE TRIGGER TR_ADM FOR T_ADM ACTIVE BEFORE INSERT OR UPDATE POSITION 3 AS\n"
                            "BEGIN\n  NEW.NAZWA = UPPER(NEW.NAZWA);\nEND"));
        exec(QStringLiteral("CREATE TRIGGER TR_ADM_OBCY FOR T_ADM ACTIVE AFTER DELETE AS BEGIN END"));
        // Only TR_ADM is entered in LPROC. TR_ADM_OBCY stays out of it, which gives the drop test
        // one trigger that may go and one that must stay.
        exec(QStringLiteral("INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES ('MA', 'TR', 'TR_ADM')"));
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // The catalogue and column are joined into the text because identifiers cannot be parameters,
    // while the name is bound as :N. The catalogue pads its names with blanks, which Firebird
    // ignores when comparing, so no TRIM is needed.
    bool has(const QString& catalogue, const QString& column, const QString& name) {
        return !rows(db(),
                     QStringLiteral("SELECT 1 FROM ") + catalogue + QStringLiteral(" WHERE ") + column +
                         QStringLiteral(" = :N"),
                     name)
                    .isEmpty();
    }
    // Puts the grid's dataset on the row of the name and presses the key.
    void keyOn(widgets::DBGrid* grid, const QString& name, int key, Qt::KeyboardModifiers mods) {
        // A failed ASSERT leaves only this helper, not the test that called it. The key is then
        // not pressed and the caller's own expectations still run.
        ASSERT_TRUE(grid->dataSet()->locate(QStringLiteral("NAZWA"), {fb::Value(name)}))
            << name.toStdString();
        QTest::keyClick(grid->view(), static_cast<Qt::Key>(key), mods);
    }
};

TEST_F(ServerObjectsTest, AnAdministratorOfAnyLetterCaseHasEveryKeyAndDropsAskAsEachObjectNeeds) {
    // The lower-case name is the point of the test and is set before the window is built. With
    // "SYSDBA" the test would pass even if letter case mattered.
    core::g().DbUserName = QStringLiteral("sysdba");
    admin::TfmAdminSQLa w;
    EXPECT_EQ(w.SqlListInfo->count(), 10);

    // A procedure goes at once.
    keyOn(w.XDBGrid1, "P_ADM", Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(has("RDB$PROCEDURES", "RDB$PROCEDURE_NAME", "P_ADM"));
    // The list is still empty here, so the procedure was dropped without asking.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());

    // An index after its question: No keeps it, Yes drops it.
    ui().answer(core::Answer::No);
    // The answer has to be queued before the key, because the question is put and answered while
    // the key press is being handled.
    keyOn(w.DBGrid2, "IX_T_ADM", Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(has("RDB$INDICES", "RDB$INDEX_NAME", "IX_T_ADM"));
    ui().answer(core::Answer::Yes);
    // The same locate succeeding a second time also shows that the index is still listed in the
    // grid after the No.
    keyOn(w.DBGrid2, "IX_T_ADM", Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(has("RDB$INDICES", "RDB$INDEX_NAME", "IX_T_ADM"));
    // The same question twice: once for the No and once for the Yes. Nothing was cleared in
    // between, so a question for the procedure would appear here too.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Skasować ten indeks ?", "Skasować ten indeks ?"}));

    // A trigger only when the registry names it the program's own.
    ui().clear();
    ui().answer(core::Answer::Yes);
    keyOn(w.DBGrid4, "TR_ADM_OBCY", Qt::Key_Delete, Qt::ControlModifier);
    // The whole message list is compared, so one refusal is expected and nothing beside it. The
    // Yes queued above does not override the missing registry entry.
    EXPECT_EQ(ui().messages(), QStringList{"Triggera TR_ADM_OBCY nie można skasować"});
    EXPECT_TRUE(has("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "TR_ADM_OBCY"));
    ui().answer(core::Answer::Yes);
    // This trigger has its LPROC row from SetUp, so the same key that was refused above now drops
    // it.
    keyOn(w.DBGrid4, "TR_ADM", Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(has("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "TR_ADM"));
    // The information is the state of now after every refresh, not a growing list.
    EXPECT_EQ(w.SqlListInfo->count(), 10);
}

TEST_F(ServerObjectsTest, ToolsOfOtherWindowsOpenThemByNameAndWaitDisabledUntilTheyExist) {
    int opened = 0, imports = 0;
    // Both handlers are registered before the window is built, and they only count their calls.
    // They hold references to local variables, so they must not outlive this test.
    core::SetMenuWindow(QStringLiteral("TfmBackupBazy"), [&](const QVariantList&) { ++opened; });
    core::SetMenuWindow(QStringLiteral("TfmImpZDbfa"), [&](const QVariantList&) { ++imports; });
    {
        admin::TfmAdminSQLa w;
        EXPECT_TRUE(w.mBackup->isEnabled());
        EXPECT_TRUE(w.mRole->isEnabled()); // registered by the administration windows
        // An ASSERT, because triggering a disabled QAction does nothing and the counter below
        // would stay at 0 without telling why.
        ASSERT_TRUE(w.mImportDbf->isEnabled());
        w.mBackup->trigger();
        EXPECT_EQ(opened, 1);
        w.mImportDbf->trigger();
        EXPECT_EQ(imports, 1);
        // The login history belongs to the installations that keep the login log.
        EXPECT_FALSE(w.mHistoriaLogowan->isVisible());
    }
    // The first window is already gone when the option changes. The second one is built
    // afterwards, so it starts with the new value.
    core::setProfileOption(QStringLiteral("AdminShowsLoginHistory"), true);
    {
        admin::TfmAdminSQLa w;
        EXPECT_TRUE(w.mHistoriaLogowan->isVisible());
    }
    // The option and the menu handlers are kept outside the window, so destroying it does not undo
    // them. Left in place, they would reach later tests, and the handlers would refer to counters
    // that no longer exist.
    core::clearProfileOverrides();
    core::ResetMenuWindows();
}

TEST_F(ServerObjectsTest, AnOperatorWithoutTheAdministratorFlagHasNoneOfTheAdministratorKeys) {
    // The name is the administrator's own, so the cleared flag is the only thing that can take the
    // keys away. Both are set before the window is built.
    core::g().DbUserName = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = false;
    admin::TfmAdminSQLa w;
    EXPECT_FALSE(w.btn1->isEnabled());
    keyOn(w.XDBGrid1, "P_ADM", Qt::Key_Delete, Qt::ControlModifier);
    // A Yes is waiting in case the index question is asked after all. The index would then be
    // dropped, so its survival below does not rest on an unanswered question.
    ui().answer(core::Answer::Yes);
    keyOn(w.DBGrid2, "IX_T_ADM", Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(has("RDB$PROCEDURES", "RDB$PROCEDURE_NAME", "P_ADM"));
    EXPECT_TRUE(has("RDB$INDICES", "RDB$INDEX_NAME", "IX_T_ADM"));
}

TEST_F(ServerObjectsTest, LoggingOffLeavesSysdbaAndEndsAnotherOperatorsAttachment) {
    fb::Database jan;
    // A second connection to the same database file, under another login, gives LogOff an
    // attachment to end besides the test's own.
    jan.attach(dbPath(), fb::ConnectParams{QStringLiteral("JAN"), QString(), QString()});
    admin::ServerObjects o(dm());
    // The refresh follows JAN's attach, since one made earlier could not have seen this
    // attachment.
    o.Refresh();
    EXPECT_FALSE(o.LogOff(QStringLiteral("SYSDBA")));
    // Lower case and a trailing blank must not get round the refusal, so the name is not compared
    // as a plain exact string.
    EXPECT_FALSE(o.LogOff(QStringLiteral("sysdba ")));
    // Both refusals came before any question, so the operator is not asked about something that
    // will not be done.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());

    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(o.LogOff(QStringLiteral("JAN")));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Wylogować operatora :JAN"});
    // The attachment was ended from the other connection, and jan learns of it only with its next
    // statement, which throws.
    EXPECT_THROW(fb::readRow(jan, QStringLiteral("SELECT 1 FROM RDB$DATABASE")), fb::Error);
    // The query looks for its own connection, so a count of 1 shows that ending JAN's attachment
    // left the SYSDBA one running.
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE TRIM(MON$USER) = 'SYSDBA' "
                                  "AND MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
        QStringList{"1"});
    // An exception here would fail the test, so detaching has to cope with a connection that the
    // server has already ended.
    jan.detach();
}

TEST_F(ServerObjectsTest, OpeningTheWindowMakesTheMissingSequencesAndTheRightsLogDrawsFrom1001) {
    // What draws from the two sequences goes first, then the sequences.
    for (const QString& dependent :
         rows(db(), QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) || '|' || RDB$DEPENDENT_TYPE "
                                   "FROM RDB$DEPENDENCIES WHERE RDB$DEPENDED_ON_NAME IN "
                                   "('GEN_IDUZ', 'GNKL_LOG_PRAWAUSR')"))) {
        // A row reads "NAME|2": the part before the bar is the object, the part after it its
        // dependency type.
        const QString name = dependent.section(u'|', 0, 0);
        // Type 2 is a trigger in Firebird's catalogue, and the other dependents are dropped as
        // procedures. They must go first because Firebird refuses to drop a sequence that
        // something still uses. The names were read in full before the loop, so the drops do not
        // disturb the list.
        exec((dependent.section(u'|', 1) == u"2" ? QStringLiteral("DROP TRIGGER ")
                                                 : QStringLiteral("DROP PROCEDURE ")) +
             name);
    }
    exec(QStringLiteral("DROP SEQUENCE GEN_IDUZ"));
    exec(QStringLiteral("DROP SEQUENCE GNKL_LOG_PRAWAUSR"));

    // Building the window is the step under test; nothing else here recreates the sequences.
    admin::TfmAdminSQLa w;
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_TRUE(has("RDB$GENERATORS", "RDB$GENERATOR_NAME", "GEN_IDUZ"));
    // KLUCZ is left out of the insert, so the 1001 read back was supplied by the server and not by
    // the test.
    exec(QStringLiteral("INSERT INTO LOG_PRAWAUSR (IDUZ, NR_PROGRAMU, IDPRAWA) VALUES (1, 1, 'P_1')"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ FROM LOG_PRAWAUSR")), QStringList{"1001"});
}

TEST_F(ServerObjectsTest, TheOwnershipRegistrationRefusesOtherYearsAndRegistersTheGuardedObjects) {
    admin::ServerObjects o(dm());
    // One year too early, one too late and one text that is no number. They share a single
    // message, and the clear in each pass keeps the comparison to that pass alone.
    for (const char* answer : {"1999", "2051", "rok"}) {
        ui().clear();
        ui().answerInput(QString::fromLatin1(answer));
        EXPECT_FALSE(o.RegisterOwnership());
        EXPECT_EQ(ui().messages(), QStringList{"Zły rok"});
    }
    const QString year = QString::number(QDate::currentDate().year());
    // The active month is written as month and year together, for example "012024" for January
    // 2024. Its year is the one answered below.
    core::ParamStore().SaveActiveMonth(QStringLiteral("01") + year);
    // This also removes the row that SetUp entered, so the GN and PR rows found afterwards can
    // only come from the registration.
    exec(QStringLiteral("DELETE FROM LPROC WHERE TYP IN ('PR', 'GN', 'TR')"));
    ui().clear();
    ui().answerInput(year);
    EXPECT_TRUE(o.RegisterOwnership());
    // The script mode is shared global state, so it must be back at 0 once the registration is
    // over.
    EXPECT_EQ(core::g().ScriptMode, 0);
    EXPECT_FALSE(rows(db(), QStringLiteral("SELECT 1 FROM LPROC WHERE KTO = 'MA' AND TYP = 'GN'")).isEmpty());
    EXPECT_FALSE(rows(db(), QStringLiteral("SELECT 1 FROM LPROC WHERE KTO = 'MA' AND TYP = 'PR'")).isEmpty());
}

TEST_F(ServerObjectsTest,
       RefreshingTheProceduresGivesTheAdministratorRoleOnlyToAdministratorsAndWithoutAdminOption) {
    // The hook is installed before the refresh, so that it is in place when the rights are
    // granted.
    dm().GrantTableRightsHook = schema::GrantTableRights;
    // The two operators differ in key, login and administrator flag only, so a difference in roles
    // below comes from the flag.
    for (const auto& [id, login, flag] : {std::tuple{901, "JAN", 0}, std::tuple{902, "ANNA", 1}})
        exec(QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, USRADMIN, ROLA, KOMUNIKAT) "
                            "VALUES (%1, 0, '%2', 'Test', %3, '', 0)")
                 .arg(id)
                 .arg(QLatin1String(login))
                 .arg(flag));
    core::ParamStore().SaveActiveMonth(QStringLiteral("01") + QString::number(QDate::currentDate().year()));
    admin::ServerObjects o(dm());
    o.RefreshProcedures();
    // Only the last message is checked, so others may come before it.
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Procedury wczytane"));
    // Privilege 'M' marks role membership, and grant option 2 means WITH ADMIN OPTION. Such a
    // grant would read "ROLA_SELECT admin" and break the exact lists below.
    const auto roles = [&](const char* login) {
        return rows(
            db(),
            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) || IIF(RDB$GRANT_OPTION = 2, ' admin', '') "
                           "FROM RDB$USER_PRIVILEGES WHERE RDB$USER = :N AND RDB$PRIVILEGE = 'M' ORDER BY 1"),
            QLatin1String(login));
    };
    EXPECT_EQ(roles("JAN"), (QStringList{"ROLA_SELECT", "ROLA_STARTOWA"}));
    EXPECT_EQ(roles("ANNA"), (QStringList{"ADMINISTRATOR", "ROLA_SELECT", "ROLA_STARTOWA"}));
}

TEST_F(ServerObjectsTest, DefinitionsRunOnAnEmptyDatabaseGiveTheSameCatalogueEntries) {
    admin::ServerObjects o(dm());
    QStringList script;
    // The order matters when the script runs: the index and the trigger name T_ADM, so its
    // definition has to come first.
    script << o.Definition(admin::ObjectKind::Table, "T_ADM")
           << o.Definition(admin::ObjectKind::Index, "IX_T_ADM")
           << o.Definition(admin::ObjectKind::Procedure, "P_ADM")
           << o.Definition(admin::ObjectKind::Trigger, "TR_ADM");

    const QString emptyPath = folder() + QStringLiteral("/pusta.fdb");
    fb::Database empty;
    fb::CreateParams params;
    params.user = QStringLiteral("SYSDBA");
    empty.create(emptyPath, params);
    // Each definition runs as one statement. The loop stops at the first failure, because the
    // later statements would then fail for want of the earlier objects.
    for (const QString& statement : script)
        ASSERT_NO_THROW(fb::execute(empty, statement)) << statement.toStdString();

    // Equal results alone would also be met by two empty ones, for instance after a misspelt name.
    // The second check therefore requires the original to return rows.
    const auto same = [&](const QString& sql) {
        EXPECT_EQ(rows(empty, sql), rows(db(), sql)) << sql.toStdString();
        EXPECT_FALSE(rows(db(), sql).isEmpty()) << sql.toStdString();
    };
    EXPECT_EQ(schematest::columns(empty, "T_ADM"), schematest::columns(db(), "T_ADM"));
    // The key is compared by its type and column, reached through its index. The index name is
    // used for the join only and is not compared.
    same(QStringLiteral(
        "SELECT TRIM(C.RDB$CONSTRAINT_TYPE), TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$RELATION_NAME = 'T_ADM' AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    // This covers the descending direction and the column order: NAZWA at position 0, then DATA at
    // position 1.
    same(QStringLiteral(
        "SELECT I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, TRIM(S.RDB$FIELD_NAME), S.RDB$FIELD_POSITION "
        "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE I.RDB$INDEX_NAME = 'IX_T_ADM' ORDER BY S.RDB$FIELD_POSITION"));
    // Parameter types are kept in fields with generated names, so the join compares type, scale
    // and length and not those names. Sorting by kind and number gives A and B as inputs, then C
    // as output.
    same(QStringLiteral(
        "SELECT TRIM(P.RDB$PARAMETER_NAME), P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER, "
        "F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH FROM RDB$PROCEDURE_PARAMETERS P "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
        "WHERE P.RDB$PROCEDURE_NAME = 'P_ADM' ORDER BY 2, 3"));
    // The source is a text blob. The cast makes it comparable as a string but limits it to 2000
    // characters, so a longer test procedure would need a larger cast.
    same(QStringLiteral("SELECT CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(2000)) FROM RDB$PROCEDURES "
                        "WHERE RDB$PROCEDURE_NAME = 'P_ADM'"));
    same(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                        "RDB$TRIGGER_INACTIVE, CAST(RDB$TRIGGER_SOURCE AS VARCHAR(2000)) FROM RDB$TRIGGERS "
                        "WHERE RDB$TRIGGER_NAME = 'TR_ADM'"));
    empty.drop();
}

TEST_F(ServerObjectsTest, ADefinitionThatCannotBeWrittenSaysSoAndOneThatCanIsInTheTemporaryFolder) {
    admin::ServerObjects o(dm());
    // The test does not create the tmp folder itself, so writing the definition has to work
    // without that being done beforehand.
    core::ParamStore().SetTempDir(folder() + QStringLiteral("/tmp"));
    const QString path = o.WriteDefinition(admin::ObjectKind::Trigger, "TR_ADM");
    EXPECT_EQ(path, folder() + QStringLiteral("/tmp/TSP.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(f.readAll()).contains(QStringLiteral("CREATE TRIGGER \"TR_ADM\" FOR \"T_ADM\"")));

    // An ordinary file is put where a folder would be needed. It is closed at the end of the
    // block, before its path is used.
    const QString blocker = folder() + QStringLiteral("/plik");
    {
        QFile b(blocker);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    }
    // No folder can be made beneath a plain file, so the write fails whatever rights the account
    // running the test has.
    core::ParamStore().SetTempDir(blocker + QStringLiteral("/tmp"));
    ui().clear();
    // Failure shows in two ways: an empty path for the caller and one message for the operator.
    EXPECT_TRUE(o.WriteDefinition(admin::ObjectKind::Table, "T_ADM").isEmpty());
    EXPECT_EQ(ui().messages().size(), 1);
}

TEST_F(ServerObjectsTest, AMemberOfTheAdministratorRoleWhoIsNotSysdbaDropsAnIndexAndATrigger) {
    exec(QStringLiteral("GRANT ADMINISTRATOR TO ANNA"));
    fb::Database anna;
    // Membership alone does not make a role active in a plain attach, so the role is also named in
    // the connection parameters.
    anna.attach(dbPath(),
                fb::ConnectParams{QStringLiteral("ANNA"), QString(), QStringLiteral("ADMINISTRATOR")});
    // Firebird can accept an attach whose role is not granted and leave the role at NONE. Checking
    // it first keeps the drops below from being judged under the wrong role.
    EXPECT_EQ(fb::readNames(anna, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE")),
              QStringList{"ADMINISTRATOR"});
    EXPECT_NO_THROW(fb::execute(anna, QStringLiteral("DROP INDEX ") + admin::QuotedName("IX_T_ADM")));
    EXPECT_NO_THROW(fb::execute(anna, QStringLiteral("DROP TRIGGER ") + admin::QuotedName("TR_ADM")));
    anna.detach();
    // The check goes through the fixture's own connection, so it sees the drops as another user of
    // the database would.
    EXPECT_FALSE(has("RDB$INDICES", "RDB$INDEX_NAME", "IX_T_ADM"));
    EXPECT_FALSE(has("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "TR_ADM"));
}

} // namespace
