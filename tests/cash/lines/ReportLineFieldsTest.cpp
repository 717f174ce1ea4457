// The field logic of the line entry that needs no widget: the amount that
// follows the symbol's side, Enter in the receipts, the proposed account.
#include "cash/lines/dRap1Poz.h"
#include "core/lookups/AccountMasks.h"
#include "tests/cash/lines/ReportLineFixture.h"

#include <gtest/gtest.h>

namespace cashtest {
namespace {

using Field = cash::TdmRap1Poz::AmountField;

// Empty on purpose: it gives these tests a suite name of their own while they keep the database,
// entry() and money() of the fixture.
class ReportLineFields : public ReportLineTest {};

TEST_F(ReportLineFields, AnAmountEnteredOnTheWrongSideMovesToTheOther) {
    struct Case {
        const char* name;
        const char* symbol;
        Field field;
        const char* receipt;
        const char* payment;
        bool refund;
        const char* receiptAfter;
        const char* paymentAfter;
        bool follow;
    };
    // The returned flag does not mean that something moved. The 40 under KP moves to the receipt
    // and the flag is false, and a refund moves its 100 with false as well. An amount already on
    // the right side wins: with KW, 100 and 30 end as 0 and 30, not as 130.
    const Case cases[] = {
        {"a receipt under a payment symbol", "KW", Field::Receipt, "100", "0", false, "0", "100", true},
        {"after a refund focus stays", "KW", Field::Receipt, "100", "0", true, "0", "100", false},
        {"a payment already typed is kept", "KW", Field::Receipt, "100", "30", false, "0", "30", true},
        {"a payment under a receipt symbol", "KP", Field::Payment, "0", "40", false, "40", "0", false},
        {"a receipt under a receipt symbol stays", "KP", Field::Receipt, "100", "0", false, "100", "0",
         false},
        {"a symbol of either side moves nothing", "BO", Field::Receipt, "100", "0", false, "100", "0", false},
    };
    // entry() builds a new line on each pass, so no amount or refund flag carries over from the
    // case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cash::TdmRap1Poz& e = entry();
        e.F.symbol = QString::fromLatin1(c.symbol);
        e.F.receipt = money(c.receipt);
        e.F.payment = money(c.payment);
        e.RefundFlag = c.refund;
        EXPECT_EQ(e.MoveAmountToSymbolSide(c.field), c.follow);
        EXPECT_EQ(e.F.receipt, money(c.receiptAfter));
        EXPECT_EQ(e.F.payment, money(c.paymentAfter));
    }

    // The amounts in currency move the same way.
    cash::TdmRap1Poz& e = entry();
    // A fresh line again, with just the currency receipt filled. The 10 crosses to the currency
    // payment and the base receipt stays zero, so the move neither converts nor touches the other
    // pair.
    e.F.symbol = QStringLiteral("KW");
    e.F.receiptInCurrency = money("10");
    EXPECT_TRUE(e.MoveAmountToSymbolSide(Field::ReceiptInCurrency));
    EXPECT_EQ(e.F.paymentInCurrency, money("10"));
    EXPECT_TRUE(e.F.receiptInCurrency.isZero());
    EXPECT_TRUE(e.F.receipt.isZero());
}

TEST_F(ReportLineFields, EnterInAReceiptConvertsAndClearsAPrepaymentsPayment) {
    cash::TdmRap1Poz& e = entry();
    // The rate set here serves the whole test: 10 * 4.5000 gives the 45.00 below, and later 3 *
    // 4.5000 gives 13.50.
    e.F.rate = *core::Decimal::parse(QStringLiteral("4.5000"));
    e.F.receiptInCurrency = money("10");
    e.F.payment = money("7");
    // With true the receipt is computed from the currency amount. The line is no prepayment yet,
    // so the 7 in the payment stays.
    EXPECT_TRUE(e.ReceiptEnter(true));
    EXPECT_EQ(e.F.receipt, money("45.00"));
    EXPECT_EQ(e.F.payment, money("7"));

    // The same line turns into a prepayment. A non-zero receipt now clears the payment, and with
    // false the typed 20 is not recomputed from the 10 in currency.
    e.LineKind = cash::LinePrepayment;
    e.F.receipt = money("20");
    e.F.payment = money("5");
    EXPECT_TRUE(e.ReceiptEnter(false));
    EXPECT_TRUE(e.F.payment.isZero());

    // A zero receipt returns false and leaves the payment of 5 alone, even on a prepayment.
    e.F.receipt = core::Money();
    e.F.payment = money("5");
    EXPECT_FALSE(e.ReceiptEnter(false));
    EXPECT_EQ(e.F.payment, money("5"));

    // The converted 13.50 replaces the 5 left from the step above; it is not added to it.
    e.F.paymentInCurrency = money("3");
    e.PaymentInCurrencyEnter();
    EXPECT_EQ(e.F.payment, money("13.50"));
}

TEST_F(ReportLineFields, AnEmptyAccountIsProposedForAContractorCode) {
    cash::TdmRap1Poz& e = entry();
    e.F.contractor = QStringLiteral("5");
    // The receipt picks the first argument of the account: 2 with 100 entered, 1 below where the
    // receipt is zero.
    e.F.receipt = money("100");
    e.ProposeAccount();
    EXPECT_EQ(e.F.account, core::ContractorSettlementAccount(2, 5));

    // The account has to be emptied first, since a filled one is left as it is and the second
    // proposal would not show.
    e.F.account.clear();
    e.F.receipt = core::Money();
    e.ProposeAccount();
    EXPECT_EQ(e.F.account, core::ContractorSettlementAccount(1, 5));

    // A typed account, or a contractor that is no code, gets nothing.
    e.F.account = QStringLiteral("740");
    e.ProposeAccount();
    EXPECT_EQ(e.F.account, QStringLiteral("740"));
    e.F.account.clear();
    e.F.contractor = QStringLiteral("Alfa");
    e.ProposeAccount();
    EXPECT_EQ(e.F.account, QString());
}

} // namespace
} // namespace cashtest
