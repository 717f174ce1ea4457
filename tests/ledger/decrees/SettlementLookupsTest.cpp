// What the settlement panel reads of the settlement file and the contractors.
#include "ledger/SettlementLookups.h"
#include "tests/ledger/LedgerFixture.h"

namespace ledgertest {
namespace {

// Inserts rows into ZAPLATY and KARTOD and checks what the lookups read from them.
// FindInvoiceSettlement() goes by invoice number and payer, and its last argument chooses between
// a sale and a purchase. The other two lookups lead from a contractor to its payer and back.
class SettlementLookups : public LedgerTest {};

TEST_F(SettlementLookups, TheLatestRowOfTheInvoiceAndTheSumsOfItsDate) {
    const QString y = year();
    // Two sales rows of the payer's invoice, a payment of the later one, and another payer's row.
    for (const QString& values :
         {QStringLiteral("5, 6, 'FV/1', '%1-04-02', '%1-04-03', '%1-05-02', 100, 0, 1, 2"),
          QStringLiteral("5, 7, 'FV/1', '%1-04-20', '%1-04-21', '%1-05-20', 300, 0, 3, 4"),
          QStringLiteral("5, 7, 'FV/1', '%1-04-20', '%1-04-21', '%1-05-20', 0, 120, 0, 0"),
          QStringLiteral("8, 9, 'FV/1', '%1-04-25', '%1-04-26', '%1-05-25', 50, 0, 0, 0")})
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (KOD, KOD2, NUMFAK, DATA_FAKTURY, DATA_DWP, TERM_ZAPL, WARTOSC, "
                 "ZAPLATA, FV, JAKPLACI) VALUES (") +
             values.arg(y) + u')');

    const ledger::InvoiceSettlement sale =
        ledger::FindInvoiceSettlement(dm(), QStringLiteral("FV/1"), 5, true);
    ASSERT_TRUE(sale.found);
    // 20 April is later than 2 April. The row of 25 April is later still, but it belongs to payer
    // 8.
    EXPECT_EQ(sale.date, QDate(y.toInt(), 4, 20));
    EXPECT_EQ(sale.dueDate, QDate(y.toInt(), 5, 20));
    EXPECT_EQ(sale.contractor, 7);
    // These come from the sales row; the payment row of the same date holds 0 and 0.
    EXPECT_EQ(std::pair(sale.fv, sale.jakPlaci), std::pair(3, 4));
    // The sums cover one date only: 300 + 0 in value and 0 + 120 paid. The 100 of 2 April stays
    // out.
    EXPECT_EQ(sale.value, zl(30000));
    EXPECT_EQ(sale.paid, zl(12000));
    // A purchase is found by its receipt date.
    EXPECT_EQ(ledger::FindInvoiceSettlement(dm(), QStringLiteral("FV/1"), 5, false).date,
              QDate(y.toInt(), 4, 21));
    EXPECT_FALSE(ledger::FindInvoiceSettlement(dm(), QStringLiteral("FV/2"), 5, true).found);
}

TEST_F(SettlementLookups, TheContractorsOfAPayer) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (5, 'Płatnik', 0)"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (6, 'Oddział A', 5)"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (7, 'Oddział B', 5)"));
    EXPECT_EQ(ledger::PayerOfContractor(dm(), 6), 5);
    // An unknown contractor gives 0 rather than an error.
    EXPECT_EQ(ledger::PayerOfContractor(dm(), 99), 0);
    const auto own = ledger::ContractorsOfPayer(dm(), 5);
    // The payer's own row has PLATNIK 0, so it is not among its contractors.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0], std::pair(6, QStringLiteral("Oddział A")));
    EXPECT_EQ(own[1], std::pair(7, QStringLiteral("Oddział B")));
}

} // namespace
} // namespace ledgertest
