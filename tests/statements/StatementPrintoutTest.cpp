// The statement printouts over a computed statement: the balance sheet with a
// row printed only on the liabilities side, totals over the rows labelled
// exactly "A" to "D", shaded and bold sides and the header text; the
// comparative income statement with its column titles; an other report; the
// row height setting.
#include "statements/engine/StatementPrintout.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "statements/engine/StatementComputation.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QDir>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

using statements::PrintRequest;
using statements::TfmQrFkBilans;

// Computes a statement, prints it through a recording port and compares the text of the resulting
// PDF with a reference file. The port's callback leaves the latest print in pdf_ and text_, so a
// test has to check one print before it starts the next.
class StatementPrintout : public StatementTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        StatementTest::SetUp();
        ensureBalances(yearBefore());
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            // The print time is pinned before rendering, since the current time would make the
            // text differ from run to run.
            for (report::Report* r : doc.reports)
                r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
            // The counter gives successive prints in one test their own files: statement1.pdf,
            // then statement2.pdf.
            pdf_ = folder() + QStringLiteral("/statement%1.pdf").arg(++printed_);
            QString error;
            EXPECT_TRUE(report::writePdf(doc, pdf_, &error)) << error.toStdString();
            // The years are replaced by placeholders because the test data follows the clock:
            // "31.03." followed by the current year is compared as "31.03.YYYY".
            text_ = reporttest::pdfText(pdf_)
                        .replace(yearBefore(), QStringLiteral("PPPP"))
                        .replace(year(), QStringLiteral("YYYY"));
        };
        // The header text is RTF with a bold group and Polish letters, so the printed header
        // exercises both formatting and characters outside ASCII.
        exec(QStringLiteral("INSERT INTO MTEKSTY (NR, TYP, TEKST, LP, WSK) VALUES (203, '', "
                            "'{\\rtf1\\ansi\\ansicpg1250 {\\b Spółdzielnia Źródło} w Łodzi\\par}', 1, 0)"));
    }
    void TearDown() override { StatementTest::TearDown(); }
    // The sign chooses the side: a positive amount is stored as a debit, a negative one as a
    // credit without its sign. put("800", -40, -10) writes a credit of 40 for March of this year
    // and 10 for December of the year before.
    void put(const QString& account, double current, double previous) {
        balance(year(), account, period(year(), 3), 0, 0, current > 0 ? current : 0,
                current < 0 ? -current : 0);
        balance(yearBefore(), account, period(yearBefore(), 12), 0, 0, previous > 0 ? previous : 0,
                previous < 0 ? -previous : 0);
    }
    PrintRequest request(const QString& type, const QString& report) {
        PrintRequest r;
        r.type = type;
        r.report = report;
        r.description = QStringLiteral("sporządzony na dzień 31.03.") + year();
        r.activeMonth = QDate(year().toInt(), 3, 1);
        // Titles are separated by a semicolon, the previous year first, in the same order as the
        // stored amounts.
        r.columnTitles = QStringLiteral("Rok ubiegły;Rok bieżący");
        return r;
    }
    QString pdf_, text_;
    int printed_ = 0;
};

// The label "AA" is there to be left out of the totals. With rows A, B and C counted, the current
// assets come to 1500.50 + 1234567.89 = 1236068.39, without the 250 of account 200.
TEST_F(StatementPrintout, BalanceSheetPrintsBothSidesTheirTotalsAndTheHeaderText) {
    put(QStringLiteral("100"), 1500.5, 1000);
    put(QStringLiteral("200"), 250, 300);
    put(QStringLiteral("300"), 1234567.89, 0);
    put(QStringLiteral("800"), -40, -10);
    const QString bil = QStringLiteral("BIL");
    row(bil, 1, 1, QStringLiteral("100"), QStringLiteral("SA"), 0, 0, 1, QStringLiteral("A"));
    row(bil, 1, 2, QStringLiteral("200"), QStringLiteral("SA"), 0, 0, 1, QStringLiteral("AA"));
    row(bil, 1, 3, QStringLiteral("300"), QStringLiteral("SA"), 0, 0, 1, QStringLiteral("B"));
    // Account 999 has no balance, which covers a labelled row without an amount.
    row(bil, 1, 4, QStringLiteral("999"), QStringLiteral("SA"), 0, 0, 1, QStringLiteral("C"));
    row(bil, 2, 1, QStringLiteral("800"), QStringLiteral("SA"), 0, 0, -1, QStringLiteral("A"));
    // LP 5 exists on the liabilities side alone, so the assets side has no partner for it.
    row(bil, 2, 5, QStringLiteral("200"), QStringLiteral("SA"), 0, 0, 1, QStringLiteral("B"));
    // This has to come after row(), which inserts BOLD and CIEN as 0, and before the printout
    // reads them.
    exec(QStringLiteral(
        "UPDATE DEFBILRA SET BOLD = 1, CIEN = 1 WHERE TYPRAP = 'BIL' AND KOLUMNA = 1 AND LP = 1"));
    statements::ComputationRequest c;
    c.type = bil;
    ASSERT_TRUE(statements::ComputeBalanceSheet(dm(), c)) << ui().messages().join(u'\n').toStdString();

    // The report is numbered by December although March is the active month, so the request has to
    // ask for month 12 to find the computed rows.
    const PrintRequest r = request(bil, period(year(), 12));
    ASSERT_TRUE(TfmQrFkBilans::Print(dm(), r)) << ui().messages().join(u'\n').toStdString();
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("balance-sheet.txt"), pdf_));

    // The row height setting: 0 keeps the layout's own.
    TfmQrFkBilans zero(dm(), r);
    EXPECT_EQ(zero.layout().detail().height, 21);
    PrintRequest taller = r;
    taller.rowHeight = 30;
    TfmQrFkBilans thirty(dm(), taller);
    EXPECT_EQ(thirty.layout().detail().height, 30);
}

// Row 3 is calculated from the two rows above it: 900 - 300.25 = 599.75 for the current year and
// 700 - 200 = 500 for the previous one.
TEST_F(StatementPrintout, IncomeStatementAndOtherReportPrintOneColumn) {
    put(QStringLiteral("700"), -900, -700);
    put(QStringLiteral("400"), 300.25, 200);
    const QString rwp = QStringLiteral("RWP");
    row(rwp, 1, 1, QStringLiteral("[K:700]"), QStringLiteral("MA"), 0, 0, 1, QStringLiteral("A"));
    row(rwp, 1, 2, QStringLiteral("[K:400]"), QStringLiteral("WN"), 0, 0, 1, QStringLiteral("B"));
    exec(QStringLiteral("UPDATE DEFBILRA SET BOLD = 1 WHERE TYPRAP = 'RWP' AND LP = 3"));
    row(rwp, 1, 3, QStringLiteral("[1]-[2]"), {}, 1, 0, 1, QStringLiteral("C"));
    statements::ComputationRequest c;
    c.type = rwp;
    ASSERT_TRUE(statements::ComputeIncomeStatement(dm(), c)) << ui().messages().join(u'\n').toStdString();
    PrintRequest r = request(rwp, period(year(), 12));
    r.description = QStringLiteral("za okres od 01.01.") + year() + QStringLiteral(" do 31.03.") + year();
    ASSERT_TRUE(TfmQrFkBilans::Print(dm(), r));
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("income-statement.txt"), pdf_));
    // Without a row height in the request this layout uses 17, where the balance sheet uses 21.
    EXPECT_EQ(TfmQrFkBilans(dm(), r).layout().detail().height, 17);

    const QString other = QStringLiteral("X1");
    row(other, 1, 1, QStringLiteral("400"), QStringLiteral("WN"), 0, 0, 1, QStringLiteral("1"));
    // The other report goes through the same computation call as the balance sheet; the request is
    // reused with a new type.
    c.type = other;
    ASSERT_TRUE(statements::ComputeBalanceSheet(dm(), c)) << ui().messages().join(u'\n').toStdString();
    PrintRequest o = request(other, period(year(), 12));
    o.reportTitle = QStringLiteral("Zestawienie kosztów rodzajowych");
    o.description = QStringLiteral(" za okres od 01.01.") + year() + QStringLiteral(" do 31.03.") + year();
    ASSERT_TRUE(TfmQrFkBilans::Print(dm(), o));
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("other-report.txt"), pdf_));
}

} // namespace
} // namespace statementtest
