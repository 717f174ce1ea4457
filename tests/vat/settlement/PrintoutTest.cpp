// "Wydruk rozliczeniowy VATu": the settlement rows of a period grouped by
// register, kind, month and invoice, with the rate breakdown at four levels.

#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/support/typing/Typing.h"
#include "tests/vat/settlement/SettlementFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/report/Render.h"
#include "platform/widgets/Edits.h"
#include "vat/settlement/SettlementPrintout.h"
#include "vat/windows/fWydrRozlVatu.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>

namespace vattest {
namespace {

using vat::settlement::PaidChoice;
using vat::settlement::PrintLine;
using vat::settlement::PrintMode;
using vat::settlement::PrintRequest;

// Rows go straight into the settlement tables, without a computation, so each test controls
// exactly what is printed. PrintSettlement then hands its report to the print port, whose callback
// writes a PDF, and the tests read the text back from that file.
class PrintoutTest : public SettlementTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    // The printed rows carry their own dates: a fixed year keeps the references true.
    static constexpr int kYear = 2024;
    static QDate p(int month, int day) { return QDate(kYear, month, day); }

    // The base fixture comes first because the inserts need its database. Registers 21 (sales) and
    // 31 (purchases) and contractor 1 are the keys that row() and request() rely on.
    void SetUp() override {
        SettlementTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (21, 'Sprzedaż krajowa', 'S', '')"));
        exec(QStringLiteral(
            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (31, 'Zakupy krajowe', 'Z', '')"));
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA, NR_DOMU, NIP) "
                            "VALUES (1, 'Hurtownia Nowak', 'Kraków', 'Długa', '5', '1234563218')"));
        printPort_.onReport = [this](report::Report& r) {
            // The time of printing is fixed before the PDF is written; with the real clock the
            // text could not be compared with a stored reference.
            r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
            QString error;
            pdf_ = folder() + QStringLiteral("rozliczenie.pdf");
            EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
            ++printed_;
        };
    }
    void TearDown() override { SettlementTest::TearDown(); }

    // One settlement row of invoice nr: the invoice's amounts, its rates
    // (23 % and 8 %) and what this row settles.
    void row(Side side, const QString& nr, int rok, int mc, const QDate& pop, const char* paid,
             const QDate& paidOn, const char* settledNet, const char* settledVat, const Columns& extra = {}) {
        // The amounts are consistent with each other: 50.01 + 50.00 = 100.01 net, 11.50 + 4.00 =
        // 15.50 VAT, together 115.51. The payment term is always 15 March, so paidOn alone decides
        // whether an invoice counts as paid late.
        Columns c = {{QStringLiteral("REJ"), side == Side::Sales ? 21 : 31},
                     {QStringLiteral("KOD"), 1},
                     {QStringLiteral("ROK"), rok},
                     {QStringLiteral("MC"), mc},
                     {QStringLiteral("FV"), 1},
                     {QStringLiteral("FANO"), 0},
                     {QStringLiteral("NIP"), QStringLiteral("1234563218")},
                     {QStringLiteral("NR_FAKTURY"), nr},
                     {QStringLiteral("DATA_FAKTURY"), p(3, 1)},
                     {QStringLiteral("DATA_DWP"), p(3, 2)},
                     {QStringLiteral("TERM_ZAPL"), p(3, 15)},
                     {QStringLiteral("WARTOSC"), testsupport::dec("115.51")},
                     {QStringLiteral("NETTO"), testsupport::dec("100.01")},
                     {QStringLiteral("PODATEK"), testsupport::dec("15.50")},
                     {QStringLiteral("WAR_23"), testsupport::dec("50.01")},
                     {QStringLiteral("VAT_23"), testsupport::dec("11.50")},
                     {QStringLiteral("WAR_08"), testsupport::dec("50.00")},
                     {QStringLiteral("VAT_08"), testsupport::dec("4.00")},
                     {QStringLiteral("VAT_B_POTR"), testsupport::dec("0")},
                     {QStringLiteral("DATA_POP"), pop},
                     {QStringLiteral("DATA_ZAPL"), paidOn},
                     {QStringLiteral("ZAPLATA"), testsupport::dec(paid)},
                     {QStringLiteral("DOW_ZAPL"), QStringLiteral("KP/1")},
                     {QStringLiteral("NETTO_ROZL"), testsupport::dec(settledNet)},
                     {QStringLiteral("VAT_ROZL"), testsupport::dec(settledVat)}};
        insert(vat::settlement::SettlementTable(side), testsupport::withColumns(c, extra));
    }

    // The starting request covers the whole of March and the one register that row() fills for
    // that side. Tests change single fields of the copy they get.
    PrintRequest request(Side side, bool byRates) {
        PrintRequest r;
        r.side = side;
        r.from = p(3, 1);
        r.to = p(3, 31);
        r.byRates = byRates;
        r.registers = {side == Side::Sales ? 21 : 31};
        r.companyName = QStringLiteral("Firma Testowa");
        return r;
    }

    // The callback sets pdf_ while PrintSettlement runs, so the text may only be read afterwards.
    // Use this only where something is expected to print: a false result is recorded as a failure.
    QString print(const PrintRequest& r) {
        EXPECT_TRUE(vat::settlement::PrintSettlement(dm().IBDatabaseZORV(), r));
        return reporttest::pdfText(pdf_);
    }

    // Path of the last PDF. The file name is the same for each print, so a second print in one
    // test replaces the first, and its text must have been taken before.
    QString pdf_;
    // Counts the reports that reached the port, which lets a test show that a call printed
    // nothing.
    int printed_ = 0;
};

// Half of the invoice is paid and settled: 57.76 of 115.51 gross, 50.00 of 100.01 net and 7.75 of
// 15.50 VAT. The breakdown has to spread these over the 8 and 23 per cent rates.
TEST_F(PrintoutTest, HalfSettledInvoiceByRates) {
    row(Side::Sales, QStringLiteral("FS/1"), kYear, 3, p(3, 10), "57.76", p(3, 10), "50.00", "7.75");
    const QString text = print(request(Side::Sales, true));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("half_settled_by_rates.txt"), pdf_));
    // Sales: no column of VAT without deduction right.
    EXPECT_FALSE(text.contains(QStringLiteral("Vat b.potr")));
}

TEST_F(PrintoutTest, PaidLateOnlyAndWithoutRates) {
    // Neither row has a tax point, yet the late one must be printed, so a choice by paid invoices
    // cannot depend on that date. Against the term of 15 March, 20 March is late and 10 March on
    // time.
    row(Side::Purchase, QStringLiteral("FZ/LATE"), kYear, 3, core::ZeroDate(), "115.51", p(3, 20), "100.01",
        "15.50");
    row(Side::Purchase, QStringLiteral("FZ/ONTIME"), kYear, 3, core::ZeroDate(), "115.51", p(3, 10), "100.01",
        "15.50");
    PrintRequest r = request(Side::Purchase, false);
    r.mode = PrintMode::Paid;
    r.paid = PaidChoice::Late;
    const QString text = print(r);
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("paid_late_purchase.txt"), pdf_));
    EXPECT_TRUE(text.contains(QStringLiteral("FZ/LATE")));
    EXPECT_FALSE(text.contains(QStringLiteral("FZ/ONTIME")));
    // The counterpart of the sales test: purchases do have the column of VAT without deduction
    // right. The rate lines, which begin with W tym, are missing because byRates is off.
    EXPECT_TRUE(text.contains(QStringLiteral("Vat b.potr")));
    EXPECT_FALSE(text.contains(QStringLiteral("W tym")));
}

TEST_F(PrintoutTest, AnEmptyResultStillPrintsItsHeadings) {
    const QString text = print(request(Side::Sales, true));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("empty.txt"), pdf_));
    // Several registers print in the order of their numbers, each once.
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (22, 'Sprzedaż UE', 'S', '')"));
    PrintRequest several = request(Side::Sales, true);
    // Register 22 is asked for twice and before 21, so both the sorting and the removal of
    // duplicates are needed to get the expected text.
    several.registers = {22, 21, 22};
    const QString both = print(several);
    EXPECT_LT(both.indexOf(QStringLiteral("21 Sprzedaż krajowa")),
              both.indexOf(QStringLiteral("22 Sprzedaż UE")));
    EXPECT_EQ(both.count(QStringLiteral("22 Sprzedaż UE")), 1);
    // No kind ticked: nothing is printed and nothing said.
    PrintRequest none = request(Side::Sales, true);
    none.vatInvoices = none.mpInvoices = none.rrInvoices = false;
    // Earlier prints in this test have already raised the counter, so it is compared with its
    // value just before the call and not with zero.
    const int before = printed_;
    EXPECT_FALSE(vat::settlement::PrintSettlement(dm().IBDatabaseZORV(), none));
    EXPECT_EQ(printed_, before);
    EXPECT_TRUE(ui().messages().isEmpty());
}

// The layout's lines straight from rows, without a database.
vat::settlement::SettledRow invoiceRow(const QString& nr, int rok, int mc, const char* settledNet,
                                       const char* settledVat) {
    // Uses the same invoice amounts as row() above, in cents. In the rate arrays index 10 holds
    // the 23 per cent amounts and index 9 those of 8 per cent. The two settled texts must be valid
    // amounts, since the parse result is dereferenced without a check.
    vat::settlement::SettledRow s;
    s.kod = 1;
    s.rok = rok;
    s.mc = mc;
    s.fv = 1;
    s.number = nr;
    s.invoiceDate = QDate(rok, mc, 1);
    s.issued = QDate(rok, mc, 1);
    s.gross = core::Money::fromCents(11551);
    s.net = core::Money::fromCents(10001);
    s.vat = core::Money::fromCents(1550);
    s.rateNet[10] = core::Money::fromCents(5001);
    s.rateVat[10] = core::Money::fromCents(1150);
    s.rateNet[9] = core::Money::fromCents(5000);
    s.rateVat[9] = core::Money::fromCents(400);
    s.settledNet = *core::Money::parse(QString::fromLatin1(settledNet));
    s.settledVat = *core::Money::parse(QString::fromLatin1(settledVat));
    return s;
}

// Reduces each rate line to its caption, net, VAT, settled net and settled VAT, joined by bars, so
// a test can compare a line as one string.
QStringList rateLines(const std::vector<PrintLine>& lines) {
    QStringList out;
    for (const PrintLine& l : lines)
        if (l.kind == PrintLine::Kind::Rate)
            out << QStringList({l.cells[0], l.cells[2], l.cells[3], l.cells[7], l.cells[8]}).join(u'|');
    return out;
}

// Collects the first cell of the lines of one kind, in layout order.
QStringList captions(const std::vector<PrintLine>& lines, PrintLine::Kind kind) {
    QStringList out;
    for (const PrintLine& l : lines)
        if (l.kind == kind) out << l.cells[0];
    return out;
}

// Two rows of 60.00 net and 9.30 VAT settle 120.00 of 100.01 and 18.60 of 15.50. Uncapped, the 8
// per cent line would show about 60.00 settled out of 50.00. The invoice's own amounts must also
// count once, not once for each row.
TEST(SettlementLayout, SettledSharesAreCappedAtTheRatesAmounts) {
    PrintRequest r;
    r.byRates = true;
    // Two rows of one invoice settling 120 % of it.
    const std::vector<vat::settlement::RegisterRows> regs = {
        {21,
         QStringLiteral("S"),
         {invoiceRow("F/1", 2026, 3, "60.00", "9.30"), invoiceRow("F/1", 2026, 3, "60.00", "9.30")}}};
    const QStringList lines = rateLines(vat::settlement::LayOut(regs, r));
    // The invoice, month, kind and grand levels each show the full amounts as settled.
    ASSERT_EQ(lines.size(), 8);
    // Eight lines are two rates at four levels, and the first two belong to the invoice. The lower
    // rate comes first.
    EXPECT_EQ(lines[0], QStringLiteral("W tym 08%|50.00|4.00|50.00|4.00"));
    EXPECT_EQ(lines[1], QStringLiteral("W tym 23%|50.01|11.50|50.01|11.50"));
}

TEST(SettlementLayout, MonthsOfTwoYearsAndRatesBefore2011) {
    PrintRequest r;
    r.byRates = true;
    // December 2025 and November 2026 come from different years, and the later one has the smaller
    // month number. Each must get its own title and its own total.
    const std::vector<vat::settlement::RegisterRows> regs = {
        {21,
         QStringLiteral("S"),
         {invoiceRow("F/12", 2025, 12, "0.00", "0.00"), invoiceRow("F/11", 2026, 11, "0.00", "0.00")}}};
    const std::vector<PrintLine> lines = vat::settlement::LayOut(regs, r);
    EXPECT_EQ(captions(lines, PrintLine::Kind::MonthTitle).size(), 2);
    EXPECT_TRUE(captions(lines, PrintLine::Kind::Total).contains(QStringLiteral("RAZEM Grudzień")));
    EXPECT_TRUE(captions(lines, PrintLine::Kind::Total).contains(QStringLiteral("RAZEM Listopad")));
    EXPECT_TRUE(rateLines(lines).join(u' ').contains(QStringLiteral("W tym 23%")));
    // An active month before 2011: no 8 % and 23 % lines.
    r.newRates = false;
    EXPECT_TRUE(rateLines(vat::settlement::LayOut(regs, r)).isEmpty());
    // Without the breakdown: no rate line at all, and a rule under each total.
    r.newRates = true;
    r.byRates = false;
    const std::vector<PrintLine> plain = vat::settlement::LayOut(regs, r);
    EXPECT_TRUE(rateLines(plain).isEmpty());
    // The comparison works both ways: a total must have the rule below it, and a line of another
    // kind must not.
    for (const PrintLine& l : plain)
        EXPECT_EQ(l.ruleBelow, l.kind == PrintLine::Kind::Total) << l.cells[0].toStdString();
}

// The printout window offers the paid invoices only for purchases.
TEST_F(SettlementTest, PrintoutWindowOffersPaidInvoicesOnlyForPurchases) {
    for (const char* kind : {"Z", "S"}) {
        // The window takes its kind from this global, so it has to be set before pokaz() opens it.
        core::g().RegisterKind = QString::fromLatin1(kind);
        QPointer<vat::TfmWydrRozlVatu> w = vat::TfmWydrRozlVatu::pokaz();
        ASSERT_TRUE(w);
        // A widget counts as visible only while its window is shown, so the window is activated
        // before the button is checked.
        typing::activate(w);
        auto* paid = w->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->isVisible(), core::g().RegisterKind == u"Z");
        EXPECT_EQ(w->DateEdit1()->date(), d(3, 1));
        EXPECT_EQ(w->DateEdit2()->date(), d(3, 31));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
        // Closing takes effect through pending events. Once they are handled the window is
        // destroyed and the QPointer turns null, which the next check relies on.
        typing::settle();
        EXPECT_FALSE(w);
    }
}

} // namespace
} // namespace vattest
