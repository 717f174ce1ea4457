// The statement console: the lists, the two modes, the kept texts; and the
// window as an operator drives it.
#include "admin/console/SqlConsole.h"
#include "admin/windows/fSerwisSQL.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/NamedWidgets.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using schematest::rows;

namespace {

// Returns one column of the whole result as trimmed text, in row order. A closed set gives an
// empty list just as a set without rows does, so a test that must tell the two apart has to ask
// active() itself.
QStringList column(data::DataSet& ds, const QString& field) {
    QStringList out;
    if (!ds.active()) return out;
    // The loop is bounded by fetchedCount(), so every row has to be fetched first; otherwise the
    // list could end at the rows read so far.
    ds.fetchAll();
    const int at = ds.fieldIndex(field);
    for (int r = 0; r < ds.fetchedCount(); ++r)
        out << ds.valueAt(r, at).toString().trimmed();
    return out;
}

// Each test starts with three rows keyed 1 to 3, so a count of 3 at the end shows that a refused
// DELETE took nothing.
class SqlConsoleTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T_KONSOLA (K INTEGER NOT NULL, NAZWA VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO T_KONSOLA VALUES (1, 'jeden')"));
        exec(QStringLiteral("INSERT INTO T_KONSOLA VALUES (2, 'dwa')"));
        exec(QStringLiteral("INSERT INTO T_KONSOLA VALUES (3, 'trzy')"));
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // The cast limits a kept text to 2000 characters, and a longer one would make the query fail.
    // Ordering by KLUCZ lets a test compare the texts as a list.
    QStringList keptTexts() {
        return rows(db(),
                    QStringLiteral("SELECT CAST(TEKST AS VARCHAR(2000)) FROM SQL_TEKST ORDER BY KLUCZ"));
    }
};

TEST(SqlConsoleText, ConditionAndSortAreAddedOnlyWhereTheStatementLacksThemInCapitals) {
    struct Case {
        const char *text, *condition, *sort, *expected;
    };
    // In the second row the small "where" is not recognised, so a second WHERE is added. In the
    // third the capital WHERE drops the condition, yet the sort still goes on. In the fourth the
    // ORDER BY already there wins over the sort passed in. The last shows that a condition or sort
    // of blanks counts as empty.
    const Case cases[] = {
        {"  SELECT * FROM T ", "K > 1", "", "SELECT * FROM T WHERE K > 1"},
        {"select * from t where k > 0", "K < 3", "K", "select * from t where k > 0 WHERE K < 3 ORDER BY K"},
        {"SELECT * FROM T WHERE K > 0", "K < 3", "K DESC", "SELECT * FROM T WHERE K > 0 ORDER BY K DESC"},
        {"SELECT * FROM T ORDER BY K", "", "NAZWA", "SELECT * FROM T ORDER BY K"},
        {"SELECT * FROM T", " ", " ", "SELECT * FROM T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(admin::ComposeConsoleStatement(QString::fromUtf8(c.text), QString::fromUtf8(c.condition),
                                                 QString::fromUtf8(c.sort)),
                  QString::fromUtf8(c.expected))
            << c.text;
    EXPECT_EQ(admin::SelectOfFields({"K", "NAZWA"}, "T"), QStringLiteral("Select K,NAZWA from T"));
    // No fields must give no statement at all, not a "Select from T" without columns.
    EXPECT_TRUE(admin::SelectOfFields({}, "T").isEmpty());
    EXPECT_EQ(admin::ModeOfText("select 1"), admin::ConsoleMode::Open);
    EXPECT_EQ(admin::ModeOfText("Delete from T"), admin::ConsoleMode::ExecSql);
    EXPECT_EQ(admin::ModeOfText("update T set K=1"), admin::ConsoleMode::ExecSql);
    // The first word is matched in any case, but only select, delete and update are shown to
    // choose a mode. INSERT gives no value, so a caller has to be ready for an empty optional.
    EXPECT_EQ(admin::ModeOfText("INSERT INTO T"), std::nullopt);
}

TEST_F(SqlConsoleTest, OpenRunsOnlySelectsAndKeepsTheRowsOfAWriteDressedAsOne) {
    admin::SqlConsole console(dm());
    EXPECT_TRUE(console.Run(admin::ConsoleMode::Open, "select K from T_KONSOLA", "K < 3", "K DESC"));
    // The condition leaves keys 1 and 2 of the three, and the descending sort turns them round.
    EXPECT_EQ(column(console.result(), "K"), (QStringList{"2", "1"}));
    // A "where" of the operator's own in small letters still gets the
    // condition, which the server then refuses.
    EXPECT_FALSE(console.Run(admin::ConsoleMode::Open, "select K from T_KONSOLA where k > 0", "K < 3", ""));
    EXPECT_EQ(ui().messages().size(), 1);

    ui().clear();
    EXPECT_FALSE(console.Run(admin::ConsoleMode::Open, "DELETE FROM T_KONSOLA WHERE K = 1", "", ""));
    EXPECT_EQ(ui().messages(), QStringList{"Zła składnia SQL"});

    ui().clear();
    // This DELETE holds a SELECT inside it. The test asks for one message without fixing its
    // wording, for a result set left closed, and for all three rows still in the table.
    EXPECT_FALSE(console.Run(admin::ConsoleMode::Open,
                             "DELETE FROM T_KONSOLA WHERE K IN (SELECT K FROM T_KONSOLA)", "", ""));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(console.result().active());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KONSOLA").toInt(), 3);
    // Every text run is in the change log, the refused one too.
    EXPECT_FALSE(rows(db(), QStringLiteral("SELECT 1 FROM COROBIL WHERE OPIS CONTAINING "
                                           "'DELETE FROM T_KONSOLA WHERE K IN'"))
                     .isEmpty());
}

TEST_F(SqlConsoleTest, ExecSqlIgnoresConditionAndSortAndKeepsEveryTextRun) {
    admin::SqlConsole console(dm());
    const QString update = "UPDATE T_KONSOLA SET NAZWA = 'x' WHERE K = 1";
    // The condition and the sort are passed on purpose: only row 1 may change, and the kept text
    // must equal the statement exactly as given, with nothing added.
    EXPECT_TRUE(console.Run(admin::ConsoleMode::ExecSql, update, "K = 2", "K"));
    // The same text is run again because kept texts are not merged: two runs leave two equal
    // entries.
    EXPECT_TRUE(console.Run(admin::ConsoleMode::ExecSql, update, "", ""));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT K FROM T_KONSOLA WHERE NAZWA = 'x'")), QStringList{"1"});
    EXPECT_EQ(keptTexts(), (QStringList{update, update}));

    // A refused statement is shown and not kept.
    ui().clear();
    EXPECT_FALSE(console.Run(admin::ConsoleMode::ExecSql, "UPDATE NIE_MA_TABELI SET X = 1", "", ""));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(keptTexts().size(), 2);

    // Writing is the administrator's, whatever the caller asks.
    core::g().IsAdministrator = false;
    // The flag is cleared after the console was built and still takes effect, so the right is read
    // when a statement is run. No window is involved here, which shows that Run itself refuses.
    EXPECT_FALSE(console.Run(admin::ConsoleMode::ExecSql, "DELETE FROM T_KONSOLA", "", ""));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KONSOLA").toInt(), 3);
}

TEST_F(SqlConsoleTest, TheOwnTableListFollowsTheRegistryAndTheFieldListComesInTwoForms) {
    admin::SqlConsole console(dm());
    // With the TB rows of LPROC gone the own list is empty, while the full list still finds both
    // tables, so only the own list depends on those rows.
    exec(QStringLiteral("DELETE FROM LPROC WHERE TYP = 'TB'"));
    console.OpenTables(false);
    EXPECT_TRUE(column(console.tables(), "TABELA").isEmpty());
    console.OpenTables(true);
    const QStringList all = column(console.tables(), "TABELA");
    EXPECT_TRUE(all.contains("T_KONSOLA"));
    EXPECT_TRUE(all.contains("KARTOD"));

    console.OpenFieldNames("T_KONSOLA");
    // Both forms open in the same fields() set, and a test tells them apart by the column count:
    // one for the names, four for the details.
    EXPECT_EQ(console.fields().fieldCount(), 1);
    EXPECT_EQ(column(console.fields(), "POLE"), (QStringList{"K", "NAZWA"}));
    console.OpenFieldDetails("T_KONSOLA");
    EXPECT_EQ(column(console.fields(), "POLE"), (QStringList{"K", "NAZWA"}));
    EXPECT_EQ(column(console.fields(), "TYP_POLA"), (QStringList{"LONG", "VARYING"}));
    EXPECT_EQ(column(console.fields(), "ROZMIAR").at(0), QStringLiteral("4"));
}

TEST_F(SqlConsoleTest, TheWindowHidesTheModesFromOperatorsAndFillsTheEditorFromATable) {
    core::g().IsAdministrator = false;
    {
        // The flag is set before the window is made. The inner block destroys this operator's
        // window before the administrator's one is built.
        admin::TfmSerwisSQL w;
        // isVisibleTo() answers as if the window were shown, so the operator's window need not be
        // opened.
        EXPECT_FALSE(widgets::boxOf(w.RG1)->isVisibleTo(&w));
        w.Memo1->setPlainText(QStringLiteral("UPDATE T_KONSOLA SET K = 0"));
        w.btnUruchom->click();
        EXPECT_EQ(ui().messages(), QStringList{"Zła składnia SQL"});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM T_KONSOLA WHERE K = 0").toInt(), 0);
    }
    core::g().IsAdministrator = true;
    admin::TfmSerwisSQL w;
    w.resize(1200, 800);
    w.show();
    // Keys and mouse clicks go to real views below, and the cell position needs a laid-out grid,
    // so the test stops here if the window does not appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(widgets::boxOf(w.RG1)->isVisibleTo(&w));
    QTest::keyClick(w.DBGrid2->view(), Qt::Key_F, Qt::ControlModifier);
    data::DataSet& tables = w.console().tables();
    // The key Ctrl+F comes before this search; T_KONSOLA was created by plain SQL and has to be in
    // the list by now. The search also makes it the current row for the key and the clicks that
    // follow.
    ASSERT_TRUE(tables.locate("TABELA", {fb::Value(QStringLiteral("T_KONSOLA"))}));
    // Return opens only the one-column name list and leaves the editor empty; the double click
    // further down opens the four-column details and writes the statement.
    QTest::keyClick(w.DBGrid2->view(), Qt::Key_Return);
    EXPECT_EQ(w.console().fields().fieldCount(), 1);
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    QTableView* tableView = w.DBGrid2->view();
    // recNo() serves as the model row, so the clicks hit the record found above. visualRect()
    // gives viewport coordinates, which is why the clicks are sent to the viewport and not to the
    // view.
    const QRect cell = tableView->visualRect(tableView->model()->index(tables.recNo(), 0));
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(tableView->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tableView->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w.console().fields().fieldCount(), 4);
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("Select * from T_KONSOLA"));

    QTest::keyClick(w.DBGrid3->view(), Qt::Key_Return);
    // The second Return on the same field must not add it again, so the list of chosen fields
    // stays at one entry.
    QTest::keyClick(w.DBGrid3->view(), Qt::Key_Return);
    EXPECT_EQ(w.ListBoxWybranePola->count(), 1);
    w.btnSkladnia->click();
    EXPECT_EQ(w.Memo1->toPlainText(), QStringLiteral("Select K from T_KONSOLA"));

    QTest::keyClicks(w.edWarunek, QStringLiteral("K = 3"));
    // The typed condition joins the statement built from the chosen field, so of the three rows
    // only key 3 comes back.
    w.btnUruchom->click();
    EXPECT_EQ(column(w.console().result(), "K"), QStringList{"3"});

    // ExecSql hides the condition and sort.
    w.RG1->button(1)->click();
    EXPECT_FALSE(w.edWarunek->isVisible());
    EXPECT_FALSE(w.edSort->isVisible());
    w.close();
}

} // namespace
