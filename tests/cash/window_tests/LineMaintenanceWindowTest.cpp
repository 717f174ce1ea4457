// The line maintenance of the reports window, offscreen with scripted
// dialogs: the keys, the decree panel, the grid's texts and colours, the
// popup menu and the notice button.

#include "cash/reports/dRaportKasa.h"
#include "cash/windows/fRapKasa.h"
#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/cash/reports/CashReportsFixture.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace cashtest {
namespace {

// Works the reports window through key events, button clicks and menu signals, then reads back
// both the widgets and the rows left in the database. SetUp seeds two lines in register 3 and sets
// the globals that name the active register, which must happen before a case opens the window with
// Pokaz(). Answers to dialogs are queued in ui() ahead of the action that asks for them. TearDown
// closes the window before it resets the menu hooks and profile overrides, which are shared state
// that would otherwise reach the next case.
class LineMaintenanceWindow : public CashReportsTest {
protected:
    void SetUp() override {
        CashReportsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the seeding would go on against a fixture that is not ready.
        if (HasFatalFailure()) return;
        core::g().ActiveRegister = "3";
        core::g().RegisterKind = "K";
        // Line 1 receives 100.00 without contractor, line 2 pays 30.00 to contractor 7.
        line(3, 1, "R1", 5, "201", "0", "100");
        line(3, 2, "R1", 5, "402", "30", "0");
        run("UPDATE FK_{Y} SET KOD = 7 WHERE LP_REJ = 2");
    }
    void TearDown() override {
        if (cash::TfmRaportKasa* w = cash::TfmRaportKasa::instance()) {
            w->close();
            // Deferred deletion waits for an event loop that the test does not run, so the queue
            // is flushed by hand. Otherwise instance() could still return this window in the next
            // case.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        core::ResetMenuWindows();
        core::clearProfileOverrides();
        CashReportsTest::TearDown();
    }
    static void press(QWidget& w, const char* name) {
        QPushButton* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
        // A failed assertion leaves only this helper, not the calling test; it is here to stop the
        // click on a null button.
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // The grid cell of a row (0-based) and a column title.
    static QVariant cell(cash::TfmRaportKasa& w, int row, const QString& title, int role) {
        widgets::DBGrid* g = w.gridLines();
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title)
                return g->model()->data(g->model()->index(row, c), role);
        // An ASSERT macro needs a void function, so a missing column is reported this way and an
        // invalid QVariant is returned.
        ADD_FAILURE() << "no column " << title.toStdString();
        return {};
    }
};

TEST_F(LineMaintenanceWindow, F8CancelsAndTheDecreePanelAddsADecree) {
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    data::DataSet& lines = w->module().Lines();
    lines.first();
    // The answer has to be waiting before the key is sent, because the click returns only after F8
    // has been handled.
    ui().answer(core::Answer::Yes);
    QTest::keyClick(w->gridLines()->view(), Qt::Key_F8);
    EXPECT_EQ(rowsOf("SELECT LP_REJ, KWOTA_MA, TRESC FROM FK_{Y} WHERE LP_REJ = 1"),
              QStringList{"1|0.00|ANULOWANO"});
    EXPECT_EQ(w->lblSaldo()->text(), "-30.00");

    lines.first();
    press(*w, "BtnDekret");
    ASSERT_FALSE(w->pnlDekret()->isHidden());
    EXPECT_EQ(w->pnlDekret()->title(), "Dodatkowy dekret dla poz. 1");
    EXPECT_EQ(w->edDekretWn()->value(), core::Money());
    // Esc in a field closes the panel.
    QTest::keyClick(w->edDekretWn(), Qt::Key_Escape);
    EXPECT_TRUE(w->pnlDekret()->isHidden());

    press(*w, "BtnDekret");
    w->edDekretKonto()->setText("740");
    w->edDekretWn()->setValue(*core::Money::parse("7.25"));
    // Enter walks the amounts and the invoice field to "Zapisz".
    w->edDekretWn()->setFocus();
    QTest::keyClick(w->edDekretWn(), Qt::Key_Return);
    QTest::keyClick(w->edDekretMa(), Qt::Key_Return);
    QTest::keyClick(w->edDekretFaktura(), Qt::Key_Return);
    press(*w, "BtnZapiszDekret");
    EXPECT_TRUE(w->pnlDekret()->isHidden());
    // The decree shares LP_REJ 1 with its line and is told apart by WSK 1. It also carries the
    // line's text, which is ANULOWANO after the cancelling above.
    EXPECT_EQ(rowsOf("SELECT LP_REJ, WSK, KONTO, KWOTA_WN, KWOTA_MA, TRESC FROM FK_{Y} WHERE WSK = 1"),
              QStringList{"1|1|740|7.25|0.00|ANULOWANO"});
    // Saving also posts the amount to the account's row for the month in FKMIES, not only to the
    // ledger.
    EXPECT_EQ(rowsOf("SELECT KWOTA_WN FROM FKMIES{Y} WHERE KONTO = '740' AND ROKMC = '{Y}.03'"),
              QStringList{"7.25"});
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('|').toStdString();
}

TEST_F(LineMaintenanceWindow, TheGridShowsDecreesSwappedAndColoursLinesWithoutContractor) {
    line(3, 1, "R1", 5, "740", "4", "0", 1);
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    // Rows: line 1, its decree, line 2.
    EXPECT_EQ(cell(*w, 0, "PRZYCHOD", Qt::DisplayRole).toString(), "100.00");
    EXPECT_EQ(cell(*w, 1, "PRZYCHOD", Qt::DisplayRole).toString(), "4.00");
    EXPECT_EQ(cell(*w, 1, "ROZCHOD", Qt::DisplayRole).toString(), "0.00");
    EXPECT_EQ(cell(*w, 2, "ROZCHOD", Qt::DisplayRole).toString(), "30.00");
    EXPECT_EQ(cell(*w, 1, "KONTO", Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x00, 0x80));
    EXPECT_FALSE(cell(*w, 0, "KONTO", Qt::ForegroundRole).isValid());

    data::DataSet& lines = w->module().Lines();
    struct Case {
        int row;
        bool offered;
    };
    // The colour is offered for row 0 alone: row 1 is a decree and row 2 has contractor 7.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        lines.moveTo(c.row);
        // The menu settles its items when it is about to open, so the signal is emitted by hand
        // after each move of the current row.
        emit w->popupLines()->aboutToShow();
        EXPECT_EQ(w->actKolor()->isVisible(), c.offered) << c.row;
    }
    lines.moveTo(0);
    ui().answerInput(QStringLiteral("3"));
    w->actKolor()->trigger();
    EXPECT_EQ(cell(*w, 0, "KONTO", Qt::ForegroundRole).value<QColor>(), core::ColorFromCode(3));
    EXPECT_FALSE(cell(*w, 2, "KONTO", Qt::ForegroundRole).isValid());
}

TEST_F(LineMaintenanceWindow, HistoryNoticeAndTheWideInvoiceColumn) {
    QStringList histories;
    // The stub notes the account global at the moment it is called, which shows that the account
    // is set before the history window opens.
    core::SetMenuWindow(QStringLiteral("TfmKontoV"),
                        [&histories](const QVariantList&) { histories << core::g().HistoryAccount; });
    core::setProfileOption("WidensCashInvoiceColumn", true);
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gridLines()->column(5).width, 200);
    EXPECT_TRUE(w->btnPowiadom()->isHidden());

    w->module().Lines().moveTo(1);
    emit w->popupLines()->aboutToShow();
    ASSERT_TRUE(w->actHistoria()->isEnabled());
    w->actHistoria()->trigger();
    EXPECT_EQ(histories, QStringList{"402"});

    // Without the history window the item stays disabled.
    core::SetMenuWindow(QStringLiteral("TfmKontoV"), {});
    emit w->popupLines()->aboutToShow();
    EXPECT_FALSE(w->actHistoria()->isEnabled());
}

TEST_F(LineMaintenanceWindow, TheNoticeButtonFollowsTheCompensationRegister) {
    // Both the register's name and the profile option are set before the window opens; in the case
    // above, with neither, the button is hidden.
    run("UPDATE REJESTRY SET NAZWA = 'KOMPENSATY 1' WHERE REJ = 3");
    core::setProfileOption("UsesCompensationNotices", true);
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->btnPowiadom()->isHidden());
}

} // namespace
} // namespace cashtest
