// The printout of the month's write-offs drawn to PDF and compared with its
// reviewed text: the items by account, each with its account line and its
// splits on their sides, and the totals of the items and the splits.
#include "ledger/accruals/WriteOffPrintout.h"
#include "ledger/accruals/WriteOffs.h"
#include "platform/report/Render.h"
#include "tests/ledger/accruals/AccrualsFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using namespace ledger::accruals;

class WriteOffPrintout : public AccrualsTest {};

TEST_F(WriteOffPrintout, ItemsWithTheirSplitsAndTotals) {
    const int y = year().toInt();
    const int rent =
        enter(period(5), QDate(y, 5, 1), QDate(y, 5, 31), 10000, 10000, kDailyRate, QStringLiteral("FA/7"));
    addSplit(rent, QStringLiteral("401"), QStringLiteral("WN"), core::Decimal(50, 0));
    addSplit(rent, QStringLiteral("402"), QStringLiteral("WN"), core::Decimal(49, 0));
    const int insurance =
        enter(period(5), QDate(y, 4, 1), QDate(y, 7, 30), 122000, 90000, kDailyRate, QStringLiteral("FA/3"));
    exec(QStringLiteral("UPDATE RMK_KOSZTY SET KONTO = '641', STRONA = 'WN' WHERE NR_PACZKI = %1")
             .arg(insurance));
    addSplit(insurance, QStringLiteral("409"), QStringLiteral("MA"), core::Decimal(100, 0));
    ASSERT_TRUE(ComputeWriteOffs(db(), period(5), 7));

    TfmQRPotrMRK layout(db(), period(5), QStringLiteral("Firma Testowa"));
    // The totals are those of the items and of the splits.
    const auto sums = fb::readRow(db(),
                                  QStringLiteral("SELECT SUM(WART_POCZ), SUM(WART_BO), SUM(POTRACENIE), "
                                                 "SUM(WART_KON) FROM RMK_KOSZTY WHERE ROKMC = :R"),
                                  {{QStringLiteral("R"), period(5)}});
    EXPECT_EQ(layout.totals().value, sums->at(0).toMoney());
    EXPECT_EQ(layout.totals().before, sums->at(1).toMoney());
    EXPECT_EQ(layout.totals().amount, sums->at(2).toMoney());
    EXPECT_EQ(layout.totals().left, sums->at(3).toMoney());
    EXPECT_EQ(layout.totals().splits, zl(10000 + 31256));

    layout.report().printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
    const QString pdf = folder() + QStringLiteral("/writeoffs.pdf");
    QString error;
    ASSERT_TRUE(report::writePdf(layout.report(), pdf, &error)) << error.toStdString();
    QString text = reporttest::pdfText(pdf);
    text.replace(year(), QStringLiteral("YYYY"));
    EXPECT_TRUE(
        reporttest::matchesReferenceIn(text, QStringLiteral("write-offs.txt"), pdf,
                                       QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/../../accruals/reference"),
                                       QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/accruals")));
}

} // namespace
} // namespace ledgertest
