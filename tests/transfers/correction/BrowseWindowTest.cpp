// The browse window over issued and archived transfers: the main-menu
// entries, the correction road the installation allows, deletions that free
// the invoices, the cursor after a deletion, the operator's transfers, the
// typed filters, the archive's period delete and the print of one transfer.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "tests/transfers/correction/CorrectionFixture.h"
#include "transfers/windows/fPrzelPrzeg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace correctiontest {

namespace {

using testsupport::amount;
using transfers::TfmPrzelPrzeg;

// Keeps one browse window at a time and looks at it as an operator would. A test fills the tables
// through the inherited helpers, opens the window, stands on a row by its number, acts, and then
// compares the list, the tables and the messages. Answers to dialogs and questions are queued
// before the action that asks for them, because that action runs through to its end before the
// next line of the test.
class BrowseWindow : public CorrectionTest {
protected:
    // The window goes before CorrectionTest::TearDown, which takes away the master-data module and
    // the rest of the fixture under it. A test that deleted its own window leaves a null pointer
    // here, so nothing is deleted twice.
    void TearDown() override {
        if (TfmPrzelPrzeg* w = window) {
            w->close();
            delete w;
        }
        CorrectionTest::TearDown();
    }
    // Pokaz hands back a window that is already open and leaves it in its old mode. A test that
    // wants another mode or another profile setting must close and delete the old window first.
    TfmPrzelPrzeg* open(int mode) {
        window = TfmPrzelPrzeg::Pokaz(mode);
        return window;
    }
    // Collects one column over the whole list by moving the window's own cursor, then puts the
    // cursor back: first() and as many next() calls as recNo() gave, so a recNo() of 1 returns to
    // the second row. That lets a test call current() afterwards. A closed set gives "<closed>",
    // so it cannot pass for an empty list.
    QStringList listed(const char* field = "NPRZEL") {
        data::DataSet& ds = window->list();
        QStringList out;
        if (!ds.active()) return {QStringLiteral("<closed>")};
        const int here = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QString::fromLatin1(field)).toString().trimmed();
        ds.first();
        for (int i = 0; i < here; ++i)
            ds.next();
        return out;
    }
    QString current(const char* field = "NPRZEL") {
        return window->list().value(QString::fromLatin1(field)).toString().trimmed();
    }
    // Moves the window's own data set, the one that deleting and printing then act on. A failed
    // ASSERT in a void helper leaves only the helper, so the calling test still runs on.
    void stand(const QString& number) {
        ASSERT_TRUE(window->list().locate(QStringLiteral("NPRZEL"), {number}));
    }
    // sendEvent delivers the key straight to the grid's view and returns once it is handled, so
    // the message or the dialog can be checked on the next line. No keyboard focus is needed for
    // it.
    void pressEnter() {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window->grid()->view(), &enter);
    }
    // Becomes null by itself when the window is destroyed, which is what TearDown relies on after
    // a test has deleted the window.
    QPointer<TfmPrzelPrzeg> window;
};

TEST_F(BrowseWindow, TheMenuEntriesOpenTheIssuedAndTheArchivedTransfers) {
    transfer(0, QStringLiteral("P24/00001"), 110, "10.00");
    core::OpenMenuWindow(QStringLiteral("TdmPrzelewy.ShowIssuedTransfers"), {});
    // Pokaz serves here to fetch the window that the menu entry has just opened.
    window = TfmPrzelPrzeg::Pokaz(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode(), transfers::IssuedTransfers);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Przeglądanie wystawionych przelewów"));
    // The expected range is the fixture's ActiveMonth, 052024: from the first to the last day of
    // May 2024.
    EXPECT_EQ(window->dateFrom()->date(), QDate(2024, 5, 1));
    EXPECT_EQ(window->dateTo()->date(), QDate(2024, 5, 31));
    EXPECT_EQ(listed(), QStringList{"P24/00001"});
    // isHidden() tells whether the button itself was hidden, whatever the state of the window
    // around it. The period delete belongs to the archive mode.
    EXPECT_TRUE(window->btnSkasujOkres()->isHidden());
    // Without this the next Pokaz would hand back the issued window, and the archive entry could
    // not be told apart from it.
    window->close();
    delete window;

    core::OpenMenuWindow(QStringLiteral("TdmPrzelewy.ShowArchivedTransfers"), {});
    window = TfmPrzelPrzeg::Pokaz(transfers::IssuedTransfers); // the open one, whatever the mode asked
    ASSERT_TRUE(window);
    // Pokaz was asked for the issued mode, so the archived mode seen here can come only from the
    // menu entry.
    EXPECT_EQ(window->mode(), transfers::ArchivedTransfers);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Przeglądanie przelewów w archiwum"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(window->btnSkasujOkres()->isHidden());
}

// The two roads exclude each other: the in-place checkbox shows when the option is off, the
// full-correction action when it is on. The option is set before the window opens, and each round
// deletes its window, or the second round would test the one built under the first setting.
TEST_F(BrowseWindow, TheInstallationChoosesBetweenInPlaceAndFullCorrection) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full correction" : "in place");
        core::setProfileOption(QStringLiteral("UsesFullTransferCorrection"), full);
        open(transfers::IssuedTransfers);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->cbPoprawianie()->isHidden(), full);
        EXPECT_EQ(window->actPoprawianie()->isVisible(), full);
        window->close();
        delete window;
    }
}

// Transfers from the fixture are approved unless ZATW is cleared, so P24/00001 is refused with a
// message and P24/00002 may be corrected. The checkbox stays on for both key presses, which leaves
// the approval as the only difference between them.
TEST_F(BrowseWindow, EnterOnAnApprovedTransferOpensNoCorrection) {
    transfer(0, QStringLiteral("P24/00001"), 110, "10.00");
    const int open2 =
        transfer(0, QStringLiteral("P24/00002"), 110, "20.00", {{QStringLiteral("ZATW"), QString()}});
    open(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    window->cbPoprawianie()->setChecked(true);
    stand(QStringLiteral("P24/00001"));
    pressEnter();
    EXPECT_EQ(ui().messages(), QStringList{"Przelew jest już zatwierdzony.Mie można poprawiać"});
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());

    // An unapproved one opens the simple dialog on its row, and the list stands on it again.
    ui().answerModal([](QDialog& d) {
        // The dialog stores its row in accept(), so the callback has to call it; the returned code
        // is only the result the window sees.
        d.findChild<QLineEdit*>(QStringLiteral("TYTULEM2"))->setText(QStringLiteral("poprawka"));
        d.accept();
        return QDialog::Accepted;
    });
    stand(QStringLiteral("P24/00002"));
    pressEnter();
    // The list of modal windows covers both key presses, so a single entry also confirms that the
    // approved transfer opened none.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Modal), QStringList{"TfmPoprPrzel"});
    EXPECT_EQ(column(QStringLiteral("PRZELEWY"), QStringLiteral("TRIM(TYTULEM2)"), open2),
              QStringLiteral("poprawka"));
    EXPECT_EQ(current(), QStringLiteral("P24/00002"));
    EXPECT_EQ(listed().size(), 2);
}

// Invoices are tied to a transfer by its number, in ZAPLATY and in FADOPRZEL. Deleting P24/00001
// must clear NPRZEL and DRUK_PRZEL on FV/1 and FV/2 and remove both FADOPRZEL rows, while FV/3,
// tied to P24/00009, keeps its number and its mark.
TEST_F(BrowseWindow, DeletingAnIssuedTransferFreesItsInvoices) {
    transfer(0, QStringLiteral("P24/00001"), 110, "10.00", {{QStringLiteral("ZATW"), QString()}});
    settlement(501, 1, QStringLiteral("FV/1"), QDate(2024, 5, 2), "6.00",
               {{QStringLiteral("NPRZEL"), QStringLiteral("P24/00001")},
                {QStringLiteral("DRUK_PRZEL"), QStringLiteral("T")}});
    settlement(501, 1, QStringLiteral("FV/2"), QDate(2024, 5, 3), "4.00",
               {{QStringLiteral("NPRZEL"), QStringLiteral("P24/00001")},
                {QStringLiteral("DRUK_PRZEL"), QStringLiteral("T")}});
    settlement(501, 1, QStringLiteral("FV/3"), QDate(2024, 5, 3), "9.00",
               {{QStringLiteral("NPRZEL"), QStringLiteral("P24/00009")},
                {QStringLiteral("DRUK_PRZEL"), QStringLiteral("T")}});
    for (const char* numfak : {"FV/1", "FV/2"})
        insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("NPRZEL"), QStringLiteral("P24/00001")},
                                             {QStringLiteral("KOD"), 501},
                                             {QStringLiteral("ROBR"), 1},
                                             {QStringLiteral("NUMFAK"), QString::fromLatin1(numfak)},
                                             {QStringLiteral("KWOTA"), amount("5.00")},
                                             {QStringLiteral("RO_PRZELEWU"), 1}});
    open(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    window->DeleteTransfer();
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty())
        << "an unapproved one goes at once";
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMFAK),NPRZEL,DRUK_PRZEL FROM ZAPLATY ORDER BY NUMFAK")),
              (QStringList{"FV/1||", "FV/2||", "FV/3|P24/00009|T"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM FADOPRZEL")), QStringList{"0"});
}

TEST_F(BrowseWindow, TheInvoicePanelFollowsTheCurrentTransferAndMarksOffsets) {
    transfer(0, QStringLiteral("P24/00001"), 110, "10.00");
    transfer(0, QStringLiteral("P24/00002"), 110, "20.00");
    const auto tie = [&](const char* nprzel, int robr, const char* numfak) {
        insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("NPRZEL"), QString::fromLatin1(nprzel)},
                                             {QStringLiteral("KOD"), 501},
                                             {QStringLiteral("ROBR"), robr},
                                             {QStringLiteral("NUMFAK"), QString::fromLatin1(numfak)},
                                             {QStringLiteral("DATA_FAKTURY"), QDate(2024, 5, 2)},
                                             {QStringLiteral("KWOTA"), amount("5.00")},
                                             {QStringLiteral("RO_PRZELEWU"), 1}});
    };
    tie("P24/00001", 1, "FV/1");
    tie("P24/00002", 1, "FV/2");
    tie("P24/00002", 2, "FS/9");
    open(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->invoiceGrid()->isHidden());
    window->cbFaktury()->click();
    EXPECT_FALSE(window->invoiceGrid()->isHidden());
    stand(QStringLiteral("P24/00002"));
    // stand() has moved the data set; this moves the view's current cell to the same row, as a
    // click would. Rows count from zero, so index 1 is P24/00002, the transfer with two invoices.
    window->grid()->view()->setCurrentIndex(window->grid()->model()->index(1, 0));
    data::DataSet& invoices = *window->invoiceGrid()->model()->dataSet();
    ASSERT_EQ(invoices.recordCount(), 2);
    widgets::DataSetModel* m = window->invoiceGrid()->model();
    for (int row = 0; row < 2; ++row) {
        // ROBR is read from the row itself, so the check does not depend on the order of the
        // invoices. Comparing two booleans tests both ways: FS/9 with ROBR 2 must be red and FV/2
        // with ROBR 1 must not be.
        const bool offset = invoices.valueAt(row, invoices.fieldIndex(QStringLiteral("ROBR"))).toInt() == 2;
        EXPECT_EQ(m->data(m->index(row, 0), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red), offset);
    }
}

// The archived row is approved, so the deletion asks first, and a No must leave the row in place.
// After the Yes only the archive has changed: the settlement keeps its number and its T, where
// deleting an issued transfer would have cleared both.
TEST_F(BrowseWindow, DeletingAnArchivedTransferLeavesTheSettlements) {
    insert(QStringLiteral("ARCHPRZEL"), {{QStringLiteral("KLUCZ"), 40},
                                         {QStringLiteral("NPRZEL"), QStringLiteral("P24/00001")},
                                         {QStringLiteral("DATA"), QDate(2024, 5, 10)},
                                         {QStringLiteral("DATATRAN"), QDate(2024, 5, 10)},
                                         {QStringLiteral("KWOTA"), amount("6.00")},
                                         {QStringLiteral("ZATW"), QStringLiteral("T")}});
    settlement(501, 1, QStringLiteral("FV/1"), QDate(2024, 5, 2), "6.00",
               {{QStringLiteral("NPRZEL"), QStringLiteral("P24/00001")},
                {QStringLiteral("DRUK_PRZEL"), QStringLiteral("T")}});
    open(transfers::ArchivedTransfers);
    ASSERT_TRUE(window);
    ASSERT_EQ(listed(), QStringList{"P24/00001"});
    ui().answer(core::Answer::No);
    window->DeleteTransfer();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Przelew P24/00001 jest zatwierdzony\nCzy chcesz skasować?"});
    EXPECT_EQ(listed(), QStringList{"P24/00001"});
    ui().answer(core::Answer::Yes);
    window->DeleteTransfer();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT NPRZEL,DRUK_PRZEL FROM ZAPLATY")), QStringList{"P24/00001|T"});
}

// The print window works on the module's transfer set; the browse list keeps
// its own rows, so a deletion here never takes a key of the other table.
TEST_F(BrowseWindow, TheListStaysItsOwnWhileTheModulesSetChanges) {
    const int issued =
        transfer(0, QStringLiteral("P24/00001"), 110, "10.00", {{QStringLiteral("ZATW"), QString()}});
    insert(QStringLiteral("ARCHPRZEL"), {{QStringLiteral("NPRZEL"), QStringLiteral("P24/00900")},
                                         {QStringLiteral("DATA"), QDate(2024, 5, 10)},
                                         {QStringLiteral("KWOTA"), amount("6.00")}});
    // Both tables now hold a row under the same key. A deletion sent to the wrong table would
    // therefore hit P24/00001 instead of failing to find anything.
    fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE ARCHPRZEL SET KLUCZ=:K"),
                {{QStringLiteral("K"), issued}});
    open(transfers::ArchivedTransfers);
    ASSERT_TRUE(window);
    // Switches the module's shared set to the issued transfers while the window stands on the
    // archive. Neither the rows listed nor the table deleted from may follow it.
    przelewy().RestartTransferSet(transfers::IssuedTransfers, 0);
    EXPECT_EQ(listed(), QStringList{"P24/00900"});
    window->DeleteTransfer();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ARCHPRZEL")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NPRZEL) FROM PRZELEWY")), QStringList{"P24/00001"});
}

// From the middle of three rows the cursor goes to the one after, P24/00003. That was the last
// row, so deleting it leaves nothing to follow and the list stands on the first, P24/00001. The
// rows are unapproved so that no question comes up.
TEST_F(BrowseWindow, AfterADeletionTheListStandsOnTheFollowingRowOrTheFirst) {
    for (int i = 1; i <= 3; ++i)
        transfer(0, QStringLiteral("P24/0000") + QString::number(i), 110, "10.00",
                 {{QStringLiteral("ZATW"), QString()}});
    open(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    stand(QStringLiteral("P24/00002"));
    window->DeleteTransfer();
    EXPECT_EQ(listed(), (QStringList{"P24/00001", "P24/00003"}));
    EXPECT_EQ(current(), QStringLiteral("P24/00003"));
    window->DeleteTransfer();
    EXPECT_EQ(listed(), QStringList{"P24/00001"});
    EXPECT_EQ(current(), QStringLiteral("P24/00001"));
}

TEST_F(BrowseWindow, TheListShowsTheOperatorsTransfersAndTypedFilters) {
    transfer(0, QStringLiteral("P24/00001"), 110, "100.50",
             {{QStringLiteral("OPERATOR"), QStringLiteral("JANEK")}});
    transfer(0, QStringLiteral("P24/00002"), 110, "100.55",
             {{QStringLiteral("OPERATOR"), QStringLiteral("OLA")}});
    transfer(0, QStringLiteral("P24/00003"), 110, "7.00",
             {{QStringLiteral("OPERATOR"), QStringLiteral("JANEK")}});
    open(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    EXPECT_EQ(listed().size(), 3);
    // Entry 1 narrows the list to the logged-in operator, JANEK, and leaves out OLA's transfer;
    // entry 0 lists everybody's.
    window->cbCzyje()->setCurrentIndex(1);
    window->LoadTransfers();
    EXPECT_EQ(listed(), (QStringList{"P24/00001", "P24/00003"}));
    // Back to all operators before the amount is filtered. Otherwise the 100.55 would be missing
    // because it is OLA's, and the result below would say nothing about the amount.
    window->cbCzyje()->setCurrentIndex(0);

    window->ChooseFilterColumn(QStringLiteral("KWOTA"));
    // The comma is taken as the decimal point and the amount is compared as a number: 100,5 equals
    // 100.50. A comparison by leading characters would have let 100.55 through as well.
    window->edWarunek()->setText(QStringLiteral("100,5"));
    window->ApplyFilter();
    EXPECT_EQ(listed(), QStringList{"P24/00001"});
    EXPECT_TRUE(window->edWarunek()->text().isEmpty()) << "a condition lasts until the next reload";
    window->LoadTransfers();
    EXPECT_EQ(listed().size(), 3);

    // A value longer than the column is refused by the server: the whole list comes back.
    window->ChooseFilterColumn(QStringLiteral("NAZWA_1W"));
    window->edWarunek()->setText(QString(200, u'x'));
    window->ApplyFilter();
    EXPECT_EQ(listed().size(), 3);
    EXPECT_TRUE(ui().messages().isEmpty());
}

// One row lies a day before the period, one a day after, one inside and one on each boundary. With
// 1 to 31 May chosen, 30.04 and 01.06 must remain, so both ends count as part of the period.
TEST_F(BrowseWindow, ThePeriodDeleteRemovesTheArchiveOfBothBoundaryDays) {
    int key = 50;
    for (const QDate& d :
         {QDate(2024, 4, 30), QDate(2024, 5, 1), QDate(2024, 5, 15), QDate(2024, 5, 31), QDate(2024, 6, 1)})
        insert(QStringLiteral("ARCHPRZEL"), {{QStringLiteral("KLUCZ"), key++},
                                             {QStringLiteral("NPRZEL"), d.toString(QStringLiteral("dd.MM"))},
                                             {QStringLiteral("DATA"), d},
                                             {QStringLiteral("KWOTA"), amount("1.00")}});
    open(transfers::ArchivedTransfers);
    ASSERT_TRUE(window);
    // The period is handed over in the shared RangeDateFrom and RangeDateTo, so the callback sets
    // those and leaves the dialog's fields alone. The confirming question comes after the dialog,
    // which is why a Yes is queued too.
    ui().answerModal([](QDialog&) {
        core::g().RangeDateFrom = QDate(2024, 5, 1);
        core::g().RangeDateTo = QDate(2024, 5, 31);
        return QDialog::Accepted;
    });
    ui().answer(core::Answer::Yes);
    window->btnSkasujOkres()->click();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Wykasować przelewy !"});
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NPRZEL) FROM ARCHPRZEL ORDER BY DATA")),
              (QStringList{"30.04", "01.06"}));
}

// An unapproved transfer gives a message and no preview. The approved one gives exactly one
// preview, which carries its own title and not the other transfer's, so only the current row is
// printed. Afterwards the list still has both rows and stands where it stood.
TEST_F(BrowseWindow, OnlyApprovedTransfersArePrinted) {
    transfer(0, QStringLiteral("P24/00001"), 110, "10.00",
             {{QStringLiteral("ZATW"), QString()}, {QStringLiteral("TYTULEM1"), QStringLiteral("Pierwszy")}});
    transfer(0, QStringLiteral("P24/00002"), 110, "20.00",
             {{QStringLiteral("TYTULEM1"), QStringLiteral("Drugi")}});
    open(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    stand(QStringLiteral("P24/00001"));
    window->PrintTransfer();
    EXPECT_EQ(ui().messages(), QStringList{"Ten przelew jest niezatwierdzony"});
    EXPECT_TRUE(shown.empty());
    stand(QStringLiteral("P24/00002"));
    window->PrintTransfer();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].pages.join(u'\n').contains(QStringLiteral("Drugi")));
    EXPECT_FALSE(shown[0].pages.join(u'\n').contains(QStringLiteral("Pierwszy")));
    EXPECT_EQ(current(), QStringLiteral("P24/00002"));
    EXPECT_EQ(listed().size(), 2);
}

// Both transfers are approved, which the in-place road would refuse, yet the full correction
// opens. While the dialog is up, the transfer's key is in the shared EditedLineKey, and it must be
// back to 0 afterwards. The list then shows the new title and stands on the same transfer.
TEST_F(BrowseWindow, TheFullCorrectionFindsTheTransferAgain) {
    core::setProfileOption(QStringLiteral("UsesFullTransferCorrection"), true);
    transfer(0, QStringLiteral("P24/00001"), 110, "10.00");
    transfer(0, QStringLiteral("P24/00002"), 110, "20.00");
    open(transfers::IssuedTransfers);
    ASSERT_TRUE(window);
    stand(QStringLiteral("P24/00002"));
    // Starts at -1 so that the check below also fails if the dialog never opened.
    int keySeen = -1;
    ui().answerModal([&](QDialog& d) {
        keySeen = core::g().EditedLineKey;
        d.findChild<QLineEdit*>(QStringLiteral("edTytulem1"))->setText(QStringLiteral("Nowy tytuł"));
        d.findChild<QPushButton*>(QStringLiteral("btnZapamietaj"))->click();
        return QDialog::Accepted;
    });
    window->actPoprawianie()->trigger();
    EXPECT_GT(keySeen, 0);
    EXPECT_EQ(core::g().EditedLineKey, 0);
    EXPECT_EQ(current("TYTULEM1"), QStringLiteral("Nowy tytuł"));
    EXPECT_EQ(current(), QStringLiteral("P24/00002"));
}

} // namespace

} // namespace correctiontest
