#pragma once
// The checks of an invoice's decree before it is stored and on request: the
// balance of debits and credits over the balance and settlement accounts
// (with the class-4 / 490 / class-5 mirrors and the cash account 300), the
// contractor's settlement account, and the accounts of the rows against the
// chart of accounts.

#include "base/types/Money.h"

#include <QString>
#include <functional>
#include <vector>

namespace data {
class DataSet;
}

namespace registers::entry {

// One decree row as the checks read it.
struct CheckedRow {
    QString poleRej;
    QString kontoWn, kontoMa;
    core::Decimal kwota;
};
std::vector<CheckedRow> CheckedRowsOf(data::DataSet& rows);

// The sums of a decree: debits and credits over balance and settlement
// accounts, and the mirror sums. The check keeps four decimals of each row;
// the window of sums rounds each row to the cent first.
struct BalanceSums {
    core::Decimal wn, ma, s300Wn, s300Ma, s4, s5, s490;
    bool balanced() const { return wn == ma; }
    // Debits equal credits, 300 balances and class 4 is mirrored on 490.
    bool mirrored() const { return balanced() && s300Wn == s300Ma && s4 == s490; }
};
// The kind of an account: "B" balance, "P" off-balance, "R" settlement.
using AccountKindOf = std::function<QString(const QString& account)>;
// The check's sums; each debit on an account of another kind than B or R
// sounds the warning beep (credits make no sound).
BalanceSums SumForCheck(const std::vector<CheckedRow>& rows, const AccountKindOf& kindOf);
// The window's sums, with class 5, 6 and 769 in s5.
BalanceSums SumForWindow(const std::vector<CheckedRow>& rows, const AccountKindOf& kindOf);
// The window's verdict: the difference, 300, class 4 and class 5 all agree with 490.
bool WindowBalances(const BalanceSums& s);

// The three lines of the balance message, separated by carriage returns.
QString BalanceText(const BalanceSums& s);

// What the balance check needs of the invoice.
struct BalanceCheckInput {
    std::vector<CheckedRow> rows;
    bool sales = false;         // the contractor side is KONTO_WN in a sales register, else KONTO_MA
    int invoiceKindCode = 0;    // FV: 7 and 9 are not tested for their contractor
    int contractorCode = 0;     // InvoiceContractorCode
    bool askedByButton = false; // "&Bilans": the sums are shown even when balanced; no storing question
};
// The window of sums ("BILANS490"): true when the user may store the invoice.
using BalanceWindow = std::function<bool(const BalanceSums& sums, bool askedByButton)>;
// Installs the window (the windows library does at start); answers the one before.
BalanceWindow SetBalanceWindow(BalanceWindow window);

// True when the invoice may be stored (or the button's check passed).
bool CheckDecreeBalance(const BalanceCheckInput& in, const AccountKindOf& kindOf = {});

// ---- accounts ----

// The account is acceptable in a decree: in the chart as formatted by its
// template, or for classes 4, 5, 7, 8 and accounts beginning "24" of at
// least seven characters, the chart's "###" form of its second segment.
// Accounts with X, Y or Z never are.
bool DecreeAccountExists(const QString& account);

// Completes an account holding X or Y through the "TfmXY" dialog (placed 400
// pixels from the top); the answer, unchanged when the dialog is missing.
QString CompleteXYAccount(const QString& account);

// Leaving the decree grid: the account of the column (2 debit, 3 credit) of
// the current row checked; a refused unknown account is emptied.
void CheckDecreeRowAccounts(data::DataSet& rows, int column);
// Before a save: true when a row fails (shown; that row stays current),
// false with the rows on their first.
bool CheckAllDecreeAccounts(data::DataSet& rows);

} // namespace registers::entry
