// The one-copy, two-copy and overprint transfer forms: their PDFs against
// reviewed texts, the words' places on the page (pdftotext -bbox), the
// variant and its bars, the amount as boxes or one text, the coupons a copies
// choice prints, and the next transfer on the lower half of the overprint.
#include "transfers/printing/CopyForms.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"
#include "tests/support/report/ReportTestUtil.h"
#include "tests/transfers/printing/PrintingFixture.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace printingtest {

namespace {

// A word of a PDF page and where it starts, in millimetres from the page's top left corner.
struct Word {
    // As pdftotext splits it: text set closely together can come as one word, and a single
    // character standing apart as a word of its own.
    QString text;
    double x = 0, y = 0;
    // Counted from 1 by pdfWords; 0 means that no page was set.
    int page = 0;
};

// Has pdftotext write its word boxes to standard output and picks them out with one expression.
// The words keep the tool's order, which the tests rely on when they join boxes or compare two
// PDFs word by word. A failed run is recorded as a test failure, and the function still returns
// whatever words it could read.
QList<Word> pdfWords(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << "pdftotext -bbox failed";
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One expression finds both page starts and words, so they arrive in document order and a
    // running count is enough to give each word its page. The three groups are filled for words
    // alone, which is why the page case is handled first.
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re"));
    QList<Word> words;
    int page = 0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(3);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // The tool gives points, 72 to the inch, and an inch is 25.4 mm: 144 points become 50.8
        // mm.
        words.append(
            {text, m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72, page});
    }
    return words;
}

// Prints through the real print table and inspects what came out. A test inserts transfers,
// changes settings, queues the answer to any question and sets pdfName, all before printRun;
// afterwards it reads the form's name, page texts and element visibility from shown, and the word
// positions from lastPdf. Reports pile up in shown, so a test that prints again must clear it
// before looking at entry 0. lastPdf follows the newest print and has to be read before the next
// one.
class CopyForms : public PrintingTest {
protected:
    // PreparePrintTable must come before the rows are added. Tests that print several times count
    // pages and names as if the table held just the keys of the current run.
    bool printRun(const QList<int>& keys, int copiesChoice) {
        transfers::printing::TransferPrint& p = print();
        p.PreparePrintTable();
        for (int key : keys)
            p.AddTransferToPrintTable(transferSet(key));
        return p.PrintTransferForms(copiesChoice);
    }
    // Counts elements that are switched on, by the start of their name: "bar" takes in the bars of
    // every letter, "barW" those of one. It goes by the elements of the form and not by the forms
    // on paper, so two transfers on the one-copy form still give 1.
    int visibleCount(const Shown& s, const QString& prefix) {
        int n = 0;
        for (auto it = s.visible.begin(); it != s.visible.end(); ++it)
            if (it.key().startsWith(prefix) && it.value()) ++n;
        return n;
    }
    // From here on the copies choice picks coupons of the overprint form instead of the one-copy
    // or two-copy form, so it must be set before printRun.
    void overprint() { setting(QStringLiteral("NadrukPrzelewu"), 1, core::KindInteger, core::ScopeGlobal); }
};

// The type 210 makes the print ask whether the form is a deposit or a transfer. The same row is
// printed with both answers, so the differences in bars and in the amount in words come from the
// answer alone.
TEST_F(CopyForms, TwoCopyCashDepositWritesTheAmountInWordsOnBothCopies) {
    transfer(1, QStringLiteral("P24/00001"), 210, "99.00");
    // Queued before printing, because the question comes up inside printRun.
    ui().answerChoice(1); // "WPŁATA GOTÓWKOWA"
    pdfName = QStringLiteral("two_copy_deposit");
    ASSERT_TRUE(printRun({1}, 2));
    // Has to stop the test on failure, as the next lines index into shown.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrPrzel2Kopia"));
    EXPECT_EQ(shown[0].pageCount, 1) << "one transfer fills one page";
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice).size(), 1);
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("bar")), 0) << "a deposit crosses out no letter";
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("kwota słownie (wpłata)")), 2);
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("dziewięćdziesiąt dziewięć złotych zero groszy")), 2);
    EXPECT_TRUE(reporttest::matchesReference(shown[0].pdf, QStringLiteral("two_copy_deposit.txt"), lastPdf));

    // Answered as a transfer: the ordering party's account in boxes and "W" crossed out.
    ui().answerChoice(0);
    shown.clear();
    ASSERT_TRUE(printRun({1}, 2));
    // One bar on each of the two copies.
    EXPECT_EQ(visibleCount(shown.at(0), QStringLiteral("barW")), 2);
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("kwota słownie (wpłata)")), 0);
}

// The first ten characters of the account go into boxes, blanks included: "DE89 3704 " fills ten
// of them, and the text goes on with "0044". The two blank boxes leave no word in the PDF, so the
// boxes read back as the eight characters DE893704.
TEST_F(CopyForms, OneCopyTextAccountPrintsTenBoxesAndTheText) {
    transfer(1, QStringLiteral("P24/00001"), 110, "1234.56",
             {{QStringLiteral("KONTO_W"), QStringLiteral("DE89 3704 0044 0532 0130 00 COBADEFFXXX")}});
    transfer(2, QStringLiteral("P24/00002"), 110, "15.00");
    pdfName = QStringLiteral("one_copy");
    ASSERT_TRUE(printRun({1, 2}, 1));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, QStringLiteral("TfmQrprzel1Kopia"));
    EXPECT_EQ(shown[0].pageCount, 1) << "consecutive transfers follow one another down the page";
    EXPECT_TRUE(reporttest::matchesReference(shown[0].pdf, QStringLiteral("one_copy.txt"), lastPdf));
    // The first transfer's account: ten boxes, then the rest as text where the boxes would go on.
    const QList<Word> words = pdfWords(lastPdf);
    // "0044" is the first group after the boxes, so its place is where the running text begins: 2
    // + 54.2 = 56.2 mm from the left edge.
    const auto rest =
        std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == u"0044"; });
    ASSERT_NE(rest, words.end());
    EXPECT_NEAR(rest->x, 2 + 54.2, 0.8) << "MPLEWY 2 plus the text's place";
    // Collects what stands left of the text and within 1 mm of its height. The page need not be
    // compared, since the print was checked above to have just one.
    QStringList boxes;
    for (const Word& w : words)
        if (w.y > rest->y - 1 && w.y < rest->y + 1 && w.x < rest->x) boxes << w.text;
    EXPECT_EQ(boxes.join(QString()), QStringLiteral("DE893704")) << boxes.join(u' ').toStdString();
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barW")), 1) << "110 crosses out W";
}

// With OCYFRY off the amount is one text between stars, 1234.56 becoming **1234,56**. It is
// checked first on paper, then in the layouts of all three forms.
TEST_F(CopyForms, AmountAsOneStarredTextWithoutBoxes) {
    setting(QStringLiteral("OCYFRY"), false, core::KindBoolean);
    transfer(1, QStringLiteral("P24/00001"), 110, "1234.56");
    ASSERT_TRUE(printRun({1}, 1));
    EXPECT_EQ(shown.at(0).pages[0].count(QStringLiteral("**1234,56**")), 1);
    overprint();
    shown.clear();
    pdfName = QStringLiteral("overprint_amount_text");
    ASSERT_TRUE(printRun({1}, 3));
    EXPECT_EQ(shown.at(0).name, QStringLiteral("TfmQRNadrukPrzel"));
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("**1234,56**")), 4) << "on every coupon";
    int words = 0;
    for (const Word& w : pdfWords(lastPdf))
        if (w.text == u"**1234,56**") ++words;
    EXPECT_EQ(words, 4) << "one word, not twelve boxes";

    // The layouts over the print table: one bold text per coupon, no amount boxes.
    fb::Transaction tr(temp_->IBDatabaseTemp());
    data::DataSet rows;
    rows.setDatabase(&temp_->IBDatabaseTemp(), &tr);
    rows.setSql(QStringLiteral("SELECT * FROM TEMP_DRPRZEL1"));
    rows.open();
    const auto settings = transfers::printing::PrintSettings::Read();
    // Looks for the amount element in bold. The expected counts follow the number of times a form
    // repeats the amount: 4 coupons, 1 copy, 2 copies.
    const auto amountTexts = [](report::Report& r) {
        int bold = 0;
        for (report::Band* band : r.allBands())
            for (const auto& e : band->elements())
                if (e->name == u"ckwota" && e->style.bold) ++bold;
        return bold;
    };
    EXPECT_EQ(amountTexts(transfers::printing::OverprintForm(rows, 1, 3, settings, false)->report()), 4);
    EXPECT_EQ(amountTexts(transfers::printing::OneCopyForm(rows, 1, settings)->report()), 1);
    EXPECT_EQ(amountTexts(transfers::printing::TwoCopyForm(rows, 1, settings)->report()), 2);
    rows.close();
}

// The copies choice is not the number of coupons: 1 and 2 print that many, but 3 prints all four.
// The payee's name appears once on each coupon and so serves to count them.
TEST_F(CopyForms, OverprintCouponsOfTheCopiesChoice) {
    overprint();
    setting(QStringLiteral("DrukujKodNaPrzelewie"), true, core::KindBoolean);
    setting(QStringLiteral("ODCINKI"), QStringLiteral("1234"), core::KindString);
    transfer(1, QStringLiteral("P24/00001"), 250, "80.00");
    pdfName = QStringLiteral("overprint");
    ASSERT_TRUE(printRun({1}, 3));
    EXPECT_TRUE(reporttest::matchesReference(shown.at(0).pdf, QStringLiteral("overprint.txt"), lastPdf));
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("Hurtownia Łódź")), 4);
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barP")), 4) << "250 is a cash deposit";
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("kodNr")), 8);
    struct Case {
        // The copies choice, then how often the payee's name appears on the page, then how many
        // kodNr elements are visible.
        int copies;
        int names;
        int codes;
    };
    // One form a page: coupon 1 only, also for a deposit, with no number or code.
    for (const Case c : {Case{1, 1, 0}, Case{2, 2, 4}}) {
        shown.clear();
        ASSERT_TRUE(printRun({1}, c.copies));
        EXPECT_EQ(shown.at(0).pages[0].count(QStringLiteral("Hurtownia Łódź")), c.names) << c.copies;
        EXPECT_EQ(visibleCount(shown[0], QStringLiteral("kodNr")), c.codes) << c.copies;
        EXPECT_EQ(shown[0].pages[0].contains(QStringLiteral("Kod kontr.")), c.copies != 1) << c.copies;
        EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barP")), c.copies) << c.copies;
    }
}

// Prints the same transfer twice with only MPLEWYPRAWEGO changed and compares each word's place.
// Moving the edge from 154 to 160 must shift the words that follow it by 6 mm and leave all
// others, and every height, as they were.
TEST_F(CopyForms, OverprintRightCouponsFollowTheirEdge) {
    overprint();
    setting(QStringLiteral("DrukujKodNaPrzelewie"), true, core::KindBoolean);
    setting(QStringLiteral("ODCINKI"), QStringLiteral("1234"), core::KindString);
    setting(QStringLiteral("Drukowac0656"), true, core::KindBoolean);
    transfer(1, QStringLiteral("P24/00001"), 110, "80.00");
    pdfName = QStringLiteral("overprint_154");
    ASSERT_TRUE(printRun({1}, 3));
    const QList<Word> at154 = pdfWords(lastPdf);
    setting(QStringLiteral("MPLEWYPRAWEGO"), QStringLiteral("160"), core::KindString, core::ScopeStation);
    pdfName = QStringLiteral("overprint_160");
    ASSERT_TRUE(printRun({1}, 3));
    const QList<Word> at160 = pdfWords(lastPdf);
    // Words are paired by their index, which works only if both PDFs hold the same words in the
    // same order. The size is checked here and the texts in the loop, and either difference stops
    // the test.
    ASSERT_EQ(at154.size(), at160.size());
    QStringList stayedRight, moved;
    for (int i = 0; i < at154.size(); ++i) {
        ASSERT_EQ(at154[i].text, at160[i].text);
        const double dx = at160[i].x - at154[i].x;
        EXPECT_NEAR(at160[i].y, at154[i].y, 0.01);
        // Under 0.05 mm counts as not moved; anything else must have moved by 6.0 mm, so no word
        // may end up in between. Unmoved words are collected only beyond 150 mm, because on the
        // left side staying put is expected.
        if (std::abs(dx) < 0.05) {
            if (at154[i].x > 150) stayedRight << at154[i].text;
        } else {
            EXPECT_NEAR(dx, 6.0, 0.05) << at154[i].text.toStdString();
            moved << at154[i].text;
        }
    }
    // "Nr:", the number, "Kod kontr." and the code keep their places (the
    // code stands close enough to its caption to read as one word).
    EXPECT_EQ(stayedRight,
              (QStringList{"Nr:", "P24/00001", "Kod", "kontr.501", "Nr:", "P24/00001", "Kod", "kontr.501"}));
    // Coupons 2 and 4 moved: their data, dates and form codes ("06" above, "56" below).
    const std::pair<const char*, int> movedWords[] = {{"Hurtownia", 2}, {"Piotrkowska", 2}, {"06", 1},
                                                      {"56", 1},        {"14.05.2024", 2},  {"DATA:", 2},
                                                      {"Zapłata", 2}};
    for (const auto& [word, count] : movedWords)
        EXPECT_EQ(moved.count(QString::fromUtf8(word)), count) << word;
}

// One type 110 transfer printed with the letter setting on and off: the four bars go over from W
// to P, one for each coupon, and the two letters are never barred together.
TEST_F(CopyForms, OverprintBarsOfTheLetterSetting) {
    overprint();
    transfer(1, QStringLiteral("P24/00001"), 110, "80.00");
    ASSERT_TRUE(printRun({1}, 3));
    EXPECT_EQ(visibleCount(shown.at(0), QStringLiteral("barW")), 4);
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barP")), 0);
    setting(QStringLiteral("PrzekreslacLitere"), false, core::KindBoolean);
    shown.clear();
    ASSERT_TRUE(printRun({1}, 3));
    EXPECT_EQ(visibleCount(shown.at(0), QStringLiteral("barW")), 0);
    EXPECT_EQ(visibleCount(shown[0], QStringLiteral("barP")), 4)
        << "a 110 without the W setting crosses out P";
}

// Each transfer takes half a page, which is two coupons. Three transfers therefore need two pages:
// 1 above 2 on the first, 3 alone on the second. The payees get different names so that each
// coupon can be traced to its transfer.
TEST_F(CopyForms, NextTransferOnTheLowerHalf) {
    overprint();
    core::setProfileOption(QStringLiteral("PrintsNextTransferOnLowerHalf"), true);
    for (int key = 1; key <= 3; ++key)
        transfer(key, QStringLiteral("P24/0000%1").arg(key), 110, "10.00",
                 {{QStringLiteral("NAZWA_1W"), QStringLiteral("Odbiorca %1").arg(key)}});
    ASSERT_TRUE(printRun({1, 2, 3}, 3));
    ASSERT_EQ(shown.size(), 1u);
    // Must stop the test on failure, since pages[1] is read below.
    ASSERT_EQ(shown[0].pageCount, 2);
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("Odbiorca 1")), 2);
    EXPECT_EQ(shown[0].pages[0].count(QStringLiteral("Odbiorca 2")), 2);
    EXPECT_EQ(shown[0].pages[1].count(QStringLiteral("Odbiorca 3")), 2);
    // Searched without a number, so any payee printed on the lower half would raise the count
    // above the two coupons of transfer 3.
    EXPECT_EQ(shown[0].pages[1].count(QStringLiteral("Odbiorca")), 2) << "nothing below the last transfer";
    // The upper coupons print the first transfer, the lower ones the second.
    EXPECT_LT(shown[0].pages[0].lastIndexOf(QStringLiteral("Odbiorca 1")),
              shown[0].pages[0].indexOf(QStringLiteral("Odbiorca 2")));

    // One form a page: the lower half does not print, so no transfer is skipped.
    shown.clear();
    // The profile option is still on, but choice 1 gives each transfer a page of its own with one
    // coupon: three pages, and the name of each payee once.
    ASSERT_TRUE(printRun({1, 2, 3}, 1));
    ASSERT_EQ(shown[0].pageCount, 3);
    for (int key = 1; key <= 3; ++key)
        EXPECT_EQ(shown[0].pages[key - 1].count(QStringLiteral("Odbiorca %1").arg(key)), 1);
}

} // namespace

} // namespace printingtest
