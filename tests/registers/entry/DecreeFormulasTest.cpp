// Formulas of the decree rows: references by LP, the refusals of references
// that cannot be read, the passes over the following rows and over a column
// pair, and the 50 % rule of partly deductible VAT.
#include "registers/entry/DecreeFormulas.h"
#include "core/params/InstallationProfile.h"
#include "registers/entry/InvoiceDecree.h"

#include <gtest/gtest.h>

namespace regtest {
namespace {

using registers::entry::DecreeRow;
using registers::entry::FormulaError;
using registers::entry::InvoiceDecree;

// The parse result is dereferenced without a check, so only well-formed decimal literals may be
// passed here.
core::Decimal dec(const char* text) {
    return *core::Decimal::parse(QLatin1String(text));
}

// The defaults let a test spell out only what it depends on. A column of 0 stands for "same number
// as the LP" and is resolved in decreeOf, so a row cannot be given column 0 itself.
struct Row {
    int lp;
    const char* formula;
    const char* amount = "0";
    const char* field = "";
    int column = 0;
};

InvoiceDecree decreeOf(std::initializer_list<Row> rows) {
    InvoiceDecree d;
    for (const Row& r : rows) {
        DecreeRow row;
        row.lp = r.lp;
        // {1, "", "123.00"} gets column 1 from its LP, while {99, "", "7.00", "", 5555} keeps LP
        // 99 and gets column 5555.
        row.kolRej = r.column ? r.column : r.lp;
        row.wzor = QLatin1String(r.formula);
        row.poleRej = QLatin1String(r.field);
        row.kwota = dec(r.amount);
        d.rows.push_back(row);
    }
    return d;
}

// Lists the amount of each row in order, so a comparison also proves that the rows a pass should
// leave alone were left alone. Rescaling to two places makes "0" and a computed zero both read
// "0.00".
QStringList amounts(const InvoiceDecree& d) {
    QStringList out;
    for (const DecreeRow& r : d.rows)
        out << r.kwota.rescaled(2).toString();
    return out;
}

TEST(DecreeFormulas, ReferencesAreReplacedByTheRowValueWithFiveDecimals) {
    registers::entry::RowValues values{};
    // The values are indexed by the LP itself, with no shift: values[3] is what LP[3] reads.
    values[1] = dec("123.00");
    values[3] = dec("1234.5");
    values[4] = dec("-12");
    const struct {
        const char *formula, *substituted;
    } cases[] = {
        {"LP[3]*0.23", "(1234.50000)*0.23"},
        {"[3]*0.23", "(1234.50000)*0.23"},
        {" LP[4] + LP[1] ", "(-12.00000) + (123.00000)"},
        {"LP[ 1 ]/1.23", "(123.00000)/1.23"},
        {"100", "100"},
        {"", ""},
    };
    // The brackets around the value keep a negative amount intact inside a larger expression, as
    // in (-12.00000) + (123.00000). Blanks at the ends of the formula are dropped and those
    // between its terms stay. The 7 is the LP of the row that owns the formula, needed only for
    // error texts.
    for (const auto& c : cases)
        EXPECT_EQ(registers::entry::SubstituteRowReferences(QLatin1String(c.formula), values, 7),
                  QLatin1String(c.substituted))
            << c.formula;
    // Results are rounded to two places, halves away from zero: 1234.5 * 0.23 = 283.935 gives
    // 283.94, and below -0.05 / 2 = -0.025 gives -0.03. An empty formula counts as zero and is no
    // error.
    EXPECT_EQ(registers::entry::EvaluateFormula(QStringLiteral("(1234.50000)*0.23"), 7).toString(),
              QStringLiteral("283.94"));
    EXPECT_EQ(registers::entry::EvaluateFormula(QStringLiteral("(-0.05)/2"), 7).toString(),
              QStringLiteral("-0.03"));
    EXPECT_TRUE(registers::entry::EvaluateFormula(QString(), 7).isZero());
}

TEST(DecreeFormulas, UnreadableReferencesAreRefusedNamingTheRow) {
    const registers::entry::RowValues values{};
    const struct {
        const char *formula, *says;
    } cases[] = {
        {"LP[3", "\"]\""},     {"[3*2", "\"]\""}, {"LP[1]+[2]", "\"LP[\" i \"[\""},
        {"LP[150]", "LP 150"}, {"[0]*2", "LP 0"}, {"LP[1.5]", "1.5"},
    };
    // The message has to name both the owning row, through the 7 passed in, and the part that
    // could not be read. Using LP[1] and [2] in one formula is refused even though each form is
    // accepted alone.
    for (const auto& c : cases) {
        try {
            registers::entry::SubstituteRowReferences(QLatin1String(c.formula), values, 7);
            ADD_FAILURE() << c.formula << " was taken";
        } catch (const FormulaError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Wiersz LP 7: "))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String(c.says))) << e.text().toStdString();
        }
    }
    // A malformed expression, a division by zero and a missing operand all have to surface as
    // FormulaError, since that is the type callers catch.
    for (const char* text : {"(1)*/2", "1/0", "2+"})
        EXPECT_THROW(registers::entry::EvaluateFormula(QLatin1String(text), 7), FormulaError) << text;
}

TEST(DecreePass, FormulasOfTheFollowingRowsTakeTheRowsBeforeThem) {
    // Row 1 is the value typed, row 2 the net and row 3 the VAT computed from it.
    InvoiceDecree d = decreeOf({{1, "", "123.00", "WARTOSC"}, {2, "LP[1]/1.23"}, {3, "LP[1]-LP[2]"}});
    // The argument is the position in rows counted from zero, not an LP: 0 is the row with LP 1.
    // Row 3 can be right only if row 2 is already stored when it is reached: 123.00 / 1.23 =
    // 100.00, then 123.00 - 100.00 = 23.00.
    d.RecalculateFollowingRows(0);
    EXPECT_EQ(amounts(d), (QStringList{"123.00", "100.00", "23.00"}));

    // The short form gives the same; a row without a formula is never changed.
    d = decreeOf({{1, "", "100.00"}, {2, "[1]*0.23"}, {3, "LP[1]*0.23"}, {4, "", "7.00"}});
    d.RecalculateFollowingRows(0);
    EXPECT_EQ(amounts(d), (QStringList{"100.00", "23.00", "23.00", "7.00"}));

    // A reference to a later row reads what the previous pass recorded for it.
    d = decreeOf({{1, "", "10.00"}, {2, "LP[3]+1"}, {3, "", "5.00"}});
    // The recorded values live in the decree between passes. On the first pass nothing is recorded
    // for LP 3 yet, so row 2 is 0 + 1 = 1.00; that pass then records 5.00, and the second gives 5
    // + 1 = 6.00.
    d.RecalculateFollowingRows(0);
    EXPECT_EQ(amounts(d), (QStringList{"10.00", "1.00", "5.00"}));
    d.RecalculateFollowingRows(0);
    EXPECT_EQ(amounts(d), (QStringList{"10.00", "6.00", "5.00"}));

    // Rows up to the one typed into are only recorded, whatever their formula.
    d = decreeOf({{1, "", "50.00"}, {2, "LP[1]*2", "1.00"}, {3, "LP[2]"}});
    // Position 1 is the row with LP 2. It keeps 1.00 although its formula would give 100.00, and
    // row 3 then reads that 1.00.
    d.RecalculateFollowingRows(1);
    EXPECT_EQ(amounts(d), (QStringList{"50.00", "1.00", "1.00"}));
}

TEST(DecreePass, AFormulaThatFailsStopsThePassAtItsRow) {
    for (const char* bad : {"LP[1]*/2", "LP[3", "LP[1]+[2]", "LP[150]"}) {
        InvoiceDecree d =
            decreeOf({{1, "", "100.00"}, {2, "LP[1]*2", "1.00"}, {3, bad, "3.00"}, {4, "LP[1]", "4.00"}});
        try {
            d.RecalculateFollowingRows(0);
            ADD_FAILURE() << bad << " was evaluated";
        } catch (const FormulaError& e) {
            EXPECT_TRUE(e.text().contains(QLatin1String("LP 3"))) << e.text().toStdString();
        }
        // The pass is not rolled back: row 2 already holds 100.00 * 2 = 200.00, while the failing
        // row and the one after it keep their old 3.00 and 4.00.
        EXPECT_EQ(amounts(d), (QStringList{"100.00", "200.00", "3.00", "4.00"})) << bad;
    }
}

TEST(DecreePass, HalfDeductibleVatSplitsTheAmountHalfAwayFromZero) {
    const struct {
        const char *typed, *half;
    } cases[] = {{"23.01", "11.51"}, {"-23.01", "-11.51"}, {"10.00", "5.00"}};
    for (const auto& c : cases) {
        // For 23.01 the half is 11.505, rounded to 11.51. Row 3 is 46.02 before halving and 23.01
        // after it. Row 5 has the formula 0 and still ends at 23.01, so its amount does not come
        // from its own formula. Rows 6 to 9 start at 9 and have a formula worth 23.01, yet must
        // come out as zero.
        InvoiceDecree d = decreeOf({{1, "", c.typed},
                                    {2, "LP[1]", "0", "VAT_POTR_BEZPO"},
                                    {3, "LP[1]*2", "0", "WAR_POTR_BEZPO"},
                                    {4, "LP[1]", "0", "VAT_BEZ_POTRAC"},
                                    {5, "0", "0", "WAR_BEZ_POTRAC"},
                                    {6, "LP[1]", "9", "VAT_DO_ROZLICZ"},
                                    {7, "LP[1]", "9", "WAR_DO_ROZLICZ"},
                                    {8, "LP[1]", "9", "VAT_WNMCU"},
                                    {9, "LP[1]", "9", "WAR_WNMCU"},
                                    {10, "LP[2]+LP[4]", "0", "VAT_23"}});
        d.halfDeductible = true;
        d.RecalculateFollowingRows(0);
        const QString whole = dec(c.typed).rescaled(2).toString();
        const QString base = (core::Money::fromDecimal(dec(c.typed)) * 2).mulDiv(1, 2).toString();
        // The last row reads rows 2 and 4 after they were halved and rounded, so it is 11.51 +
        // 11.51 = 23.02 and not the 23.01 that was typed.
        EXPECT_EQ(amounts(d), (QStringList{whole, c.half, base, c.half, base, "0.00", "0.00", "0.00", "0.00",
                                           (core::Money::fromDecimal(dec(c.half)) * 2).toString()}))
            << c.typed;
    }
    // Without the box the rows take their formulas as they are.
    InvoiceDecree d =
        decreeOf({{1, "", "23.01"}, {2, "LP[1]", "0", "VAT_POTR_BEZPO"}, {3, "LP[1]", "0", "VAT_WNMCU"}});
    d.RecalculateFollowingRows(0);
    EXPECT_EQ(amounts(d), (QStringList{"23.01", "23.01", "23.01"}));
}

TEST(DecreePass, PairedColumnsAreWrittenOnlyFromTheirFirstColumn) {
    // The option is set before the pass and the overrides are cleared after it, so that one run
    // does not decide the next. Columns 400 and 401 form one pair, 910 and 911 the other.
    const auto run = [](bool guarded, int start) {
        core::setProfileOption(QStringLiteral("GuardsPairedColumns"), guarded);
        InvoiceDecree d = decreeOf({{1, "", "10.00", "", 1},
                                    {2, "LP[1]", "8.00", "", 400},
                                    {3, "LP[2]*2", "0", "", 401},
                                    {4, "LP[1]*3", "0", "", 910},
                                    {5, "LP[4]+1", "0", "", 911},
                                    {6, "LP[1]+1", "0", "", 2}});
        d.RecalculateFollowingRows(start);
        core::clearProfileOverrides();
        return amounts(d);
    };
    EXPECT_EQ(run(false, 0), (QStringList{"10.00", "10.00", "20.00", "30.00", "31.00", "11.00"}));
    // With the guard on, a pass started outside the pairs leaves all four paired rows alone, while
    // column 2 is still computed. Row 5 shows a real skip: its formula would give at least 1.00
    // even with row 4 at zero.
    EXPECT_EQ(run(true, 0), (QStringList{"10.00", "8.00", "0.00", "0.00", "0.00", "11.00"}));
    // Started from column 400: its partner 401 follows, the other pair does not.
    EXPECT_EQ(run(true, 1), (QStringList{"10.00", "8.00", "16.00", "0.00", "0.00", "11.00"}));
}

TEST(DecreePass, TheRowPairIsComputedOnlyWhileItsFirstRowIsEmpty) {
    InvoiceDecree d = decreeOf({{1, "", "40.00", "", 1},
                                {2, "LP[1]*0.5", "0", "VAT_POTR_BEZPO", 400},
                                {3, "LP[1]-LP[2]", "0", "WAR_POTR_BEZPO", 401},
                                {4, "LP[1]", "0", "", 5}});
    d.halfDeductible = true;
    // Row 2 is 40.00 * 0.5 = 20.00, halved to 10.00. Row 3 reads that halved amount, so it is
    // 40.00 - 10.00 = 30.00, halved to 15.00.
    d.RecalculateRowPair(1);
    // Each of the pair is halved by its own value; the row after the pair is left.
    EXPECT_EQ(amounts(d), (QStringList{"40.00", "10.00", "15.00", "0.00"}));
    // An amount in the first row blocks the whole pair. If row 3 were computed again it would be
    // (40.00 - 1.00) / 2 = 19.50, so the unchanged 15.00 proves that neither row was touched.
    d.rows[1].kwota = dec("1.00");
    d.RecalculateRowPair(1);
    EXPECT_EQ(amounts(d), (QStringList{"40.00", "1.00", "15.00", "0.00"}));
    // A row of another column is not a pair.
    d.RecalculateRowPair(3);
    EXPECT_EQ(d.rows[3].kwota, core::Decimal());
}

TEST(DecreePass, TheExtraLineTakesTheReferenceAmountLessTheLinkedReceipts) {
    InvoiceDecree d =
        decreeOf({{1, "", "500.00", "", 1}, {2, "LP[1]", "0", "", 906}, {99, "", "7.00", "", 5555}});
    // 45000 cents are 450.00, so the line with column 5555 becomes 500.00 - 450.00 = 50.00. It is
    // written although it has no formula, and the 7.00 it held is lost. When the receipts use up
    // the amount, zero is written and the earlier 50.00 does not stay.
    d.linkedReceiptsNet = core::Money::fromCents(45000);
    d.RecalculateFollowingRows(0);
    EXPECT_EQ(amounts(d), (QStringList{"500.00", "500.00", "50.00"}));
    d.linkedReceiptsNet = core::Money::fromCents(50000);
    d.RecalculateFollowingRows(0);
    EXPECT_EQ(amounts(d), (QStringList{"500.00", "500.00", "0.00"}));
}

TEST(DecreeAmountText, ExchangeRateRowsShowFiveDecimals) {
    // The row's description decides the number of places, and "Kurs" is recognised in either
    // letter case. A zero rate is still shown in full, not left blank.
    EXPECT_EQ(InvoiceDecree::AmountText(QStringLiteral("Kurs euro"), dec("4.5")), QStringLiteral("4.50000"));
    EXPECT_EQ(InvoiceDecree::AmountText(QStringLiteral("KURS"), core::Decimal()), QStringLiteral("0.00000"));
    EXPECT_EQ(InvoiceDecree::AmountText(QStringLiteral("Netto"), dec("4.5")), QStringLiteral("4.50"));
}

} // namespace
} // namespace regtest
