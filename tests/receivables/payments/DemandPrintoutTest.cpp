// The payment demand drawn to PDF: the letter's texts, the invoice table with
// and without interest, the currency labels, compared with reviewed texts.
#include "receivables/contractor/DemandPrintout.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/report/Render.h"
#include "receivables/PrintoutSupport.h"
#include "tests/receivables/payments/PaymentsFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using receivables::contractor::DemandLetter;
using receivables::contractor::DemandRequest;

// The base class provides the database; this one adds what a letter needs: a rate, an address,
// three text templates and a small set of overdue items shared by the tests.
class DemandPrintout : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        // Dated a year before the invoices, so the rate is already in force on every due date used
        // here.
        insert(QStringLiteral("STOPY"),
               {{"DATA", QDate(year() - 1, 1, 1)}, {"PROCENT", testsupport::dec("11.50")}});
        exec(QStringLiteral("UPDATE KARTOD SET NIP='5250001009', MIEJSCE='Łódź', ULICA='Piotrkowska', "
                            "NR_DOMU='12', K_POCZTY='90-001', POCZTA='Łódź', TELEFON='42 123', SYM_WAL='EUR' "
                            "WHERE KOD=12"));
        // Stores one letter text under its number; print reads the same numbers 201, 202 and 203
        // back as header, footer and stamp.
        auto text = [&](int nr, const char* rtf) {
            insert(QStringLiteral("MTEKSTY"), {{"NR", nr}, {"TEKST", QString::fromUtf8(rtf)}});
        };
        text(201, "{\\rtf1\\ansi W zwi\\u261?zku z brakiem zap\\u322?aty prosimy o uregulowanie:\\par}");
        text(202, "{\\rtf1\\ansi {\\b Prosimy o wp\\u322?at\\u281? w ci\\u261?gu 7 dni.}\\par}");
        text(203, "{\\rtf1\\ansi Firma Testowa Sp. z o.o.\\par ul. Prosta 1\\par}");
        // The invoice and its part payment are two rows with one number: 1000 charged and 400 paid
        // on 20 March, after the due date of 2 March. The demand thus meets a debt that was 1000
        // for a while and is 600 afterwards.
        row({.numfak = "FV/1", .invoiced = d(2, 10), .value = "1000", .due = d(3, 2)});
        row({.numfak = "FV/1", .invoiced = d(2, 10), .paid = "400", .due = d(3, 2), .paidOn = d(3, 20)});
        row({.numfak = "NO/3", .invoiced = d(3, 5), .value = "12.40", .fano = 7, .due = d(3, 12)});
        row({.numfak = "FV/9",
             .invoiced = d(3, 10),
             .value = "250.50",
             .due = d(3, 24),
             .correctionOf = "ZAM/1"});
    }
    // Goes the whole way from the demand procedure to the text of the finished PDF. The currency
    // choice is given twice, to the procedure for the amounts and to the letter for its labels,
    // and the two must agree.
    QString print(bool interest, bool currency = false) {
        fb::Database& db = dm().IBDatabaseZORV();
        DemandRequest r;
        r.kod = 12;
        r.date = d(4, 30);
        r.firstInvoice = d(1, 1);
        r.session = 5;
        r.currency = currency;
        receivables::contractor::RunDemandProcedure(db, r);
        fb::Transaction tr(db);
        tr.start();
        data::DataSet rows;
        receivables::contractor::OpenDemandRows(rows, db, tr, 5, {});
        DemandLetter l;
        l.date = r.date;
        l.withInterest = interest;
        l.currency = currency;
        l.currencySymbol = QStringLiteral("EUR");
        l.addressee = receivables::contractor::ReadContractor(db, 12);
        l.streetLine = QStringLiteral("Piotrkowska 12");
        l.townLine = QStringLiteral("90-001 Łódź");
        // Pairs each template number with the letter field it fills, so the loop can write through
        // the pointer.
        for (auto [nr, html] : {std::pair{201, &l.headerHtml}, {202, &l.footerHtml}, {203, &l.stampHtml}})
            *html = receivables::TemplateHtml(db, nr);
        receivables::contractor::TfmQrWezwania report(rows, l);
        // The rows are closed and the transaction ended before anything is drawn, so the report
        // has to take what it prints from them in its constructor.
        rows.close();
        tr.end();
        // A fixed print time keeps the text the same on every run, as the comparison with a stored
        // reference requires.
        report.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        pdf_ = folder() + QStringLiteral("wezwanie.pdf");
        QString error;
        EXPECT_TRUE(report::writePdf(report, pdf_, &error)) << error.toStdString();
        // The fixture's year is replaced by a placeholder, so the reference files need not change
        // with it.
        return reporttest::pdfText(pdf_).replace(QString::number(year()), QStringLiteral("YYYY"));
    }
    ::testing::AssertionResult matches(const QString& text, const char* name) {
        // Works on the PDF of the last print call, so print has to come first.
        return reporttest::matchesReferenceIn(text, QString::fromLatin1(name), pdf_,
                                              QStringLiteral(ZORV_PAYMENTS_REFERENCE_DIR),
                                              QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
    }
    // Set by print and handed to the comparison along with the extracted text.
    QString pdf_;
};

// The two direct checks come before the full comparison, so a missing title or interest total is
// named plainly instead of only as a difference from the reference.
TEST_F(DemandPrintout, LetterWithInterest) {
    const QString text = print(true);
    // The text extraction folds the title's double blank into one.
    EXPECT_TRUE(text.contains(QStringLiteral("W E Z W A N I E DO Z A P Ł A T Y")));
    EXPECT_TRUE(text.contains(QStringLiteral("Razem z odsetkami")));
    EXPECT_TRUE(matches(text, "demand-interest.txt"));
}

// The same items without interest: the plain total must appear, and neither the interest column's
// heading nor the total with interest may be left over.
TEST_F(DemandPrintout, LetterWithoutInterest) {
    const QString text = print(false);
    EXPECT_TRUE(text.contains(QStringLiteral("RAZEM:")));
    EXPECT_FALSE(text.contains(QStringLiteral("ODSETKI")));
    EXPECT_FALSE(text.contains(QStringLiteral("Razem z odsetkami")));
    EXPECT_TRUE(matches(text, "demand-plain.txt"));
}

// The currency invoice is added before print, because the work rows are made inside it. It is
// worth 430 at home and 100 in its own currency; the letter gets EUR as its symbol.
TEST_F(DemandPrintout, CurrencyLetterShowsTheSymbol) {
    row({.numfak = "FV/W",
         .invoiced = d(2, 10),
         .value = "430",
         .fv = 7,
         .foreignValue = "100",
         .due = d(3, 2)});
    const QString text = print(false, true);
    EXPECT_TRUE(matches(text, "demand-currency.txt"));
}

} // namespace
} // namespace paymentstest
