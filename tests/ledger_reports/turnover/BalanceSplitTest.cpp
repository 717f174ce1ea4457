// The balance-split rule: the C++ form, the PSQL form of the computation
// blocks and the SQL expressions give the same balances for one table of cases.
#include "ledger_reports/turnover/BalanceSplit.h"
#include "platform/db/Query.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

using ledger_reports::SplitAmounts;
using ledger_reports::SplitRule;

core::Money zl(qint64 cents) {
    return core::Money::fromCents(cents);
}

struct Case {
    SplitRule rule;
    qint64 w1, w2;        // totals in cents
    qint64 debit, credit; // the balance in cents
};

const Case kCases[] = {
    // A zero total keeps the other total on its side, reversals stay negative.
    {SplitRule::Balance, 0, -5000, 0, -5000},
    {SplitRule::Balance, -3000, -5000, 0, -2000},
    {SplitRule::Balance, -5000, -3000, -2000, 0},
    {SplitRule::Balance, 8000, -2000, 10000, 0},
    {SplitRule::Balance, -2000, 8000, 0, 10000},
    {SplitRule::Balance, 7000, 7000, 0, 0},
    {SplitRule::Balance, -7000, -7000, 0, 0},
    {SplitRule::Balance, 100000, 40000, 60000, 0},
    {SplitRule::Balance, 3000, 10000, 0, 7000},
    {SplitRule::Balance, -500, 0, -500, 0},
    {SplitRule::Balance, 0, 0, 0, 0},
    // A month's balance: only the difference and the signs count.
    {SplitRule::Month, 0, -500, 500, 0},
    {SplitRule::Month, -500, 0, 0, 500},
    {SplitRule::Month, 10000, 3000, 7000, 0},
    {SplitRule::Month, 0, 2000, 0, 2000},
    {SplitRule::Month, -3000, -5000, 0, -2000},
    {SplitRule::Month, 4000, 4000, 0, 0},
};

QString describe(const Case& c) {
    return QStringLiteral("%1: %2 / %3")
        .arg(c.rule == SplitRule::Balance ? "balance" : "month")
        .arg(c.w1)
        .arg(c.w2);
}

TEST(BalanceSplit, FollowsTheTableOfCases) {
    for (const Case& c : kCases)
        EXPECT_EQ(ledger_reports::SplitBalance(zl(c.w1), zl(c.w2), c.rule),
                  (SplitAmounts{zl(c.debit), zl(c.credit)}))
            << describe(c).toStdString();
}

class BalanceSplitSql : public testsupport::DbTest {};

TEST_F(BalanceSplitSql, TheBlockFragmentFollowsTheSameTable) {
    fb::Database& db = dm().IBDatabaseZORV();
    for (const Case& c : kCases) {
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        q.setParamCheck(false);
        // Totals with four places: the fragment takes them to whole cents first.
        q.setSql(QStringLiteral("EXECUTE BLOCK (A NUMERIC(16,4) = ?, B NUMERIC(16,4) = ?)\n"
                                "RETURNS (WN NUMERIC(16,4), MA NUMERIC(16,4)) AS\n") +
                 ledger_reports::SplitVariablesSql() + QStringLiteral("BEGIN\n") +
                 ledger_reports::SplitBalanceSql(QStringLiteral(":A"), QStringLiteral(":B"),
                                                 QStringLiteral("WN"), QStringLiteral("MA"), c.rule) +
                 QStringLiteral("SUSPEND;\nEND"));
        q.setParam(0, zl(c.w1));
        q.setParam(1, zl(c.w2));
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ((SplitAmounts{q.field(0).toMoney(), q.field(1).toMoney()}),
                  (SplitAmounts{zl(c.debit), zl(c.credit)}))
            << describe(c).toStdString();
        q.close();
        tr.commit();
    }
}

} // namespace
