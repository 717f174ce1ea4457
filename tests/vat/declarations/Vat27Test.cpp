// The VAT-27 computation: buyers laid out in sets of 30 with their part D
// rows, the reverse-charge amounts of the chosen registers and dates, and
// the row lock.

#include "tests/vat/declarations/DeclarationsFixture.h"

#include "platform/db/Database.h"

namespace declarationstest {
namespace {

using vat::declarations::LayOutVat27;
using vat::declarations::Outcome;
using vat::declarations::Vat27Buyer;
using vat::declarations::Vat27Row;

// Checks the VAT-27 work at two levels. The layout tests call LayOutVat27 on lists of buyers made
// in memory, without a database, and look at the sets, fillers and page numbers it returns. The
// computation tests write register rows, run ComputeVat27 for one month and read TEMP_VAT27 and
// TEMP_VAT27B back. In the lists made here codes run on from the first one and buyer n has n.00,
// so a row found in the result can be traced to its buyer.
std::vector<Vat27Buyer> buyers(int count, int firstCode = 1) {
    std::vector<Vat27Buyer> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back({firstCode + i, core::Money::fromCents(100 * static_cast<std::int64_t>(i + 1))});
    return out;
}

// Picks the rows of one set in their order in the layout. The pointers lead into the given vector,
// so it must outlive the result; the callers pass vectors of a named layout for that reason.
std::vector<const Vat27Row*> ofSet(const std::vector<Vat27Row>& rows, int set) {
    std::vector<const Vat27Row*> out;
    for (const Vat27Row& r : rows)
        if (r.set == set) out.push_back(&r);
    return out;
}

TEST(Vat27Layout, SetsOfThirtyWithFillersAndTenServiceRows) {
    struct Case {
        const char* name;
        std::vector<Vat27Buyer> goods, services;
        int sets;
        std::vector<int> lastSetCodes; // the codes of the last set's goods rows, fillers as 0
    };
    std::vector<Vat27Buyer> withoutCode = buyers(31);
    // Takes the code from the fifth buyer. Of 31 entries 30 remain, which fit one set, so the
    // buyer has to be dropped before the sets are counted.
    withoutCode[4].kod = 0;
    std::vector<int> oneBuyer(30, 0);
    oneBuyer[0] = 31;
    // Codes 1 to 31 without 5: the later buyers move up, and no gap is left where the fifth stood.
    std::vector<int> thirtyAfterGap;
    for (int k = 1; k <= 31; ++k)
        if (k != 5) thirtyAfterGap.push_back(k);
    std::vector<int> threeBuyers(30, 0);
    threeBuyers[0] = 1;
    threeBuyers[1] = 2;
    threeBuyers[2] = 3;
    // The part that needs more sets decides: 31 goods buyers need two sets of 30, while 15 service
    // entries need two sets of 10 though three goods buyers fit in one. The second goods set then
    // holds fillers alone.
    const std::vector<Case> cases = {
        {"31 buyers: a second set with one buyer and 29 fillers", buyers(31), {}, 2, oneBuyer},
        {"a buyer without a code is not written", withoutCode, {}, 1, thirtyAfterGap},
        {"three buyers fill one set", buyers(3), {}, 1, threeBuyers},
        {"service entries go on in sets of their own", buyers(3), buyers(15, 100), 2,
         std::vector<int>(30, 0)},
        {"nothing gives no set", {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vat::declarations::Vat27Layout l = LayOutVat27(c.goods, c.services);
        ASSERT_EQ(l.sets, c.sets);
        // Sets are complete in both parts, whatever the number of buyers: two sets give 60 goods
        // rows and 20 service rows.
        ASSERT_EQ(l.goods.size(), static_cast<size_t>(30 * c.sets));
        ASSERT_EQ(l.services.size(), static_cast<size_t>(10 * c.sets));
        for (int set = 1; set <= c.sets; ++set) {
            const auto goods = ofSet(l.goods, set);
            ASSERT_EQ(goods.size(), 30u);
            for (int i = 0; i < 30; ++i) {
                EXPECT_EQ(goods[static_cast<size_t>(i)]->lp, i + 1);
                // Rows 1 to 19 have STR 1 and rows 20 to 30 have STR 2; LP starts again from 1 in
                // each set.
                EXPECT_EQ(goods[static_cast<size_t>(i)]->str, i + 1 >= 20 ? 2 : 1) << "row " << i + 1;
            }
            const auto services = ofSet(l.services, set);
            ASSERT_EQ(services.size(), 10u);
            for (int i = 0; i < 10; ++i) {
                EXPECT_EQ(services[static_cast<size_t>(i)]->lp, i + 1);
                EXPECT_EQ(services[static_cast<size_t>(i)]->str, 1);
            }
        }
        // With no set there is no last set to look at; the sizes checked above were already zero.
        if (c.sets == 0) continue;
        std::vector<int> codes;
        for (const Vat27Row* r : ofSet(l.goods, c.sets)) {
            codes.push_back(r->kod);
            // A filler is known by code 0 and must not carry an amount.
            if (r->kod == 0) EXPECT_TRUE(r->value.isZero());
        }
        EXPECT_EQ(codes, c.lastSetCodes);
    }
    // The first set of 31 buyers holds the first 30 in their order.
    const vat::declarations::Vat27Layout full = LayOutVat27(buyers(31));
    const auto first = ofSet(full.goods, 1);
    EXPECT_EQ(first.front()->kod, 1);
    EXPECT_EQ(first.back()->kod, 30);
    // Buyer 30 has 30 x 100 cents, so the amount stayed with its code.
    EXPECT_EQ(first.back()->value, core::Money::fromCents(3000));
    // The service entries fill part D of the sets in their order.
    const auto l = LayOutVat27(buyers(3), buyers(15, 100));
    // The codes are 100 to 114. The first ten fill set 1, set 2 starts with 110 and holds five
    // entries, so its sixth row, index 5, is a filler.
    EXPECT_EQ(ofSet(l.services, 2).front()->kod, 110);
    EXPECT_EQ(ofSet(l.services, 2)[5]->kod, 0);
}

class Vat27Computation : public DeclarationsTest {
protected:
    vat::declarations::Vat27Result compute(std::vector<int> registers, bool byPop = false, int month = 3) {
        vat::declarations::Vat27Request r;
        r.from = d(month, 1);
        // One month on and one day back gives the last day for months of any length, December
        // included: 1 March becomes 1 April, then 31 March.
        r.to = QDate(year(), month, 1).addMonths(1).addDays(-1);
        r.byPopDate = byPop;
        r.registers = std::move(registers);
        return vat::declarations::ComputeVat27(dm().IBDatabaseZORV(), r);
    }
    // Columns of a reverse-charge row, with WAR_NP put ahead of the extra ones; extra is taken by
    // value, so the caller's list stays as it was.
    static Columns np(const char* amount, Columns extra = {}) {
        extra.insert(extra.begin(), {QStringLiteral("WAR_NP"), testsupport::dec(amount)});
        return extra;
    }
};

TEST_F(Vat27Computation, ReverseChargeAmountsOfTheChosenRegistersAndDates) {
    // Net and reverse-charge amount differ, so the expected 400.00 shows that WAR_NP is summed and
    // not the net.
    sale(1, 1, 3, "500.00", np("400.00"));
    sale(1, 1, 3, "99.00", np("0.00"));                                 // no reverse charge: not counted
    sale(1, 2, 3, "50.00", np("50.00", {{QStringLiteral("ROBR"), 8}})); // the other sales kind counts
    sale(1, 3, 3, "70.00", np("70.00", {{QStringLiteral("ROBR"), 1}})); // a purchase kind does not
    sale(2, 4, 3, "80.00", np("80.00"));                                // a register not chosen
    // Dated in April but with DATA_POP of 30 March: left out of the first run and the one row of
    // the run by that date.
    sale(1, 5, 4, "90.00", np("90.00", {{QStringLiteral("DATA_POP"), d(3, 30)}}));
    sale(1, 0, 3, "60.00", np("60.00")); // no buyer: not written
    const vat::declarations::Vat27Result r = compute({1});
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.sets, 1);
    EXPECT_EQ(vat27Rows(QStringLiteral("TEMP_VAT27"), QStringLiteral(" WHERE KOD<>0")),
              (QStringList{QStringLiteral("1 1 1 1 400.00"), QStringLiteral("1 2 2 1 50.00")}));
    // Two buyers, but a full set is written: the other 28 rows are fillers, and part D has its ten
    // rows without any service entry.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_VAT27")).toInt(), 30);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_VAT27B WHERE KOD=0 AND STR=1")).toInt(), 10);

    // By the tax-point date the April invoice confirmed in March counts, and the others do not.
    ASSERT_EQ(compute({1, 2}, true).outcome, Outcome::Done);
    EXPECT_EQ(vat27Rows(QStringLiteral("TEMP_VAT27"), QStringLiteral(" WHERE KOD<>0")),
              QStringList{QStringLiteral("1 1 5 1 90.00")});

    // Nothing in the period: said so, and the tables hold nothing of an earlier run.
    EXPECT_EQ(compute({1}, false, 6).outcome, Outcome::NoData);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_VAT27")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_VAT27B")).toInt(), 0);
}

TEST_F(Vat27Computation, ASecondWorkstationIsRefusedWhileTheFirstComputes) {
    sale(1, 1, 3, "500.00", np("400.00"));
    sale(2, 2, 3, "500.00", np("300.00"));
    ASSERT_EQ(compute({1}).outcome, Outcome::Done);
    std::unique_ptr<fb::Database> other = secondConnection();
    fb::Transaction running(*other, vat::declarations::NoWaitOptions());
    running.start();
    // The lock on TEMP_VAT27 alone is enough to refuse the whole computation.
    ASSERT_TRUE(vat::declarations::LockWorkTable(*other, running, QStringLiteral("TEMP_VAT27")));
    EXPECT_EQ(compute({2}).outcome, Outcome::Busy);
    // Register 2 would have brought contractor 2 with 300.00; the row of the first run is still
    // there.
    EXPECT_EQ(vat27Rows(QStringLiteral("TEMP_VAT27"), QStringLiteral(" WHERE KOD<>0")),
              QStringList{QStringLiteral("1 1 1 1 400.00")});
    running.rollback();
}

} // namespace
} // namespace declarationstest
