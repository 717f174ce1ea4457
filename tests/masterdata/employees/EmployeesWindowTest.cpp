// The employee list as a user drives it: reached from the main menu, searched,
// sorted, edited and deleted in, and in pick mode handing back a code.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/windows/fWykazPrac.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/masterdata/MasterDataFixture.h"
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace mdtest {
namespace {

using masterdata::TfmWykazPrac;

// Plays a user's session in the employee dialog on three known employees. Each test queues a
// handler that types and clicks while the dialog is open, then opens the dialog through the menu
// or PickEmployee(); here 0 opens the list for editing and 1 the pick mode. The handler copies
// what it sees into locals, and these are checked after the call returns, along with the table
// itself. The global PickedCode carries a code into pick mode and the choice back out.
const QStringList kEmployeeList = {"KONFI&GURACJA", "Wykazy", "Wykaz pracowników"};

class EmployeeList : public MasterDataTest {
protected:
    // The rows are chosen so that each order differs. By code they run 3, 7, 12, by surname 12, 7,
    // 3, and by first name 7, 12, 3 (Anna, Ewa, Jan), so a sort that did nothing would show.
    // PickedCode is global and is cleared to keep an earlier choice out of the test.
    void SetUp() override {
        MasterDataTest::SetUp();
        exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE, WYROZNIK) VALUES "
                            "(3, 'Zieliński', 'Jan', '03')"));
        exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE, WYROZNIK) VALUES "
                            "(7, 'Nowak', 'Anna', '07')"));
        exec(QStringLiteral("INSERT INTO PRACOW(KOD, NAZWISKO, IMIE, WYROZNIK) VALUES "
                            "(12, 'Kowalska', 'Ewa', '12')"));
        core::g().PickedCode = 0;
    }
    // A handler set by a test captures its locals by reference, so it must not outlast the test.
    void TearDown() override {
        core::ResetMenuWindows();
        MasterDataTest::TearDown();
    }
    QStringList rows(const QString& sql) { return fb::readNames(dm().IBDatabaseZORV(), sql); }
    // The code of the list's current row.
    static int currentCode(QDialog& d) {
        return static_cast<TfmWykazPrac&>(d).grid()->dataSet()->value(QStringLiteral("KOD")).toInt();
    }
};

TEST_F(EmployeeList, TheMenuRowShowsTheEmployeesAndEditsAreCommittedOnClosing) {
    // The month is January of the current year as month and year, for example "012023" in 2023.
    testsupport::MenuRoad road(dm(), QStringLiteral("01") + QString::number(QDate::currentDate().year()));
    QStringList shown;
    // Starts as true, the opposite of what is expected, so the check after the dialog fails if the
    // handler never ran.
    bool chooseShown = true;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wykaz pracowników"));
        QTableView* grid = typing::gridOf(&d);
        for (int r = 0; r < typing::rowCount(grid); ++r)
            shown << typing::cellText(grid, r, QStringLiteral("KOD")) + u' ' +
                         typing::cellText(grid, r, QStringLiteral("NAZWISKO"));
        chooseShown = d.findChild<QAbstractButton*>(QStringLiteral("btnWybor"))->isVisible();
        // The list mode edits in the grid: Nowak's first name.
        ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("IMIE")));
        typing::type(QStringLiteral("Maria"));
        typing::enter(&d);
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    ASSERT_TRUE(road.choose(kEmployeeList));
    // No reply left over means that the menu item did open a dialog and the handler was used up.
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(shown, (QStringList{"3 Zieliński", "7 Nowak", "12 Kowalska"}));
    EXPECT_FALSE(chooseShown);
    // Read in a transaction of its own: the edit reached the database.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(IMIE) FROM PRACOW WHERE KOD = 7")), QStringList{"Maria"});
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(EmployeeList, ACodeTypedTwiceIsRefusedAndNothingOfItIsStored) {
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        QTableView* grid = typing::gridOf(&d);
        // Nowak's code changed to Kowalska's.
        ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("KOD")));
        // Code 7 is overtyped with 12, which Kowalska already has, so the change must be refused
        // when Enter leaves the cell.
        typing::type(QStringLiteral("12"));
        typing::enter(&d);
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    EXPECT_FALSE(masterdata::PickEmployee(0));
    EXPECT_TRUE(ui().messages().contains(QStringLiteral("Taki rekord już istnieje ")))
        << ui().messages().join(u'|').toStdString();
    // All three rows are as SetUp() wrote them: closing the window after the refusal does not
    // store the edit either.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD || ' ' || TRIM(NAZWISKO) FROM PRACOW ORDER BY KOD")),
              (QStringList{"3 Zieliński", "7 Nowak", "12 Kowalska"}));
}

TEST_F(EmployeeList, PickModeOpensOnThePickedCodeAndHandsTheChoiceBack) {
    // One way of leaving the dialog, with what PickEmployee() must return and the code that must
    // then be in PickedCode.
    struct Case {
        const char* name;
        std::function<void(QDialog&)> drive;
        bool result;
        int code;
    };
    const Case cases[] = {
        {"the button", [](QDialog& d) { typing::pressButton(QStringLiteral("&Wybór pracownika"), &d); }, true,
         12},
        {"Enter on the row above",
         [](QDialog& d) {
             // The list opens on code 12, so one step up in code order lands on 7.
             typing::press(Qt::Key_Up, {}, &d);
             typing::enter(&d);
         },
         true, 7},
        {"the exit", [](QDialog& d) { typing::pressButton(QStringLiteral("&Wyjście"), &d); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass, as the pass before has left its own result there. The exit case
        // must end with 0 and not 12, because the dialog clears the code on opening.
        core::g().PickedCode = 12;
        int openedOn = -1;
        // Both start as true and openedOn as -1, so none of the checks below can pass on a value
        // the handler did not set.
        bool deleteShown = true, gridEditable = true;
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            openedOn = currentCode(d);
            // Nothing is handed back unless chosen.
            EXPECT_EQ(core::g().PickedCode, 0);
            deleteShown = d.findChild<QAbstractButton*>(QStringLiteral("btnKasuj"))->isVisible();
            QTableView* grid = typing::gridOf(&d);
            // Typing in a cell needs both an edit trigger on the view and the editable flag on the
            // item; lacking either one, the grid counts as read-only.
            gridEditable = grid->editTriggers() != QAbstractItemView::NoEditTriggers &&
                           (grid->model()->flags(grid->currentIndex()) & Qt::ItemIsEditable);
            c.drive(d);
        }));
        EXPECT_EQ(masterdata::PickEmployee(1), c.result);
        EXPECT_EQ(openedOn, 12);
        EXPECT_FALSE(deleteShown);
        EXPECT_FALSE(gridEditable);
        EXPECT_EQ(core::g().PickedCode, c.code);
    }
}

TEST_F(EmployeeList, SearchEditsAndColumnTitlesPutTheListInTheirOrder) {
    QStringList order;
    int foundByName = 0, foundByCode = 0, afterSort = 0, f2Code = 0;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        auto& w = static_cast<TfmWykazPrac&>(d);
        QTableView* grid = typing::gridOf(&d);
        // F3 and a part of a name, case aside: the list by name, on Nowak.
        typing::press(Qt::Key_F3, {}, &d);
        EXPECT_EQ(QApplication::focusWidget(), w.edNazwisko());
        // Only the start of the surname and in lower case, yet it must find Nowak, code 7.
        typing::type(QStringLiteral("now"));
        typing::enter(&d);
        foundByName = currentCode(d);
        for (int r = 0; r < typing::rowCount(grid); ++r)
            order << typing::cellText(grid, r, QStringLiteral("NAZWISKO"));
        EXPECT_TRUE(grid->hasFocus());
        // F2 takes the current code into the code search; a typed code is found.
        typing::press(Qt::Key_F2, {}, &d);
        EXPECT_TRUE(w.edKod()->hasFocus());
        // Read before the box is overtyped: it holds 7, the row the name search had found.
        f2Code = w.edKod()->value();
        // The new code has to replace the 7 already in the box; added to it, the text would no
        // longer be 12.
        typing::retype(QStringLiteral("12"));
        typing::enter(&d);
        foundByCode = currentCode(d);
        // A click on the first-name title orders by it and stays on the row.
        QHeaderView* header = grid->horizontalHeader();
        const int column = typing::columnOf(grid, QStringLiteral("IMIE"));
        ASSERT_GE(column, 0);
        // Emits the header's own signal in place of a mouse click on the title.
        emit header->sectionClicked(column);
        // Ordered by first name, Anna (7) comes to the top, while the current record must still be
        // Ewa (12), now in the second row.
        afterSort = currentCode(d);
        EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("IMIE")), QStringLiteral("Anna"));
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    masterdata::PickEmployee(0);
    EXPECT_EQ(order, (QStringList{"Kowalska", "Nowak", "Zieliński"}));
    EXPECT_EQ(foundByName, 7);
    EXPECT_EQ(f2Code, 7);
    EXPECT_EQ(foundByCode, 12);
    EXPECT_EQ(afterSort, 12);
}

TEST_F(EmployeeList, DeletingAsksAndTheImportIsOpenedByName) {
    QStringList commands;
    // Takes the place of the import window and notes the command each button leaves in FormCommand
    // before opening it by name.
    core::SetMenuWindow(QStringLiteral("TfmCzytajFaktury"),
                        [&](const QVariantList&) { commands << core::g().FormCommand; });
    int rowsAfterNo = 0, rowsAfterYes = 0;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        QTableView* grid = typing::gridOf(&d);
        // The button's caption ends with a space, which is part of the text searched for.
        typing::pressButton(QStringLiteral("&Kasuj "), &d);
        rowsAfterNo = typing::rowCount(grid);
        typing::pressButton(QStringLiteral("&Kasuj "), &d);
        rowsAfterYes = typing::rowCount(grid);
        typing::pressButton(QStringLiteral("Doczytaj z PRAC.DBF"), &d);
        typing::pressButton(QStringLiteral("Doczytaj z PRAC.DB"), &d);
        typing::pressButton(QStringLiteral("Import SAP"), &d);
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    // The two questions are answered in this order: the first deletion is declined and leaves 3
    // rows, the second is confirmed and leaves 2. Both answers are queued before the dialog opens.
    ui().answer(core::Answer::No);
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(masterdata::PickEmployee(0));
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_EQ(rowsAfterNo, 3);
    EXPECT_EQ(rowsAfterYes, 2);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Skasować ten rekord: ", "Skasować ten rekord: "}));
    // The list opened on its first row, so code 3 is the one deleted.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD FROM PRACOW ORDER BY KOD")), (QStringList{"7", "12"}));
    EXPECT_EQ(commands, (QStringList{"CZYTPRAC", "CZYTPRAC_DB", "CZYT_PRACSAP"}));
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

TEST_F(EmployeeList, ImportButtonsWaitForTheImport) {
    // An empty handler leaves the name without a window to open, and the three import buttons must
    // then be disabled while the list itself still works.
    core::SetMenuWindow(QStringLiteral("TfmCzytajFaktury"), {});
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        for (const char* caption : {"Doczytaj z PRAC.DBF", "Doczytaj z PRAC.DB", "Import SAP"}) {
            QAbstractButton* b = typing::buttonOf(QString::fromUtf8(caption), &d);
            ASSERT_NE(b, nullptr) << caption;
            EXPECT_FALSE(b->isEnabled()) << caption;
        }
        EXPECT_EQ(typing::rowCount(typing::gridOf(&d)), 3);
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    EXPECT_FALSE(masterdata::PickEmployee(0));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

} // namespace
} // namespace mdtest
