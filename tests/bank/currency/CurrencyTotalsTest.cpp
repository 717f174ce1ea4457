// A currency bank account totalled batch by batch for the register's printouts.
#include "bank/currency/CurrencyTotals.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Rows go into BANKWAL through line(), and totals() reads them back as text in a fixed order:
// opening, receipts, payments and closing, each in currency and then in PLN.
class CurrencyTotals : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // ActiveMonth has no dot ("03" and the year), while line() writes ROKMC as the year, a dot
        // and the month.
        core::g().ActiveMonth = QStringLiteral("03") + year;
        core::g().BankAccountCurrency = QStringLiteral("131-EUR");
    }
    void exec(const QString& sql, const fb::Params& params = {}) {
        fb::execute(dm().IBDatabaseZORV(), sql, params);
    }
    // One BANKWAL row of March: robr 1 receipt, 2 payment.
    void line(int batch, int robr, int typ, const char* currency, const char* pln, const char* rate,
              int day = 10, const char* account = "131-EUR", const char* month = "03") {
        exec(QStringLiteral(
                 "INSERT INTO BANKWAL(KLUCZ, ROKMC, DATA, KONTO_WAL, NPARTIA, ROBR, TYP, WART_WALUTA, "
                 "WART_PLN, KURS_BANKU) VALUES(:K, :ROKMC, :DATA, :KONTO, :NPARTIA, :ROBR, :TYP, :WAL, "
                 ":PLN, :KURS)"),
             {{QStringLiteral("K"), ++key_},
              {QStringLiteral("ROKMC"), QString(year + u'.' + QLatin1String(month))},
              {QStringLiteral("DATA"), QDate(year.toInt(), 3, day)},
              {QStringLiteral("KONTO"), QString(QLatin1String(account))},
              {QStringLiteral("NPARTIA"), batch},
              {QStringLiteral("ROBR"), robr},
              {QStringLiteral("TYP"), typ},
              {QStringLiteral("WAL"), *core::Decimal::parse(QLatin1String(currency))},
              {QStringLiteral("PLN"), *core::Decimal::parse(QLatin1String(pln))},
              {QStringLiteral("KURS"), *core::Decimal::parse(QLatin1String(rate))}});
    }
    // Each call opens its own transaction, so the second call in the test starts after the rows
    // added since the first. q is declared after tr and is therefore destroyed before it.
    QStringList totals() {
        fb::Transaction tr(dm().IBDatabaseZORV());
        data::DataSet q;
        q.setDatabase(&dm().IBDatabaseZORV(), &tr);
        // The cut-off is 20 March: rows of the default day 10 fall inside it, a row of day 25
        // falls after it.
        const bank::CurrencyTotals t = bank::CurrencyAccountTotals(q, QDate(year.toInt(), 3, 20));
        QStringList out;
        for (const core::Money& m : {t.openingCurrency, t.openingPln, t.receiptsCurrency, t.receiptsPln,
                                     t.paymentsCurrency, t.paymentsPln, t.closingCurrency, t.closingPln})
            out << m.toString();
        return out;
    }
    // Builds the active month, ROKMC and the dates alike, so they agree in whatever year the test
    // runs.
    const QString year = QString::number(QDate::currentDate().year());
    int key_ = 0;
};

TEST_F(CurrencyTotals, ACurrencyAccountIsTotalledBatchByBatch) {
    // An opening receipt of 100.00 worth 420.00 and a payment of 30.00 at 4.3.
    line(1, 1, 1, "100", "420", "4.2");
    // A payment carries no PLN value of its own here. Its 129.00 comes from 30 x 4.3, and closing
    // PLN is 420.00 - 129.00 = 291.00.
    line(1, 2, 1, "30", "0", "4.3");
    // Not counted: a payment of kind 0, another account, a later day, another month.
    line(1, 2, 0, "10", "0", "4.3");
    line(1, 1, 2, "5", "21", "4.2", 10, "131-USD");
    line(1, 1, 2, "5", "21", "4.2", 25);
    // The month argument changes ROKMC only. DATA stays 10 March, so it is the period that keeps
    // this row out, not its date.
    line(1, 1, 2, "5", "21", "4.2", 10, "131-EUR", "04");
    EXPECT_EQ(totals(),
              (QStringList{"100.00", "420.00", "0.00", "0.00", "30.00", "129.00", "70.00", "291.00"}));

    // Each batch's złoty payments are rounded on their own: 4.125 twice is 8.26, not 8.25.
    line(2, 1, 2, "20", "84.5", "4.225");
    line(2, 2, 1, "1", "0", "4.125");
    line(3, 2, 1, "1", "0", "4.125");
    // Payments reach 30 + 1 + 1 = 32.00 in currency and 129.00 + 4.13 + 4.13 = 137.26 in PLN.
    // Closing is 100 + 20 - 32 = 88.00 and 420.00 + 84.50 - 137.26 = 367.24.
    EXPECT_EQ(totals(),
              (QStringList{"100.00", "420.00", "20.00", "84.50", "32.00", "137.26", "88.00", "367.24"}));
}

} // namespace
