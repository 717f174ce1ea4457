// The choices of the VAT register printout turned into the selection (one
// condition, every chosen value bound) and the rate checklist with its codes.
#include "vat/printout/RateChecklist.h"
#include "vat/printout/RegisterChoices.h"
#include "vat/printout/RegisterPrintout.h"

#include "base/types/Money.h"

#include <gtest/gtest.h>

namespace {

using vat::RegisterChoices;

// Base choices of the tests: register 5 and period 2026.03. Every other field keeps the default of
// RegisterChoices, so the "purchase defaults" case also pins those defaults.
RegisterChoices purchase() {
    RegisterChoices c;
    c.registers = {5};
    c.period = QStringLiteral("2026.03");
    return c;
}

// Differs from purchase() in the sales flag alone, so any difference between the two expected
// conditions comes from that flag.
RegisterChoices sales() {
    RegisterChoices c = purchase();
    c.sales = true;
    return c;
}

// Flattens the bound values to "name=value" pairs joined by commas, in the order fb::Params
// iterates them. Comparing this text therefore checks the order of binding as well as names and
// values: REJ_0 comes before GRUPA_0.
QString paramText(const fb::Params& p) {
    QStringList out;
    for (const auto& [name, value] : p)
        out << name + QLatin1Char('=') + value.toString();
    return out.join(u',');
}

TEST(RegisterSelection, ConditionsAndBoundValuesOfTheChoices) {
    struct Case {
        const char* name;
        RegisterChoices choices;
        QString condition;
        QString rowCondition;
        // The expected values run 1 for the defaults, 12 and 13 for a whole month with dateChoice
        // 1 and 2, and 99 once the unusual item is set.
        int dateKind;
        QString params;
    };
    RegisterChoices wz = sales();
    wz.kinds = vat::DocumentKinds();
    // Clears the boxes that would select kinds in sales. The case then shows that dokWz alone
    // replaces the whole kind block with robr=9, in the row condition too.
    wz.kinds.fv = wz.kinds.fvk = wz.kinds.fvMp = wz.kinds.fvkMp = wz.kinds.ru = wz.kinds.ruk = wz.kinds.par =
        false;
    wz.kinds.dokWz = true;
    RegisterChoices unusual = purchase();
    unusual.unusual = 1;
    unusual.kinds = vat::DocumentKinds();
    // Leaves fv as the one ticked box that counts for purchases, so a single FV clause remains.
    // OKRES stands twice in the expected condition but is bound once.
    unusual.kinds.fvMp = unusual.kinds.fvkMp = unusual.kinds.ru = unusual.kinds.ruk = unusual.kinds.fvRR =
        unusual.kinds.fvk = false;
    RegisterChoices month = purchase();
    month.wholeMonth = true;
    month.dateChoice = 2;
    // Same single kind as above but without the unusual item: the OKRES clause and its parameter
    // disappear, and only dateKind tells the period apart.
    month.kinds = unusual.kinds;
    RegisterChoices many = sales();
    many.registers = {5, 7};
    // The quote is deliberate data: it must arrive unchanged in the bound value GRUPA_0 and never
    // show up in the SQL text, which holds only the placeholder.
    many.groups = {QStringLiteral("A'B")};
    many.operators = {QStringLiteral("JAN")};
    many.dateChoice = 1;
    many.approvedOnly = true;
    many.wholeMonth = true;
    many.kinds = vat::DocumentKinds();
    // Here par is cleared and fvRR is not, the reverse of the purchase case above: in sales fvRR
    // adds no clause, so only the fv clause is expected.
    many.kinds.fvk = many.kinds.fvMp = many.kinds.fvkMp = many.kinds.ru = many.kinds.ruk = many.kinds.par =
        false;
    many.skipZero = true;

    // Conditions are compared as exact text, so spacing and letter case count, down to the
    // trailing space after "robr=9 ". Clauses follow a fixed order: registers, ROBR, unusual item,
    // WSK_DEKR for purchases, kinds, group, approval, operator, non-zero amounts.
    const Case cases[] = {
        {"purchase defaults", purchase(),
         " WHERE (REJ=:REJ_0) AND (ROBR<>9 and Robr<>7) AND (WSK_DEKR=0 OR WSK_DEKR=2 OR WSK_DEKR>5) AND (( "
         "(FV=1 OR "
         "FV=7) and fano=0 ) OR ((FV=1 or FV=7) and fano<>0 ) OR (FV=11 and fano=0 and RF=2) OR (FV=11 and "
         "fano<>0 "
         "and RF=2) OR (FV=8 and fano=0) OR (FV=8 and fano<>0) OR (FV=6 and RF<>1) )",
         "(ROBR<>9 and Robr<>7)", 1, "REJ_0=5"},
        // The MP boxes are hidden in sales, ticked, and still select.
        {"sales defaults", sales(),
         " WHERE (REJ=:REJ_0) AND (ROBR<>9 and Robr<>7) AND (( (FV=1 OR FV=7 OR FV=11) and fano=0 AND "
         "RF<>11) OR "
         "((FV=1 or FV=7 or FV=11) and fano<>0) OR (FV=11 and fano=0 and RF=2) OR (FV=11 and fano<>0 and "
         "RF=2) OR "
         "(FV=8 and fano=0) OR (FV=8 and fano<>0) OR ((FV=3 OR FV=13)and Fano=0) )",
         "(ROBR<>9 and Robr<>7)", 1, "REJ_0=5"},
        {"Dok. WZ", wz, " WHERE (REJ=:REJ_0) AND robr=9 ", "Robr=9", 1, "REJ_0=5"},
        {"unusual item 1", unusual,
         " WHERE (REJ=:REJ_0) AND (ROBR<>9 and Robr<>7) AND (ROKMC=:OKRES AND ROKMCFK<>:OKRES) AND "
         "(WSK_DEKR=0 OR "
         "WSK_DEKR=2 OR WSK_DEKR>5) AND (( (FV=1 OR FV=7) and fano=0 ) )",
         "(ROBR<>9 and Robr<>7)", 99, "REJ_0=5,OKRES=2026.03"},
        {"whole month by invoice date", month,
         " WHERE (REJ=:REJ_0) AND (ROBR<>9 and Robr<>7) AND (WSK_DEKR=0 OR WSK_DEKR=2 OR WSK_DEKR>5) AND (( "
         "(FV=1 OR "
         "FV=7) and fano=0 ) )",
         "(ROBR<>9 and Robr<>7)", 13, "REJ_0=5"},
        {"registers, group, approval, operator", many,
         " WHERE (REJ=:REJ_0 OR REJ=:REJ_1) AND (ROBR<>9 and Robr<>7) AND (( (FV=1 OR FV=7 OR FV=11) and "
         "fano=0 AND "
         "RF<>11) ) AND (GRUPA=:GRUPA_0) AND (ZATW_POP=1) AND (OPERATOR=:OPER_0) AND (netto<>0) and "
         "(wartosc<>0) and "
         "(podatek<>0)",
         "(ROBR<>9 and Robr<>7)", 12, "REJ_0=5,REJ_1=7,GRUPA_0=A'B,OPER_0=JAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vat::RegisterSelection s = vat::BuildSelection(c.choices);
        // An empty refusal means the selection may be used. The checks do not abort, so one run
        // reports every mismatch of every case under its trace name.
        EXPECT_TRUE(s.refusal.isEmpty()) << s.refusal.toStdString();
        EXPECT_EQ(s.condition, c.condition);
        EXPECT_EQ(s.rowCondition, c.rowCondition);
        EXPECT_EQ(s.dateKind, c.dateKind);
        EXPECT_EQ(paramText(s.params), c.params);
    }
    // With Dok. WZ no kind box matters.
    EXPECT_TRUE(vat::BuildSelection(wz).kindCondition.isEmpty());
    // Sales by invoice date over the whole month: the active period.
    RegisterChoices sm = sales();
    sm.wholeMonth = true;
    EXPECT_EQ(vat::BuildSelection(sm).dateKind, 11);
}

TEST(RegisterSelection, RefusalsStopThePrintout) {
    RegisterChoices none = purchase();
    none.kinds = vat::DocumentKinds();
    none.kinds.fv = none.kinds.fvk = none.kinds.fvMp = none.kinds.fvkMp = none.kinds.ru = none.kinds.ruk =
        none.kinds.fvRR = false;
    // "PARAGONY" is ticked but belongs to sales: purchases have no kind left.
    EXPECT_EQ(vat::BuildSelection(none).refusal, QStringLiteral("Rodzaje faktur nie zostaly wybrane ???"));

    RegisterChoices range = purchase();
    range.contractors = vat::ContractorRange::Range;
    range.codeFrom = QStringLiteral("10");
    // "2x" is not a whole number, so the range is refused. The same choices pass below once codeTo
    // is " 20 ", which shows that surrounding spaces are ignored and the code becomes 20.
    range.codeTo = QStringLiteral("2x");
    EXPECT_FALSE(vat::BuildSelection(range).refusal.isEmpty());
    range.codeTo = QStringLiteral(" 20 ");
    const vat::RegisterSelection s = vat::BuildSelection(range);
    EXPECT_TRUE(s.refusal.isEmpty());
    EXPECT_EQ(s.codeFrom, 10);
    EXPECT_EQ(s.codeTo, 20);
}

TEST(RegisterSelection, ChosenContractorsJoinTheConditionWithTheirValue) {
    RegisterChoices c = purchase();
    c.contractors = vat::ContractorRange::Table;
    // The contractor condition is passed in ready-made along with its own parameters.
    // BuildSelection wraps it in parentheses, joins it with AND as the last clause and adds its
    // value after those of the choices, hence REJ_0 before TEMP_KOD_KLUCZ.
    const vat::RegisterSelection s = vat::BuildSelection(
        c, QStringLiteral("kod in (select kod from TEMP_KOD where klucz=:TEMP_KOD_KLUCZ)"),
        {{QStringLiteral("TEMP_KOD_KLUCZ"), fb::Value(3)}});
    EXPECT_TRUE(s.condition.endsWith(
        QStringLiteral(" AND (kod in (select kod from TEMP_KOD where klucz=:TEMP_KOD_KLUCZ))")));
    // The document condition has to carry the same restriction, otherwise it would cover
    // contractors that the main condition leaves out.
    EXPECT_TRUE(s.documentCondition.contains(QStringLiteral("AND (kod in (select kod from TEMP_KOD")));
    EXPECT_EQ(paramText(s.params), QStringLiteral("REJ_0=5,TEMP_KOD_KLUCZ=3"));
}

// Keeps the order of the checklist, so the comparisons below check the sequence of rates as well
// as their presence.
QStringList texts(const QList<vat::RateItem>& items, bool tickedOnly) {
    QStringList out;
    for (const vat::RateItem& i : items)
        if (!tickedOnly || i.ticked) out << i.text;
    return out;
}

TEST(RateChecklist, RatesOfThePeriodAndTheirMarks) {
    // December 2010: the purchase list already offers the 2011 rates, the sales list does not.
    const QList<vat::RateItem> p2010 = vat::RateChecklist(false, QStringLiteral("2010.12"));
    // Offered is not the same as ticked: 23, 08 and 05 are in the December list, yet only 22, 07
    // and 03 of these eight come ticked.
    EXPECT_EQ(texts(p2010, false).mid(0, 8), (QStringList{"23", "22", "08", "07", "06", "05", "04", "03"}));
    EXPECT_EQ(texts(p2010, true), (QStringList{"22", "07", "03", "00", "ZW", "VAT POTRĄCANY BEZPOŚREDNIO",
                                               "VAT DO ROZLICZENIA", "VAT BEZ POTRĄCENIA"}));
    const QList<vat::RateItem> s2010 = vat::RateChecklist(true, QStringLiteral("2010.12"));
    EXPECT_EQ(texts(s2010, false),
              (QStringList{"22", "07", "03", "00", "ZW", "NP", "Odwrotne obciążenie", "KAUCJA"}));
    // One month earlier the purchase list still starts at 22 and has no 08 or 05, so the change of
    // list falls exactly between 2010.11 and 2010.12.
    EXPECT_EQ(texts(vat::RateChecklist(false, QStringLiteral("2010.11")), false).mid(0, 5),
              (QStringList{"22", "07", "06", "03", "00"}));
    EXPECT_EQ(texts(vat::RateChecklist(true, QStringLiteral("2026.03")), true),
              (QStringList{"23", "08", "05", "00", "ZW"}));

    // The codes are run together without a separator in checklist order: 23, 22, 08 and so on give
    // "232208...".
    EXPECT_EQ(vat::RateCodes(texts(vat::RateChecklist(false, QStringLiteral("2026.03")), false)),
              QStringLiteral("2322080706050403") + QStringLiteral("00ZWNPooVPBVDRVBPVNM"));
    // KAUCJA stays whole, so not every code in the joined string is two characters long.
    EXPECT_EQ(vat::RateCodes({QStringLiteral("KAUCJA"), QStringLiteral("ZW")}), QStringLiteral("KAUCJAZW"));
}

TEST(RateColumns, ExemptAndNotTaxableShareAColumnWhenBothAreChosen) {
    RegisterChoices c = purchase();
    // Writes each column as field/second. A column with no second field ends in a bare slash, as
    // in "WAR_00/".
    auto fields = [](const QList<vat::RateColumn>& cols) {
        QStringList out;
        for (const vat::RateColumn& col : cols)
            out << col.field + QLatin1Char('/') + col.second;
        return out.join(u' ');
    };
    // Five codes give four columns: 23 and 04 pair their base with their VAT, ZW and NP merge into
    // WAR_ZW/WAR_NP, and 00 has a base only.
    c.rateCodes = QStringLiteral("2304ZWNP00");
    EXPECT_EQ(fields(vat::RateColumns(c, false)),
              QStringLiteral("WAR_23/VAT_23 WAR_04/VAT_04 WAR_ZW/WAR_NP WAR_00/"));
    // Without ZW there is nothing to share with, so NP gets a column of its own. The second
    // argument changes the order: with false 00 moves ahead of NP, with true the columns follow
    // rateCodes.
    c.rateCodes = QStringLiteral("NP00oo");
    c.noVatOo = true;
    EXPECT_EQ(fields(vat::RateColumns(c, false)), QStringLiteral("WAR_00/ WAR_NP/ WAR_oo/"));
    EXPECT_EQ(fields(vat::RateColumns(c, true)), QStringLiteral("WAR_NP/ WAR_00/ WAR_oo/"));
}

TEST(RateSums, FootersTakeEveryRateOfTheirLevelInRateOrder) {
    vat::RateSums sums;
    // Dereferences the parse result unchecked, so give it only literals that are valid decimals.
    const auto dec = [](const char* t) { return *core::Decimal::parse(QString::fromLatin1(t)); };
    sums.add(QStringLiteral("ZW"), dec("10.00"), dec("0"));
    sums.add(QStringLiteral("08"), dec("50.00"), dec("4.00"));
    sums.add(QStringLiteral("23"), dec("100.00"), dec("23.00"));
    // A second amount for the same rate is added to the first with four decimals kept: 100.00 -
    // 0.0050 = 99.9950 and 23.00 - 0.0010 = 22.9990.
    sums.add(QStringLiteral("23"), dec("-0.0050"), dec("-0.0010"));
    // NP is added but gets no footer line: the level 1 result below has three rates, not four.
    sums.add(QStringLiteral("NP"), dec("70.00"), dec("0"));
    // Taking a line also removes it from its level, and an empty code marks the end. The loop
    // relies on both to stop.
    auto drain = [&](int level) {
        QStringList out;
        for (vat::RateSums::Line l = sums.takeNext(level); !l.code.isEmpty(); l = sums.takeNext(level))
            out << l.code + QLatin1Char(' ') + l.base.toString() + QLatin1Char(' ') + l.vat.toString();
        return out;
    };
    EXPECT_EQ(drain(1), (QStringList{"23 99.9950 22.9990", "08 50.0000 4.0000", "ZW 10.0000 0.0000"}));
    // The other levels keep their sums until their own footer.
    EXPECT_EQ(drain(1), QStringList());
    EXPECT_EQ(drain(3).size(), 3);
    // More than nine rates: every one is printed, none is left for the next footer.
    const char* const all[] = {"23", "22", "08", "07", "65", "06", "05", "04", "03", "00", "ZW"};
    for (const char* code : all)
        sums.add(QString::fromLatin1(code), dec("1.00"), dec("0.10"));
    // Level 2 has not been drained yet, so it still holds the first sums: 23 becomes 99.9950 +
    // 1.00 = 100.9950. The new codes include 23, 08 and ZW again, which leaves 11 lines. Code 65
    // sorts between 07 and 06 and prints as 6.5.
    const QStringList taken = drain(2);
    ASSERT_EQ(taken.size(), 11);
    EXPECT_TRUE(taken[4].startsWith(QStringLiteral("6.5 ")));
    EXPECT_TRUE(taken[0].startsWith(QStringLiteral("23 100.9950")));
    EXPECT_EQ(drain(2), QStringList());
}

TEST(KindTitles, SalesInvoicesFromTheSmallTaxpayerDateAreMpInvoices) {
    RegisterChoices c = sales();
    c.from = QDate(2026, 3, 1);
    c.mpFrom = QDate(2120, 1, 1);
    EXPECT_EQ(vat::KindTitle(c, 1, 0, 0), QStringLiteral("FAKTURY VAT"));
    // The limit is inclusive: a printout starting on the very day of mpFrom already gets the MP
    // title.
    c.mpFrom = QDate(2026, 3, 1);
    EXPECT_EQ(vat::KindTitle(c, 1, 0, 0), QStringLiteral("FAKTURY VAT-MP"));
    c.splitKinds = false;
    EXPECT_EQ(vat::KindTitle(c, 1, 0, 0), QString());
    // splitKinds is still false here, so the WZ title does not depend on it.
    c.kinds.dokWz = true;
    EXPECT_EQ(vat::KindTitle(c, 1, 0, 0), QStringLiteral("DOKUMENTY WZ"));
}

} // namespace
