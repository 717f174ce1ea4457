// The monthly sums per account and month with their month and cumulative
// balances, their grouping in memory against the server's own grouping, and
// the start and end balances of kinds 5 and 7.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/turnover/StatementFixture.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace statementtest;
using ledger_reports::RowTable;
using ledger_reports::StatementChoices;

// Reads the ungrouped monthly sums once per call and turns grouped tables into text, so that
// results from memory and from the server can be compared as lists.
class MonthlySums : public StatementTest {
protected:
    // A failed read is recorded with the messages shown to the user, and an empty table is
    // returned so that the caller goes on to its own comparison instead of throwing on an empty
    // optional.
    RowTable sums(const StatementChoices& c, int method, int month) {
        std::optional<RowTable> rows = ledger_reports::ReadMonthlySums(dm(), c, method, at(month));
        EXPECT_TRUE(rows.has_value()) << ui().messages().join(u'|').toStdString();
        return rows.value_or(RowTable{});
    }
    static QStringList text(const RowTable& t) {
        QStringList out;
        for (const auto& r : t.rows) {
            QStringList cells;
            // Decimals go through Money so that they print with two places whatever the scale of
            // the column; a NULL stays distinct from 0.00. Other values lose the blanks that pad
            // them.
            for (const fb::Value& v : r)
                cells << (v.isNull()                             ? QStringLiteral("null")
                          : v.type() == fb::Value::Type::Decimal ? v.toMoney().toString()
                                                                 : v.toString().trimmed());
            out << cells.join(u'|');
        }
        return out;
    }
};

// Account 300 has 500.00 of opening debit, then 100.00 / 30.00 in January and 0.00 / 20.00 in
// March. Its month balances are 70.00 debit and 20.00 credit, without the opening amount. The
// cumulative one, 500.00 + 100.00 - 30.00 - 20.00 = 550.00, stands only on the March row, the last
// month of the account.
TEST_F(MonthlySums, MonthBalancesAndTheCumulativeBalanceOnTheLastMonth) {
    // The amounts come in the order opening debit, opening credit, debit, credit, all in cents.
    balance(QStringLiteral("300"), 1, QStringLiteral("B"), 50000, 0, 10000, 3000);
    balance(QStringLiteral("300"), 3, QStringLiteral("B"), 0, 0, 0, 2000);
    // A month of 0 and -5.00: a debit month balance, a credit cumulative one.
    balance(QStringLiteral("400"), 2, QStringLiteral("B"), 0, 0, 0, -500);
    // Opening amounts of a later month do not count.
    balance(QStringLiteral("500"), 3, QStringLiteral("B"), 7000, 0, 0, 0);
    const RowTable byAccount = ledger_reports::MonthlySumsByAccount(sums({}, 0, 3));
    EXPECT_EQ(byAccount.columns,
              (QStringList{"ROKMC", "KONTO", "NAZWA", "KWOTA_WN", "KWOTA_MA", "KWOTA_WN0", "KWOTA_MA0",
                           "SALDO_WN", "SALDO_MA", "PERSALDO_WN", "PERSALDO_MA"}));
    EXPECT_EQ(text(byAccount),
              (QStringList{period(1) + "|300|Konto 300|100.00|30.00|500.00|0.00|70.00|0.00|0.00|0.00",
                           period(3) + "|300|Konto 300|0.00|20.00|0.00|0.00|0.00|20.00|550.00|0.00",
                           period(2) + "|400|Konto 400|0.00|-5.00|0.00|0.00|5.00|0.00|0.00|-5.00",
                           period(3) + "|500|Konto 500|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"}));
    // Grouped by month the rows lose account, name and the two cumulative columns. March adds
    // account 500, whose opening 70.00 was already dropped, to the 20.00 credit of account 300.
    EXPECT_EQ(text(ledger_reports::MonthlySumsByMonth(sums({}, 0, 3))),
              (QStringList{period(1) + "|100.00|30.00|500.00|0.00|70.00|0.00",
                           period(2) + "|0.00|-5.00|0.00|0.00|5.00|0.00",
                           period(3) + "|0.00|20.00|0.00|0.00|0.00|20.00"}));
}

// The same rows are grouped twice, in memory and by SQL over a copy in T_WIERSZE, and the two
// texts must agree in content and in row order.
TEST_F(MonthlySums, TheGroupingInMemoryGivesTheRowsOfTheServersGrouping) {
    // Settlement accounts of one synthetic account, merged by method 1, and a
    // synthetic statement (method 2) over accounts of two synthetics.
    balance(QStringLiteral("201-01"), 1, QStringLiteral("R"), 10000, 0, 2000, 500, QStringLiteral("201"));
    balance(QStringLiteral("201-02"), 1, QStringLiteral("R"), 0, 4000, 100, 0, QStringLiteral("201"));
    // This row makes February the last month of 201-02, so its cumulative balance does not stand
    // in January. The January row of 201 at the end therefore shows 100.00 + 20.00 - 5.00 =
    // 115.00, from 201-01 alone, while its month balance adds both accounts: 15.00 + 1.00 = 16.00.
    balance(QStringLiteral("201-02"), 2, QStringLiteral("R"), 0, 0, 0, 900, QStringLiteral("201"));
    // 401-1 and 401-2 carry no K_SYNT, unlike the settlement accounts above.
    balance(QStringLiteral("401-1"), 2, QStringLiteral("B"), 0, 0, 3000, 0);
    balance(QStringLiteral("401-2"), 2, QStringLiteral("B"), 0, 0, 0, 1000);
    balance(QStringLiteral("402"), 1, QStringLiteral("P"), 0, 0, 100, 0);
    // The chart gives the synthetic account its name; the last check finds "Rozrachunki" on the
    // merged row in place of "Konto 201-01".
    chart(QStringLiteral("201"), QStringLiteral("Rozrachunki"));
    chart(QStringLiteral("401"), QStringLiteral("Materiały"));
    // The insert below takes its column names from the rows that were read, so this table needs a
    // column for each of them. Their order here does not matter.
    exec(QStringLiteral(
        "CREATE TABLE T_WIERSZE (ROKMC VARCHAR(7), KONTO VARCHAR(20), NAZWA VARCHAR(130), "
        "KWOTA_WN0 NUMERIC(12,2), KWOTA_MA0 NUMERIC(12,2), KWOTA_WN NUMERIC(12,2), "
        "KWOTA_MA NUMERIC(12,2), SALDO_WN NUMERIC(12,2), SALDO_MA NUMERIC(12,2), "
        "PERSALDO_WN NUMERIC(12,2), PERSALDO_MA NUMERIC(12,2), TYP CHAR(1), K_SYNT VARCHAR(20))"));
    for (const int method : {1, 2}) {
        const RowTable rows = sums({}, method, 2);
        // Without rows both groupings would be empty and compare as equal, so the test stops here.
        ASSERT_FALSE(rows.rows.empty());
        // Both methods use the one table; rows left from method 1 would be added to the sums of
        // method 2.
        exec(QStringLiteral("DELETE FROM T_WIERSZE"));
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            for (const auto& r : rows.rows) {
                fb::Params params;
                QStringList names;
                // Each column gets a parameter of its own name, so the name list, the placeholders
                // and the values stay in step by index.
                for (int i = 0; i < rows.columns.size(); ++i) {
                    names << u':' + rows.columns[i];
                    params.push_back({rows.columns[i], r[i]});
                }
                fb::execute(dm().IBDatabaseZORV(), tr,
                            QStringLiteral("INSERT INTO T_WIERSZE (") + rows.columns.join(u',') +
                                QStringLiteral(") VALUES (") + names.join(u',') + u')',
                            params);
            }
        });
        // The server's ORDER BY KONTO,ROKMC sets the row order that the grouping in memory has to
        // reproduce. The failing method number is printed with the difference.
        EXPECT_EQ(
            text(ledger_reports::MonthlySumsByAccount(rows)),
            datatest::queryRows(
                dm().IBDatabaseZORV(),
                QStringLiteral("SELECT ROKMC,KONTO,NAZWA,Sum(KWOTA_WN) As Kwota_wn,Sum(KWOTA_MA) As Kwota_Ma,"
                               "Sum(Kwota_wn0) As Kwota_wn0,Sum(Kwota_ma0) As Kwota_Ma0, "
                               "Sum(Saldo_wn) As Saldo_Wn,Sum(Saldo_ma) As Saldo_Ma "
                               ",Sum(PERSALDO_WN) As PERSaldo_Wn,Sum(PERSALDO_MA) As PERSaldo_Ma "
                               " FROM T_WIERSZE GROUP BY KONTO,ROKMC,NAZWA ORDER BY KONTO,ROKMC")))
            << method;
        // The same copy grouped by month alone, without the cumulative columns, which
        // MonthlySumsByMonth leaves out as well.
        EXPECT_EQ(
            text(ledger_reports::MonthlySumsByMonth(rows)),
            datatest::queryRows(dm().IBDatabaseZORV(),
                                QStringLiteral("SELECT ROKMC,Sum(KWOTA_WN),Sum(KWOTA_MA),Sum(Kwota_wn0),"
                                               "Sum(Kwota_ma0),Sum(Saldo_wn),Sum(Saldo_ma) FROM T_WIERSZE "
                                               "GROUP BY ROKMC ORDER BY ROKMC")))
            << method;
    }
    // Method 1 merges the settlement accounts under their synthetic account's name.
    EXPECT_EQ(text(ledger_reports::MonthlySumsByAccount(sums({}, 1, 2))).first(),
              period(1) + "|201|Rozrachunki|21.00|5.00|100.00|40.00|16.00|0.00|115.00|0.00");
}

class BalanceTable : public StatementTest {};

// An account whose debit and credit cancel out gets no row, even when it has turnovers. Whether
// they cancel depends on the mode: the same account can appear with one and be missing with
// another.
TEST_F(BalanceTable, StartAndEndBalancesLeaveOutAccountsWithoutABalance) {
    // January is the first month: its opening lines are split.
    line(1, 0, QStringLiteral("100"), 100000, 40000);
    // 50.00 against 50.00 leaves nothing, so 110 is missing from both January cases. Account 100
    // is split from 1000.00 / 400.00 to 600.00 debit.
    line(1, 0, QStringLiteral("110"), 5000, 5000);
    line(1, 7, QStringLiteral("100"), 2000, 0);
    // These monthly rows carry zero amounts, so the expected figures can come only from the ledger
    // lines.
    for (const QString& a : {QStringLiteral("100"), QStringLiteral("110")})
        balance(a, 1);
    // In May: 130 has turnovers but no balance, 140 one.
    line(5, 0, QStringLiteral("130"), 1000, 0);
    // This credit cancels the opening 10.00 of 130. Mode 1 counts only the register 0 lines and
    // still lists the account; modes 3 and 4 count both and drop it.
    line(5, 7, QStringLiteral("130"), 0, 1000);
    line(5, 0, QStringLiteral("140"), 3000, 0);
    // 140 keeps 30.00 - 10.00 = 20.00 debit and so stays in each of the May cases.
    line(5, 7, QStringLiteral("140"), 0, 1000);
    for (const QString& a : {QStringLiteral("130"), QStringLiteral("140")})
        balance(a, 5);
    const QString columns = QStringLiteral("KONTO, KWOTA_WN, KWOTA_MA, STK_WN, STK_MA");
    // Mode 3 in January adds the 20.00 from register 7 to the split opening 600.00, which gives
    // 620.00 and not 1020.00 / 400.00.
    const struct {
        int mode, month;
        QStringList rows;
    } cases[] = {
        {1, 1, {"100|600.00|0.00|600.00|0.00"}},
        {3, 1, {"100|620.00|0.00|620.00|0.00"}},
        {1, 5, {"130|10.00|0.00|10.00|0.00", "140|30.00|0.00|30.00|0.00"}},
        {3, 5, {"140|30.00|10.00|20.00|0.00"}},
        {4, 5, {"140|30.00|10.00|20.00|0.00"}},
    };
    for (const auto& c : cases) {
        // The cases run one after another for the same session. Account 100 would turn up in the
        // May results if a run kept the rows of the one before.
        ASSERT_TRUE(ledger_reports::PrepareBalanceTable(dm(), {}, c.mode, at(c.month)));
        EXPECT_EQ(rows(columns), c.rows) << c.mode << " " << c.month;
    }
}

} // namespace
