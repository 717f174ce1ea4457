// The central module's helpers for single windows: a currency bank account
// totalled batch by batch, and the month's 23 % and 8 % VAT recomputed.
#include "core/db/CurrencyTotals.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Seeds single bookings through SQL, runs a helper of the central data module and compares what it
// returns or leaves in the tables as lists of text. line and totals serve the account test, while
// vat reads back the recomputed rows. SetUp selects March of the current year and the account
// 131-EUR in the globals before a test body runs, and the seeded rows follow that choice or miss
// it on purpose.
class BusinessHelpers : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::g().ActiveMonth = QStringLiteral("03") + year;
        core::g().BankAccountCurrency = QStringLiteral("131-EUR");
    }
    void TearDown() override {
        // Profile overrides are global, so an option switched on by one test would otherwise reach
        // the next.
        core::clearProfileOverrides();
        DbTest::TearDown();
    }
    void exec(const QString& sql, const fb::Params& params = {}) {
        fb::execute(dm().IBDatabaseZORV(), sql, params);
    }
    // One BANKWAL row of March: robr 1 receipt, 2 payment.
    void line(int batch, int robr, int typ, const char* currency, const char* pln, const char* rate,
              int day = 10, const char* account = "131-EUR", const char* month = "03") {
        // The running key keeps KLUCZ distinct. DATA stays in March whatever month is given, so a
        // row with month 04 misses by ROKMC alone.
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
    QStringList totals() {
        fb::Transaction tr(dm().IBDatabaseZORV());
        data::DataSet q;
        q.setDatabase(&dm().IBDatabaseZORV(), &tr);
        // The cut-off is 20 March: lines of the default day 10 count, one of the 25th does not.
        const core::CurrencyTotals t = dm().CurrencyAccountTotals(q, QDate(year.toInt(), 3, 20));
        QStringList out;
        for (const core::Money& m : {t.openingCurrency, t.openingPln, t.receiptsCurrency, t.receiptsPln,
                                     t.paymentsCurrency, t.paymentsPln, t.closingCurrency, t.closingPln})
            out << m.toString();
        return out;
    }
    QStringList vat(const QString& table) {
        QStringList out;
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(QStringLiteral("SELECT NR_PACZKI, VAT_23, VAT_08, WAR_04 FROM ") + table +
                     QStringLiteral(" ORDER BY NR_PACZKI"));
            for (q.open(); !q.eof(); q.next())
                out << q.field(0).toString() + u':' + q.field(1).toMoney().toString() + u'/' +
                           q.field(2).toMoney().toString() + u'/' + q.field(3).toMoney().toString();
        });
        return out;
    }
    const QString year = QString::number(QDate::currentDate().year());
    int key_ = 0;
};

TEST_F(BusinessHelpers, ACurrencyAccountIsTotalledBatchByBatch) {
    // An opening receipt of 100.00 worth 420.00 and a payment of 30.00 at 4.3.
    line(1, 1, 1, "100", "420", "4.2");
    // The payment's złoty amount is stored as 0; its value comes from 30 times 4.3, which is
    // 129.00.
    line(1, 2, 1, "30", "0", "4.3");
    // Not counted: a payment of kind 0, another account, a later day, another month.
    line(1, 2, 0, "10", "0", "4.3");
    // Each of these three rows misses in one respect only, so a dropped condition would show in
    // the totals.
    line(1, 1, 2, "5", "21", "4.2", 10, "131-USD");
    line(1, 1, 2, "5", "21", "4.2", 25);
    line(1, 1, 2, "5", "21", "4.2", 10, "131-EUR", "04");
    // Opening, receipts, payments and closing, each in currency and then in złoty. The receipt of
    // kind 1 lands in the opening. Closing is 100 - 30 = 70.00 and 420 - 129 = 291.00.
    EXPECT_EQ(totals(),
              (QStringList{"100.00", "420.00", "0.00", "0.00", "30.00", "129.00", "70.00", "291.00"}));

    // Each batch's złoty payments are rounded on their own: 4.125 twice is 8.26, not 8.25.
    line(2, 1, 2, "20", "84.5", "4.225");
    line(2, 2, 1, "1", "0", "4.125");
    line(3, 2, 1, "1", "0", "4.125");
    // Payments are 129.00 + 4.13 + 4.13 = 137.26, so the closing złoty are 420.00 + 84.50 - 137.26
    // = 367.24.
    EXPECT_EQ(totals(),
              (QStringList{"100.00", "420.00", "20.00", "84.50", "32.00", "137.26", "88.00", "367.24"}));
}

TEST_F(BusinessHelpers, TheMonthsVatIsRecomputedFromTheNetAmounts) {
    const QString period = year + QStringLiteral(".03");
    const auto row = [&](const char* table, int package, const char* war23, const char* war08,
                         const char* war04, const char* vat04, const char* month = "03") {
        // VAT_23 and VAT_08 start at 1, a value no recomputed row here has, so 1.00 in a result
        // marks a row left alone.
        exec(QStringLiteral("INSERT INTO ") + QLatin1String(table) +
                 QStringLiteral("(NR_PACZKI, ROKMC, WAR_23, VAT_23, WAR_08, VAT_08, WAR_04, VAT_04) "
                                "VALUES(:P, :ROKMC, :W23, 1, :W08, 1, :W04, :V04)"),
             {{QStringLiteral("P"), package},
              {QStringLiteral("ROKMC"), QString(year + u'.' + QLatin1String(month))},
              {QStringLiteral("W23"), *core::Decimal::parse(QLatin1String(war23))},
              {QStringLiteral("W08"), *core::Decimal::parse(QLatin1String(war08))},
              {QStringLiteral("W04"), *core::Decimal::parse(QLatin1String(war04))},
              {QStringLiteral("V04"), *core::Decimal::parse(QLatin1String(vat04))}});
    };
    row("REJZAK", 1, "1000", "100", "0", "0");
    row("REJZAK", 2, "-0.5", "-0.5", "10", "0.4");
    row("REJZAK", 3, "1000", "100", "0", "0", "04");
    row("REJSPRZ", 11, "1000", "100", "0", "0");
    row("REJSPRZ", 12, "1000", "100", "10", "0");
    row("REJSPRZ", 13, "200", "0", "0", "0.4");
    exec(QStringLiteral("INSERT INTO ZAPLATY(KLUCZ, NR_PACZKI, ROZNICA_KURS) VALUES(1, 1, NULL)"));
    dm().RecalculateVat23And8();
    // Package 2 gives -0.115, rounded away from zero to -0.12, and its WAR_04 of 10 is set to
    // zero. Package 3 belongs to April and stays as it was.
    EXPECT_EQ(vat(QStringLiteral("REJZAK")),
              (QStringList{"1:230.00/8.00/0.00", "2:-0.12/-0.04/0.00", "3:1.00/1.00/0.00"}));
    // In REJSPRZ a row changes only if WAR_04 or VAT_04 was not zero: 11 has neither and keeps
    // 1.00, 12 has the first, 13 the second, with 23 % of 200 = 46.00. REJZAK has no such
    // condition, as its package 1 shows.
    EXPECT_EQ(vat(QStringLiteral("REJSPRZ")),
              (QStringList{"11:1.00/1.00/0.00", "12:230.00/8.00/0.00", "13:46.00/0.00/0.00"}));
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(),
                             QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE ROZNICA_KURS IS NULL"))
                  .value(0)
                  .toInt(),
              1);
    // The first run left the NULL in place; with this option set beforehand, the same call
    // replaces it.
    core::setProfileOption(QStringLiteral("ZeroesNullExchangeDifferences"), true);
    dm().RecalculateVat23And8();
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(),
                             QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE ROZNICA_KURS IS NULL"))
                  .value(0)
                  .toInt(),
              0);
}

} // namespace
