// The register browser window: the two menu items and their modes, the
// start-of-month view, the sort kept over new, corrected and deleted lines,
// the correction dialog and the printouts.
#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/users/dDM.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "ledger/windows/fPoprDRFK.h"
#include "ledger/windows/fVRejDFk.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/ledger/browser/BrowserFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "ui/fWyborL.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace browsertest {
namespace {

using ledger::TfmVRejDFk;

// Adds to the database fixture what the window itself needs: the master-data module and a recorder
// for printouts. Its helpers open the window through the same entry function for both modes and
// read the lines in the order the window holds them.
class BrowserWindow : public BrowserTest {
protected:
    // As a member it exists before SetUp and outlives the test body, so a callback placed in it
    // must not keep references to locals of a test.
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        BrowserTest::SetUp();
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
    }
    // The window goes first, while the modules and the database it works on still exist. The
    // globals are cleared next, then the master-data module is destroyed, and the base fixture
    // comes last.
    void TearDown() override {
        if (TfmVRejDFk* w = TfmVRejDFk::instance()) w->close();
        // close() leaves the deletion as a posted event, and no event loop runs here to deliver
        // it. Without this call the window would live on after its modules.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::ResetMenuWindows();
        // One test points this global at a local object that is gone by now, so it must not carry
        // over into the next test.
        core::setDM(nullptr);
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        BrowserTest::TearDown();
    }
    static TfmVRejDFk* open(int mode) {
        ledger::ShowLedgerRegister(mode);
        return TfmVRejDFk::instance();
    }
    // Reads the accounts in the current order of the data set. The walk moves the cursor, so the
    // record number is saved and put back; tests check the current line right after calling this.
    static QStringList accounts(TfmVRejDFk& w) {
        QStringList out;
        data::DataSet& ds = w.browser().dataSet();
        const int at = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KONTO")).toString().trimmed();
        ds.moveTo(at);
        return out;
    }
    // Answers -1 when the grid has no such column, which the tests also use to show that the key
    // is hidden.
    static int columnOf(TfmVRejDFk& w, const QString& field) {
        for (int c = 0; c < w.dbgvRejDFk->columnCount(); ++c)
            if (w.dbgvRejDFk->column(c).fieldName.compare(field, Qt::CaseInsensitive) == 0) return c;
        return -1;
    }
    // sendEvent delivers the key at once, so the handler, including a modal dialog it opens, has
    // finished when this returns. Dialog answers must therefore be set up beforehand.
    static void press(QWidget* target, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    // Lines entered by position on accounts that sort the other way round.
    void reversedAccounts() {
        // By position the accounts run 402, 300, 201-1 and by account exactly the reverse, so the
        // two sorts cannot be confused. The 30.00 debit equals the credits of 10.00 and 20.00.
        line({.account = QStringLiteral("402"), .debit = 3000, .position = 1});
        line({.account = QStringLiteral("300"), .credit = 1000, .position = 2});
        line({.account = QStringLiteral("201-1"), .credit = 2000, .position = 3});
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(BrowserWindow, BothMenuItemsAreEnabledAndOpenTheBrowserInTheirModes) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    core::setDM(&rights);
    core::TfmGlMenu menu;
    menu.show();
    QAction* browse = menu.itemAt({"&DANE", "&3 Rejestry dodatkowe", "Przeglądanie danych (rejestr)"});
    QAction* start = menu.itemAt({"&DANE", "&7 Stan na początek miesiąca"});
    ASSERT_NE(browse, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(browse->isEnabled());
    EXPECT_TRUE(start->isEnabled());

    // No register is chosen yet, so the browsing item has to ask for one. The answer is prepared
    // before the trigger because the list is modal, and the 7 checked below can come only from
    // that choice.
    core::g().ActiveRegister = QStringLiteral("-1");
    ui().answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TfmWyborZlisty&>(d);
        w.JumpTo(QStringLiteral("7"));
        w.Choose();
        return d.result();
    });
    browse->trigger();
    TfmVRejDFk* w = TfmVRejDFk::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mode(), 1);
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("7"));
    EXPECT_TRUE(w->pnEdycja->isVisibleTo(w));
    w->close();
    // The old window must really be gone. An open one would be brought forward in its old mode 1,
    // and the start-of-month item could not show mode 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TfmVRejDFk::instance(), nullptr);

    start->trigger();
    w = TfmVRejDFk::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mode(), 0);
    // The start-of-month item replaces the chosen register 7 by 0 without asking.
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("0"));
    EXPECT_FALSE(w->pnEdycja->isVisibleTo(w));
}

TEST_F(BrowserWindow, TheStartOfTheMonthIsHeadedSoAndOffersNoEditing) {
    // One line goes to register 0 and one to register 7, on the same account. The total of 15.00
    // shows that the 25.00 of register 7 was left out.
    line({.account = QStringLiteral("201-1"), .debit = 1500, .reg = 0});
    line({.account = QStringLiteral("201-1"), .debit = 2500});
    core::g().ActiveRegister = QStringLiteral("0");
    TfmVRejDFk* w = open(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbRejestr->text(), QStringLiteral("STAN NA POCZĄTEK MIESIĄCA"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Przegladanie rejestru dodatkowego")));
    EXPECT_FALSE(w->SbtnRej->isVisibleTo(w));
    EXPECT_FALSE(w->pnEdycja->isVisibleTo(w));
    EXPECT_EQ(accounts(*w), QStringList{"201-1"});
    EXPECT_EQ(w->lbSumaWn->text(), QStringLiteral("15.00"));
    // Enter in the grid corrects nothing here.
    press(w->dbgvRejDFk->view(), Qt::Key_Return);
    // No modal dialog was recorded, although the same key opens the correction dialog in mode 1.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
    // May is not the first month of the year: no compensation.
    EXPECT_FALSE(w->btnSkompensuj->isVisibleTo(w));
    // A second call brings the open window forward with its mode.
    EXPECT_EQ(open(1), w);
    EXPECT_EQ(w->mode(), 0);
}

TEST_F(BrowserWindow, ATitleClickSortSurvivesNewCorrectedAndDeletedLines) {
    reversedAccounts();
    TfmVRejDFk* w = open(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbRejestr->text(), QStringLiteral("Polecenia księgowania"));
    EXPECT_EQ(w->SbtnRej->text(), QStringLiteral("7"));
    EXPECT_EQ(accounts(*w), (QStringList{"402", "300", "201-1"}));
    EXPECT_EQ(w->lbSumaWn->text(), QStringLiteral("30.00"));
    EXPECT_EQ(w->lbSumaMa->text(), QStringLiteral("30.00"));
    EXPECT_EQ(w->lbRoznica->text(), QStringLiteral("0.00"));
    const int konto = columnOf(*w, QStringLiteral("KONTO"));
    ASSERT_GE(konto, 0);
    EXPECT_EQ(columnOf(*w, QStringLiteral("KLUCZ")), -1);
    // From here on the title click decides the order, and each later action must keep it although
    // it may read the lines again.
    w->TitleClick(konto);
    EXPECT_EQ(columnOf(*w, QStringLiteral("KLUCZ")), -1) << "the key stays hidden after a sort";
    const QStringList sorted = {"201-1", "300", "402"};
    ASSERT_EQ(accounts(*w), sorted);

    // "&Nowy": the entry window closes without an order.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    w->BtnNowy->click();
    EXPECT_EQ(accounts(*w), sorted);
    // accounts() puts the cursor back where it was, so this position is the one the window chose.
    EXPECT_EQ(w->browser().dataSet().recNo(), 2);

    // "&Popraw": the correction dialog closes with "&Rezygnuj".
    ASSERT_TRUE(w->browser().dataSet().locate(QStringLiteral("KONTO"), {fb::Value(QStringLiteral("300"))}));
    ui().answerModal([](QDialog& d) {
        static_cast<ledger::TfmPoprDRFK&>(d).BtnRezygnuj->click();
        return d.result();
    });
    w->BtnPopraw->click();
    // Giving up the correction must leave both the order and the current line, 300, as they were.
    EXPECT_EQ(accounts(*w), sorted);
    EXPECT_EQ(w->browser().dataSet().value(QStringLiteral("KONTO")).toString().trimmed(),
              QStringLiteral("300"));

    // "&Kasuj" of the middle line.
    ui().answer(core::Answer::Yes);
    // Deleting 300 makes its follower in the sorted order, 402, the current line. The credit drops
    // from 30.00 to 20.00, which leaves a difference of 10.00 against the 30.00 debit.
    w->BtnSkasuj->click();
    EXPECT_EQ(accounts(*w), (QStringList{"201-1", "402"}));
    EXPECT_EQ(w->browser().dataSet().value(QStringLiteral("KONTO")).toString().trimmed(),
              QStringLiteral("402"));
    EXPECT_EQ(w->lbSumaMa->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w->lbRoznica->text(), QStringLiteral("10.00"));

    // A reload of its own goes back to the typed sort key.
    w->edSort->setText(QStringLiteral("LP_REJ"));
    // Enter in the sort field replaces the title sort. By LP_REJ the remaining lines are 402 at
    // position 1 and 201-1 at position 3, the opposite of the order by account.
    press(w->edSort, Qt::Key_Return);
    EXPECT_EQ(accounts(*w), (QStringList{"402", "201-1"}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
}

TEST_F(BrowserWindow, TheCorrectionDialogSavesWhatWasTyped) {
    line({.account = QStringLiteral("402"), .debit = 3000, .position = 1});
    line({.account = QStringLiteral("300"), .credit = 3000, .position = 2});
    TfmVRejDFk* w = open(1);
    ASSERT_NE(w, nullptr);
    ui().answerModal([](QDialog& d) {
        auto& c = static_cast<ledger::TfmPoprDRFK&>(d);
        EXPECT_EQ(c.windowTitle(), QStringLiteral("Poprawianie pozycji w rejestrze dodatkowym"));
        EXPECT_EQ(c.edKonto->text(), QStringLiteral("402"));
        c.edKonto->setText(QStringLiteral("403"));
        // Typed with a decimal comma, the amount must still arrive in the database as 25.50.
        c.edKwotaWn->setText(QStringLiteral("25,50"));
        c.edTresc->setText(QStringLiteral("poprawione"));
        c.BtnZatwierdz->click();
        return d.result();
    });
    press(w->dbgvRejDFk->view(), Qt::Key_Return);
    // Read from the table and not from the window, to prove that the correction was saved. The
    // second line must be untouched.
    EXPECT_EQ(lines(), (QStringList{"1|403|25.50|0.00", "2|300|0.00|30.00"}));
    // Changing the account moves the turnover: the 30.00 is taken off 402, whose row stays with
    // zeros, and 403 receives the new 25.50.
    EXPECT_EQ(turnover(QStringLiteral("402")), QStringLiteral("0.00|0.00"));
    EXPECT_EQ(turnover(QStringLiteral("403")), QStringLiteral("25.50|0.00"));
    EXPECT_EQ(w->currentLine.text->text(), QStringLiteral("poprawione"));
    // The difference is debit minus credit: 25.50 less 30.00 gives -4.50.
    EXPECT_EQ(w->lbRoznica->text(), QStringLiteral("-4.50"));
    // Saving must not leave IBTRFK active behind it.
    EXPECT_FALSE(dane_->IBTRFK().active());

    // A posted line opens no dialog.
    run("UPDATE FK_{Y} SET KSIEGOWANE='T'");
    // The update went past the window, so the lines have to be loaded again before it can see them
    // as posted.
    w->LoadLines();
    // Drops what was recorded for the earlier correction, so the message and the missing dialog
    // checked below belong to this click alone.
    ui().clear();
    w->BtnPopraw->click();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("POZYCJA ZAKSIĘGOWANA !!")});
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
}

TEST_F(BrowserWindow, TheBookingOrderPrintoutFollowsTheChoiceAndTheCheckBoxes) {
    // The folder has to be stored before Start(), which opens the temporary database.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    schema::TdmBazaFBTemp temp;
    ASSERT_TRUE(temp.Start()) << ui().messages().join(u'|').toStdString();
    // The global points at a local object, so it is cleared at the end of the test before temp
    // goes out of scope.
    schema::setDmBazaFBTemp(&temp);
    QList<QStringList> pages; // the texts of each page printed
    // Turns each report into pages and keeps their texts, so the checks can look at content and
    // order without a printer.
    printPort_.onComposite = [&](const report::CompositeReport& doc) {
        for (const report::Page& page : report::preparePages(doc))
            pages << page.texts();
    };
    line({.account = QStringLiteral("402"),
          .debit = 3000,
          .position = 1,
          .document = QStringLiteral("PK/7"),
          .invoice = QStringLiteral("FV 77")});
    line({.account = QStringLiteral("300"),
          .credit = 3000,
          .position = 2,
          .document = QStringLiteral("PK/7"),
          .invoice = QStringLiteral("FV 77")});
    // A line of another document in the same register; its account 100 must not show up in the
    // printout of PK/7.
    line({.account = QStringLiteral("100"), .credit = 5, .position = 3, .document = QStringLiteral("PK/8")});
    TfmVRejDFk* w = open(1);
    ASSERT_NE(w, nullptr);
    // The button index is the answer to the sorting question: 0 by position, 1 by account, 2
    // cancels. The last case also leaves both boxes unticked, which the check after closing relies
    // on.
    const struct {
        const char* name;
        int button;
        bool numbers;
        QStringList accounts; // in print order; empty: nothing printed
    } cases[] = {
        {"by position", 0, true, {"402", "300"}},
        {"by account, without the number columns", 1, false, {"300", "402"}},
        {"cancelled", 2, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages.clear();
        w->cbDrukWewn->setChecked(c.numbers);
        w->cbDrukNrFa->setChecked(c.numbers);
        // The cursor is set anew for each case, because the order to print is that of the current
        // line, here PK/7.
        ASSERT_TRUE(
            w->browser().dataSet().locate(QStringLiteral("KONTO"), {fb::Value(QStringLiteral("402"))}));
        ui().answerChoice(c.button);
        w->btnWydrukPK->click();
        if (c.accounts.isEmpty()) {
            EXPECT_TRUE(pages.isEmpty());
            continue;
        }
        ASSERT_EQ(pages.size(), 1);
        const QStringList& texts = pages.first();
        EXPECT_TRUE(texts.contains(QStringLiteral("POLECENIE KSIĘGOWANIA")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Jan Księgowy")));
        EXPECT_FALSE(texts.contains(QStringLiteral("100"))) << "a line of another document";
        // A missing text would give index -1 and let the comparison below pass, so the presence of
        // the first account is asserted first. If the second is missing, the comparison fails by
        // itself.
        ASSERT_TRUE(texts.contains(c.accounts.at(0)));
        EXPECT_LT(texts.indexOf(c.accounts.at(0)), texts.indexOf(c.accounts.at(1)));
        // Works both ways: the invoice number must be printed with the boxes ticked and absent
        // without them.
        EXPECT_EQ(texts.contains(QStringLiteral("FV 77")), c.numbers);
    }
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice).first(),
              QStringLiteral("Jak  posortować wydruk ?"));
    // The two check boxes are kept at closing for the next time.
    w->close();
    // The default passed in is true, so a false can come only from the value stored at closing.
    EXPECT_FALSE(core::ParamStore().ReadBool(QStringLiteral("PK_DRUKTEZ_WEWN"), true, core::ScopeGlobal));
    // The callback refers to pages, a local of this test, while printPort_ lives on through
    // TearDown.
    printPort_.onComposite = nullptr;
    schema::setDmBazaFBTemp(nullptr);
}

} // namespace
} // namespace browsertest
