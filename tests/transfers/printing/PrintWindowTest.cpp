// The print window over a test database: print mode lists approved
// transfers only, prints the chosen ones and sums them; the archive entry
// of the main menu opens it in archive mode, which moves the chosen ones.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "tests/transfers/printing/PrintingFixture.h"
#include "transfers/windows/fPrzelDruk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace printingtest {

namespace {

using transfers::TfmPrzelDruk;

// Runs the real window over three transfers of May 2024, one of them not approved, so that the
// length of the list tells the modes apart.
class PrintWindow : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        // The module is registered globally for the window's use, so it has to exist before a
        // window is opened and outlive it.
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
        // Month and year in one string. The window derives its date range from it, 1 to 31 May
        // 2024, and the dates the fixture gives the transfers fall inside.
        core::g().ActiveMonth = QStringLiteral("052024");
        transfer(1, QStringLiteral("P24/00001"), 110, "10.00");
        // A blank ZATW replaces the default "T", which makes this the one unapproved transfer.
        // Print mode leaves it out, so the sum there is 10.00 + 30.50 = 40.50.
        transfer(2, QStringLiteral("P24/00002"), 110, "20.00",
                 {{QStringLiteral("ZATW"), QStringLiteral(" ")}});
        transfer(3, QStringLiteral("P24/00003"), 110, "30.50");
    }
    // The window goes first, then the module, then the base fixture, so nothing is destroyed while
    // the window still uses it. The QPointer turns null if the window was deleted earlier, and the
    // step is then skipped.
    void TearDown() override {
        if (TfmPrzelDruk* w = window) {
            w->close();
            delete w;
        }
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        PrintingTest::TearDown();
    }
    // Gives -1 for a closed data set, so that a list which was not opened cannot pass for an empty
    // one.
    int listed() {
        data::DataSet& ds = przelewy().tblPrzelewy();
        return ds.active() ? ds.recordCount() : -1;
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    QPointer<TfmPrzelDruk> window;
};

TEST_F(PrintWindow, PrintModeListsApprovedTransfersAndPrintsTheChosen) {
    // The mode is taken from this global when the window opens, so it has to be set before
    // pokaz().
    core::g().PickListQuery = QStringLiteral("DRUKPRZEL");
    window = TfmPrzelDruk::pokaz();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->dateFrom()->date(), QDate(2024, 5, 1));
    EXPECT_EQ(window->dateTo()->date(), QDate(2024, 5, 31));
    EXPECT_EQ(listed(), 2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Wydruk przelewów"));
    EXPECT_TRUE(window->approveButton()->isHidden());
    EXPECT_TRUE(window->deleteButton()->isHidden());

    // Nothing is chosen yet: the click must end in the message and must not reach the preview.
    window->printButton()->click();
    EXPECT_EQ(ui().messages(), QStringList{"Nie wybrano żadnego przelewu"});
    EXPECT_TRUE(shown.empty());

    window->SelectAll();
    EXPECT_EQ(window->sumLabel()->text(), QStringLiteral("Suma zaznaczonych przelewów: 40.50"));
    // Index 2 leads to the same form as a copies choice of 3 in a print run. The two listed
    // transfers come out in one preview of two pages.
    window->copies()->setCurrentIndex(2);
    window->printButton()->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrNowyPrzelew"));
    EXPECT_EQ(shown[0].pageCount, 2);
}

// The approval list shows approved and unapproved transfers apart: the
// approved ones on a pale yellow background.
TEST_F(PrintWindow, ApprovedTransfersStandOnPaleYellow) {
    core::g().PickListQuery = QStringLiteral("ZATWPRZEL");
    window = TfmPrzelDruk::pokaz();
    ASSERT_TRUE(window);
    // The approval mode says what it is for.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zatwierdzanie przelewów"));
    data::DataSet& ds = przelewy().tblPrzelewy();
    ASSERT_EQ(listed(), 3);
    widgets::DataSetModel* m = window->grid()->model();
    const int nprzel = ds.fieldIndex(QStringLiteral("NPRZEL"));
    // The rows are told apart by their number, not their position, so the check does not depend on
    // the sort order. The unapproved transfer must give no background value, which leaves the grid
    // its own colour.
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QVariant background = m->data(m->index(row, 0), Qt::BackgroundRole);
        if (ds.valueAt(row, nprzel).toString().trimmed() == u"P24/00002")
            EXPECT_FALSE(background.isValid());
        else
            EXPECT_EQ(background.value<QColor>(), QColor(0xFF, 0xFF, 0xE1));
    }
}

TEST_F(PrintWindow, ArchiveEntryMovesTheChosenTransfers) {
    // Print mode is set on purpose: the menu entry has to open the window in archive mode in spite
    // of it.
    core::g().PickListQuery = QStringLiteral("DRUKPRZEL");
    core::OpenMenuWindow(QStringLiteral("TdmPrzelewy.ShowArchiveTransfers"), {});
    window = TfmPrzelDruk::pokaz1(); // the window the menu entry opened
    ASSERT_TRUE(window);
    EXPECT_EQ(window->mode(), transfers::printing::ArchiveMode);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Przenoszenie przelewów do archiwum"));
    EXPECT_EQ(window->printButton()->text(), QStringLiteral("&Przenieś zaznaczone przelewy"));
    EXPECT_EQ(listed(), 3) << "the archive takes transfers whatever their approval";
    window->SelectAll();
    // The move asks for confirmation during the click, so the answer has to be queued first.
    ui().answer(core::Answer::Yes);
    window->printButton()->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ FROM ARCHPRZEL ORDER BY KLUCZ")),
              (QStringList{"1", "2", "3"}));
    // 0 and not -1: the data set is still open after the move and has no transfers left.
    EXPECT_EQ(listed(), 0);
}

} // namespace

} // namespace printingtest
