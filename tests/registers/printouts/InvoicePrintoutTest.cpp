// The invoice printouts of the register: rate groups and totals, the payment
// line, the two layouts against reviewed texts, and printing a packet with
// its copies.
#include "registers/printouts/InvoicePrintout.h"
#include "registers/printouts/PrintInvoice.h"

#include "core/globals/Globals.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using core::Money;
using namespace registers::printouts;

// The parsed optional is dereferenced at once, so the text has to be a well-formed amount such as
// "1000.00".
Money zl(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

// The net and VAT are values of the whole line, and the quantity does not multiply them:
// line("23", "1000.00", "230.00", "2") stands for two pieces worth 1000.00 net together. The sign
// of a returned line goes into bylo as -1, while the amounts stay positive.
InvoiceLine line(const char* kod, const char* net, const char* vat, const char* qty = "1", int bylo = 1) {
    InvoiceLine l;
    l.kodVat = QString::fromLatin1(kod);
    l.net = zl(net);
    l.vat = zl(vat);
    // Gross is derived here once, so a test that changes net or vat afterwards must set gross
    // again.
    l.gross = l.net + l.vat;
    l.quantity = *core::Decimal::parse(QString::fromLatin1(qty));
    l.netPrice = l.net.toDecimal();
    l.unit = QStringLiteral("szt");
    l.bylo = bylo;
    return l;
}

// A sales invoice with lines at 23 %, at 8 % coded "08" and "8", at 5 % and exempt.
InvoicePrintData salesInvoice() {
    // These values also feed the reviewed reference text of the sales layout, so changing one here
    // means changing that reference and the totals expected below.
    InvoicePrintData d;
    d.layout = InvoiceLayout::Sales;
    d.invoiceDate = QDate(2026, 3, 14);
    d.saleDate = QDate(2026, 3, 12);
    d.paymentDue = QDate(2026, 3, 28);
    d.numfak = QStringLiteral("FV/12/2026");
    d.tresc = QStringLiteral("Usługi transportowe");
    d.kod = 125;
    d.name = QStringLiteral("Przedsiębiorstwo Żółw Sp. z o.o.");
    d.name2 = QStringLiteral("Oddział w Łodzi");
    d.nip = QStringLiteral("7251234567");
    d.address1 = QStringLiteral("ul. Źródlana 5 m 3");
    d.address2 = QStringLiteral("90-001 Łódź");
    d.paymentForm = QStringLiteral("PRZELEW");
    d.companyNip = QStringLiteral("5260001122");
    d.companyRegon = QStringLiteral("012345678");
    d.bankName = QStringLiteral("Bank Śląski");
    d.bankAccount = QStringLiteral("12 1020 3040 0000 1111 2222 3333");
    d.stampHtml = QStringLiteral("<p>Firma Łącznik<br>ul. Główna 1</p>");
    d.userName = QStringLiteral("Kowalska Anna");
    // The lines add up to 1380.00 net and 255.00 VAT. The two spellings of the 8 % code are there
    // to show that both land in one group.
    d.lines = {line("23", "1000.00", "230.00", "2"), line("08", "200.00", "16.00"),
               line("8", "50.00", "4.00"), line("05", "100.00", "5.00"), line("ZW", "30.00", "0.00")};
    return d;
}

// Starts from the sales data and overrides what differs, so the contractor, bank, stamp and
// payment fields are shared by both layouts. A change in salesInvoice() therefore reaches the
// purchase reference text too.
InvoicePrintData purchaseDocument() {
    InvoicePrintData d = salesInvoice();
    d.layout = InvoiceLayout::PurchaseInternal;
    d.nrDok = QStringLiteral("WNT/3/2026");
    d.numfak = QStringLiteral("INV-2026-0042");
    d.nrPz = QStringLiteral("PZ/7");
    d.receiptDate = QDate(2026, 3, 16);
    d.currency = QStringLiteral("EUR");
    d.rate = *core::Decimal::parse(QStringLiteral("4.3125"));
    // The lines come to 1220.00 net and 240.00 VAT, that is 1460.00 gross. The document value
    // differs from that sum, so a test can tell which of the two became the amount due.
    d.documentValue = zl("1260.00");
    d.lines = {line("23", "1000.00", "230.00"), line("05", "200.00", "10.00"), line("0", "20.00", "0.00")};
    // The currency values are the nets divided by the rate and rounded to cents: 1000.00 / 4.3125
    // = 231.88, 200.00 / 4.3125 = 46.38 and 20.00 / 4.3125 = 4.64.
    d.lines[0].currencyValue = zl("231.88");
    d.lines[1].currencyValue = zl("46.38");
    d.lines[2].currencyValue = zl("4.64");
    return d;
}

TEST(InvoiceRateGroups, CodesFallIntoTheirGroups) {
    // A leading zero makes no difference for 8, 5 and 0, and an empty code counts as the zero
    // rate. A code that is not recognised gives RateGroup::Count, so callers have to expect a
    // result that is not a group.
    const std::pair<const char*, RateGroup> cases[] = {
        {"23", RateGroup::R23},        {"8", RateGroup::R8},  {"08", RateGroup::R8},
        {"5", RateGroup::R5},          {"05", RateGroup::R5}, {"0", RateGroup::R0},
        {"00", RateGroup::R0},         {"", RateGroup::R0},   {"ZW", RateGroup::Exempt},
        {"NP", RateGroup::NotTaxable}, {"07", RateGroup::R7}, {"65", RateGroup::R65},
        {"XX", RateGroup::Count}};
    for (const auto& [code, group] : cases)
        EXPECT_EQ(RateGroupOf(QString::fromLatin1(code)), group) << code;
}

TEST(InvoiceRateGroups, SalesTotalsKeepEightPercentTogetherAndExemptWithoutTax) {
    const InvoiceTotals t = ComputeInvoiceTotals(salesInvoice());
    // 200.00 coded "08" and 50.00 coded "8" make 250.00, and their VAT of 16.00 and 4.00 makes
    // 20.00.
    EXPECT_EQ(t[RateGroup::R8].net, zl("250.00"));
    EXPECT_EQ(t[RateGroup::R8].vat, zl("20.00"));
    EXPECT_EQ(t[RateGroup::R8].gross, zl("270.00"));
    EXPECT_EQ(t[RateGroup::R5].gross, zl("105.00"));
    // Exempt lines: gross taken from the net, no VAT.
    EXPECT_EQ(t[RateGroup::Exempt].gross, zl("30.00"));
    EXPECT_EQ(t[RateGroup::Exempt].vat, Money());
    // No line has the zero rate, so its group keeps the default amount.
    EXPECT_EQ(t[RateGroup::R0].net, Money());
    // The exempt 30.00 is part of the net sum: 1000.00 + 250.00 + 100.00 + 30.00 = 1380.00. Adding
    // the VAT of 230.00 + 20.00 + 5.00 gives 1635.00.
    EXPECT_EQ(t.linesNet, zl("1380.00"));
    EXPECT_EQ(t.vatTotal, zl("255.00"));
    EXPECT_EQ(t.grossTotal, zl("1635.00"));
    EXPECT_EQ(t.amountDue, zl("1635.00"));
}

TEST(InvoiceRateGroups, AReturnedLinePrintsNegativeAmounts) {
    InvoicePrintData d = salesInvoice();
    // Both lines fall into the 23 % group, where the return is subtracted: -100.00 + 300.00 =
    // 200.00 net and -23.00 + 69.00 = 46.00 VAT.
    d.lines = {line("23", "100.00", "23.00", "1", -1), line("23", "300.00", "69.00")};
    const InvoiceTotals t = ComputeInvoiceTotals(d);
    // The stored vat is still 23.00; printedVat() applies the sign from bylo.
    EXPECT_EQ(d.lines[0].printedVat(), zl("-23.00"));
    EXPECT_EQ(t[RateGroup::R23].net, zl("200.00"));
    EXPECT_EQ(t[RateGroup::R23].vat, zl("46.00"));
    EXPECT_EQ(t.grossTotal, zl("246.00"));
}

TEST(InvoicePaymentLine, LabelAndAmountFollowTheDocumentAndTheForm) {
    struct Case {
        const char* what;
        int fano;
        int sz;
        const char* net;
        const char* label;
        const char* amount;
        const char* due;
    };
    // The printed amount and the amount due can differ. A correction of -100.00 net is due as
    // -123.00 but prints 123.00, since its label already tells the direction, and a correction to
    // zero keeps the charging label. With sz 3 the printout shows 0.00 while 123.00 remains due.
    const Case cases[] = {
        {"ordinary invoice", 0, 0, "100.00", "DO ZAPŁATY: ", "123.00", "123.00"},
        {"correction raising the amount", 1, 0, "100.00", "OBCIĄŻAMY WAS KWOTĄ: ", "123.00", "123.00"},
        {"correction to zero", 1, 0, "0.00", "OBCIĄŻAMY WAS KWOTĄ: ", "0.00", "0.00"},
        {"correction lowering the amount", 1, 0, "-100.00", "UZNAJEMY WAS KWOTĄ: ", "123.00", "-123.00"},
        {"form without settlement", 0, 3, "100.00", "DO ZAPŁATY: ", "0.00", "123.00"},
    };
    for (const Case& c : cases) {
        InvoicePrintData d = salesInvoice();
        d.fano = c.fano;
        d.paymentFormSz = c.sz;
        const Money net = zl(c.net);
        // The zero amounts are placeholders; net, vat and gross are all replaced below, with gross
        // last because it is their sum.
        InvoiceLine l = line("23", "0.00", "0.00");
        l.net = net;
        // The tax is worked out in cents, and the nets used here divide evenly: 10000 * 23 / 100 =
        // 2300, so no rounding enters the expected amounts.
        l.vat = Money::fromCents(net.cents() * 23 / 100);
        l.gross = l.net + l.vat;
        d.lines = {l};
        const InvoiceTotals t = ComputeInvoiceTotals(d);
        EXPECT_EQ(t.paymentLabel, QString::fromUtf8(c.label)) << c.what;
        EXPECT_EQ(t.paymentAmount, zl(c.amount)) << c.what;
        EXPECT_EQ(t.amountDue, zl(c.due)) << c.what;
    }
}

// Each test gets its own temporary folder, which is removed together with the fixture.
class InvoiceLayouts : public ::testing::Test {
protected:
    // A failed write is recorded with its error text but does not end the test, and the path is
    // returned either way.
    QString pdfOf(InvoiceReport& r, const QString& name) {
        const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
        QString error;
        EXPECT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
        return pdf;
    }
    QTemporaryDir dir_;
};

TEST_F(InvoiceLayouts, TheSalesInvoicePrintsItsGroupsPaymentAndWords) {
    TfmQrWydrFaFK1 r(salesInvoice());
    const QString pdf = pdfOf(r, QStringLiteral("faktura"));
    // The footer names the program's version, which the reference leaves out.
    const QString text =
        reporttest::pdfText(pdf).replace(core::ProgramSignature(), QStringLiteral("<program>"));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("faktura_sprzedazy.txt"), pdf));
    // The words of 1 635.00 on one line of at most 120 characters.
    const QStringList words = AmountDueInWords(r.data(), r.totals());
    // Stops the test when the count is wrong, because first() below needs an element.
    ASSERT_EQ(words.size(), 1);
    EXPECT_LE(words.first().size(), 120);
    // simplified() reduces runs of blanks to one before the words are looked up in the extracted
    // text.
    EXPECT_TRUE(text.contains(words.first().simplified())) << words.first().toStdString();
}

TEST_F(InvoiceLayouts, ThePurchaseDocumentPrintsTheRegisterValueAndTwoLinesOfWords) {
    TfmQrWydrFaFK2 r(purchaseDocument());
    const QString pdf = pdfOf(r, QStringLiteral("dowod"));
    const QString text =
        reporttest::pdfText(pdf).replace(core::ProgramSignature(), QStringLiteral("<program>"));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("dowod_wewnetrzny.txt"), pdf));
    // This is the documentValue of the register, not the 1460.00 that the lines add up to.
    EXPECT_EQ(r.totals().amountDue, zl("1260.00"));
    const QStringList words = AmountDueInWords(r.data(), r.totals());
    // The purchase layout splits the words over two lines of at most 70 characters, where the
    // sales layout has one line of up to 120.
    ASSERT_EQ(words.size(), 2);
    for (const QString& w : words)
        EXPECT_LE(w.size(), 70);
}

} // namespace
