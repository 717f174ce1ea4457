// The balance table of an account: netting of the opening balance, the
// closing balance of negative sides, periods after the active month and
// period 0, the opening balance in the year's turnovers, and one netting
// of the summed opening balances of many accounts.
#include "ledger_reports/history/AccountResult.h"

#include <gtest/gtest.h>

namespace historytest {
namespace {

using ledger_reports::ComputeBalanceTable;
using ledger_reports::MonthBalance;

// The text must be a valid number, as the parse result is dereferenced directly.
core::Decimal d(const char* text) {
    return *core::Decimal::parse(QString::fromLatin1(text));
}
// Amounts are padded to a fixed width, so the text is trimmed before it is compared. Rows count
// from 0: 1 is the opening balance, 2 the year's turnovers, 3 the start of the month and 5 the
// closing balance. Columns 1 and 2 hold the Wn and Ma amounts, 3 and 4 the balance on either side.
QString cell(const ledger_reports::BalanceTable& t, int row, int col) {
    return t.cells.at(static_cast<size_t>(row)).at(col).trimmed();
}
QString money(const core::Decimal& v) {
    return core::Money::fromDecimal(v).toString();
}

// A period comes in three forms here: the active month as MMYYYY, the first period as the number
// YYYYMM, and the rows as YYYY.MM. The year is fixed, so the results do not depend on the clock.
const QString kMay = QStringLiteral("052030");
constexpr int kFirst = 203001;

// The amounts go in pairs: first the opening Wn and Ma, then the month's turnovers Wn and Ma.
MonthBalance row(const char* konto, const char* rokmc, const char* wn0, const char* ma0, const char* wn,
                 const char* ma) {
    return {QString::fromLatin1(konto), QString::fromLatin1(rokmc), d(wn0), d(ma0), d(wn), d(ma)};
}

// 1000.00 less 300.00 leaves 700.00 on the Wn side, so the Ma amount is 0.00 and its balance cell
// stays empty. The monthly list still shows 1000.00 and 300.00.
TEST(AccountBalanceTable, OpeningBalanceIsNettedWhileTheMonthlySumsKeepBothSides) {
    const auto t = ComputeBalanceTable({row("200", "2030.01", "1000.00", "300.00", "50.00", "0.00")}, kMay,
                                       kFirst, false);
    EXPECT_EQ(cell(t, 1, 0), QStringLiteral("Bilans otwarcia"));
    EXPECT_EQ(cell(t, 1, 1), QStringLiteral("700.00"));
    EXPECT_EQ(cell(t, 1, 2), QStringLiteral("0.00"));
    EXPECT_EQ(cell(t, 1, 3), QStringLiteral("700.00"));
    EXPECT_EQ(cell(t, 1, 4), QString());
    // One input row of the first period gives two entries: the opening balance under number "0",
    // then January.
    ASSERT_EQ(t.months.size(), 2u);
    EXPECT_EQ(t.months[0].NrMca, QStringLiteral("0"));
    EXPECT_EQ(t.months[0].Miesiac, QStringLiteral("Bilans otwarcia"));
    EXPECT_EQ(money(t.months[0].Wn), QStringLiteral("1000.00"));
    EXPECT_EQ(money(t.months[0].Ma), QStringLiteral("300.00"));
    EXPECT_EQ(t.months[1].NrMca, QStringLiteral("203001"));
    EXPECT_EQ(t.months[1].Miesiac, QStringLiteral("Styczeń 2030"));
    // The year's turnovers leave the opening balance out unless asked.
    EXPECT_EQ(cell(t, 2, 1), QStringLiteral("50.00"));
    const auto with = ComputeBalanceTable({row("200", "2030.01", "1000.00", "300.00", "50.00", "0.00")}, kMay,
                                          kFirst, true);
    // With the flag set, the netted 700.00 joins the turnovers of 50.00. The gross sides would
    // have given 1050.00 and 300.00.
    EXPECT_EQ(cell(with, 2, 1), QStringLiteral("750.00"));
    EXPECT_EQ(cell(with, 2, 2), QStringLiteral("0.00"));
}

// When the first period is also the active month, its opening amounts are the start of the month.
// They are netted there as well, and with no turnovers the closing balance is the same 700.00.
TEST(AccountBalanceTable, TheFirstPeriodAsActiveMonthStartsWithTheNettedOpeningBalance) {
    const auto t = ComputeBalanceTable({row("200", "2030.01", "1000.00", "300.00", "0.00", "0.00")},
                                       QStringLiteral("012030"), kFirst, false);
    EXPECT_EQ(cell(t, 3, 1), QStringLiteral("700.00"));
    EXPECT_EQ(cell(t, 3, 2), QStringLiteral("0.00"));
    EXPECT_EQ(cell(t, 5, 3), QStringLiteral("700.00"));
}

TEST(AccountBalanceTable, ClosingBalanceStaysOnTheSideOfTheLargerAmount) {
    struct Case {
        const char* wn0;
        const char* ma0;
        const char* wn;
        const char* ma;
        const char* saldoWn; // "" for an empty cell
        const char* saldoMa;
    };
    // Each side is its opening amount plus its turnovers, and the side larger without regard to
    // sign takes the difference. For -100.00 against -30.00 that is Wn with -100.00 + 30.00 =
    // -70.00; for 100.00 against 130.00 it is Ma with 30.00. Equal sides leave both cells empty.
    const Case cases[] = {
        {"-100.00", "0.00", "0.00", "-30.00", "-70.00", ""},
        {"-30.00", "0.00", "0.00", "-100.00", "", "-70.00"},
        {"0.00", "0.00", "0.00", "-50.00", "", "-50.00"},
        {"0.00", "0.00", "80.00", "0.00", "80.00", ""},
        {"100.00", "0.00", "0.00", "130.00", "", "30.00"},
        {"100.00", "0.00", "0.00", "100.00", "", ""},
    };
    for (const Case& c : cases) {
        // The start of May and May's turnovers.
        const auto t =
            ComputeBalanceTable({row("200", "2030.05", c.wn0, c.ma0, c.wn, c.ma)}, kMay, kFirst, false);
        EXPECT_EQ(cell(t, 5, 3), QString::fromLatin1(c.saldoWn)) << c.wn0 << " " << c.ma;
        EXPECT_EQ(cell(t, 5, 4), QString::fromLatin1(c.saldoMa)) << c.wn0 << " " << c.ma;
    }
}

// Only April counts for the active month May: neither the 7.00 of period 0 nor the 90.00 of June
// reaches the year's turnovers.
TEST(AccountBalanceTable, LaterPeriodsAndPeriodZeroAddNothing) {
    const auto t = ComputeBalanceTable({row("200", "2030.00", "5.00", "0.00", "7.00", "0.00"),
                                        row("200", "2030.04", "0.00", "0.00", "10.00", "0.00"),
                                        row("200", "2030.06", "9.00", "0.00", "90.00", "0.00")},
                                       kMay, kFirst, false);
    // A single entry means that period 0 gives neither a month nor an opening balance.
    ASSERT_EQ(t.months.size(), 1u);
    EXPECT_EQ(t.months[0].NrMca, QStringLiteral("203004"));
    EXPECT_EQ(cell(t, 1, 1), QStringLiteral("0.00"));
    EXPECT_EQ(cell(t, 2, 1), QStringLiteral("10.00"));
    EXPECT_EQ(cell(t, 4, 1), QStringLiteral("0.00"));
    // The start of the active month comes from that month's own row. There is none for May, so the
    // closing row stays at zero although April has 10.00.
    EXPECT_EQ(cell(t, 5, 1), QStringLiteral("0.00"));
}

// Netting works within one account. 200 keeps its 1000.00 on Wn and 201 its 300.00 on Ma, and only
// the balance column brings them together as 700.00.
TEST(AccountBalanceTable, SummedOpeningBalancesAreNettedOnceWhileSeparateAccountsAreNot) {
    // Two accounts read one by one keep their own sides.
    const auto separate = ComputeBalanceTable({row("200", "2030.01", "1000.00", "0.00", "0.00", "0.00"),
                                               row("201", "2030.01", "0.00", "300.00", "0.00", "0.00")},
                                              kMay, kFirst, false);
    EXPECT_EQ(cell(separate, 1, 1), QStringLiteral("1 000.00"));
    EXPECT_EQ(cell(separate, 1, 2), QStringLiteral("300.00"));
    EXPECT_EQ(cell(separate, 1, 3), QStringLiteral("700.00"));
    // Their sums as one account are netted.
    const auto summed =
        ComputeBalanceTable({row("", "2030.01", "1000.00", "300.00", "0.00", "0.00")}, kMay, kFirst, false);
    EXPECT_EQ(cell(summed, 1, 1), QStringLiteral("700.00"));
    EXPECT_EQ(cell(summed, 1, 2), QStringLiteral("0.00"));
}

// Two amounts below half a cent add up to 0.0051; rounding each to cents first would lose both.
// Rounding to two places is left to GridAmount.
TEST(AccountBalanceTable, AmountsKeepFourPlacesAndPrintWithGroups) {
    ledger_reports::TWynikKonta w(kMay);
    w.AddPeriod({d("0.0049"), d("0"), 5, 2030, 1, false});
    w.AddPeriod({d("0.0002"), d("0"), 5, 2030, 1, false});
    EXPECT_EQ(w.McWn.toString(), QStringLiteral("0.0051"));
    EXPECT_EQ(ledger_reports::GridAmount(d("1234567.891")).trimmed(), QStringLiteral("1 234 567.89"));
    EXPECT_EQ(ledger_reports::GridAmount(d("-1234.5")).trimmed(), QStringLiteral("-1 234.50"));
    // "1.00" has four characters and is padded to 15, which lines the amounts up in the grid.
    EXPECT_EQ(ledger_reports::GridAmount(d("1")).size(), 15);
}

} // namespace
} // namespace historytest
