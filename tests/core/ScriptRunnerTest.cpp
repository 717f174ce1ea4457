// The three script runners.
#include "core/db/ScriptText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace core;
using Kind = ScriptedInteraction::Kind;

namespace {

// Checks RunScript, RunScriptStepwise and RunCreateOrAlterScript, together with SplitScript, which
// cuts a script at each "#", and DropProcedure. The runners take the statements in order and carry
// on after one fails, so the tests place good statements around bad ones. Results are read from
// three sides: the system tables, the recorded messages and wait notes, and the dump files in the
// work folder. ScriptMode and FormCommand are globals that change what a runner does or shows, so
// they are set before the call.
class ScriptRunner : public testsupport::DbTest {
protected:
    // RDB$RELATIONS lists views as well as tables, which is why the view tests use this too.
    // Unquoted names are stored in upper case, so the name must be given that way.
    bool tableExists(const QString& name) {
        return dm().QueryExists(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '") +
                                name + QStringLiteral("'"));
    }
    QString dump(const QString& name) {
        QFile f(folder() + name);
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
        return QString::fromUtf8(f.readAll());
    }
};

// Pieces are trimmed but keep their semicolon, and the text after the last hash is dropped: "  a
// ;\n # b #  " gives "a ;" and "b". Empty pieces stay in the list, so "a##b#" gives three.
TEST(SplitScript, StatementsEndAtEveryHash) {
    struct Case {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"a#b#c", {"a", "b"}},     {"  a ;\n # b #  ", {"a ;", "b"}}, {"#a#", {"", "a"}}, {"a", {}}, {"", {}},
        {"a##b#", {"a", "", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::SplitScript(QString::fromUtf8(c.script)), c.statements) << c.script;
}

TEST_F(ScriptRunner, RunsEachStatementAndGoesOnAfterAFailure) {
    dm().RunScript(QStringLiteral(
        "CREATE TABLE A1 (X INTEGER)#CREATE TABLE A2 (X INTEGER)#CREATE TABLE A3 (X INTEGER)"));
    EXPECT_TRUE(tableExists(QStringLiteral("A1")));
    EXPECT_TRUE(tableExists(QStringLiteral("A2")));
    EXPECT_FALSE(tableExists(QStringLiteral("A3"))); // nothing after the last "#" runs
    EXPECT_TRUE(ui().messages().isEmpty());

    // The second statement fails because B1 already exists, and the third must still run.
    const QString script = QStringLiteral(
        "CREATE TABLE B1 (X INTEGER)#CREATE TABLE B1 (X INTEGER)#CREATE TABLE B3 (X INTEGER)#");
    dm().RunScript(script);
    EXPECT_TRUE(tableExists(QStringLiteral("B3")));
    ASSERT_EQ(ui().messages().size(), 1);
    // The message quotes the start of the whole script, not the failed statement. The first
    // statement takes 27 characters, so the 50 quoted here run past the hash and 22 characters
    // into the second.
    EXPECT_TRUE(ui().messages().first().endsWith(QStringLiteral(": ") + script.left(50)));
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("B1")));
    // The digit in the file name is the position of the failed statement counted from 0, here 1.
    // The dump holds the whole script with line breaks in place of the hashes.
    EXPECT_EQ(dump(QStringLiteral("XAA1")),
              QStringLiteral(
                  "CREATE TABLE B1 (X INTEGER)\nCREATE TABLE B1 (X INTEGER)\nCREATE TABLE B3 (X INTEGER)"));
    // This dump and the text viewer belong to a failure of the first statement only, as the next
    // test shows.
    EXPECT_EQ(dump(QStringLiteral("PPPP.TXT")), QStringLiteral("<none>"));
    EXPECT_TRUE(ui().texts(Kind::ViewText).isEmpty());
}

TEST_F(ScriptRunner, AFailedFirstStatementIsDumpedAndShown) {
    // The leading hash makes the first statement empty. It fails at position 0, which gives XAA0,
    // and the dump therefore starts with a blank line.
    dm().RunScript(QStringLiteral("#CREATE TABLE C2 (X INTEGER)#"));
    EXPECT_TRUE(tableExists(QStringLiteral("C2")));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(dump(QStringLiteral("PPPP.TXT")), QStringLiteral("\nCREATE TABLE C2 (X INTEGER)"));
    EXPECT_EQ(dump(QStringLiteral("XAA0")), dump(QStringLiteral("PPPP.TXT")));
    EXPECT_EQ(ui().texts(Kind::ViewText).size(), 1);
    EXPECT_TRUE(g().ExportFileName.isEmpty());

    ui().clear();
    // The dump of the first half is removed so that the one read below can only come from
    // DropProcedure.
    QFile::remove(folder() + QStringLiteral("PPPP.TXT"));
    dm().DropProcedure(QStringLiteral("P_NIE_MA"));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("P_NIE_MA")));
    EXPECT_EQ(dump(QStringLiteral("PPPP.TXT")), QStringLiteral("DROP PROCEDURE P_NIE_MA;"));
    EXPECT_EQ(ui().texts(Kind::ViewText).size(), 1);
}

TEST_F(ScriptRunner, DropProcedureTakesOnlyAPlainName) {
    exec(QStringLiteral("CREATE TABLE D1 (X INTEGER)"));
    // Text that is more than a plain name is passed over without a message, and D1 is still there.
    dm().DropProcedure(QStringLiteral("X; DROP TABLE D1"));
    EXPECT_TRUE(tableExists(QStringLiteral("D1")));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(ScriptRunner, StepwiseAnswersFalseWhenAnyStatementOtherThanADropFailed) {
    exec(QStringLiteral("CREATE TABLE S1 (X INTEGER)"));
    struct Case {
        const char* script;
        bool result;
        // A failed DROP is reported but leaves the answer true. The two false cases put the
        // failure before and after a good statement, so a later success must not wipe out an
        // earlier failure.
        int messages;
    } cases[] = {
        {"DELETE FROM S1#DROP PROCEDURE P_NIE_MA#", true, 1},
        {"INSERT INTO NIE_MA VALUES (1)#INSERT INTO S1 VALUES (1)#", false, 1},
        {"INSERT INTO S1 VALUES (2)#INSERT INTO NIE_MA VALUES (1)#", false, 1},
        {"INSERT INTO S1 VALUES (3)#INSERT INTO S1 VALUES (4)#", true, 0},
    };
    for (const auto& c : cases) {
        ui().clear();
        EXPECT_EQ(dm().RunScriptStepwise(QString::fromUtf8(c.script)), c.result) << c.script;
        EXPECT_EQ(ui().messages().size(), c.messages) << c.script;
        for (const QString& m : ui().messages())
            EXPECT_FALSE(m.startsWith(QStringLiteral("Dynamic SQL Error")));
    }
    // Good statements around a failed one were kept.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(X, ',') FROM (SELECT X FROM S1 ORDER BY X)")).toString(),
              QStringLiteral("1,2,3,4"));
}

TEST_F(ScriptRunner, StepwiseShowsTheStatementsUnderTheWaitNoteForScripts) {
    g().FormCommand = QStringLiteral("SKRYPCIK");
    EXPECT_TRUE(dm().RunScriptStepwise(QStringLiteral("CREATE TABLE W1 (X INTEGER)#")));
    EXPECT_EQ(ui().texts(Kind::WaitOpen).size(), 1);
    EXPECT_EQ(ui().texts(Kind::WaitText), QStringList{QStringLiteral("CREATE TABLE W1 (X INTEGER)")});
    EXPECT_EQ(ui().waitDepth(), 0);
}

// The INSERT gets no wait note, as only procedures and triggers are announced. The semicolons
// inside the bodies show why statements are separated by "#" instead.
TEST_F(ScriptRunner, CheckModeNamesEachProcedureAndTrigger) {
    exec(QStringLiteral("CREATE TABLE T1 (X INTEGER)"));
    g().ScriptMode = -3;
    dm().RunScript(
        QStringLiteral("CREATE OR ALTER PROCEDURE P_X (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = :A; END#"
                       "CREATE OR ALTER TRIGGER TRI_T1 FOR T1 BEFORE INSERT AS BEGIN NEW.X = 1; END#"
                       "INSERT INTO T1 VALUES (5)#"));
    EXPECT_EQ(ui().texts(Kind::WaitOpen),
              QStringList({QStringLiteral("Procedura:P_X"), QStringLiteral("TRIGGER:TRI_T1 FOR T1 BEFORE")}));
    EXPECT_EQ(ui().waitDepth(), 0);
    EXPECT_TRUE(ui().messages().isEmpty());
    // The row was inserted with 5, and the trigger changed it to 1. So the statements really ran,
    // and in their order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT X FROM T1")).toInt(), 1);
}

TEST_F(ScriptRunner, SearchOnlyModeRunsNothing) {
    g().ScriptMode = 11;
    dm().RunScript(QStringLiteral("CREATE TABLE N1 (X INTEGER)#"));
    dm().RunCreateOrAlterScript(
        QStringLiteral("CREATE OR ALTER VIEW N2 AS SELECT 1 AS X FROM RDB$DATABASE#"));
    g().ScriptMode = 0;
    EXPECT_FALSE(tableExists(QStringLiteral("N1")));
    EXPECT_FALSE(tableExists(QStringLiteral("N2")));
}

// The opening words are matched with regard to case, so V3 in lower case is skipped just like the
// plain CREATE TABLE, and neither leaves a message. Only V2 is reported, as it reads a missing
// table, and V4 after it is still made.
TEST_F(ScriptRunner, CreateOrAlterRunnerSkipsOtherStatements) {
    dm().RunCreateOrAlterScript(
        QStringLiteral("CREATE TABLE V0 (X INTEGER)#"
                       "CREATE OR ALTER VIEW V1 AS SELECT 1 AS X FROM RDB$DATABASE#"
                       "CREATE OR ALTER VIEW V2 AS SELECT X FROM NIE_MA#"
                       "create or alter VIEW V3 AS SELECT 1 AS X FROM RDB$DATABASE#"
                       "CREATE OR ALTER VIEW V4 AS SELECT 2 AS X FROM RDB$DATABASE#"));
    EXPECT_FALSE(tableExists(QStringLiteral("V0")));
    EXPECT_TRUE(tableExists(QStringLiteral("V1")));
    EXPECT_FALSE(tableExists(QStringLiteral("V3")));
    EXPECT_TRUE(tableExists(QStringLiteral("V4")));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(
        QStringLiteral("CREATE OR ALTER VIEW V2 AS SELECT X FROM NIE_MA\n")));
}

} // namespace
