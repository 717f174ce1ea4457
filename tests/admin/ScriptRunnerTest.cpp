// The script runner: pieces, the placeholder of the generator start value,
// the closing message, and loading a script file.
#include "admin/scripts/ScriptRunner.h"
#include "admin/windows/fSkrypt.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using schematest::rows;

namespace {

// Runs scripts through the runner and judges them by two results: which T_SKR tables exist
// afterwards and which messages were shown. A script is cut at each "#", every run needs a queued
// Yes, and a script with "@G" needs an input as well. The last test goes the whole way from a file
// through the editor to the created table.
class ScriptRunnerTest : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QStringList tablesLike(const QString& prefix) {
        // STARTING WITH compares a plain prefix. With LIKE the underscore in "T_SKR" would stand
        // for any character.
        return rows(
            db(),
            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                           "STARTING WITH :N ORDER BY 1"),
            prefix);
    }
};

TEST(ScriptPieces, EachPieceKeepsItsHashAndTheRemainderFormsTheLast) {
    // The line break after a "#" goes to the next piece, so B starts with it. C has no "#" but is
    // still returned, as the remainder.
    EXPECT_EQ(admin::ScriptPieces("A;#\nB;#\nC"), (QStringList{"A;#", "\nB;#", "\nC"}));
    // A remainder of blanks and line breaks is dropped, so a file may end with empty lines.
    EXPECT_EQ(admin::ScriptPieces("A;#\n\n"), QStringList{"A;#"});
    EXPECT_TRUE(admin::ScriptPieces("  ").isEmpty());
}

TEST_F(ScriptRunnerTest, TheClosingMessageFollowsEveryPieceAndTheRemainderNeverRuns) {
    struct Case {
        const char* name;
        QString script;
        bool eachPiece;
        QStringList created; // tables T_SKR... made
        QStringList messages;
    };
    // T_SKR2 is missing from both first cases because its statement lacks the "#". At once, the
    // closing message follows the pieces that ran; piece by piece, the unrun text is shown and the
    // message says the script was not executed. In the failure cases the later table is still
    // made: an error does not stop the pieces after it.
    const Case cases[] = {
        {"unterminated last statement, at once",
         "CREATE TABLE T_SKR1 (A INTEGER);#\nCREATE TABLE T_SKR2 (A INTEGER);",
         false,
         {"T_SKR1"},
         {"Skrypt wykonany"}},
        {"unterminated last statement, piece by piece",
         "CREATE TABLE T_SKR1 (A INTEGER);#\nCREATE TABLE T_SKR2 (A INTEGER);",
         true,
         {"T_SKR1"},
         {"CREATE TABLE T_SKR2 (A INTEGER);", "Skrypt nie został wykonany"}},
        {"an early failure, at once",
         "CREATE TABLE NIE MA;#\nCREATE TABLE T_SKR3 (A INTEGER);#",
         false,
         {"T_SKR3"},
         {}},
        {"an early failure, piece by piece",
         "CREATE TABLE NIE MA;#\nCREATE TABLE T_SKR3 (A INTEGER);#",
         true,
         {"T_SKR3"},
         {}},
        {"a refused procedure drop",
         "DROP PROCEDURE NIE_MA_TAKIEJ;#\nCREATE TABLE T_SKR4 (A INTEGER);#",
         false,
         {"T_SKR4"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables of the case before are dropped, since the first two cases both create T_SKR1 and
        // the list of tables is compared whole.
        for (const QString& t : tablesLike("T_SKR"))
            exec(QStringLiteral("DROP TABLE ") + t);
        ui().clear();
        ui().answer(core::Answer::Yes);
        admin::RunSqlScript(dm(), c.script, c.eachPiece);
        EXPECT_EQ(tablesLike("T_SKR"), c.created);
        const QStringList shown = ui().messages();
        ASSERT_FALSE(shown.isEmpty());
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(shown, c.messages);
        } else {
            // The server's refusal, then the closing message.
            const bool refusedDrop = c.script.startsWith(QStringLiteral("DROP PROC"));
            // A refused DROP PROCEDURE does not count as a failure, so that script closes as
            // executed. The refused CREATE TABLE turns the closing message round, even though
            // T_SKR3 was made.
            EXPECT_EQ(shown.last(), refusedDrop ? QStringLiteral("Skrypt wykonany")
                                                : QStringLiteral("Skrypt nie został wykonany"));
        }
    }
}

TEST_F(ScriptRunnerTest, ThePlaceholderTakesTheCounterAndIgnoresTheBox) {
    ui().answer(core::Answer::Yes);
    // The blanks between the digits are removed, giving 1000000000. One answer serves both places
    // where "@G" stands.
    ui().answerInput(QStringLiteral("1 000 000 000"));
    EXPECT_TRUE(admin::RunSqlScript(dm(),
                                    "CREATE SEQUENCE G_SKR;#\nALTER SEQUENCE G_SKR RESTART WITH @G;#\n"
                                    "CREATE TABLE T_SKR5 (A BIGINT DEFAULT @G);#",
                                    false));
    // GEN_ID with a step of 0 reads the counter without moving it.
    EXPECT_EQ(scalar("SELECT GEN_ID(G_SKR, 0) FROM RDB$DATABASE").toInt(), 1000000000);
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT CAST(RDB$DEFAULT_SOURCE AS VARCHAR(40)) FROM RDB$RELATION_FIELDS "
                                  "WHERE RDB$RELATION_NAME = 'T_SKR5'")),
        QStringList{"DEFAULT 1000000000"});
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::WaitOpen).isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{"Skrypt wykonany"});

    // No answers: nothing runs.
    ui().clear();
    // No to the question ends the run before the first piece, and the result is false.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(admin::RunSqlScript(dm(), "CREATE TABLE T_SKR6 (A INTEGER);#", false));
    EXPECT_TRUE(tablesLike("T_SKR6").isEmpty());
}

TEST_F(ScriptRunnerTest, AFileThatCannotBeReadLeavesTheEditorAsItWas) {
    // An ordinary file used below as if it were a folder, so no file can be opened under that
    // path.
    const QString blocker = folder() + QStringLiteral("/plik");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    admin::TfmSkrypt w;
    w.Memo1->setPlainText(QStringLiteral("SELECT 1 FROM RDB$DATABASE;#"));
    w.FileNameEdit->setText(blocker + QStringLiteral("/skrypt.sql"));
    QTest::keyClick(w.FileNameEdit, Qt::Key_Return);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("SELECT 1 FROM RDB$DATABASE;#"));

    const QString script = folder() + QStringLiteral("/skrypt.sql");
    {
        // The inner block closes the file, so its text is on disk before the window reads it.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE T_SKR7 (A INTEGER);#\n");
    }
    w.FileNameEdit->setText(script);
    QTest::keyClick(w.FileNameEdit, Qt::Key_Return);
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("CREATE TABLE T_SKR7 (A INTEGER);#\n"));
    // Removes the message about the unreadable file, so the list below holds just those of the
    // run.
    ui().clear();
    ui().answer(core::Answer::Yes);
    w.CB1->setChecked(true);
    w.btnZatwierdz->click();
    // The line break after the last "#" is no piece of its own, so nothing is reported as unrun
    // and one message remains.
    EXPECT_EQ(ui().messages(), QStringList{"Skrypt wykonany"});
    EXPECT_EQ(tablesLike("T_SKR7"), QStringList{"T_SKR7"});
}

} // namespace
