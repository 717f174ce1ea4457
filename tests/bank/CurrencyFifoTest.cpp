// The first-in-first-out fill of a payout over the open tranches, its
// totals, and what an accepted allocation makes of the entry's amount and
// rates.

#include "bank/currency/Fifo.h"
#include "tests/bank/BankTestValues.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

namespace {

using bank::Tranche;
using banktest::dec;

// Only the number, the date, the open amount and the NBP rate are filled. ZAPLATA_WAL, the share
// taken from the tranche, is left for FillFifo or for the test itself to set.
Tranche tranche(int number, const QDate& date, const char* open, const char* rate) {
    Tranche t;
    t.NPARTIA = number;
    t.DATA = date;
    t.WART_WALUTA = dec(open);
    t.KURS_NBP = dec(rate);
    return t;
}

// The shares are compared as text, so the four decimal places are checked along with the value:
// "20" would not match "20.0000". Comparisons against dec(), as for the totals, look at the value
// alone.
std::vector<QString> shares(const std::vector<Tranche>& tranches) {
    std::vector<QString> out;
    for (const Tranche& t : tranches)
        out.push_back(t.ZAPLATA_WAL.toString());
    return out;
}

// The March example: 100.00 at 4.30 on the 1st and 50.00 at 4.40 on the 5th.
std::vector<Tranche> marchTranches() {
    // The older tranche stands first. FillFifo writes its shares into the vector it is given, so
    // each test takes a fresh copy from here.
    return {tranche(11, QDate(2026, 3, 1), "100.0000", "4.300000"),
            tranche(12, QDate(2026, 3, 5), "50.0000", "4.400000")};
}

TEST(CurrencyFifo, PayoutOf120TakesTheOlderTrancheWholeAndTheRestFromTheNext) {
    auto tranches = marchTranches();
    bank::FillFifo(tranches, dec("120.00"));
    EXPECT_EQ(shares(tranches), (std::vector<QString>{"100.0000", "20.0000"}));

    const bank::FifoTotals totals = bank::ComputeFifoTotals(tranches);
    EXPECT_EQ(totals.FifoPaidCurrency, dec("120"));
    EXPECT_EQ(totals.FifoPaidPln, dec("518.00")); // 430.00 + 88.00
    // 518.00 / 120 = 4.31666..., kept once to seven places and once to four. The text comparison
    // pins the number of places too.
    EXPECT_EQ(totals.FifoAverageRate7.toString(), QStringLiteral("4.3166667"));
    EXPECT_EQ(totals.FifoAverageRate4.toString(), QStringLiteral("4.3167"));
}

// The table is not const because FillFifo changes the tranches of each case in place. In the
// four-place case 15 - 10.3333 leaves 4.6667, which becomes 4.67 before the second tranche gives
// it, so the shares add up to 15.0033, slightly more than the amount asked for.
TEST(CurrencyFifo, FillCases) {
    struct Case {
        const char* name;
        std::vector<Tranche> tranches;
        const char* amount;
        std::vector<QString> expected;
    } cases[] = {
        {"exactly the first tranche", marchTranches(), "100", {"100.0000", "0.0000"}},
        {"less than the first tranche", marchTranches(), "30.5", {"30.5000", "0.0000"}},
        {"more than all tranches takes them whole", marchTranches(), "400", {"100.0000", "50.0000"}},
        {"nothing typed takes nothing", marchTranches(), "0", {"0.0000", "0.0000"}},
        {"a negative amount takes nothing", marchTranches(), "-20", {"0.0000", "0.0000"}},
        // The rest after a tranche is rounded to the grosz before the next one gives it.
        {"four-place tranches",
         {tranche(1, QDate(2026, 3, 1), "10.3333", "4.1"), tranche(2, QDate(2026, 3, 2), "10", "4.2")},
         "15",
         {"10.3333", "4.6700"}},
    };
    for (Case& c : cases) {
        bank::FillFifo(c.tranches, dec(c.amount));
        EXPECT_EQ(shares(c.tranches), c.expected) << c.name;
    }
}

// The first fill takes 100 and 40. The second needs only 60 from the older tranche, so the 40 left
// on the newer one must be set back to zero; otherwise the totals would count 100 instead of 60.
TEST(CurrencyFifo, RefillingForgetsTheSharesOfTheEarlierFill) {
    auto tranches = marchTranches();
    bank::FillFifo(tranches, dec("140"));
    bank::FillFifo(tranches, dec("60"));
    EXPECT_EQ(shares(tranches), (std::vector<QString>{"60.0000", "0.0000"}));
}

TEST(CurrencyFifo, HandTypedSharesAreTakenAsTyped) {
    // More than the tranche holds, and from the newer tranche only: the totals follow the shares.
    auto tranches = marchTranches();
    // FillFifo is not called here: ComputeFifoTotals reads only the shares, and does not cap 75.5
    // at the 50 that is open. The value is 75.5 x 4.4 = 332.20.
    tranches[0].ZAPLATA_WAL = dec("0");
    tranches[1].ZAPLATA_WAL = dec("75.5");
    const bank::FifoTotals totals = bank::ComputeFifoTotals(tranches);
    EXPECT_EQ(totals.FifoPaidCurrency, dec("75.5"));
    EXPECT_EQ(totals.FifoPaidPln, dec("332.20"));
    EXPECT_EQ(totals.FifoAverageRate7, dec("4.4"));
}

TEST(CurrencyFifo, TotalsRoundEachShareToTheGroszAndAverageTheUnroundedValue) {
    // 0.0015 x 4.3333 = 0.0065 -> 0.01; 10 x 4.123456 = 41.23456 -> 41.23
    std::vector<Tranche> tranches = {tranche(1, QDate(2026, 3, 1), "1", "4.3333"),
                                     tranche(2, QDate(2026, 3, 2), "10", "4.123456")};
    tranches[0].ZAPLATA_WAL = dec("0.0015");
    tranches[1].ZAPLATA_WAL = dec("10");
    const bank::FifoTotals totals = bank::ComputeFifoTotals(tranches);
    // 0.01 + 41.23, each share rounded before the sum.
    EXPECT_EQ(totals.FifoPaidPln, dec("41.24"));
    // (0.00649995 + 41.23456) / 10.0015 to seven places
    EXPECT_EQ(totals.FifoAverageRate7.toString(), QStringLiteral("4.1234875"));
    // Nothing allocated: no average.
    const bank::FifoTotals none = bank::ComputeFifoTotals(marchTranches());
    // The paid currency is the divisor of the average; when it is zero both averages have to come
    // out as 0.
    EXPECT_EQ(none.FifoAverageRate7, dec("0"));
    EXPECT_EQ(none.FifoAverageRate4, dec("0"));
}

// These sums use the open amount, not the share, which is unset here: 10.0001 x 4.123456 =
// 41.2349723456, with no rounding to the grosz.
TEST(CurrencyFifo, LoadedTrancheSumsAreTheOpenAmountsAndTheirUnroundedValue) {
    const auto sums = bank::LoadedTrancheTotals({tranche(1, QDate(2026, 3, 1), "10.0001", "4.123456")});
    EXPECT_EQ(sums.currency, dec("10.0001"));
    EXPECT_EQ(sums.pln, dec("41.2349723456"));
}

TEST(CurrencyFifo, AcceptanceSetsAmountValueAverageAndRatesByTheRules) {
    auto tranches = marchTranches();
    bank::FillFifo(tranches, dec("120"));
    const bank::FifoTotals totals = bank::ComputeFifoTotals(tranches);
    const auto avg7 = dec("4.3166667");
    struct Case {
        const char* name;
        // The entry's values are, in order: whether it is a bank charge, whether it is a
        // conversion, the contractor ("0" meaning none) and the rate it has now.
        bank::AllocationEntry entry;
        bank::CurrencyOptions options;
        // The rate expected in KURS_NBP; an empty value means that the entry's own rates stay
        // untouched.
        std::optional<core::Decimal> rates;
        const char* pln;
    };
    // Each set starts with its flags off and turns on only what its cases need, so a changed
    // result can be traced to one rule or to one combination of rules.
    bank::CurrencyOptions none, fifo, eda, fifoKeep, edaFifo;
    fifo.fifoRates = true;
    eda.differenceAccounts = true;
    fifoKeep.fifoRates = true;
    fifoKeep.keepsRatesWithoutContractor = true;
    edaFifo.differenceAccounts = true;
    edaFifo.fifoRates = true;
    const Case cases[] = {
        {"plain outflow keeps its rates", {false, false, "12", dec("4.35")}, none, std::nullopt, "518.00"},
        {"bank charge takes the average", {true, false, "12", dec("4.35")}, none, avg7, "518.00"},
        {"bank charge under difference accounts keeps its rates",
         {true, false, "12", dec("4.35")},
         eda,
         std::nullopt,
         "522.00"},
        {"FIFO rates take the average", {false, false, "12", dec("4.35")}, fifo, avg7, "518.00"},
        {"FIFO rates skip a conversion", {false, true, "12", dec("4.35")}, fifo, std::nullopt, "518.00"},
        {"FIFO rates kept without contractor",
         {false, false, "0", dec("4.35")},
         fifoKeep,
         std::nullopt,
         "518.00"},
        {"FIFO rates with a contractor despite keeping",
         {false, false, "7", dec("4.35")},
         fifoKeep,
         avg7,
         "518.00"},
        // The paid currency valued at the rate the entry now has.
        {"difference accounts value at the entry's rate",
         {false, false, "7", dec("4.35")},
         eda,
         std::nullopt,
         "522.00"},
        {"difference accounts with FIFO rates value at the average",
         {false, false, "7", dec("4.35")},
         edaFifo,
         avg7,
         "518.00"},
    };
    // The amount and the four-place average are the same in every case; only the rates and the
    // value in PLN depend on the rules. Under difference accounts the value is 120 x 4.35 =
    // 522.00, unless the average replaces the rate first: 120 x 4.3166667 gives 518.00 again.
    for (const Case& c : cases) {
        const bank::AcceptedAllocation a = bank::AcceptAllocation(totals, c.entry, c.options);
        EXPECT_EQ(a.WART_WALUTA, dec("120")) << c.name;
        EXPECT_EQ(a.WART_PLN, dec(c.pln)) << c.name;
        EXPECT_EQ(a.KURS_SREDNI, std::optional<core::Decimal>(dec("4.3167"))) << c.name;
        EXPECT_EQ(a.KURS_NBP, c.rates) << c.name;
    }
    // Nothing allocated leaves the average rate as it was.
    const bank::AcceptedAllocation empty = bank::AcceptAllocation({}, {}, none);
    EXPECT_FALSE(empty.KURS_SREDNI.has_value());
    // The amount, unlike the average, is still set, to zero.
    EXPECT_EQ(empty.WART_WALUTA, dec("0"));
}

TEST(CurrencyFifo, AcceptedRatesAreKeptWithSixPlacesInTheEditRecord) {
    data::DataSet record;
    record.addFieldDef(QStringLiteral("WART_WALUTA"), data::FieldKind::Fixed, 0, 4);
    record.addFieldDef(QStringLiteral("WART_PLN"), data::FieldKind::Fixed, 0, 4);
    for (const char* n : {"KURS_NBP", "KURS_BANKU", "KURS_SREDNI"})
        record.addFieldDef(QString::fromLatin1(n), data::FieldKind::Fixed, 0, 6);
    record.open();
    record.append();
    // An earlier rate that the allocation has to overwrite.
    record.setValue(QStringLiteral("KURS_NBP"), dec("4.35"));
    record.post();

    bank::AcceptedAllocation a;
    a.WART_WALUTA = dec("120");
    a.WART_PLN = dec("518");
    a.KURS_SREDNI = dec("4.3167");
    a.KURS_NBP = dec("4.3166667");
    // The single KURS_NBP of the allocation goes into both KURS_NBP and KURS_BANKU, where six
    // places turn 4.3166667 into 4.316667. The row is already posted and the test starts no edit
    // before this call.
    bank::ApplyAllocation(record, a);
    EXPECT_EQ(record.value(QStringLiteral("KURS_NBP")).toDecimal().toString(), QStringLiteral("4.316667"));
    EXPECT_EQ(record.value(QStringLiteral("KURS_BANKU")).toDecimal().toString(), QStringLiteral("4.316667"));
    EXPECT_EQ(record.value(QStringLiteral("KURS_SREDNI")).toDecimal().toString(), QStringLiteral("4.316700"));
    EXPECT_EQ(record.value(QStringLiteral("WART_PLN")).toDecimal(), dec("518"));
}

TEST(CurrencyFifo, WorkTablesKeepTheirRowsInTheOrderTheyWereFilled) {
    bank::FifoWorkTables tables;
    auto tranches = marchTranches();
    // The newest tranche, with the highest number, is put in front, so sorting by date or by
    // number would be noticed below.
    tranches.insert(tranches.begin(), tranche(30, QDate(2026, 3, 9), "5", "4.5"));
    tranches[0].ZAPLATA_WAL = dec("1.25");
    tables.SetTranches(tranches);
    const auto back = tables.Tranches();
    // An assertion that stops the test, since the lines below index three rows.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].NPARTIA, 30);
    EXPECT_EQ(back[0].ZAPLATA_WAL, dec("1.25"));
    EXPECT_EQ(back[2].DATA, QDate(2026, 3, 5));
    EXPECT_EQ(back[2].KURS_NBP, dec("4.4"));
    // The invoice table has the columns the settlement reads.
    for (const char* n : {"NR_FAKTURY", "SALDO_WALUTA", "ZPL_KURS", "ROZNICA_KURS", "KONTO_MARK", "ZNAK"})
        EXPECT_GE(tables.TEMP_WALFIFO2().fieldIndex(QString::fromLatin1(n)), 0) << n;
    tables.Recreate();
    EXPECT_TRUE(tables.Tranches().empty());
}

} // namespace

namespace {

// Both amounts must be the marker. The plain pair shows that two equal amounts are not enough, and
// a null pointer, meaning no earlier allocation, gives false.
TEST(CurrencyFifo, EarlierAllocationIsReproducedOnlyUnderTheMarker) {
    bank::ReenteredAllocation marked{dec("-111111"), {}};
    bank::ReenteredAllocation plain{dec("120"), {}};
    EXPECT_TRUE(bank::ReproducesEarlierAllocation(&marked, dec("-111111")));
    EXPECT_FALSE(bank::ReproducesEarlierAllocation(&marked, dec("120")));
    EXPECT_FALSE(bank::ReproducesEarlierAllocation(&plain, dec("120")));
    EXPECT_FALSE(bank::ReproducesEarlierAllocation(nullptr, dec("-111111")));
}

TEST(CurrencyFifo, ReproductionFindsTheTrancheByNumberThenAmountThenRoom) {
    const QDate d1(2026, 3, 1), d2(2026, 3, 2);
    // Unlike tranche(), this sets KURS_BANKU, because the search below compares the bank rate.
    auto make = [](int n, const QDate& d, const char* open, const char* bankRate) {
        Tranche t;
        t.NPARTIA = n;
        t.DATA = d;
        t.WART_WALUTA = dec(open);
        t.KURS_BANKU = dec(bankRate);
        return t;
    };
    std::vector<Tranche> tranches = {make(1, d1, "50", "4.3"), make(2, d2, "30", "4.4"),
                                     make(3, d2, "80", "4.4"), make(4, d2, "25.004", "4.4")};
    const std::vector<bank::TrancheShare> earlier = {
        {1, d1, dec("4.3"), dec("4.3"), dec("10.006")}, // by number and date, rounded to the grosz
        {9, d2, dec("4.4"), dec("4.4"), dec("25")},     // by an open amount of 25.00
        {8, d2, dec("4.4"), dec("0"), dec("40")},       // no bank rate of 0 on that day: nowhere
        {7, d2, dec("4.4"), dec("4.4"), dec("40")},     // the first unallocated one holding 40
    };
    bank::ReproduceAllocation(tranches, earlier);
    // 10.006 becomes 10.01 on tranche 1. The 25 goes to tranche 4, whose 25.004 rounds to 25.00,
    // although tranche 2 comes earlier and has room for it: an equal amount goes before room. The
    // last 40 passes over tranche 2, which holds only 30, and lands on tranche 3. The share with
    // bank rate 0 is dropped.
    EXPECT_EQ(shares(tranches), (std::vector<QString>{"10.0100", "0.0000", "40.0000", "25.0000"}));
}

} // namespace
