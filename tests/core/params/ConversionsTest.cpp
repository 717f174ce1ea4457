// Rounding, amounts, number masks, text helpers and the code pages of Polish letters.
#include "core/helpers/Conversions.h"
#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Pins down the number, text and code page helpers with tables of inputs and expected results.
// Most tests call a helper directly and compare, with money held in whole cents so that sums are
// exact. The number format is shared state reached through formatSettings(); a test that changes
// the decimal separator first creates a ResetFormat, whose destructor restores the defaults for
// the tests that follow. The code page tests convert bytes between numbered pages, where 2 is
// Windows-1250.
struct ResetFormat {
    ~ResetFormat() { formatSettings() = FormatSettings{}; }
};

TEST(Rounding, HalvesGoAwayFromZero) {
    struct Case {
        int digits;
        double value, expected;
    } cases[] = {
        {2, 2.675, 2.68}, {2, -2.675, -2.68},   {2, 0.005, 0.01},     {2, -0.005, -0.01},
        {2, 0.125, 0.13}, {2, -0.125, -0.13},   {0, 0.5, 1},          {0, 2.5, 3},
        {2, 1.004, 1.0},  {2, 123.456, 123.46}, {4, 1.00005, 1.0001}, {2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundAmount(c.digits, c.value), c.expected) << c.value;
}

TEST(Rounding, NetAndVatFromGrossAddUpToTheGross) {
    struct Case {
        // Kept as text so that a rate such as 8.5 is parsed as an exact decimal. Each one must
        // parse, since the result is dereferenced at once.
        const char* rate;
        std::int64_t gross, net, vat; // cents
    } cases[] = {
        {"23", 12300, 10000, 2300},    {"23", 10000, 8130, 1870},  {"8", 1, 1, 0},     {"5", 2, 2, 0},
        {"23", -12300, -10000, -2300}, {"8.5", 10850, 10000, 850}, {"0", 999, 999, 0}, {"23", 61, 50, 11},
    };
    for (const Case& c : cases) {
        const Decimal rate = *Decimal::parse(QString::fromLatin1(c.rate));
        const Money gross = Money::fromCents(c.gross);
        EXPECT_EQ(NetFromGross(rate, gross).cents(), c.net) << c.rate << " " << c.gross;
        EXPECT_EQ(VatFromGross(rate, gross).cents(), c.vat) << c.rate << " " << c.gross;
        // Holds even for tiny amounts: 1 cent at 8% gives a net of 1 and VAT of 0.
        EXPECT_EQ((NetFromGross(rate, gross) + VatFromGross(rate, gross)).cents(), c.gross);
    }
}

// The difference stays on the side with the larger absolute amount and keeps its sign: 30/100
// becomes 0/70, -100/-30 becomes -70/0, and 0/-5 stays as it is.
TEST(Rounding, SplitBalanceShowsOneSide) {
    struct Case {
        std::int64_t debit, credit, debitAfter, creditAfter;
    } cases[] = {{100, 30, 70, 0}, {30, 100, 0, 70}, {-100, -30, -70, 0}, {100, 0, 100, 0}, {0, -5, 0, -5}};
    for (const Case& c : cases) {
        // SplitBalance changes both arguments in place, so every case gets fresh copies.
        Money d = Money::fromCents(c.debit), k = Money::fromCents(c.credit);
        SplitBalance(d, k);
        EXPECT_EQ(d.cents(), c.debitAfter) << c.debit << "/" << c.credit;
        EXPECT_EQ(k.cents(), c.creditAfter) << c.debit << "/" << c.credit;
    }
}

TEST(NumberTexts, SafeConversionsNeverFail) {
    ResetFormat reset;
    // Comma and point are both accepted whichever one is set, and the space between thousands is
    // ignored.
    for (QChar sep : {u'.', u','}) {
        formatSettings().DecimalSeparator = sep;
        EXPECT_DOUBLE_EQ(StrToFloatSafe(QStringLiteral("1 234,56")), 1234.56);
        EXPECT_DOUBLE_EQ(StrToFloatSafe(QStringLiteral("1234.56")), 1234.56);
    }
    EXPECT_EQ(StrToFloatSafe(QStringLiteral("12,3.4")), 0); // a comma left over after the point
    EXPECT_EQ(StrToFloatSafe(QStringLiteral("abc")), 0);
    EXPECT_EQ(StrToFloatSafe(QString()), 0);
    // Outer spaces are tolerated, but a stray character inside makes the whole number 0 rather
    // than 4 or 42.
    EXPECT_EQ(StrToIntSafe(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(StrToIntSafe(QStringLiteral("4x2")), 0);
    EXPECT_TRUE(IsInteger(QStringLiteral("-17")));
    EXPECT_FALSE(IsInteger(QStringLiteral("1.5")));
    // The loop above has left the comma as separator, so this also shows that FloatToStrDot
    // ignores the setting.
    EXPECT_EQ(FloatToStrDot(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(FloatToStrDot(0.1), QStringLiteral("0.1"));
    // Positions count from 1 at the left: in 90817 the second digit is a real 0, while the 0 for
    // position 6 means that there is no such digit.
    EXPECT_EQ(DigitAt(90817, 2), 0);
    EXPECT_EQ(DigitAt(90817, 5), 7);
    EXPECT_EQ(DigitAt(90817, 6), 0);
}

// Masks may hold up to three sections, for positive, negative and zero values. The section is
// chosen after rounding, so 0.001 shows as "zero"; likewise -0.001 under "0.00" loses its minus
// sign.
TEST(NumberTexts, MasksAndPaddedAmounts) {
    ResetFormat reset;
    struct Case {
        const char* mask;
        double value;
        const char* text;
    } cases[] = {
        {"0.00", 5, "5.00"},
        {"### ### ##0.00", 1234567.891, "1 234 567.89"},
        {"### ### ##0.00", 12.5, "12.50"},
        {"### ### ##0.00", -12.5, "-12.50"},
        {"#,##0.00", 1234567.5, "1 234 567.50"},
        {"########0.000", 2.0005, "2.001"},
        {"0.##", 5, "5"},
        {"0.##", 5.5, "5.5"},
        {"0.00;(0.00);zero", -3.456, "(3.46)"},
        {"0.00;(0.00);zero", 0.001, "zero"},
        {"0.0000", 2.675, "2.6750"},
        {"0.00", 2.675, "2.68"},
        {"0.00", -0.001, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.mask), c.value), QString::fromLatin1(c.text))
            << c.mask << " " << c.value;

    // The result is one character wider than the mask, leaving room for a sign: "0.00" has 4
    // characters and gives " 5.00". With the second argument true, a zero becomes blanks of the
    // mask's own length.
    EXPECT_EQ(FormatAmountPadded(QStringLiteral("0.00"), false, 5), QStringLiteral(" 5.00"));
    EXPECT_EQ(FormatAmountPadded(QStringLiteral("0.00"), false, -5), QStringLiteral("-5.00"));
    EXPECT_EQ(FormatAmountPadded(QStringLiteral("0.00"), true, 0), QStringLiteral("    "));
    EXPECT_EQ(FormatAmountPadded(QStringLiteral("### ##0.00"), false, -1234.5),
              QStringLiteral("  -1 234.50"));
    // Here the width is given outright: 1 234.56 takes 8 characters, so 4 spaces fill it up to 12.
    EXPECT_EQ(FormatCurrencyPadded(12, Money::fromCents(123456)), QStringLiteral("    1 234.56"));
    EXPECT_EQ(FormatFixedPadded(8, 3, -2.5), QStringLiteral("  -2.500"));

    // The mask keeps its point; the setting decides what is printed in its place.
    formatSettings().DecimalSeparator = u',';
    EXPECT_EQ(FormatFloat(QStringLiteral("### ##0.00"), 1234.5), QStringLiteral("1 234,50"));
}

TEST(Texts, ReplacingPaddingAndSplitting) {
    // Replaced text is not searched again: "aaa" becomes "a" plus the remaining "a", where a
    // repeated search would end with a single "a".
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("a")),
              QStringLiteral("aa"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    // The searched text comes first here, unlike in ReplaceAll, where the text to change does.
    EXPECT_EQ(ReplaceFirst(QStringLiteral("b"), QStringLiteral("abcb"), QStringLiteral("X")),
              QStringLiteral("aXcb"));
    // The value is padded to the length of the marker, 4 characters, so the text after it keeps
    // its position.
    EXPECT_EQ(ReplaceFirstPadded(QStringLiteral("{NR}"), QStringLiteral("<{NR}>"), QStringLiteral("7")),
              QStringLiteral("<7   >"));
    EXPECT_EQ(ReplaceChar(QStringLiteral("a-b"), u'-', QString()), QStringLiteral("a-b"));
    // Only the a's go, although "ab" was passed; RemoveCharsOf below drops every character listed.
    EXPECT_EQ(DeleteAllChars(QStringLiteral("aabb"), QStringLiteral("ab")), QStringLiteral("bb"));
    EXPECT_EQ(RemoveCharsOf(QStringLiteral("a-b+c"), QStringLiteral("+-")), QStringLiteral("abc"));
    // The cut is at the first point, so "wyd" goes as well.
    EXPECT_EQ(ReplaceExtension(QStringLiteral("raport.wyd.txt"), QStringLiteral("pdf")),
              QStringLiteral("raport.pdf"));
    EXPECT_EQ(ReplaceExtension(QStringLiteral("raport"), QStringLiteral("pdf")),
              QStringLiteral("raport.pdf"));
    EXPECT_EQ(PadLeft(QStringLiteral("7"), QStringLiteral("0"), 3), QStringLiteral("007"));
    EXPECT_EQ(PadRightCut(QStringLiteral("abcdef"), QStringLiteral(" "), 3), QStringLiteral("abc"));
    // Three stars are needed; the odd one goes to the right.
    EXPECT_EQ(PadCentered(QStringLiteral("ab"), QStringLiteral("*"), 5), QStringLiteral("*ab**"));
    EXPECT_EQ(RightChars(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(LineCount(QStringLiteral("a\r\nb\r\nc")), 3);
    EXPECT_EQ(CharPosition(QStringLiteral("JAN KOWALSKI"), u' '), 4);
    EXPECT_EQ(CharPosition(QStringLiteral("JAN"), u' '), 0);
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_FALSE(HasNonDigit(QString()));
    EXPECT_FALSE(IsLetterChar(u'ł'));

    // The leading separator counts, which makes "a" field 2, but the doubled one counts once, so
    // "b" is field 3 and not 4.
    EXPECT_EQ(NthField(QStringLiteral(";a;;b"), 2, u';'), QStringLiteral("a"));
    EXPECT_EQ(NthField(QStringLiteral(";a;;b"), 3, u';'), QStringLiteral("b"));
    EXPECT_EQ(NthField(QStringLiteral(";a;;b"), 4, u';'), QString());
    EXPECT_EQ(IndexesOfItems(QStringLiteral("K,W,K"), QStringLiteral("K")), QStringLiteral("1,3"));
    // The positions are grouped by the wanted items in their own order: W is at 2, then K at 1 and
    // 3.
    EXPECT_EQ(IndexesOfItems(QStringLiteral("K,W,K"), QStringLiteral("W,K")), QStringLiteral("2,1,3"));
    QStringList list{QStringLiteral("stare")};
    SplitString(QStringLiteral("a,,b,"), u',', list);
    // The old content is replaced. The empty item between the commas stays, while the one after
    // the last comma is dropped.
    EXPECT_EQ(list, QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(CodePages, EveryPolishLetterRoundTripsThroughEveryPage) {
    QString letters;
    for (char16_t c : PolishLetters)
        letters += QChar(c);
    const QByteArray win1250 = encodeWin1250(letters);
    // One byte per letter; the loop below indexes by letter number and relies on this length.
    ASSERT_EQ(win1250.size(), PolishLetterCount);
    for (int page = 1; page <= PolishCodePageCount; ++page) {
        const QByteArray there = ConvertCodePage(win1250, 2, page);
        // The cast matters where char is signed: codes above 0x7F would otherwise compare as
        // negative numbers.
        for (int i = 0; i < PolishLetterCount; ++i)
            EXPECT_EQ(static_cast<unsigned char>(there.at(i)), PolishCodePoint(page, i)) << page << " " << i;
        EXPECT_EQ(ConvertCodePage(there, page, 2), win1250) << page;
    }
}

TEST(CodePages, OnlyTheLettersOfTheSourcePageChange) {
    const QByteArray text = encodeWin1250(QStringLiteral("Zażółć 12,- gęślą jaźń!"));
    // An unknown page number on either side returns the bytes unchanged.
    for (int bad : {0, 20, -1}) {
        EXPECT_EQ(ConvertCodePage(text, bad, 3), text);
        EXPECT_EQ(ConvertCodePage(text, 2, bad), text);
    }
    // Byte 0xA5 is "Ą" in Windows-1250 and "ą" in 852; 0xA8 is "Ę" in 852 but no letter in Windows-1250.
    const QByteArray mixed("\xA5\xA8"
                           "A1,.",
                           6);
    // 0xA5 becomes 0xA4, and 0xA8 passes through untouched. The literals are split because "A1"
    // directly after \xA8 would be read as more hex digits.
    EXPECT_EQ(ConvertCodePage(mixed, 2, 3), QByteArray("\xA4\xA8"
                                                       "A1,.",
                                                       6));
    EXPECT_EQ(TextToMazovia(encodeWin1250(QStringLiteral("ŹŻĄ"))), QByteArray("\xA0\xA1\x8F"));
    EXPECT_EQ(TextToCp852(encodeWin1250(QStringLiteral("ŹŻ"))), QByteArray("\x8D\xBD"));
    // Two overloads are covered: this one takes Unicode text, the next one Windows-1250 bytes.
    EXPECT_EQ(StripPolishLetters(QStringLiteral("Łódź, ul. Źródlana")), QStringLiteral("Lodz, ul. Zrodlana"));
    EXPECT_EQ(StripPolishLetters(encodeWin1250(QStringLiteral("Łóź x"))), QByteArray("Loz x"));
    EXPECT_EQ(PolishCharToAscii('A'), 'A');
}

} // namespace
