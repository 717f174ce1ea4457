// The data-warehouse account mapping as the bookkeeper drives it: the active
// month's rows of the chart and the map, a map row typed through its panel,
// the pickers on F2, deleting with and without rows, the column filter on
// the corrections, and a row left in edit saved by the close.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"
#include "trade/blocks/BlocksPrintout.h"
#include "trade/shops/ShopTurnovers.h"
#include "trade/windows/RegisterWindows.h"
#include "trade/windows/fDaneTRAVIK.h"
#include "ui/FSzukaj.h"
#include "ui/fWyborRekordu.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace mappingtest {
namespace {

using trade::TfmDaneTRAVIK;

// Drives the mapping window against tables of the current year and reads the results back with
// SQL, so what counts is what reached the database, not only what the grid shows. Tests choose the
// active month first and then open the window, pick a tab, and type into the grid or the edit
// panel. Entering a value ends in Enter, which moves to the next edit and, in the last one, saves
// the row. Dialog answers are queued before the key that raises the dialog. Most tests end by
// closing the window.
QString y() {
    return QString::number(QDate::currentDate().year());
}

// Owns the window and keeps it alive after it is closed, so its state can still be read. Month 03
// is active unless a test changes it.
class MappingWindow : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        month("03");
        // {Y} becomes the current year, in values and in the name of the KONTA table alike. Months
        // 03 and 04 each get one chart row and one map row, so a mixed-up month is visible at
        // once. The corrections are crossed on purpose: Alfa's names invoice FV/BETA and Beta's
        // names FV/ALFA, so filtering by contractor and by invoice finds opposite rows. The
        // apostrophe in KOR/O'B, doubled for SQL, tests quoting in the filter.
        for (const char* sql : {
                 "INSERT INTO HDMPK (MPKHD, NMPKPL) VALUES (10, 'Sprzedaż')",
                 "INSERT INTO HDMPK (MPKHD, NMPKPL) VALUES (20, 'Magazyn')",
                 "INSERT INTO HDKON (ROKMC, KONTO, OPIS_PL) VALUES ('{Y}.03', 'HD-100', 'Towary')",
                 "INSERT INTO HDKON (ROKMC, KONTO, OPIS_PL) VALUES ('{Y}.04', 'HD-200', 'Usługi')",
                 "INSERT INTO KONTHD (ROKMC, KONTO, KONTOHD, NAZWAHD) VALUES ('{Y}.03', '401', 'HD-100', "
                 "'Towary')",
                 "INSERT INTO KONTHD (ROKMC, KONTO, KONTOHD) VALUES ('{Y}.04', '402', 'HD-200')",
                 "INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('401', 'Zużycie materiałów')",
                 "INSERT INTO KONTA{Y} (KONTO, NAZWA) VALUES ('402', 'Usługi obce')",
                 "INSERT INTO KARTOD (KOD, NAZWA) VALUES (1, 'Alfa')",
                 "INSERT INTO KARTOD (KOD, NAZWA) VALUES (2, 'Beta')",
                 "INSERT INTO KORFAMK (KLUCZ, KOD, KOREKTA, FAKTURA, DATAK) VALUES (1, 1, 'KOR/1', "
                 "'FV/BETA', "
                 "'{Y}-03-01')",
                 "INSERT INTO KORFAMK (KLUCZ, KOD, KOREKTA, FAKTURA, DATAK) VALUES (2, 2, 'KOR/O''B', "
                 "'FV/ALFA', "
                 "'{Y}-03-02')",
             })
            exec(QString::fromUtf8(sql).replace(QStringLiteral("{Y}"), y()));
    }
    void TearDown() override {
        // The window goes first, because it still works on the database that the base TearDown
        // takes away.
        window_.reset();
        core::ResetMenuWindows();
        DbTest::TearDown();
    }
    // The active month is written month first and without a dot, while the tables hold year, dot,
    // month: in 2024 it is "032024" here and "2024.03" there.
    static void month(const char* mm) {
        core::g().ActiveMonth = QString::fromLatin1(mm) + y();
        core::g().ActiveYear = y();
    }
    TfmDaneTRAVIK* open() {
        // On a second call the new window is built before the old one is destroyed, so a test
        // closes the old one first.
        window_ = std::make_unique<TfmDaneTRAVIK>();
        window_->show();
        typing::activate(window_.get());
        return window_.get();
    }
    void close(TfmDaneTRAVIK* w) {
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
        typing::settle();
        // Closing only hides the window; window_ still owns it, so this call is valid.
        EXPECT_FALSE(w->isVisible());
    }
    QTableView* grid(TfmDaneTRAVIK* w) { return typing::gridOf(w, QStringLiteral("DBGrid1")); }
    // Reads the column from the top row down, so a comparison also checks the order.
    QStringList column(TfmDaneTRAVIK* w, const char* title) {
        QStringList out;
        for (int r = 0; r < typing::rowCount(grid(w)); ++r)
            out << typing::cellText(grid(w), r, QString::fromLatin1(title));
        return out;
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        // Reads the database directly instead of the window's datasets. Values are trimmed so that
        // column padding does not matter.
        for (const fb::Value& v : fb::readColumn(dm().IBDatabaseZORV(), sql))
            out << v.toString().trimmed();
        return out;
    }
    // The read-write transactions of the test's attachment open now, besides the one asking.
    int openWriteTransactions() { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); }
    // Types into the panel's edits from the ledger account on, Enter after each.
    void typePanel(TfmDaneTRAVIK* w, const QStringList& values) {
        // The focus must already be in the first edit to be filled. Eight values after an insert
        // run through the whole panel, and the last Enter saves.
        for (const QString& v : values) {
            ASSERT_TRUE(typing::retype(v, w)) << v.toStdString();
            ASSERT_TRUE(typing::enter(w)) << v.toStdString();
        }
    }
    // The picker answered with the row it was opened on; its caption and mode kept.
    void acceptPick() {
        // Serves one dialog, so it is called again before each F2.
        ui().answerModal([this](QDialog& d) {
            // The mode is read while the picker is open, as it is put back afterwards.
            picked_ << d.windowTitle() + u'|' + core::g().FormCommand;
            return int(QDialog::Accepted);
        });
    }

    std::unique_ptr<TfmDaneTRAVIK> window_;
    QStringList picked_;
};

TEST_F(MappingWindow, EachActiveMonthShowsAndWritesItsOwnRows) {
    struct Case {
        const char* month;
        QStringList accounts, map;
    };
    // The expected rows are those seeded for each month; the second round must show none of the
    // first.
    const Case cases[] = {
        {"03", {"HD-100"}, {"401"}},
        {"04", {"HD-200"}, {"402"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        // Set before open(), so that the window starts with this month's rows.
        month(c.month);
        TfmDaneTRAVIK* w = open();
        // The cost centres belong to no month.
        EXPECT_EQ(column(w, "MPKHD"), (QStringList{"10", "20"}));
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz HDKON"), w));
        EXPECT_EQ(column(w, "KONTO"), c.accounts);
        // A warehouse account typed into the grid itself.
        ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("KONTO")));
        ASSERT_TRUE(typing::insert(w));
        // Only the account is typed. The month of the row has to come from the window, and the
        // query on HDKON below checks it.
        ASSERT_TRUE(typing::type(QStringLiteral("HD-9"), w));
        ASSERT_TRUE(typing::enter(w));
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz KONTHD"), w));
        EXPECT_EQ(column(w, "KONTO"), c.map);
        // A new map row through the panel, saved by Enter in its last edit.
        ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("KONTO")));
        ASSERT_TRUE(typing::insert(w));
        ASSERT_TRUE(w->findChild<QWidget*>(QStringLiteral("PanelEdycja1"))->isVisible());
        // The values are, in order: ledger account, warehouse account, its name, cost centre, its
        // name, then SUMAN, DZIEL and WSK.
        typePanel(w, {"409", "HD-9", "Inne", "20", "Magazyn", "1", "0", "25"});
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("PanelEdycja1"))->isVisible());
        close(w);
        // Joining the columns gives one string to compare, and a null in any of them would make
        // the whole string null. The cast fixes two decimals, so the typed 25 reads 25.00.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT ROKMC || '|' || KONTOHD || '|' || NAZWAHD || '|' || MPKHD || '|' || "
                                "SUMAN || '|' || DZIEL || '|' || CAST(WSK AS NUMERIC(15,2)) FROM KONTHD "
                                "WHERE KONTO = '409' AND ROKMC = '%1.%2'")
                     .arg(y(), QString::fromLatin1(c.month))),
            QStringList{
                QStringLiteral("%1.%2|HD-9|Inne|20|1|0|25.00").arg(y(), QString::fromLatin1(c.month))});
        EXPECT_EQ(rows(QStringLiteral("SELECT ROKMC FROM HDKON WHERE KONTO = 'HD-9'")),
                  QStringList{QStringLiteral("%1.%2").arg(y(), QString::fromLatin1(c.month))});
        // The query above does not name a month, so this row would turn up as a second result in
        // the next round.
        exec(QStringLiteral("DELETE FROM HDKON WHERE KONTO = 'HD-9'"));
    }
}

TEST_F(MappingWindow, EachPostedOrDeletedRowIsCommittedWhileTheWindowStaysOpen) {
    TfmDaneTRAVIK* w = open();
    // A window that only shows its rows must hold no writing transaction open.
    EXPECT_EQ(openWriteTransactions(), 0);
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz KONTHD"), w));
    ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("KONTO")));
    ASSERT_TRUE(typing::insert(w));
    typePanel(w, {"409", "HD-9", "Inne", "20", "Magazyn", "0", "0", "0"});
    // Read while the window is still open, so a row saved only at closing would not be found.
    EXPECT_EQ(rows(QStringLiteral("SELECT KONTO FROM KONTHD WHERE ROKMC = '%1.03' ORDER BY KONTO").arg(y())),
              (QStringList{"401", "409"}));
    EXPECT_EQ(openWriteTransactions(), 0);

    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz MPK"), w));
    ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("MPKHD")));
    // Queued before the Delete key, because the question is asked while that key is handled.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    // The clicked first row, cost centre 10, is deleted at once without waiting for the close.
    EXPECT_EQ(rows(QStringLiteral("SELECT MPKHD FROM HDMPK")), QStringList{"20"});
    EXPECT_EQ(openWriteTransactions(), 0);
    close(w);
}

TEST_F(MappingWindow, F2PicksAccountsAndCostCentresAndFillsOnlyEmptyNames) {
    TfmDaneTRAVIK* w = open();
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz KONTHD"), w));
    ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("KONTO")));
    ASSERT_TRUE(typing::insert(w));
    // The ledger account picked from the year's chart, positioned on what was typed.
    ASSERT_TRUE(typing::type(QStringLiteral("402"), w));
    acceptPick();
    ASSERT_TRUE(typing::press(Qt::Key_F2, Qt::NoModifier, w));
    // The label with the F2 hint shows while an edit that has a picker is in use.
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("lbF2"))->isVisible());
    ASSERT_TRUE(typing::enter(w));
    // The warehouse account: its name fills the empty name.
    ASSERT_TRUE(typing::type(QStringLiteral("HD"), w));
    acceptPick();
    ASSERT_TRUE(typing::press(Qt::Key_F2, Qt::NoModifier, w));
    ASSERT_TRUE(typing::enter(w));
    // Enter moved from the account to the name edit, which the pick has filled with the name
    // belonging to HD-100.
    EXPECT_EQ(typing::focused(w)->property("text").toString(), QStringLiteral("Towary"));
    // A cost-centre name typed first stays.
    ASSERT_TRUE(typing::enter(w));
    ASSERT_TRUE(typing::enter(w));
    ASSERT_TRUE(typing::retype(QStringLiteral("Mój opis"), w));
    // Goes back to the cost centre, which is now picked with its name already typed.
    ASSERT_NE(typing::focusOn(QStringLiteral("DBEdit4"), w), nullptr);
    ASSERT_TRUE(typing::type(QStringLiteral("20"), w));
    acceptPick();
    ASSERT_TRUE(typing::press(Qt::Key_F2, Qt::NoModifier, w));
    // Each picker runs in a mode of its own: KONTA1 for ledger accounts, KONTA2 for warehouse
    // accounts, KONTA3 for cost centres.
    EXPECT_EQ(picked_, (QStringList{"Konta|KONTA1", "Konta|KONTA2", "MPK|KONTA3"}));
    // The mode of the dialogs is what it was.
    EXPECT_EQ(core::g().FormCommand, QString());
    ASSERT_TRUE(typing::enter(w));
    // Continues at the fifth edit, so four values are enough to reach the end of the panel and
    // save.
    typePanel(w, {"Mój opis", "0", "0", "100"});
    close(w);
    // The row is looked up by the picked ledger account and holds the full keys of the picked
    // rows.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KONTOHD || '|' || NAZWAHD || '|' || MPKHD || '|' || NMPKPL FROM KONTHD "
                            "WHERE ROKMC = '%1.03' AND KONTO = '402'")
                 .arg(y())),
        QStringList{"HD-100|Towary|20|Mój opis"});
}

TEST_F(MappingWindow, DeleteAsksOnlyWhenThereIsARow) {
    // No chart row is seeded for month 05, so the HDKON grid is empty.
    month("05");
    TfmDaneTRAVIK* w = open();
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz HDKON"), w));
    // With no cell to click, the grid is given the focus directly so that the key reaches it.
    grid(w)->setFocus();
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList());

    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz MPK"), w));
    ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("MPKHD")));
    // No comes first, so the row is still there for the second question.
    for (const core::Answer a : {core::Answer::No, core::Answer::Yes}) {
        ui().answer(a);
        ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    }
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Skasowac ten rekord: ", "Skasowac ten rekord: "}));
    // The corrections cannot be deleted: the refusal is shown.
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("KORFAMK"), w));
    ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("KOD")));
    // The question is asked here as well, and the refusal comes only after the Yes.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    // The earlier deletions showed no message, so this one belongs to the corrections.
    EXPECT_EQ(ui().messages().size(), 1);
    close(w);
    // Two questions removed a single row: the No left it in place and the Yes deleted it.
    EXPECT_EQ(rows(QStringLiteral("SELECT MPKHD FROM HDMPK")), QStringList{"20"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM KORFAMK")), QStringList{"2"});
}

TEST_F(MappingWindow, TheCorrectionsFilterByTheirOwnColumnsOrTheContractorsName) {
    TfmDaneTRAVIK* w = open();
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("KORFAMK"), w));
    struct Case {
        const char* column;
        const char* typed;
        QStringList korekty;
        const char* qualified; // the condition as the statement names it
    };
    // Case does not matter, so "alf" finds Alfa. The contractor's name is taken from K and the
    // other columns from M. KOD is compared as a number with an equals sign, not as text. The
    // apostrophe in "o'b" must reach the statement without breaking it. An empty text removes the
    // filter, so both rows return and there is no condition to look for.
    const Case cases[] = {
        {"NAZWA", "alf", {"KOR/1"}, "UPPER(K.NAZWA)"},
        // FAKTURA holds "ALFA" too, but only in the correction's own column.
        {"FAKTURA", "alfa", {"KOR/O'B"}, "UPPER(M.FAKTURA)"},
        {"KOREKTA", "o'b", {"KOR/O'B"}, "UPPER(M.KOREKTA)"},
        {"KOD", "2", {"KOR/O'B"}, "M.KOD="},
        {"KOREKTA", "", {"KOR/1", "KOR/O'B"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        // The clicked cell decides which column is filtered, so this comes before the focus moves
        // to the filter edit. The filter of the case before is still in force: KOR/1 alone is
        // listed when the second case starts, and finding KOR/O'B then shows that a new filter
        // replaces the old one.
        ASSERT_TRUE(typing::clickCell(grid(w), 0, QString::fromLatin1(c.column)));
        ASSERT_NE(typing::focusOn(QStringLiteral("edFiltr"), w), nullptr);
        ASSERT_TRUE(typing::retype(QString::fromUtf8(c.typed), w));
        ASSERT_TRUE(typing::enter(w));
        EXPECT_EQ(column(w, "KOREKTA"), c.korekty);
        const QString sql = w->tables().Corrections().sqlText();
        if (c.qualified) EXPECT_TRUE(sql.contains(QString::fromLatin1(c.qualified))) << sql.toStdString();
        // The label names the column even after an empty text has removed the filter.
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbFiltr"))->text(),
                  QStringLiteral("FILTR: ") + QString::fromLatin1(c.column));
    }
    close(w);
}

TEST_F(MappingWindow, TheCorrectionsSortByAClickedTitleAndAreSearchedByIt) {
    TfmDaneTRAVIK* w = open();
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("KORFAMK"), w));
    QHeaderView* header = grid(w)->horizontalHeader();
    const int section = typing::columnOf(grid(w), QStringLiteral("FAKTURA"));
    ASSERT_GE(section, 0);
    // A point inside the title, four pixels from its left edge and halfway down.
    const QPoint title(header->sectionViewportPosition(section) + 4, header->height() / 2);
    // The first click sorts upwards, the second on the same title turns the order round.
    for (const QStringList& order : {QStringList{"FV/ALFA", "FV/BETA"}, QStringList{"FV/BETA", "FV/ALFA"}}) {
        // The click goes to the header's viewport, the widget that receives the mouse, and the
        // point above is in its coordinates.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, title);
        EXPECT_EQ(column(w, "FAKTURA"), order);
    }
    // "Szukaj" offers the clicked column's field.
    QString offered;
    // Set before the menu item is triggered. It writes to a local by reference, which works
    // because the dialog ends before trigger() returns.
    ui().answerModal(typing::inDialog([&offered](QDialog& d) {
        auto& s = static_cast<ui::TfmSzukaj&>(d);
        offered = s.cbPole->currentText();
        s.edWartosc->setText(QStringLiteral("FV/ALFA"));
        typing::click(s.btnSzukaj);
    }));
    QMenu* popup = w->findChild<QMenu*>(QStringLiteral("PM1"));
    ASSERT_NE(popup, nullptr);
    popup->actions().value(0)->trigger();
    EXPECT_EQ(offered, QStringLiteral("FAKTURA"));
    // FV/ALFA is the lower row after the second click, so the search has to make that record
    // current. It is the invoice of KOR/O'B.
    EXPECT_EQ(w->tables().Corrections().value(QStringLiteral("KOREKTA")).toString().trimmed(),
              QStringLiteral("KOR/O'B"));
    close(w);
}

TEST_F(MappingWindow, ARefusedMapRowStaysInItsPanelUntilCorrected) {
    TfmDaneTRAVIK* w = open();
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz KONTHD"), w));
    ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("KONTO")));
    ASSERT_TRUE(typing::insert(w));
    // 401 is mapped in this month already.
    typePanel(w, {"401", "HD-1", "", "", "", "0", "0", "0"});
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("PanelEdycja1"))->isVisible());
    // Only the account is replaced; the other edits keep what was typed before the refusal.
    ASSERT_NE(typing::focusOn(QStringLiteral("DBEdit1"), w), nullptr);
    ASSERT_TRUE(typing::retype(QStringLiteral("403"), w));
    // Jumps to the last edit, where Enter saves the row again.
    ASSERT_NE(typing::focusOn(QStringLiteral("DBEdit8"), w), nullptr);
    ASSERT_TRUE(typing::enter(w));
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("PanelEdycja1"))->isVisible());
    close(w);
    // One 401 and the new 403: the refused attempt left nothing behind.
    EXPECT_EQ(rows(QStringLiteral("SELECT KONTO FROM KONTHD WHERE ROKMC = '%1.03' ORDER BY KONTO").arg(y())),
              (QStringList{"401", "403"}));
}

TEST_F(MappingWindow, AMapRowLeftInEditIsSavedByTheClose) {
    TfmDaneTRAVIK* w = open();
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wykaz KONTHD"), w));
    ASSERT_TRUE(typing::clickCell(grid(w), 0, QStringLiteral("KONTO")));
    // Enter on an existing row opens it in the panel for editing, without an insert.
    ASSERT_TRUE(typing::enter(w));
    ASSERT_NE(typing::focusOn(QStringLiteral("DBEdit3"), w), nullptr);
    ASSERT_TRUE(typing::retype(QStringLiteral("Towary handlowe"), w));
    // Leaving the panel hides it; the row is not posted yet.
    ASSERT_NE(typing::focusOn(QStringLiteral("edFiltr"), w), nullptr);
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("PanelEdycja1"))->isVisible());
    close(w);
    // The new name is in the table although no Enter was pressed in the panel's last edit, so the
    // close posted the row.
    EXPECT_EQ(rows(QStringLiteral("SELECT NAZWAHD FROM KONTHD WHERE KONTO = '401'")),
              QStringList{"Towary handlowe"});
}

TEST_F(MappingWindow, TheMenuOpensItModally) {
    // Registers the real windows under their names; TearDown removes them again.
    trade::RegisterWindows();
    bool shown = false;
    // Opening by name returns only after the dialog has closed, so the handler that presses the
    // exit button has to be waiting beforehand.
    ui().answerModal(typing::inDialog([&shown](QDialog& d) {
        shown = d.windowTitle() == QStringLiteral("Hurtownia danych");
        typing::pressButton(QStringLiteral("Wyjście"), &d);
    }));
    core::OpenMenuWindow(QStringLiteral("TfmDaneTRAVIK"));
    // Stays false if the handler never ran or met a window with another title.
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace mappingtest
