// The PDF text of a one-report cash report, a KP voucher and the accounting
// note against reviewed references.

#include "cash/printouts/CashReportPrint.h"
#include "cash/printouts/CashStatements.h"
#include "cash/printouts/VoucherLayouts.h"
#include "platform/report/Render.h"
#include "tests/cash/printouts/PrintoutsFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cashtest {

namespace {

// The text has to parse, because the result is dereferenced unchecked; meant for literals known to
// be well formed.
core::Money m(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

// Writes the document to a PDF in a temporary directory and returns the text read back from it.
// The directory is removed when dir goes out of scope, so the text has to be read before the
// return.
QString pdfOf(const report::CompositeReport& doc, const QString& name) {
    // The reference texts are stored, so a time that changed from run to run could not match them.
    // The document is const, but its reports are reached through pointers and can still be set.
    for (report::Report* r : doc.reports)
        r->printTime = fixedPrintTime();
    QTemporaryDir dir;
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    QString error;
    // EXPECT rather than ASSERT: a function that returns a value cannot use the fatal macros, so
    // after a failed write the text is still asked for.
    EXPECT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
    return reporttest::pdfText(path);
}

} // namespace

TEST(CashPrintoutPdf, OneReportCashReportMatchesItsReference) {
    cash::CashReportRequest r;
    r.registerNo = 3;
    r.registerAccount = QStringLiteral("100");
    r.reportNumber = QStringLiteral("R2");
    r.reportDate = QDate(2024, 3, 10);
    const cash::CashReportBalances b{m("150.00"), m("130.00"), QStringLiteral("R2"), QDate(2024, 3, 10)};
    cash::CashReportData d;
    d.title = cash::CashReportTitle(r, b);
    d.lines = {{1, QDate(2024, 3, 10), "KW", 0, "KW/1", "", "Wypłata zaliczki", m("20.00"), m("0"), "234-1",
                "Pracownicy"},
               {2, QDate(2024, 3, 10), "KP", 0, "KP/2", "FV/7/24", "Wpłata za fakturę", m("0"), m("50.00"),
                "201-1", "Odbiorcy"},
               {2, QDate(2024, 3, 10), "KP", 1, "KP/2", "", "Dekret kosztu", m("7.00"), m("0"), "401", ""}};
    // The totals cover the rows with 0 in the fourth field: 50.00 from KP/2 and 20.00 from KW/1.
    // The 7.00 of the third row is in neither.
    d.receipts = m("50.00");
    d.payments = m("20.00");
    // One entry per account, cut at the dash: 201-1 counts under 201 and 234-1 under 234. Here the
    // 7.00 of the third row does appear, under 401.
    d.sums = {{"201", m("0"), m("50.00")}, {"234", m("20.00"), m("0")}, {"401", m("7.00"), m("0")}};
    cash::CashReportCaptions c;
    c.companyName = QStringLiteral("Przykładowa Firma Sp. z o.o.");
    c.registerCaption = QStringLiteral("100: Kasa główna");
    cash::TfmQRrkasy layout(r, b, d, c);
    EXPECT_TRUE(reporttest::matchesReference(pdfOf(layout.composite(), "cash-report"), "cash-report.txt"));
}

TEST(CashPrintoutPdf, ReceiptVoucherMatchesItsReference) {
    QList<cash::VoucherRow> rows(2);
    rows[0].line = 4;
    rows[0].key = 1;
    rows[0].symbol = QStringLiteral("KP");
    rows[0].forWhat = QStringLiteral("FV/12/24 z dnia 01.03.2024");
    rows[0].amount = m("1234.56");
    rows[0].number = QStringLiteral("KP/4/03");
    rows[0].name = QStringLiteral("Hurtownia Żółw S.A.");
    rows[0].place = QStringLiteral("Łódź Piotrkowska 1");
    rows[0].date = QDate(2024, 3, 5);
    rows[0].reportNumber = QStringLiteral("R1");
    rows[0].reportLine = 4;
    rows[0].code = QStringLiteral("17");
    // The second row keeps the number, line and payer of the first and changes key, text and
    // amount, so one voucher has two positions: 1234.56 - 34.56 = 1200.00.
    rows[1] = rows[0];
    rows[1].key = 2;
    rows[1].forWhat = QStringLiteral("zwrot");
    rows[1].amount = m("-34.56");
    cash::VoucherPrintSettings s;
    s.copies = 1;
    s.signature = QStringLiteral("Anna Kasjer");
    const auto print = cash::VoucherPrint::Single(rows, cash::VoucherKP, s);
    EXPECT_TRUE(reporttest::matchesReference(pdfOf(print->composite(), "kp"), "kp.txt"));
}

TEST(CashPrintoutPdf, AccountingNoteMatchesItsReference) {
    // Covers an account without a name and one with both amounts filled. The first amounts add up
    // to 1042.00, the second to 180.00.
    const QList<cash::NoteRow> rows = {{"200-0", "Odbiorcy zbiorczo", m("0"), m("120.00")},
                                       {"234-1-77", "", m("12.00"), m("0")},
                                       {"401-1", "Zużycie materiałów", m("30.00"), m("60.00")},
                                       {"401-2", "Energia", m("1000.00"), m("0")}};
    cash::StatementCaptions c;
    c.companyName = QStringLiteral("Przykładowa Firma Sp. z o.o.");
    c.registerCaption = QStringLiteral("3 Kasa główna");
    c.registerAccount = QStringLiteral("100");
    cash::TFmQRNKasy layout(rows, QDate(2024, 3, 1), QDate(2024, 3, 31), c);
    // The note offers a single layout, so it is wrapped here in a composite that just points to
    // it; the local layout has to outlive the call.
    EXPECT_TRUE(reporttest::matchesReference(pdfOf({QString(), {&layout.layout()}}, "note"), "note.txt"));
}

} // namespace cashtest
