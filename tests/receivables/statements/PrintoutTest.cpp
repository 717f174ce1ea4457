// The aging printout: the ticked columns placed at run time, the contractor
// lines alone or with their invoices, drawn to PDF and compared with
// reviewed texts.
#include "tests/receivables/statements/AgingFixture.h"

#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "receivables/statements/AgingPrintout.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace agingtest {
namespace {

using receivables::AgingPrintRequest;
using receivables::TfmQRANOKRES;

class AgingPrintout : public AgingTest {
protected:
    void SetUp() override {
        AgingTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(10, QStringLiteral("Alfa"),
                   {{"MIEJSCE", QStringLiteral("Łódź")},
                    {"GRUPA_AN", QStringLiteral("A1")},
                    {"LIMIT_NAL", testsupport::dec("1500")}});
        contractor(20, QStringLiteral("Beta"), {{"MIEJSCE", QStringLiteral("Kraków")}});
        for (bool payables : {false, true}) {
            invoice(payables, {10, "FA/1", d(5, 20), d(6, 3), "100"});
            invoice(payables, {10, "FA/2", d(5, 1), d(5, 10), "30.50"});
            invoice(payables, {20, "FB/1", d(6, 5), d(6, 19), "50"});
            receivables::AgingChoices c = choices(payables);
            c.gross = true;
            EXPECT_EQ(compute(c), QString());
        }
    }
    // The text of the printout, the year of the fixture written as "YYYY".
    QString print(bool payables, bool invoices, const QStringList& fields) {
        receivables::AgingViews views(dm());
        receivables::AgingViewOptions o;
        o.payables = payables;
        o.routes = !payables;
        EXPECT_TRUE(views.OpenAnalysis(o, kUser));
        const auto columns = receivables::DefinePrintColumns(views.Periods(), false, false, true);
        AgingPrintRequest r;
        r.payables = payables;
        r.invoices = invoices;
        r.gross = true;
        r.companyName = QStringLiteral("Firma Testowa");
        for (const auto& c : columns)
            if (fields.contains(c.field)) r.checked << receivables::PrintColumnItem(c);
        TfmQRANOKRES report(views, columns, r);
        report.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        const QString pdf = folder() + QStringLiteral("analiza.pdf");
        QString error;
        EXPECT_TRUE(report::writePdf(report, pdf, &error)) << error.toStdString();
        pdfPath = pdf;
        return reporttest::pdfText(pdf).replace(QString::number(year()), QStringLiteral("YYYY"));
    }
    QString pdfPath;
};

TEST_F(AgingPrintout, ContractorLinesWithTheTickedColumnsAndTheirSums) {
    const QString text = print(
        false, false, {"KOD", "NAZWA", "MIEJSCE", "RAZEM_NAL", "BIEZACE", "OKRES1", "OKRES2", "BRUTTO"});
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("aging-contractors.txt"), pdfPath));
}

// The analysis group and the limit come from the contractor card: printed
// on his line, the limit summed under them.
TEST_F(AgingPrintout, GroupAndLimitPrintTheContractorsValues) {
    const QString text = print(false, false, {"KOD", "NAZWA", "GRUPA_AN", "LIMIT_NAL", "RAZEM_NAL"});
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("aging-group-limit.txt"), pdfPath));
}

TEST_F(AgingPrintout, InvoicesStandUnderTheirContractor) {
    const QString text = print(true, true, {"KOD", "NAZWA", "RAZEM_NAL", "BIEZACE", "OKRES1", "OKRES2"});
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("aging-invoices.txt"), pdfPath));
}

TEST_F(AgingPrintout, WithoutAmountColumnsInvoicesShowNumberAndDatesOnly) {
    const QString text = print(false, true, {"KOD", "NAZWA"});
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("aging-invoices-no-amounts.txt"), pdfPath));
}

TEST_F(AgingPrintout, NoColumnTickedPrintsLineNumbersAndTheTitle) {
    const QString text = print(false, false, {});
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("aging-no-columns.txt"), pdfPath));
}

} // namespace
} // namespace agingtest
