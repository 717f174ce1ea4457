// The windows of the entered-documents printout and of the register
// balancing: the menu item, the openers and one preparation through each.

#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/users/dDM.h"
#include "ledger_reports/windows/fSumy4i5.h"
#include "ledger_reports/windows/fWydDok.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/printouts/JournalFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using journaltest::period;
using journaltest::year;
using ledger_reports::TfmSumy4i5;
using ledger_reports::TfmWydrukDok;

// Fixture for windows that can outlive the test that opened them. The printout window is reached
// through its static instance, not through a local variable, so it has to be removed here or the
// next test would find it already open.
class DocumentWindows : public journaltest::JournalTest {
protected:
    void TearDown() override {
        if (TfmWydrukDok* w = TfmWydrukDok::instance()) {
            w->close();
            delete w;
        }
        // Deletions queued with deleteLater run only when their events are delivered. They are
        // flushed here so that such widgets go before the base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JournalTest::TearDown();
    }
};

TEST_F(DocumentWindows, TheMenuItemIsEnabledAndBothWindowsHaveOpeners) {
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        // The inner block destroys the menu window while the rights module is still set; the
        // global pointer is cleared only after that, and before the local module goes out of
        // scope.
        core::TfmGlMenu w;
        w.show();
        QAction* a = w.itemAt({"&WYDRUKI", "Wydruk wprowadzonych dokumentów"});
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
    core::setDM(nullptr);
    EXPECT_TRUE(core::MenuWindowExists(QStringLiteral("TfmWydrukDok")));
    EXPECT_TRUE(core::MenuWindowExists(QStringLiteral("TfmSumy4i5")));
}

TEST_F(DocumentWindows, ChosenRegistersArePrintedAndACancelledChoiceEndsQuietly) {
    registerRow(10, QStringLiteral("Zakupy krajowe"), QStringLiteral("Z"));
    journalLine({5, 10, QStringLiteral("401-01"), 1000, 0});
    core::OpenMenuWindow(QStringLiteral("TfmWydrukDok"), {});
    TfmWydrukDok* w = TfmWydrukDok::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Wydruk wprowadzonych dokumentów")));
    EXPECT_EQ(w->edDo->value(), 31); // May
    EXPECT_TRUE(w->rgRejestry[1]->isChecked());

    // Replaces the selection dialog. The argument is true when accounts are asked for and false
    // for registers; an empty optional means the user cancelled, while a list holds the chosen
    // codes.
    w->chooser = [](bool accounts) -> std::optional<QStringList> {
        if (accounts) return std::nullopt;
        return QStringList{QStringLiteral("10")};
    };
    w->btnPrzygotowanieWydrukuClick();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(last().pages.join(u'\n').contains(QStringLiteral("10  Zakupy krajowe")));
    EXPECT_TRUE(w->btnPrzygotowanieWydruku->isEnabled());

    // Accounts from the table, cancelled: nothing more is printed or said.
    w->RGkonta[2]->setChecked(true);
    w->btnPrzygotowanieWydrukuClick();
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_TRUE(w->btnPrzygotowanieWydruku->isEnabled());

    // The opening balance alone; a second opening keeps the window.
    w->RGkonta[0]->setChecked(true);
    w->rgRejestry[2]->setChecked(true);
    w->btnPrzygotowanieWydrukuClick();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(last().pages.join(u'\n').contains(QStringLiteral("Bilans otwarcia")));
    core::OpenMenuWindow(QStringLiteral("TfmWydrukDok"), {});
    // Comparing pointers shows that the second opening reuses the existing window instead of
    // building another.
    EXPECT_EQ(TfmWydrukDok::instance(), w);
}

TEST_F(DocumentWindows, BalancingShowsTheSumsAndBothViews) {
    registerRow(4, QStringLiteral("Koszty"), QStringLiteral("D"));
    // Amounts are given in hundredths: 100000 here is the 1000.00 expected in edS4 below.
    journalLine({5, 4, QStringLiteral("401-01"), 100000, 0});
    journalLine({5, 4, QStringLiteral("501-02"), 100000, 0});
    journalLine({5, 4, QStringLiteral("490"), 0, 100000});
    // The register has to be set before the window is constructed, because the caption and sums
    // are checked right after construction with no further call.
    core::g().ActiveRegister = QStringLiteral("4");
    TfmSumy4i5 d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Bilansowanie rejestru"));
    EXPECT_EQ(d.lblRejestr->text(), QStringLiteral("4 Koszty"));
    EXPECT_EQ(d.edS4->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(d.edS5_490->text(), QStringLiteral("0.00"));
    // No patterns: summed by pattern the month shows no rows; by account it shows its three.
    EXPECT_EQ(d.shown().recordCount(), 0);
    d.cbAlgorytm->setChecked(false);
    // The handler is called after the box is cleared, so the rows are built under the new setting.
    d.BitBtn3Click();
    EXPECT_EQ(d.shown().recordCount(), 3);
    d.btnWydrukClick();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(last().pages.join(u'\n').contains(QStringLiteral("4 Koszty za miesiąc:") + period(5)));
    EXPECT_TRUE(last().pages.join(u'\n').contains(QStringLiteral("KWOTA_MA")));

    // The costs of 1000.00 on 501-02 equal the 1000.00 credited to 490, so a view limited to
    // differences has no rows. It is still printed, and S4_490 must appear even without data.
    d.cbTylkoRoznice->setChecked(true);
    d.BitBtn1Click();
    EXPECT_EQ(d.shown().recordCount(), 0);
    d.btnWydrukClick();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(last().pages.join(u'\n').contains(QStringLiteral("S4_490")));
}

} // namespace
