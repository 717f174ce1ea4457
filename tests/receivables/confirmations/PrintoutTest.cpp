// The confirmation letter: the two amount columns of items and balance, the
// headings of both halves, the English texts of the currency mode, the
// templates in their places, and the whole letter as PDF text compared with
// reviewed references.
#include "platform/db/Database.h"
#include "platform/report/Render.h"
#include "receivables/PrintoutSupport.h"
#include "receivables/confirmations/ConfirmationPrintout.h"
#include "tests/receivables/payments/PaymentsFixture.h"
#include "tests/support/report/ReportTestUtil.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using namespace receivables::confirmations;

// The parse result is dereferenced unchecked, so pass only text that is a valid amount.
core::Money money(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

// A positive amount goes to the first column and a negative one, without its sign, to the second.
// Zero leaves both item columns empty but shows 0.00 in both balance columns. The expected texts
// also differ in grouping: -1234.50 is "1 234.50" as an item and "1234.50" as a balance.
TEST(ConfirmationColumns, ItemsAndBalance) {
    struct Case {
        const char* amount;
        const char* itemFirst;
        const char* itemSecond;
        const char* sumFirst;
        const char* sumSecond;
    };
    for (const Case& c :
         {Case{"100.00", "100.00", "", "100.00", ""}, Case{"-30.00", "", "30.00", "", "30.00"},
          Case{"70.00", "70.00", "", "70.00", ""}, Case{"-1234.50", "", "1 234.50", "", "1234.50"},
          Case{"1234.50", "1 234.50", "", "1 234.50", ""}, Case{"0", "", "", "0.00", "0.00"}}) {
        // Names the amount in a failure message, as the cases share the same checks.
        SCOPED_TRACE(c.amount);
        const auto item = ItemColumns(money(c.amount));
        EXPECT_EQ(item.first, QString::fromLatin1(c.itemFirst));
        EXPECT_EQ(item.second, QString::fromLatin1(c.itemSecond));
        const auto sum = SummaryColumns(money(c.amount));
        EXPECT_EQ(sum.first, QString::fromLatin1(c.sumFirst));
        EXPECT_EQ(sum.second, QString::fromLatin1(c.sumSecond));
    }
}

TEST(ConfirmationColumns, DeliveryPlaceJoinsBothLines) {
    EXPECT_EQ(DeliveryPlace(QStringLiteral(" Magazyn Łódź "), QStringLiteral(" ul. Kolejowa 3 ")),
              QStringLiteral("Magazyn Łódź ul. Kolejowa 3"));
    // A blank first line empties the whole result, even when the second line has text.
    EXPECT_EQ(DeliveryPlace(QStringLiteral("  "), QStringLiteral("ul. Kolejowa 3")), QString());
}

// The data is built in memory with fixed dates. pages() serves the checks of positions and texts,
// while pdfText() followed by matches() compares the whole letter with a stored reference; pdf_
// carries the file path from one to the other.
class ConfirmationLetter : public PaymentsTest {
protected:
    // The delivery place is set for landscape and the currency symbol for English only, so a text
    // found in the wrong variant comes from the report and not from this data.
    static ConfirmationHeading heading(bool english, ConfirmationLayout layout) {
        ConfirmationHeading h;
        h.kod = 12;
        h.name = QStringLiteral("Hurtownia Żak");
        h.name2 = QStringLiteral("Spółka jawna");
        h.address = QStringLiteral("90-001 Łódź ul.Piotrkowska 12");
        h.identification = QStringLiteral("Kod:12");
        h.nip = QStringLiteral("5250001009");
        h.deliveryPlace = layout == ConfirmationLayout::Landscape
                              ? QStringLiteral("Magazyn Łódź ul. Kolejowa 3")
                              : QString();
        h.currencySymbol = english ? QStringLiteral("EUR") : QString();
        SetTitles(h, QDate(2024, 6, 30), english, layout);
        return h;
    }
    static std::vector<ConfirmationItem>
    items(std::initializer_list<std::pair<const char*, const char*>> rows) {
        std::vector<ConfirmationItem> out;
        // Numbers the rows from 1 and doubles as the day in March 2024, so at most 31 rows get a
        // valid date. The braces below are evaluated left to right, so the first row takes ZAM/1
        // before day++ and is dated 1 March.
        int day = 1;
        for (const auto& [number, amount] : rows)
            out.push_back({12, QString::fromLatin1(number), QStringLiteral("ZAM/%1").arg(day),
                           QDate(2024, 3, day++), money(amount)});
        return out;
    }
    static std::vector<report::Page> pages(const std::vector<ConfirmationItem>& rows,
                                           const ConfirmationStyle& s,
                                           const std::vector<ConfirmationHeading>& h) {
        ConfirmationReport r(rows, h, s);
        // A fixed print time keeps the pages independent of the clock.
        r.printTime = QDateTime(QDate(2024, 7, 2), QTime(9, 0));
        return report::preparePages(r);
    }
    // The nth item (0-based) with exactly this text.
    static const report::PageItem* find(const report::Page& p, const QString& text, int nth = 0) {
        // nth goes down only on a matching text, because && skips the decrement otherwise. With
        // nth = 1 the first match lowers it to 0 and the second is returned. The pointer leads
        // into the page, which must outlive it.
        for (const report::PageItem& i : p.items)
            if (i.text == text && nth-- == 0) return &i;
        return nullptr;
    }
    // Two items share a column when their horizontal ranges overlap: 10-50 and 40-90 do, since 40
    // < 50, while ranges that merely touch do not. A null item gives false, so a missing text
    // fails the check instead of crashing.
    static bool sameColumn(const report::PageItem* a, const report::PageItem* b) {
        return a && b &&
               std::max(a->rect.left(), b->rect.left()) < std::min(a->rect.right(), b->rect.right());
    }
    QString pdfText(const std::vector<ConfirmationItem>& rows, const ConfirmationStyle& s,
                    const ConfirmationHeading& h) {
        ConfirmationReport r(rows, {h}, s);
        r.printTime = QDateTime(QDate(2024, 7, 2), QTime(9, 0));
        pdf_ = folder() + QStringLiteral("potwierdzenie.pdf");
        QString error;
        // EXPECT is used because ASSERT needs a function returning void. On failure the text of
        // pdf_ is still asked for.
        EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
        return reporttest::pdfText(pdf_);
    }
    ::testing::AssertionResult matches(const QString& text, const char* name) {
        // Needs pdfText() to have run first, since it hands over the pdf_ set there. Both
        // directories are macros that the build must define.
        return reporttest::matchesReferenceIn(text, QString::fromLatin1(name), pdf_,
                                              QStringLiteral(ZORV_CONFIRMATIONS_REFERENCE_DIR),
                                              QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
    }
    // The texts have to be stored before TemplateHtml reads them back. Both language sets go in,
    // so a wrong mode shows up as the wrong text in the letter. Set s.english before calling, as
    // it selects the mode.
    ConfirmationStyle templates(ConfirmationStyle s) {
        auto text = [&](int nr, const char* rtf) {
            insert(QStringLiteral("MTEKSTY"), {{"NR", nr}, {"TEKST", QString::fromUtf8(rtf)}});
        };
        text(203, "{\\rtf1\\ansi Firma Testowa Sp. z o.o.\\par ul. Prosta 1\\par}");
        text(212, "{\\rtf1\\ansi Prosimy o potwierdzenie salda.\\par}");
        text(213, "{\\rtf1\\ansi Potwierdzamy saldo.\\par}");
        text(21201, "{\\rtf1\\ansi Please confirm the balance.\\par}");
        text(21301, "{\\rtf1\\ansi We confirm the balance.\\par}");
        fb::Database& db = dm().IBDatabaseZORV();
        const int mode = s.english ? 1 : 0;
        s.firstHeaderHtml = receivables::TemplateHtml(db, FirstHeaderTemplate(mode));
        s.secondHeaderHtml = receivables::TemplateHtml(db, SecondHeaderTemplate(mode));
        s.stampHtml = receivables::TemplateHtml(db, kStampTemplate);
        return s;
    }
    QString pdf_;
};

TEST_F(ConfirmationLetter, AmountsStandUnderTheirHeadingsInBothHalves) {
    const std::vector<report::Page> p = pages(items({{"FV/1", "100.00"}, {"KOR/1", "-30.00"}}), {},
                                              {heading(false, ConfirmationLayout::Landscape)});
    ASSERT_EQ(p.size(), 1u);
    const report::Page& page = p.front();
    // Half A heads its first amount column "NASZE", half B "WASZE".
    const report::PageItem* oursA = find(page, QStringLiteral("NASZE"), 0);
    const report::PageItem* yoursA = find(page, QStringLiteral("WASZE"), 0);
    const report::PageItem* yoursB = find(page, QStringLiteral("WASZE"), 1);
    const report::PageItem* oursB = find(page, QStringLiteral("NASZE"), 1);
    // The comparisons below dereference these pointers, so the test must stop here if a heading is
    // missing.
    ASSERT_TRUE(oursA && yoursA && yoursB && oursB);
    // From left to right the headings run NASZE, WASZE, then WASZE, NASZE: half B swaps them, and
    // 100.00 stays in the first column of each half under a different heading.
    EXPECT_LT(oursA->rect.left(), yoursA->rect.left());
    EXPECT_LT(yoursB->rect.left(), oursB->rect.left());
    EXPECT_LT(yoursA->rect.left(), yoursB->rect.left());
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("100.00"), 0), oursA));
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("30.00"), 0), yoursA));
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("100.00"), 1), yoursB));
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("30.00"), 1), oursB));
    // The balance: 70.00 in the first column of each half, the second empty.
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("70.00"), 0), oursA));
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("70.00"), 1), yoursB));
    // The balance is 100 - 30 = 70. A third 70.00 would mean that a second balance column was
    // filled too.
    EXPECT_EQ(find(page, QStringLiteral("70.00"), 2), nullptr);
}

TEST_F(ConfirmationLetter, NoItemsGiveAZeroBalance) {
    const std::vector<report::Page> p = pages({}, {}, {heading(false, ConfirmationLayout::Portrait)});
    // An empty item list must still give one page with the contractor's heading.
    ASSERT_EQ(p.size(), 1u);
    const report::Page& page = p.front();
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("0.00"), 0), find(page, QStringLiteral("NASZE"), 0)));
    EXPECT_TRUE(sameColumn(find(page, QStringLiteral("0.00"), 1), find(page, QStringLiteral("WASZE"), 0)));
    EXPECT_TRUE(find(page, QStringLiteral("Hurtownia Żak")));
}

TEST_F(ConfirmationLetter, CurrencyTextsByLayout) {
    const QString english = QStringLiteral("CONFIRMING THE BALANCE OF THE AMOUNT FOR DAY 30.06.2024");
    const QString polish = QStringLiteral("SPECYFIKACJA SALDA NA DZIEŃ 30.06.2024");
    ConfirmationStyle s;
    s.english = true;
    s.layout = ConfirmationLayout::Portrait;
    const QStringList portrait =
        pages(items({{"FV/1", "100.00"}}), s, {heading(true, s.layout)}).front().texts();
    // Portrait carries the English title in one half and the Polish one in the other, in that
    // order; landscape below has the English title in both.
    EXPECT_EQ(portrait.indexOf(english) >= 0 && portrait.indexOf(polish) > portrait.indexOf(english), true)
        << portrait.join(u'|').toStdString();
    EXPECT_EQ(portrait.count(english), 1);
    for (const char* t : {"ODCINEK A", "ODCINEK B", "NADAWCA", "ADRESAT", "Number", "Invoice", "Debtor",
                          "Creditor", "Total balance", "EUR"})
        EXPECT_TRUE(portrait.contains(QString::fromLatin1(t))) << t;
    EXPECT_FALSE(portrait.contains(QStringLiteral("NA DOBRO")));
    EXPECT_FALSE(portrait.contains(QStringLiteral("ZAM/1")));

    s.layout = ConfirmationLayout::Landscape;
    const QStringList landscape =
        pages(items({{"FV/1", "100.00"}}), s, {heading(true, s.layout)}).front().texts();
    EXPECT_EQ(landscape.count(english), 2);
    EXPECT_FALSE(landscape.contains(polish));
    // These texts include Polish letters, so they need fromUtf8, unlike the plain ASCII list
    // above.
    for (const char* t : {"CLIENTS COMPONENT", "OUR COMPONENT", "SENDER", "ADDRESSEE", "Signature",
                          "Done at ", "Magazyn Łódź ul. Kolejowa 3", "invoice"})
        EXPECT_TRUE(landscape.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(landscape.contains(QStringLiteral("ODCINEK A")));
}

TEST_F(ConfirmationLetter, LandscapeLetterInPolish) {
    const ConfirmationStyle s = templates({});
    // The items sum to 100 - 30 + 1234.50 = 1304.50, a balance for the first amount column.
    const QString text = pdfText(items({{"FV/1", "100.00"}, {"KOR/1", "-30.00"}, {"FV/2", "1234.50"}}), s,
                                 heading(false, ConfirmationLayout::Landscape));
    EXPECT_TRUE(matches(text, "confirmation-landscape.txt"));
}

TEST_F(ConfirmationLetter, PortraitLetterInTheInvoiceCurrency) {
    ConfirmationStyle s;
    s.english = true;
    s.layout = ConfirmationLayout::Portrait;
    // Comes after english is set, because the header texts are picked by it. The items sum to 100
    // - 1234.50 = -1134.50, so this letter covers a balance in the second column.
    s = templates(s);
    const QString text =
        pdfText(items({{"FV/1", "100.00"}, {"FV/3", "-1234.50"}}), s, heading(true, s.layout));
    EXPECT_TRUE(matches(text, "confirmation-portrait-currency.txt"));
}

} // namespace
} // namespace paymentstest
