// The row expressions of the turnover printouts: references replaced by the
// running sums, the parser's arithmetic with MAX and MIN written with a
// colon, the netting of the pairs, the feeding of the sums by the signs and
// what each layout does with a text it cannot read.
#include "statements/older/expression/RowExpressions.h"

#include <gtest/gtest.h>

namespace {

using namespace statements::older;

core::Money m(double v) {
    return core::Money::fromDouble(v);
}

// Fills the columns from the left and leaves the rest at zero; a list may hold at most as many
// values as there are columns. The order is the opening pair, the turnover pair and the closing
// pair.
Amounts amounts(std::initializer_list<double> values) {
    Amounts a{};
    size_t i = 0;
    for (double v : values)
        a[i++] = m(v);
    return a;
}

// A = (100, 0, 50, 20, 130, 0), B = (30, 0, 10, 5, 35, 0).
Accumulators sumsAB() {
    // The index of a sum follows its letter: 0 is A, 1 is B, 2 is C and 3 is D. The remaining sums
    // stay at zero.
    Accumulators acc;
    acc.sums[0] = amounts({100, 0, 50, 20, 130, 0});
    acc.sums[1] = amounts({30, 0, 10, 5, 35, 0});
    return acc;
}

// Builds a line whose signs feed the sums by position, the first one A. The defaults give a
// printed line with amounts; typ "0" stands for one printed without them.
StatementLine line(const QString& konto, const QString& typ = QStringLiteral("1"), Amounts a = {},
                   std::array<QString, 5> signs = {}, const QString& druk = QStringLiteral("T")) {
    StatementLine l;
    l.konto = konto;
    l.typ = typ;
    l.druk = druk;
    l.amounts = a;
    l.signs = signs;
    return l;
}

// The balances layout puts a value in parentheses, so a negative D reads (-30.00)*2, while the
// turnovers layout inserts it bare. Values below one lose their leading zero: 0.5 becomes .50.
TEST(RowExpressions, SubstitutesEachLayoutsForm) {
    Accumulators acc = sumsAB();
    acc.sums[2][0] = m(0.5);
    acc.sums[3][0] = m(-30);
    QStringList told;
    const MessageSink tell = [&](const QString& t) { told << t; };
    const struct {
        PrintLayout layout;
        const char* text;
        const char* expected;
    } cases[] = {
        {PrintLayout::Balances, "[ZA]-[ZB]", "(100.00)-(30.00)"},
        {PrintLayout::Balances, "[Z_A]+[ZB]", "(100.00)+(30.00)"},
        {PrintLayout::Balances, "MAX([ZC]:0)", "MAX((.50):0)"},
        {PrintLayout::Balances, "[ZD]*2", "(-30.00)*2"},
        {PrintLayout::Balances, "( [ za ] )", "((100.00) )"},
        {PrintLayout::Balances, "100", "100"},
        {PrintLayout::Turnovers, "[ZA]-[ZB]", "100.00-30.00"},
        {PrintLayout::Turnovers, "[ZC]", ".50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 0 selects the first amount column, so A stands for 100 and B for 30. Spaces are
        // dropped on both sides because only the substituted text matters.
        QString result = SubstituteReferences(c.layout, QString::fromUtf8(c.text), 0, acc, tell);
        result.remove(u' ');
        EXPECT_EQ(result, QString::fromUtf8(c.expected).remove(u' '));
    }
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
}

// A text is reported once and whole, however many brackets are wrong in it.
TEST(RowExpressions, UnbalancedOrEmptyBracketsAreASyntaxError) {
    const Accumulators acc = sumsAB();
    for (const char* text : {"[ZA", "ZA]-1", "[ZA]-[ZB", "[]+1", "[  ]", "]ZA[", "[ZA]]-[ZB][", "[Z_A]"}) {
        SCOPED_TRACE(text);
        QStringList told;
        // The balances layout accepts [Z_A] as another spelling of [ZA], so that text is an error
        // only in the turnovers layout.
        const PrintLayout layout =
            QString::fromLatin1(text) == u"[Z_A]" ? PrintLayout::Turnovers : PrintLayout::Balances;
        SubstituteReferences(layout, QString::fromLatin1(text), 0, acc, [&](const QString& t) { told << t; });
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first(), QStringLiteral("Blad skladni:") + QString::fromLatin1(text));
    }
}

// The parser has to read what substitution produces, such as (.50) or 100.00--30.00, where a bare
// negative value follows a minus and gives 130. A comma works as a decimal point, and results are
// rounded to two places: 10/3 gives 3.33 and -2.675 gives -2.68.
TEST(RowExpressions, TheParserReadsDefinitionNumbers) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"(.50)+1", 1.5},       {"2,5*2", 5},       {"MAX((-30.00):0)", 0}, {"MAX(3:7)", 7},
        {"MIN(3:7)", 3},        {"10/3", 3.33},     {"-2.675*1", -2.68},    {"(100.00)-(30.00)", 70},
        {"100.00--30.00", 130}, {"(1+2)*(3-1)", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EvaluateText(QString::fromLatin1(c.text)), m(c.expected));
    }
    // Division by zero and a MAX with one argument throw like a malformed text, so a caller has a
    // single exception type to handle.
    for (const char* bad : {"", "()", "1+", "MAX(1)", "1/0", "ABC"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(EvaluateText(QString::fromLatin1(bad)), ExpressionError);
    }
}

// The expression is worked out once per column. For [ZA]-[ZB] that gives 100 - 30 = 70, 50 - 10 =
// 40, 20 - 5 = 15 and 130 - 35 = 95. With a prefix, turnovers of 40 and 60 net to 0 and 20, and 60
// and 40 to 20 and 0.
TEST(RowExpressions, ExpressionLinesPrintTheirComputedColumns) {
    const struct {
        const char* konto;
        Accumulators acc;
        Amounts expected;
    } cases[] = {
        {"[ZA]-[ZB]", sumsAB(), amounts({70, 0, 40, 15, 95, 0})},
        // The prefix nets the turnovers like a balance.
        {"SALDO:[ZA]-[ZB]",
         [] {
             Accumulators a;
             a.sums[0] = amounts({0, 0, 40, 60, 0, 0});
             return a;
         }(),
         amounts({0, 0, 0, 20, 0, 0})},
        {"SA:[ZA]",
         [] {
             Accumulators a;
             a.sums[0] = amounts({0, 0, 60, 40, 0, 0});
             return a;
         }(),
         amounts({0, 0, 20, 0, 0, 0})},
        // A negative A gives 0 through MAX.
        {"MAX([ZA]:0)",
         [] {
             Accumulators a;
             a.sums[0] = amounts({-5, 0, -10, 0, 0, 0});
             return a;
         }(),
         amounts({0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.konto);
        Amounts a{};
        // The sink fails the test on any message, so a column that could not be read is not
        // mistaken for a computed zero.
        EvaluateRowExpression(PrintLayout::Balances, QString::fromLatin1(c.konto), c.acc, a,
                              [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
        EXPECT_EQ(a, c.expected);
    }
    // Without the prefix the turnovers layout prints the pair as computed.
    Accumulators acc;
    acc.sums[0] = amounts({0, 0, 40, 60, 0, 0});
    Amounts a{};
    EvaluateRowExpression(PrintLayout::Turnovers, QStringLiteral("[ZA]"), acc, a);
    EXPECT_EQ(a[2], m(40));
    EXPECT_EQ(a[3], m(60));
}

// The two layouts part here: balances reports the failure through the sink and goes on, turnovers
// lets the exception reach the caller.
TEST(RowExpressions, AParserFailureIsToldOrEndsTheTurnoversLayout) {
    const Accumulators acc = sumsAB();
    QStringList told;
    Amounts kept = amounts({1, 2, 3, 4, 5, 6});
    EvaluateRowExpression(PrintLayout::Balances, QStringLiteral("[ZA]+*2"), acc, kept,
                          [&](const QString& t) { told << t; });
    // The columns are evaluated separately, so one bad text is told once for each. The first
    // message shows the text after substitution, with A's opening value of 100 in place.
    ASSERT_EQ(told.size(), kAmountColumns);
    // Netting turns the opening 1 and 2 into 0 and 1, and the closing 5 and 6 into 0 and 1. The
    // turnovers 3 and 4 are left alone.
    EXPECT_EQ(told.first(), QStringLiteral("Zle wyrazenie:\n   ->(100.00)+*2"));
    // The stored amounts stay (then netted as every line is).
    EXPECT_EQ(kept, amounts({0, 1, 3, 4, 0, 1}));

    Amounts a{};
    EXPECT_THROW(EvaluateRowExpression(PrintLayout::Turnovers, QStringLiteral("[ZA]+*2"), acc, a),
                 ExpressionError);
}

// The position of a sign names the sum, "+" adds the line to it and "0" clears it. In the first
// pass A becomes (101, 2, 53, 24, 135, 6) and B is emptied; in the second B becomes (31, 2, 13, 9,
// 40, 6) and A is emptied.
TEST(RowExpressions, SignsFeedAndClearTheSumsInEitherOrder) {
    for (const auto& signs :
         {std::array<QString, 5>{"+", "0", "", "", ""}, std::array<QString, 5>{"0", "+", "", "", ""}}) {
        const int adds = signs[0] == u"+" ? 0 : 1;
        const int clears = 1 - adds;
        Accumulators acc = sumsAB();
        Accumulate(line(QStringLiteral("401"), QStringLiteral("1"), amounts({1, 2, 3, 4, 5, 6}), signs), acc);
        Amounts expected = sumsAB().sums[static_cast<size_t>(adds)];
        for (size_t c = 0; c < kAmountColumns; ++c)
            expected[c] += amounts({1, 2, 3, 4, 5, 6})[c];
        EXPECT_EQ(acc.sums[static_cast<size_t>(adds)], expected);
        EXPECT_EQ(acc.sums[static_cast<size_t>(clears)], Amounts{});
    }
    // "-" and other signs leave a sum as it is.
    Accumulators acc = sumsAB();
    Accumulate(
        line(QStringLiteral("401"), QStringLiteral("1"), amounts({1, 1, 1, 1, 1, 1}), {"-", "x", "", "", ""}),
        acc);
    EXPECT_EQ(acc.sums[0], sumsAB().sums[0]);
    EXPECT_EQ(acc.sums[1], sumsAB().sums[1]);
}

// The order of the lines matters, because an expression sees only the sums fed before it. A - B
// puts (70, 0, 40, 15, 95, 0) into C, and the next line doubles that.
TEST(RowExpressions, LinesAreComputedAccumulatedAndPrintedUnlessDrukIsN) {
    const std::vector<StatementLine> lines = {
        line(QStringLiteral("401"), QStringLiteral("1"), amounts({100, 0, 50, 20, 130, 0}),
             {"+", "", "", "", ""}),
        line(QStringLiteral("402"), QStringLiteral("1"), amounts({30, 0, 10, 5, 35, 0}),
             {"", "+", "", "", ""}, QStringLiteral("N")),
        // Computed and fed into C, not printed.
        line(QStringLiteral("[ZA]-[ZB]"), QStringLiteral("1"), {}, {"", "", "+", "", ""},
             QStringLiteral("N")),
        line(QStringLiteral("[ZC]*2"), QStringLiteral("1")),
        line(QStringLiteral("Razem"), QStringLiteral("0")),
    };
    const std::vector<PrintedLine> printed =
        LayOutLines(PrintLayout::Balances, lines, [](const QString& t) { ADD_FAILURE() << t.toStdString(); });
    // Five lines go in and the two marked "N" are left out, though both have fed their sums by
    // then.
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0].konto, QStringLiteral("401"));
    EXPECT_EQ(printed[1].konto, QString());
    const std::array<QString, kAmountColumns> doubled = {"140.00", "0.00",   "80.00",
                                                         "30.00",  "190.00", "0.00"};
    EXPECT_EQ(printed[1].amounts, doubled);
    // A line of typ "0" prints empty texts in its amount columns, not 0.00.
    EXPECT_EQ(printed[2].amounts, (std::array<QString, kAmountColumns>{}));
}

// Opening 100 against 30 leaves 70. Closing -100 against -30 leaves -70 on the same side and is
// not turned into 70 on the other. The turnovers 5 and 7 keep both sides.
TEST(RowExpressions, TheBalancesLayoutNetsOpeningAndClosingPairs) {
    StatementLine l = line(QStringLiteral("201"), QStringLiteral("1"), amounts({100, 30, 5, 7, -100, -30}));
    l.kreska = QStringLiteral("2");
    const auto balances = LayOutLines(PrintLayout::Balances, {l});
    const auto turnovers = LayOutLines(PrintLayout::Turnovers, {l});
    EXPECT_EQ(balances[0].amounts,
              (std::array<QString, kAmountColumns>{"70.00", "0.00", "5.00", "7.00", "-70.00", "0.00"}));
    EXPECT_EQ(turnovers[0].amounts[0], QStringLiteral("100.00"));
    // Kreska "2" prints the line in bold and draws no rule.
    EXPECT_TRUE(balances[0].bold);
    EXPECT_FALSE(balances[0].rule);
}

} // namespace
