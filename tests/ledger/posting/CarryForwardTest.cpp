// Carrying balances into the next period's opening lines: gross within the
// year, netted at a new year, invoice by invoice for listed accounts, a
// prefix, a rerun and the refusal of a closed next period.
#include "ledger/posting/CarryForward.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "tests/ledger/posting/PostingFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::posting::CarryRequest;
using ledger::posting::CarrySums;

// Returned as text because it goes into table names and period keys: for 2024 it gives "2023", and
// the period key "2023.12".
QString previousYear() {
    return QString::number(year().toInt() - 1);
}

// Each carrying test writes source lines with put(), runs the posting through carry() and reads
// register 0 of the target period back with carried(). Amounts go in as hundredths and come back
// as text, so 5000 reads "50.00".
class CarryForward : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Holds for every test here, so the refusal of a closed period is shown to bind an
        // administrator too.
        core::g().IsAdministrator = true;
    }
    // A line of a period; the table is that of the period's calendar year.
    void put(const QString& p, int reg, const QString& account, qint64 wn, qint64 ma,
             const QString& invoice = QString()) {
        // Each line is committed in a transaction of its own, so the posting sees it whichever
        // transaction it reads in.
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        // A table name cannot be a query parameter, so it is joined from the first four characters
        // of the period: "2024.03" goes to FK_2024.
        q.setSql(QStringLiteral("INSERT INTO FK_") + p.left(4) +
                 QStringLiteral(
                     " (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, NUMFAK, "
                     "DATA_FAKTURY) VALUES (0, :ROKMC, :REJ, 1, :KONTO, :WN, :MA, '1', 'D', :NUMFAK, :DF)"));
        q.setParam(QStringLiteral("ROKMC"), p);
        q.setParam(QStringLiteral("REJ"), reg);
        q.setParam(QStringLiteral("KONTO"), account);
        q.setParam(QStringLiteral("WN"), core::Money::fromCents(wn));
        q.setParam(QStringLiteral("MA"), core::Money::fromCents(ma));
        // A missing invoice is stored as NULL, not as an empty string; a carried line without an
        // invoice reads "null" in the lists below.
        q.setParam(QStringLiteral("NUMFAK"), invoice.isEmpty() ? fb::Value() : fb::Value(invoice));
        // The invoice date is 5 December of the period's year, whatever the month. The invoice
        // test relies on it when it expects "05.12".
        q.setParam(QStringLiteral("DF"), QDate(p.left(4).toInt(), 12, 5));
        q.execute();
        tr.commit();
    }
    // Callers set only the options in rq: month, year, station and login are overwritten here.
    // Month and year go into both the globals and the request so that the two agree. The result is
    // empty when the run is refused.
    std::optional<CarrySums> carry(const QString& monthText, const QString& fiscalYear,
                                   CarryRequest rq = {}) {
        core::g().ActiveMonth = monthText;
        core::g().ActiveYear = fiscalYear;
        rq.monthText = monthText;
        rq.activeYear = fiscalYear;
        rq.station = 3;
        rq.login = QStringLiteral("JAN");
        return ledger::posting::CarryForward(dm(), zapis(), rq);
    }
    // "KONTO|WN|MA" of the carried lines of a period (and the invoice, code and date when asked).
    QStringList carried(const QString& p, bool invoices = false) {
        // Register 0 holds the opening lines. Sorting by account and invoice gives a fixed order,
        // so whole lists can be compared.
        const QString cols = invoices ? QStringLiteral("KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, KOD, DATA_FAKTURY")
                                      : QStringLiteral("KONTO, KWOTA_WN, KWOTA_MA");
        return rows(
            QStringLiteral("SELECT %1 FROM FK_%2 WHERE ROKMC = '%3' AND REJ = 0 ORDER BY KONTO, NUMFAK")
                .arg(cols, p.left(4), p));
    }
};

TEST_F(CarryForward, MarchToAprilCarriesGrossTotalsAndARerunGivesTheSameLines) {
    // Marks 990 as off-balance through RO_KONTA 'P'. Its line is carried like the others, but its
    // 12.00 is summed in offBalanceDebit and left out of the debit total.
    exec(QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA, RO_KONTA) VALUES ('990', 'Poza', 'P')")
             .arg(year()));
    // Opening lines of the source month count as well: account 100 gets 50.00 + 30.00 = 80.00
    // debit against 10.00 credit. Without 990 both sides come to 85.00: 80 + 5 and 10 + 70 + 5.
    put(period(3), 0, QStringLiteral("100"), 5000, 0);
    put(period(3), 5, QStringLiteral("100"), 3000, 1000);
    put(period(3), 5, QStringLiteral("200"), 0, 7000);
    // Equal sides still give a line, because within the year the two totals are carried without
    // netting.
    put(period(3), 6, QStringLiteral("300"), 500, 500);
    put(period(3), 6, QStringLiteral("990"), 1200, 0);
    put(period(4), 0, QStringLiteral("400"), 1, 0); // an earlier run's line, replaced

    // The second pass starts with the first one's lines in April; were they added to instead of
    // replaced, the list would grow or the amounts double.
    for (int run = 0; run < 2; ++run) {
        const std::optional<CarrySums> s = carry(QStringLiteral("03") + year(), year());
        ASSERT_TRUE(s.has_value()) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(carried(period(4)),
                  (QStringList{"100|80.00|10.00", "200|0.00|70.00", "300|5.00|5.00", "990|12.00|0.00"}));
        EXPECT_EQ(s->debit, zl(8500));
        EXPECT_EQ(s->credit, zl(8500));
        EXPECT_EQ(s->offBalanceDebit, zl(1200));
    }
    // DISTINCT leaves a single row only if all the carried lines share the same document number,
    // date, symbol, operator and station; the last two are the login and station set in carry().
    EXPECT_EQ(
        rows(QStringLiteral("SELECT DISTINCT NR_DOWODU, DATA, SYMBOL_DOK, OPERATOR, KOMPUTER FROM FK_%1 "
                            "WHERE ROKMC = '%2' AND REJ = 0")
                 .arg(year(), period(4))),
        QStringList{"STAN POCZ|01.04|PK|JAN|3"});
    // Numbering starts at 1 without gaps, also after the rerun.
    EXPECT_EQ(rows(QStringLiteral("SELECT LP_REJ FROM FK_%1 WHERE ROKMC = '%2' AND REJ = 0 ORDER BY LP_REJ")
                       .arg(year(), period(4))),
              (QStringList{"1", "2", "3", "4"}));
    // The monthly balances of April were rebuilt from the carried lines.
    EXPECT_EQ(balance(QStringLiteral("100"), period(4)), (std::vector<qint64>{8000, 1000, 0, 0}));
}

TEST_F(CarryForward, NewYearNetsEachAccountAndLeavesOutClassesFourFiveAndSeven) {
    const QString dec = previousYear() + QStringLiteral(".12");
    // Netted to one side: 100.00 - 30.00 leaves 70.00 debit.
    put(dec, 5, QStringLiteral("100"), 10000, 3000);
    // A negative debit balance stays a debit of -20.00 and is not turned into a credit of 20.00.
    put(dec, 5, QStringLiteral("200"), -2000, 0);
    // Nets to zero, so no line is carried for this account.
    put(dec, 5, QStringLiteral("300"), 500, 500);
    // Credit outweighs debit, 40.00 - 10.00, so the line is a credit of 30.00.
    put(dec, 5, QStringLiteral("220"), 1000, 4000);
    for (const char* acc : {"401", "501", "701"})
        put(dec, 6, QString::fromLatin1(acc), 900, 0);

    ASSERT_TRUE(carry(QStringLiteral("12") + previousYear(), previousYear()).has_value())
        << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(carried(period(1)), (QStringList{"100|70.00|0.00", "200|-20.00|0.00", "220|0.00|30.00"}));

    // With the class boxes on the classes are carried as well.
    CarryRequest rq;
    // Together the two options bring in 401, 501 and 701 next to the three balance accounts, which
    // makes six lines.
    rq.carry47 = true;
    rq.carry5 = true;
    ASSERT_TRUE(carry(QStringLiteral("12") + previousYear(), previousYear(), rq).has_value());
    EXPECT_EQ(carried(period(1)).size(), 6);
}

TEST_F(CarryForward, DecemberGoesGrossIntoTheThirteenthPeriod) {
    put(period(12), 5, QStringLiteral("100"), 10000, 3000);
    CarryRequest rq;
    // The thirteenth period belongs to the same year, so the 100.00 and 30.00 stay apart; carried
    // into a new year they would net to 70.00. The line is dated 31 December instead of the first
    // of a month.
    rq.toThirteenth = true;
    ASSERT_TRUE(carry(QStringLiteral("12") + year(), year(), rq).has_value());
    EXPECT_EQ(carried(period(13)), QStringList{"100|100.00|30.00"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DATA FROM FK_%1 WHERE ROKMC = '%2'").arg(year(), period(13))),
              QStringList{"31.12"});
}

TEST_F(CarryForward, ListedAccountsAreCarriedPerInvoiceWithTheContractorCode) {
    const QString dec = previousYear() + QStringLiteral(".12");
    // Tells where the contractor code sits in accounts starting with 201: from the fifth
    // character, five characters wide. In "201-00012" that is "00012", code 12. Account 200-7 has
    // no such row and gets code 0.
    exec(QStringLiteral("INSERT INTO TKR (KONTO, PKWK, SZER_KODU) VALUES ('201', 5, 5)"));
    put(dec, 5, QStringLiteral("201-00012"), 10000, 0, QStringLiteral("FV/1"));
    put(dec, 6, QStringLiteral("201-00012"), 0, 4000, QStringLiteral("FV/1"));
    // Its 10.00 joins the 40.00 already credited to FV/1, so that invoice is carried as 100.00
    // debit and 50.00 credit, both sides kept.
    put(dec, 6, QStringLiteral("201-00012"), 0, 1000, QStringLiteral("KOR/1"));   // corrects FV/1
    put(dec, 5, QStringLiteral("201-00012"), 5000, 5000, QStringLiteral("FV/2")); // settled
    put(dec, 5, QStringLiteral("200-7"), 0, 2500, QStringLiteral("Z/9"));
    // Not under a listed prefix, so it is carried as one netted line with no invoice, code 0 and
    // the date 01.01.
    put(dec, 5, QStringLiteral("100"), 2500, 0);
    // Links the correction to its invoice through NUMPOFAK. Number, code 12 and date are the same
    // as on the KOR/1 ledger line.
    exec(QStringLiteral("INSERT INTO ZAPLATY (KLUCZ, NUMFAK, KOD, DATA_FAKTURY, ROBR, NUMPOFAK, FANO) "
                        "VALUES (0, 'KOR/1', 12, '%1-12-05', 0, 'FV/1', 2)")
             .arg(previousYear()));

    CarryRequest rq;
    // The typed list is cleaned up: one prefix a line, blanks trimmed, empty lines dropped, and
    // "201-xyz" cut down to "201".
    rq.listedPrefixes = ledger::posting::ListedPrefixes(QStringLiteral("200\r\n 201-xyz\r\n\r\n"));
    ASSERT_EQ(rq.listedPrefixes, (QStringList{"200", "201"}));
    ASSERT_TRUE(carry(QStringLiteral("12") + previousYear(), previousYear(), rq).has_value())
        << ui().messages().join(u'\n').toStdString();
    const QString day = QStringLiteral("05.12");
    EXPECT_EQ(carried(period(1), true),
              (QStringList{"100|25.00|0.00|null|0|01.01", "200-7|0.00|25.00|Z/9|0|" + day,
                           "201-00012|100.00|50.00|FV/1|12|" + day}));

    // A typed prefix keeps the code of the listed prefix's row.
    rq.prefix = QStringLiteral("201");
    // Only the 201 lines are rebuilt in this run. The lines of 100 and 200-7 remain from the run
    // before, so the full list must come out unchanged.
    ASSERT_TRUE(carry(QStringLiteral("12") + previousYear(), previousYear(), rq).has_value());
    EXPECT_EQ(carried(period(1), true),
              (QStringList{"100|25.00|0.00|null|0|01.01", "200-7|0.00|25.00|Z/9|0|" + day,
                           "201-00012|100.00|50.00|FV/1|12|" + day}));
}

TEST_F(CarryForward, PrefixLimitsTheRunToItsAccounts) {
    put(period(3), 5, QStringLiteral("010"), 100, 0);
    put(period(3), 5, QStringLiteral("011"), 0, 40);
    put(period(3), 5, QStringLiteral("100"), 0, 60);
    // Outside the prefix: this April line keeps its 0.07, and the 0.60 credit that account 100 has
    // in March is not carried.
    put(period(4), 0, QStringLiteral("100"), 7, 0);
    CarryRequest rq;
    // The blanks around the prefix are ignored, so 010 and 011 match. The returned sums cover
    // these two alone, 1.00 and 0.40.
    rq.prefix = QStringLiteral(" 01 ");
    const std::optional<CarrySums> s = carry(QStringLiteral("03") + year(), year(), rq);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(carried(period(4)), (QStringList{"010|1.00|0.00", "011|0.00|0.40", "100|0.07|0.00"}));
    EXPECT_EQ(s->debit, zl(100));
    EXPECT_EQ(s->credit, zl(40));
}

TEST_F(CarryForward, ClosedNextPeriodIsRefused) {
    put(period(3), 5, QStringLiteral("100"), 100, 0);
    // Stands in for the lines of an earlier run; it has to survive the refusal.
    put(period(4), 0, QStringLiteral("100"), 7, 0);
    // Closes April, the target. The source month March stays open, so it is the next period's
    // state that stops the run.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(4)));
    EXPECT_FALSE(carry(QStringLiteral("03") + year(), year()).has_value());
    EXPECT_EQ(ui().messages().constLast(), core::ClosedMonthText());
    // The old line is still there, so the refusal comes before anything in the target period is
    // deleted.
    EXPECT_EQ(carried(period(4)), QStringList{"100|0.07|0.00"});
}

TEST_F(CarryForward, TargetsAndControlsFollowTheMonth) {
    using ledger::posting::TargetOf;
    const int y = year().toInt();
    // One row per kind of step: an ordinary month, December with and without the thirteenth
    // period, and the thirteenth itself. Only a step into January of the next year opens a year.
    struct Case {
        QString month;
        bool toThirteenth;
        QString next;
        bool opens;
        QDate date;
    } cases[] = {
        {QStringLiteral("03") + year(), false, period(4), false, QDate(y, 4, 1)},
        {QStringLiteral("12") + year(), false, QString::number(y + 1) + QStringLiteral(".01"), true,
         QDate(y + 1, 1, 1)},
        {QStringLiteral("12") + year(), true, period(13), false, QDate(y, 12, 31)},
        {QStringLiteral("13") + year(), false, QString::number(y + 1) + QStringLiteral(".01"), true,
         QDate(y + 1, 1, 1)},
    };
    for (const Case& c : cases) {
        // Names the month in a failure message, since all the cases share the same three checks.
        SCOPED_TRACE(c.month.toStdString());
        const ledger::posting::CarryTarget t = TargetOf(c.month, c.toThirteenth);
        EXPECT_EQ(t.nextPeriod, c.next);
        EXPECT_EQ(t.opensYear, c.opens);
        EXPECT_EQ(t.lineDate, c.date);
    }
    // December alone has two possible targets, so it offers the year-end choice; the thirteenth
    // period can only go on to January. The account list belongs to a step into a new year, hence
    // month 13 has it and month 11 does not.
    EXPECT_TRUE(ledger::posting::ControlsFor(QStringLiteral("12") + year(), year()).yearEndChoice);
    EXPECT_TRUE(ledger::posting::ControlsFor(QStringLiteral("13") + year(), year()).accountList);
    EXPECT_FALSE(ledger::posting::ControlsFor(QStringLiteral("13") + year(), year()).yearEndChoice);
    EXPECT_FALSE(ledger::posting::ControlsFor(QStringLiteral("11") + year(), year()).accountList);
}

} // namespace
} // namespace ledgertest
