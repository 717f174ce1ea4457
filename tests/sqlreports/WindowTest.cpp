// The report window as an operator uses it: a report chosen from the list,
// its prompt answered, the rows shown with their looks, exported, closed.

#include "tests/sqlreports/SqlReportsFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/widgets/DBGrid.h"
#include "sqlreports/windows/fDefRapDow.h"
#include "sqlreports/windows/fDowolnyRaport.h"
#include "tests/support/typing/Typing.h"
#include "ui/fWyborRekordu.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace sqlreportstest {
namespace {

using sqlreports::TfmDowolnyRaport;

// Drives the report window by its buttons and reads back labels, grid, colours and data set.
// Replies for the chooser, the prompts and the questions are queued in ui() before the press that
// raises them, in the order they will be needed. The globals that describe the operator are set
// before openWindow, so that the window starts with them. TearDown closes a window left open
// before the base fixture takes down the database. The last test works on the definition editor
// directly, without the window.
class SqlReportWindow : public SqlReportsTest {
protected:
    TfmDowolnyRaport* openWindow() {
        // Selects the kind of definitions the window lists, so it has to match the kind the tests
        // pass to addDefinition.
        core::g().DictionaryTable = QStringLiteral("W1");
        // Googletest's ASSERT macros need a function returning void, so this one only records a
        // failure and callers check the pointer for null.
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmDowolnyRaport")));
        typing::settle();
        return TfmDowolnyRaport::instance();
    }
    // The choice of the report numbered lp in the record chooser.
    static core::ScriptedInteraction::ModalScript chooseReport(int lp) {
        // The number is captured by value because the script runs later, when the dialog opens and
        // chooseReport has long returned.
        return typing::inDialog([lp](QDialog& d) {
            auto& chooser = static_cast<ui::TfmWyborRekordu&>(d);
            typing::activate(&d);
            chooser.DBGrid1()->view()->setFocus();
            // Finds the record by its LP, so the script does not depend on the order of the grid's
            // rows.
            ASSERT_TRUE(chooser.DBGrid1()->dataSet()->locate(QStringLiteral("LP"), {fb::Value(lp)}));
            typing::enter(chooser.DBGrid1()->view());
        });
    }
    void TearDown() override {
        // A test that pressed the close button leaves no instance, so null is normal here.
        if (TfmDowolnyRaport* w = TfmDowolnyRaport::instance()) w->close();
        typing::settle();
        SqlReportsTest::TearDown();
    }
};

TEST_F(SqlReportWindow, AChosenReportShowsItsRowsWithTheirLooksAndExportsThem) {
    // The columns TKOLOR, TKOLORT and TSUM steer the look of a row. They are part of the result
    // but are not shown, which leaves LP and NAZWA visible.
    const int key = addDefinition(
        QStringLiteral("W1"), 1, QStringLiteral("Raport dla :TEKST"),
        QStringLiteral(
            "select 1 as lp, cast(:TEKST as varchar(20)) as nazwa, 2 as tkolor, 5 as tkolort, 1 as tsum "
            "from rdb$database"));
    // Read by field name: NAZWA gets the title "Kontrahent;Nazwa", whose semicolon becomes a line
    // break, then the width 250 and the colour 255, which shows as red.
    setColumn(key, QStringLiteral("PROPERTY"), QStringLiteral("NAZWA,Kontrahent;Nazwa,250,255;0,1"));
    addDefinition(QStringLiteral("W1"), 2, QStringLiteral("Drugi"),
                  QStringLiteral("select 2 from rdb$database"));
    TfmDowolnyRaport* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Raporty definiowane  SQL"));

    // The chooser opens first and the text prompt follows. The one answer then fills both the
    // title and the bound value in the row.
    ui().answerModal(chooseReport(1));
    ui().answerInput(QStringLiteral("Mąka"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista raportów"), w));
    EXPECT_EQ(w->titleLabel()->text(), QStringLiteral("Raport dla Mąka"));
    widgets::DBGrid* grid = w->DBGrid1();
    QStringList visible;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).visible) visible << grid->column(c).fieldName.toUpper();
    EXPECT_EQ(visible, (QStringList{"LP", "NAZWA"}));
    const int nazwa = grid->model()->columnOfField(QStringLiteral("NAZWA"));
    EXPECT_EQ(grid->column(nazwa).title, QStringLiteral("Kontrahent\nNazwa"));
    EXPECT_EQ(grid->column(nazwa).width, 250);
    EXPECT_EQ(grid->column(nazwa).color, QColor(Qt::red));
    EXPECT_EQ(grid->model()->index(0, nazwa).data().toString().trimmed(), QStringLiteral("Mąka"));
    // TSUM marks a subtotal row: bold in the subtotal colour; the row's background comes from TKOLORT.
    EXPECT_TRUE(w->rowBold(0));
    // TKOLOR is 2 in this row, yet the text gets code 13, so the subtotal mark outweighs the row's
    // own text colour.
    EXPECT_EQ(w->rowTextColor(0), core::ColorFromCode(13));
    EXPECT_EQ(w->rowBackground(0), core::ColorFromCode(5));
    EXPECT_EQ(core::g().PickResult, QString());

    QString exportName;
    // The proposed name is read while the export dialog is up, and the dialog is then rejected, so
    // the export goes no further.
    ui().answerModal([&](QDialog&) {
        exportName = core::g().ExportFileName;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Eksport do pliku"), w));
    EXPECT_EQ(exportName, QStringLiteral("Raport.xls"));

    // A cancelled prompt leaves nothing of the previous result.
    ui().answerModal(chooseReport(1));
    // An empty optional stands for a cancelled prompt, not for an empty text.
    ui().answerInput(std::nullopt);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista raportów"), w));
    EXPECT_FALSE(w->result().dataSet().active());
    EXPECT_TRUE(w->titleLabel()->text().isEmpty());

    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zamknij"), w));
    typing::settle();
    EXPECT_EQ(TfmDowolnyRaport::instance(), nullptr);
}

TEST_F(SqlReportWindow, AReportOverAHundredThousandRowsShowsAfterReadingOnePage) {
    exec(QStringLiteral("CREATE TABLE DUZY (LP INTEGER, NAZWA VARCHAR(20))"));
    exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
                        "INSERT INTO DUZY VALUES (:I, 'Pozycja ' || :I); I = I + 1; END END"));
    addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Duży"),
                  QStringLiteral("select lp, nazwa from duzy"));
    TfmDowolnyRaport* w = openWindow();
    ASSERT_NE(w, nullptr);
    ui().answerModal(chooseReport(1));
    // Only the chooser is answered, as the report's text has no macros to ask about.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista raportów"), w));
    typing::settle();
    const data::DataSet& ds = w->result().dataSet();
    ASSERT_TRUE(ds.active());
    EXPECT_FALSE(ds.allFetched());
    // Exactly one page has been read: showing the first rows must not depend on the size of the
    // result. A sort or a row count on the client would fetch more and fail here.
    EXPECT_EQ(ds.fetchCounter(), ds.pageSize());
    EXPECT_EQ(w->DBGrid1()->model()->index(0, 1).data().toString().trimmed(), QStringLiteral("Pozycja 0"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zamknij"), w));
    typing::settle();
    EXPECT_EQ(TfmDowolnyRaport::instance(), nullptr);
}

// A report whose text another login changed since this one last ran it:
// its text is shown and asked about; No shows nothing, Yes runs it, and the
// next run of the same text asks no more.
TEST_F(SqlReportWindow, AReportAnotherLoginChangedIsShownAndAskedAboutBeforeItRuns) {
    const int key = addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Raport"),
                                  QStringLiteral("select 1 as lp from rdb$database"));
    {
        exec(QStringLiteral("GRANT %1 TO ANNA").arg(core::AdminRoleName()));
        const QString owner = core::g().DbUserName;
        core::g().DbUserName = QStringLiteral("ANNA");
        core::TdmBazaFB anna;
        ASSERT_TRUE(anna.OpenDatabase(QString(), dbPath(), core::AdminRoleName(), false))
            << ui().messages().join('\n').toStdString();
        // The owner's name is back in the global before the update runs, so the ANNA named in the
        // question comes from her connection and not from this global.
        core::g().DbUserName = owner;
        fb::execute(anna.IBDatabaseZORV(),
                    QStringLiteral("UPDATE RAPDOWOLNY SET TRESC = 'select 2 as lp from rdb$database' "
                                   "WHERE KLUCZ = :K"),
                    {{QStringLiteral("K"), key}});
        anna.Disconnect();
        // Removes what the second login may have logged before the window is used.
        ui().clear();
    }
    TfmDowolnyRaport* w = openWindow();
    ASSERT_NE(w, nullptr);
    struct Step {
        std::optional<core::Answer> answer; // none: not asked
        bool shown;
    };
    // The order matters: No must not count as consent, so the second run asks again, and the Yes
    // given there is what lets the third run go without a question.
    const Step steps[] = {{core::Answer::No, false}, {core::Answer::Yes, true}, {std::nullopt, true}};
    for (const Step& s : steps) {
        // The log is emptied in each round, so the number of questions found below belongs to this
        // step.
        ui().clear();
        ui().answerModal(chooseReport(1));
        if (s.answer) ui().answer(*s.answer);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista raportów"), w));
        const QStringList asked = ui().texts(core::ScriptedInteraction::Kind::Question);
        ASSERT_EQ(asked.size(), s.answer ? 1 : 0);
        if (s.answer) {
            EXPECT_TRUE(asked.first().contains(QStringLiteral("zmienił ANNA")))
                << asked.first().toStdString();
            EXPECT_TRUE(asked.first().contains(QStringLiteral("select 2 as lp from rdb$database")));
        }
        // No reply is left over, so the chooser and the expected question really came up.
        EXPECT_EQ(ui().pendingReplies(), 0);
        // Asserted, since the cell read next needs an open result. Its value 2 shows that the
        // changed text ran and not the original one.
        ASSERT_EQ(w->result().dataSet().active(), s.shown);
        if (s.shown)
            EXPECT_EQ(w->DBGrid1()->model()->index(0, 0).data().toString().trimmed(), QStringLiteral("2"));
    }
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zamknij"), w));
    typing::settle();
    EXPECT_EQ(TfmDowolnyRaport::instance(), nullptr);
}

TEST_F(SqlReportWindow, AnOperatorWhoIsNoAdministratorOnlyRunsAndReads) {
    addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Cudzy"),
                  QStringLiteral("select 1 from rdb$database"), QStringLiteral(";5;"));
    // Rights of the definition name user 5 and the operator is 7, so neither rank nor number lets
    // him see it.
    core::g().IsAdministrator = false;
    core::g().UserId = 7;
    TfmDowolnyRaport* w = openWindow();
    ASSERT_NE(w, nullptr);
    // isVisibleTo asks whether a button is hidden below w, whatever the state of w itself.
    for (const char* hidden : {"btnNowy", "btnKasuj", "btnOperator", "btnProcedury"})
        EXPECT_FALSE(w->findChild<QPushButton*>(QString::fromLatin1(hidden))->isVisibleTo(w)) << hidden;
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnPopraw"))->isEnabled());
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Definicja raportu"), w));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnView"))->isEnabled());
    // A closed data set and an open one without rows both pass, as either way he sees no
    // definition.
    EXPECT_EQ(w->definitions().active() ? rowsOf(w->definitions()).size() : 0, 0); // not his
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wyniki"), w));
    w->close();
    typing::settle();

    // Set while no window is open, so that the next one starts with the option.
    core::setProfileOption(QStringLiteral("HidesSqlReportDefinitionTab"), true);
    w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->tabs()->isTabVisible(1));
}

TEST_F(SqlReportWindow, TheEditorSavesANewDefinitionAndFindsAProcedureLine) {
    // Opened with 1 and key 0 the editor makes a new definition. The kind Q7 has none yet, so it
    // proposes number 1.
    sqlreports::TfmDefRapDow editor(1, 0, QStringLiteral("Q7"));
    EXPECT_EQ(editor.edLp()->text(), QStringLiteral("1"));
    QTest::keyClicks(editor.edTytul(), QStringLiteral("Sprzedaz :PD1"));
    QTest::keyClicks(editor.Memo1(), QStringLiteral("select kod from kartod where nazwa = :TEKST"));
    QTest::keyClicks(editor.edPodsumy(), QStringLiteral("KOD,ILOSC:14"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zatwierdź zmiany"), &editor));
    EXPECT_EQ(editor.savedNumber(), 1);
    const auto saved = sqlreports::AllowedDefinitions(dm().IBDatabaseZORV(), QStringLiteral("Q7"), 1, false);
    // Asserted before saved[0] is used, because indexing an empty list is undefined.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].TYTUL, QStringLiteral("Sprzedaz :PD1"));
    EXPECT_EQ(saved[0].TRESC, QStringLiteral("select kod from kartod where nazwa = :TEKST"));
    EXPECT_EQ(saved[0].POLA_PODSUMY, QStringLiteral("KOD,ILOSC:14"));

    setColumn(saved[0].KLUCZ, QStringLiteral("TXT_PROC"),
              QStringLiteral("-- opis\ncreate procedure p_x\nreturns (a integer)\nas\nbegin\nend"));
    // Opened with 3 the editor works on TXT_PROC of an existing definition, hence the key, and
    // hides the panel of the other fields.
    sqlreports::TfmDefRapDow script(3, saved[0].KLUCZ, QStringLiteral("Q7"));
    EXPECT_FALSE(script.panelFields()->isVisibleTo(&script));
    EXPECT_TRUE(script.Memo1()->toPlainText().startsWith(QStringLiteral("-- opis")));
    // Lines are counted from the create line, not from the top of the text. The comment "-- opis"
    // is block 0 and the create line block 1, so the procedure's third line, "as", is block 3. The
    // cursor goes to the end of block 2, just before it.
    QTest::keyClicks(script.edLproc(), QStringLiteral("3"));
    QTest::keyClick(script.edLproc(), Qt::Key_Return);
    EXPECT_EQ(script.Memo1()->textCursor().blockNumber(), 2); // the line before the procedure's third
    EXPECT_TRUE(script.Memo1()->textCursor().atBlockEnd());
}

} // namespace
} // namespace sqlreportstest
