// The print rows of the transfer forms: amount boxes, the sides of the
// parties, the account boxes and the titles; the layout and variant choice.
#include "transfers/printing/PrintRows.h"
#include "base/types/DateText.h"

#include <gtest/gtest.h>

using namespace transfers::printing;

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid amount with a dot
// before the decimals, as in "1234.56".
core::Money money(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

// Joins boxes into one string so that a row of boxes can be compared at a glance. An empty box
// becomes "_" while a box holding a blank stays a blank, because the tests tell an unused box from
// one filled with a space.
QString joined(const auto& boxes, int from = 0, int count = -1) {
    QString out;
    // A negative count means up to the last box. Otherwise the range is from to from + count, so
    // (0, 2) reads boxes 0 and 1; the indexing is unchecked and the range must stay inside the
    // container.
    const int end = count < 0 ? static_cast<int>(boxes.size()) : from + count;
    for (int i = from; i < end; ++i)
        out += boxes[static_cast<size_t>(i)].isEmpty() ? QStringLiteral("_") : boxes[static_cast<size_t>(i)];
    return out;
}

// An ordinary transfer that the tests alter field by field. Its account "11" differs from the own
// account "22" in kBank, so the first two boxes are enough to show which party ended up on which
// side.
TransferValues transfer(const char* amount = "100.00", const QString& account = QStringLiteral("11")) {
    TransferValues t;
    t.klucz = 7;
    t.kod = 12;
    t.nprzel = QStringLiteral("P24/00001");
    t.typTran = QStringLiteral("110");
    t.dataTran = QDate(2024, 5, 10);
    t.kwota = money(amount);
    t.nazwa1 = QStringLiteral("Odbiorca");
    t.adres1 = QStringLiteral("Ulica 1");
    t.bank = QStringLiteral("Bank odbiorcy");
    t.konto = account;
    t.nip = QStringLiteral("5260000000");
    return t;
}

const FirmData kFirm{QStringLiteral("Firma"), QStringLiteral("00-001"), QStringLiteral("Warszawa"),
                     QStringLiteral("Prosta 5")};
const OwnBank kBank{QStringLiteral("Nasz bank"), QStringLiteral("22")};

// The contractor lookup is a stub that answers "9999999999" for whatever code it gets. That number
// differs from the NIP in transfer(), so finding it in a row proves that the lookup supplied it.
PrintRow build(const TransferValues& t, const PrintSettings& s = {}, const OwnBank& bank = kBank) {
    return BuildPrintRow(t, bank, kFirm, s, [](int) { return QStringLiteral("9999999999"); });
}

} // namespace

TEST(TransferPrintRows, AmountTextAndBoxes) {
    struct Case {
        const char* amount;
        bool stars;
        const char* text;
        const char* boxes; // "_" for an empty box
    };
    // The stars have to leave the text within the twelve boxes. "1234,56" has 7 characters and
    // takes two stars on each side (11); "123456,78" has 9, where four stars would make 13, so it
    // takes one on each side (11); "1234567,80" fills the twelve exactly with one on each side;
    // "12345678,90" has 11 and gets none. The boxes left over hold blanks, not empty strings.
    const Case cases[] = {
        {"1234.56", true, "**1234,56**", "**1234,56** "},
        {"123456.78", true, "*123456,78*", "*123456,78* "},
        {"1234567.80", true, "*1234567,80*", "*1234567,80*"},
        {"12345678.90", true, "12345678,90", "12345678,90 "},
        {"0", true, "**0,00**", "**0,00**    "},
        {"1234.56", false, "1234,56", "1234,56     "},
    };
    for (const Case& c : cases) {
        const QString text = AmountText(money(c.amount), c.stars);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.amount;
        EXPECT_EQ(joined(AmountBoxes(text)), QString::fromLatin1(c.boxes)) << c.amount;
    }
    const PrintRow row = build(transfer("1234.56"));
    EXPECT_EQ(row.ckwota, QStringLiteral("**1234,56**"));
    // The row adds stars under the default settings. The twelfth box is a single space, and the
    // array comparison would fail on an empty string there.
    const std::array<QString, 12> expected{"*", "*", "1", "2", "3", "4", ",", "5", "6", "*", "*", " "};
    EXPECT_EQ(row.amountBoxes, expected);
}

// In an ordinary row the transfer's payee fills the W fields and the own firm the D fields. The
// swap puts the firm, its bank and its account on the W side and the payee on the D side.
TEST(TransferPrintRows, ZeroAmountOrPayeeSideSwapsParties) {
    const PrintRow ordinary = build(transfer());
    EXPECT_EQ(ordinary.nazwa1W, QStringLiteral("Odbiorca"));
    EXPECT_EQ(ordinary.nazwa1D, QStringLiteral("Firma"));
    EXPECT_EQ(ordinary.adres1D, QStringLiteral("00-001 Warszawa"));
    EXPECT_EQ(ordinary.adres2D, QStringLiteral("Prosta 5"));
    EXPECT_EQ(ordinary.kontoD2, QStringLiteral("22"));
    EXPECT_EQ(ordinary.nip, QStringLiteral("5260000000"));
    EXPECT_EQ(ordinary.typId, QStringLiteral("N"));
    EXPECT_EQ(joined(ordinary.kw, 0, 2), QStringLiteral("11"));
    EXPECT_EQ(joined(ordinary.kd, 0, 2), QStringLiteral("22"));

    TransferValues onBehalf = transfer("50.00");
    onBehalf.roPrzelewu = 2;
    // Either condition is enough for the swap: onBehalf has roPrzelewu 2 with a real amount, while
    // zero keeps the default roPrzelewu and has only its amount changed.
    TransferValues zero = transfer("0");
    for (const TransferValues& t : {onBehalf, zero}) {
        const PrintRow r = build(t);
        EXPECT_EQ(r.nazwa1W, QStringLiteral("Firma"));
        EXPECT_EQ(r.adres1W, QStringLiteral("00-001 Warszawa"));
        EXPECT_EQ(r.bankW, QStringLiteral("Nasz bank"));
        EXPECT_EQ(r.nazwa1D, QStringLiteral("Odbiorca"));
        EXPECT_EQ(r.bankD, QStringLiteral("Bank odbiorcy"));
        EXPECT_EQ(joined(r.kw, 0, 2), QStringLiteral("22")) << "the own account is the beneficiary's";
        EXPECT_EQ(joined(r.kd, 0, 2), QStringLiteral("11"));
        // A swapped row carries neither the NIP nor the second form of the ordering account,
        // although the transfer has a NIP and the own bank has an account.
        EXPECT_TRUE(r.nip.isEmpty());
        EXPECT_TRUE(r.kontoD2.isEmpty());
    }
    const PrintRow behalf = build(onBehalf);
    EXPECT_EQ(behalf.dataTran, QDate(2024, 5, 10));
    EXPECT_EQ(behalf.ckwota, QStringLiteral("**50,00**"));
    // The zero amount also blanks the date and the twelve amount boxes, which the onBehalf row
    // keeps. Only the boxes are blanked: ckwota still reads "**0,00**".
    const PrintRow empty = build(zero);
    EXPECT_EQ(empty.dataTran, core::ZeroDate());
    EXPECT_EQ(joined(empty.amountBoxes), QString(12, u' '));
    EXPECT_EQ(empty.ckwota, QStringLiteral("**0,00**"));
}

TEST(TransferPrintRows, NipFromTheContractorCardWhenTheTransferHasNone) {
    TransferValues t = transfer();
    // A NIP made of blanks counts as missing, so a plain test for an empty string would not be
    // enough to trigger the lookup.
    t.nip = QStringLiteral("   ");
    EXPECT_EQ(build(t).nip, QStringLiteral("9999999999"));
}

TEST(TransferPrintRows, BeneficiaryAccountBoxes) {
    const QString digits26 = QStringLiteral("12345678901234567890123456");
    // 26 digits and six blanks make 32 characters, which fit the 34 boxes; the two left over are
    // filled with blanks.
    QString withSixBlanks = QStringLiteral("12 3456 7890 1234 5678 9012 3456"); // 26 digits, six blanks
    QString tooWide = QStringLiteral("12  3456  7890  1234  5678  9012 3456");  // 26 digits, 37 characters
    struct Case {
        QString account;
        bool dropDash, plain;
        int status;
        QString boxes; // KW1 .. KW34, "_" for an empty box
        QString rest;
    };
    // Status 1 means the account stands in the boxes, status 2 that it is printed wholly or partly
    // as text in resztaW. The accounts with a dash start in the third box, and dropping the dash
    // keeps that offset. The two accounts of 36 characters are split after the tenth box: 10
    // characters and 26 of rest without a dash, 8 and 28 with one, as two boxes are skipped. The
    // 37-character account goes to the rest whole.
    const Case cases[] = {
        {QStringLiteral("12345678-1234567890123456"), false, false, 1,
         QStringLiteral("__12345678-1234567890123456       "), QString()},
        {QStringLiteral("12345678-1234567890123456"), true, false, 1,
         QStringLiteral("__123456781234567890123456        "), QString()},
        {withSixBlanks, false, false, 1, withSixBlanks + QStringLiteral("  "), QString()},
        {tooWide, false, false, 2, QStringLiteral("__________________________________"), tooWide},
        {digits26, false, true, 2, QStringLiteral("__________________________________"), digits26},
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890"), false, false, 2,
         QStringLiteral("ABCDEFGHIJ________________________"), QStringLiteral("KLMNOPQRSTUVWXYZ1234567890")},
        {QStringLiteral("1234-ABCDEFGHIJKLMNOPQRSTUVWXYZ12345"), false, false, 2,
         QStringLiteral("__1234-ABC________________________"),
         QStringLiteral("DEFGHIJKLMNOPQRSTUVWXYZ12345")},
    };
    for (const Case& c : cases) {
        PrintSettings s;
        s.dropFirstDash = c.dropDash;
        s.plainAccounts = c.plain;
        const PrintRow r = build(transfer("10.00", c.account), s);
        EXPECT_EQ(r.status, c.status) << c.account.toStdString();
        EXPECT_EQ(joined(r.kw), c.boxes) << c.account.toStdString();
        EXPECT_EQ(r.resztaW, c.rest) << c.account.toStdString();
    }
    // A transfer without an account still counts as boxed, and kontoW2 is 19 blanks, not an empty
    // string.
    const PrintRow emptyAccount = build(transfer("10.00", QString()));
    EXPECT_EQ(emptyAccount.status, 1);
    EXPECT_EQ(emptyAccount.kontoW2, QString(19, u' '));
}

TEST(TransferPrintRows, OrderingAccountBoxesAndTitles) {
    // The ordering side has 27 boxes, so 27 characters are the longest account that fits. One more
    // and the whole account moves to resztaD with status2 2, leaving the boxes empty; it is not
    // split.
    const QString of27 = QString(27, u'7');
    const QString of28 = QString(28, u'8');
    const PrintRow boxed = build(transfer(), {}, {QStringLiteral("B"), of27});
    EXPECT_EQ(boxed.status2, 1);
    EXPECT_EQ(joined(boxed.kd), of27);
    const PrintRow asText = build(transfer(), {}, {QStringLiteral("B"), of28});
    EXPECT_EQ(asText.status2, 2);
    EXPECT_EQ(asText.resztaD, of28);
    EXPECT_EQ(joined(asText.kd), QString(27, u'_'));

    PrintSettings plain;
    // The plain setting acts on both accounts and overrides the length: the 3 and the 27
    // characters would both fit their boxes, yet both are printed as text.
    plain.plainAccounts = true;
    const PrintRow both = build(transfer("10.00", QStringLiteral("123")), plain, {QStringLiteral("B"), of27});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.status2, 2);
    EXPECT_EQ(both.resztaD, of27);

    TransferValues titled = transfer();
    // Titles are joined in pairs with a blank between. The first is cut to 35 characters, and the
    // pair to 70, so 35 + 1 leaves room for 34 of the second. The blank stays when the second of a
    // pair is empty, hence "c ".
    titled.title = {QString(40, u'a'), QString(40, u'b'), QStringLiteral("c"), QString()};
    const PrintRow r = build(titled);
    EXPECT_EQ(r.tytulem1, QString(35, u'a') + u' ' + QString(34, u'b'));
    EXPECT_EQ(r.tytulem1.size(), 70);
    EXPECT_EQ(r.tytulem2, QStringLiteral("c "));
}

TEST(TransferPrintRows, AccountDigitHelpers) {
    // Blanks and dashes are dropped before the result is brought to 26 characters, by padding on
    // the right or by cutting.
    EXPECT_EQ(PadAccountDigits(QStringLiteral("12 3-4")), QStringLiteral("1234").leftJustified(26));
    EXPECT_EQ(PadAccountDigits(QString(30, u'9')), QString(26, u'9'));
    // Blanks are ignored in the length but dashes are counted, so the same 26 digits separated by
    // six dashes fail.
    EXPECT_TRUE(HasNrbLength(QStringLiteral("12 3456 7890 1234 5678 9012 3456")));
    EXPECT_FALSE(HasNrbLength(QStringLiteral("12-3456-7890-1234-5678-9012-3456")));
}

TEST(TransferPrintRows, LayoutAndVariantChoice) {
    // The order of precedence: types 300 and 310 take the tax form even when the second argument
    // is 1, that argument then beats the number of copies, and only after both do 1, 2 and 3
    // copies choose between the remaining layouts.
    EXPECT_EQ(ChooseLayout(QStringLiteral("300"), 1, 3), Layout::TaxForm);
    EXPECT_EQ(ChooseLayout(QStringLiteral("310"), 0, 1), Layout::TaxForm);
    EXPECT_EQ(ChooseLayout(QStringLiteral("110"), 1, 3), Layout::Overprint);
    EXPECT_EQ(ChooseLayout(QStringLiteral("110"), 0, 1), Layout::OneCopy);
    EXPECT_EQ(ChooseLayout(QStringLiteral("110"), 0, 2), Layout::TwoCopy);
    EXPECT_EQ(ChooseLayout(QStringLiteral("110"), 0, 3), Layout::FourCoupon);
    struct Case {
        Layout layout;
        const char* types[6]; // "110", "200", "250", "300", "310", "210"
        int variants[6];
    };
    // The variant depends on the layout as well as the type: 250 gives -1 on FourCoupon but 2 on
    // Overprint. Type 210 on FourCoupon gives -1, and that is the pair for which the print run
    // asks the user. The shorter rows leave null pointers at their end, which stop the inner loop.
    const Case cases[] = {
        {Layout::FourCoupon, {"110", "200", "250", "210"}, {1, 0, -1, -1}},
        {Layout::FourPerSheet, {"110", "200", "250", "300", "310", "210"}, {1, 0, -1, 0, 1, -1}},
        {Layout::TwoCopy, {"110", "200", "250", "210"}, {1, -1, -1, -1}},
        {Layout::Overprint, {"110", "200", "250", "210"}, {1, 0, 2, -1}},
        {Layout::TaxForm, {"300", "310", "110"}, {1, 2, 2}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 6 && c.types[i]; ++i)
            EXPECT_EQ(VariantOf(c.layout, QString::fromLatin1(c.types[i])), c.variants[i]) << c.types[i];
}
