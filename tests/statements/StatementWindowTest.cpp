// The statement window as a bookkeeper uses it: captions and report numbers
// per type, amounts fixed by hand and rows locked before the calculated rows
// are recomputed from the stored amounts, a new computation that overwrites
// the fixes, the rows that export takes, and the widening of the stored
// descriptions in an older database.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "statements/engine/StatementResults.h"
#include "statements/windows/fFkBilans.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/typing/Typing.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

using statements::TfmFkBilans;

// ViewOf() is checked from its arguments alone, without a database or a window, which is why this
// is a plain TEST and can use the fixed year 2025.
TEST(StatementView, CaptionsBoxesAndReportNumbersFollowTheType) {
    struct Case {
        const char* type;
        int month;
        // Passed to ViewOf() as its last argument. For RWP in March it moves the report number
        // from "2025.12" to "2025.03" and changes the caption of the box.
        bool sameMonth;
        const char* caption;
        const char* firstTab;
        bool secondTab;
        bool boxVisible;
        bool boxTicked;
        const char* boxCaption;
        const char* report;
        const char* description;
    };
    // BIL, X7, RWK and RWP without the same-month comparison are numbered by December whatever the
    // active month, while RWM and RW1M take the active month. RWM describes the period from
    // January, RW1M the single month, and the box of RW1M is visible in January but not in March.
    // The leading blank in the X7 description is part of the expected value.
    const Case cases[] = {
        {"BIL", 3, false, "BILANS", "AKTYWA", true, true, false, "Też przeliczać BO", "2025.12",
         "sporządzony na dzień 31.03.2025"},
        {"X7", 3, false, "RAPORT", "OBROTY", false, false, false, "Też przeliczać BO", "2025.12",
         " za okres od 01.01.2025 do 31.03.2025"},
        {"RWP", 3, false, "RACHUNEK WYNIKÓW - wariant porównawczy", "RACHUNEK WYNIKÓW", false, true, false,
         "Też przeliczać BO", "2025.12", "za okres od 01.01.2025 do 31.03.2025"},
        {"RWP", 3, true, "RACHUNEK WYNIKÓW - wariant porównawczy", "RACHUNEK WYNIKÓW", false, true, false,
         "Przeliczać też KWOTA1", "2025.03", "za okres od 01.01.2025 do 31.03.2025"},
        {"RWK", 3, false, "RACHUNEK WYNIKÓW - wariant kalkulacyjny", "RACHUNEK WYNIKÓW", false, true, false,
         "Też przeliczać BO", "2025.12", "za okres od 01.01.2025 do 31.03.2025"},
        {"RWM", 2, false, "RACHUNEK WYNIKÓW", "RACHUNEK WYNIKÓW", false, true, true, "Też przeliczać BO",
         "2025.02", "za okres od 01.01.2025 do 28.02.2025"},
        {"RW1M", 3, false, "RACHUNEK WYNIKÓW", "RACHUNEK WYNIKÓW", false, false, true, "Też przeliczać BO",
         "2025.03", "za okres od 01.03.2025 do 31.03.2025"},
        {"RW1M", 1, false, "RACHUNEK WYNIKÓW", "RACHUNEK WYNIKÓW", false, true, true, "Też przeliczać BO",
         "2025.01", "za okres od 01.01.2025 do 31.01.2025"},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        // The date is the 10th, yet the descriptions end on the last day of the month: February
        // 2025 has to give 28.02.2025.
        const statements::StatementView v =
            statements::ViewOf(type, QStringLiteral("2025"), QDate(2025, c.month, 10), c.sameMonth);
        const std::string what = std::string(c.type) + " month " + std::to_string(c.month);
        // Captions are decoded as UTF-8 because they contain Polish letters, which a Latin-1
        // conversion would garble. Types and report numbers are plain ASCII.
        EXPECT_EQ(v.caption, QString::fromUtf8(c.caption)) << what;
        EXPECT_EQ(v.firstTabTitle, QString::fromUtf8(c.firstTab)) << what;
        EXPECT_EQ(v.secondTab, c.secondTab) << what;
        EXPECT_EQ(v.openingBoxVisible, c.boxVisible) << what;
        EXPECT_EQ(v.openingBoxTicked, c.boxTicked) << what;
        EXPECT_EQ(v.openingBoxCaption, QString::fromUtf8(c.boxCaption)) << what;
        EXPECT_EQ(v.report, QString::fromLatin1(c.report)) << what;
        EXPECT_EQ(v.printDescription, QString::fromUtf8(c.description)) << what;
    }
    // With the same-month comparison, March 2025 is set against March 2024 and not against the end
    // of that year.
    EXPECT_EQ(
        statements::ViewOf(QStringLiteral("RWP"), QStringLiteral("2025"), QDate(2025, 3, 1), true).comparison,
        QStringLiteral("2024.03"));
    EXPECT_EQ(statements::ExportFileNameOf(QStringLiteral("BIL")), QStringLiteral("Bilans.xls"));
    EXPECT_EQ(statements::ExportFileNameOf(QStringLiteral("RWK")), QStringLiteral("Rachunek.xls"));
    EXPECT_EQ(statements::ExportFileNameOf(QStringLiteral("X3")), QStringLiteral("Raport.xls"));
}

// Drives the real window through simulated clicks and queued answers, then checks what the grid
// shows and what BILRAWYN holds. Answers have to be queued before the action that asks for them.
// The window is reached through a single instance, which TearDown() closes if the test left it
// open.
class StatementWindow : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        // put() writes to the previous year's table as well, so that table has to exist before a
        // test adds balances.
        ensureBalances(yearBefore());
    }
    void TearDown() override {
        // Closing comes before the base teardown, so a test may end with its window open. If the
        // test has closed it already, instance() is null and nothing happens.
        closeWindow();
        core::ResetMenuWindows();
        StatementTest::TearDown();
    }
    void closeWindow() {
        if (TfmFkBilans* w = TfmFkBilans::instance()) {
            typing::pressButton(QStringLiteral("&Wyjście"), w);
            // In Qt, deleteLater() merely posts an event. Delivering it here makes a deferred
            // deletion happen now, so that the next open() does not meet the old window.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // A positive amount goes to the debit side and a negative one to the credit side; the current
    // amount belongs to March, the previous one to December of the year before.
    void put(const QString& account, double current, double previous) {
        balance(year(), account, period(year(), 3), 0, 0, current > 0 ? current : 0,
                current < 0 ? -current : 0);
        balance(yearBefore(), account, period(yearBefore(), 12), 0, 0, previous > 0 ? previous : 0,
                previous < 0 ? -previous : 0);
    }
    // Rows 1 to 3 from the ledger (3 on both sides); 10 to 14 calculated
    // from them, 12 from another calculated row, 13 on the liabilities side.
    void balanceSheet() {
        // As previous|current the ledger rows start at 4|10, 1|2 and 5|3. The calculated rows
        // follow: row 10 is 9|13, row 11 is 4|1, row 12 is 0|-9 and row 14 is 6|5. On the
        // liabilities side row 3 is 1|2, and so is row 13.
        put(QStringLiteral("100"), 10, 4);
        put(QStringLiteral("200"), 2, 1);
        put(QStringLiteral("300"), 3, 5);
        const QString bil = QStringLiteral("BIL");
        row(bil, 1, 1, QStringLiteral("100"), QStringLiteral("SA"));
        row(bil, 1, 2, QStringLiteral("200"), QStringLiteral("SA"));
        row(bil, 1, 3, QStringLiteral("300"), QStringLiteral("SA"));
        row(bil, 1, 10, QStringLiteral("[1] + [3]"), {}, 1);
        row(bil, 1, 11, QStringLiteral("[3] - [2]"), {}, 1);
        row(bil, 1, 12, QStringLiteral("[11]-[1]"), {}, 1);
        row(bil, 1, 14, QStringLiteral("[2]+[3]"), {}, 1);
        row(bil, 2, 3, QStringLiteral("200"), QStringLiteral("SA"));
        // The formula [3] means row 3 of its own side, so this row gets 2 from account 200 and not
        // 3 from account 300.
        row(bil, 2, 13, QStringLiteral("[3]"), {}, 1);
    }
    TfmFkBilans* open(const QString& type) {
        TfmFkBilans* w = TfmFkBilans::Pokaz(type);
        typing::settle();
        return w;
    }
    // Puts the cursor on a row's cell and runs a popup item.
    void onCell(TfmFkBilans& w, int lp, const QString& column, const char* action) {
        QTableView* grid = typing::gridOf(&w);
        // The grid row is searched by LP because positions and LPs differ: with this balance sheet
        // LP 14 stands at index 5.
        int r = 0;
        for (; r < typing::rowCount(grid); ++r)
            if (typing::cellText(grid, r, QStringLiteral("LP")).trimmed() == QString::number(lp)) break;
        // If the LP is not found, r equals the row count and the helper stops before clicking. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_LT(r, typing::rowCount(grid)) << "row " << lp;
        ASSERT_TRUE(typing::clickCell(grid, r, column));
        w.findChild<QAction*>(QString::fromLatin1(action))->trigger();
        typing::settle();
    }
    // The balance sheet is stored under December even though the active month is March.
    QString december() const { return period(year(), 12); }
};

TEST_F(StatementWindow, FixedAmountsAndLocksSurviveTheRecomputationUntilTheNextComputation) {
    balanceSheet();
    TfmFkBilans* w = open(QStringLiteral("BIL"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(), QStringLiteral("BILANS"));
    auto* box = w->findChild<QCheckBox*>(QStringLiteral("cbBO"));
    // With the box ticked, the computation fills the previous amounts as well; the 9.00 checked
    // below is 4 + 5.
    box->setChecked(true);
    typing::pressButton(QStringLiteral("Obliczenia"), w);
    ASSERT_EQ(stored(QStringLiteral("BIL"), december(), 10), QStringLiteral("9.00|13.00"));

    // Row 14 locked, then row 3 fixed: current 3 becomes 50, previous 5 becomes 6.
    ui().answer(core::Answer::Yes);
    // Locking row 14 preserves 6.00|5.00. Unlocked, the later recomputation would make it 1 + 6 =
    // 7 and 2 + 50 = 52.
    onCell(*w, 14, QStringLiteral("KWOTA2"), "actBlokada");
    ui().answerInput(QStringLiteral("50"));
    onCell(*w, 3, QStringLiteral("KWOTA2"), "actPoprawianie");
    ui().answerInput(QStringLiteral("6"));
    onCell(*w, 3, QStringLiteral("KWOTA1"), "actPoprawianie");
    // A fix on a column that holds no amount asks nothing and changes nothing.
    onCell(*w, 3, QStringLiteral("OPIS"), "actPoprawianie");
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 3), QStringLiteral("6.00|50.00"));

    // The recomputation works from the stored amounts, including the fixes, and not from the
    // ledger. Row 10 becomes 4 + 6 = 10 and 10 + 50 = 60; row 12 needs the new row 11 first,
    // giving 5 - 4 = 1 and 48 - 10 = 38.
    onCell(*w, 3, QStringLiteral("KWOTA2"), "actPrzelicz");
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 10), QStringLiteral("10.00|60.00")) << "[1] + [3]";
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 11), QStringLiteral("5.00|48.00")) << "[3] - [2]";
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 12), QStringLiteral("1.00|38.00"))
        << "a row over another calculated row settles";
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 13, 2), QStringLiteral("1.00|2.00"))
        << "the liabilities side reads its own column";
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 14), QStringLiteral("6.00|5.00")) << "locked";

    // Unticked, the recomputation leaves the previous amounts.
    ui().answerInput(QStringLiteral("7"));
    // The previous amount of row 1 goes from 4 to 7. With the box ticked, row 10 would become 7 +
    // 6 = 13, so an unchanged 10.00 shows that the previous side was skipped.
    onCell(*w, 1, QStringLiteral("KWOTA1"), "actPoprawianie");
    box->setChecked(false);
    onCell(*w, 1, QStringLiteral("KWOTA2"), "actPrzelicz");
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 10), QStringLiteral("10.00|60.00"));

    // A new computation overwrites the current fixes and unlocks; unticked it
    // keeps the fixed previous amounts.
    typing::pressButton(QStringLiteral("Obliczenia"), w);
    // The current amount is back at the ledger's 3, while the previous one keeps the 6 typed in by
    // hand.
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 3), QStringLiteral("6.00|3.00"));
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 1), QStringLiteral("7.00|10.00"));
    // COALESCE counts a null lock as unlocked. Without it, a row with one lock set and the other
    // null would add up to null and drop out of the sum.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SUM(COALESCE(BLOK1, 0) + COALESCE(BLOK2, 0)) FROM BILRAWYN")).toInt(),
        0);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

TEST_F(StatementWindow, TheGridAndTheExportTakeOnlyPrintedRowsAndDeleteAsks) {
    balanceSheet();
    // Has to run before the computation, since row() inserts its rows as printed. LP 2 occurs on
    // the assets side alone, so the liabilities side keeps both its rows.
    exec(QStringLiteral("UPDATE DEFBILRA SET DRUK = 0 WHERE LP = 2"));
    TfmFkBilans* w = open(QStringLiteral("BIL"));
    typing::pressButton(QStringLiteral("Obliczenia"), w);
    QTableView* grid = typing::gridOf(w);
    QStringList lps;
    for (int r = 0; r < typing::rowCount(grid); ++r)
        lps << typing::cellText(grid, r, QStringLiteral("LP")).trimmed();
    // LP 2 is missing because it is not printed, and LP 13 because it belongs to the other side.
    EXPECT_EQ(lps, (QStringList{"1", "3", "10", "11", "12", "14"}));
    EXPECT_EQ(grid->model()->rowCount(), 6);

    QString exportedName;
    ui().answerModal([&](QDialog&) {
        // The name is read while the modal dialog is up, so it has to be set before the dialog
        // opens.
        exportedName = core::g().ExportFileName;
        return 0;
    });
    typing::pressButton(QStringLiteral("Eksport do XLS"), w);
    EXPECT_EQ(exportedName, QStringLiteral("Bilans.xls"));

    typing::chooseTab(QStringLiteral("PASYWA"), w);
    EXPECT_EQ(w->tab(), 2);
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 2);
    typing::chooseTab(QStringLiteral("AKTYWA"), w);

    // Delete on a row asks; No keeps it, Yes removes it.
    ASSERT_TRUE(typing::clickCell(typing::gridOf(w), 0, QStringLiteral("LP")));
    ui().answer(core::Answer::No);
    typing::press(Qt::Key_Delete, Qt::NoModifier, typing::gridOf(w));
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 6);
    ui().answer(core::Answer::Yes);
    typing::press(Qt::Key_Delete, Qt::NoModifier, typing::gridOf(w));
    EXPECT_EQ(typing::rowCount(typing::gridOf(w)), 5);
    EXPECT_EQ(stored(QStringLiteral("BIL"), december(), 1), QStringLiteral("none"));
}

TEST_F(StatementWindow, RowsMarkedBoldAreDrawnBoldOnTheirOwnSide) {
    balanceSheet();
    // Both sides have a row 3, but only the one on the assets side is marked. If the sides were
    // mixed up, "3" would appear in the list for the liabilities.
    exec(QStringLiteral("UPDATE DEFBILRA SET BOLD = 1 WHERE (KOLUMNA = 1 AND LP IN (3, 11)) OR "
                        "(KOLUMNA = 2 AND LP = 13)"));
    TfmFkBilans* w = open(QStringLiteral("BIL"));
    typing::pressButton(QStringLiteral("Obliczenia"), w);
    // The rows whose every cell the grid draws bold, by LP.
    auto boldRows = [&] {
        // The grid is fetched again on each call because choosing a tab changes which one is
        // shown.
        QTableView* grid = typing::gridOf(w);
        auto* delegate = dynamic_cast<statements::BoldRowsDelegate*>(grid->itemDelegate());
        QStringList out;
        // A grid without the expected delegate yields a telling list, so the comparison fails with
        // a readable message instead of dereferencing null.
        if (!delegate) return QStringList{QStringLiteral("no delegate")};
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            int bold = 0;
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                QStyleOptionViewItem option;
                // The style option is filled in the way it would be for drawing, so the font can
                // be checked without painting the cell.
                delegate->initStyleOption(&option, grid->model()->index(r, c));
                bold += option.font.bold() ? 1 : 0;
            }
            // A row counts as bold when the bold cells equal the column count. A partly bold row
            // is reported as "part of" its LP, which makes the comparison fail instead of passing
            // unnoticed.
            if (bold == grid->model()->columnCount())
                out << typing::cellText(grid, r, QStringLiteral("LP")).trimmed();
            else if (bold > 0)
                out << QStringLiteral("part of ") + typing::cellText(grid, r, QStringLiteral("LP"));
        }
        return out;
    };
    EXPECT_EQ(boldRows(), (QStringList{"3", "11"}));
    typing::chooseTab(QStringLiteral("PASYWA"), w);
    EXPECT_EQ(boldRows(), (QStringList{"13"})) << "row 3 of the liabilities side is not bold";
}

TEST_F(StatementWindow, TheComparativeStatementFollowsTheChosenMethod) {
    // Set before the window opens, so that it starts with the same-month comparison: report number
    // March instead of December, and the box captioned for KWOTA1.
    core::ParamStore().WriteValue(QStringLiteral("FKMetodaRWP"), true, core::KindBoolean, core::ScopeGlobal);
    TfmFkBilans* w = open(QStringLiteral("RWP"));
    EXPECT_EQ(w->reportNumber(), period(year(), 3));
    EXPECT_TRUE(w->findChild<QAction*>(QStringLiteral("actWariant"))->isVisible());
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("cbBO"))->text(),
              QStringLiteral("Przeliczać też KWOTA1"));
    // Choosing the year's start changes the caption now and the number at the next computation.
    ui().answerChoice(0);
    w->findChild<QAction*>(QStringLiteral("actWariant"))->trigger();
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("cbBO"))->text(), QStringLiteral("Też przeliczać BO"));
    EXPECT_FALSE(TfmFkBilans::ComparesWithPreviousYearPeriod());
}

// A fiscal year from July to June, named by the year it starts in: in March
// the window shows the rows of the year that began the July before, and a
// computation started from it must store them under that year's number.
TEST_F(StatementWindow, AFiscalYearFromJulyKeepsTheComputationAndTheWindowOnOneYear) {
    const int y = year().toInt();
    core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    // Two fiscal years are entered, so the year before the active one is known as well.
    for (int fiscal : {y - 2, y - 1})
        for (int i = 0; i < 12; ++i) {
            // Counts from July to June: i = 0 gives 7, i = 5 gives 12, i = 6 gives 1 and i = 11
            // gives 6. Months from July on belong to the calendar year the fiscal year starts in,
            // the others to the next, so March is number 9 of its fiscal year and falls in fiscal
            // + 1.
            const int m = (6 + i) % 12 + 1;
            exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, %3, %4)")
                     .arg(m >= 7 ? fiscal : fiscal + 1)
                     .arg(m)
                     .arg(fiscal)
                     .arg(i + 1));
        }
    // activate() would put the calendar year into both globals. Here the active year is the one
    // the fiscal year began in, while the active month stays in the current calendar year.
    core::g().ActiveYear = yearBefore();
    core::g().ActiveMonth = QStringLiteral("03") + year();
    // The balance goes into the table of the fiscal year, with a period from the following
    // calendar year.
    balance(yearBefore(), QStringLiteral("100"), period(year(), 3), 0, 0, 10, 0);

    struct Case {
        const char* type;
        int reportMonth;
    };
    // BIL is stored under month 12 and RWM under the active month 3, so both ways of numbering a
    // report are tried against the fiscal year.
    for (const Case& c : {Case{"BIL", 12}, Case{"RWM", 3}}) {
        const QString type = QString::fromLatin1(c.type);
        row(type, 1, 1, QStringLiteral("[K:100]"), QStringLiteral("SA"));
        TfmFkBilans* w = open(type);
        ASSERT_NE(w, nullptr) << c.type;
        typing::pressButton(QStringLiteral("Obliczenia"), w);
        QTableView* grid = typing::gridOf(w);
        ASSERT_EQ(typing::rowCount(grid), 1) << c.type << ": the window shows what it computed";
        EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("KWOTA2")).trimmed(), QStringLiteral("10.00"))
            << c.type;
        // section() takes the part after the bar, the current amount; the previous amount is not
        // checked here.
        EXPECT_EQ(stored(type, period(yearBefore(), c.reportMonth), 1).section(u'|', 1),
                  QStringLiteral("10.00"))
            << c.type;
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM BILRAWYN WHERE TYPRAP = '%1' AND ROKMC STARTING "
                                  "WITH '%2'")
                       .arg(type, year()))
                .toInt(),
            0)
            << c.type << ": nothing under the calendar year";
        // The window is closed within the loop, so the next type opens a new one.
        closeWindow();
    }
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

TEST_F(StatementWindow, AnInstallationComparingWithTheYearStartOnlyOffersNoVariant) {
    core::ParamStore().WriteValue(QStringLiteral("FKMetodaRWP"), true, core::KindBoolean, core::ScopeGlobal);
    // The option overrides the parameter set above: the window compares with the year's start
    // although FKMetodaRWP is true. It has to be in place before the window opens.
    core::setProfileOption(QStringLiteral("UsesYearStartRwpComparisonOnly"), true);
    TfmFkBilans* w = open(QStringLiteral("RWP"));
    EXPECT_FALSE(TfmFkBilans::ComparesWithPreviousYearPeriod());
    EXPECT_FALSE(w->findChild<QAction*>(QStringLiteral("actWariant"))->isVisible());
    EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("cbBO"))->text(), QStringLiteral("Też przeliczać BO"));
    // The override is not tied to the window, so it is cleared here to keep it from reaching later
    // tests. The checks above are EXPECTs, so a failed one does not skip this line.
    core::clearProfileOverrides();
}

TEST_F(StatementWindow, TheStructureCheckWidensOlderDescriptionsAndKeepsTheRows) {
    // The current table is replaced by an older form with four columns and descriptions of 80
    // characters, and one row is added so that losing data would show.
    exec(QStringLiteral("DROP TABLE BILRAWYN"));
    exec(QStringLiteral("CREATE TABLE BILRAWYN (KLUCZ INTEGER NOT NULL PRIMARY KEY, TYPRAP VARCHAR(4), "
                        "OPIS1 VARCHAR(80), OPIS2 VARCHAR(80))"));
    exec(QStringLiteral(
        "INSERT INTO BILRAWYN (KLUCZ, TYPRAP, OPIS1, OPIS2) VALUES (1, 'BIL', 'Aktywa', 'Pasywa')"));
    schema::TdmStartBazy start;
    // The definitions are loaded before EnsureTable(), which has to bring the table in line with
    // them.
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("BILRAWYN"));
    for (const char* column : {"OPIS1", "OPIS2"})
        EXPECT_EQ(fb::Catalogue(dm().IBDatabaseZORV())
                      .characterLength(QStringLiteral("BILRAWYN"), QString::fromLatin1(column)),
                  100)
            << column;
    EXPECT_EQ(scalar(QStringLiteral("SELECT OPIS1 || '|' || OPIS2 FROM BILRAWYN WHERE KLUCZ = 1")).toString(),
              QStringLiteral("Aktywa|Pasywa"));
    // Ninety characters exceed the old width of 80 and fit the new 100. The letter takes two bytes
    // in UTF-8, so the text also shows that the width holds for characters and not just for bytes.
    const QString long90 = QString(90, u'ż');
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE BILRAWYN SET OPIS2 = :O WHERE KLUCZ = 1"),
                {{QStringLiteral("O"), long90}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT OPIS2 FROM BILRAWYN WHERE KLUCZ = 1")).toString(), long90);
}

} // namespace
} // namespace statementtest
