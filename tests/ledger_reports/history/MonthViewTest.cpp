// The balance table read from the monthly balances and the operations of the
// active month: sub-accounts in the month list, the one-shot text filter and
// the totals that ignore it, the compensated view, the register sums with
// register 0, the other decrees of an invoice, the account kind in "Wiele kont".
#include "core/params/Param.h"
#include "ledger_reports/history/AccountHistoryModule.h"
#include "platform/db/Statements.h"
#include "tests/ledger_reports/history/HistoryFixture.h"

namespace historytest {
namespace {

using ledger_reports::AccountHistory;
using ledger_reports::AccountKind;
using ledger_reports::AccountMode;

// The two sources disagree: the May balance of 201 says 500.00 and 200.00, while its lines in
// registers 3 and 4 add up to 1000.00 and 700.00. An expected figure therefore shows which source
// was read; bringing the two into line would take that away.
class MonthView : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        may = period(Y(), 5);
        day = QDate(Y(), 5, 10);
        balance(QStringLiteral("201"), period(Y(), 1), "1000.00", "300.00", "0", "0");
        balance(QStringLiteral("201"), may, "700.00", "0", "500.00", "200.00");
        balance(QStringLiteral("2011"), may, "0", "0", "40.00", "0");
        // Account 202 is the one marked "P". It lies outside the filter "201", which the test of
        // the account kinds depends on, and its zeros leave the sum under "20" unchanged.
        balance(QStringLiteral("202"), may, "0", "0", "0", "0", {}, QStringLiteral("P"));
        // The balance carried into May (register 0) and the month's lines.
        line({Y(), may, 0, QStringLiteral("201"), "700.00", "0", day});
        // FV1 is settled in full (500.00 against 500.00), FV2 in part (500.00 against 200.00) and
        // FV3 not at all. The compensated view has to tell these states apart.
        line({Y(), may, 3, QStringLiteral("201"), "500.00", "0", day, QStringLiteral("FV1"),
              QStringLiteral("Towar")});
        line({Y(), may, 4, QStringLiteral("201"), "0", "500.00", day.addDays(1), QStringLiteral("FV1"),
              QStringLiteral("Zapłata")});
        line({Y(), may, 3, QStringLiteral("201"), "500.00", "0", day, QStringLiteral("FV2"),
              QStringLiteral("Towar")});
        line({Y(), may, 4, QStringLiteral("201"), "0", "200.00", day.addDays(2), QStringLiteral("FV2"),
              QStringLiteral("Zaliczka")});
        line({Y(), may, 3, QStringLiteral("2011"), "40.00", "0", day, QStringLiteral("FV3"),
              QStringLiteral("Usługa")});
        // The contra side of FV1. Account 700 does not begin with "201", so it turns up when an
        // invoice is followed across accounts and not in the lists of 201.
        line({Y(), may, 3, QStringLiteral("700"), "0", "500.00", day, QStringLiteral("FV1"),
              QStringLiteral("Przychód")});
    }
    // The history on account 201, "Jedno konto".
    void choose201(AccountHistory& h) {
        // A failing ASSERT leaves this helper but not the calling test, which would then run on
        // with the wrong account.
        h.Show({});
        h.ApplyFilter(QStringLiteral("201"));
        ASSERT_EQ(h.ChosenAccount(), QStringLiteral("201"));
    }
    // Joins the columns with "|" and the rows with ";", so an unexpected second totals row would
    // fail the comparison too.
    QString totals(AccountHistory& h) {
        return rowsOf(h.totals(),
                      {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("ROZNICA")})
            .join(u';');
    }
    QString may;
    QDate day;
};

TEST_F(MonthView, TheBalanceTableComesFromTheMonthlyBalancesOfTheChosenAccount) {
    AccountHistory h(dm().IBDatabaseZORV());
    choose201(h);
    h.Refresh(false);
    const auto& c = h.balanceCells();
    EXPECT_EQ(c[1][1].trimmed(), QStringLiteral("700.00")); // netted opening balance
    EXPECT_EQ(c[3][1].trimmed(), QStringLiteral("700.00")); // start of May
    EXPECT_EQ(c[4][1].trimmed(), QStringLiteral("500.00"));
    EXPECT_EQ(c[4][2].trimmed(), QStringLiteral("200.00"));
    // 700.00 at the start of May plus 500.00 less 200.00. The cells are texts with a space between
    // the thousands.
    EXPECT_EQ(c[5][3].trimmed(), QStringLiteral("1 000.00"));
    // The monthly sums are written to the workstation's database.
    h.OpenMonthlySums();
    // The opening row keeps both sides, 1000.00 and 300.00, where the table nets them. Months
    // without a balance row, February to April here, get no row. The key is the year times 100
    // plus the month, 202405 for May 2024, and SALDO_MC is the month's own difference, 500.00 -
    // 200.00.
    EXPECT_EQ(rowsOf(h.monthlySums(),
                     {QStringLiteral("NRMCA"), QStringLiteral("MIESIAC"), QStringLiteral("KWOTA_WN"),
                      QStringLiteral("KWOTA_MA"), QStringLiteral("SALDO_MC")}),
              (QStringList{QStringLiteral("0|Bilans otwarcia|1000.00|300.00|700.00"),
                           QStringLiteral("%1|Styczeń %2|0.00|0.00|0.00").arg(Y() * 100 + 1).arg(Y()),
                           QStringLiteral("%1|Maj %2|500.00|200.00|300.00").arg(Y() * 100 + 5).arg(Y())}));

    // "Wiele kont" sums every account under the mask; the kind narrows it.
    h.mode = AccountMode::Many;
    h.ApplyFilter(QStringLiteral("20"));
    h.Refresh(false);
    // 500.00 of 201 plus 40.00 of 2011. The same cell held 500.00 in the one-account mode above,
    // so there the sub-account's balance is not added.
    EXPECT_EQ(h.balanceCells()[4][1].trimmed(), QStringLiteral("540.00"));

    // No account: zeros and an empty month.
    h.mode = AccountMode::One;
    h.ApplyFilter(QStringLiteral("9"));
    h.Refresh(true);
    EXPECT_EQ(h.balanceCells()[5][1].trimmed(), QStringLiteral("0.00"));
    // The dataset stays closed, which differs from the open but empty list of a kind without
    // accounts.
    EXPECT_FALSE(h.operations().active());
}

TEST_F(MonthView, OneAccountListsItsSubAccountsAndTheFilterHoldsForOneRefresh) {
    AccountHistory h(dm().IBDatabaseZORV());
    choose201(h);
    h.Refresh(true);
    // Three lines of register 3 come first, then two of register 4. The register 0 line is left
    // out, since its 700.00 is a carried balance and not an operation of May.
    EXPECT_EQ(columnOf(h.operations(), QStringLiteral("KONTO")).join(u','),
              QStringLiteral("201,201,2011,201,201"));
    // Debit 500.00 + 500.00 + 40.00, credit 500.00 + 200.00.
    EXPECT_EQ(totals(h), QStringLiteral("1040.00|700.00|340.00"));

    // A refused filter must be reported by the return value; this one is an amount field with the
    // value "500".
    ASSERT_FALSE(h.SetExtraFilter(QStringLiteral("KWOTA_WN"), data::FieldKind::Fixed, QStringLiteral("500")));
    // "zap" finds "Zapłata" whatever the case and passes over "Zaliczka", so one line of FV1
    // remains.
    ASSERT_TRUE(h.SetExtraFilter(QStringLiteral("Tresc"), data::FieldKind::String, QStringLiteral("zap")));
    h.Refresh(true);
    EXPECT_EQ(columnOf(h.operations(), QStringLiteral("NUMFAK")).join(u','), QStringLiteral("FV1"));
    EXPECT_EQ(totals(h), QStringLiteral("1040.00|700.00|340.00"));
    EXPECT_FALSE(h.hasExtraFilter());
    h.Refresh(true);
    EXPECT_EQ(h.operations().recordCount(), 5);
}

TEST_F(MonthView, CompensatedViewKeepsOnlyOpenInvoices) {
    AccountHistory h(dm().IBDatabaseZORV());
    choose201(h);
    h.compensateMonth = true;
    h.Refresh(true);
    QStringList listed = rowsOf(
        h.operations(), {QStringLiteral("NUMFAK"), QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")});
    listed.sort();
    // FV1 nets to zero and drops out; FV2 keeps both its lines, not just the 300.00 still open.
    // FV3 is unpaid as well, but it stands on 2011, and the expected rows and totals do not
    // include that sub-account.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("FV2|0.00|200.00"), QStringLiteral("FV2|500.00|0.00")}));
    EXPECT_EQ(totals(h), QStringLiteral("500.00|200.00|300.00"));
}

TEST_F(MonthView, RegisterSumsIncludeRegisterZeroAndOtherDecreesListTheInvoice) {
    AccountHistory h(dm().IBDatabaseZORV());
    choose201(h);
    h.Refresh(true);
    h.OpenRegisterSums();
    EXPECT_EQ(rowsOf(h.registerSums(),
                     {QStringLiteral("REJ"), QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")}),
              (QStringList{QStringLiteral("0|700.00|0.00"), QStringLiteral("3|1040.00|0.00"),
                           QStringLiteral("4|0.00|700.00")}));
    // A number of blanks alone is refused, so no list is opened for it.
    EXPECT_FALSE(h.OpenOtherDecrees(QStringLiteral("  "), false));
    ASSERT_TRUE(h.OpenOtherDecrees(QStringLiteral("FV1"), false));
    EXPECT_EQ(columnOf(h.otherDecrees(), QStringLiteral("KONTO")).join(u','), QStringLiteral("201,201,700"));
}

TEST_F(MonthView, AChosenKindWithoutSuchAccountsListsNothing) {
    AccountHistory h(dm().IBDatabaseZORV());
    h.Show({});
    h.mode = AccountMode::Many;
    h.ApplyFilter(QStringLiteral("201"));
    h.kind = AccountKind::OffBalance; // no off-balance account under "201"
    h.Refresh(true);
    EXPECT_TRUE(h.operations().isEmpty());
    // The totals row still exists, but its sums over no lines are null rather than 0.00.
    EXPECT_EQ(totals(h), QStringLiteral("null|null|null"));
    h.kind = AccountKind::Balance;
    h.Refresh(true);
    EXPECT_EQ(h.operations().recordCount(), 5);
}

} // namespace
} // namespace historytest
