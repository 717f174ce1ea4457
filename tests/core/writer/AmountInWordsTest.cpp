/*
 * Checks how amounts are spelled out in Polish and in English. The Polish tests compare whole
 * lines, so word endings, line breaks and the spaces around words are all part of the result.
 * Amounts start as text and become decimals through one helper, so no binary rounding enters the
 * values. The plural rule is also tested by itself.
 */
#include "core/texts/AmountInWords.h"

#include <gtest/gtest.h>

using core::Decimal;

namespace {

// The text must be a valid number, because the parsed result is dereferenced without a check.
Decimal amount(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

struct PolishCase {
    const char* amount;
    int width;
    QStringList lines;
};

TEST(AmountInWords, PolishWordsLinesAndEndings) {
    // Leading and trailing spaces belong to the expected text. 15.2296 is rounded to 15.23 and so
    // ends in "dwadzieścia trzy grosze".
    const PolishCase cases[] = {
        {"0.00", 100, {QStringLiteral("zero złotych zero groszy")}},
        {"1.01", 100, {QStringLiteral("  jeden złoty  jeden grosz ")}},
        {"12.00", 100, {QStringLiteral(" dwanaście złotych zero groszy")}},
        {"1234.56",
         100,
         {QStringLiteral("  jeden tysiąc dwieście trzydzieści cztery złote pięćdziesiąt sześć groszy ")}},
        {"1000000.99", 100, {QStringLiteral("  jeden milion złotych dziewięćdziesiąt dziewięć groszy ")}},
        {"2000000.00", 100, {QStringLiteral("  dwa miliony złotych zero groszy")}},
        {"15.2296", 100, {QStringLiteral(" piętnaście złotych dwadzieścia trzy grosze ")}},
        // Lines no wider than the field: words move up while they fit, the
        // grosze open a line of their own when the last one is full.
        {"123456789.12",
         40,
         {QStringLiteral("sto dwadzieścia trzy miliony czterysta "),
          QStringLiteral("pięćdziesiąt sześć tysięcy siedemset "),
          QStringLiteral("osiemdziesiąt dziewięć złotych "), QStringLiteral("dwanaście groszy ")}},
    };
    for (const auto& c : cases) {
        const QStringList lines = core::AmountInWords(c.width, amount(c.amount));
        EXPECT_EQ(lines, c.lines) << c.amount;
        // Widths under 40 are treated as 40, so the bound is never lower than that.
        for (const QString& l : lines)
            EXPECT_LE(l.size(), std::max(c.width, 40)) << c.amount << ": " << l.toStdString();
    }
}

TEST(AmountInWords, NegativeAmountAndNarrowWidth) {
    EXPECT_EQ(core::AmountInWords(100, amount("-12.34")), core::AmountInWords(100, amount("12.34")));
    EXPECT_EQ(core::AmountInWords(10, amount("987654.32")), core::AmountInWords(40, amount("987654.32")));
    // Without this check, the comparison above could also hold if neither call broke the text into
    // lines.
    EXPECT_GT(core::AmountInWords(10, amount("987654.32")).size(), 1);
}

TEST(AmountInWords, PluralForms) {
    // Form 0 is for exactly 1, form 1 for numbers ending in 2 to 4, and form 2 for the rest. The
    // teens are the exception, so 12 and 112 take form 2 while 22 and 104 take form 1; 21 and 101
    // do not return to the singular.
    const std::pair<qint64, int> cases[] = {{1, 0},  {2, 1},  {4, 1},   {5, 2},   {12, 2},  {21, 2},
                                            {22, 1}, {25, 2}, {101, 2}, {104, 1}, {112, 2}, {0, 2}};
    for (const auto& [n, form] : cases)
        EXPECT_EQ(core::PolishPluralForm(n), form) << n;
}

TEST(AmountInWords, EnglishForm) {
    // An empty symbol gives "Dollars", and the cents are written as a fraction of 100. The double
    // space before "Thousand" is part of the exact text when the thousands end in a round hundred
    // or ten, as in 200 or 340. An amount of 12345678.00 comes back in digits, while 2340117.00 is
    // still put into words.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"USD", "100005.00", "One Hundred  Thousand Five USD and 00/100"},
        {"", "200000.00", "Two Hundred  Thousand Dollars and 00/100"},
        {"", "0.50", "Zero Dollars and 50/100"},
        {"EUR", "45.10", "Forty Five EUR and 10/100"},
        {"", "13000.00", "Thirteen Thousand Dollars and 00/100"},
        {"GBP", "2340117.00",
         "Two Million Three Hundred Forty  Thousand One Hundred Seventeen GBP and 00/100"},
        {"USD", "12345678.00", "12345678.00"},
    };
    for (const auto& [symbol, value, words] : cases)
        EXPECT_EQ(core::AmountInWordsEnglish(QString::fromLatin1(symbol), amount(value)),
                  QString::fromLatin1(words))
            << value;
}

} // namespace
