// The statement printouts: each form and layout drawn to PDF and compared
// with reviewed texts, and the rules of their lines and totals.
#include "tests/receivables/invoices/StatementsFixture.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/report/Render.h"
#include "receivables/statements/StatementPrintouts.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using receivables::InvoiceStatementChoices;
using receivables::StatementLayout;
using receivables::StatementPrintRequest;

namespace invoicestatements {
namespace {

// A real date, not a null: row() writes DATA_ZAPL as null only for an invalid QDate, so kEmpty and
// a left-out paidOn reach the table as different values.
const QDate kEmpty(1899, 12, 30);

// Each test stores settlement rows, builds a statement from its choices and passes it with a
// matching request to print(), which draws the PDF and returns its text. The last PDF stays in
// pdfPath for the comparisons and the page checks.
class InvoiceStatementPrintouts : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // A fatal failure in the base SetUp() ends only that function, so without this test the
        // contractors would be inserted into a fixture that is not ready.
        if (HasFatalFailure()) return;
        // The address columns make up the heading "10 1234563218 Alfa Łódź Długa 5 m 2" that the
        // page break test looks for, so a change here changes that heading and the reviewed texts.
        contractor(10, "Alfa",
                   {{"MIEJSCE", "Łódź"},
                    {"ULICA", "Długa"},
                    {"NR_DOMU", "5"},
                    {"NR_LOKALU", "2"},
                    {"NIP", "1234563218"}});
        contractor(20, "Beta", {{"MIEJSCE", "Kraków"}});
    }
    // The text of the printout of the statement the choices give, the
    // fixture's year written as "YYYY".
    QString print(const receivables::InvoiceStatement& st, StatementPrintRequest r) {
        fb::Database& db = dm().IBDatabaseZORV();
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        data::DataSet ds;
        ds.setDatabase(&db, &tr);
        st.applyTo(ds);
        ds.open();
        // Label and company name are set here for every request, so a value a test puts in these
        // two fields is overwritten.
        r.sideLabel = receivables::SideLabel(r.choices);
        r.companyName = QStringLiteral("Firma Testowa");
        // The report is built while the data set is open, but drawn only after the data set is
        // closed and the transaction committed, so drawing must not depend on the open query.
        std::unique_ptr<report::Report> report = receivables::MakeStatementReport(db, ds, r);
        ds.close();
        tr.commit();
        // A fixed print time keeps the clock out of the compared text.
        report->printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        // The file is named after the report, so printouts of the same name share one path and the
        // later one replaces the earlier. Compare a text before printing again.
        const QString pdf = folder() + report->name + QStringLiteral(".pdf");
        QString error;
        EXPECT_TRUE(report::writePdf(*report, pdf, &error)) << error.toStdString();
        pdfPath = pdf;
        // Dates with a two-digit year too.
        const QString yy = QString::number(year() % 100).rightJustified(2, u'0');
        // The four digits of the year are replaced wherever they stand, not only in dates, so
        // amounts and numbers in test rows should not contain them.
        return reporttest::pdfText(pdf)
            .replace(QString::number(year()), QStringLiteral("YYYY"))
            .replace(QRegularExpression(QStringLiteral("(\\d\\d\\.\\d\\d\\.)") + yy + QStringLiteral("\\b")),
                     QStringLiteral("\\1YY"));
    }
    StatementPrintRequest request(int form, StatementLayout layout, const InvoiceStatementChoices& c,
                                  const QString& title) {
        StatementPrintRequest r;
        r.form = form;
        r.layout = layout;
        r.choices = c;
        r.title = title;
        return r;
    }
    QString pdfPath;
};

TEST_F(InvoiceStatementPrintouts, IssuedInvoicesPerContractorPerDateAndOneLinePerContractor) {
    // The extra NETTO replaces the one row() takes from the value: F1 has 81.30 net of 100.
    row({10, "F1", d(3, 5), d(3, 20), "100", "0", kEmpty}, {{"NETTO", testsupport::dec("81.30")}});
    // A payment is a row of its own with value 0 and the same number and dates as its invoice.
    // Here 60 of the 100 is paid and 40 stays open.
    row({10, "F1", d(3, 5), d(3, 20), "0", "60", d(3, 10)},
        {{"NETTO", testsupport::dec("0")}, {"DOW_ZAPL", "KP/1"}});
    row({20, "F2", d(3, 7), d(3, 21), "50", "0", kEmpty}, {{"NETTO", testsupport::dec("50")}});
    InvoiceStatementChoices c = choices(0);
    const QString title = QStringLiteral("WYKAZ WYSTAWIONYCH FAKTUR W OKRESIE OD 01.03.YYYY DO 31.03.YYYY");
    // Beta's single line gets no contractor total.
    QString text =
        print(receivables::IssuedInvoicesStatement(c), request(1, StatementLayout::Contractor, c, title));
    // Alfa has two lines, the entry and the payment of F1, and so gets the one total.
    EXPECT_EQ(text.count(QStringLiteral("RAZEM KONTRAHENT")), 1);
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy1-contractor.txt"), pdfPath));
    // The order of the rows comes from the choices and the grouping from the layout, so the two
    // are changed together.
    c.sort = 1;
    text = print(receivables::IssuedInvoicesStatement(c), request(1, StatementLayout::Date, c, title));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy1-date.txt"), pdfPath));
    // The statement now gives sums per contractor instead of invoice rows, which is what the
    // PerContractor layout is given to draw.
    c.perInvoice = false;
    text =
        print(receivables::IssuedInvoicesStatement(c), request(1, StatementLayout::PerContractor, c, title));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy1-per-contractor.txt"), pdfPath));
}

TEST_F(InvoiceStatementPrintouts, RrPrintoutDropsWhatWasPaidWithinTheUnpaidPeriod) {
    // Kind 4 reads the rows with FV 6, so each row of this test needs this column in place of the
    // default 0.
    const testsupport::Columns rr{{"FV", 6}};
    // Alfa: RR1 part paid inside the unpaid period, RR2 paid in full inside it.
    row({10, "RR1", d(3, 2), d(3, 20), "40", "0", kEmpty, 1}, rr);
    // 15 of 40 is paid on 16.03, inside the unpaid period, so 25 is left and RR1 stays.
    row({10, "RR1", d(3, 2), d(3, 20), "0", "15", d(3, 16), 1}, rr);
    row({10, "RR2", d(3, 3), d(3, 20), "30", "0", kEmpty, 1}, rr);
    // The payment row brings RR2 to 30 - 30 = 0 inside the period, so the whole invoice must go,
    // its entry included.
    row({10, "RR2", d(3, 3), d(3, 20), "0", "30", d(3, 18), 1}, rr);
    // Beta: paid after the statement period, in full inside the unpaid period.
    row({20, "RR3", d(3, 4), d(3, 20), "25", "25", d(4, 10), 1}, rr);
    InvoiceStatementChoices c = choices(4);
    // Side 0 reads the rows with ROBR 1, the side given as the last value of the rows above.
    c.side = 0;
    c.unpaidFrom = d(3, 1);
    // The unpaid period runs past the end of the statement period, 31.03, so that the payment of
    // RR3 on 10.04 falls inside it.
    c.unpaidTo = d(4, 30);
    const QString text = print(receivables::IssuedInvoicesStatement(c),
                               request(1, StatementLayout::Contractor, c, QStringLiteral("RR")));
    EXPECT_TRUE(text.contains(QStringLiteral("RR1")));
    EXPECT_FALSE(text.contains(QStringLiteral("RR2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("RR3"))) << text.toStdString();
    // RR3 is Beta's only invoice, so with it the contractor's heading has to disappear as well.
    EXPECT_FALSE(text.contains(QStringLiteral("Beta")));
}

TEST_F(InvoiceStatementPrintouts, UnsettledInvoicesShowOverpaymentAsMa) {
    // Paid 110 against 100, the balance is -10. This is the overpayment the reviewed text shows on
    // the other side.
    row({10, "U1", d(3, 2), d(3, 16), "100", "110", d(3, 3)},
        {{"KONTO_BANK", "PL61109010140000071219812874"}});
    // Partly paid, with 80 - 30 = 50 open, beside U3 below with nothing paid.
    row({20, "U2", d(3, 3), d(3, 17), "80", "30", d(3, 4)});
    row({20, "U3", d(3, 4), d(3, 18), "20", "0", kEmpty});
    InvoiceStatementChoices c = choices(1);
    const QString title = QStringLiteral("WYKAZ FAKTUR NIEUREGULOWANYCH ZA OKRES 01.03.YYYY - 31.03.YYYY");
    QString text =
        print(receivables::UnsettledInvoicesStatement(c), request(2, StatementLayout::Contractor, c, title));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy2-contractor.txt"), pdfPath));
    c.sort = 2;
    StatementPrintRequest r = request(2, StatementLayout::Date, c, title);
    // Sort 2 goes with grouping by due date, so this flag is set together with it.
    r.dueDateGrouping = true;
    text = print(receivables::UnsettledInvoicesStatement(c), r);
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy2-date.txt"), pdfPath));
}

TEST_F(InvoiceStatementPrintouts, OverdueDaysCountFromTheStatementDay) {
    // Due on 10.03 and counted to the statement day 25.03, P1 is 15 days overdue with 60 open. P2,
    // due on 20.03, is 5 days overdue with 70 open.
    row({10, "P1", d(3, 2), d(3, 10), "100", "40", d(3, 5)});
    row({20, "P2", d(3, 3), d(3, 20), "70", "0", kEmpty});
    InvoiceStatementChoices c = choices(3);
    // For this kind date1 is the day the statement is made for, not the start of a period, so the
    // default from choices() is replaced.
    c.date1 = d(3, 25);
    const QString title =
        QStringLiteral("WYKAZ FAKTUR NIEUREGULOWANYCH PRZETERMINOWANYCH NA DZIEŃ 25.03.YYYY");
    QString text =
        print(receivables::OverdueInvoicesStatement(c), request(3, StatementLayout::Contractor, c, title));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy3-contractor.txt"), pdfPath));
    c.sort = 1;
    text = print(receivables::OverdueInvoicesStatement(c), request(3, StatementLayout::Date, c, title));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy3-date.txt"), pdfPath));
}

TEST_F(InvoiceStatementPrintouts, PaidInvoicesLeaveAMissingPaymentDateBlank) {
    row({10, "Z1", d(3, 2), d(3, 16), "100", "0", kEmpty});
    // Z1 is paid two days before its due date, 16.03, and belongs to the first printout. Z2 below
    // is paid on 15.03, five days after 10.03, and belongs to the second.
    row({10, "Z1", d(3, 2), d(3, 16), "0", "100", d(3, 14)});
    row({20, "Z2", d(3, 3), d(3, 10), "60", "0", kEmpty});
    row({20, "Z2", d(3, 3), d(3, 10), "0", "50", d(3, 15)});
    InvoiceStatementChoices c = choices(5);
    c.date1 = d(3, 31);
    StatementPrintRequest r =
        request(4, StatementLayout::Contractor, c,
                QStringLiteral("WYKAZ FAKTUR ZAPŁACONYCH W TERMINIE WG STANU NA DZIEŃ 31.03.YYYY"));
    r.procedurePath = true;
    r.periodLabel = QStringLiteral("Faktury wystawione w okresie od 01.03.YYYY do 31.03.YYYY");
    // The second argument picks the payments: 2 takes those made by the due date, 1 those made
    // after it. It has to agree with the kind, 5 here and 2 below.
    QString text = print(receivables::PaidInvoicesStatement(c, 2), r);
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy4-contractor.txt"), pdfPath));
    // Kind 2 on the sales side: each payment line beside its whole invoice.
    c = choices(2);
    c.date1 = d(3, 31);
    c.sort = 1;
    // The request is built anew, so procedurePath from the first printout does not carry over.
    r = request(4, StatementLayout::Date, c,
                QStringLiteral("WYKAZ FAKTUR ZAPŁACONYCH PO TERMINIE WG STANU NA DZIEŃ 31.03.YYYY"));
    r.daysLabel = QStringLiteral("Dni zwloki: 1 - 999999");
    r.periodLabel = QStringLiteral("Faktury wystawione w okresie od 01.03.YYYY do 31.03.YYYY");
    text = print(receivables::PaidInvoicesStatement(c, 1), r);
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("windy4-date.txt"), pdfPath));
}

TEST_F(InvoiceStatementPrintouts, RouteGroupsNameTheirRouteAndSumIt) {
    // The route's name comes from this table, while the settlement rows hold only its number.
    insert("TRASY", {{"TRASA", 1}, {"NAZWA", "Północ"}});
    row({10, "P1", d(3, 2), d(3, 10), "100", "40", d(3, 5)}, {{"TRASA", 1}});
    row({20, "P2", d(3, 3), d(3, 20), "70", "0", kEmpty}, {{"TRASA", 1}});
    InvoiceStatementChoices c = choices(3);
    c.date1 = d(3, 25);
    c.sortByRoute = true;
    c.routes = {1};
    const QString text = print(receivables::OverdueInvoicesStatement(c),
                               request(3, StatementLayout::Contractor, c, QStringLiteral("T")));
    // Both contractors are on route 1, so the route is named once, above the two of them.
    EXPECT_EQ(text.count(QStringLiteral("TRASA:1 Północ")), 1) << text.toStdString();
    // The values add up to 100 + 70 = 170 and the open amounts to 60 + 70 = 130.
    EXPECT_TRUE(text.contains(QStringLiteral("RAZEM TRASA 1 170.00 130.00"))) << text.toStdString();
}

TEST_F(InvoiceStatementPrintouts, AContractorContinuedOnANewPageIsNamedAgain) {
    // Sixty invoices of one contractor, N001 to N060, are more than a page holds, so the break
    // falls inside the contractor's group.
    for (int i = 1; i <= 60; ++i)
        row({10, QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(), d(3, 2),
             d(3, 16), "10"});
    InvoiceStatementChoices c = choices(1);
    print(receivables::UnsettledInvoicesStatement(c),
          request(2, StatementLayout::Contractor, c, QStringLiteral("T")));
    const QStringList pages = reporttest::pdfPageTexts(pdfPath);
    // An assertion that ends the test, since pages[1] below does not exist when all fits on one
    // page.
    ASSERT_GE(pages.size(), 2);
    const QString heading = QStringLiteral("10 1234563218 Alfa Łódź Długa 5 m 2");
    // On the first page only the contractor's own heading names it.
    EXPECT_EQ(pages[0].count(heading), 1) << pages[0].toStdString();
    EXPECT_EQ(pages[1].count(heading), 1) << pages[1].toStdString();
    const QString second = pages[1];
    // The repeated name has to stand below the column headings of the new page, not above them.
    EXPECT_LT(second.indexOf(QStringLiteral("Nr faktury")), second.indexOf(heading));
}

} // namespace
} // namespace invoicestatements
