// "Procedury diagnostyczne": the administrator's stored statements, the
// period and register put into them, and the report definition opened for
// the procedure behind one.
#include "admin/repairs/RepairScripts.h"
#include "admin/windows/fProcNaprawy.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"
#include "ui/fViewQuery.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Tests the text rules without a database: which answers pass as a period, how values are padded,
// and how a statement is recognised and ended. The window tests below meet the same rules again
// through stored statements, typed answers and the rows that result.
TEST(RepairScriptPlaceholders, OnlyAPeriodIsPutAndOnlyTheFirstPlaceholderTakesIt) {
    // An accepted answer is a four-digit year, a dot and a month of one or two digits. It comes
    // back seven characters wide: "2024.3" gains a trailing blank, " 2024.12 " loses its outer
    // ones. Anything else gives nullopt, so no other text can get into the SQL.
    const std::pair<const char*, std::optional<QString>> periods[] = {
        {"2024.3", QStringLiteral("2024.3 ")},
        {"2024.03", QStringLiteral("2024.03")},
        {" 2024.12 ", QStringLiteral("2024.12")},
        {"2024.03'); DELETE FROM ZAPLATY; --", std::nullopt},
        {"2024.", std::nullopt},
        {"24.03", std::nullopt},
        {"2024.123", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [answer, put] : periods)
        EXPECT_EQ(admin::PeriodForScript(QString::fromUtf8(answer)), put) << answer;
    EXPECT_EQ(admin::PutFirst(QStringLiteral("A(:PROKMC, :prokmc)"), QStringLiteral(":PROKMC"),
                              QStringLiteral("X")),
              QStringLiteral("A(X, :prokmc)"));
    // The register number is filled with blanks on the right to five characters: 12 gets three, 7
    // would get four.
    EXPECT_EQ(admin::RegisterForScript(12), QStringLiteral("12   "));
    // Leading blanks and letter case do not hide a SELECT. The answer separates statements that
    // yield a list from those that are executed.
    EXPECT_TRUE(admin::IsListStatement(QStringLiteral("  select 1 from RDB$DATABASE")));
    EXPECT_FALSE(admin::IsListStatement(QStringLiteral("EXECUTE PROCEDURE P")));
    // The "#" is added just where it is absent. ScriptRunnerTest shows why it matters: a last
    // piece without it is not run.
    EXPECT_EQ(admin::AsStepwiseScript(QStringLiteral("DELETE FROM T")), QStringLiteral("DELETE FROM T#"));
    EXPECT_EQ(admin::AsStepwiseScript(QStringLiteral("DELETE FROM T#")), QStringLiteral("DELETE FROM T#"));
}

// The statements live in RAPDOWOLNY beside other kinds of rows and are told apart by TYP, which is
// 'X9' for those the window adds. SetUp() plants one 'R1' row that must stay out of the list and
// survive a deletion. T_REPAIRS receives what an executed statement writes.
class RepairScriptsWindow : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::g().ActiveMonth = QStringLiteral("052024");
        exec(QStringLiteral(
            "INSERT INTO RAPDOWOLNY (TYP, LP, TYTUL, TRESC) VALUES ('R1', 1, 'Raport', 'SELECT 1')"));
        // VARCHAR columns keep trailing blanks as they were written, so the padding of period and
        // register can be read back.
        exec(QStringLiteral("CREATE TABLE T_REPAIRS (P VARCHAR(10), R VARCHAR(10))"));
    }
    // A menu window set by a test may refer to that test's local variables, so it is reset here.
    // The viewer is one shared instance; if still open it is closed and its events handled before
    // DbTest takes its own parts down.
    void TearDown() override {
        core::ResetMenuWindows();
        if (auto* v = ui::TfmViewQuery::instance()) {
            v->close();
            QCoreApplication::processEvents();
        }
        DbTest::TearDown();
    }
    // Adds a statement through the panel as the administrator types it.
    void add(admin::TfmProcNaprawy& w, const QString& title, const QString& text) {
        typing::pressButton(QStringLiteral("Nowy"), &w);
        typing::focusOn(QStringLiteral("edOPis"), &w);
        typing::type(title, &w);
        typing::focusOn(QStringLiteral("edTresc"), &w);
        typing::type(text, &w);
        typing::pressButton(QStringLiteral("Zatwierdź zmiany"), &w);
    }
    QStringList titles(admin::TfmProcNaprawy& w) {
        QStringList out;
        // Walks the window's own data set and so moves its cursor, leaving it past the last row. A
        // test that goes on to edit or delete must first locate() its row.
        data::DataSet& ds = w.scripts().dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("TYTUL")).toString().trimmed();
        return out;
    }
};

TEST_F(RepairScriptsWindow, StatementsAreAddedChangedAndDeletedAmongTheirOwnKindOnly) {
    // Created on the heap because the window deletes itself when closed; the QPointer turns null
    // at that moment and lets the test see it.
    QPointer<admin::TfmProcNaprawy> window = new admin::TfmProcNaprawy;
    admin::TfmProcNaprawy& w = *window;
    typing::activate(&w);
    EXPECT_TRUE(titles(w).isEmpty());
    add(w, QStringLiteral("Pierwsza"), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    add(w, QStringLiteral("Druga"), QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
    // A hidden edit panel means that the second statement was accepted. If it was not, the
    // messages shown tell why.
    EXPECT_FALSE(w.PanelEdycja->isVisible()) << ui().messages().join(u'/').toStdString();
    EXPECT_EQ(titles(w), (QStringList{QStringLiteral("Pierwsza"), QStringLiteral("Druga")}));
    // Both statements carry LP 1, so LP does not number them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RAPDOWOLNY WHERE TYP = 'X9' AND LP = 1")).toInt(),
              2);

    w.scripts().dataSet().locate(QStringLiteral("TYTUL"), {fb::Value(QStringLiteral("Pierwsza"))});
    typing::pressButton(QStringLiteral("Edycja"), &w);
    EXPECT_EQ(w.edTresc->toPlainText(), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    // No field is focused first: the new text lands in the title, so "Edycja" has to put the focus
    // there.
    typing::retype(QStringLiteral("Zmieniona"), &w);
    typing::pressButton(QStringLiteral("Zatwierdź zmiany"), &w);
    EXPECT_EQ(w.scripts().dataSet().value(QStringLiteral("TYTUL")).toString().trimmed(),
              QStringLiteral("Zmieniona"));

    // Queued before the button is pressed, because the question is asked during the press. The
    // current row is still the one just renamed.
    ui().answer(core::Answer::Yes);
    typing::pressButton(QStringLiteral("Skasuj rekord"), &w);
    EXPECT_EQ(titles(w), QStringList{QStringLiteral("Druga")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RAPDOWOLNY WHERE TYP = 'R1'")).toInt(), 1);
    typing::pressButton(QStringLiteral("Wyjscie"), &w);
    // Lets the deletion after closing take place. From here on the reference w must not be used.
    typing::settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(RepairScriptsWindow, ThePeriodAndRegisterAreAskedAndPutOnce) {
    // Lives on the stack, so it must not be closed with "Wyjscie", which deletes the window as the
    // test above shows.
    admin::TfmProcNaprawy w;
    typing::activate(&w);
    // The placeholder stands twice, and the bar after the first makes the padding visible:
    // "2024.3" gives "2024.3 |" in A, while B keeps the text ":PROKMC".
    add(w, QStringLiteral("Lista"),
        QStringLiteral("SELECT ':PROKMC|' AS A, ':PROKMC' AS B FROM RDB$DATABASE"));
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("2024.3"));
    typing::pressButton(QStringLiteral("Uruchom SQL"), &w);
    auto* viewer = ui::TfmViewQuery::instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->query().value(QStringLiteral("A")).toString(), QStringLiteral("2024.3 |"));
    EXPECT_EQ(viewer->query().value(QStringLiteral("B")).toString(), QStringLiteral(":PROKMC"));
    viewer->close();
    QCoreApplication::processEvents();

    add(w, QStringLiteral("Wpis"),
        QStringLiteral("INSERT INTO T_REPAIRS (P, R) VALUES (':PROKMC', ':PREJ')"));
    ui().clear();
    ui().answer(core::Answer::Yes);
    // The placeholder stands between quotes in the statement, so a quote in the answer would end
    // the literal early. The answer is refused whole: no closing message, and the INSERT adds no
    // row.
    ui().answerInput(QStringLiteral("2024.03'); DELETE FROM T_REPAIRS; --"));
    typing::pressButton(QStringLiteral("Uruchom SQL"), &w);
    EXPECT_FALSE(ui().shown(QStringLiteral("Skrypt wykonany")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_REPAIRS")).toInt(), 0);

    // Drops what the refused attempt left, so the messages checked below belong to this run.
    ui().clear();
    ui().answer(core::Answer::Yes);
    // The answers are taken in the order queued, the period before the register.
    ui().answerInput(QStringLiteral("2024.05"));
    ui().answerInput(QStringLiteral("7"));
    typing::pressButton(QStringLiteral("Uruchom SQL"), &w);
    EXPECT_TRUE(ui().shown(QStringLiteral("Wykonać skrypt Wpis")));
    EXPECT_TRUE(ui().shown(QStringLiteral("Skrypt wykonany")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT P || '|' || R FROM T_REPAIRS")).toString(),
              QStringLiteral("2024.05|7    "));
}

TEST_F(RepairScriptsWindow, TheProcedureBehindAStatementIsEditedInTheReportDefinition) {
    QVariantList opened;
    // Puts a recorder in place of the report definition window. It writes to the local variable
    // "opened", which must therefore be declared before it and outlive the press.
    core::SetMenuWindow(QStringLiteral("TfmDefRapDow"), [&](const QVariantList& args) { opened = args; });
    admin::TfmProcNaprawy w;
    typing::activate(&w);
    add(w, QStringLiteral("Z procedurą"), QStringLiteral("EXECUTE PROCEDURE P_NAPRAWA"));
    const qint64 key = w.scripts().dataSet().value(QStringLiteral("KLUCZ")).toInt();
    ASSERT_TRUE(w.btnProcedura->isEnabled());
    typing::pressButton(QStringLiteral("Utworzenie procedury składowanej"), &w);
    EXPECT_EQ(opened, (QVariantList{3, key}));
    // The cursor must still be on the same statement after the definition was opened.
    EXPECT_EQ(w.scripts().dataSet().value(QStringLiteral("KLUCZ")).toInt(), key);
}

} // namespace
