// The printout of the sales blocks through its PDF text: the set blocks by
// group and customer with the customer totals only for more than one row and
// the group sums, and the lifted blocks with their lift dates.
#include "tests/trade/blocks/BlocksFixture.h"

#include "core/params/Param.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "trade/blocks/BlocksPrintout.h"

#include <gtest/gtest.h>

namespace blockstest {
namespace {

using namespace trade::blocks;

// Seeds set and lifted blocks of three contractors, sends the report to a PDF through the
// recording print port, and compares the text of that PDF with a reference. print() starts the
// run, the port's hook writes the file and notes the report's name, and the test then reads both.
// The hook must be in place before print() is called, because the report reaches the test only
// through it.
class BlocksPrintout : public BlocksTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        BlocksTest::SetUp();
        if (HasFatalFailure()) return;
        core::ParamStore().SetCompanyName(QStringLiteral("Przedsiębiorstwo Handlowe ZORV"));
        group(QStringLiteral("H1"), QStringLiteral("Hurtownie śląskie"));
        contractor(1, QStringLiteral("Alfa"), QStringLiteral("H1"), QStringLiteral("Kraków"),
                   QStringLiteral("Długa 5"), QStringLiteral("12 345 67 89"));
        contractor(2, QStringLiteral("Beta"), QStringLiteral("H1"), QStringLiteral("Tarnów"));
        contractor(4, QStringLiteral("Delta"), QStringLiteral("ZZ"), QStringLiteral("Wieliczka"));
        // Alfa's two rows, 1234.50 + 100.00 = 1334.50, call for a customer total. Beta has only
        // one row that is still set, so it gets none.
        block({QDate(2024, 3, 15), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 15), "1234.50"});
        block({QDate(2024, 3, 15), 1, "FS/2", QDate(2024, 2, 10), QDate(2024, 3, 20), "100.00"});
        block({QDate(2024, 3, 16), 2, "FS/7", QDate(2024, 1, 5), QDate(2024, 1, 20), "50.00"});
        block({QDate(2024, 3, 16), 4, "FS/11", QDate(2024, 2, 2), QDate(2024, 3, 1), "7.00"});
        // Status 2 with a lift date makes a lifted block. This one and the next have different
        // lift dates, so a mixed-up date would show in the text.
        block({QDate(2024, 3, 16), 2, "FS/8", QDate(2024, 2, 2), QDate(2024, 3, 1), "3.00", 2, 0,
               QDate(2024, 3, 18)});
        block({QDate(2024, 3, 16), 4, "FS/12", QDate(2024, 2, 2), QDate(2024, 3, 1), "1.00", 2, 0,
               QDate(2024, 3, 19)});
        printPort_.onReport = [this](report::Report& r) {
            // The print time is fixed, as the current time would make the text differ from the
            // reference on every run.
            r.printTime = QDateTime(QDate(2024, 3, 20), QTime(9, 15));
            pdf_ = folder() + QStringLiteral("blokady.pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
            names_ << r.name;
        };
    }
    void TearDown() override { BlocksTest::TearDown(); }
    void print(BlockView view) {
        // The group names are taken from this dataset further down, so it is opened before the
        // call.
        md_->Open(QStringLiteral("IBtblGrupyK"));
        PrintChoice c;
        c.view = view;
        c.after = QDate(2024, 3, 10);
        ASSERT_TRUE(PrintBlocks(dm().IBDatabaseZORV(), c, QDate(2024, 3, 20),
                                GroupNamesOf(md_->dataset(QStringLiteral("IBtblGrupyK")))));
    }
    QString pdf_;
    QStringList names_;
};

TEST_F(BlocksPrintout, SetBlocksByGroupAndCustomer) {
    print(BlockView::Set);
    // One name in the list also proves that exactly one report was printed.
    EXPECT_EQ(names_, QStringList{QStringLiteral("TfmQrBlokadySprz")});
    EXPECT_TRUE(
        reporttest::matchesReference(reporttest::pdfText(pdf_), QStringLiteral("zalozone.txt"), pdf_));
    // A4 laid on its side, in points: 842 wide and 595 high.
    EXPECT_EQ(reporttest::pdfPageSizes(pdf_).value(0), QStringLiteral("842 x 595"));
}

TEST_F(BlocksPrintout, LiftedBlocksShowTheirLiftDates) {
    print(BlockView::Lifted);
    EXPECT_TRUE(reporttest::matchesReference(reporttest::pdfText(pdf_), QStringLiteral("zdjete.txt"), pdf_));
}

} // namespace
} // namespace blockstest
