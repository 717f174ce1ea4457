// The rows of a currency register: kinds, what an entry writes, and the
// tranche state the server rebuilds from them.

#include "tests/bank/BankTestValues.h"
#include "tests/bank/CurrencyRegisterFixture.h"

#include "platform/db/Statements.h"

#include <gtest/gtest.h>

namespace banktest {
namespace {

using bank::BankRowKind;
using bank::Turnover;

// Deleting a row negates all three numbers, so {20, 2, 2} turns into {-20, -2, -2}, while an
// allocation keeps its type of 0 and still has to be recognised by the other two. Type 0 under
// turnover 1 matches no kind.
TEST(CurrencyRows, KindsByTurnoverAndType) {
    struct Case {
        int rej, robr, typ;
        BankRowKind kind;
    } cases[] = {
        {20, 1, 1, BankRowKind::OpeningTranche}, {20, 1, 2, BankRowKind::InflowEntry},
        {20, 2, 2, BankRowKind::OutflowEntry},   {20, 2, 0, BankRowKind::Allocation},
        {20, 0, -9, BankRowKind::TrancheState},  {20, 1, -5, BankRowKind::TrimmedOpening},
        {-20, -2, -2, BankRowKind::Deleted},     {-20, -2, 0, BankRowKind::Deleted}, // a deleted allocation
        {-20, -1, -2, BankRowKind::Deleted},     {20, 1, 0, BankRowKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bank::RowKindOf(c.rej, c.robr, c.typ), c.kind) << c.rej << " " << c.robr << " " << c.typ;
}

// The payout of 200 takes 100 and 50 whole and the remaining 50 from the 80 of tranche 103. Rows
// are written, read back, turned into states and finally marked deleted, each stage building on
// the one before.
TEST_F(CurrencyRegisterTest, OutflowFromThreeTranchesIsOneEntryRowAndThreeAllocationRows) {
    opening(101, 1, "100", "4.30");
    opening(102, 3, "50", "4.40");
    opening(103, 5, "80", "4.50");
    rebuild();
    std::vector<bank::Tranche> tranches = openTranches();
    ASSERT_EQ(tranches.size(), 3u);
    // FillFifo leaves each tranche's share in ZAPLATA_WAL, in the order of the vector, and
    // SharesOf hands those shares to the write.
    bank::FillFifo(tranches, dec("200"));
    write(entry(Turnover::Outflow, 500, 3, 9, "200", "4.55"), bank::SharesOf(tranches));

    const auto written = rows(500);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].kind(), BankRowKind::OutflowEntry);
    EXPECT_EQ(written[0].WART_WALUTA, dec("200"));
    EXPECT_EQ(written[0].NR_FAKTURY, QStringLiteral("FV 12/2026"));
    QStringList shares;
    for (size_t i = 1; i < written.size(); ++i) {
        const bank::BankRow& a = written[i];
        EXPECT_EQ(a.kind(), BankRowKind::Allocation);
        // What every row of one entry carries.
        EXPECT_EQ(a.LP, 3);
        EXPECT_EQ(a.REJ, kRegister);
        EXPECT_EQ(a.ROKMC, period());
        EXPECT_EQ(a.KONTO_WAL, QStringLiteral("132-EUR"));
        EXPECT_EQ(a.NR_DOWODU, QStringLiteral("WB 7/2026"));
        EXPECT_EQ(a.NR_TABELI, QStringLiteral("045/A/NBP/2026"));
        EXPECT_EQ(a.SYM_WAL, QStringLiteral("EUR"));
        EXPECT_EQ(a.OPERATOR, QStringLiteral("ANNA"));
        shares << QStringLiteral("%1 %2 %3 %4")
                      .arg(a.NPARTIA)
                      .arg(a.DATA.toString(QStringLiteral("dd")), a.WART_WALUTA.rescaled(2).toString(),
                           a.KURS_NBP.toString());
    }
    // Day and rate come from the tranche, not from the entry, which is dated the 9th at 4.55.
    EXPECT_EQ(shares,
              QStringList({"101 01 100.00 4.300000", "102 03 50.00 4.400000", "103 05 50.00 4.500000"}));

    rebuild();
    EXPECT_EQ(states(), QStringList({"101 100.00 0.00 100.00 0.00", "102 50.00 0.00 50.00 0.00",
                                     "103 80.00 0.00 50.00 30.00"}));
    // Only the last tranche is still open.
    const auto open = openTranches();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].NPARTIA, 103);
    EXPECT_EQ(open[0].WART_WALUTA, dec("30"));
    // The rest is valued at its tranche's own rate: 30 x 4.50 = 135.
    EXPECT_EQ(open[0].WART_PLN, dec("135"));

    // Deleted, the outflow takes nothing from any tranche.
    exec(QStringLiteral("UPDATE BANKWAL SET REJ = -REJ, ROBR = -ROBR, TYP = -TYP WHERE NR_PACZKI = 500"));
    for (const bank::BankRow& r : rows(500))
        EXPECT_EQ(r.kind(), BankRowKind::Deleted);
    // With the negated rows out of the count, each closing amount equals its opening again, 80.00
    // - 0.00 for tranche 103.
    rebuild();
    EXPECT_EQ(states(), QStringList({"101 100.00 0.00 0.00 100.00", "102 50.00 0.00 0.00 50.00",
                                     "103 80.00 0.00 0.00 80.00"}));
}

// An inflow stands in the state with an opening of 0.00 and its amount under inflows. The later
// payout of 120 empties tranche 101 and takes 20 of the 40 in tranche 600, which leaves 20.
TEST_F(CurrencyRegisterTest, InflowOpensATrancheNumberedByItsPackageForTheNextOutflow) {
    opening(101, 1, "100", "4.30");
    bank::BankRow in = entry(Turnover::Inflow, 600, 1, 10, "40", "4.25");
    in.NPARTIA = 0; // whatever the record held, the tranche is the package
    write(in);
    const auto written = rows(600);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].kind(), BankRowKind::InflowEntry);
    EXPECT_EQ(written[0].NPARTIA, 600);
    rebuild();
    EXPECT_EQ(states(), QStringList({"101 100.00 0.00 0.00 100.00", "600 0.00 40.00 0.00 40.00"}));

    std::vector<bank::Tranche> tranches = openTranches();
    bank::FillFifo(tranches, dec("120"));
    write(entry(Turnover::Outflow, 601, 2, 12, "120", "4.31"), bank::SharesOf(tranches));
    rebuild();
    EXPECT_EQ(states(), QStringList({"101 100.00 0.00 100.00 0.00", "600 0.00 40.00 20.00 20.00"}));
}

// Tranches are inserted as 205, 204, 203 and expected as 204, 205, 203: the day decides first, so
// 203 of the 4th comes last despite the lowest number and rate, and the number settles the tie on
// the 2nd. A payout of 15 then takes 10, 5 and 0.
TEST_F(CurrencyRegisterTest, TranchesOfOneDayAreOfferedByTrancheNumberWhateverTheirRates) {
    opening(205, 2, "10", "4.10");
    opening(204, 2, "10", "4.90");
    opening(203, 4, "10", "3.00");
    rebuild();
    std::vector<bank::Tranche> tranches = openTranches();
    ASSERT_EQ(tranches.size(), 3u);
    EXPECT_EQ(tranches[0].NPARTIA, 204);
    EXPECT_EQ(tranches[1].NPARTIA, 205);
    EXPECT_EQ(tranches[2].NPARTIA, 203);
    bank::FillFifo(tranches, dec("15"));
    EXPECT_EQ(tranches[0].ZAPLATA_WAL, dec("10"));
    EXPECT_EQ(tranches[1].ZAPLATA_WAL, dec("5"));
    EXPECT_EQ(tranches[2].ZAPLATA_WAL, dec("0"));
}

// Extra places are rounded, not cut: 4.1234567 becomes 4.123457. The value -50.90905 lies halfway
// between two stored values and goes away from zero to -50.9091, and a shorter rate such as
// 4.12345 is filled up with a zero.
TEST_F(CurrencyRegisterTest, RatesAreStoredWithSixPlacesAndAmountsWithFour) {
    bank::BankRow out = entry(Turnover::Outflow, 700, 1, 9, "12.34567", "4.1234567");
    out.KURS_BANKU = dec("4.1234567");
    out.KURS_SREDNI = dec("4.12345");
    out.WART_PLN = dec("-50.90905");
    write(out);
    const auto back = rows(700);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].KURS_NBP.toString(), QStringLiteral("4.123457"));
    EXPECT_EQ(back[0].KURS_BANKU.toString(), QStringLiteral("4.123457"));
    EXPECT_EQ(back[0].KURS_SREDNI.toString(), QStringLiteral("4.123450"));
    EXPECT_EQ(back[0].WART_WALUTA.toString(), QStringLiteral("12.3457"));
    EXPECT_EQ(back[0].WART_PLN.toString(), QStringLiteral("-50.9091"));
}

} // namespace
} // namespace banktest
