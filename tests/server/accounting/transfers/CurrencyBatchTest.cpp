// Currency batches first in first out: the state of the batches by mode, the
// repair of the payments against them, and the ledger set against the
// settlements by month.

#include "tests/support/transfers/TransfersFixture.h"

#include "core/globals/Globals.h"
#include "server/accounting/CurrencyRepair.h"

#include <QRegularExpression>
#include <algorithm>

namespace testsupport {
namespace {

// Checks how currency batches are built, used up and booked, by seeding BANKWAL rows for one
// register in March and running the stored procedures on them. The bank method writes openings
// (TYP 1), receipts (TYP 2, ROBR 1) and payments (TYP 2, ROBR 2), and payment is a shorthand for
// the last. The repair adds allocations with TYP 0, which allocations reads back, while
// batchStates has PWM_WAL write TYP -9 rows before it reads them. Expected lists stand in text
// order. The last test leaves the batches aside and compares monthly ledger sums with the
// settlements.
class CurrencyBatchTest : public TransfersTest {
protected:
    static constexpr int kRegister = 20;
    // One row of the register's March batches.
    void bank(int typ, int robr, int batch, const QDate& date, const char* amount, const char* nbp,
              Columns extra = {}) {
        // WART_PLN starts at 0, so a PLN value that a test expects has to come from amount times
        // rate, unless the test passes the column itself. One rate serves as both KURS_NBP and
        // KURS_BANKU.
        Columns c{{QStringLiteral("ROKMC"), period(3)},
                  {QStringLiteral("REJ"), kRegister},
                  {QStringLiteral("TYP"), typ},
                  {QStringLiteral("ROBR"), robr},
                  {QStringLiteral("NPARTIA"), batch},
                  {QStringLiteral("DATA"), date},
                  {QStringLiteral("WART_WALUTA"), dec(amount)},
                  {QStringLiteral("KURS_NBP"), dec(nbp)},
                  {QStringLiteral("KURS_BANKU"), dec(nbp)},
                  {QStringLiteral("WART_PLN"), dec("0")}};
        // An extra column replaces a default of the same name, because an INSERT may not name a
        // column twice; a new name is appended.
        for (const auto& [name, value] : extra) {
            auto same = std::find_if(c.begin(), c.end(), [&](const auto& p) { return p.first == name; });
            if (same != c.end())
                same->second = value;
            else
                c.emplace_back(name, value);
        }
        insert(QStringLiteral("BANKWAL"), c);
    }
    // The column list goes into the SELECT as it stands and is split again for reading, so its
    // names must be separated by exactly a comma and one blank. Some callers drop the result and
    // want just what the mode writes into BANKWAL.
    QStringList walMode(int mode, const char* limit, const QString& columns) {
        return rows(QStringLiteral("SELECT %1 FROM PWM_WAL(:P, :R, :T, :K)").arg(columns),
                    [columns](const fb::Query& q) {
                        QStringList parts;
                        for (const QString& c : columns.split(QStringLiteral(", ")))
                            parts << (c == u"PARTIA" || c == u"STAN" ? q.field(c).toString()
                                                                     : money(q.field(c)));
                        return parts.join(u' ');
                    },
                    {{QStringLiteral("P"), period(3)},
                     {QStringLiteral("R"), kRegister},
                     {QStringLiteral("T"), mode},
                     {QStringLiteral("K"), dec(limit)}});
    }
    // Batch-state rows as "batch opening receipts payments closing".
    QStringList batchStates() {
        // Mode -9 writes the rows that the query below reads. To learn whether other code wrote
        // such rows, a test must query BANKWAL directly.
        walMode(-9, "0", QStringLiteral("PARTIA"));
        return rows(
            QStringLiteral("SELECT NPARTIA, WAL_SP, WAL_P, WAL_R, WAL_SK FROM BANKWAL WHERE TYP = -9"),
            [](const fb::Query& q) {
                return QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.field("NPARTIA").toInt())
                    .arg(money(q.field("WAL_SP")), money(q.field("WAL_P")), money(q.field("WAL_R")),
                         money(q.field("WAL_SK")));
            });
    }
    // Payment line 500 of 10 March.
    void payment(const char* amount, const char* rate) {
        // NPARTIA is 0 because the payment has no batch until the repair allocates it.
        bank(2, 2, 0, d(3, 10), amount, rate,
             {{QStringLiteral("NR_PACZKI"), 500},
              {QStringLiteral("KOD"), 0},
              {QStringLiteral("KONTO"), "401"},
              {QStringLiteral("NR_DOWODU"), "WB 1"},
              {QStringLiteral("LP"), 1},
              {QStringLiteral("KONTO_WAL"), "132"}});
    }
    // Runs the repair from 1 March; the lines it could not cover as "line amount".
    QStringList repair() {
        // The procedure's name ends in the year, which is therefore put into the text, while the
        // parameters are bound. An empty list means that the batches covered the payments.
        return rows(
            QStringLiteral("SELECT NR_PACZKI, BRAK FROM P_NAPRAWAFIFOWALUTA%1(:P, :R, :D)").arg(year()),
            [](const fb::Query& q) {
                return QStringLiteral("%1 %2").arg(q.field("NR_PACZKI").toInt()).arg(money(q.field("BRAK")));
            },
            {{QStringLiteral("P"), period(3)},
             {QStringLiteral("R"), kRegister},
             {QStringLiteral("D"), d(3, 1)}});
    }
    // Allocation rows as "batch amount PLN bank-difference".
    QStringList allocations() {
        // The last value in the text is ZNAK_RKB, which is 1 in the test with a negative bank
        // difference and 0 in the others.
        return rows(
            QStringLiteral("SELECT NPARTIA, WART_WALUTA, WART_PLN, ROZNICA_BKURS, ZNAK_RKB FROM BANKWAL "
                           "WHERE TYP = 0 AND ROBR = 2"),
            [](const fb::Query& q) {
                return QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(q.field("NPARTIA").toInt())
                    .arg(money(q.field("WART_WALUTA")), money(q.field("WART_PLN")),
                         money(q.field("ROZNICA_BKURS")))
                    .arg(q.field("ZNAK_RKB").toInt());
            });
    }
    void SetUp() override {
        TransfersTest::SetUp();
        if (HasFatalFailure()) return;
        insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), kRegister},
                                            {QStringLiteral("NAZWA"), "BANK EUR"},
                                            {QStringLiteral("TYP"), "KBW"},
                                            {QStringLiteral("KONTO"), "131"},
                                            {QStringLiteral("KONTO_WAL"), "132"}});
    }
};

TEST_F(CurrencyBatchTest, BatchStateRowsAndTheirTotals) {
    bank(1, 1, 1, d(3, 1), "100", "4.00");
    bank(1, 1, 2, d(3, 10), "50", "4.20");
    bank(1, 1, 3, d(3, 5), "-30", "4.10");
    bank(2, 1, 4, d(3, 12), "40", "4.10");
    bank(0, 2, 1, d(3, 1), "25", "4.00");
    // The negative opening row shortens the oldest batch.
    EXPECT_EQ(batchStates(), (QStringList{"1 70.00 0.00 25.00 45.00", "2 50.00 0.00 0.00 50.00",
                                          "4 0.00 40.00 0.00 40.00"}));
    // In currency the closing total is 45.00 + 50.00 + 40.00 = 135.00. In PLN the opening is 70 x
    // 4.00 + 50 x 4.20 = 490.00 and the closing 45 x 4.00 + 50 x 4.20 + 40 x 4.10 = 554.00.
    EXPECT_EQ(walMode(2, "0", QStringLiteral("WAL_SP, WAL_SK, PLN_SP, PLN_SK")),
              QStringList{"120.00 135.00 490.00 554.00"});
}

// Mode 7 rewrites the opening rows so that they add up to the limit, keeping the newest. With 120,
// the 30.00 too many come off batch 1, leaving 70 x 4.00 = 280.00. With 40, batch 2 alone is
// enough and is cut to 40 x 4.20 = 168.00, while batch 1 keeps its amounts and is set aside as TYP
// -5.
TEST_F(CurrencyBatchTest, OpeningBatchesFittedToAnAmount) {
    struct Case {
        const char* limit;
        QStringList batches; // "TYP amount PLN" by batch date
    };
    const Case cases[] = {
        {"120", {"1 70.00 280.00", "1 50.00 210.00"}},
        {"40", {"-5 100.00 400.00", "1 40.00 168.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        exec(QStringLiteral("DELETE FROM BANKWAL"));
        bank(1, 1, 1, d(3, 1), "100", "4.00", {{QStringLiteral("WART_PLN"), dec("400")}});
        bank(1, 1, 2, d(3, 10), "50", "4.20", {{QStringLiteral("WART_PLN"), dec("210")}});
        walMode(7, c.limit, QStringLiteral("PARTIA"));
        EXPECT_EQ(rows(QStringLiteral("SELECT TYP, WART_WALUTA, WART_PLN, DATA FROM BANKWAL"),
                       [](const fb::Query& q) {
                           // The batch date heads the text so that the rows stand by date and not
                           // by TYP. It is cut off below, so the expected lists need no year.
                           return QStringLiteral("%1 %2 %3 %4")
                               .arg(q.field("DATA").toDate().toString(Qt::ISODate))
                               .arg(q.field("TYP").toInt())
                               .arg(money(q.field("WART_WALUTA")), money(q.field("WART_PLN")));
                       })
                      .replaceInStrings(QRegularExpression(QStringLiteral("^\\S+ ")), QString()),
                  c.batches);
    }
}

// A limit of 0 means no limit. With 60, batch 2 stays whole at 50.00, batch 1 gives the remaining
// 10.00, worth 40.00 at its rate of 4.00, and the receipt drops out of the list.
TEST_F(CurrencyBatchTest, OpeningAndClosingAmountsPerBatch) {
    bank(1, 1, 1, d(3, 1), "100", "4.00");
    bank(1, 1, 2, d(3, 10), "50", "4.20");
    bank(2, 1, 3, d(3, 12), "40", "4.10");
    const QString columns = QStringLiteral("PARTIA, WAL_SP, WAL_P, WAL_SK, PLN_SK");
    EXPECT_EQ(walMode(1, "0", columns),
              (QStringList{"1 100.00 0.00 100.00 400.00", "2 50.00 0.00 50.00 210.00",
                           "3 0.00 40.00 40.00 164.00"}));
    // The limit keeps the most recent opening amounts.
    EXPECT_EQ(walMode(1, "60", columns),
              (QStringList{"1 10.00 0.00 10.00 40.00", "2 50.00 0.00 50.00 210.00"}));
    EXPECT_EQ(walMode(9, "0", columns),
              (QStringList{"1 100.00 0.00 100.00 400.00", "2 50.00 0.00 50.00 210.00",
                           "3 0.00 40.00 40.00 164.00"}));
}

TEST_F(CurrencyBatchTest, MovementsAndBatchColumnsOfThePeriod) {
    bank(1, 1, 1, d(3, 1), "100", "4.00");
    bank(1, 1, 2, d(3, 10), "50", "4.20");
    bank(2, 1, 3, d(3, 12), "40", "4.10");
    bank(2, 2, 3, d(3, 14), "15", "4.30");
    // Mode 0 lists the movements, with STAN as SP for an opening, P for a receipt and R for a
    // payment. The payment is valued at its own rate: 15 x 4.30 = 64.50.
    EXPECT_EQ(walMode(0, "0", QStringLiteral("STAN, PARTIA, WAL_SP, WAL_P, WAL_R, PLN_R")),
              (QStringList{"P 3 0.00 40.00 0.00 0.00", "R 3 0.00 0.00 15.00 64.50",
                           "SP 1 100.00 0.00 0.00 0.00", "SP 2 50.00 0.00 0.00 0.00"}));
    // Mode 11 gives one row per batch. Batch 3 closes at 40.00 - 15.00 = 25.00, valued at the
    // receipt's rate and not the payment's: 25 x 4.10 = 102.50.
    EXPECT_EQ(walMode(11, "0", QStringLiteral("PARTIA, WAL_SP, WAL_P, WAL_R, WAL_SK, PLN_SK")),
              (QStringList{"1 100.00 0.00 0.00 100.00 400.00", "2 50.00 0.00 0.00 50.00 210.00",
                           "3 0.00 40.00 15.00 25.00 102.50"}));
    // Mode 33 wrote the batch columns on every row of the period, the payment's too.
    EXPECT_EQ(rows(QStringLiteral("SELECT NPARTIA, ROBR, WAL_SK FROM BANKWAL"),
                   [](const fb::Query& q) {
                       // Both rows of batch 3 show 25.00, so WAL_SK is the closing amount of the
                       // batch and not a running balance.
                       return QStringLiteral("%1 %2 %3")
                           .arg(q.field("NPARTIA").toInt())
                           .arg(q.field("ROBR").toInt())
                           .arg(money(q.field("WAL_SK")));
                   }),
              (QStringList{"1 1 100.00", "2 1 50.00", "3 1 25.00", "3 2 25.00"}));
}

TEST_F(CurrencyBatchTest, RepairAllocatesPaymentsOldestBatchFirst) {
    insert(QStringLiteral("PARAMETRY"), {{QStringLiteral("LOKALIZACJA"), "GLOBAL"},
                                         {QStringLiteral("SEKCJA"), "FK"},
                                         {QStringLiteral("NAZWA"), "RKONTOROZNICKURSOWYCH"},
                                         {QStringLiteral("PSTRING"), "750"}});
    bank(1, 1, 1, d(3, 1), "100", "4.00");
    bank(2, 1, 2, d(3, 5), "80", "4.20");
    payment("150", "4.30");
    // The second run starts from the results of the first and must leave the same rows, so the
    // repair has to replace what it wrote before instead of adding to it.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(repair(), QStringList{});
        EXPECT_EQ(allocations(), (QStringList{"1 100.00 400.00 30.00 0", "2 50.00 210.00 5.00 0"}));
        // (400.00 + 210.00) / 150 is the line's rate.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT WART_PLN, ROZNICA_BKURS FROM BANKWAL WHERE TYP = 2 AND ROBR = 2"),
                 [](const fb::Query& q) {
                     return money(q.field("WART_PLN")) + u' ' + money(q.field("ROZNICA_BKURS"));
                 }),
            QStringList{"610.00 35.00"});
        // The lines form pairs. 560 and 561 book the payment, in PLN on 401 and in currency on
        // 132. 562 and 563 move the 35.00 difference from 401 to 750, the account named by the
        // setting above, and 566 and 567 book it between 131 and 750.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT KOMPUTER, KONTO, KWOTA_WN, KWOTA_MA FROM FK_%1 WHERE NR_PACZKI = 500")
                     .arg(year()),
                 [](const fb::Query& q) {
                     return QStringLiteral("%1 %2 %3 %4")
                         .arg(q.field("KOMPUTER").toInt())
                         .arg(q.field("KONTO").toString(), money(q.field("KWOTA_WN")),
                              money(q.field("KWOTA_MA")));
                 }),
            (QStringList{"560 401 610.00 0.00", "561 132 0.00 150.00", "562 750 35.00 0.00",
                         "563 401 0.00 35.00", "566 131 35.00 0.00", "567 750 0.00 35.00"}));
        // The monthly balances hold the lines once, however often the repair runs.
        EXPECT_EQ(
            rows(QStringLiteral(
                     "SELECT KONTO, KWOTA_WN, KWOTA_MA FROM FKMIES%1 WHERE ROKMC = :P AND KONTO <> '131' "
                     "ORDER BY KONTO")
                     .arg(year()),
                 [](const fb::Query& q) {
                     return QStringLiteral("%1 %2 %3")
                         .arg(q.field("KONTO").toString().trimmed(), money(q.field("KWOTA_WN")),
                              money(q.field("KWOTA_MA")));
                 },
                 {{QStringLiteral("P"), period(3)}}),
            (QStringList{"132 0.00 150.00", "401 610.00 35.00", "750 35.00 35.00"}));
    }
    EXPECT_EQ(batchStates(), (QStringList{"1 100.00 0.00 100.00 0.00", "2 0.00 80.00 50.00 30.00"}));
}

TEST_F(CurrencyBatchTest, RepairWritesTheContractorsPaymentIntoTheSettlements) {
    struct Case {
        const char* name;
        int advance;
        QStringList
            settlements; // "NUMFAK WARTOSC ZAPLATA ZAPLATA_WALUTA ROZNICA_KURS FANO NR_PACZKI2 marker"
    };
    const Case cases[] = {
        {"the invoice's row receives the payment", 0, {"EUR/1 400.00 410.00 100.00 -10.00 0 500 "}},
        {"an advance gets a row of its own",
         1,
         {"EUR/1 0.00 410.00 100.00 0.00 5 500 NaWal.", "EUR/1 400.00 0.00 0.00 0.00 0 0 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM BANKWAL"));
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        bank(1, 1, 1, d(3, 1), "100", "4.10");
        item(7, 1, QStringLiteral("EUR/1"), d(2, 20), "400.00", "0",
             {{QStringLiteral("WART_WALUTA"), dec("100")}});
        // KOD, NR_FAKTURY and DATA_FAKTURY repeat the values of the invoice seeded above, which
        // payment() does not supply.
        bank(2, 2, 0, d(3, 10), "100", "4.30",
             {{QStringLiteral("NR_PACZKI"), 500},
              {QStringLiteral("KOD"), 7},
              {QStringLiteral("KONTO"), "202-7"},
              {QStringLiteral("NR_DOWODU"), "WB 1"},
              {QStringLiteral("KONTO_WAL"), "132"},
              {QStringLiteral("NR_FAKTURY"), "EUR/1"},
              {QStringLiteral("DATA_FAKTURY"), d(2, 20)},
              {QStringLiteral("KURS_FA"), dec("4.00")},
              {QStringLiteral("PP"), c.advance}});
        // If the second run added to the first, ZAPLATA would reach 820.00 or the advance would
        // get two rows.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            EXPECT_EQ(repair(), QStringList{});
            // IMPORTMK comes last and is empty on rows other than the advance, which is why some
            // expected texts end in a blank.
            EXPECT_EQ(rows(QStringLiteral(
                               "SELECT NUMFAK, WARTOSC, ZAPLATA, COALESCE(ZAPLATA_WALUTA, 0) AS ZW, "
                               "COALESCE(ROZNICA_KURS, 0) AS RK, FANO, NR_PACZKI2, IMPORTMK FROM ZAPLATY"),
                           [](const fb::Query& q) {
                               return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                                   .arg(q.field("NUMFAK").toString(), money(q.field("WARTOSC")),
                                        money(q.field("ZAPLATA")), money(q.field("ZW")), money(q.field("RK")))
                                   .arg(q.field("FANO").toInt())
                                   .arg(q.field("NR_PACZKI2").toInt())
                                   .arg(q.field("IMPORTMK").toString());
                           }),
                      c.settlements);
        }
    }
}

TEST_F(CurrencyBatchTest, RepairReturnsWhatTheBatchesCannotCover) {
    bank(1, 1, 1, d(3, 1), "100", "4.00");
    bank(2, 1, 2, d(3, 5), "20", "4.20");
    payment("150", "4.30");
    EXPECT_EQ(repair(), QStringList{"500 30.00"});
    EXPECT_EQ(allocations(), (QStringList{"1 100.00 400.00 30.00 0", "2 20.00 84.00 2.00 0"}));
    // The register window's recomputation warns and still keeps the allocation and the batch states.
    QList<server::CurrencyShortfall> shortfalls;
    core::g().ActiveYear = QString::number(year()); // the year names the procedure
    // A shortfall is a warning and not a failure, so the call has to return true. It also runs on
    // top of the repair made above.
    ASSERT_TRUE(server::RepairCurrencyRegister(dm(), period(3), kRegister, d(3, 1), &shortfalls));
    ASSERT_EQ(shortfalls.size(), 1);
    EXPECT_EQ(shortfalls[0].package, 500);
    EXPECT_EQ(shortfalls[0].amount.toString(), QStringLiteral("30.00"));
    EXPECT_EQ(ui().messages(),
              QStringList{QStringLiteral("Partie waluty nie pokrywają wypłat; nierozliczona kwota "
                                         "w walucie:\ndokument 500: 30.00")});
    // The missing 30.00 does not enter the states: batch 2 closes at 0.00 instead of going
    // negative.
    EXPECT_EQ(batchStates(), (QStringList{"1 100.00 0.00 100.00 0.00", "2 0.00 20.00 20.00 0.00"}));
}

// The batch covers the payment, so no shortfall warning mixes with the error, and the single
// message must come from the failed step.
TEST_F(CurrencyBatchTest, RegisterRecomputationReportsAServerErrorAndKeepsNothing) {
    bank(1, 1, 1, d(3, 1), "100", "4.00");
    payment("50", "4.30");
    // The last step of the repair fails: nothing of the earlier steps stays.
    exec(QStringLiteral("CREATE OR ALTER PROCEDURE P_SPRAWDZ_SALDAKAS%1 (PROKMC VARCHAR(7), PREJ INTEGER, "
                        "PKONTO VARCHAR(20))\n"
                        "AS\nDECLARE VARIABLE X INTEGER;\nBEGIN\n  X = 1 / 0;\nEND")
             .arg(year()));
    core::g().ActiveYear = QString::number(year());
    EXPECT_FALSE(server::RepairCurrencyRegister(dm(), period(3), kRegister, d(3, 1)));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].contains(QStringLiteral("divide by zero"), Qt::CaseInsensitive))
        << ui().messages()[0].toStdString();
    EXPECT_EQ(allocations(), QStringList{});
    // Counted directly, because batchStates() would write such rows itself.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BANKWAL WHERE TYP = -9")).toInt(), 0);
}

// The batch gives 50 x 4.0002 = 200.01. The rates are chosen so that the difference falls exactly
// on half of 0.01 below zero; rounding towards zero would give 0.00 instead of -0.01.
TEST_F(CurrencyBatchTest, RepairRoundsANegativeHalfAwayFromZero) {
    bank(1, 1, 1, d(3, 1), "50", "4.0002");
    payment("50", "4.0001");
    EXPECT_EQ(repair(), QStringList{});
    // 4.0001 x 50 - 4.0002 x 50 = -0.005
    EXPECT_EQ(allocations(), QStringList{"1 50.00 200.01 -0.01 1"});
}

// February agrees, with 500.00 on either side, and gives no row. In March the ledger has 400.00 on
// the Ma side, but the payment of F/3 is dated 1 April, so March shows 400.00 and April -400.00.
// Month 13 and the invoice of June lie after the May period and may not appear.
TEST_F(CurrencyBatchTest, LedgerAgainstSettlementsByMonth) {
    const QString fkmies = QStringLiteral("FKMIES%1").arg(year());
    const auto month = [&](int m, const char* wn, const char* ma, const char* account = "201-00005") {
        insert(fkmies, {{QStringLiteral("KONTO"), account},
                        {QStringLiteral("ROKMC"),
                         QStringLiteral("%1.%2").arg(year()).arg(m, 2, 10, QLatin1Char('0'))},
                        {QStringLiteral("KWOTA_WN"), dec(wn)},
                        {QStringLiteral("KWOTA_MA"), dec(ma)}});
    };
    month(2, "500", "500");
    month(3, "1000", "400");
    // The zeros still give April a ledger row. The other account has a row for March alone and
    // shows no April difference, although the same payment falls in that month.
    month(4, "0", "0");
    month(13, "77", "0");
    month(3, "0", "0", "201'00005");
    item(5, 2, QStringLiteral("F/2"), d(2, 3), "500", "0");
    item(5, 2, QStringLiteral("F/2"), d(2, 3), "0", "500", {{QStringLiteral("DATA_ZAPL"), d(2, 20)}});
    item(5, 2, QStringLiteral("F/3"), d(3, 10), "1000", "0");
    item(5, 2, QStringLiteral("F/3"), d(3, 10), "0", "400", {{QStringLiteral("DATA_ZAPL"), d(4, 1)}});
    item(5, 2, QStringLiteral("F/6"), d(6, 10), "300", "0");
    // A difference is ledger minus settlements, and ROZNICA_SALDO is the Wn difference less the Ma
    // difference, for March 0.00 - 400.00 = -400.00.
    const auto differences = [&](const QString& prokmc, const char* account) {
        return rows(QStringLiteral(
                        "SELECT FK_MC, ROZNICA_WN, ROZNICA_MA, ROZNICA_SALDO FROM P_MC_FKWIND(:P, :K, 5, 2)"),
                    [](const fb::Query& q) {
                        return QStringLiteral("%1 %2 %3 %4")
                            .arg(q.field("FK_MC").toString(), money(q.field("ROZNICA_WN")),
                                 money(q.field("ROZNICA_MA")), money(q.field("ROZNICA_SALDO")));
                    },
                    {{QStringLiteral("P"), prokmc}, {QStringLiteral("K"), account}});
    };
    EXPECT_EQ(differences(period(5), "201-00005"),
              (QStringList{"03 0.00 400.00 -400.00", "04 0.00 -400.00 400.00"}));
    // The quote has to be matched as part of the account. Its March sums are zero, so the 1000.00
    // of F/3 shows as 0.00 - 1000.00.
    EXPECT_EQ(differences(period(5), "201'00005"), QStringList{"03 -1000.00 0.00 -1000.00"});
    // A year that is not a number, or one without ledger rows here, gives an empty list.
    EXPECT_EQ(differences(QStringLiteral("20x6.05"), "201-00005"), QStringList{});
    EXPECT_EQ(differences(QStringLiteral("1999.05"), "201-00005"), QStringList{});
}

} // namespace
} // namespace testsupport
