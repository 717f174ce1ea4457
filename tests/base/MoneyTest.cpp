/*
 * Checks exact money arithmetic and the Windows-1250 text conversion. Money counts whole cents in
 * 64 bits, while Decimal holds an unscaled integer with its own number of decimal places. The
 * tests go from rounding a double, through rescaling and calculation, to reading text, where a
 * value that cannot be held gives an empty optional. A last test takes Polish letters to bytes and
 * back.
 */
#include "base/types/Money.h"
#include "base/types/Win1250.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using core::Decimal;
using core::Money;

// As a double 2.675 lies slightly below the half, yet 268 is expected, so cutting the binary value
// would not do. 0.125 is exact and gives 13, where rounding to even would give 12.
TEST(Money, RoundsHalvesAwayFromZero) {
    struct Case {
        double in;
        qint64 cents;
    } cases[] = {{2.675, 268},  {-2.675, -268},   {0.005, 1}, {-0.005, -1}, {0.125, 13},
                 {-0.125, -13}, {1234.5, 123450}, {0.0, 0},   {0.004999, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.in).cents(), c.cents) << c.in;
}

TEST(Money, RescalingAndArithmeticStayExact) {
    EXPECT_EQ(Decimal(-26750, 4).rescaled(2), Decimal(-268, 2));
    EXPECT_EQ(Decimal(26749, 4).rescaled(2), Decimal(267, 2));
    EXPECT_EQ(Decimal(5, 1).rescaled(0).unscaled(), 1);
    EXPECT_EQ(Decimal(-5, 1).rescaled(0).unscaled(), -1);
    // Equality goes by value and not by scale: 1.23 equals 1.2300.
    EXPECT_EQ(Decimal(123, 2), Decimal(12300, 4));
    EXPECT_LT(Decimal(-1, 0), Decimal(1, 4));
    // Net from gross at 23 %: 100.00 * 100 / 123 = 81.30
    EXPECT_EQ(Money::fromCents(10000).mulDiv(100, 123).cents(), 8130);
    EXPECT_EQ(Money::fromCents(12300).mulDiv(100, 123).cents(), 10000);
    // 10.00 times 4.3215 is 43.215, a half cent that rounds up to 43.22.
    EXPECT_EQ(Money::fromCents(1000).times(Decimal(43215, 4)).cents(), 4322);
    EXPECT_EQ((Money::fromCents(10) + Money::fromCents(20)).cents(), 30);
}

// A comma or a point may separate the decimals, and blanks around the number are ignored. A third
// decimal is rounded, so "1.005" gives 101 cents.
TEST(Money, ParsesAndPrints) {
    struct Case {
        const char* text;
        std::optional<qint64> cents;
    } cases[] = {{"12.34", 1234},         {"-0,5", -50},         {" 7 ", 700},
                 {"1.005", 101},          {"abc", std::nullopt}, {"", std::nullopt},
                 {"1.2.3", std::nullopt}, {"-", std::nullopt}};
    for (const auto& c : cases) {
        auto m = Money::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->cents(), *c.cents) << c.text;
        }
    }
    // The whole part of -5 cents is 0 and has no sign, so the minus must be printed separately.
    EXPECT_EQ(Money::fromCents(-5).toString(), QStringLiteral("-0.05"));
    EXPECT_EQ(Decimal(1234567, 4).toString(), QStringLiteral("123.4567"));
    EXPECT_EQ(Decimal(-3, 0).toString(), QStringLiteral("-3"));
}

// Numbers a file or a field may hold that no amount can: nothing is answered,
// nothing is thrown, and only plain digits count.
TEST(Money, NumbersThatDoNotFitOrAreNoPlainDigitsAreRefused) {
    // Money must fit as cents, Decimal only with the decimals written. "92233720368547758.1" fits
    // as tenths, but as cents it would end in 810, above the 64-bit limit ending in 807.
    struct Case {
        const char* text;
        std::optional<qint64> cents;   // Money::parse
        std::optional<qint64> decimal; // Decimal::parse, unscaled
    } cases[] = {
        {"1234567890123456789", std::nullopt, 1234567890123456789LL}, // 19 digits: no cents fit
        {"9999999999999999999", std::nullopt, std::nullopt},          // beyond 64 bits
        {"92233720368547758.07", 9223372036854775807LL, 9223372036854775807LL},
        {"-92233720368547758.08", std::nullopt, std::nullopt},
        {"92233720368547758.1", std::nullopt, 922337203685477581LL},
        {"\uFF11\uFF12\uFF13,\uFF14\uFF15", std::nullopt, std::nullopt}, // full-width digits
        {"\u0661\u0662\u0663", std::nullopt, std::nullopt},              // Arabic-Indic digits
        {"\u06F1\u06F2", std::nullopt, std::nullopt},                    // Persian digits
        {"1\u0662", std::nullopt, std::nullopt},
        {"0123,45", 12345, 12345},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        std::optional<Money> m;
        EXPECT_NO_THROW(m = Money::parse(text)) << c.text;
        // Stops before a value is read from an empty optional.
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->cents(), *c.cents) << c.text;
        }
        const auto d = Decimal::parse(text);
        ASSERT_EQ(d.has_value(), c.decimal.has_value()) << c.text;
        if (d) {
            EXPECT_EQ(d->unscaled(), *c.decimal) << c.text;
        }
    }
}

TEST(Win1250, PolishLettersRoundTrip) {
    const QString text = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    bool ok = false;
    QByteArray bytes = core::encodeWin1250(text, '?', &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(core::decodeWin1250(bytes), text);
    // A round trip alone would also pass with two tables wrong in the same way, so the bytes are
    // fixed here, one for each of the 17 characters.
    EXPECT_EQ(core::encodeWin1250(QStringLiteral("Zażółć gęślą jaźń")).toHex(),
              QByteArray("5a61bff3b3e62067ea9c6cb9206a619ff1"));
    // The flag is still true from the first call, so false proves that the encoder sets it.
    core::encodeWin1250(QStringLiteral("中"), '?', &ok);
    EXPECT_FALSE(ok);
}
