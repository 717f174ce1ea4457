// The calculation window offscreen: its title by side, the controls each
// choice shows, a run from the window with the list of invoices left out, and
// the menu rows that open it.
#include "tests/receivables/interest/InterestFixture.h"

#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "receivables/windows/fNotyNaliczanie.h"
#include "receivables/windows/fWybFaDoOds.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace interesttest {
namespace {

using receivables::TfmNotyNaliczanie;

// Starts with rates and contractors but no settlement rows, so each test inserts the invoices it
// needs.
class CalculationWindow : public InterestTest {};

TEST_F(CalculationWindow, ChoicesShowTheirFields) {
    // The window takes its side from RegisterKind while it is being constructed, so the global is
    // set before each of the two objects is created.
    core::g().RegisterKind = QStringLiteral("Z");
    TfmNotyNaliczanie purchases;
    EXPECT_EQ(purchases.windowTitle(), QStringLiteral("Naliczanie odsetek - ZAKUP"));
    core::g().RegisterKind = QStringLiteral("S");
    TfmNotyNaliczanie w;
    // In Qt a child counts as visible only while its window is shown; without this the checks for
    // visible fields would fail.
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Naliczanie odsetek - SPRZEDAŻ"));
    const receivables::InterestOptions o = w.readOptions();
    // The defaults follow the day the test runs, not C, with invoices reaching back 1000 days from
    // it.
    EXPECT_EQ(o.calculationDate, QDate::currentDate());
    EXPECT_EQ(o.invoiceStartDate, QDate::currentDate().addDays(-1000));
    EXPECT_EQ(o.daysOfDelay, 1);
    EXPECT_EQ(o.decimals, 2);
    EXPECT_EQ(o.contractors, receivables::InterestOptions::Contractors::All);
    EXPECT_FALSE(o.allOverdue);

    EXPECT_FALSE(w.odKod()->isVisible());
    // The argument of button() is the id within the group: 2 brings up the contractor field and 0
    // hides it again. Clicking, rather than setting the state, runs the handlers a user would
    // reach.
    w.RGKontr()->button(2)->click();
    EXPECT_TRUE(w.odKod()->isVisible());
    w.RGKontr()->button(0)->click();
    EXPECT_FALSE(w.odKod()->isVisible());

    EXPECT_FALSE(w.Okres()->isVisible());
    w.RgFaktury()->button(1)->click();
    EXPECT_TRUE(w.Okres()->isVisible());
    w.RgFaktury()->button(0)->click();
    EXPECT_FALSE(w.Okres()->isVisible());
}

TEST_F(CalculationWindow, ARunListsTheInvoicesLeftOut) {
    // A payment of 500 without a payment date: the days of delay cannot be counted, so this
    // invoice is expected in the list of those left out.
    row({"BEZDATY", d(3, 1), d(3, 15), "1000", "500"});
    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    TfmNotyNaliczanie w;
    w.show();
    // These dates replace the defaults based on today. results() looks only for rows dated C, and
    // 1 January lies before both invoices of 1 March.
    w.edData()->setDate(C);
    w.edTerminZapl()->setDate(C);
    w.edDataPoczatkowaFaktur()->setDate(d(1, 1));
    // The button is found by its object name, and findChild gives null for an unknown one, so
    // renaming it in the window means changing it here too.
    w.findChild<QPushButton*>(QStringLiteral("btnOblicz"))->click();
    EXPECT_EQ(ui().messages(), QStringList{"Koniec obliczeń"});
    // Due on the 15th and paid on the 17th gives 2 days, and 1000 * 2 / 1000 = 2.00. The last
    // field is empty because no note has been issued.
    EXPECT_EQ(results(), QStringList{"1|A|1000.00|2.00|2|"});
    // The list of left-out invoices takes the place of the options, and btnOK below swaps them
    // back.
    EXPECT_FALSE(w.optionsPanel()->isVisible());
    ASSERT_TRUE(w.skippedPanel()->isVisible());
    ASSERT_EQ(w.skippedList()->count(), 1);
    EXPECT_EQ(w.skippedList()->item(0)->text(), QStringLiteral("BEZDATY"));
    w.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_TRUE(w.optionsPanel()->isVisible());
    EXPECT_FALSE(w.skippedPanel()->isVisible());
}

TEST_F(CalculationWindow, TheNoteChoiceWindowMarksRows) {
    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    row({"B", d(3, 2), d(3, 15), "1000", "1000", d(3, 20)});
    run(options());
    core::g().InterestCalculationDate = C;
    // Both invoices of contractor 1 are loaded, and both start out marked, which the first key
    // press below depends on.
    ASSERT_EQ(module->LoadNoteCopy(1), 2);
    receivables::TfmWybFaDoOds w(*module);
    w.show();
    data::DataSet& copy = module->tblNotyCDS();
    const auto marks = [&] {
        QStringList m;
        for (int r = 0; r < copy.fetchedCount(); ++r)
            m << copy.valueAt(r, copy.fieldIndex(QStringLiteral("WYBOR"))).toString();
        return m;
    };
    const auto press = [&](Qt::Key key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key to the view before it returns, so the marks can be compared
        // at once, and the event may live on the stack.
        QCoreApplication::sendEvent(w.grid()->view(), &e);
    };
    // Space and Return both toggle the current row, here the first, and neither moves on: from 1,1
    // to 0,1 and back to 1,1.
    press(Qt::Key_Space);
    EXPECT_EQ(marks(), (QStringList{"0", "1"}));
    press(Qt::Key_Return);
    EXPECT_EQ(marks(), (QStringList{"1", "1"}));
    w.findChild<QPushButton*>(QStringLiteral("btnOdznacz"))->click();
    EXPECT_EQ(marks(), (QStringList{"0", "0"}));
    w.findChild<QPushButton*>(QStringLiteral("btnZaznacz"))->click();
    EXPECT_EQ(marks(), (QStringList{"1", "1"}));
    // Closing issues nothing.
    w.findChild<QPushButton*>(QStringLiteral("btnZamknij"))->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(noteRows().isEmpty());
}

TEST_F(CalculationWindow, TheMenuRowsOpenItForTheirSide) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    // Declared before the menu, the rights object outlives it, as the menu is destroyed at the end
    // of the inner block.
    core::setDM(&rights);
    {
        core::TfmGlMenu menu;
        menu.show();
        // The caption finds the menu row and the title checks the window it opens; the two texts
        // happen to be equal. SetUp leaves RegisterKind at "S", so the ZAKUP title shows that the
        // row itself picks the side.
        for (const auto& [caption, title] :
             {std::pair{"Naliczanie odsetek - SPRZEDAŻ", "Naliczanie odsetek - SPRZEDAŻ"},
              std::pair{"Naliczanie odsetek - ZAKUP", "Naliczanie odsetek - ZAKUP"}}) {
            QAction* item = menu.itemAt({"W&INDYKACJE", "Noty odsetkowe", QString::fromUtf8(caption)});
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->isEnabled());
            QString shown;
            // The reply is queued before trigger(), which opens the modal window and returns only
            // after it is answered. If no window opened, shown would stay empty and the comparison
            // would fail.
            ui().answerModal([&](QDialog& d) {
                shown = d.windowTitle();
                return static_cast<int>(QDialog::Accepted);
            });
            item->trigger();
            EXPECT_EQ(shown, QString::fromUtf8(title));
        }
    }
    core::setDM(nullptr);
}

} // namespace
} // namespace interesttest
