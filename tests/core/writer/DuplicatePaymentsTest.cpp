// Removing a payment entered twice, without the payments view.
#include "core/writer/DuplicatePayments.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// The rows are written with plain SQL and the entry to remove is built by hand, so the removal is
// exercised on its own; the two must agree on every key column.
class DuplicatePayments : public testsupport::DbTest {
protected:
    // Payments of one invoice, keys 1 to 5 in this order: the first three are
    // the same entry (the amounts round alike), the second of them carries
    // the invoice value; the fourth has another receipt number and the fifth
    // another amount.
    void SetUp() override {
        DbTest::SetUp();
        const char* rows[] = {"0, 100.004, 'K1'", "250, 100.00, 'K1'", "0, 100.001, 'K1'", "0, 100.00, 'K2'",
                              "0, 99.99, 'K1'"};
        for (const char* r : rows)
            exec(QStringLiteral(
                     "INSERT INTO ZAPLATY (WARTOSC, ZAPLATA, NRKPKW, ROBR, KOD, NUMFAK, DATA_FAKTURY, "
                     "DATA_ZAPL, NR_KASY, DOW_ZAPL) VALUES (") +
                 QString::fromLatin1(r) +
                 QStringLiteral(", 2, 7, 'FV/1', '2024-01-10', '2024-02-01', 3, 'KP 5')"));
    }
    // Repeats the six key values that SetUp writes, so only the amount and the cash document
    // decide which rows count as twins.
    core::PaymentEntry entry(const char* amount, const char* cashDocument) {
        core::PaymentEntry e;
        e.keys = {{QStringLiteral("ROBR"), fb::Value(2)},
                  {QStringLiteral("KOD"), fb::Value(7)},
                  {QStringLiteral("NUMFAK"), fb::Value(QStringLiteral("FV/1"))},
                  {QStringLiteral("DATA_FAKTURY"), fb::Value(QDate(2024, 1, 10))},
                  {QStringLiteral("DATA_ZAPL"), fb::Value(QDate(2024, 2, 1))},
                  {QStringLiteral("NR_KASY"), fb::Value(3)}};
        e.amount = fb::Value(core::Decimal::fromDouble(QString::fromLatin1(amount).toDouble(), 4));
        e.document = QStringLiteral("KP 5");
        e.cashDocument = QString::fromLatin1(cashDocument);
        return e;
    }
    // The inner ORDER BY fixes the order in which LIST joins the keys; an untouched fixture gives
    // "1,2,3,4,5".
    QString keys() {
        return scalar(
                   QStringLiteral("SELECT LIST(KLUCZ, ',') FROM (SELECT KLUCZ FROM ZAPLATY ORDER BY KLUCZ)"))
            .toString();
    }
};

TEST_F(DuplicatePayments, TheFirstStaysTheInvoiceRowIsClearedTheOthersGo) {
    // The result of 2 covers both kinds of change: key 2 is cleared but kept, key 3 is deleted.
    EXPECT_EQ(core::RemoveDuplicatePayments(dm().IBDatabaseZORV(), entry("100.004", "K1")), 2);
    EXPECT_EQ(keys(), QStringLiteral("1,2,4,5"));
    // In SQL a NULL operand makes the whole concatenation NULL, so this also shows that DOW_ZAPL
    // is an empty text and not NULL.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT ZAPLATA || '|' || DOW_ZAPL || '|' || DATA_ZAPL FROM ZAPLATY WHERE KLUCZ=2"))
                  .toString(),
              QStringLiteral("0.0000||1899-12-30"));
    // The surviving row keeps its unrounded amount; rounding serves only the comparison.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ZAPLATA FROM ZAPLATY WHERE KLUCZ=1")).toDouble(), 100.004);
}

TEST_F(DuplicatePayments, AnEntryWithoutTwinsChangesNothing) {
    // The first two cases match one row each, keys 4 and 5, and the third matches none.
    struct Case {
        const char* amount;
        const char* cashDocument;
    } cases[] = {{"100.00", "K2"}, {"99.99", "K1"}, {"55.00", "K1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(core::RemoveDuplicatePayments(dm().IBDatabaseZORV(), entry(c.amount, c.cashDocument)), 0)
            << c.amount << ' ' << c.cashDocument;
        EXPECT_EQ(keys(), QStringLiteral("1,2,3,4,5"));
    }
}

} // namespace
