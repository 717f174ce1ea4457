// The VAT register printout over the fixture: each style read back from the
// PDF against reviewed texts, the sums of the printout against the sums of
// the register rows, the edge cases of the layout and the spreadsheets.
#include "tests/vat/printout/PrintoutFixture.h"

#include "core/globals/Globals.h"
#include "export/Export.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/sheets/XlsxReader.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <tuple>

namespace vattest {
namespace {

using testsupport::dec;
using vat::PrintStyle;

// The printed lines that begin with a caption.
QStringList linesStarting(const QString& text, const QString& caption) {
    QStringList out;
    // Lines are trimmed before the comparison, so indentation in the PDF text does not matter. The
    // match is by prefix: "RAZEM FAKTURY" also finds the longer captions that begin with it.
    for (const QString& l : text.split(u'\n'))
        if (l.trimmed().startsWith(caption)) out << l.trimmed();
    return out;
}

// The first n amounts printed after each line that begins with the caption,
// in the order they are drawn (value, net, VAT, then each rate column).
QList<QStringList> amountsAfter(const QString& text, const QString& caption, int n) {
    // Takes an optional minus, groups of three digits parted by single spaces and exactly two
    // decimals, so -1 234.50 is one amount and a bare rate code like 23 is none.
    static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?: \\d{3})*\\.\\d{2}"));
    QList<QStringList> out;
    qsizetype at = 0;
    while ((at = text.indexOf(caption, at)) >= 0) {
        // The caption counts only at the start of a line; an occurrence in the middle of other
        // text is passed over.
        if (at > 0 && text.at(at - 1) != u'\n') {
            at += caption.size();
            continue;
        }
        QStringList found;
        // The search runs on past the end of the caption's line, because the PDF text can put each
        // amount on its own line. So n must not exceed the amounts printed for the caption, or the
        // list would be filled from the next group. Near the end of the text it may come out
        // shorter than n.
        auto it = amount.globalMatch(text.mid(at + caption.size()));
        while (it.hasNext() && found.size() < n)
            found << it.next().captured(0);
        out << found;
        // The step past the caption keeps the loop moving, so the caption must not be empty.
        at += caption.size();
    }
    return out;
}

// Adds to the fixture the two sides that most tests compare: amounts summed by the database and
// amounts read from the PDF, both as printed text. It bears the same name as the class under test,
// which is why the tests write vat::RegisterPrintout in full. kColumns has fourteen entries, and
// its order must follow the drawn columns, since the lists are compared position by position.
class RegisterPrintout : public RegisterPrintoutTest {
protected:
    // The amounts of the fixture's rate choice in the order the printout draws them.
    const QStringList kColumns{"WARTOSC", "NETTO",  "PODATEK", "WAR_23", "VAT_23", "WAR_08", "VAT_08",
                               "WAR_05",  "VAT_05", "WAR_04",  "VAT_04", "WAR_ZW", "WAR_NP", "WAR_00"};
    // The sums of the register rows a condition picks, as printed.
    QStringList sums(const QString& table, const QString& where, const QStringList& columns) {
        // One SELECT with a SUM for each column keeps the result in the order of the columns asked
        // for. Table and condition go into the SQL as text, so they must come from the test
        // itself.
        QStringList expr;
        for (const QString& c : columns)
            expr << QStringLiteral("SUM(") + c + QStringLiteral(")");
        const fb::Value none;
        QStringList out;
        fb::Transaction tr(dm().IBDatabaseZORV(), fb::ReadOnlyOptions());
        const auto row = fb::readRow(dm().IBDatabaseZORV(), tr,
                                     QStringLiteral("SELECT ") + expr.join(u',') + QStringLiteral(" FROM ") +
                                         table + QStringLiteral(" WHERE ") + where);
        tr.commit();
        // An aggregate without GROUP BY gives one row even when the condition picks nothing; its
        // sums are then NULL and shown prints them as zero.
        for (const fb::Value& v : *row)
            out << shown(v);
        return out;
    }
    // The sums printed after the caption, one list per occurrence.
    QList<QStringList> printed(const QString& text, const QString& caption, int n) {
        return amountsAfter(text, caption, n);
    }
};

// Compares the detailed style twice: as a whole with the stored text, and level by level with sums
// taken from the database, which shows a wrong amount that a renewed reference text would hide.
TEST_F(RegisterPrintout, DetailedPurchaseRegistersWithTheirSums) {
    vat::RegisterChoices c = choices(false, {kPurchase, kPurchase2});
    c.pageSums = true;
    const QString text = print(c, QStringLiteral("zakup-szczegolowy"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("zakup-szczegolowy.txt"), pdfPath));

    const int n = kColumns.size();
    // Registers, in register order.
    const QList<QStringList> registers = printed(text, QStringLiteral("RAZEM REJESTR"), n);
    ASSERT_EQ(registers.size(), 2);
    // The cancelled FZ/3 is part of the sum, as the condition does not leave it out: 187.00 +
    // 314.00 - 12.30 + 49.20 + 70.00 + 216.00 gives 823.90 for WARTOSC.
    EXPECT_EQ(registers[0], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41"), kColumns));
    EXPECT_EQ(registers[1], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=42"), kColumns));
    // The invoices of register 41 (the correction and the RR invoice have groups of their own).
    const QList<QStringList> kinds = printed(text, QStringLiteral("RAZEM FAKTURY VAT"), n);
    // The caption is a prefix shared by the kinds: invoices, corrections and RR invoices of
    // register 41, then the invoices of register 42.
    ASSERT_EQ(kinds.size(), 4);
    EXPECT_EQ(kinds[0],
              sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41 AND FV=1 AND FANO=0"), kColumns));
    EXPECT_EQ(kinds[1],
              sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41 AND FV=1 AND FANO<>0"), kColumns));
    EXPECT_EQ(kinds[2], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41 AND FV=6"), kColumns));
    // The days of register 41's invoices.
    const QList<QStringList> days = printed(text, QStringLiteral("RAZEM DATA WPŁYWU"), n);
    ASSERT_FALSE(days.isEmpty());
    // Two invoices came in on 5 March, FZ/1 and FZ/2, so WARTOSC is 187.00 + 314.00 = 501.00.
    EXPECT_EQ(days[0], sums(QStringLiteral("REJZAK"),
                            QStringLiteral("REJ=41 AND FV=1 AND FANO=0 AND DATA_WPLYWU='") +
                                d(3, 5).toString(Qt::ISODate) + QStringLiteral("'"),
                            kColumns));
    // One page: its sum and the running total hold everything printed.
    const QStringList all = sums(QStringLiteral("REJZAK"), QStringLiteral("REJ IN (41,42)"), kColumns);
    const QList<QStringList> running = printed(text, QStringLiteral("Narastająco"), n);
    ASSERT_FALSE(running.isEmpty());
    // The last running total covers both registers: 823.90 + 369.00 = 1192.90.
    EXPECT_EQ(running.last(), all);
    // Each kind starts a page: the last page holds register 42 alone.
    const QList<QStringList> pages = printed(text, QStringLiteral("Suma strony"), n);
    ASSERT_EQ(pages.size(), 4);
    // Page two holds just the correction KZ/1, so its WARTOSC is -12.30. A running total printed
    // in place of the page sum would show here.
    EXPECT_EQ(pages[1], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41 AND FANO<>0"), kColumns));
    EXPECT_EQ(pages[3], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=42"), kColumns));

    // The RR invoice names the farmer by PESEL and farm number, the one-off contractor comes from ORAZ.
    EXPECT_TRUE(text.contains(QStringLiteral("Pesel:80010112345 Nr gosp:G-77 Rolnik Jan")));
    EXPECT_TRUE(text.contains(QStringLiteral("Jan Jednorazowy")));
    // Number and date come from the fields NUMPOFAK and DATA_FAKOR stored with the correction
    // KZ/1.
    EXPECT_TRUE(text.contains(QStringLiteral("Dotyczy f-ry:FZ/1 z dnia:03.03.YYYY")));
    // FZ/3 is the document with ANUL set; it is listed with this mark and not left out.
    EXPECT_TRUE(text.contains(QStringLiteral("F.ANULOWANA")));
}

// Checks the sales side with payments switched on, then prints the same documents again under the
// small-taxpayer caption.
TEST_F(RegisterPrintout, DetailedSalesRegister) {
    vat::RegisterChoices c = choices(true, {kSales});
    c.payments = true;
    const QString text = print(c, QStringLiteral("sprzedaz-szczegolowa"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("sprzedaz-szczegolowa.txt"), pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("Dotyczy f-ry:FS/1 z dnia:04.03.YYYY")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zapłata:")));

    // From the first day of small-taxpayer invoices the invoices of kind 1 are grouped under them.
    c.mpFrom = d(3, 1);
    const QString mp = print(c, QStringLiteral("sprzedaz-mp"));
    // The blank at the end tells the captions apart: "RAZEM FAKTURY VAT " does not match the one
    // with -MP, so the second check proves that no group kept the ordinary caption.
    EXPECT_TRUE(mp.contains(QStringLiteral("RAZEM FAKTURY VAT-MP ")));
    EXPECT_FALSE(mp.contains(QStringLiteral("RAZEM FAKTURY VAT ")));
}

// One row per invoice of the sales register: the kinds, days and the
// register summed over the ten amount columns.
TEST_F(RegisterPrintout, OneRowSalesRegisterSumsKindsDaysAndTheRegister) {
    vat::RegisterChoices c = choices(true, {kSales});
    c.rates = vat::RateLayout::OneRow;
    c.pageSums = true;
    const QString text = print(c, QStringLiteral("sprzedaz-1wiersz"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("sprzedaz-1wiersz.txt"), pdfPath));
    // This layout draws other columns in another order: no NETTO, 04 or NP, and PODATEK at the
    // end. The list must follow it, as the amounts are matched by position.
    const QStringList columns{"WARTOSC", "WAR_23", "VAT_23", "WAR_08", "VAT_08",
                              "WAR_05",  "VAT_05", "WAR_00", "WAR_ZW", "PODATEK"};
    const int n = columns.size();
    const QList<QStringList> reg = printed(text, QStringLiteral("RAZEM REJESTR nr51"), n);
    ASSERT_EQ(reg.size(), 1);
    // WARTOSC is 1230.00 - 123.00 + 70.00 = 1177.00, and PODATEK in the last place 230.00 - 23.00
    // = 207.00.
    EXPECT_EQ(reg[0], sums(QStringLiteral("REJSPRZ"), QStringLiteral("REJ=51"), columns));
    const QList<QStringList> kinds = printed(text, QStringLiteral("RAZEM FAKTURY VAT"), n);
    ASSERT_FALSE(kinds.isEmpty());
    // FS/1 and FS/2 without the correction: 1230.00 + 70.00 = 1300.00.
    EXPECT_EQ(kinds[0],
              sums(QStringLiteral("REJSPRZ"), QStringLiteral("REJ=51 AND FV=1 AND FANO=0"), columns));
    const QList<QStringList> running = printed(text, QStringLiteral("Narastająco"), n);
    ASSERT_FALSE(running.isEmpty());
    // With a single register the running total must end on the register's own sum.
    EXPECT_EQ(running.last(), reg[0]);
    EXPECT_FALSE(printed(text, QStringLiteral("RAZEM DATA "), n).isEmpty());

    // Without kinds: no kind sums, the days in date order.
    c.splitKinds = false;
    // The same choices are used again, so the change of splitKinds is the one difference between
    // the two printouts.
    const QString plain = print(c, QStringLiteral("sprzedaz-1wiersz-bez-rodzajow"));
    EXPECT_TRUE(linesStarting(plain, QStringLiteral("RAZEM FAKTURY")).isEmpty());
    const QList<QStringList> all = printed(plain, QStringLiteral("RAZEM REJESTR nr51"), n);
    ASSERT_EQ(all.size(), 1);
    // Dropping the kinds regroups the lines but must not change the register's sum.
    EXPECT_EQ(all[0], reg[0]);
}

TEST_F(RegisterPrintout, DailySumsWithoutKindsGiveOneLinePerDay) {
    vat::RegisterChoices c = choices(false, {kPurchase});
    c.style = PrintStyle::Daily;
    c.splitKinds = false;
    const vat::RegisterSelection s = vat::BuildSelection(c);
    vat::RegisterPrintout p(dm().IBDatabaseZORV(), c, s);
    // Prepare builds the report without showing it, which gives access to the data source and its
    // row count.
    ASSERT_EQ(p.Prepare(), vat::PrintOutcome::Previewed);
    // The days 5, 12 and 20 of March.
    EXPECT_EQ(static_cast<report::MemoryDataSource*>(p.mainReport()->dataSource())->rowCount(), 3);
    const QString text = print(c, QStringLiteral("zakup-dzienne"));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("zakup-dzienne.txt"), pdfPath));
    EXPECT_TRUE(linesStarting(text, QStringLiteral("RAZEM FAKTURY")).isEmpty());
    const QList<QStringList> registers = printed(text, QStringLiteral("RAZEM REJESTR"), kColumns.size());
    ASSERT_EQ(registers.size(), 1);
    // 04 is filled in the daily lines and the sums alike.
    EXPECT_EQ(registers[0], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41"), kColumns));
    // The base and tax at rate 04 of FZ/2, each on a line of its own in the PDF text.
    EXPECT_TRUE(text.contains(QStringLiteral("\n100.00\n4.00\n")));
}

TEST_F(RegisterPrintout, RegisterTotalsAndRunningTotalsFromTheFirstOfTheMonth) {
    vat::RegisterChoices c = choices(false, {kPurchase, kPurchase2});
    // This style prints the registers as totals, so the grand total over 41 and 42 is the figure
    // to check, 1192.90 for WARTOSC.
    c.style = PrintStyle::Totals;
    QString text = print(c, QStringLiteral("zakup-zbiorczy"));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("zakup-zbiorczy.txt"), pdfPath));
    const QList<QStringList> all = printed(text, QStringLiteral("OGÓŁEM REJESTRY"), kColumns.size());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ IN (41,42)"), kColumns));

    // One register with running totals: the documents from the 10th, then the sums from the 1st.
    c = choices(false, {kPurchase});
    // The listed documents start on the 10th, but the summary must still count from the 1st. Its
    // WARTOSC is 823.90, including the 501.00 of 5 March that is not listed.
    c.from = d(3, 10);
    c.runningTotals = true;
    text = print(c, QStringLiteral("zakup-narastajaco"));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("zakup-narastajaco.txt"), pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("PODSUMOWANIE ZBIORCZE ZA OKRES 01.03.YYYY - 31.03.YYYY")));
    EXPECT_FALSE(text.contains(QStringLiteral("NAZWA REJESTRU")));
    // The plural caption must be ruled out first: it begins with the singular one, so the search
    // below would find it as well.
    EXPECT_TRUE(linesStarting(text, QStringLiteral("OGÓŁEM REJESTRY")).isEmpty());
    const QList<QStringList> one = printed(text, QStringLiteral("OGÓŁEM REJESTR"), kColumns.size());
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0], sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41"), kColumns));
}

TEST_F(RegisterPrintout, RatesAsLinesSumEachRateUnderEveryFooter) {
    vat::RegisterChoices c = choices(false, {kPurchase});
    // Here the rates are lines under a footer and not columns, so the test looks at the order of
    // lines and not at a list of amounts.
    c.rates = vat::RateLayout::Lines;
    const QString text = print(c, QStringLiteral("zakup-pionowo"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("zakup-pionowo.txt"), pdfPath));
    // FZ/1 holds 23, 08 and ZW: each footer of its day, kind and register lists them in that order.
    for (const QString& footer : {QStringLiteral("RAZEM DATA 05.03.YYYY"),
                                  QStringLiteral("RAZEM FAKTURY VAT 6"), QStringLiteral("RAZEM REJESTR")}) {
        SCOPED_TRACE(footer.toStdString());
        const qsizetype at = text.indexOf(footer);
        ASSERT_GE(at, 0);
        // Searching from the footer onwards leaves out the rate lines printed above it for the
        // documents.
        const QString rest = text.mid(at);
        // The line break before the code and the blank after it keep amounts such as 23.00 from
        // being taken for the rate.
        const qsizetype r23 = rest.indexOf(QStringLiteral("\n23 ")),
                        r08 = rest.indexOf(QStringLiteral("\n08 ")),
                        rzw = rest.indexOf(QStringLiteral("\nZW "));
        EXPECT_GE(r23, 0);
        // A rate that is not found gives -1, so these comparisons fail for a missing line as well
        // as for a wrong order.
        EXPECT_LT(r23, r08);
        EXPECT_LT(r08, rzw);
    }
}

TEST_F(RegisterPrintout, SalesTotalsWithThePurchaseRegistersJoined) {
    // Sales and purchase registers stand in one list; withPurchaseRegisters is what brings the
    // second kind in.
    vat::RegisterChoices c = choices(true, {kSales, kPurchase});
    c.style = PrintStyle::Totals;
    c.withPurchaseRegisters = true;
    c.rateCodes += QStringLiteral("KAUCJA");
    const QString text = print(c, QStringLiteral("sprzedaz-z-zakupem"));
    const QStringList columns{"WARTOSC", "NETTO", "PODATEK", "WAR_23", "VAT_23"};
    const QList<QStringList> all = printed(text, QStringLiteral("OGÓŁEM REJESTRY"), columns.size());
    ASSERT_EQ(all.size(), 1);
    // The sales kinds pick the purchase invoices and their corrections, not the RR invoice.
    const QStringList sales = sums(QStringLiteral("REJSPRZ"), QStringLiteral("REJ=51"), columns);
    // FV=1 keeps the correction KZ/1 and leaves out RR/1, so the purchase part of WARTOSC is
    // 823.90 - 216.00 = 607.90.
    const QStringList purchase = sums(QStringLiteral("REJZAK"), QStringLiteral("REJ=41 AND FV=1"), columns);
    for (int i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].toStdString());
        // Printed amounts are text with blanks between the thousands, so they are turned into
        // cents to be added exactly. For WARTOSC 1177.00 + 607.90 must give 1784.90.
        EXPECT_EQ(reporttest::centsOf(all[0][i]),
                  reporttest::centsOf(sales[i]) + reporttest::centsOf(purchase[i]));
    }
    EXPECT_TRUE(text.contains(QStringLiteral("41 ZAKUP TOWARÓW")));
    EXPECT_TRUE(text.contains(QStringLiteral("51 SPRZEDAŻ")));
}

TEST_F(RegisterPrintout, OrientationFollowsWhereTheColumnsEnd) {
    struct Case {
        int width;
        bool landscape;
        QPageLayout::Orientation expected;
    };
    // One rate column from 350: 350 + width + 1.
    const Case cases[] = {{358, false, QPageLayout::Portrait},
                          {359, false, QPageLayout::Landscape},
                          {100, true, QPageLayout::Landscape}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        vat::RegisterChoices c = choices(false, {kPurchase});
        c.rateCodes = QStringLiteral("23");
        c.columnWidth = k.width;
        c.landscape = k.landscape;
        vat::RegisterPrintout p(dm().IBDatabaseZORV(), c, vat::BuildSelection(c));
        ASSERT_EQ(p.Prepare(), vat::PrintOutcome::Previewed);
        // Checks the computed end as well, so that a moved starting column is told apart from a
        // changed limit.
        EXPECT_EQ(p.columnsEnd(), 351 + k.width);
        EXPECT_EQ(p.mainReport()->page.orientation, k.expected);
    }
}

TEST_F(RegisterPrintout, SelectionNarrowsTheDocuments) {
    // A group code holding a quote is bound and matches.
    vat::RegisterChoices c = choices(false, {kPurchase});
    // The code belongs to contractor 10, who has FZ/1 and KZ/1 in this register; FZ/2 is from
    // contractor 20 in group XY.
    c.groups = {QStringLiteral("A'B")};
    QString text = print(c, QStringLiteral("grupa"));
    EXPECT_TRUE(text.contains(QStringLiteral("FZ/1")));
    EXPECT_TRUE(text.contains(QStringLiteral("KZ/1")));
    EXPECT_FALSE(text.contains(QStringLiteral("FZ/2")));

    // Without the split into registers both registers are one group.
    c = choices(false, {kPurchase, kPurchase2});
    c.noRegisterSplit = true;
    text = print(c, QStringLiteral("bez-podzialu"));
    // One total line in place of two shows that the registers were merged, and FZ/9 below that the
    // documents of register 42 are still there.
    EXPECT_EQ(linesStarting(text, QStringLiteral("RAZEM REJESTR")).size(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("FZ/9")));

    // Nothing in the period: said once, nothing previewed.
    c = choices(false, {99});
    EXPECT_TRUE(print(c, QStringLiteral("pusty")).isEmpty());
    // The list is compared as a whole, so the printouts before this one must not have raised a
    // message either.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("BRAK DANYCH")});
}

TEST_F(RegisterPrintout, ZeroDocumentsDropOnlyGroupsHoldingNothingElse) {
    // A zero invoice beside others, and a correction group of zeros alone.
    for (const auto& [package, reg, fano, number] :
         {std::tuple{908, kPurchase, 0, "FZ/0"}, std::tuple{909, kPurchase2, 1, "KZ/0"}}) {
        registerRow(QStringLiteral("REJZAK"), package,
                    {{"REJ", reg},
                     {"LP_REJ", 9},
                     {"KOD", 20},
                     {"ROBR", 1},
                     {"FV", 1},
                     {"FANO", fano},
                     {"RF", 0},
                     {"ANUL", 0},
                     {"WSK_DEKR", 0},
                     {"STATUS_UE", 0},
                     {"NUMFAK", number},
                     {"DATA_FAKTURY", d(3, 6)},
                     {"DATA_WPLYWU", d(3, 6)},
                     {"DATA_POP", d(3, 6)},
                     {"ROKMC", period(3)},
                     {"ROKMCFK", period(3)},
                     {"NETTO", dec("0")},
                     {"PODATEK", dec("0")},
                     {"WARTOSC", dec("0")}});
    }
    vat::RegisterChoices c = choices(false, {kPurchase, kPurchase2});
    // First without the option: both zero documents are printed, which proves that their absence
    // later is due to skipZero.
    QString text = print(c, QStringLiteral("z-zerami"));
    EXPECT_TRUE(text.contains(QStringLiteral("FZ/0")));
    EXPECT_TRUE(text.contains(QStringLiteral("KZ/0")));
    c.skipZero = true;
    text = print(c, QStringLiteral("bez-zer"));
    // The option works on groups and not on single documents, so FZ/0 stays beside the other
    // invoices although it is zero itself.
    EXPECT_TRUE(text.contains(QStringLiteral("FZ/0")));
    EXPECT_FALSE(text.contains(QStringLiteral("KZ/0")));
    // Register 42 must lose only its correction group and keep the invoice.
    EXPECT_TRUE(text.contains(QStringLiteral("FZ/9")));
}

TEST_F(RegisterPrintout, PdfWrittenIntoAFileFolderIsReportedAndLeavesNothing) {
    vat::RegisterChoices c = choices(false, {kPurchase});
    vat::RegisterPrintout p(dm().IBDatabaseZORV(), c, vat::BuildSelection(c));
    ASSERT_EQ(p.Prepare(), vat::PrintOutcome::Previewed);
    // An ordinary file takes the name that the target path uses as a folder, so the PDF cannot be
    // created there, whatever the rights of the user running the test.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = folder() + QStringLiteral("plik/rejestr.pdf");
    QString error;
    // The failure must come back as false with a text, since the caller has nothing else to tell
    // the user.
    EXPECT_FALSE(report::writePdf(*p.mainReport(), target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(RegisterPrintout, MonthlySumsGoToTheSpreadsheetByPopMonth) {
    vat::RegisterChoices c = choices(false, {kPurchase, kPurchase2});
    c.style = PrintStyle::Monthly;
    QString file;
    QString name;
    // The monthly style goes to this hook and not to the print port. The data set is written to a
    // real file at once and read back afterwards, which tests the sheet as well as the sums.
    vat::SpreadsheetExport() = [&](data::DataSet& ds) {
        // The proposed file name is global state, so it is noted at the moment of the export.
        name = core::g().ExportFileName;
        file = folder() + QStringLiteral("miesiace.xlsx");
        EXPECT_TRUE(dataexport::WriteListSheet(ds, file).ok);
    };
    vat::RegisterPrintout p(dm().IBDatabaseZORV(), c, vat::BuildSelection(c));
    // Run must report the export as its outcome; a preview would give another value.
    EXPECT_EQ(p.Run(), vat::PrintOutcome::Exported);
    EXPECT_EQ(name, QStringLiteral("REJZAK.XLS"));
    const auto wb = sheets::ReadXlsx(file);
    ASSERT_TRUE(wb.has_value());
    QStringList rows;
    // Starts at row 1 because row 0 holds the headings. The columns read are month, register, kind
    // and value; the value is taken raw, so -12.30 appears as -12.3.
    for (int r = 1; r <= wb->lastRow(); ++r)
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(wb->text(r, 0), wb->at(r, 1)->value, wb->text(r, 4), wb->at(r, 5)->value);
    const QString m = period(3);
    // Register 41 gives 187.00 + 314.00 + 49.20 + 70.00 = 620.2 for invoices, the cancelled one
    // included, with the correction and the RR invoice in rows of their own.
    EXPECT_EQ(rows, (QStringList{m + " 41 FAKTURY 620.2", m + " 41 FAKTURY - KOREKTY -12.3",
                                 m + " 41 FAKTURY VAT RR 216", m + " 42 FAKTURY 369"}));
}

TEST_F(RegisterPrintout, SpreadsheetOfDocumentsHoldsEveryGroup) {
    vat::RegisterChoices c = choices(false, {kPurchase});
    // With xls set the documents go to the hook in addition to the preview, so print still returns
    // text.
    c.xls = true;
    QStringList numbers;
    vat::SpreadsheetExport() = [&](data::DataSet& ds) {
        // The hook walks the data set from the first row itself and does not count on where the
        // cursor stands.
        for (ds.first(); !ds.eof(); ds.next())
            numbers << ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
    };
    EXPECT_FALSE(print(c, QStringLiteral("xls")).isEmpty());
    // Sorted because the test is about completeness, not order: the correction and the RR invoice
    // must be there although they belong to other groups than the ordinary invoices.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"FZ/1", "FZ/2", "FZ/3", "FZ/4", "KZ/1", "RR/1"}));
}

} // namespace
} // namespace vattest
