// The company shops' account turnovers over a small ledger of the template's
// year: every register's bucket, the sums and balances, the opening balance
// of the range's first month, and the lines that do not count.
#include "server/trade/StockProcedureTexts.h"
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

class ShopTurnovers : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        if (HasFatalFailure()) return;
        server::trade::Submit(dm(), server::trade::PWM_SKLEPY762_(server::trade::Context::forYear(year())));
    }
    // One ledger line of the year; month and day within it.
    void line(const char* konto, int rej, const char* monthDay, const char* wn, const char* ma,
              const char* typ = "1") {
        exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, KONTO, REJ, DATA, KWOTA_WN, KWOTA_MA, TYP_FK) "
                            "VALUES (%2, '%3', %4, '%1-%5', %6, %7, '%8')")
                 .arg(year())
                 .arg(++key_)
                 .arg(QString::fromLatin1(konto))
                 .arg(rej)
                 .arg(QString::fromLatin1(monthDay), QString::fromLatin1(wn), QString::fromLatin1(ma),
                      QString::fromLatin1(typ)));
    }
    void opening(const char* konto, const char* month, const char* wn0, const char* ma0) {
        exec(QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0) "
                            "VALUES ('%2', '%1.%3', %4, %5)")
                 .arg(year(), QString::fromLatin1(konto), QString::fromLatin1(month),
                      QString::fromLatin1(wn0), QString::fromLatin1(ma0)));
    }
    // KONTO|K1..K9|T1|T2|K3W|K3M|W1|W2|W3|X1|X2|R4|Z1|Z2|Z3 of a range
    QStringList turnovers(const char* from, const char* to) {
        QString cols;
        for (const char* c : {"K1",  "K2",  "K3", "K4", "K5", "K6", "K7", "K8", "K9", "T1", "T2",
                              "K3W", "K3M", "W1", "W2", "W3", "X1", "X2", "R4", "Z1", "Z2", "Z3"})
            cols += QStringLiteral(", CAST(%1 AS NUMERIC(15,2))").arg(QString::fromLatin1(c));
        return rows(QStringLiteral("SELECT KONTO%1 FROM PWM_SKLEPY762_%2('%2-%3', '%2-%4')")
                        .arg(cols, year(), QString::fromLatin1(from), QString::fromLatin1(to)));
    }
    int key_ = 0;
};

TEST_F(ShopTurnovers, SumsEachShopAccountsRegistersIntoItsBalances) {
    // The worked account: a delivery of 100, an issue of 40, 10 brought forward.
    line("236-001", 500, "03-05", "100", "0");
    line("236-001", 5, "03-06", "0", "40");
    opening("236-001", "03", "15", "5");
    // Lines that do not count: register 0, another TYP_FK, outside the range,
    // another account class.
    line("236-001", 0, "03-07", "1000", "0");
    line("236-001", 500, "03-07", "2000", "0", "2");
    line("236-001", 500, "04-01", "3000", "0");
    line("201-001", 500, "03-07", "4000", "0");
    // Every register once; 300 has no bucket and is read without counting.
    line("236-002", 500, "03-01", "1", "0");
    line("236-002", 6, "03-01", "2", "0");
    line("236-002", 502, "03-01", "4", "0");
    line("236-002", 505, "03-01", "8", "0");
    line("236-002", 104, "03-01", "16", "0");
    line("236-002", 4, "03-01", "32", "0");
    line("236-002", 5, "03-01", "0", "64");
    line("236-002", 7, "03-01", "0", "128");
    line("236-002", 214, "03-01", "256", "512");
    line("236-002", 214, "03-02", "0", "1");
    line("236-002", 300, "03-01", "9999", "9999");
    // An opening balance alone gives no row.
    opening("236-003", "03", "50", "0");

    EXPECT_EQ(turnovers("03-01", "03-31"),
              (QStringList{
                  // K1..K9, T1, T2, K3W, K3M, W1..W3, X1, X2, R4, Z1..Z3
                  "236-001|100.00|0.00|40.00|10.00|100.00|110.00|40.00|70.00|70.00|10.00|0.00|0.00|0.00|"
                  "100.00|0.00|0.00|0.00|0.00|0.00|40.00|0.00|0.00",
                  "236-002|7.00|56.00|192.00|0.00|63.00|63.00|192.00|-129.00|-129.00|0.00|0.00|256.00|513.00|"
                  "1.00|2.00|4.00|8.00|16.00|32.00|64.00|128.00|0.00",
              }));
}

TEST_F(ShopTurnovers, ARangeOverTwoMonthsTakesTheFirstMonthsOpening) {
    line("236-001", 500, "03-20", "100", "0");
    line("236-001", 500, "04-10", "50", "0");
    opening("236-001", "03", "10", "0");
    opening("236-001", "04", "110", "0");
    const QStringList got = turnovers("03-01", "04-30");
    ASSERT_EQ(got.size(), 1);
    // K1 150, K4 10, K8 160.
    const QStringList f = got[0].split(u'|');
    EXPECT_EQ(f[1], QStringLiteral("150.00"));
    EXPECT_EQ(f[4], QStringLiteral("10.00"));
    EXPECT_EQ(f[8], QStringLiteral("160.00"));
    // Nothing in the range: no row at all.
    EXPECT_EQ(turnovers("05-01", "05-31"), QStringList());
}

} // namespace
