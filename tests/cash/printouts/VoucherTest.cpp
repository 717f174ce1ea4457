// Cash vouchers: the rows gathered from report lines with the KP/KW sign
// rule, the voucher table, the copies, the words and the several-vouchers
// layout.

#include "cash/printouts/VoucherLayouts.h"
#include "cash/printouts/Vouchers.h"
#include "core/params/Param.h"
#include "core/texts/AmountInWords.h"
#include "platform/db/Statements.h"
#include "tests/cash/printouts/PrintoutsFixture.h"

#include <gtest/gtest.h>

namespace cashtest {

namespace {

core::Money m(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

// The defaults make an ordinary row: kind 0 and code 0, which stands for no contractor. The symbol
// ends in a blank on purpose, since the voucher table is expected to hold it trimmed.
cash::VoucherSourceRow src(int line, const char* wn, const char* ma, int wsk = 0, int code = 0,
                           const QString& text = QStringLiteral("Zakup")) {
    cash::VoucherSourceRow r;
    r.line = line;
    r.code = code;
    r.text = text;
    r.kind = wsk;
    r.debit = m(wn);
    r.credit = m(ma);
    r.account = QStringLiteral("201-7");
    r.symbol = QStringLiteral("KP ");
    r.docNumber = QStringLiteral("KP/%1").arg(line);
    r.date = QDate(2024, 3, 5);
    r.reportNumber = QStringLiteral("R1");
    return r;
}

// A voucher without rows gives an empty string, which the case with additional decrees relies on.
QString amounts(const cash::Voucher& v) {
    QStringList out;
    for (const cash::VoucherRow& r : v.rows)
        out << r.amount.toString();
    return out.join(u'|');
}

// The callback stands in for the contractor lookup. Code 9 returns a name of 51 characters to
// reach the length at which the batch asks for small names; other codes give a short name built
// from the code.
cash::VoucherOptions contractors(bool account = false) {
    cash::VoucherOptions o;
    o.accountOnVoucher = account;
    o.contractor = [](int code, QString& name, QString& place) {
        name = code == 9 ? QString(51, u'N') : QStringLiteral("Firma %1").arg(code);
        place = QStringLiteral("Kraków Długa");
    };
    return o;
}

} // namespace

TEST_F(PrintoutsTest, VoucherKindAndSignsFollowTheLineTotals) {
    struct Case {
        const char* what;
        QList<cash::VoucherSourceRow> rows;
        int kind;
        QString amounts;
        QString total;
    };
    // Kind 1 rows are additional decrees and are left out, yet their line still yields an empty
    // voucher. Kind 3 rows are counted and kind 5 is not, so 20.00 and 7.00 total 20.00.
    const Case cases[] = {
        {"receipt with a refund row",
         {src(1, "0", "100.00"), src(1, "30.00", "0")},
         cash::VoucherKP,
         "100.00|-30.00",
         "70.00"},
        {"debit equal to credit",
         {src(1, "50.00", "0"), src(1, "0", "50.00")},
         cash::VoucherKW,
         "50.00|-50.00",
         "0.00"},
        {"payment", {src(1, "80.00", "0")}, cash::VoucherKW, "80.00", "80.00"},
        {"additional decrees only",
         {src(1, "0", "10.00", 1), src(1, "10.00", "0", 1)},
         cash::VoucherKW,
         "",
         "0.00"},
        {"kind 3 counts, kind 5 does not",
         {src(1, "0", "20.00", 3), src(1, "0", "7.00", 5)},
         cash::VoucherKP,
         "20.00",
         "20.00"},
    };
    for (const Case& c : cases) {
        // The list {1} names the report lines to print; rows of lines outside it are ignored.
        const cash::VoucherBatch b = cash::GatherVouchers(dm().IBDatabaseZORV(), c.rows, {1}, contractors());
        // The checks below index the first voucher, so the size has to be asserted before them.
        ASSERT_EQ(b.vouchers.size(), 1) << c.what;
        EXPECT_EQ(b.vouchers[0].kind, c.kind) << c.what;
        EXPECT_EQ(amounts(b.vouchers[0]), c.amounts) << c.what;
        EXPECT_EQ(b.vouchers[0].total().toString(), c.total) << c.what;
    }
    // A line that is not in the list gives no voucher.
    EXPECT_TRUE(cash::GatherVouchers(dm().IBDatabaseZORV(), {src(1, "1.00", "0")}, {2}, contractors())
                    .vouchers.isEmpty());
}

TEST_F(PrintoutsTest, VoucherRowsNameTheContractorAndWhatFor) {
    // Code 7 with package 41 and code 8 with package 42 lead to settlements that differ in FANO.
    // With 5 the line's own text follows the invoice number and date, with 1 it is left out.
    run("INSERT INTO ZAPLATY (KOD, NR_PACZKI2, FANO) VALUES (7, 41, 5)");
    run("INSERT INTO ZAPLATY (KOD, NR_PACZKI2, FANO) VALUES (8, 42, 1)");
    auto invoiceRow = [](int code, int package) {
        cash::VoucherSourceRow r = src(1, "0", "10.00", 0, code, QStringLiteral("zaliczka"));
        // The blanks around the number check that it is trimmed before it goes into the
        // description.
        r.invoice = QStringLiteral(" FV/3/24 ");
        r.invoiceDate = QDate(2024, 2, 29);
        r.package = package;
        return r;
    };
    const cash::VoucherBatch b = cash::GatherVouchers(
        dm().IBDatabaseZORV(),
        {invoiceRow(7, 41), invoiceRow(8, 42), src(1, "0", "1.00", 0, 0, QStringLiteral(" opłata "))}, {1},
        contractors(true));
    const QList<cash::VoucherRow>& r = b.vouchers.at(0).rows;
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].forWhat, QStringLiteral("FV/3/24 z dnia 29.02.2024  zaliczka")); // FANO 5
    EXPECT_EQ(r[1].forWhat, QStringLiteral("FV/3/24 z dnia 29.02.2024"));
    EXPECT_EQ(r[0].code, QStringLiteral("7"));
    EXPECT_EQ(r[0].name, QStringLiteral("Firma 7"));
    EXPECT_EQ(r[0].place, QStringLiteral("Kraków Długa"));
    EXPECT_EQ(r[0].account, QStringLiteral("201-7")); // "CzyKontoNaKP"
    // Without a contractor: two blanks as code, no name, the text trimmed.
    EXPECT_EQ(r[2].code, QStringLiteral("  "));
    EXPECT_EQ(r[2].name, QString());
    EXPECT_EQ(r[2].place, QStringLiteral(" "));
    EXPECT_EQ(r[2].forWhat, QStringLiteral("opłata"));
    EXPECT_FALSE(b.smallNames);

    // This voucher covers two rules at once: without the option the account stays empty although
    // the source row has one, and one long name is enough to set smallNames for the batch.
    const cash::VoucherBatch noAccount =
        cash::GatherVouchers(dm().IBDatabaseZORV(), {src(1, "0", "1.00", 0, 9)}, {1}, contractors(false));
    EXPECT_EQ(noAccount.vouchers[0].rows[0].account, QString());
    EXPECT_TRUE(noAccount.smallNames); // a name of 51 characters prints in size 7
}

TEST_F(PrintoutsTest, VoucherTableKeepsRowsInLineOrderWithRunningKeys) {
    // The voucher table is kept in the workstation's temporary database, hence the fixture's
    // temp_.
    cash::TFmKpKw form(*temp_);
    cash::VoucherBatch batch = cash::GatherVouchers(
        dm().IBDatabaseZORV(), {src(2, "5.00", "0"), src(1, "0", "3.00"), src(1, "1.00", "0")}, {2, 1},
        contractors());
    cash::FillVoucherTable(form, batch);
    QStringList got;
    for (const cash::VoucherRow& r : form.Rows())
        got << QStringLiteral("%1/%2 %3 %4").arg(r.line).arg(r.key).arg(r.amount.toString(), r.symbol);
    EXPECT_EQ(got, (QStringList{"1/2 3.00 KP", "1/3 -1.00 KP", "2/1 5.00 KP"}));
    // A new print starts the table and the keys anew.
    cash::VoucherBatch one =
        cash::GatherVouchers(dm().IBDatabaseZORV(), {src(4, "2.00", "0")}, {4}, contractors());
    // If the old rows or the key counter survived this second fill, the table would hold four rows
    // or start at key 4.
    cash::FillVoucherTable(form, one);
    ASSERT_EQ(form.Rows().size(), 1);
    EXPECT_EQ(form.Rows()[0].key, 1);
}

TEST_F(PrintoutsTest, SingleVoucherPrintsOriginalAndCopyAsTheParameterSays) {
    cash::Voucher v;
    v.rows << cash::VoucherRow{};
    v.rows[0].line = 1;
    v.rows[0].amount = m("1234.56");
    v.rows[0].forWhat = QStringLiteral("Zwrot zaliczki");
    v.rows[0].name = QStringLiteral("Firma");
    struct Case {
        int copies;
        QStringList marks;
    };
    // The value is a choice and not a number of pages: 1 prints original and copy, while 0 and 2
    // both print the original alone.
    for (const Case& c : {Case{1, {"ORYGINAŁ", "KOPIA"}}, Case{0, {"ORYGINAŁ"}}, Case{2, {"ORYGINAŁ"}}}) {
        cash::VoucherPrintSettings s;
        s.copies = c.copies;
        const auto print = cash::VoucherPrint::Single(v.rows, cash::VoucherKP, s);
        const QStringList pages = pageTexts(print->composite());
        // The page count is asserted first because the loop uses it to index the expected marks.
        ASSERT_EQ(pages.size(), c.marks.size()) << c.copies;
        for (int i = 0; i < pages.size(); ++i) {
            EXPECT_TRUE(pages[i].contains(c.marks[i])) << c.copies;
            EXPECT_EQ(pages[i].contains(u"KOPIA"), c.marks[i] == u"KOPIA");
            EXPECT_TRUE(pages[i].contains(u"Dowód wpłaty"));
            EXPECT_TRUE(pages[i].contains(QStringLiteral("słownie złotych :\n") +
                                          cash::VoucherAmountWords(m("1234.56"))))
                << pages[i].toStdString();
            EXPECT_TRUE(pages[i].contains(u"za co\nZwrot zaliczki"));
        }
    }
    // An empty result would let the checks for the amount in words pass on their label alone.
    EXPECT_FALSE(cash::VoucherAmountWords(m("1234.56")).isEmpty());
}

TEST_F(PrintoutsTest, CurrencyVoucherShowsItsSymbolAndEnglishWords) {
    QList<cash::VoucherRow> rows(1);
    rows[0].line = 1;
    rows[0].amount = m("430.00");
    rows[0].currencyAmount = m("100.00");
    // The decimal is given as unscaled value and places, so 43000 with 4 places is 4.3000, and
    // 100.00 EUR at that rate makes the 430.00 above.
    rows[0].rate = core::Decimal(43000, 4);
    rows[0].currency = QStringLiteral("EUR");
    for (int kind : {cash::VoucherKP, cash::VoucherKW}) {
        cash::VoucherPrintSettings s;
        // With 2 a single page comes out, so the joined text holds the original alone.
        s.copies = 2;
        const QString page = pageTexts(cash::VoucherPrint::Single(rows, kind, s)->composite()).join(u'\f');
        EXPECT_TRUE(page.contains(u"100.00 EUR")) << page.toStdString();
        EXPECT_TRUE(page.contains(u"Kurs:\n4.3000")) << page.toStdString();
        EXPECT_TRUE(
            page.contains(QStringLiteral("in words:\n") +
                          core::AmountInWordsEnglish(QStringLiteral("EUR"), core::Decimal(10000, 2))));
        EXPECT_TRUE(page.contains(kind == cash::VoucherKP ? u"Dowód wpłaty" : u"Dowód wypłaty"));
    }
    // A zero currency amount is enough to drop the English words, even though the rate and the EUR
    // symbol are still set.
    rows[0].currencyAmount = {};
    const QString plain =
        pageTexts(cash::VoucherPrint::Single(rows, cash::VoucherKW, {})->composite()).join(u'\f');
    EXPECT_FALSE(plain.contains(u"in words:"));
}

TEST_F(PrintoutsTest, SeveralVouchersPrintOneGroupPerLine) {
    QList<cash::VoucherRow> rows(3);
    const char* symbols[] = {"KW", "KP", "KP"};
    const int lines[] = {1, 2, 2};
    const char* amounts[] = {"10.00", "20.00", "-5.00"};
    for (int i = 0; i < 3; ++i) {
        rows[i].line = lines[i];
        rows[i].key = i + 1;
        rows[i].symbol = QString::fromLatin1(symbols[i]);
        rows[i].amount = m(amounts[i]);
        rows[i].forWhat = QStringLiteral("pozycja %1").arg(i + 1);
    }
    cash::VoucherPrintSettings s;
    // The page break belongs to the group and not to the row, so three rows give two pages.
    s.eachOnNewPage = true;
    const QStringList pages = pageTexts(cash::VoucherPrint::Several(rows, s)->composite());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(u"Dowód wypłaty"));
    EXPECT_TRUE(pages[0].contains(u"Komu:"));
    EXPECT_TRUE(pages[0].contains(u"Kwotę powyższą\nwypłaciłem\notrzymałem")) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(u"Pokwitowanie"));
    EXPECT_TRUE(pages[1].contains(u"Dowód wpłaty\nPokwitowanie"));
    EXPECT_TRUE(pages[1].contains(u"Od kogo:")) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(u"Razem\n15.00")) << pages[1].toStdString();
    EXPECT_TRUE(
        pages[1].contains(QStringLiteral("słownie złotych :\n") + cash::VoucherAmountWords(m("15.00"))));
    EXPECT_TRUE(pages[1].contains(u"Kwotę powyższą otrzymałem"));
    // Without the option short vouchers share a page.
    EXPECT_EQ(pageTexts(cash::VoucherPrint::Several(rows, {})->composite()).size(), 1);
}

} // namespace cashtest
