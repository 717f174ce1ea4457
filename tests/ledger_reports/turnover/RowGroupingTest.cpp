// The grouping of block rows in memory: keys in select order, sums, order,
// NULL keys and texts with trailing blanks as the server groups them.
#include "ledger_reports/turnover/RowGrouping.h"
#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

namespace {

using ledger_reports::RowTable;

// An amount in cents as a database value, for the columns to be summed.
fb::Value d(qint64 cents) {
    return fb::Value(core::Money::fromCents(cents));
}

QStringList text(const RowTable& t) {
    QStringList out;
    for (const auto& r : t.rows) {
        QStringList cells;
        // A NULL is written out as "null", so a sum without any value cannot pass for zero or for
        // an empty text.
        for (const fb::Value& v : r)
            cells << (v.isNull() ? QStringLiteral("null") : v.toString().trimmed());
        out << cells.join(u'|');
    }
    return out;
}

TEST(RowGrouping, GroupsSumsAndOrdersAsTheQueryWould) {
    RowTable in;
    in.columns = {QStringLiteral("ROKMC"), QStringLiteral("KONTO"), QStringLiteral("WN")};
    // Unordered on purpose: one account with and without trailing blanks, a negative amount, a
    // group whose only amount is NULL, and two rows with a NULL account.
    in.rows = {{QStringLiteral("2024.03"), QStringLiteral("201"), d(100)},
               {QStringLiteral("2024.01"), QStringLiteral("201  "), d(250)},
               {QStringLiteral("2024.01"), QStringLiteral("201"), d(-50)},
               {QStringLiteral("2024.01"), QStringLiteral("100"), fb::Value()},
               {QStringLiteral("2024.01"), fb::Value(), d(7)},
               {QStringLiteral("2024.01"), fb::Value(), d(3)}};
    // The three lists are the keys, the summed columns and the order. "201  " and "201" join to
    // 2.50 - 0.50 = 2.00; the NULL accounts form one group of 0.10 and sort first; account 100
    // keeps a NULL sum.
    const RowTable byAccount =
        ledger_reports::GroupRows(in, {{QStringLiteral("KONTO"), QStringLiteral("ROKMC")},
                                       {QStringLiteral("WN")},
                                       {QStringLiteral("KONTO"), QStringLiteral("ROKMC")}});
    EXPECT_EQ(byAccount.columns, (QStringList{"KONTO", "ROKMC", "WN"}));
    EXPECT_EQ(text(byAccount),
              (QStringList{"null|2024.01|0.10", "100|2024.01|null", "201|2024.01|2.00", "201|2024.03|1.00"}));
    // January skips the NULL amount and adds 2.50 - 0.50 + 0.07 + 0.03 = 2.10.
    const RowTable byMonth = ledger_reports::GroupRows(
        in, {{QStringLiteral("ROKMC")}, {QStringLiteral("WN")}, {QStringLiteral("ROKMC")}});
    EXPECT_EQ(text(byMonth), (QStringList{"2024.01|2.10", "2024.03|1.00"}));

    data::DataSet ds;
    ledger_reports::FillDataSet(ds, byMonth);
    ASSERT_EQ(ds.fieldCount(), 2);
    EXPECT_EQ(ds.recordCount(), 2);
    // Moves to the first row explicitly, so the check does not depend on where filling leaves the
    // cursor.
    ds.first();
    EXPECT_EQ(ds.value(QStringLiteral("WN")).toMoney(), core::Money::fromCents(210));
}

} // namespace
