// The opening balance, the verification of the register total rows, the
// repair of several-invoices lines and the renumbering of a report.

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/cash/reports/CashReportsFixture.h"
#include "tests/support/OpenTransactions.h"

#include <chrono>
#include <thread>

namespace cashtest {
namespace {

using ReportUpkeep = CashReportsTest;

TEST_F(ReportUpkeep, TheOpeningBalanceIsOneRowOfTheRegisterAccount) {
    cash::TdmRaportKasa& m = open();
    EXPECT_TRUE(m.WriteOpeningBalance(core::Money::fromCents(10000), core::Money::fromCents(2500)));
    EXPECT_TRUE(m.WriteOpeningBalance(core::Money::fromCents(30000), core::Money::fromCents(500)));
    EXPECT_EQ(rowsOf("SELECT REJ, LP_REJ, KONTO, NR_DOWODU, KWOTA_WN, KWOTA_MA, TYP_FK, RODZ_REK, DATA, WSK "
                     "FROM FK_{Y} WHERE ROKMC = '{Y}.03'"),
              QStringList{"0|0|100|STAN POCZ|300.00|5.00|1|-1|30.12|0"});
    // The write already brings the list row up to date; the reload that follows must read the same
    // figures from the ledger.
    EXPECT_EQ(listRows().first().section('|', 2), "300.00|5.00|295.00|295.00|0");
    m.LoadReportList();
    EXPECT_EQ(listRows().first().section('|', 2), "300.00|5.00|295.00|295.00|0");
}

TEST_F(ReportUpkeep, ThePreviousMonthGivesItsClosingMovement) {
    const QString prior = QString::number(yearNo() - 1);
    // February: opening 100/10, lines receive 50 and pay 20.
    openingRow("100", "100", "10", year + ".02");
    line(3, 1, "F1", 5, "201", "0", "50", 0, year + ".02");
    line(3, 2, "F1", 5, "202", "20", "0", 0, year + ".02");
    line(3, 3, "F1", 5, "203", "0", "900", 1, year + ".02"); // a decree does not count
    // January: opening 40/0, a line receives 5.
    openingRow("100", "40", "0", year + ".01");
    line(3, 1, "S1", 5, "201", "0", "5", 0, year + ".01");
    // December of the year before, in that year's ledger.
    fb::execute(
        dm().IBDatabaseZORV(),
        "INSERT INTO FK_" + prior +
            " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, TYP_FK, WSK) VALUES (:P, 3, 1, "
            "'201', 0, 60, 'G1', '1', 0)",
        {{"P", prior + ".12"}});
    // ActiveMonth is written month first, as in "03" and the year, while ROKMC in the ledger is
    // the year, a dot and the month. The expected amounts are in cents. The January case crosses
    // into the ledger table of the previous year, and for February the result is 40 + 5 = 45.00.
    struct Case {
        QString month;
        qint64 receipts, payments;
    } cases[] = {
        {"03" + year, 15000, 3000}, // receipts 100 + 50, payments 10 + 20
        {"02" + year, 4500, 0},     // February: the balance as receipts
        {"01" + year, 6000, 0},     // December of the previous year
        {"06" + year, 0, 0},        // no rows in May
    };
    cash::TdmRaportKasa& m = open();
    for (const Case& c : cases) {
        core::g().ActiveMonth = c.month;
        const auto b = m.PreviousMonthBalance();
        EXPECT_EQ(b.receipts.cents(), c.receipts) << c.month.toStdString();
        EXPECT_EQ(b.payments.cents(), c.payments) << c.month.toStdString();
    }
}

// Report 1 totals 100.00 and 30.00: the 7 on its third line belongs to a row of kind 3, one
// invoice of a line, and is not counted. With the 11.00 of report 2 the turnover of account 100
// becomes 111.00 and 30.00.
TEST_F(ReportUpkeep, VerificationWritesEachReportsTotalRowAndTheAccountTurnover) {
    line(3, 1, "1", 5, "201", "0", "100");
    line(3, 2, "1", 5, "202", "30", "0");
    line(3, 3, "1", 5, "203", "7", "0", 3);
    line(3, 1, "2", 7, "201", "0", "11");
    cash::TdmRaportKasa& m = open();
    const QString totals = "SELECT NR_DOWODU, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK FROM FK_{Y} WHERE REJ = 3 "
                           "AND LP_REJ = 0 ORDER BY "
                           "NR_DOWODU";
    const QString turnover =
        "SELECT KWOTA_WN, KWOTA_MA FROM FKMIES{Y} WHERE KONTO = '100' AND ROKMC = '{Y}.03'";
    // The second pass finds the total rows and turnover of the first. It must replace them, since
    // adding would give duplicate rows or a turnover of 222.00.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(m.VerifyReports(false));
        EXPECT_EQ(rowsOf(totals), (QStringList{"1|100|100.00|30.00|1", "2|100|11.00|0.00|1"})) << pass;
        EXPECT_EQ(rowsOf(turnover), QStringList{"111.00|30.00"}) << pass;
    }
    EXPECT_TRUE(ui().messages().isEmpty());

    // An empty register account: total rows of kind "0", the balances left alone.
    line(5, 1, "B1", 5, "201", "0", "8");
    open(5);
    EXPECT_TRUE(module_->VerifyReports(false));
    EXPECT_EQ(rowsOf("SELECT KONTO, KWOTA_WN, TYP_FK FROM FK_{Y} WHERE REJ = 5 AND LP_REJ = 0"),
              QStringList{"|8.00|0"});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FKMIES{Y} WHERE KONTO = ''"), QStringList{"0"});
}

// Another workstation changed the register account's balance row and
// committed while the verification waited for it: the verification is
// repeated from the start, not refused.
TEST_F(ReportUpkeep, VerificationMeetingAChangeOfAnotherStationIsRepeated) {
    line(3, 1, "1", 5, "201", "0", "100");
    line(3, 2, "1", 5, "202", "30", "0");
    cash::TdmRaportKasa& m = open();
    // This first run creates the balance row of account 100, which the second connection needs in
    // order to have something to update.
    ASSERT_TRUE(m.VerifyReports(false));
    const QString turnover =
        "SELECT KWOTA_WN, KWOTA_MA FROM FKMIES{Y} WHERE KONTO = '100' AND ROKMC = '{Y}.03'";
    ASSERT_EQ(rowsOf(turnover), QStringList{"100.00|30.00"});

    auto second = secondConnection();
    fb::Transaction holder(*second);
    // The update stays uncommitted for now, so the other transaction still holds the row when the
    // verification comes to write it.
    fb::execute(*second, holder,
                y("UPDATE FKMIES{Y} SET KWOTA_WN = KWOTA_WN + 5 WHERE KONTO = '100' AND ROKMC = '{Y}.03'"));
    std::thread committer([&] {
        // The delay lets the verification below reach the held row before the commit releases it.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holder.commit();
    });
    // The result is kept and checked after the join: leaving the test with the thread still
    // joinable would end the whole process, and the thread uses the local transaction by
    // reference.
    const bool written = m.VerifyReports(false);
    committer.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    // The other station's 5 is not kept. The repeated run works the turnover out from the report
    // lines again, so it is 100.00 and not 105.00.
    EXPECT_EQ(rowsOf(turnover), QStringList{"100.00|30.00"});
}

TEST_F(ReportUpkeep, FailedWritesChangeNothingAndSayWhy) {
    line(3, 1, "1", 5, "201", "0", "100");
    line(3, 1, "ZLY", 6, "201", "0", "5");
    cash::TdmRaportKasa& m = open();
    // The balance has to be written before the trigger exists, as the trigger refuses any new row
    // of register 0.
    ASSERT_TRUE(m.WriteOpeningBalance(core::Money::fromCents(700), core::Money()));
    run("CREATE EXCEPTION E_CASH_TEST 'Zly raport'");
    // Two inserts are made to fail: the total row of report ZLY and an opening balance row. Report
    // 1 can still get its total row, so the verification breaks off with part of its work done.
    run("CREATE TRIGGER T_CASH_TEST FOR FK_{Y} BEFORE INSERT AS BEGIN IF ((NEW.NR_DOWODU = 'ZLY' AND "
        "NEW.LP_REJ = 0) OR NEW.REJ = 0) THEN EXCEPTION E_CASH_TEST; END");
    // The verification of the first report is undone with the failure of the second.
    EXPECT_FALSE(m.VerifyReports(false));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FK_{Y} WHERE LP_REJ = 0 AND REJ = 3"), QStringList{"0"});
    // The old opening balance stays when the new one cannot be written.
    EXPECT_FALSE(m.WriteOpeningBalance(core::Money::fromCents(900), core::Money()));
    // The 7.00 survives the failed write of 9.00, so replacing the balance is one unit: the old
    // row is not lost when the new one is refused.
    EXPECT_EQ(rowsOf("SELECT KWOTA_WN FROM FK_{Y} WHERE REJ = 0"), QStringList{"7.00"});
    const QStringList said = ui().messages();
    ASSERT_EQ(said.size(), 2);
    for (const QString& text : said)
        EXPECT_TRUE(text.contains("Zly raport")) << text.toStdString();
}

// WSK tells the kinds of row apart: 0 is an ordinary line, 3 one invoice of a several-invoices
// line and 5 its sum row. A line with two or more invoices needs a sum row; a line left with one
// becomes ordinary again and loses it.
TEST_F(ReportUpkeep, RepairRestoresTheRowsOfSeveralInvoicesLines) {
    struct Row {
        int wsk;
        const char* wn;
        const char* ma;
    };
    // The sum row holds receipts less payments, so 100 and 20 give 100 - 20 = 80.00. A created row
    // gets the text "SUMA WPL:" and TYP_FK 0, while an existing one keeps its own fields and has
    // just its amount corrected, from 99 to 100 + 30 = 130.00. That correction is the case in
    // which the message names the line.
    struct Case {
        const char* name;
        QList<Row> before;
        QStringList after; // WSK|KONTO|WN|MA|NUMFAK|TYP_FK, in line order
        QString said;
    } cases[] = {
        {"two invoices without a sum row",
         {{3, "0", "100"}, {3, "20", "0"}},
         {"3|201|0.00|100.00||1", "3|201|20.00|0.00||1", "5||0.00|80.00|SUMA WPL:|0"},
         "Wpłaty cząstkowe = suma wpłat"},
        {"the last invoice of a line",
         {{3, "0", "100"}, {5, "0", "130"}},
         {"0|201|0.00|100.00||1"},
         "Wpłaty cząstkowe = suma wpłat"},
        {"an invoice added to an ordinary line",
         {{0, "0", "100"}, {0, "0", "30"}},
         {"3|201|0.00|100.00||1", "3|201|0.00|30.00||1", "5||0.00|130.00|SUMA WPL:|0"},
         "Wpłaty cząstkowe = suma wpłat"},
        {"a matching sum row",
         {{3, "0", "100"}, {3, "0", "30"}, {5, "0", "130"}},
         {"3|201|0.00|100.00||1", "3|201|0.00|30.00||1", "5||0.00|130.00||1"},
         "Wpłaty cząstkowe = suma wpłat"},
        {"a wrong sum row",
         {{3, "0", "100"}, {3, "0", "30"}, {5, "0", "99"}},
         {"3|201|0.00|100.00||1", "3|201|0.00|30.00||1", "5||0.00|130.00||1"},
         "Naprawione pozycje:\n1"},
    };
    for (const Case& c : cases) {
        run("DELETE FROM FK_{Y}");
        for (const Row& r : c.before)
            line(3, 1, "1", 5, r.wsk == 5 ? "" : "201", r.wn, r.ma, r.wsk);
        line(3, 2, "1", 5, "202", "0", "1"); // an ordinary line keeps the report in the list
        cash::TdmRaportKasa& m = open();
        ui().clear();
        // The answer is set before the call because the check asks a question while it runs.
        ui().answer(core::Answer::Yes);
        m.CheckPartialPaymentSums();
        EXPECT_EQ(rowsOf("SELECT WSK, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, TYP_FK FROM FK_{Y} WHERE LP_REJ = 1 "
                         "ORDER BY WSK, KLUCZ"),
                  c.after)
            << c.name;
        EXPECT_EQ(ui().messages(), QStringList{c.said}) << c.name;
    }
}

TEST_F(ReportUpkeep, RenumberingMovesTheLinesAndTheSettlementReferences) {
    line(3, 1, "12", 5, "201", "0", "100");
    line(3, 2, "12", 5, "202", "0", "50");
    line(3, 1, "14", 5, "201", "0", "1");
    // DOW_ZAPL joins register and report number, so "3-12" is report 12 of register 3. FV/1 is
    // dated the 5th like the report, FV/2 the 6th.
    run("INSERT INTO ZAPLATY (NUMFAK, KOD, DOW_ZAPL, NR_KASY, DATA_ZAPL, WARTOSC, ZAPLATA) VALUES ('FV/1', "
        "1, "
        "'3-12', 3, '{Y}-03-05', 100, 100)");
    run("INSERT INTO ZAPLATY (NUMFAK, KOD, DOW_ZAPL, NR_KASY, DATA_ZAPL, WARTOSC, ZAPLATA) VALUES ('FV/2', "
        "1, "
        "'3-12', 3, '{Y}-03-06', 100, 100)");
    cash::TdmRaportKasa& m = open();
    ASSERT_TRUE(m.VerifyReports(false));
    // The report to renumber is picked in three steps: find its list row, take that row as the
    // current report, then open its lines.
    ASSERT_TRUE(m.ReportList().locate("NR_RAPORTU", {fb::Value("12")}));
    m.TakeListRow();
    m.OpenReportLines();

    // Refusals change nothing: a number used on that date, a month closed meanwhile.
    const QString state = "SELECT NR_DOWODU, LP_REJ FROM FK_{Y} WHERE REJ = 3 ORDER BY NR_DOWODU, LP_REJ";
    const QStringList before = rowsOf(state);
    EXPECT_FALSE(m.RenumberReport("14"));
    EXPECT_EQ(ui().messages(), QStringList{"Taki raport już występuje"});
    closeMonthElsewhere(year + ".03");
    ui().clear();
    EXPECT_FALSE(m.RenumberReport("13"));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Miesiąc jest już zamknięty ")});
    EXPECT_EQ(rowsOf(state), before);
    // Removing the closing record opens the month again for the renumbering that must succeed.
    run("DELETE FROM ENDMCAFK");

    ui().clear();
    ui().answerInput(QString("13"));
    m.AskRenumberReport();
    EXPECT_EQ(ui().messages(), QStringList{"Numer raportu został zmieniony"});
    // Both lines move to 13, and the total row written by the verification is gone from the
    // renumbered report; report 14 keeps its own.
    EXPECT_EQ(rowsOf(state), (QStringList{"13|1", "13|2", "14|0", "14|1"}));
    // Number and date must both match for a settlement to follow the report: FV/1 becomes "3-13",
    // while FV/2, paid on another day, still says "3-12".
    EXPECT_EQ(rowsOf("SELECT NUMFAK, DOW_ZAPL FROM ZAPLATY ORDER BY NUMFAK"),
              (QStringList{"FV/1|3-13", "FV/2|3-12"}));
    EXPECT_EQ(m.ReportNumber, "13");
    EXPECT_EQ(m.Lines().recordCount(), 2);
}

// The report's lines are read read-only and each upkeep write is a save of
// its own: no read-write transaction of the connection outlives them, and
// a fresh read sees what they wrote.
TEST_F(ReportUpkeep, NoWritingTransactionOutlivesTheLinesOrTheUpkeepWrites) {
    line(3, 1, "1", 5, "201", "0", "100");
    const auto writing = [&] { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); };
    // The count is taken before the window opens, so transactions the fixture itself may hold do
    // not disturb the comparisons.
    const int before = writing();
    cash::TdmRaportKasa& m = open();
    EXPECT_EQ(m.Lines().recordCount(), 1);
    EXPECT_EQ(writing(), before);
    ASSERT_TRUE(m.WriteOpeningBalance(core::Money::fromCents(700), core::Money()));
    EXPECT_EQ(writing(), before);
    ASSERT_TRUE(m.RenumberReport("13"));
    EXPECT_EQ(writing(), before);
    EXPECT_EQ(rowsOf("SELECT NR_DOWODU, KWOTA_WN FROM FK_{Y} WHERE REJ = 0"), QStringList{"STAN POCZ|7.00"});
    EXPECT_EQ(rowsOf("SELECT NR_DOWODU FROM FK_{Y} WHERE LP_REJ = 1"), QStringList{"13"});
}

TEST_F(ReportUpkeep, AMonthClosedAfterTheWindowOpenedIsNotWritten) {
    line(3, 1, "1", 5, "201", "0", "100");
    // Two invoices without a sum row give the repair something to write, and the report has no
    // total row yet, so unchanged tables prove that the calls were refused and not merely idle.
    line(3, 1, "1", 5, "201", "0", "30", 3);
    line(3, 1, "1", 5, "201", "0", "30", 3);
    cash::TdmRaportKasa& m = open();
    closeMonthElsewhere(year + ".03");
    const QString all = "SELECT REJ, LP_REJ, WSK, KWOTA_WN, KWOTA_MA FROM FK_{Y} ORDER BY KLUCZ";
    const QStringList before = rowsOf(all);
    const QString balances = "SELECT KONTO, ROKMC, KWOTA_WN, KWOTA_MA FROM FKMIES{Y} ORDER BY KONTO, ROKMC";
    const QStringList balancesBefore = rowsOf(balances);
    EXPECT_FALSE(m.WriteOpeningBalance(core::Money::fromCents(100), core::Money()));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    ui().clear();
    // Unlike the opening balance, which tells the user that the month is closed, the verification
    // and the repair of a line just return false without a message.
    EXPECT_FALSE(m.VerifyReports(false));
    EXPECT_FALSE(m.RepairSeveralInvoicesLine(1));
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(rowsOf(all), before);
    EXPECT_EQ(rowsOf(balances), balancesBefore);
}

} // namespace
} // namespace cashtest
