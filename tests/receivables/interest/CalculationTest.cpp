// The interest calculation on both sides: which payments bear interest, how
// much, and which result rows a contractor gets.

#include "tests/receivables/interest/InterestFixture.h"

#include "core/globals/Globals.h"
#include "platform/db/Statements.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace interesttest {
namespace {

using receivables::InterestOptions;
using receivables::InterestSide;

// Runs the interest calculation against a test database and compares the result rows as joined
// strings. Tests insert invoices and payments with row(), adjust options() and call run(), or
// CalculateInterest where the operator's messages matter. Expected amounts follow from a rate of
// one thousandth a day, so 1000.00 paid two days late bears 2.00. A run replaces the proposals of
// its date, which lets several runs share one test; issued notes stay. The locking test needs a
// second connection and a second thread, because one calculation has to wait for the other's
// commit.
struct Case {
    const char* name;
    std::vector<Row> rows;
    std::function<void(InterestOptions&)> choose; // options other than the defaults
    QStringList expected;                         // "kod|numfak|zaplata|odsetki|dni|"
    std::vector<QDate> daysOff = {};
    QStringList work = {}; // when given: T_FAODS "zaplata|wsk" by KLUCZYK
};

TEST_F(InterestTest, WhichPaymentsBearInterestAndHowMuch) {
    // Days late are counted from March 15. An unpaid invoice shows 46 of them, which puts the
    // calculation date C on April 30.
    const QDate inv = d(3, 1), due = d(3, 15);
    const auto none = [](InterestOptions&) {};
    // In the day-off case the due date moves from the 15th to the 16th and no further, though the
    // 16th is off too: interest covers 3 days, while the days column still counts 4. Of the
    // overpaid invoice, 600.00 and then 400.00 fill the value of 1000.00, and the rest bears
    // nothing. The refund of 100.00 uses up the payment of 80.00 and takes 20.00 off the 50.00,
    // leaving 30.00 for 5 days, or 0.15.
    const std::vector<Case> cases = {
        {"paid on the due date", {{"F1", inv, due, "1000", "1000", due}}, none, {}},
        {"one day late, more than one day needed", {{"F1", inv, due, "1000", "1000", d(3, 16)}}, none, {}},
        {"two days late", {{"F1", inv, due, "1000", "1000", d(3, 17)}}, none, {"1|F1|1000.00|2.00|2|"}},
        {"a due date on a day off moves one day, once",
         {{"F1", inv, due, "1000", "1000", d(3, 19)}},
         none,
         {"1|F1|1000.00|3.00|4|"},
         {due, d(3, 16)}},
        {"payments above the value bear nothing",
         {{"F1", inv, due, "1000", "600", d(3, 20)},
          {"F1", inv, due, "0", "600", d(3, 25)},
          {"F1", inv, due, "0", "100", d(3, 30)}},
         none,
         {"1|F1|400.00|4.00|10|", "1|F1|600.00|3.00|5|"}},
        {"a refund comes off the latest payments first",
         {{"F1", inv, due, "1000", "50", d(3, 20)},
          {"F1", inv, due, "0", "80", d(3, 25)},
          {"F1", inv, due, "0", "-100", d(3, 27)}},
         none,
         {"1|F1|30.00|0.15|5|"},
         {},
         {"30.00|1", "0.00|0", "0.00|5"}},
        {"an unpaid invoice, only late payments", {{"F1", inv, due, "1000"}}, none, {}},
        {"an unpaid invoice, every overdue one",
         {{"F1", inv, due, "1000"}},
         [](InterestOptions& o) { o.allOverdue = true; },
         {"1|F1|1000.00|46.00|46|"}},
        {"a partly paid invoice, every overdue one",
         {{"F1", inv, due, "1000", "400", d(3, 25)}},
         [](InterestOptions& o) { o.allOverdue = true; },
         {"1|F1|400.00|4.00|10|", "1|F1|600.00|27.60|46|"}},
        {"a contractor below the note minimum gets no rows",
         {{"A", inv, due, "1000", "1000", d(3, 17)},
          {"B", inv, due, "1000", "1000", d(3, 18)},
          {"C", inv, due, "1000", "1000", d(3, 25), 0, 2}},
         [](InterestOptions& o) { o.minPerNote = core::Money::fromCents(600); },
         {"2|C|1000.00|10.00|10|"}},
        {"a payment below the invoice minimum is not written nor counted",
         {{"A", inv, due, "1000", "1000", d(3, 17)},
          {"B", inv, due, "1000", "1000", d(3, 18)},
          {"C", inv, due, "1000", "1000", d(3, 20), 0, 2}},
         [](InterestOptions& o) {
             // Contractor 1 has 2.00 on A and 3.00 on B. A is below 2.50 and drops out, and the
             // 3.00 left is below the note minimum of 4.00. If A still counted, the sum of 5.00
             // would pass.
             o.minPerInvoice = core::Money::fromCents(250);
             o.minPerNote = core::Money::fromCents(400);
         },
         {"2|C|1000.00|5.00|5|"}},
        {"notes, rows on a note, contractor 0 and old payments are never charged",
         {{"N_0001/20", inv, due, "1000", "1000", d(3, 25), 7},
          {"ON", inv, due, "1000", "1000", d(3, 25), 0, 1, "N_0002/20"},
          {"Z", inv, due, "1000", "1000", d(3, 25), 0, 0},
          {"OLD", C.addDays(-1300), C.addDays(-1200), "1000", "1000", C.addDays(-1101)},
          {"C", inv, due, "1000", "1000", d(3, 25), 0, 2}},
         none,
         {"2|C|1000.00|10.00|10|"}},
        {"rounded to whole units",
         {{"F1", inv, due, "1230", "1230", d(3, 17)}},
         [](InterestOptions& o) { o.decimals = 0; },
         {"1|F1|1230.00|2.00|2|"}},
        {"rounded to one place",
         {{"F1", inv, due, "1230", "1230", d(3, 17)}},
         [](InterestOptions& o) { o.decimals = 1; },
         {"1|F1|1230.00|2.50|2|"}},
        {"kept to two places", {{"F1", inv, due, "1230", "1230", d(3, 17)}}, none, {"1|F1|1230.00|2.46|2|"}},
        {"the invoice minimum is tested before rounding",
         {{"F1", inv, due, "200", "200", d(3, 17)}},
         [](InterestOptions& o) {
             // 200.00 for two days bears 0.40, which passes the minimum of 0.30 and then rounds to
             // 0.00, so a row with no interest is expected.
             o.decimals = 0;
             o.minPerInvoice = core::Money::fromCents(30);
         },
         {"1|F1|200.00|0.00|2|"}},
    };
    for (const InterestSide side : {InterestSide::Sales, InterestSide::Purchases}) {
        const InterestSide other =
            side == InterestSide::Sales ? InterestSide::Purchases : InterestSide::Sales;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (side == InterestSide::Sales ? " (sales)" : " (purchases)"));
            // Days off have to go as well: with March 15 still off, 600.00 paid on the 20th would
            // bear 2.40 instead of 3.00 in the case that follows.
            clearRows();
            for (const Row& r : c.rows) {
                // The same row goes to both sides, so a calculation that mixed them would show up
                // as extra results.
                row(r, side);
                // The other side's rows never reach this side's results.
                row(r, other);
            }
            for (const QDate& day : c.daysOff)
                dayOff(day);
            InterestOptions o = options(side);
            c.choose(o);
            // This call does the calculation; the result checks below depend on it.
            EXPECT_TRUE(run(o).skippedInvoices.isEmpty());
            EXPECT_EQ(results(side), c.expected);
            EXPECT_TRUE(results(other).isEmpty());
            if (!c.work.isEmpty()) {
                // The refund case looks at the working rows too: 30.00 is left of the first
                // payment, and nothing of the second or of the refund itself.
                EXPECT_EQ(
                    fb::readNames(dm().IBDatabaseZORV(),
                                  QStringLiteral("SELECT CAST(ZAPLATA AS NUMERIC(15,2)) || '|' || WSK FROM "
                                                 "T_FAODS WHERE KOMPUTER = 7 ORDER BY KLUCZYK")),
                    c.work);
            }
        }
    }
}

TEST_F(InterestTest, ContractorChoicesNarrowTheRun) {
    contractor(3, QStringLiteral("Gamma"), QStringLiteral("G2"));
    // Identical invoices, each bearing 2.00, so the choice of contractors alone decides who
    // appears.
    for (int kod : {1, 2, 3})
        row({"F", d(3, 1), d(3, 15), "1000", "1000", d(3, 17), 0, kod});
    struct Choice {
        const char* name;
        std::function<void(InterestOptions&)> choose;
        QStringList kods;
    };
    const std::vector<Choice> choices = {
        {"everyone", [](InterestOptions&) {}, {"1", "2", "3"}},
        {"a code range",
         [](InterestOptions& o) {
             o.contractors = InterestOptions::Contractors::Range;
             o.codeFrom = 2;
             o.codeTo = 3;
         },
         {"2", "3"}},
        {"chosen groups",
         [](InterestOptions& o) {
             o.contractors = InterestOptions::Contractors::Groups;
             o.groups = {QStringLiteral("G1")};
         },
         {"1"}},
        {"contractors chosen from the list",
         [this](InterestOptions& o) {
             // The insert runs when choose() is called, just before this choice's run, and not
             // while the table of choices is built.
             o.contractors = InterestOptions::Contractors::Chosen;
             exec(QStringLiteral("INSERT INTO TEMP_KOD (KLUCZ, KOD, MAGAZYN) VALUES (%1, 3, 'X')")
                      .arg(core::g().UserId));
             // Another login's choice is not this run's.
             exec(QStringLiteral("INSERT INTO TEMP_KOD (KLUCZ, KOD, MAGAZYN) VALUES (%1, 2, 'X')")
                      .arg(core::g().UserId + 1));
         },
         {"3"}},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        InterestOptions o = options();
        c.choose(o);
        run(o);
        QStringList kods;
        // The first part of a result row is the contractor code. Earlier choices leave nothing
        // behind, because the runs share one date and replace each other's proposals.
        for (const QString& r : results())
            kods << r.section(u'|', 0, 0);
        EXPECT_EQ(kods, c.kods);
    }
}

TEST_F(InterestTest, ARunReplacesTheProposalsOfItsDateButNotIssuedNotes) {
    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    row({"B", d(3, 1), d(3, 15), "1000", "1000", d(3, 20), 0, 2});
    run(options());
    const QStringList first = results();
    // Running again must neither double the rows nor change them.
    run(options());
    EXPECT_EQ(results(), first);

    ASSERT_EQ(issueFor(1), receivables::TdmNotyOdsetkowe::IssueResult::Issued);
    // Kept now, because the issued row is expected to carry this number after the next run.
    const QString number = module->LastNoteNumber;
    run(options());
    // The issued row stays with its number and is not proposed a second time.
    EXPECT_EQ(results(), (QStringList{"1|A|1000.00|2.00|2|" + number, "2|B|1000.00|5.00|5|"}));
}

TEST_F(InterestTest, ASecondCalculationOfTheDateWaitsForTheFirst) {
    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    row({"B", d(3, 1), d(3, 15), "1000", "1000", d(3, 20), 0, 2});
    const InterestOptions mine = options();
    InterestOptions theirs = options();
    // A different session keeps the working rows of the two calculations apart.
    theirs.session = 8;

    // Another workstation calculates the same date and has not committed yet.
    std::unique_ptr<fb::Database> other = secondConnection();
    fb::Transaction tr(*other);
    tr.start();
    // The lock is held until the transaction ends, and the run in the other thread has to wait for
    // it.
    receivables::LockNoteCounter(*other, tr);
    fb::Query block(*other, tr);
    // The statement is a whole block of code, so it is not searched for named parameters and the
    // values are bound by position.
    block.setParamCheck(false);
    block.setSql(receivables::InterestCalculationBlock(theirs));
    const QList<fb::Value> params = receivables::InterestCalculationParams(theirs);
    for (int i = 0; i < params.size(); ++i)
        block.setParam(i, params[i]);
    block.execute();
    block.unprepare();

    // Atomic, because both threads use them without another lock.
    std::atomic<bool> committed{false}, finished{false}, committedFirst{false};
    // The thread works on the fixture's connection while this one keeps to the second, so they do
    // not share a connection.
    std::thread mineRuns([&] {
        run(mine);
        // Read straight after run() returns, to record whether the commit had begun by then.
        committedFirst = committed.load();
        finished = true;
    });
    // Gives the thread time to reach the lock; a run that did not wait would normally be finished
    // by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(finished.load());
    // Set before the commit. The other way round, the waiting run could return between the two
    // steps and read false although it had waited.
    committed = true;
    tr.commit();
    // Joined before results() uses the fixture's connection again and before the captured
    // variables go away.
    mineRuns.join();
    EXPECT_TRUE(committedFirst.load());
    // One set of rows: the second run saw the committed proposals and replaced them instead of
    // adding its own.
    EXPECT_EQ(results(), (QStringList{"1|A|1000.00|2.00|2|", "2|B|1000.00|5.00|5|"}));
}

TEST_F(InterestTest, WhatTheCommandTellsTheOperator) {
    row({"BEZDATY", d(3, 1), d(3, 15), "1000", "500"});
    row({"A", d(3, 1), d(3, 15), "1000", "1000", d(3, 17)});
    // Clears the log first, so the messages compared belong to a single calculation.
    const auto calculate = [&] {
        ui().clear();
        return receivables::CalculateInterest(*module, options(), {});
    };

    // A payment without a date is left out and listed.
    const auto made = calculate();
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->skippedInvoices, QStringList{"BEZDATY"});
    EXPECT_EQ(results(), QStringList{"1|A|1000.00|2.00|2|"});
    EXPECT_EQ(core::g().InterestCalculationDate, C);
    // This message closes the cancelled and failed calculations below as well, so it is no sign of
    // success.
    EXPECT_EQ(ui().messages(), QStringList{"Koniec obliczeń"});

    // An unreadable start date of invoices.
    exec(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING, PDATA) "
                        "VALUES ('GLOBAL', 'NOTYODSETKOWE', 'DATAPOCZATKOWAFAKTUR', '31.02.2020', NULL)"));
    // February 31 does not exist, so the stored text cannot be read as a date and the calculation
    // gives no result.
    EXPECT_FALSE(calculate().has_value());
    EXPECT_EQ(ui().messages(),
              (QStringList{"Data początkowa faktur podana w parametrach not odsetkowych jest niepoprawna",
                           "Koniec obliczeń"}));

    // No rates.
    exec(QStringLiteral("DELETE FROM STOPY"));
    // The unreadable start date is still stored, but the missing rates alone are reported, so the
    // rates are checked first.
    EXPECT_FALSE(calculate().has_value());
    ASSERT_FALSE(ui().log().empty());
    EXPECT_EQ(ui().log().front().caption, QStringLiteral("Brak stawek procentowych"));
    EXPECT_EQ(ui().messages(),
              (QStringList{"Wprowadź obowiązujace stawki procentowe do ustalenia kwot odsetek",
                           "Koniec obliczeń"}));

    // A cancelled contractor choice calculates nothing.
    rate(QDate(year() - 5, 1, 1), "36.5");
    // The rate is back and the bad date goes, so that the cancelled choice is the one thing left
    // to stop the calculation.
    exec(QStringLiteral("DELETE FROM PARAMETRY WHERE NAZWA = 'DATAPOCZATKOWAFAKTUR'"));
    // Removes the rows of the first calculation, which would otherwise make the check for empty
    // results fail.
    exec(QStringLiteral("DELETE FROM ODSETKI"));
    InterestOptions chosen = options();
    chosen.contractors = InterestOptions::Contractors::Chosen;
    ui().clear();
    // The callback stands for the contractor dialog; returning false means the operator cancelled
    // it.
    EXPECT_FALSE(receivables::CalculateInterest(*module, chosen, [](InterestOptions&) { return false; }));
    EXPECT_TRUE(results().isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{"Koniec obliczeń"});
}

} // namespace
} // namespace interesttest
