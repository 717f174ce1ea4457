// The carry-over of a register month's open tranches into the next month.
#include "bank/currency/CarryOver.h"
#include "core/writer/ClosedMonths.h"
#include "tests/bank/currency/EntryFixture.h"

#include "core/globals/Globals.h"
#include "platform/db/Statements.h"

namespace banktest {
namespace {

using bank::CarryOverOutcome;
using testsupport::dec;
using testsupport::money;

// Tests put rows into the register, run the carry-over and compare the next month's openings as
// text lines, so one comparison covers amounts, rates, order and numbering.
class CarryOverTest : public CurrencyEntryTest {
protected:
    // A row of the register in the period with the attributes a tranche carries.
    bank::BankRow row(const QString& period, int robr, int typ, int tranche, int package, const QDate& date,
                      const char* amount, const char* rate) {
        // Fields not set below keep the defaults of BankRow. The tests see them as an invoice rate
        // of 0.000000 and empty texts.
        bank::BankRow r;
        r.ROKMC = period;
        r.REJ = kRegister;
        // In these tests ROBR 1 marks inflows and openings, 2 outflows and their allocations.
        r.ROBR = robr;
        r.TYP = typ;
        // On an allocation the tranche is the one paid from and the package is that of the
        // outflow: 900 and 901 mean that outflow 901 drew on tranche 900.
        r.NPARTIA = tranche;
        r.NR_PACZKI = package;
        r.DATA = date;
        r.WART_WALUTA = dec(amount).toDecimal();
        r.KURS_NBP = dec(rate).toDecimal();
        // The bank rate starts equal to the NBP rate; a test that must tell the two apart
        // overwrites it.
        r.KURS_BANKU = dec(rate).toDecimal();
        r.KONTO_WAL = currencyAccount();
        r.SYM_WAL = QStringLiteral("EUR");
        return r;
    }
    void put(const std::vector<bank::BankRow>& rows) {
        fb::inOwnTransaction(db(), [&](fb::Transaction& tr) { bank::InsertBankRows(db(), tr, rows); });
    }
    CarryOverOutcome carry(const QString& from) {
        return bank::CarryOverBalances(zapis(), from, kRegister, QStringLiteral("JAN"));
    }
    // The opening tranches of the period as "LP tranche package date amount PLN NBP bank invoice-rate
    // statement invoice table contractor operator".
    QStringList openings(const QString& period) {
        // Ordering by LP makes the position in the list a check of the numbering too.
        return rows(
            QStringLiteral("SELECT * FROM BANKWAL WHERE ROKMC=:P AND REJ=:R AND TYP=1 ORDER BY LP"),
            [](const fb::Query& q) {
                // Each line ends with DATA_FAKTURY, which the tests expect to equal the tranche's
                // own date. Amounts show four decimals and rates six.
                return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 ")
                           .arg(q.field("LP").toInt())
                           .arg(q.field("NPARTIA").toInt())
                           .arg(q.field("NR_PACZKI").toInt())
                           .arg(q.field("DATA").toDate().toString(QStringLiteral("dd.MM.yyyy")),
                                q.field("WART_WALUTA").toDecimal().toString(),
                                q.field("WART_PLN").toDecimal().toString(),
                                q.field("KURS_NBP").toDecimal().toString(),
                                q.field("KURS_BANKU").toDecimal().toString(),
                                q.field("KURS_FA").toDecimal().toString()) +
                       QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(q.field("NR_DOWODU").toString().trimmed(),
                                q.field("NR_FAKTURY").toString().trimmed(),
                                q.field("NR_TABELI").toString().trimmed())
                           .arg(q.field("KOD").toInt())
                           .arg(q.field("OPERATOR").toString().trimmed(),
                                q.field("DATA_FAKTURY").toDate().toString(QStringLiteral("dd.MM.yyyy")));
            },
            {{QStringLiteral("P"), period}, {QStringLiteral("R"), kRegister}});
    }
    static QString day(int month, int d) {
        return QDate(year(), month, d).toString(QStringLiteral("dd.MM.yyyy"));
    }

    // March: tranche 11 carried from February, tranches 12 and 13 of one
    // date and rate, tranche 14 paid out whole, the inflow 900 paid out in
    // part by the outflow 901.
    void march() {
        // The three rates differ, 4.20, 4.25 and 4.21, so a rate carried into the wrong column
        // shows up. The package also differs from the tranche number.
        bank::BankRow carried = row(period(3), 1, bank::TypeOpening, 11, 500, d(2, 3), "500", "4.20");
        carried.KURS_BANKU = dec("4.25").toDecimal();
        carried.KURS_FA = dec("4.21").toDecimal();
        carried.NR_DOWODU = QStringLiteral("BO");
        carried.NR_TABELI = QStringLiteral("T1");
        bank::BankRow inflow = row(period(3), 1, bank::TypeEntry, 900, 900, d(3, 10), "1000", "4.30");
        inflow.KURS_BANKU = dec("4.31").toDecimal();
        inflow.KURS_FA = dec("4.29").toDecimal();
        inflow.NR_DOWODU = QStringLiteral("WB 7");
        inflow.NR_FAKTURY = QStringLiteral("FV 1");
        inflow.NR_TABELI = QStringLiteral("T2");
        inflow.KOD = kContractor;
        // Outflow 901 of 350 is split into 300 from tranche 900 and 50 from tranche 14. That
        // leaves 1000 - 300 = 700 on the first and nothing on the second. The outflow's own entry
        // is no tranche and must not be carried.
        put({carried, row(period(3), 1, bank::TypeOpening, 12, 512, d(3, 2), "100", "4.10"),
             row(period(3), 1, bank::TypeOpening, 13, 513, d(3, 2), "100", "4.10"),
             row(period(3), 1, bank::TypeOpening, 14, 514, d(3, 1), "50", "4.00"), inflow,
             row(period(3), 2, bank::TypeEntry, 901, 901, d(3, 20), "350", "4.40"),
             row(period(3), 2, bank::TypeAllocation, 900, 901, d(3, 10), "300", "4.30"),
             row(period(3), 2, bank::TypeAllocation, 14, 901, d(3, 1), "50", "4.00")});
    }
};

TEST_F(CarryOverTest, EachOpenTrancheBecomesOneOpeningTrancheOfTheNextMonth) {
    march();
    // What an earlier run or a hand left in April: its openings go, its entries stay.
    put({row(period(4), 1, bank::TypeOpening, 77, 77, d(4, 1), "5", "4.00"),
         row(period(4), 1, bank::TypeEntry, 78, 78, d(4, 2), "6", "4.00")});
    // The PLN value is the open amount times the NBP rate: 700 x 4.30 = 3010, where the bank rate
    // 4.31 would give 3017. Tranches 12 and 13 stay two lines in spite of their equal date and
    // rate, and 14 is absent because nothing is left of it.
    const QStringList expected{
        QStringLiteral("1 11 500 %1 500.0000 2100.0000 4.200000 4.250000 4.210000 BO||T1|0|JAN|%1")
            .arg(day(2, 3)),
        QStringLiteral("2 12 512 %1 100.0000 410.0000 4.100000 4.100000 0.000000 |||0|JAN|%1").arg(day(3, 2)),
        QStringLiteral("3 13 513 %1 100.0000 410.0000 4.100000 4.100000 0.000000 |||0|JAN|%1").arg(day(3, 2)),
        QStringLiteral("4 900 900 %1 700.0000 3010.0000 4.300000 4.310000 4.290000 WB 7|FV 1|T2|7|JAN|%1")
            .arg(day(3, 10))};
    // The second run must replace the openings of the first, not add to them.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(carry(period(3)), CarryOverOutcome::Done);
        EXPECT_EQ(openings(period(4)), expected);
    }
    // Opening 77 has gone from April, but entry 78 is not an opening and stays.
    EXPECT_EQ(rows(QStringLiteral("SELECT NPARTIA FROM BANKWAL WHERE ROKMC=:P AND TYP=2"),
                   [](const fb::Query& q) { return q.field(0).toString(); },
                   {{QStringLiteral("P"), period(4)}}),
              QStringList{QStringLiteral("78")});
    // April's tranche states follow its new openings, so a carried tranche
    // keeps its number, date and rates month after month.
    // April's own inflow 78 is carried as well.
    EXPECT_EQ(carry(period(4)), CarryOverOutcome::Done);
    // Tranche 78 is dated later than 900 and still comes before it, so the lines run by tranche
    // number and not by date. 900 therefore moves from LP 4 to 5; the change is made on a copy, as
    // replace() edits in place. For 78 the value is 6 x 4.00 = 24.
    QStringList may = expected.mid(0, 3);
    may << QStringLiteral("4 78 78 %1 6.0000 24.0000 4.000000 4.000000 0.000000 |||0|JAN|%1").arg(day(4, 2))
        << QString(expected[3]).replace(0, 1, u'5');
    EXPECT_EQ(openings(period(5)), may);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

TEST_F(CarryOverTest, DecemberCarriesIntoJanuaryOfTheNextYear) {
    const QString december = QStringLiteral("%1.12").arg(year());
    // The date of 30 December must survive the change of year, and 250 x 4.5678 gives 1141.95.
    put({row(december, 1, bank::TypeEntry, 5, 5, QDate(year(), 12, 30), "250", "4.5678")});
    EXPECT_EQ(bank::NextPeriod(december), QStringLiteral("%1.01").arg(year() + 1));
    // Within a year the month stays two digits wide, also on the step from 09 to 10.
    EXPECT_EQ(bank::NextPeriod(period(9)), period(10));
    EXPECT_EQ(carry(december), CarryOverOutcome::Done);
    EXPECT_EQ(
        openings(QStringLiteral("%1.01").arg(year() + 1)),
        QStringList{
            QStringLiteral("1 5 5 30.12.%1 250.0000 1141.9500 4.567800 4.567800 0.000000 |||0|JAN|30.12.%1")
                .arg(year())});
}

TEST_F(CarryOverTest, AMonthWithoutOpenTranchesOnlyEmptiesTheNextMonthsOpenings) {
    // The allocation of 100 uses up the whole inflow of 100. There is no outflow entry 6 here, so
    // the allocation alone closes the tranche.
    put({row(period(3), 1, bank::TypeEntry, 5, 5, d(3, 3), "100", "4.00"),
         row(period(3), 2, bank::TypeAllocation, 5, 6, d(3, 3), "100", "4.00"),
         row(period(4), 1, bank::TypeOpening, 77, 77, d(4, 1), "5", "4.00")});
    // Having nothing to carry is still a success: no opening of zero is written, and the leftover
    // opening 77 is removed.
    EXPECT_EQ(carry(period(3)), CarryOverOutcome::Done);
    EXPECT_TRUE(openings(period(4)).isEmpty());
}

// A successful run would replace opening 77, so finding it unchanged shows that a failed run takes
// back everything it did and a refused one touches nothing.
TEST_F(CarryOverTest, AFailedOrRefusedCarryOverLeavesTheNextMonthAsItWas) {
    march();
    put({row(period(4), 1, bank::TypeOpening, 77, 77, d(4, 1), "5", "4.00")});
    const QStringList before = openings(period(4));
    // The exception has to exist before the trigger that raises it can be created.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_BANKWAL 'zapis zablokowany'"));
    // Each case is a statement that brings the obstacle about, one that removes it, the expected
    // outcome and a fragment of each message in order. The trigger stops rows of TYP 1 alone, that
    // is, the openings.
    struct Case {
        const char* name;
        QString setUp, undo;
        CarryOverOutcome outcome;
        QStringList shown;
    } cases[] = {
        {"an insert fails",
         QStringLiteral("CREATE TRIGGER T_TEST_BANKWAL FOR BANKWAL BEFORE INSERT AS BEGIN "
                        "IF (NEW.TYP = 1) THEN EXCEPTION E_TEST_BANKWAL; END"),
         QStringLiteral("DROP TRIGGER T_TEST_BANKWAL"),
         CarryOverOutcome::InsertFailed,
         {QStringLiteral("zapis zablokowany"), QStringLiteral("BLAD ZAPISU")}},
        {"the next month is closed",
         QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(4)),
         QStringLiteral("DELETE FROM ENDMCAFK"),
         CarryOverOutcome::ClosedMonth,
         {core::ClosedMonthText()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.setUp);
        // Each case counts its own messages, so those of the case before are dropped first.
        ui().clear();
        EXPECT_EQ(carry(period(3)), c.outcome);
        const QStringList shown = ui().messages();
        // Equal sizes are required before the loop below indexes both lists with one counter.
        ASSERT_EQ(shown.size(), c.shown.size()) << shown.join(u'\n').toStdString();
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].contains(c.shown[i])) << shown[i].toStdString();
        EXPECT_EQ(openings(period(4)), before);
        // The trigger must be gone before the closed month is tried, so that each case meets one
        // obstacle at a time.
        exec(c.undo);
    }
}

} // namespace
} // namespace banktest
