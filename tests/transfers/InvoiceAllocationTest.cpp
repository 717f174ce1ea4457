// Spreading a typed sum over the invoices of a transfer, the VAT part of a
// split payment share, the sum with and without offsets, and the account of
// the chosen invoices. The choice sets are in-memory tables.

#include "transfers/data/InvoiceAllocation.h"

#include "core/params/InstallationProfile.h"
#include "platform/report/Report.h"
#include "transfers/data/dPrzelewy.h"

#include <gtest/gtest.h>

namespace {

using namespace transfers;

// Rows are written as positional lists, so the field order matters: {"100.00", "0", "0", 1,
// "30.00"} has 100.00 to pay, no value or VAT, side 1 and 30.00 already chosen. Side 1 is an
// invoice to pay and side 2 an offset; any other side does not count as an offset.
struct Row {
    const char* due;
    const char* value = "0";
    const char* vat = "0";
    int side = 1;
    const char* chosen = "0";
    int deductionKind = 0;
    const char* account = "";
    const char* number = "";
};

// Amounts are compared as whole ten-thousandths, so "250.00" becomes 2500000. The parse result is
// used unchecked, so the text must be a well-formed number.
qint64 u(const char* text) {
    return core::Decimal::parse(QString::fromLatin1(text))->rescaled(4).unscaled();
}

// Builds a set with the columns the allocation code reads, without a database. KWOTA_VAT and
// POTRACENIE start at zero in every row, so a VAT other than zero afterwards was written by the
// code under test.
std::unique_ptr<data::DataSet> choiceSet(const std::vector<Row>& rows) {
    auto ds = std::make_unique<data::DataSet>();
    for (const char* f : {"KWOTA", "KWOTA_VAT", "DOZAPLATY", "WARTOSC", "PODATEK", "POTRACENIE"})
        ds->addFieldDef(QString::fromLatin1(f), fb::ColumnKind::Fixed, 15, 4);
    ds->addFieldDef(QStringLiteral("ROBR"), fb::ColumnKind::Integer);
    ds->addFieldDef(QStringLiteral("CZY_POTR"), fb::ColumnKind::Integer);
    ds->addFieldDef(QStringLiteral("KONTO_BANK"), fb::ColumnKind::String, 35);
    ds->addFieldDef(QStringLiteral("NUMFAK"), fb::ColumnKind::String, 33);
    ds->open();
    for (const Row& r : rows) {
        ds->append();
        ds->setValue(QStringLiteral("DOZAPLATY"), FromUnits(u(r.due)));
        ds->setValue(QStringLiteral("WARTOSC"), FromUnits(u(r.value)));
        ds->setValue(QStringLiteral("PODATEK"), FromUnits(u(r.vat)));
        ds->setValue(QStringLiteral("KWOTA"), FromUnits(u(r.chosen)));
        ds->setValue(QStringLiteral("KWOTA_VAT"), FromUnits(0));
        ds->setValue(QStringLiteral("POTRACENIE"), FromUnits(0));
        ds->setValue(QStringLiteral("ROBR"), r.side);
        ds->setValue(QStringLiteral("CZY_POTR"), r.deductionKind);
        ds->setValue(QStringLiteral("KONTO_BANK"), QString::fromLatin1(r.account));
        ds->setValue(QStringLiteral("NUMFAK"), QString::fromLatin1(r.number));
        ds->post();
    }
    // Appending leaves the set on the last row; callers get it standing on the first.
    ds->first();
    return ds;
}

// Reads one amount column in set order, rounded to two decimals, and leaves the set past its last
// row.
QStringList column(data::DataSet& ds, const char* field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QString::fromLatin1(field)).toMoney().toString();
    return out;
}

TEST(InvoiceAllocation, TypedSumIsSpreadInSetOrder) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        qint64 total;
        QStringList expected;
    };
    // Spreading replaces what was chosen before: the fourth row's 30.00 becomes 0.00 once 250 has
    // been used up. A due sum of zero or below also clears the old 5.00 and uses none of the
    // total. In the last case 900000 + 100000 shows that `kAllocateAllTotal` is a limit of
    // 1000000, not an unlimited sum.
    const Case cases[] = {
        {"250 over four rows of 100",
         {{"100.00"}, {"100.00"}, {"100.00"}, {"100.00", "0", "0", 1, "30.00"}},
         u("250.00"),
         {"100.00", "100.00", "50.00", "0.00"}},
        {"rows with nothing to pay get nothing",
         {{"0.00", "0", "0", 1, "5.00"}, {"-20.00", "0", "0", 1, "5.00"}, {"80.00"}},
         u("50.00"),
         {"0.00", "0.00", "50.00"}},
        {"everything stops at the total",
         {{"900000.00"}, {"200000.00"}, {"10.00"}},
         kAllocateAllTotal,
         {"900000.00", "100000.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ds = choiceSet(c.rows);
        DistributeTotal(*ds, nullptr, false, c.total);
        EXPECT_EQ(column(*ds, "KWOTA"), c.expected);
    }
}

// A row held by a deduction is left to the deduction dialogs.
TEST(InvoiceAllocation, HeldRowKeepsItsAmount) {
    // The first row has deduction kind 1: it keeps its 7.00, and that sum is not taken off the
    // 60.00, which goes whole to the second row. Kind 2 does not hold a row.
    auto ds = choiceSet({{"100.00", "0", "0", 1, "7.00", 1}, {"100.00", "0", "0", 1, "0", 2}});
    AllocateAmountWithVat(*ds, false, u("60.00"));
    EXPECT_EQ(column(*ds, "KWOTA"), (QStringList{"7.00", "60.00"}));
}

// The VAT share is share * VAT / value, with the deduction added back to the share first. Each
// case passes its numbers through `u()`, so the comparison is exact, without a tolerance.
TEST(InvoiceAllocation, SplitVatOfAShare) {
    struct Case {
        const char* name;
        const char* share;
        const char* value;
        const char* vat;
        const char* deduction;
        const char* expected;
    };
    // 600 * 230 / 1230 = 112.195, rounded to 112.20. A share of 1200 plus the deduction of 30
    // makes up the full 1230, so the VAT is whole. For 615, half the invoice, half the deduction
    // counts: (615 + 15) * 230 / 1230 = 117.80. The credit note gives -0.025, rounded away from
    // zero to -0.03. A zero value yields zero instead of a division.
    const Case cases[] = {
        {"part of an invoice", "600.00", "1230.00", "230.00", "0", "112.20"},
        {"the whole invoice", "1230.00", "1230.00", "230.00", "0", "230.00"},
        {"the rest after a deduction", "1200.00", "1230.00", "230.00", "30.00", "230.00"},
        {"part with a deduction in proportion", "615.00", "1230.00", "230.00", "30.00", "117.80"},
        {"a credit note's negative half cent", "-0.10", "-1.00", "-0.25", "0", "-0.03"},
        {"an invoice without value", "10.00", "0", "0", "0", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitVat(u(c.share), u(c.value), u(c.vat), u(c.deduction)), u(c.expected));
    }
    // Unrounded, the share keeps the four decimals of the amount columns.
    EXPECT_EQ(SplitVat(u("600.00"), u("1230.00"), u("230.00"), 0, false), u("112.1951"));
}

// 1830 covers the first invoice in full and leaves 600 for the second, so one gets its entire VAT
// and the other the rounded part.
TEST(InvoiceAllocation, SplitSpreadingGivesEachShareItsVat) {
    auto ds = choiceSet({{"1230.00", "1230.00", "230.00"}, {"1230.00", "1230.00", "230.00"}});
    DistributeTotal(*ds, nullptr, true, u("1830.00"));
    EXPECT_EQ(column(*ds, "KWOTA"), (QStringList{"1230.00", "600.00"}));
    EXPECT_EQ(column(*ds, "KWOTA_VAT"), (QStringList{"230.00", "112.20"}));
}

// When offsets are passed, their chosen amounts are cleared from the top up to and including the
// first row with something to pay. Here the rows with 0.00 and 50.00 due are cleared, and the
// third keeps its 30.00.
TEST(InvoiceAllocation, ZeroOverOffsetsStopsAtTheFirstOneWithSomethingToPay) {
    auto offsets = choiceSet({{"0.00", "10.00", "1.00", 2, "4.00"},
                              {"50.00", "50.00", "9.35", 2, "20.00"},
                              {"30.00", "30.00", "5.61", 2, "30.00"}});
    auto payable = choiceSet({{"100.00"}});
    DistributeTotal(*payable, offsets.get(), false, u("40.00"));
    EXPECT_EQ(column(*offsets, "KWOTA"), (QStringList{"0.00", "0.00", "30.00"}));
    // Each cleared row also receives its PODATEK as KWOTA_VAT, even though split payment is off in
    // this call; the third row was not reached and still has the initial zero.
    EXPECT_EQ(column(*offsets, "KWOTA_VAT"), (QStringList{"1.00", "9.35", "0.00"}));
    EXPECT_EQ(column(*payable, "KWOTA"), QStringList{"40.00"});
}

// The panel depends on there being rows of side 2: rows of side 3, an empty set and a null pointer
// all leave it hidden. With it shown the sum is 100 - 30 = 70; the side 3 row leaves the sum at
// 100.
TEST(InvoiceAllocation, OffsetsCountOnlyWithTheirPanelShown) {
    auto payable = choiceSet(
        {{"100.00", "0", "0", 1, "100.00", 0, "", "FZ/1"}, {"50.00", "0", "0", 1, "0", 0, "", "FZ/2"}});
    auto sales = choiceSet({{"30.00", "0", "0", 2, "30.00", 0, "", "FS/1"}});
    auto third = choiceSet({{"30.00", "0", "0", 3, "30.00", 0, "", "K/1"}});
    auto empty = choiceSet({});
    EXPECT_TRUE(OffsetPanelShown(sales.get()));
    EXPECT_FALSE(OffsetPanelShown(third.get()));
    EXPECT_FALSE(OffsetPanelShown(empty.get()));
    EXPECT_FALSE(OffsetPanelShown(nullptr));
    EXPECT_EQ(ChoiceSum(*payable, sales.get(), OffsetPanelShown(sales.get())), u("70.00"));
    EXPECT_EQ(ChoiceSum(*payable, third.get(), OffsetPanelShown(third.get())), u("100.00"));
    // FZ/2 has no chosen amount and is left out; offset numbers follow those of the invoices.
    EXPECT_EQ(ChosenNumbers(*payable, sales.get()), (QStringList{"FZ/1", "FS/1"}));
    EXPECT_EQ(ChoiceTitlePreview({"FZ/1"}), QStringLiteral("F-ra:FZ/1"));
    EXPECT_EQ(ChoiceTitlePreview({"FZ/1", "FS/1"}), QStringLiteral("Za f-ry:FZ/1,FS/1"));
}

TEST(InvoiceAllocation, AccountOfTheChosenInvoices) {
    // The blanks after the first PL11 are trimmed before comparing, and PL22 belongs to a row
    // without an amount, so the choice still counts as being on one account.
    auto one = choiceSet({{"1", "0", "0", 1, "1.00", 0, "PL11  "},
                          {"1", "0", "0", 1, "0", 0, "PL22"},
                          {"1", "0", "0", 1, "2.00", 0, "PL11"}});
    EXPECT_EQ(ChosenAccountOf(*one).account, QStringLiteral("PL11"));
    EXPECT_FALSE(ChosenAccountOf(*one).mixed);
    auto mixed = choiceSet({{"1", "0", "0", 1, "1.00", 0, "PL11"}, {"1", "0", "0", 1, "3.00", 0, "PL22"}});
    EXPECT_TRUE(ChosenAccountOf(*mixed).mixed);
    SetAccountOfChosen(*mixed, QStringLiteral("PL33"));
    EXPECT_FALSE(ChosenAccountOf(*mixed).mixed);
    EXPECT_EQ(ChosenAccountOf(*mixed).account, QStringLiteral("PL33"));
}

// Both helpers take width and height before left and top, whereas `QRectF` takes the position
// first: 1, 40, 150, 5 becomes the rectangle (150, 5, 1, 40). Swapped arguments would still
// compile, so the rectangles are checked in full.
TEST(TransferPrintoutLayout, BandLinesAndFields) {
    report::Band band(report::Band::Type::Detail, 100);
    const report::Element& line = TdmPrzelewy::AddBandLine(band, 12, 2, 1, 40, 150, 5);
    EXPECT_EQ(line.kind, report::Element::Kind::Line);
    EXPECT_EQ(line.rect, QRectF(150, 5, 1, 40));
    EXPECT_EQ(line.name, QStringLiteral("12"));
    EXPECT_EQ(line.style.penWidth, 2);
    // The style text decides the weight: "B" gives bold and an empty text gives normal.
    for (const auto& [style, bold] : {std::pair{"B", true}, std::pair{"", false}}) {
        const report::TextElement& f = TdmPrzelewy::AddBandField(
            band, QStringLiteral("NAZWA_1W"), QString::fromLatin1(style), 3, 200, 12, 10, 20);
        EXPECT_EQ(f.source, report::TextElement::Source::Field);
        EXPECT_EQ(f.text, QStringLiteral("NAZWA_1W"));
        EXPECT_EQ(f.rect, QRectF(10, 20, 200, 12));
        EXPECT_EQ(f.style.bold, bold);
        EXPECT_EQ(f.style.size, 10);
        EXPECT_FALSE(f.style.background.isValid());
    }
}

} // namespace
