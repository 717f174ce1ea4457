// The VAT-UE and VAT-27 forms as printed: their text compared with reviewed
// references, the page numbers and counts, the attachment numbers and the
// totals of the last set only.

#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/vat/declarations/DeclarationsFixture.h"

#include "platform/report/Render.h"
#include "platform/report/Report.h"

namespace declarationstest {
namespace {

// Prints the VAT-UE and VAT-27 forms to a PDF and checks the text taken back out of it. The tests
// write the work tables directly, without running the computation, and then call the print
// function. The recording print port hands the composite report to a handler, which fixes the
// print time, writes the PDF and counts the printout. The tests then read that file, compare its
// text with a stored reference and look for single details on given pages. Years, dates and print
// time are constants, because the reference text has to come out the same on each run.
const QString kReferences = QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/declarations");
const QString kActual = QStringLiteral(ZORV_REPORT_ACTUAL_DIR "/declarations");

// Base of the printing tests: sends each composite report to one PDF in the test's folder. pdf_
// and printed_ are set by the handler, so they mean something only after a print call.
class FormPrintout : public DeclarationsTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    // The printed forms state their own year: a fixed one keeps the references true.
    static constexpr int kYear = 2024;
    static QDate p(int month, int day) { return QDate(kYear, month, day); }

    void SetUp() override {
        DeclarationsTest::SetUp();
        printPort_.onComposite = [this](const report::CompositeReport& r) {
            // Each report of the composite gets the same moment, 6 May 2024 07:08; the current
            // time would make the result differ from run to run.
            for (report::Report* rep : r.reports)
                rep->printTime = QDateTime(p(5, 6), QTime(7, 8));
            QString error;
            // The name is the same for each printout, so a second print replaces the first file. A
            // test that prints twice has to read the text in between.
            pdf_ = folder() + QStringLiteral("deklaracja.pdf");
            EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
            // Counts the call even when writing failed, since EXPECT_TRUE lets the handler go on;
            // the failure is reported separately.
            ++printed_;
        };
    }
    void TearDown() override { DeclarationsTest::TearDown(); }

    // Writes one finished row of the work table. The caller gives LP itself, in ascending order
    // within a section, since no computation numbers the rows here; the country is DE throughout.
    void euRow(int section, int kod, int lp, const QString& nip, const char* value) {
        insert(QStringLiteral("TEMP_VAT_UE"), {{QStringLiteral("ROBR"), section},
                                               {QStringLiteral("KOD"), kod},
                                               {QStringLiteral("LP"), lp},
                                               {QStringLiteral("NGRUPA"), 0},
                                               {QStringLiteral("NIP_UE"), nip},
                                               {QStringLiteral("KOD_KRAJU"), QStringLiteral("DE")},
                                               {QStringLiteral("WARTOSC"), testsupport::dec(value)}});
    }

    QString pdf_;
    int printed_ = 0;
};

TEST_F(FormPrintout, EuSummaryFormWithTwoPagesOfSupplies) {
    // The taxpayer's row inserted next must be the one in the table, or the form could carry other
    // data than the reference.
    exec(QStringLiteral("DELETE FROM PLATNIK"));
    exec(QStringLiteral(
        "INSERT INTO PLATNIK (RODZAJ, NAZWA, NIP, USKARBOWY) VALUES (1, 'Hurtownia Zbożowa Sp. z "
        "o.o.', '5260001246', 'Urząd Skarbowy Kraków-Krowodrza')"));
    // Forty supplies, DE100000001 to DE100000040, are enough to run over one page. The first has a
    // seven-digit value so that the grouping of thousands can be checked below as "1 234 567".
    for (int i = 1; i <= 40; ++i)
        euRow(10, i, i, QStringLiteral("DE%1").arg(100000000 + i), i == 1 ? "1234567.00" : "100.00");
    euRow(10, 99, 41, QStringLiteral("DE999999999"), "0"); // no value: not printed
    // One row for each of the other two sections; the negative one stands for a correction.
    euRow(20, 1, 1, QStringLiteral("DE100000001"), "2500.00");
    euRow(30, 2, 1, QStringLiteral("DE100000002"), "-300.00");
    vat::declarations::PrintEuSummary(dm().IBDatabaseZORV(), p(3, 1), p(3, 31));
    // The sections and pages come as a single composite, not as one printout per section.
    ASSERT_EQ(printed_, 1);
    const QString text = reporttest::pdfText(pdf_);
    EXPECT_TRUE(
        reporttest::matchesReferenceIn(text, QStringLiteral("vat-ue.txt"), pdf_, kReferences, kActual));
    const QStringList pages = reporttest::pdfPageTexts(pdf_);
    const int count = static_cast<int>(pages.size());
    // Stops the test before pages[1] is read if the form came out too short.
    ASSERT_GE(count, 5);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(pages[i].contains(QStringLiteral("VAT-UE")));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Strona %1").arg(i + 1)));
        // The total is taken from the PDF itself, so the printed count has to agree with the pages
        // really written.
        EXPECT_TRUE(pages[i].contains(QStringLiteral("z %1").arg(count)));
    }
    // Section C goes on to a second page with its column heads again.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARU")));
    // The heads are looked for on the second page, where the rows of section C continue.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Kwota transakcji w zł")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 234 567")));
    EXPECT_FALSE(text.contains(QStringLiteral("DE999999999")));
}

TEST_F(FormPrintout, EuSummaryMonthOnlyForOneMonth) {
    exec(QStringLiteral("DELETE FROM PLATNIK"));
    exec(QStringLiteral("INSERT INTO PLATNIK (RODZAJ, NAZWA) VALUES (2, 'Jan Kowalski')"));
    euRow(10, 1, 1, QStringLiteral("DE100000001"), "100.00");
    vat::declarations::PrintEuSummary(dm().IBDatabaseZORV(), p(3, 1), p(3, 31));
    // Read before the next print call, which writes to the same file. value(0) gives an empty text
    // if there is no page, and the checks below then show it.
    const QString oneMonth = reporttest::pdfPageTexts(pdf_).value(0);
    vat::declarations::PrintEuSummary(dm().IBDatabaseZORV(), p(2, 1), p(3, 31));
    const QString twoMonths = reporttest::pdfPageTexts(pdf_).value(0);
    EXPECT_TRUE(oneMonth.contains(QStringLiteral("4. Miesiąc\n03\n"))) << oneMonth.toStdString();
    // For February to March the month stays blank, as no single month would be true; the year is
    // still printed.
    EXPECT_FALSE(twoMonths.contains(QStringLiteral("\n03\n"))) << twoMonths.toStdString();
    EXPECT_TRUE(twoMonths.contains(QStringLiteral("6. Rok\n2024")));
}

class Vat27Printout : public FormPrintout {
protected:
    // Everything the form shows besides the tables, with fixed dates. The number of sets is not
    // derived from the tables, so it must match them: tables(31) goes with request(2), tables(2)
    // with request(1).
    vat::declarations::Vat27FormRequest request(int sets) {
        vat::declarations::Vat27FormRequest r;
        r.from = p(3, 1);
        r.to = p(3, 31);
        r.filled = p(4, 10);
        r.person = {QStringLiteral("Anna"), QStringLiteral("Nowak"), QStringLiteral("123456789"),
                    QStringLiteral("Urząd Skarbowy Kraków-Krowodrza")};
        r.companyName = QStringLiteral("Hurtownia Zbożowa Sp. z o.o.");
        r.companyNip = QStringLiteral("5260001246");
        r.sets = sets;
        return r;
    }
    // The tables as the computation writes them for these buyers.
    void tables(int buyers) {
        // Goes through the same layout function as the computation, so the tables hold the filler
        // rows too. No service entries are given, which leaves part D with fillers alone.
        std::vector<vat::declarations::Vat27Buyer> list;
        for (int k = 1; k <= buyers; ++k) {
            contractor(k, QStringLiteral("%1").arg(1000000000 + k), QString(), 0,
                       QStringLiteral("Skup Złomu %1").arg(k));
            // Buyer k gets 100000 + k cents, so each value is different: buyer 1 has 1000.01 and
            // buyer 31 has 1000.31.
            list.push_back({k, core::Money::fromCents(100000 + k)});
        }
        const auto layout = vat::declarations::LayOutVat27(list);
        // Pairs each table with a pointer to its rows, which avoids copying them; layout has to
        // live until the loop ends.
        for (const auto& [table, rows] : {std::pair{QStringLiteral("TEMP_VAT27"), &layout.goods},
                                          {QStringLiteral("TEMP_VAT27B"), &layout.services}})
            for (const vat::declarations::Vat27Row& r : *rows)
                insert(table, {{QStringLiteral("ZESTAW"), r.set},
                               {QStringLiteral("LP"), r.lp},
                               {QStringLiteral("KOD"), r.kod},
                               {QStringLiteral("STR"), r.str},
                               {QStringLiteral("WARTOSC"), r.value}});
    }
};

TEST_F(Vat27Printout, TwoSetsWithTheTotalsOnTheLast) {
    // One buyer more than a set of 30 holds, so buyer 31 stands alone in the second set.
    tables(31);
    vat::declarations::PrintVat27(dm().IBDatabaseZORV(), request(2));
    ASSERT_EQ(printed_, 1);
    const QString text = reporttest::pdfText(pdf_);
    EXPECT_TRUE(
        reporttest::matchesReferenceIn(text, QStringLiteral("vat-27.txt"), pdf_, kReferences, kActual));
    const QStringList pages = reporttest::pdfPageTexts(pdf_);
    // Three pages for each of the two sets, so pages[0] opens the first set and pages[3] the
    // second.
    ASSERT_EQ(pages.size(), 6);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("1 / 2")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("2 / 2")));
    // 31 buyers of 1000.01 .. 1000.31: the total only on the second set's pages.
    const QString total = QStringLiteral("31 004.96");
    // The total is 31 x 1000.00 plus 0.01 + 0.02 + ... + 0.31 = 4.96, together 31 004.96.
    EXPECT_FALSE(pages[1].contains(total));
    EXPECT_TRUE(pages[4].contains(total));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("Skup Złomu 31")));
    EXPECT_FALSE(pages[3].contains(QStringLiteral("Skup Złomu 30")));
}

TEST_F(Vat27Printout, MonthQuarterAndPurpose) {
    // An empty month or quarter means that the field stays blank on the form.
    struct Case {
        const char* name;
        QDate from, to;
        bool quarterly;
        QString month, quarter;
    };
    // The month is given for a monthly form within one month; the quarter for a quarterly form,
    // even over a single month. December falls in quarter (12 - 1) / 3 + 1 = 4, written with two
    // digits as 04.
    const std::vector<Case> cases = {
        {"monthly", p(3, 1), p(3, 31), false, QStringLiteral("03"), QString()},
        {"monthly over two months", p(2, 1), p(3, 31), false, QString(), QString()},
        {"quarterly", p(4, 1), p(6, 30), true, QString(), QStringLiteral("02")},
        {"quarterly from one month", p(12, 1), p(12, 31), true, QString(), QStringLiteral("04")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vat::declarations::Vat27FormRequest r = request(1);
        r.from = c.from;
        r.to = c.to;
        r.quarterly = c.quarterly;
        EXPECT_EQ(vat::declarations::Vat27Month(r), c.month);
        EXPECT_EQ(vat::declarations::Vat27Quarter(r), c.quarter);
    }
    tables(2);
    vat::declarations::Vat27FormRequest r = request(1);
    // The request still has its March dates, so the quarter printed below is 01 with nothing
    // before the slash.
    r.quarterly = true;
    r.correction = true;
    vat::declarations::PrintVat27(dm().IBDatabaseZORV(), r);
    const QString page = reporttest::pdfPageTexts(pdf_).value(0);
    // The X stands before the label it marks, so here it belongs to the correction; the next check
    // makes sure the first label has none.
    EXPECT_TRUE(page.contains(QStringLiteral("1.złożenie informacji X 2. korekta informacji")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("X 1.złożenie informacji")));
    EXPECT_TRUE(page.contains(QStringLiteral("4. Miesiąc / Kwartał\n/ 01\n"))) << page.toStdString();
}

} // namespace
} // namespace declarationstest
