// Counter lines of cash reports, the month's report list and the report
// lines of printouts.

#include "tests/support/procs/ProcFixture.h"

namespace accprocs {
namespace {

// Checks how cash reports of register 5 are totalled, balanced and printed. Tests book report
// lines through line(), run a procedure, and read the result from its output, from counterLines()
// or from the balance table FKMIES. A counter line sits at position 0 on the register's own
// account 100 and carries the report's totals with debit and credit exchanged, which is why
// expected amounts appear swapped against the booked ones.
class CashReportTest : public ProcTest {
protected:
    void SetUp() override {
        ProcTest::SetUp();
        run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (5, 'Kasa', 'K', '100')");
    }
    // A report line of register 5 in March.
    void line(int lp, const char* konto, const char* wn, const char* ma, const char* report, int day,
              int wsk = 0, const char* typFk = "1") {
        // Each arg() call fills the lowest marker still open, so the calls must follow the marker
        // numbers and not the parameter order. The day is padded to two digits to make a valid
        // date.
        run(QStringLiteral(
                "INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                "TYP_FK, WSK) VALUES ('{Y}.03', 5, %1, '%2', %3, %4, '%5', '{Y}-03-%6', '%7', %8)")
                .arg(lp)
                .arg(QLatin1String(konto), QLatin1String(wn), QLatin1String(ma), QLatin1String(report))
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(QLatin1String(typFk))
                .arg(wsk));
    }
    // The counter lines of register 5 as "report WN MA", ordered by report.
    QString counterLines() {
        // Position 0 together with account 100 is what tells a counter line from the report's own
        // lines.
        QStringList out;
        for (const Row& r :
             rows("SELECT NR_DOWODU, KWOTA_WN, KWOTA_MA FROM FK_{Y} WHERE REJ = 5 AND LP_REJ = 0 "
                  "AND KONTO = '100' ORDER BY NR_DOWODU"))
            out << r["NR_DOWODU"] + ' ' + r["KWOTA_WN"] + ' ' + r["KWOTA_MA"];
        return out.join('|');
    }
};

TEST_F(CashReportTest, ReportCounterLineExchangesTheTotalsAndIsRewrittenInPlace) {
    line(1, "201", "100", "0", "RK/1", 10);
    line(2, "202", "0", "30", "RK/1", 10);
    line(3, "203", "1000", "0", "RK/1", 10, 3); // a settled document's own line does not count
    // Selecting from this procedure also writes the counter line; the row it returns holds the
    // totals before they are exchanged.
    const QString call = QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM P_VER1RAP{Y}('{Y}.03', 5, '%1', "
                                        "'{Y}-03-10', '100', '1')");
    // The second pass must find the line of the first and rewrite it. A procedure that only
    // inserted would leave two RK/1 entries in counterLines() below.
    for (int pass = 0; pass < 2; ++pass) {
        const Row r = row(call.arg(QStringLiteral("RK/1")));
        EXPECT_EQ(r["KWOTA_WN"], "100.00");
        EXPECT_EQ(r["KWOTA_MA"], "30.00");
    }
    row(call.arg(QStringLiteral("RK/2"))); // a report without lines
    // RK/1 totals 100 debit and 30 credit, so its counter line reads 30 and 100. A report without
    // lines still gets one, with zeros.
    EXPECT_EQ(counterLines(), "RK/1 30.00 100.00|RK/2 0.00 0.00");
    EXPECT_EQ(
        row("SELECT TYP_FK, DATA_WPISU, WSK FROM FK_{Y} WHERE LP_REJ = 0 AND NR_DOWODU = 'RK/1'")["TYP_FK"],
        "1");
}

// The rebuild covers a whole month of the register: old counter and summary lines go, each report
// except AUTO gets a fresh counter line, and the month's balance of account 100 is set from those
// lines.
TEST_F(CashReportTest, MonthRebuildWritesCounterLinesExceptAutoAndSetsTheRegisterBalance) {
    line(1, "201", "100", "0", "RK/1", 10);
    line(2, "202", "0", "30", "RK/1", 10);
    line(1, "201", "40", "0", "RK/2", 11);
    line(1, "203", "15", "0", "AUTO", 12);
    line(0, "100", "999", "999", "RK/1", 10);  // a stale counter line
    line(0, "", "1", "1", "RK/9", 13, 0, "0"); // a summary line
    // The turnover of 1 and 1 must be overwritten, not added to, while the opening 500 must
    // survive.
    run("INSERT INTO FKMIES{Y} (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA) "
        "VALUES ('100', '{Y}.03', 500, 0, 1, 1)");
    run("EXECUTE PROCEDURE P_VERRAPKASY{Y} '{Y}.03', 5");
    EXPECT_EQ(counterLines(), "RK/1 30.00 100.00|RK/2 0.00 40.00");
    EXPECT_EQ(scalar(y("SELECT COUNT(*) FROM FK_{Y} WHERE TYP_FK = '0'")).toInt(), 0);
    const Row m = row("SELECT * FROM FKMIES{Y} WHERE KONTO = '100' AND ROKMC = '{Y}.03'");
    EXPECT_EQ(m["KWOTA_WN0"], "500.00");
    // Sums of the counter lines: debit 30 + 0 = 30, credit 100 + 40 = 140. The 15 of AUTO is not
    // in them.
    EXPECT_EQ(m["KWOTA_WN"], "30.00");
    EXPECT_EQ(m["KWOTA_MA"], "140.00");
}

// With no balance row for the month, the rebuild has to insert one, take its name from the chart
// and leave the opening at zero.
TEST_F(CashReportTest, MonthRebuildNamesANewBalanceRowFromTheChart) {
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA, K_SYNT, TYP, RO_KONTA) VALUES ('100', 'Kasa główna', '100', "
        "'A', 'A')");
    line(1, "201", "100", "0", "RK/1", 10);
    run("EXECUTE PROCEDURE P_VERRAPKASY{Y} '{Y}.03', 5");
    const Row m = row("SELECT * FROM FKMIES{Y} WHERE KONTO = '100' AND ROKMC = '{Y}.03'");
    EXPECT_EQ(m["NAZWA"], QStringLiteral("Kasa główna"));
    EXPECT_EQ(m["KWOTA_MA"], "100.00");
    EXPECT_EQ(m["KWOTA_WN0"], "0.00");
}

TEST_F(CashReportTest, ReportListGivesTotalsAndLastPositionPerReport) {
    line(1, "201", "100", "0", "RK/1", 10);
    line(2, "202", "0", "30", "RK/1", 10);
    line(1, "201", "40", "0", "RK/2", 11);
    // A counter line already present must not enter the totals, or RK/2 would show 40.00 in both
    // columns.
    line(0, "100", "0", "40", "RK/2", 11);
    QStringList got;
    for (const Row& r : rows("SELECT * FROM P_RKASA1REJ{Y}('{Y}.03', 5) ORDER BY DATA"))
        got << QStringList{r["NR_DOWODU"], r["LP_REJ"], r["KWOTA_WN"], r["KWOTA_MA"]}.join(' ');
    EXPECT_EQ(got.join('|'), "RK/1 2 100.00 30.00|RK/2 1 40.00 0.00");
}

TEST_F(CashReportTest, PrintoutLinesNameTheirAccountFromTheirOwnMonthOrLeaveItEmpty) {
    run("INSERT INTO FKMIES{Y} (KONTO, ROKMC, NAZWA, TYP) VALUES ('201', '{Y}.03', 'Odbiorcy marzec', 'R')");
    run("INSERT INTO FKMIES{Y} (KONTO, ROKMC, NAZWA, TYP) VALUES ('201', '{Y}.04', 'Odbiorcy kwiecień', "
        "'R')");
    line(1, "201", "100", "0", "RK/1", 10);
    // The missing balance row must give NULL for name and type but still keep the line in the
    // printout.
    line(2, "202", "0", "30", "RK/1", 10); // no balance row: no name
    line(3, "201", "5", "0", "RK/1", 10);
    // Inserted directly because line() writes to March only.
    run("INSERT INTO FK_{Y} (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK, WSK) "
        "VALUES ('{Y}.04', 5, 1, '201', 7, 0, 'RK/5', '{Y}-04-02', '1', 0)");
    struct Case {
        const char* call;
        const char* expected; // "LP KONTO NAZWAKONTA TYP" per line, by date and position
    };
    // P_WYDRRK is bound to the period as well, so the April line stays out although the dates run
    // to 30 April. P_WYDRRK_D goes by dates alone and returns it, named from April's balance row.
    const Case cases[] = {
        {"P_WYDRRK{Y}('{Y}.03', 5, '{Y}-03-01', '{Y}-04-30')",
         "1 201 Odbiorcy marzec R|2 202 <null> <null>|3 201 Odbiorcy marzec R"},
        {"P_WYDRRK_D{Y}(5, '{Y}-03-01', '{Y}-04-30')",
         "1 201 Odbiorcy marzec R|2 202 <null> <null>|3 201 Odbiorcy marzec R|1 201 Odbiorcy kwiecień R"},
        {"P_WYDRRK_D{Y}(5, '{Y}-04-01', '{Y}-04-30')", "1 201 Odbiorcy kwiecień R"},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Row& r :
             rows(QStringLiteral("SELECT * FROM %1 ORDER BY DATA, LP_REJ").arg(QLatin1String(c.call))))
            got << QStringList{r["LP_REJ"], r["KONTO"], r["NAZWAKONTA"], r["TYP"]}.join(' ');
        EXPECT_EQ(got.join('|'), QString::fromUtf8(c.expected)) << c.call;
    }
}

} // namespace
} // namespace accprocs
