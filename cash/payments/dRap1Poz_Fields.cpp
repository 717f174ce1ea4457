// The field logic of the line entry that needs no widget: the account
// proposed on entering it, the amount that follows the symbol's side, and
// the conversions at Enter in the amounts.
#include "cash/lines/dRap1Poz.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"

namespace cash {

namespace {

// Surrounding blanks are ignored, but empty text does not convert, so a blank contractor counts as
// no number.
bool isInteger(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// The run of "Y" of an account template takes the Y part chosen before.
QString withRememberedY(const QString& account, const QString& y) {
    const qsizetype at = account.indexOf(u'Y');
    if (at < 0 || y.isEmpty()) return account;
    // Only the first run is replaced, and as a whole whatever its length: with "45" remembered,
    // "201-YYY-1" becomes "201-45-1".
    qsizetype end = at;
    while (end < account.size() && account.at(end) == u'Y')
        ++end;
    return account.left(at) + y + account.mid(end);
}

} // namespace

QString TdmRap1Poz::WithRememberedY(const QString& account) const {
    return withRememberedY(account, RememberedY);
}

void TdmRap1Poz::ProposeAccount() {
    // An account already typed is kept, and without a numeric contractor there is no code to
    // propose from.
    if (!F.account.trimmed().isEmpty() || !isInteger(F.contractor)) return;
    const int code = F.contractor.trimmed().toInt();
    QString account;
    if (LineKind > 70) account = TransferAccount();
    // Kinds above 70 reach the settlement account only when the transfer account came back empty.
    // A receipt of zero counts as the payment case and passes 1.
    if (account.isEmpty())
        account = core::ContractorSettlementAccount(F.receipt > core::Money() ? 2 : 1, code);
    F.account = withRememberedY(account, RememberedY);
}

bool TdmRap1Poz::AccountLengthFits() {
    return !core::CheckAccountLength(F.account.trimmed());
}

void TdmRap1Poz::InsertContractorIntoAccount() {
    const QString account = F.account.trimmed();
    const QString head = account.left(2);
    const bool settlement =
        head == core::ReceivablesAccountTemplate().left(2) || head == core::PayablesAccountTemplate().left(2);
    // The first two characters alone decide whether this is a settlement account; other accounts
    // stay as typed.
    if (settlement && isInteger(F.contractor))
        F.account = core::InsertCodeIntoAccount(account, F.contractor.trimmed().toInt());
}

// Works when the entered column is the one SymbolSide names: with side "R", a receipt of 50 and no
// payment, the payment becomes 50 and the receipt zero. The result is true only for a moved
// receipt while RefundFlag is off.
bool TdmRap1Poz::MoveAmountToSymbolSide(AmountField entered) {
    const bool receipt = entered == AmountField::Receipt || entered == AmountField::ReceiptInCurrency;
    const bool currency =
        entered == AmountField::ReceiptInCurrency || entered == AmountField::PaymentInCurrency;
    if (SymbolSide() != (receipt ? QStringLiteral("R") : QStringLiteral("P"))) return false;
    core::Money& from =
        currency ? (receipt ? F.receiptInCurrency : F.paymentInCurrency) : (receipt ? F.receipt : F.payment);
    core::Money& to =
        currency ? (receipt ? F.paymentInCurrency : F.receiptInCurrency) : (receipt ? F.payment : F.receipt);
    // An amount already standing in the other column wins; the entered one is then dropped by the
    // next line.
    if (to.isZero()) to = from;
    from = core::Money();
    return receipt && !RefundFlag;
}

bool TdmRap1Poz::ReceiptEnter(bool inCurrency) {
    core::Money& receipt = inCurrency ? F.receiptInCurrency : F.receipt;
    if (LineKind == LinePrepayment && !receipt.isZero())
        (inCurrency ? F.paymentInCurrency : F.payment) = core::Money();
    // The reference above stays on the currency field, so the result tells whether the amount
    // typed, not the converted one, is other than zero.
    if (inCurrency) F.receipt = F.receiptInCurrency.times(F.rate);
    return !receipt.isZero();
}

void TdmRap1Poz::PaymentInCurrencyEnter() {
    F.payment = F.paymentInCurrency.times(F.rate);
}

bool TdmRap1Poz::CorrectsCancelledLine() const {
    return Mode == 2 && core::g().CancelledLineMode == 2;
}

} // namespace cash
