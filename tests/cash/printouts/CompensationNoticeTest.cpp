// The compensation notice of a line of a compensation register's report:
// its rows, the addressee, the print from the reports module and its PDF.

#include "cash/printouts/CompensationNotice.h"
#include "cash/reports/dRaportKasa.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "tests/cash/printouts/RegisterBrowsingFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cashtest {
namespace {

// Builds a register report in which one contractor's sales and purchase invoices are offset
// against each other, and follows it to the printed notice. The fixture writes the ledger and
// settlement rows once; one test reads the notice rows from them by a request, another goes
// through the reports module, where the current line decides whether a notice can be printed. The
// PDF test works without the database: it fills rows and header by hand and compares the extracted
// text with a stored reference. This helper turns amount literals into money and expects a valid
// number, as it takes the parsed value unchecked.
core::Money m(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

// Register 8 "KOMPENSATY" (account 149) with report "K1" of the 10th: the
// contractor 7 offsets two sales invoices against a purchase one (line 1),
// contractor 9 has a line of his own (line 2), and line 3 has no contractor.
class CompensationNotice : public RegisterBrowsingTest {
protected:
    void SetUp() override {
        RegisterBrowsingTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // inserts would run on a database that may not be ready.
        if (HasFatalFailure()) return;
        run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (8, 'KOMPENSATY', 'K', '149')");
        // The empty flat number matters: this contractor's street line must end with the house
        // number.
        run(QString::fromUtf8("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU, "
                              "NR_LOKALU) VALUES (7, 'Hurtownia Żółw', 'Spółka z o.o.', '90-001', 'Łódź', "
                              "'Piotrkowska', '12', '')"));
        // This contractor has a flat, which gives the other form of the street line, "Prosta 5 m
        // 14".
        run("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, K_POCZTY, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU) "
            "VALUES (9, 'Beta', '', '00-950', 'Warszawa', 'Prosta', '5', '14')");
        const QString k1 = QStringLiteral("K1");
        // Line 1: FV/20 of the 2nd and FV/10 of the 1st collected, FZ/5 paid, the register's row.
        ledger({.reg = 8,
                .lp = 1,
                .day = 10,
                .nrDok = "KP/1",
                .konto = "201-7",
                .ma = "100",
                .wsk = 3,
                .kod = 7,
                .numfak = "FV/20",
                .report = k1,
                .text = QStringLiteral("kompensata FV/20"),
                .invoiceDay = 2});
        // Written after FV/20 although its invoice date is earlier, so insertion order alone would
        // not give the expected sequence.
        ledger({.reg = 8,
                .lp = 1,
                .day = 10,
                .nrDok = "KP/1",
                .konto = "201-7",
                .ma = "40",
                .wsk = 3,
                .kod = 7,
                .numfak = "FV/10",
                .report = k1,
                .text = QStringLiteral("kompensata FV/10"),
                .invoiceDay = 1});
        // The purchase side equals the two sales together, 100 and 40 against 140. It is dated the
        // 1st like FV/10, so the invoice number decides their order.
        ledger({.reg = 8,
                .lp = 1,
                .day = 10,
                .nrDok = "KP/1",
                .konto = "202-7",
                .wn = "140",
                .wsk = 3,
                .kod = 7,
                .numfak = "FZ/5",
                .report = k1,
                .text = QStringLiteral("kompensata FZ/5"),
                .invoiceDay = 1});
        // This row and the next are on 149, the register's own account, and must not appear on the
        // notice although contractor, line and report all match.
        ledger({.reg = 8,
                .lp = 1,
                .day = 10,
                .nrDok = "KP/1",
                .konto = "149",
                .wn = "140",
                .wsk = 5,
                .typFk = "0",
                .kod = 7,
                .report = k1});
        ledger({.reg = 8,
                .lp = 1,
                .day = 10,
                .nrDok = "KP/1",
                .konto = "149",
                .wn = "0",
                .kod = 7,
                .report = k1});
        // Another report of the same day and another contractor.
        ledger({.reg = 8,
                .lp = 2,
                .day = 10,
                .konto = "201-9",
                .ma = "5",
                .kod = 9,
                .numfak = "FV/30",
                .report = k1});
        // The right contractor on the right day but in report K2, so only the report number keeps
        // FV/40 off the notice.
        ledger({.reg = 8,
                .lp = 4,
                .day = 10,
                .konto = "201-7",
                .ma = "7",
                .kod = 7,
                .numfak = "FV/40",
                .report = QStringLiteral("K2")});
        // No contractor is given here, which makes it the line for which printing is refused.
        ledger({.reg = 8, .lp = 3, .day = 10, .konto = "230", .ma = "1", .report = k1});
        // Settlement rows: FV/20 of 300.00 paid 100.00 before and with two due
        // dates on its rows; FV/10 of 40.00 with an exchange difference.
        settlement("FV/20", 2, 20, "300", "100", "0");
        // The further row adds a payment and no value. FV/20 sums to a value of 300 with 200 paid,
        // so its balance is 100.00, and the earlier due date, the 20th, is the one shown.
        settlement("FV/20", 2, 25, "0", "100", "0");
        // The exchange difference is taken off like a payment: 40 less 40 less 0.50 gives the
        // balance of -0.50.
        settlement("FV/10", 1, 15, "40", "40", "0.50");
        core::g().ActiveRegister = QStringLiteral("8");
    }
    // Writes a settlement row of contractor 7. The three amounts must be valid decimal texts,
    // because the parsed values are used unchecked.
    void settlement(const char* invoice, int invoiceDay, int dueDay, const char* value, const char* paid,
                    const char* difference) {
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("INSERT INTO ZAPLATY (NUMFAK, KOD, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
                           "ROZNICA_KURS) VALUES (:N, 7, :DF, :TZ, :W, :Z, :R)"),
            {{QStringLiteral("N"), QString::fromLatin1(invoice)},
             {QStringLiteral("DF"), day(invoiceDay)},
             {QStringLiteral("TZ"), day(dueDay)},
             {QStringLiteral("W"), *core::Decimal::parse(QString::fromLatin1(value))},
             {QStringLiteral("Z"), *core::Decimal::parse(QString::fromLatin1(paid))},
             {QStringLiteral("R"), *core::Decimal::parse(QString::fromLatin1(difference))}});
    }
    // Asks for report K1 of the 10th in register 8. The account 149 must agree with the one in
    // REJESTRY, since rows on it are dropped as the register's own.
    cash::NoticeRequest request(int contractor) const {
        cash::NoticeRequest r;
        r.year = year;
        r.period = year + QStringLiteral(".03");
        r.registerNo = 8;
        r.registerAccount = QStringLiteral("149");
        r.reportNumber = QStringLiteral("K1");
        r.reportDate = day(10);
        r.contractor = contractor;
        return r;
    }
};

TEST_F(CompensationNotice, ListsTheContractorsInvoicesOfTheReportWithTheirBalances) {
    const QList<cash::NoticeRow> rows = cash::CompensationNoticeRows(dm().IBDatabaseZORV(), request(7));
    // A row is flattened to one text so that a mismatch shows every column at once. An invalid due
    // date becomes empty and a missing value or balance a dash, which keeps "no settlement rows"
    // apart from a real 0.00.
    QStringList shown;
    for (const cash::NoticeRow& r : rows)
        shown << QStringList{r.invoice,
                             r.invoiceDate.toString(QStringLiteral("dd.MM")),
                             r.dueDate.isValid() ? r.dueDate.toString(QStringLiteral("dd.MM")) : QString(),
                             r.account,
                             r.debit.toString(),
                             r.credit.toString(),
                             r.invoiceValue ? r.invoiceValue->toString() : QStringLiteral("-"),
                             r.invoiceBalance ? r.invoiceBalance->toString() : QStringLiteral("-"),
                             r.documentNumber}
                     .join(u'|');
    // By invoice date and number; the register account's rows left out; the
    // earlier of FV/20's due dates; FZ/5 has no settlement rows.
    EXPECT_EQ(shown, (QStringList{
                         "FV/10|01.03|15.03|201-7|0.00|40.00|40.00|-0.50|KP/1",
                         "FZ/5|01.03||202-7|140.00|0.00|-|-|KP/1",
                         "FV/20|02.03|20.03|201-7|0.00|100.00|300.00|100.00|KP/1",
                     }));
}

TEST_F(CompensationNotice, TheAddresseeEndsTheStreetLineWithTheHouseOrTheFlat) {
    const cash::NoticeAddressee a = cash::ReadNoticeAddressee(dm().IBDatabaseZORV(), 7);
    EXPECT_EQ(a.name1, QString::fromUtf8("Hurtownia Żółw"));
    EXPECT_EQ(a.name2, QString::fromUtf8("Spółka z o.o."));
    EXPECT_EQ(a.address1, QString::fromUtf8("90-001 Łódź"));
    // With no flat the line stops at the house number.
    EXPECT_EQ(a.address2, QStringLiteral("Piotrkowska 12"));
    EXPECT_EQ(cash::ReadNoticeAddressee(dm().IBDatabaseZORV(), 9).address2, QStringLiteral("Prosta 5 m 14"));
    // A flat number made of blanks counts as no flat, the same as an empty one.
    EXPECT_EQ(cash::NoticeStreetLine(QStringLiteral("Długa"), QStringLiteral("3a"), QStringLiteral("  ")),
              QString::fromUtf8("Długa 3a"));
}

TEST_F(CompensationNotice, PrintsFromTheReportsLineOfAContractorOnly) {
    // Text 203 is stored as RTF and supplies the sender's stamp; the page must show its words
    // "Firma Nadawca".
    run(QString::fromUtf8("INSERT INTO MTEKSTY (NR, TEKST) VALUES (203, '{\\rtf1 Firma Nadawca\\par ul. "
                          "Główna 1}')"));
    // The user's full name is printed as the person who prepared the notice.
    core::g().UserFullName = QStringLiteral("Anna Kasjer");
    // Set before the module is opened and asked whether it offers the notice.
    core::setProfileOption("UsesCompensationNotices", true);
    cash::TdmRaportKasa& reports = open(8);
    ASSERT_TRUE(reports.NotificationOffered());
    data::DataSet& lines = reports.Lines();
    auto standOn = [&lines](int lp, const char* konto) {
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.value(QStringLiteral("LP_REJ")).toInt() == lp &&
                lines.value(QStringLiteral("KONTO")).toString().trimmed() == QString::fromLatin1(konto))
                return true;
        return false;
    };
    // Report K1 chosen in the list.
    ASSERT_TRUE(reports.ReportList().locate(QStringLiteral("NR_RAPORTU"), {QStringLiteral("K1")}));
    // The order counts: the list is placed on K1, its row is taken, and then the lines of that
    // report are opened. Only after this can standOn find them.
    reports.TakeListRow();
    reports.OpenReportLines();
    ASSERT_EQ(reports.ReportNumber.trimmed(), QStringLiteral("K1"));

    ASSERT_TRUE(standOn(3, "230"));
    EXPECT_FALSE(reports.PrintNotice());
    EXPECT_EQ(previews, 0);

    ASSERT_TRUE(standOn(1, "201-7"));
    EXPECT_TRUE(reports.PrintNotice());
    ASSERT_EQ(previews, 1);
    // Wrapped texts are printed line by line.
    const QString page = printed.front().join(u'\n').replace(u'\n', u' ');
    // Covers the fixed wording, the addressee, the sender, the preparer, the three invoices and
    // the total of 140.00.
    for (const char* expected :
         {"ZESTAWIENIE KOMPENSAT Z TYTUŁU WZAJEMNYCH ROZRACHUNKÓW",
          "ZGODNIE Z ART..498 I 499 KODEKSU CYWILNEGO DOKONUJEMY POTRĄCENIA NASZEJ NALEŻNOŚCI Z "
          "WIERZYTELNOŚCIAMI PAŃSTWA",
          "Hurtownia Żółw", "Piotrkowska 12", "90-001 Łódź", "Firma Nadawca", "Anna Kasjer", "FV/10", "FZ/5",
          "FV/20", "Razem", "140.00"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(expected))) << expected;
    // FV/30 belongs to contractor 9 and FV/40 to report K2, so each would reveal a different
    // filter that was lost.
    for (const char* absent : {"FV/30", "FV/40"})
        EXPECT_FALSE(page.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_TRUE(
        page.contains(QStringLiteral("K1  z dnia ") + day(10).toString(QStringLiteral("dd.MM.yyyy"))));
}

TEST(CompensationNoticePdf, MatchesItsReference) {
    // One row has a credit and the other a debit, so both amount columns of the layout are filled.
    QList<cash::NoticeRow> rows(2);
    rows[0].invoice = QStringLiteral("FV/10/24");
    rows[0].invoiceDate = QDate(2024, 3, 1);
    rows[0].documentNumber = QStringLiteral("KP/1");
    rows[0].text = QString::fromUtf8("Kompensata należności");
    rows[0].credit = m("40.00");
    rows[0].invoiceBalance = m("0.00");
    rows[1].invoice = QStringLiteral("FZ/5/24");
    rows[1].invoiceDate = QDate(2024, 3, 2);
    rows[1].documentNumber = QStringLiteral("KP/1");
    rows[1].text = QString::fromUtf8("Kompensata zobowiązania");
    rows[1].debit = m("1234.56");
    // The debit of 1234.56 less the 40.00 offset by the other row.
    rows[1].invoiceBalance = m("1194.56");
    cash::NoticeHeader h;
    // The values go in the order of the structure's members: the contractor's number, two names,
    // the town line and the street line.
    h.addressee = {7, QString::fromUtf8("Hurtownia Żółw"), QString::fromUtf8("Spółka z o.o."),
                   QString::fromUtf8("90-001 Łódź"), QStringLiteral("Piotrkowska 12 m 3")};
    h.stampHtml = QStringLiteral("<p>Firma Nadawca</p><p>ul. Główna 1</p>");
    h.preparer = QStringLiteral("Anna Kasjer");
    // The trailing blank is like the padding that a number read from the database may carry.
    h.reportNumber = QStringLiteral("K1 ");
    h.reportDate = QDate(2024, 3, 10);
    cash::TfmQrWydrKompen1 notice(rows, h);
    // The print time is fixed, since the current time would make the text differ from the
    // reference on every run.
    notice.layout().printTime = fixedPrintTime();
    report::CompositeReport doc;
    // The document only points to the layout inside notice, so notice must live until the PDF is
    // written.
    doc.reports.push_back(&notice.layout());
    // The directory is deleted with this object at the end of the test, after the PDF has been
    // read back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notice.pdf"));
    QString error;
    // Without a written file there is nothing to extract, so the test stops here and shows the
    // writer's error.
    ASSERT_TRUE(report::writePdf(doc, path, &error)) << error.toStdString();
    // The extracted text is compared, not the bytes of the file.
    EXPECT_TRUE(reporttest::matchesReference(reporttest::pdfText(path), "compensation-notice.txt"));
}

} // namespace
} // namespace cashtest
