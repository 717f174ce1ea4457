#pragma once
// The balance-split rule of the ledger statements: a debit total and a credit
// total become a debit balance or a credit balance. Reversing (negative)
// amounts stay on their own side, a zero total leaves the other side's total
// as it is, and equal totals give no balance. The same rule is written once
// in C++ and once as PSQL for the computation blocks; both follow one table of
// cases in the tests.

#include "base/types/Money.h"

#include <QString>

namespace ledger_reports {

enum class SplitRule {
    // The statements' balances: a zero total keeps the other total on its side.
    Balance,
    // A month's balance of the monthly sums: only the difference and the signs
    // count, so debit 0 and credit -5.00 give a debit balance of 5.00.
    Month,
};

struct SplitAmounts {
    core::Money debit;
    core::Money credit;
    friend bool operator==(const SplitAmounts&, const SplitAmounts&) = default;
};

SplitAmounts SplitBalance(core::Money debitTotal, core::Money creditTotal,
                          SplitRule rule = SplitRule::Balance);

// PSQL statements setting the variables debit and credit from the expressions
// debitTotal and creditTotal by the rule. They use the block's variables W1,
// W2 and W3 (NUMERIC(14,2), see SplitVariablesSql), so the totals are taken to
// whole cents first.
QString SplitBalanceSql(const QString& debitTotal, const QString& creditTotal, const QString& debit,
                        const QString& credit, SplitRule rule = SplitRule::Balance);
// The declarations of W1, W2 and W3.
QString SplitVariablesSql();

} // namespace ledger_reports
