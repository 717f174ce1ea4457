// The windows of the opening balance, the register by document number and
// the browser's balancing panel: reached from the menu, typed into and
// sorted as the operator does it.
#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "ledger/windows/fVRejDFk.h"
#include "ledger/windows/fVRejDFkBilans.h"
#include "ledger/windows/fVRejDFkNrDowodu.h"
#include "ledger/windows/fWprBo.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/browser/BrowserFixture.h"
#include "tests/support/RecordingPrintPort.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace browsertest {
namespace {

// Adds to BrowserTest a masterdata module registered globally and a recording print port. The
// windows under test are reached through static instance() calls, so one left open would carry
// over into the next test; the tear-down therefore closes and deletes them.
class LedgerExtraWindows : public BrowserTest {
protected:
    // Outlives the body of a test, so a callback that captures a test's locals has to be taken off
    // again before that test returns.
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        // The base goes first because the module below is built on dm().
        BrowserTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
    }
    void TearDown() override {
        // Tests open different windows, so an instance may be null here and is then skipped.
        for (QWidget* w : std::initializer_list<QWidget*>{ledger::TfmWprBo::instance(),
                                                          ledger::TfmVRejDFkNrDowodu::instance(),
                                                          ledger::TfmVRejDFk::instance()})
            if (w) w->close();
        // No event loop runs here, so pending deferred deletions are carried out by hand; the null
        // receiver covers those of every object. This comes before the module and the database go,
        // while a window's destructor can still reach them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::ResetMenuWindows();
        // The menu test registers a TDM that lives on its own stack, so the global pointer must
        // not survive into the next test.
        core::setDM(nullptr);
        // The global is a plain pointer to what md_ owns, hence it is cleared before the reset.
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        BrowserTest::TearDown();
    }
    // Delivery is synchronous: the handlers have run when this returns, so a test can check the
    // result on its next line. The event carries a key code but no text, which suits Return and
    // Escape; field contents are set with setText instead.
    static void press(QWidget* target, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(LedgerExtraWindows, BothMenuItemsAreEnabledAndOpenTheirWindows) {
    // User and month are set before the TDM and the menu are built, so whatever these read from
    // the globals at construction is already there.
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    // Month and year run together without a separator: January 2024 would be "012024".
    core::g().ActiveMonth = QStringLiteral("01") + year;
    core::TDM rights(dm());
    core::setDM(&rights);
    core::TfmGlMenu menu;
    menu.show();
    // An item is addressed by its captions from the top menu down, with ampersands and Polish
    // letters exactly as in the menu, so renaming a caption breaks the lookup.
    QAction* opening = menu.itemAt({"&DANE", "Wprowadzanie bilansu otwarcia"});
    QAction* byNumber = menu.itemAt({"&DANE", "&3 Rejestry dodatkowe", "Przeglądanie danych (Nr dowodu)"});
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(byNumber, nullptr);
    EXPECT_TRUE(opening->isEnabled());
    EXPECT_TRUE(byNumber->isEnabled());
    opening->trigger();
    ASSERT_NE(ledger::TfmWprBo::instance(), nullptr);
    ledger::TfmWprBo::instance()->close();
    // Completes the deletion of the closed window before the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The second window is opened by its registered name and an argument list, not by triggering
    // byNumber; for that item the test checks only that it exists and is enabled.
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("ShowLedgerRegisterByNumber"), {1}));
    ASSERT_NE(ledger::TfmVRejDFkNrDowodu::instance(), nullptr);
}

// Follows one line from the typed invoice value and payment, through the debit and credit fields,
// to the saved row and the totals below it, then tries a save without an amount.
TEST_F(LedgerExtraWindows, TheOpeningBalanceIsTypedAlongTheKeyboardFlow) {
    core::g().ActiveMonth = QStringLiteral("01") + year;
    ledger::TfmWprBo::pokaz();
    ledger::TfmWprBo* w = ledger::TfmWprBo::instance();
    ASSERT_NE(w, nullptr);
    // isVisibleTo asks whether the box would show if the window did, so the check does not depend
    // on the window being on screen.
    EXPECT_FALSE(w->gbWindykacja->isVisibleTo(w));
    EXPECT_EQ(w->edDataBilansu->date(), QDate(year.toInt(), 1, 1));
    // Index 2, the third choice, is what reveals the group that was hidden above.
    w->rbRodzaj[2]->click();
    EXPECT_TRUE(w->gbWindykacja->isVisibleTo(w));
    w->edNumfak->setText(QStringLiteral("FS/7"));
    w->edWartosc->setText(QStringLiteral("1000"));
    // setText alone only fills the field; Return passes the amount on. The value lands in the
    // debit field and the payment in the credit field, and both "1000" and "400,00" are
    // understood: 100000 and 40000 hundredths.
    press(w->edWartosc, Qt::Key_Return);
    w->edZaplata->setText(QStringLiteral("400,00"));
    press(w->edZaplata, Qt::Key_Return);
    EXPECT_EQ(w->edKwotaWn->value(), core::Money::fromCents(100000));
    EXPECT_EQ(w->edKwotaMa->value(), core::Money::fromCents(40000));
    w->edKonto->setText(QStringLiteral("200-00005"));
    // The question is asked inside ConfirmSave, so the answer has to be queued before the call.
    ui().answer(core::Answer::Yes);
    w->ConfirmSave();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Zapamiętac rekord ?")});
    // A successful save empties the account for the next line, while the saved line stays in the
    // data set and in the totals.
    EXPECT_TRUE(w->edKonto->text().isEmpty());
    EXPECT_EQ(w->lines().dataSet().recordCount(), 1);
    EXPECT_EQ(w->lbSumaWn->text(), QStringLiteral("1 000.00"));
    EXPECT_EQ(w->lbSumaMa->text(), QStringLiteral("400.00"));
    // No contractor was typed: the line writes no settlement.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")).toInt(), 0);

    // An account with no amount asks nothing.
    ui().clear();
    // Tried again with the fields as the first save left them. The amount check comes before the
    // question, so only its message appears.
    w->ConfirmSave();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wprowadzono kwoty !!!")});
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
}

TEST_F(LedgerExtraWindows, TheMissingInvoicesArePrintedOneALineOverThePages) {
    core::ParamStore().SetCompanyName(QStringLiteral("Firma Testowa"));
    // Enough invoices to run over a page.
    for (int i = 1; i <= 90; ++i)
        line({.account = QStringLiteral("200-00005"),
              .debit = 100,
              .position = i,
              .reg = 0,
              .code = 5,
              .invoice = QStringLiteral("FS/%1").arg(i)});
    // One string per page, its texts joined by line feeds, so that a page can later be split back
    // into printed lines.
    QStringList pages;
    // Lays the document out into real pages when it reaches the port, so the test sees the page
    // breaks as well as the text.
    printPort_.onComposite = [&](const report::CompositeReport& doc) {
        for (const report::Page& page : report::preparePages(doc))
            pages << page.texts().join(u'\n');
    };
    ledger::TfmWprBo::pokaz();
    ledger::TfmWprBo* w = ledger::TfmWprBo::instance();
    ASSERT_NE(w, nullptr);
    w->btnBrakujace->click();
    // The lambda refers to the local list of pages, which is gone when the test returns, whereas
    // the port is not.
    printPort_.onComposite = nullptr;
    // An assertion that stops the test, since first() and last() need a list that is not empty.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Firma Testowa")));
    EXPECT_TRUE(pages.first().contains(QStringLiteral("Brakujace faktury w windykacjach")));
    // Each line as the list pads it, the trailing blanks not printed.
    const QStringList first = pages.first().split(u'\n');
    // contains() on the list compares whole lines, so the padding counts: the first column is
    // right-aligned to 15 characters, five blanks before the ten letters of the heading and
    // fourteen before the code 5, followed by two blanks.
    EXPECT_TRUE(first.contains(QStringLiteral("     Kontrahent  Nr faktury")))
        << first.join(u'|').toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("              5  FS/1")));
    // The last of the 90 invoices stands on the last page, so the list goes on to its end after
    // the page break.
    EXPECT_TRUE(pages.last().split(u'\n').contains(QStringLiteral("              5  FS/90")));
}

TEST_F(LedgerExtraWindows, ATitleClickOnTheDocumentsKeepsTheDocument) {
    // PK/5 is the middle document by number (1, 5, 9), by day (3, 5, 8) and by debit (100, 500,
    // 900), but not in the order of entry, where PK/1 would be second.
    line({.account = QStringLiteral("100"),
          .debit = 900,
          .position = 1,
          .document = QStringLiteral("PK/9"),
          .day = 3});
    line({.account = QStringLiteral("200"),
          .debit = 100,
          .position = 2,
          .document = QStringLiteral("PK/1"),
          .day = 8});
    line({.account = QStringLiteral("300"),
          .debit = 500,
          .position = 3,
          .document = QStringLiteral("PK/5"),
          .day = 5});
    ledger::ShowLedgerRegisterByNumber(1);
    ledger::TfmVRejDFkNrDowodu* w = ledger::TfmVRejDFkNrDowodu::instance();
    ASSERT_NE(w, nullptr);
    data::DataSet& docs = w->browser().documents();
    // Rows count from zero, so this is the second of three. Moving here must also bring up the
    // lines of the document, which the account 300 below shows.
    ASSERT_TRUE(docs.moveTo(1));
    EXPECT_EQ(w->browser().CurrentNumber().trimmed(), QStringLiteral("PK/5"));
    EXPECT_EQ(w->browser().lines().value(QStringLiteral("KONTO")).toString().trimmed(),
              QStringLiteral("300"));
    // The handler is called directly with the column index, without a mouse event.
    w->DBGrid1TitleClick(0); // by number
    EXPECT_EQ(w->browser().CurrentNumber().trimmed(), QStringLiteral("PK/5"));
    EXPECT_EQ(docs.recNo(), 1);
    // After the second sort the lines are checked too: they must still belong to the document that
    // was kept, not to another row.
    w->DBGrid1TitleClick(2); // by debit
    EXPECT_EQ(w->browser().CurrentNumber().trimmed(), QStringLiteral("PK/5"));
    EXPECT_EQ(w->browser().lines().value(QStringLiteral("KONTO")).toString().trimmed(),
              QStringLiteral("300"));
}

TEST_F(LedgerExtraWindows, TheBrowsersBatchOperationsAreOfferedAndTheBalancePanelShowsTheDocuments) {
    // The two PK/9 lines, 900 debit and 900 credit, form one document, so three lines give the
    // panel two rows.
    line({.account = QStringLiteral("100"), .debit = 900, .position = 1, .document = QStringLiteral("PK/9")});
    line(
        {.account = QStringLiteral("200"), .credit = 900, .position = 2, .document = QStringLiteral("PK/9")});
    line({.account = QStringLiteral("300"), .debit = 500, .position = 3, .document = QStringLiteral("PK/5")});
    ledger::ShowLedgerRegister(1);
    ledger::TfmVRejDFk* w = ledger::TfmVRejDFk::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->renumberItem->isEnabled());
    EXPECT_TRUE(w->btnBilans->isEnabled());
    EXPECT_TRUE(w->btnSkompensuj->isEnabled());
    w->btnBilans->click();
    ledger::TfmVRejDFkBilans& panel = ledger::TfmVRejDFkBilans::of(*w);
    EXPECT_TRUE(panel.isVisibleTo(w));
    data::DataSet& q = panel.panel().dataSet();
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), 2);
    // Switching the grouping keeps the panel open. The rate box stays hidden here because the
    // profile option of the next test is not turned on.
    panel.rbKodNumfak->click();
    EXPECT_TRUE(panel.isVisibleTo(w));
    EXPECT_FALSE(panel.cbKurs->isVisibleTo(w));
    // The key goes to the table view inside the grid, not to the panel, so Escape has to be
    // handled from there.
    press(panel.dbgBilans->view(), Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisibleTo(w));
}

TEST_F(LedgerExtraWindows, UnderTheOptionTheRateBoxTurnsThePanelToConvertedSums) {
    // Set before the window is opened, so the option is in force when the panel is set up.
    core::setProfileOption(QStringLiteral("OffersRateAdjustedBalancing"), true);
    line({.account = QStringLiteral("100"),
          .debit = 900,
          .position = 1,
          .document = QStringLiteral("PK/9"),
          .invoice = QStringLiteral("F1")});
    ledger::ShowLedgerRegister(1);
    ledger::TfmVRejDFk* w = ledger::TfmVRejDFk::instance();
    ASSERT_NE(w, nullptr);
    w->btnBilans->click();
    ledger::TfmVRejDFkBilans& panel = ledger::TfmVRejDFkBilans::of(*w);
    EXPECT_TRUE(panel.cbKurs->isVisibleTo(w));
    // The reference stays in use across the click on the rate box: the same data set is reopened
    // with other columns.
    data::DataSet& q = panel.panel().dataSet();
    // findField gives null for a column that is not there, so KWOTA_WALUTA tells which of the two
    // queries is loaded.
    EXPECT_EQ(q.findField(QStringLiteral("KWOTA_WALUTA")), nullptr);
    panel.cbKurs->click();
    ASSERT_TRUE(q.active());
    EXPECT_NE(q.findField(QStringLiteral("KWOTA_WALUTA")), nullptr);
    EXPECT_EQ(q.recordCount(), 1);
}

} // namespace
} // namespace browsertest
