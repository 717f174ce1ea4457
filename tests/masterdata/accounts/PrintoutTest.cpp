// The printout of the chart of accounts: the accounts of a range, drawn to
// PDF and compared with its reviewed text; a blank bound is refused.
#include "tests/masterdata/accounts/AccountsFixture.h"

#include "masterdata/ChartOfAccounts.h"
#include "masterdata/ChartPrintout.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QDate>

using accounttest::AccountsTest;
using masterdata::ChartPrintKind;
using masterdata::ChartPrintRequest;

namespace {

// Prints a range of the chart of accounts to PDF and compares its text with a stored reference.
// The path runs from a request, checked by CheckChartPrintRange, through OpenChartPrintRows, which
// fills the rows, to the report that draws them. The accounts of SetUp lie on both sides of the
// range: 302 and 501 are outside it, and 4XA begins with 4 but sorts after "4X", while 490 sorts
// before it. The other test covers only the check of the bounds.
class ChartPrintout : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        account(QStringLiteral("302"), QStringLiteral("Rozliczenie zakupu"), QStringLiteral("S"));
        account(QStringLiteral("4"), QStringLiteral("Koszty według rodzajów"), QStringLiteral("S"));
        account(QStringLiteral("401"), QStringLiteral("Zużycie materiałów"), QStringLiteral("S"),
                QStringLiteral("4"));
        account(QStringLiteral("401-01"), QStringLiteral("Materiały biurowe"), QStringLiteral("A"),
                QStringLiteral("401"));
        account(QStringLiteral("402"), QStringLiteral("Usługi obce"), QStringLiteral("S"),
                QStringLiteral("4"));
        account(QStringLiteral("4XA"), QStringLiteral("Poza zakresem"), QStringLiteral("A"),
                QStringLiteral("4"));
        account(QStringLiteral("490"), QStringLiteral("Rozliczenie kosztów"), QStringLiteral("S"),
                QStringLiteral("4"));
        account(QStringLiteral("501"), QStringLiteral("Koszty działalności"), QStringLiteral("S"));
    }
};

TEST_F(ChartPrintout, TheRangeFourToFourPrintsTheAccountsBelowFourX) {
    data::DataSet rows;
    fb::Transaction tr(dm().IBDatabaseZORV());
    rows.setDatabase(&dm().IBDatabaseZORV(), &tr);
    ChartPrintRequest request;
    request.kind = ChartPrintKind::Range;
    request.from = QStringLiteral("4");
    // The trailing space is deliberate: a padded bound must pass the check and still mean 4.
    request.to = QStringLiteral("4 ");
    ASSERT_TRUE(masterdata::CheckChartPrintRange(request));
    masterdata::OpenChartPrintRows(rows, request);
    // The title's year is the active one; the reference names it "YYYY".
    masterdata::TfmQRPlanKont report(rows, QString::number(year), QStringLiteral("Firma Testowa"));
    // A fixed time keeps the report from depending on the moment of the run.
    report.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
    const QString pdf = folder() + QStringLiteral("plan.pdf");
    QString error;
    ASSERT_TRUE(report::writePdf(report, pdf, &error)) << error.toStdString();
    QString text = reporttest::pdfText(pdf);
    // Replaces each occurrence of the active year in the text, so the same reference serves
    // whatever year the fixture uses.
    text.replace(QString::number(year), QStringLiteral("YYYY"));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("chart-range-4.txt"), pdf));
}

TEST_F(ChartPrintout, ABlankBoundIsRefused) {
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {{"", "4"}, {"4", "  "}};
    for (const Case& c : cases) {
        // Drops the message of the previous round, so each case must produce exactly one of its
        // own. The bounds tried are an empty lower one and an upper one of spaces only.
        ui().clear();
        ChartPrintRequest request{
            ChartPrintKind::Range, QString::fromLatin1(c.from), QString::fromLatin1(c.to), {}};
        EXPECT_FALSE(masterdata::CheckChartPrintRange(request));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Źle wybrany zakres kont !")});
    }
    ui().clear();
    // The bounds matter for a range only: printing all accounts with both left empty is accepted
    // without a message.
    EXPECT_TRUE(masterdata::CheckChartPrintRange({ChartPrintKind::All, {}, {}, {}}));
    EXPECT_TRUE(ui().messages().isEmpty());
}

} // namespace
