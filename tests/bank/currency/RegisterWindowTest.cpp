// The currency register window offscreen: its opening through the menu's
// opener and the chooser, the lists after a new entry, the LP key, the
// account swap panel, the repair's status and the tranche state.
#include "bank/windows/fWyborZlistyB.h"
#include "bank/windows/frmBank1Wplata.h"
#include "bank/windows/frmFifo.h"
#include "bank/windows/frmRaportBankowy.h"
#include "tests/bank/currency/RegisterFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "ui/fWyborL.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace banktest {

using bank::TfrmRaportBankowy;
using core::Answer;

class RegisterWindowTest : public CurrencyWindowTest {
protected:
    // The window goes first, while the modules that CurrencyWindowTest publishes through the
    // globals still exist. Menu openers and profile options are reset as well, because tests here
    // replace the opener of TfrmBank1Wplata and switch on HasCurrencyAccountSwap, and both would
    // otherwise reach the next test.
    void TearDown() override {
        if (TfrmRaportBankowy* w = TfrmRaportBankowy::instance()) {
            w->close();
            delete w;
        }
        core::ResetMenuWindows();
        core::clearProfileOverrides();
        CurrencyWindowTest::TearDown();
    }
    // The chooser's answer: the line standing first, or the one given.
    void chooseLine(int row = -1) {
        // The reply is queued now and runs later, when the modal chooser opens, so the row is
        // captured by value. The cast to a reference throws if a different dialog takes the reply.
        ui().answerModal([row](QDialog& d) {
            auto& chooser = dynamic_cast<bank::TfmWyborZlistyB&>(d);
            if (row >= 0) chooser.ListBox1()->setCurrentRow(row);
            chooser.Choose();
            return static_cast<int>(QDialog::Accepted);
        });
    }
    // The chooser's reply has to be queued before the menu call, because the chooser is modal and
    // appears inside that call.
    TfrmRaportBankowy& open() {
        chooseLine();
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfrmRaportBankowy"), {2}));
        TfrmRaportBankowy* w = TfrmRaportBankowy::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // sendEvent delivers the key synchronously, so a test can check the result as soon as this
    // returns.
    static void key(QWidget* target, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    static int currentLine(TfrmRaportBankowy& w) {
        return static_cast<int>(w.entries().value(QStringLiteral("LP")).toInt());
    }
};

TEST_F(RegisterWindowTest, TheMenuOpensOneWindowAndASecondOpeningOnlySetsTheMode) {
    addRegister(21, QStringLiteral("132-USD"));
    // The active account starts as 132-USD, so choosing row 0 has to move it to the fixture's
    // 132-EUR. Without this line the check of BankAccountCurrency below would pass even if the
    // choice had no effect.
    core::g().BankAccountCurrency = QStringLiteral("132-USD");
    chooseLine(0);
    // The argument ends up in BankReportKind: 2 here, and 5 at the second opening further down,
    // although the window object stays the same.
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfrmRaportBankowy"), {2}));
    TfrmRaportBankowy* w = TfrmRaportBankowy::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wyciągi bankowe"));
    EXPECT_EQ(core::dmFBDane().BankReportKind, 2);
    EXPECT_EQ(w->btnRej()->text(), QStringLiteral("20  (132-EUR)"));
    EXPECT_EQ(w->lblNazwa()->text(), QStringLiteral("Rachunek EUR"));
    EXPECT_EQ(core::g().BankAccountCurrency, currencyAccount());
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("20"));
    // The chosen account is this login's from now on.
    QVariant kept;
    // The setting is read for "jan", the login that the fixture's SetUp puts into the globals.
    core::ParamStore().ReadLocationValue(QStringLiteral("jan"), QStringLiteral("KontoRejWal"),
                                         QStringLiteral("Ustawienia"), QStringLiteral("000"),
                                         core::KindString, kept);
    EXPECT_EQ(kept.toString(), currencyAccount());

    // The toolbar button and the menu row share the opener: no chooser, the same window.
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfrmRaportBankowy"), {5}));
    EXPECT_EQ(TfrmRaportBankowy::instance(), w);
    EXPECT_EQ(core::dmFBDane().BankReportKind, 5);
    // One chooser reply was queued in this test and the first opening used it, so the second
    // opening had none to take.
    EXPECT_EQ(ui().pendingReplies(), 0);
    // An empty month: empty lists and balances of zero.
    EXPECT_TRUE(w->entries().isEmpty());
    EXPECT_TRUE(w->allocations().isEmpty());
    EXPECT_EQ(w->edSaldoKonWal()->text(), QStringLiteral("0.00 "));
}

TEST_F(RegisterWindowTest, TheChooserOffersOnlyAllowedRegistersAndCancellingKeepsTheAccount) {
    // The operator list names jan between semicolons, so the current login is offered register 21
    // next to register 20, which makes two lines.
    addRegister(21, QStringLiteral("132-USD"), "KW", ";anna;jan;");
    // The register list is opened after the insert so that it holds register 21. The later calls
    // repeat this after each direct SQL change, since the chooser is filled from this dataset.
    kartoteki_->OpenRegisters(0);
    bank::TfmWyborZlistyB chooser;
    ASSERT_TRUE(chooser.Fill(kartoteki_->dataset(QStringLiteral("IBTblRejestry"))));
    EXPECT_EQ(chooser.windowTitle().trimmed(), QString());
    EXPECT_EQ(chooser.label()->text(), QStringLiteral("KTÓRY  REJESTR  WYBIERASZ ?"));
    ASSERT_EQ(chooser.ListBox1()->count(), 2);
    EXPECT_EQ(chooser.ListBox1()->currentRow(), 0);

    ui().answerModal([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    // The variable starts with a text so that the check after the cancel proves the function
    // empties it. The active account in the globals, by contrast, has to survive the cancel.
    QString account = QStringLiteral("x");
    EXPECT_FALSE(bank::ChooseCurrencyRegister(account));
    EXPECT_TRUE(account.isEmpty());
    EXPECT_EQ(core::g().BankAccountCurrency, currencyAccount());

    chooseLine(1);
    EXPECT_TRUE(bank::ChooseCurrencyRegister(account));
    EXPECT_EQ(account, QStringLiteral("132-USD"));
    EXPECT_EQ(core::g().BankAccountCurrency, QStringLiteral("132-USD"));

    // A login no currency register lists: the message, and no window.
    core::g().UserLogin = QStringLiteral("ewa");
    // The update has no WHERE, so each register now lists only anna and the login ewa matches none
    // of them.
    exec(QStringLiteral("UPDATE REJESTRY SET OPERATOR=';anna;'"));
    kartoteki_->OpenRegisters(0);
    // Earlier messages are dropped because the check below compares the whole message list, not
    // just its last item.
    ui().clear();
    core::OpenMenuWindow(QStringLiteral("TfrmRaportBankowy"), {2});
    EXPECT_EQ(ui().messages(), QStringList{"Brak uprawnień do wyboru rejestru "});
    EXPECT_EQ(TfrmRaportBankowy::instance(), nullptr);

    // No currency register at all: the operator lacks no right, he is told
    // that none exists and where registers are made.
    exec(QStringLiteral("DELETE FROM REJESTRY WHERE TYP CONTAINING 'KW'"));
    kartoteki_->OpenRegisters(0);
    ui().clear();
    core::OpenMenuWindow(QStringLiteral("TfrmRaportBankowy"), {2});
    EXPECT_EQ(ui().messages(), QStringList{ui::NoRegisterOfKindText(QStringLiteral("KW"))});
    EXPECT_TRUE(ui().messages().value(0).startsWith(
        QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru walutowego.")));
    EXPECT_EQ(TfrmRaportBankowy::instance(), nullptr);
}

TEST_F(RegisterWindowTest, ANewEntryStartsOnTheLineUnderTheCursorAndTheListReturnsThere) {
    saved(entry(bank::Turnover::Inflow, "100", "4.30", 5));
    opening(1, 1, "500", "4.20");
    // The outflow on 8 March becomes LP 2, between the inflows of 5 and 9 March. It is the entry
    // with an allocation, so the allocations list is empty on LP 3 and shows one row once the
    // cursor moves to LP 2.
    bank::CurrencyEntry out = entry(bank::Turnover::Outflow, "60", "4.35", 8);
    out.record.KONTO = QStringLiteral("149");
    out.record.NR_DOWODU = QStringLiteral("WB 2");
    allocate(out, "60");
    saved(out);
    saved(entry(bank::Turnover::Inflow, "10", "4.30", 9));
    TfrmRaportBankowy& w = open();
    EXPECT_EQ(w.entries().recordCount(), 3);
    EXPECT_EQ(currentLine(w), 3); // the last row
    EXPECT_TRUE(w.allocations().isEmpty());
    ASSERT_TRUE(w.entries().locate(QStringLiteral("LP"), {fb::Value(2)}));
    EXPECT_EQ(w.allocations().recordCount(), 1);

    bank::BankRow handed;
    int opened = 0;
    // A test opener replaces the entry window, so the Insert key only records what the register
    // hands over. The row is read from tblBank inside the callback, at the moment a real entry
    // window would start. TearDown restores the openers, which matters because the lambda refers
    // to locals of this test.
    core::SetMenuWindow(QStringLiteral("TfrmBank1Wplata"), [&](const QVariantList&) {
        ++opened;
        handed = bank::RowFromRecord(dane_->tblBank());
    });
    key(w.EntryGrid()->view(), Qt::Key_Insert);
    ASSERT_EQ(opened, 1);
    // These values belong to LP 2: rate 4.35 and 8 March. The last row would give 4.30 and 9
    // March, so a handover that ignored the cursor fails here.
    EXPECT_EQ(handed.ROBR, 2);
    EXPECT_EQ(handed.NR_DOWODU, QStringLiteral("WB 2"));
    EXPECT_EQ(handed.KURS_NBP, testsupport::dec("4.35").toDecimal());
    EXPECT_EQ(handed.DATA, d(3, 8));
    EXPECT_EQ(handed.TYP, 2);

    // The entry window saved a fourth entry and closed: the list comes back on the line it started from.
    saved(entry(bank::Turnover::Inflow, "5", "4.30", 20));
    // The cursor is moved to the last row on purpose, so that FormActivate itself has to bring it
    // back to LP 2 among the four rows.
    w.entries().last();
    w.FormActivate();
    EXPECT_EQ(w.entries().recordCount(), 4);
    EXPECT_EQ(currentLine(w), 2);
}

// The entry window keeps the day before the entry date as its rate table is
// entered; closed, it returns the register list to that day's first row.
TEST_F(RegisterWindowTest, ClosingTheEntryWindowReturnsTheListToTheDayBeforeTheEntry) {
    saved(entry(bank::Turnover::Inflow, "100", "4.30", 5));
    saved(entry(bank::Turnover::Inflow, "10", "4.30", 8));
    saved(entry(bank::Turnover::Inflow, "20", "4.30", 9));
    TfrmRaportBankowy& w = open();
    // The cursor starts on LP 1 of 5 March. The entry date becomes 9 March, the day before is 8
    // March, and the list must land there. Going back to the starting line would show 5 March
    // instead and fail.
    ASSERT_TRUE(w.entries().locate(QStringLiteral("LP"), {fb::Value(1)}));
    key(w.EntryGrid()->view(), Qt::Key_Insert);
    bank::TfrmBank1Wplata* entryWindow = bank::TfrmBank1Wplata::instance();
    ASSERT_NE(entryWindow, nullptr);
    entryWindow->edData()->setDate(d(3, 9));
    // Queued before the focus event, because entering the rate table field opens its modal dialog
    // at once.
    ui().answerModal([](QDialog&) { return static_cast<int>(QDialog::Rejected); }); // no rate chosen
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent straight to the field, so its enter handling runs without the window
    // having to hold real keyboard focus.
    QApplication::sendEvent(entryWindow->edNrTabeli(), &in);
    EXPECT_EQ(entryWindow->RelocationDate(), d(3, 8));
    entryWindow->btnWyjscie()->click();
    // A window that deletes itself on closing is destroyed only when its deferred delete event is
    // handled. No event loop is running here, so the event is flushed by hand; instance() is
    // expected to be null only after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bank::TfrmBank1Wplata::instance(), nullptr);
    w.FormActivate();
    EXPECT_EQ(w.entries().value(QStringLiteral("DATA")).toDate(), d(3, 8));
    EXPECT_EQ(ui().pendingReplies(), 0);
}

TEST_F(RegisterWindowTest, TheLineNumberKeyRefusesWhatIsNotAWholeNumber) {
    saved(entry(bank::Turnover::Inflow, "100", "4.30", 5));
    TfrmRaportBankowy& w = open();
    // The text begins with digits, so reading just the leading 12 would accept it. It has to be
    // refused as a whole, and the stored LP stays 1.
    ui().answerInput(QStringLiteral("12a"));
    key(w.EntryGrid()->view(), Qt::Key_F5);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input), QStringList{""});
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(bank::NotWholeNumberText)});
    EXPECT_EQ(scalar(QStringLiteral("SELECT LP FROM BANKWAL WHERE TYP=2")).toInt(), 1);
}

TEST_F(RegisterWindowTest, TheSwapTakesTheAccountOfTheListNotTheTypedText) {
    insert(QStringLiteral("KONTA") + QString::number(year()), {{QStringLiteral("KONTO"), "149"}});
    insert(QStringLiteral("KONTA") + QString::number(year()), {{QStringLiteral("KONTO"), "150"}});
    const int package = saved(contractorEntry(bank::Turnover::Inflow, "100", "4.30", "149"));
    TfrmRaportBankowy& w = open();
    const auto rightClick = [&] {
        // The press goes to the viewport, because a Qt table view receives its mouse events
        // through that child widget.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(w.EntryGrid()->view()->viewport(), &press);
    };
    // The same click is made before and after the profile option is set: it must leave the panel
    // hidden first and open it only afterwards.
    rightClick();
    EXPECT_TRUE(w.SwapPanel()->isHidden());

    core::setProfileOption(QStringLiteral("HasCurrencyAccountSwap"), true);
    rightClick();
    ASSERT_FALSE(w.SwapPanel()->isHidden());
    ASSERT_EQ(w.SwapAccountList()->count(), 2);
    // The typed text and the selected row disagree on purpose. 149 is also the entry's present
    // account, so a swap that used the text would leave KONTO unchanged, while row 1 of the list
    // gives 150.
    w.edNoweKonto()->setText(QStringLiteral("149"));
    w.SwapAccountList()->setCurrentRow(1);
    w.Swap();
    EXPECT_TRUE(w.SwapPanel()->isHidden());
    EXPECT_EQ(scalar(QStringLiteral("SELECT KONTO FROM BANKWAL WHERE NR_PACZKI=%1").arg(package))
                  .toString()
                  .trimmed(),
              QStringLiteral("150"));
    // The turnover follows the entry to its new account: 100 at 4.30 is 430.00, in the second
    // figure of the pair.
    EXPECT_EQ(month(QStringLiteral("150")), QStringLiteral("0.00 430.00"));
}

TEST_F(RegisterWindowTest, TheRepairSaysItRanAndTheTrancheStateOpensOnlyOverOpenTranches) {
    TfrmRaportBankowy& w = open();
    // The register has no entries yet, and the repair still reports that it ran.
    w.button(QStringLiteral("btn_PRW"))->click();
    EXPECT_EQ(w.lblStatus()->text(), QStringLiteral("Rozchody przeliczone"));
    EXPECT_TRUE(w.entries().isEmpty());

    w.button(QStringLiteral("BitBtn4"))->click();
    EXPECT_EQ(ui().messages(), QStringList{"Wszystko jest już rozdysponowane?"});

    // One opening balance gives one open tranche, so the same button now opens the dialog with a
    // single row where it showed a message before.
    opening(1, 1, "100", "4.30");
    QString context;
    bool readOnly = false;
    int rowsShown = 0;
    // The dialog's state is copied inside the reply, because it can be read only while the dialog
    // is up. ChoiceContext is likewise set just for that time and is empty again after the click.
    ui().answerModal([&](QDialog& d) {
        auto& fifo = dynamic_cast<bank::TfrmFifo&>(d);
        readOnly = fifo.readOnlyMode();
        rowsShown = fifo.Grid()->dataSet()->recordCount();
        context = core::g().ChoiceContext;
        return static_cast<int>(QDialog::Accepted);
    });
    w.button(QStringLiteral("BitBtn4"))->click();
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(context, QStringLiteral("STANWALUTY"));
    EXPECT_TRUE(core::g().ChoiceContext.isEmpty());

    // A closed month is not repaired, and the status does not say it was.
    w.lblStatus()->clear();
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(3)));
    ui().clear();
    w.button(QStringLiteral("btn_PRW"))->click();
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(w.lblStatus()->text().isEmpty());
    // Every command of the register is on.
    for (const char* name : {"btnDrukKPKW", "btnPrzeniesSalda", "btnBilansWaluty", "BitBtn2",
                             "btnRaportBankowy", "btnRaportWyceny"})
        EXPECT_TRUE(w.button(QString::fromLatin1(name))->isEnabled()) << name;
}

} // namespace banktest
