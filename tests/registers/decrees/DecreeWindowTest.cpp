// The decree browser window: the sums of the invoice under the cursor, a
// cancelled invoice in red with "ANULOWANO", the deletion shown as the
// difference, the menu rows that open it, and the invoice's decree printout
// compared as PDF text with a reviewed reference.
#include "app/fGlMenu.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/users/dDM.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "registers/browse/DecreeBrowser.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/windows/fVRejZakDekrety.h"
#include "tests/registers/decrees/DecreeFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace regtest {
namespace {

// Fixture for tests that go through the window instead of the browser alone. The window gets the
// ledger writer from a global, where the browser's own tests pass it as an argument, so SetUp puts
// it in place and TearDown takes it away again.
class DecreeBrowserWindow : public DecreeTest {
protected:
    // Receives the printouts in place of a printer; a test hooks its onComposite to look at the
    // report.
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        DecreeTest::SetUp();
        core::setDmZapis(zapis_.get());
    }
    void TearDown() override {
        // A test may leave the window open or never open one, so it is closed only if an instance
        // exists.
        if (registers::TfmVRejZakDekrety* w = registers::TfmVRejZakDekrety::instance()) w->close();
        // No event loop runs between the tests, so a deletion postponed by closing would stay
        // pending. It is carried out here, before the base class removes the database the window
        // works on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fixture's object does not outlive the test, so the global must not go on pointing at
        // it.
        core::setDmZapis(nullptr);
        DecreeTest::TearDown();
    }
    // Moves only the cursor. Unlike the browser tests it does not call OpenLines(): the window has
    // to react to the move and load the lines and sums itself.
    static bool moveTo(registers::TfmVRejZakDekrety& w, int package) {
        return w.browser().invoices().locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)});
    }
};

// Follows one window through a balanced invoice, the deletion of one of its lines, and a move to a
// cancelled invoice.
TEST_F(DecreeBrowserWindow, SumsDifferenceAndTheCancelledInvoice) {
    balancedPurchase(5001, QStringLiteral("FV/1"));
    balancedPurchase(5002, QStringLiteral("FV/2"), 1, {{"ANUL", 1}});
    registers::TfmVRejZakDekrety* w = registers::TfmVRejZakDekrety::pokaz();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(moveTo(*w, 5001));
    EXPECT_EQ(w->debitSum()->text(), QStringLiteral("123.00"));
    EXPECT_EQ(w->creditSum()->text(), QStringLiteral("123.00"));
    EXPECT_EQ(w->difference()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->statusLabel()->text(), QString());

    // The line 221 deleted: its amount is the difference.
    ASSERT_TRUE(w->browser().lines().locate(QStringLiteral("KONTO"), {fb::Value(QStringLiteral("221"))}));
    // Queued before DeleteLine(), which asks for confirmation while it runs.
    ui().answer(core::Answer::Yes);
    w->DeleteLine();
    EXPECT_EQ(w->difference()->text(), QStringLiteral("-23.00"));
    // Both invoices posted 23.00 to account 221, together 46.00, and one of the two lines is gone.
    EXPECT_EQ(balance(QStringLiteral("221")), QStringLiteral("23.00|0.00")); // 5002's line is left

    ASSERT_TRUE(moveTo(*w, 5002));
    EXPECT_EQ(w->statusLabel()->text(), QStringLiteral("ANULOWANO"));
    // The record number serves directly as the row of the grid's model, with no offset between the
    // two.
    const int row = w->browser().invoices().recNo();
    const QModelIndex cell = w->registerGrid()->model()->index(row, 0);
    // The colour is read from the model's foreground role, so nothing has to be painted for the
    // check.
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// Two positions of one invoice number, date and contractor: matched by
// position under the installation's option, each shows only its own lines.
TEST_F(DecreeBrowserWindow, LinesMatchedByRegisterPositionUnderTheOption) {
    balancedPurchase(5001, QStringLiteral("FV/1"));
    // The position comes from the package number modulo 100, so the two invoices stand at 1 and 2
    // and differ in nothing else the matching could use except the package.
    balancedPurchase(5002, QStringLiteral("FV/1"));
    for (const bool byPosition : {false, true}) {
        SCOPED_TRACE(byPosition);
        // Set before the window opens, so that its lines are loaded under the option being tried.
        core::setProfileOption(QStringLiteral("MatchesDecreesByRegisterPosition"), byPosition);
        registers::TfmVRejZakDekrety* w = registers::TfmVRejZakDekrety::pokaz();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(moveTo(*w, 5002));
        // Without the option the lines of both invoices are shown, 123.00 + 123.00 = 246.00; with
        // it only those at position 2.
        EXPECT_EQ(w->debitSum()->text(), byPosition ? QStringLiteral("123.00") : QStringLiteral("246.00"));
        w->close();
        // Makes sure the closed window is really gone, so that the next round starts with a new
        // one and not with this instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Prints the decree of one invoice, turns the captured report into a PDF and compares its text
// with the stored reference. Whatever changes from run to run is fixed or replaced first.
TEST_F(DecreeBrowserWindow, TheInvoicesDecreePrintout) {
    core::g().UserFullName = QStringLiteral("Kowalska Anna");
    balancedPurchase(5001, QStringLiteral("FV/1"));
    QString pdfText;
    int printed = 0;
    printPort_.onComposite = [&](const report::CompositeReport& doc) {
        for (report::Report* r : doc.reports)
            r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
        const QString pdf = folder() + QStringLiteral("/dekrety.pdf");
        QString error;
        // A failed ASSERT in a lambda leaves only the lambda. The counter is raised after it, so a
        // PDF that could not be written also stops the test at the check of the count.
        ASSERT_TRUE(report::writePdf(doc, pdf, &error)) << error.toStdString();
        ++printed;
        // The program's signature and the year of the test data become placeholders, so the
        // reference need not change along with them.
        pdfText = reporttest::pdfText(pdf)
                      .replace(core::ProgramSignature(), QStringLiteral("<PROGRAM>"))
                      .replace(year, QStringLiteral("YYYY"));
    };
    registers::PrintDocumentDecree(5001);
    ASSERT_EQ(printed, 1);
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
    // Checked one by one before the full comparison, so that a missing caption is reported by
    // name.
    for (const char* text :
         {"DEKRETY DO FAKTURY", "Osoba księgująca ..................", "Kowalska Anna", "Data wpływu:"})
        EXPECT_TRUE(pdfText.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(reporttest::matchesReference(pdfText, QStringLiteral("dekrety_do_faktury.txt")));
}

// The same entry for browsing decrees must be present and enabled under both the purchase and the
// sales registers.
TEST_F(DecreeBrowserWindow, BothMenuRowsAreEnabled) {
    core::ParamStore().StationNumber = 1;
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        // The inner block destroys the menu window while the rights object is still installed.
        core::TfmGlMenu w;
        w.show();
        for (const char* menu : {"&1 Rejestry Zakupu", "&2 Rejestry sprzedaży"}) {
            // The item is found by its path of captions, so a changed caption gives a null pointer
            // here and not a disabled item.
            QAction* a = w.itemAt({"&DANE", QString::fromUtf8(menu), "Przeglądanie dekretów na kontach"});
            ASSERT_NE(a, nullptr) << menu;
            EXPECT_TRUE(a->isEnabled()) << menu;
        }
    }
    // The rights object is local to the test, so the global is cleared before it goes out of
    // scope.
    core::setDM(nullptr);
}

} // namespace
} // namespace regtest
