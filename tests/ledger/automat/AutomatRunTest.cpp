// The automatic posting: what one rule makes of the turnover of a source
// account (matching, amount, side, target), the runs over registers into
// themselves or into one result register, the whole-month run, the currency
// rate, and the refusals.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/Save.h"
#include "ledger/automat/AutomaticPosting.h"
#include "ledger/dAutoKsiegowanie.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "tests/ledger/automat/AutomatFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::automat::RunOutcome;

// The closing message of a run that went through. The self-posting test expects it as the last
// message, and the failing-register test checks that it does not appear.
const QString kDone = QStringLiteral("Księgowanie według definicji automatu zostało wykonane");

// Rules and source lines go into the test database first, then the posting runs, then the written
// lines are read back as text. One group of tests calls RunRegisterCall directly inside a
// transaction, either through callInto30 or with two connections. The others go through a request,
// which adds the date and automat checks, the choice of registers and the closing message. Amounts
// are stored in cents and read back with two decimals, so 10000 returns as 100.00.
class AutomatRun : public AutomatTest {
protected:
    // One call of the block: register 2's turnover into register 30.
    void callInto30(const QString& automatId) {
        fb::Database& db = dm().IBDatabaseZORV();
        ledger::automat::RunContext context;
        context.period = period(5);
        context.year = year();
        context.automatId = automatId;
        // The prefilter is built from the database for this automat, so a test has to store its
        // rules before it calls callInto30.
        context.prefixes = ledger::automat::AccountPrefilter(db, automatId);
        context.session = 5;
        ledger::automat::RegisterCall call;
        call.PREJ = 2;
        call.PDATA = may(20);
        call.PRejWyniku = 30;
        // RunRegisterCall neither starts nor commits here: the caller owns the transaction that
        // Save writes through. The commit has to come before written() or balance() looks at the
        // result.
        fb::Transaction tr(db);
        core::Save save(db, tr);
        tr.start();
        ledger::automat::RunRegisterCall(save, context, call);
        tr.commit();
    }
    // Empties the rules, the year's ledger lines and its monthly balances. The cases of one test
    // share a database, so leftovers would be added to the next case's turnover.
    void clearAll() {
        exec(QStringLiteral("DELETE FROM AUTO_FK"));
        exec(QStringLiteral("DELETE FROM FK_") + year());
        exec(QStringLiteral("DELETE FROM FKMIES") + year());
    }
};

// A rule reads as source pattern, amount code, percentage, target pattern and side. For "40$ WN
// 100 50$ WN" and account 402, the $ catches the 2, the full debit of 100.00 is taken, and the
// target becomes 502 with 100.00 on the debit.
TEST_F(AutomatRun, EachRuleTurnsTheTurnoverOfItsSourceAccountsIntoTargetLines) {
    struct Source {
        const char* account;
        qint64 debit, credit;
    };
    // The rule fields are separated by one blank, so two blanks in a row stand for an empty field:
    // "4 WN 100  WN" has an empty target.
    struct Case {
        const char* what;
        std::vector<const char*> rules;
        std::vector<Source> lines;
        QStringList expected; // KONTO|WN|MA of register 30
    };
    // Two cases traced. Account 437 with 30.00 credit has a balance of -30.00; half is -15.00, and
    // side SA puts a negative balance on the credit as a positive 15.00, under 497. In 4213 the
    // pattern 4&_& marks the second and fourth characters, 2 and 3, so 5&& becomes 523, while the
    // 1 under _ is passed over.
    const std::vector<Case> cases = {
        {"a $ carries the source's character",
         {"40$ WN 100 50$ WN"},
         {{"402", 10000, 0}},
         {"502|100.00|0.00"}},
        {"a balance split in half, a credit balance on the credit side",
         {"4__ SA 50 49_ SA"},
         {{"437", 0, 3000}},
         {"497|0.00|15.00"}},
        {"percentage 0 counts as 100", {"402 WN 0 602 WN"}, {{"402", 10000, 0}}, {"602|100.00|0.00"}},
        {"a negative percentage reverses", {"402 WN -50 602 WN"}, {{"402", 10000, 0}}, {"602|-50.00|0.00"}},
        {"a prefix matches the account itself and longer ones",
         {"4 WN 100 7 WN"},
         {{"4", 1000, 0}, {"401", 2000, 0}, {"501", 500, 0}},
         {"7|30.00|0.00"}},
        {"a pattern character meets a missing character, a literal one does not",
         {"40_ WN 100 8 WN"},
         {{"401", 100, 0}, {"40", 200, 0}, {"4", 400, 0}},
         {"8|3.00|0.00"}},
        {"a longer source pattern does not match a shorter account",
         {"401 WN 100 8 WN"},
         {{"40", 200, 0}},
         {}},
        {"credit taken onto the debit", {"2 MA 100 9 WN"}, {{"201", 0, 5000}}, {"9|50.00|0.00"}},
        {"a credit balance onto the debit is a negative debit",
         {"2 SA 100 9 WN"},
         {{"201", 0, 3000}},
         {"9|-30.00|0.00"}},
        {"two rules into one target give one line with both sides",
         {"402 WN 100 700 WN", "403 MA 100 700 MA"},
         {{"402", 10000, 0}, {"403", 0, 4000}},
         {"700|100.00|40.00"}},
        {"a negative half cent rounds away from zero", {"2 SA 50 9 WN"}, {{"201", 0, 1}}, {"9|-0.01|0.00"}},
        {"& takes every position it marks, in order",
         {"4&_& WN 100 5&& WN"},
         {{"4213", 700, 0}},
         {"523|7.00|0.00"}},
        {"a $ the source pattern lacks stays a character",
         {"40 WN 100 5$ WN"},
         {{"402", 700, 0}},
         {"5$|7.00|0.00"}},
        {"a first ? lets the prefilter pass every account",
         {"?02 WN 100 6__ WN"},
         {{"402", 700, 0}},
         {"602|7.00|0.00"}},
        {"blank patterns and unknown codes do nothing",
         {"4 WN 100  WN", "4 XX 100 9 WN", "4 WN 100 9 XX"},
         {{"402", 700, 0}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearAll();
        for (const char* r : c.rules)
            addGlobalRule(QStringLiteral("T1"), QString::fromUtf8(r));
        for (const Source& s : c.lines)
            source(2, QString::fromLatin1(s.account), s.debit, s.credit);
        callInto30(QStringLiteral("T1"));
        // The whole list is compared, so an extra line fails the case as surely as a wrong amount.
        // An empty list means that the call must finish without writing a line.
        EXPECT_EQ(written(30), c.expected);
    }
    // The monthly balance of the target receives both sides.
    clearAll();
    addGlobalRule(QStringLiteral("T1"), QStringLiteral("402 WN 100 700 WN"));
    addGlobalRule(QStringLiteral("T1"), QStringLiteral("403 MA 100 700 MA"));
    source(2, QStringLiteral("402"), 10000, 0);
    source(2, QStringLiteral("403"), 0, 4000);
    callInto30(QStringLiteral("T1"));
    // The two rules share one balance row: 10000 cents of debit from 402 and 4000 of credit from
    // 403. The first two numbers stay 0, since the posting touches the month's turnover and not
    // its opening amounts.
    EXPECT_EQ(balance(QStringLiteral("700"), period(5)), (std::vector<qint64>{0, 0, 10000, 4000}));
}

// The result goes back into the register it was computed from, so a repeated run meets its own
// earlier lines. It has to take them out, together with their share of the monthly balance, before
// it writes the new ones.
TEST_F(AutomatRun, EachRegisterIntoItselfReplacesItsEarlierLines) {
    // Per-register rules: register 2 and register 4 each have their own.
    addRule({QStringLiteral("Z"), QStringLiteral("2"), 2}, QStringLiteral("402 WN 100 502 WN"));
    addRule({QStringLiteral("S"), QStringLiteral("4"), 4}, QStringLiteral("7 MA 100 8 MA"));
    addGlobalRule(QStringLiteral("G"), QStringLiteral("4 WN 100 9 WN")); // not applied
    source(2, QStringLiteral("402"), 10000, 0);
    source(4, QStringLiteral("701"), 0, 2500);
    auto rq = request();
    rq.separateResultRegister = false;
    // The second round expects the same figures as the first. If lines were added instead of
    // replaced, 502 would appear twice and its balance would be 20000 cents instead of 10000.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(run(rq, {2, 4}, 0), RunOutcome::Done);
        EXPECT_EQ(written(2), QStringList{"502|100.00|0.00"});
        EXPECT_EQ(written(4), QStringList{"8|0.00|25.00"});
        EXPECT_EQ(balance(QStringLiteral("502"), period(5)), (std::vector<qint64>{0, 0, 10000, 0}));
    }
    const QStringList detail = writtenDetail(2);
    ASSERT_EQ(detail.size(), 1);
    // The detail text begins with account, debit, credit, document mark and date, so sections 3
    // and 4 are the mark and the day. Section 5 is not compared.
    EXPECT_EQ(detail.at(0).section(u'|', 3, 4), QStringLiteral("AUTO|") + may(20).toString("dd.MM"));
    EXPECT_EQ(detail.at(0).section(u'|', 6), QStringLiteral("PK"));
    EXPECT_EQ(ui().messages().last(), kDone);
}

TEST_F(AutomatRun, RegistersIntoOneResultRegisterTheFirstClearsTheNextAdd) {
    addGlobalRule(QStringLiteral("G"), QStringLiteral("$ WN 100 9$ WN")); // a first $: every account passes
    // Registers 2 and 3 hold the same account on purpose. Both calls produce target 94, which
    // shows whether the second call adds its own line or disturbs the first one's.
    source(2, QStringLiteral("4"), 1000, 0);
    source(3, QStringLiteral("4"), 2000, 0);
    source(4, QStringLiteral("5"), 4000, 0);
    // An earlier run's line in the result register, made by another register.
    Line old;
    old.period = period(5);
    old.reg = 30;
    old.account = QStringLiteral("999");
    old.debit = 100;
    old.document = QStringLiteral("AUTO");
    add(old);
    // RODZ_REK 8 is the kind that automatic lines carry. Without this change the old line would
    // not pass for the result of an earlier run, and the clearing would not be tested.
    exec(QStringLiteral("UPDATE FK_%1 SET RODZ_REK = 8 WHERE REJ = 30").arg(year()));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(run(request(QStringLiteral("G")), {2, 3, 4}, 30), RunOutcome::Done);
        // One line per call and target: the earlier line is gone.
        EXPECT_EQ(written(30), (QStringList{"94|10.00|0.00", "94|20.00|0.00", "95|40.00|0.00"}));
        // Each of the three register calls writes under its own NR_PACZKI. The count stays at
        // three after the second round because the first round's lines were cleared.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_") + year() +
                        QStringLiteral(" WHERE REJ = 30")),
                  3);
    }
    // The old line was inserted without a monthly balance, so taking it out subtracts its 100
    // cents from nothing and leaves -100. The second round finds no such line and subtracts
    // nothing more.
    EXPECT_EQ(balance(QStringLiteral("999"), period(5)), (std::vector<qint64>{0, 0, -100, 0}));
}

TEST_F(AutomatRun, TheCurrencyRateMultipliesOrDividesAndARateOfZeroWritesNothing) {
    addGlobalRule(QStringLiteral("K"), QStringLiteral("402 WN 100 502 WN"));
    source(2, QStringLiteral("402"), 10000, 0);
    struct Case {
        int item;
        const char* rate;
        QStringList expected;
    };
    // Item 1 multiplies: 100.00 times 4.1234 is 412.34. Item 2 divides: 100.00 by 3 is 33.33 after
    // rounding to cents. Dividing by a rate of 0 must end as a finished run without lines.
    const std::vector<Case> cases = {
        {0, "4.0000", {"502|100.00|0.00"}}, // without a rate the rate is not read
        {1, "4.1234", {"502|412.34|0.00"}},
        {2, "3.0000", {"502|33.33|0.00"}},
        {2, "0", {}},
    };
    // No clearing is needed between cases, because each run replaces the lines of the one before.
    // The last case relies on this: the 33.33 line has to disappear although nothing new is
    // written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto rq = request(QStringLiteral("K"));
        rq.rateItem = c.item;
        rq.rate = core::Decimal::parse(QString::fromLatin1(c.rate)).value();
        EXPECT_EQ(run(rq, {2}, 30), RunOutcome::Done);
        EXPECT_EQ(written(30), c.expected);
    }
}

// Balances are taken account by account before they meet on the target. Account 201 has 500.00 -
// 200.00 = 300.00 on the debit and 202 has 100.00 on the credit, so account 8 gets 300.00 and
// 100.00 side by side, not a net 200.00.
TEST_F(AutomatRun, TheWholeMonthWithTheOpeningRowsIsDatedOnTheMonthsLastDay) {
    addGlobalRule(QStringLiteral("B"), QStringLiteral("2 SA 100 8 SA"));
    source(0, QStringLiteral("201"), 50000, 0); // the month's opening row
    source(2, QStringLiteral("201"), 0, 20000);
    source(4, QStringLiteral("202"), 0, 10000);
    auto rq = request(QStringLiteral("B"));
    rq.withOpeningBalance = true;
    // Only register 2 marked: the whole month is read all the same.
    EXPECT_EQ(run(rq, {2}, 30), RunOutcome::Done);
    const QStringList detail = writtenDetail(30);
    ASSERT_EQ(detail.size(), 1);
    EXPECT_EQ(detail.at(0).section(u'|', 0, 4),
              QStringLiteral("8|300.00|100.00|AUTO|") +
                  core::PeriodLastDate(core::g().ActiveMonth).toString("dd.MM"));

    // Without a separate result register the box does not count.
    rq.separateResultRegister = false;
    ledger::TdmAutoKsiegowanie module(dm());
    ASSERT_TRUE(module.PrepareRun(rq));
    // The request still asks for the opening balance; PrepareRun itself has to drop it when the
    // results go back into their source registers.
    EXPECT_FALSE(module.WithOpeningBalance);
}

TEST_F(AutomatRun, AnUnknownRegisterWritesNothingAndTheOptionMarksLinesWithTheAutomat) {
    addGlobalRule(QStringLiteral("M1"), QStringLiteral("402 WN 100 502 WN"));
    source(2, QStringLiteral("402"), 10000, 0);
    // An unknown register is not an error: the run ends as Done, and the count below proves that
    // no automatic line was written.
    EXPECT_EQ(run(request(QStringLiteral("M1")), {99}, 0), RunOutcome::Done);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() + QStringLiteral(" WHERE RODZ_REK = 8")),
        0);

    core::setProfileOption(QStringLiteral("MarksPostingsWithAutomatId"), true);
    EXPECT_EQ(run(request(QStringLiteral("M1")), {2}, 0), RunOutcome::Done);
    // With the option on, the mark in section 3 is the automat's id instead of AUTO. value(0)
    // gives an empty text when no line exists, so the comparison fails cleanly instead of reading
    // past the list.
    EXPECT_EQ(writtenDetail(2).value(0).section(u'|', 3, 3), QStringLiteral("M1"));
    // A run under the plain mark leaves the automat's lines alone.
    core::setProfileOption(QStringLiteral("MarksPostingsWithAutomatId"), false);
    EXPECT_EQ(run(request(QStringLiteral("M1")), {2}, 0), RunOutcome::Done);
    // One line marked M1 and one marked AUTO remain. A run clears lines by their mark, so changing
    // the option between runs leaves both sets in the ledger.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() + QStringLiteral(" WHERE RODZ_REK = 8")),
        2);
}

// The refusals come at two stages. A wrong date or a blank automat is caught in PrepareRun, before
// registers are offered; a cancelled choice and a closed month show up only in
// RunAutomaticPosting.
TEST_F(AutomatRun, RefusalsLeaveTheLedgerAsItWas) {
    addGlobalRule(QStringLiteral("G"), QStringLiteral("402 WN 100 502 WN"));
    source(2, QStringLiteral("402"), 10000, 0);
    bool offered = false;
    // Stands in for the window where registers are marked. Its flag shows whether a run got as far
    // as asking.
    auto choose = [&](data::DataSet&, QList<int>& chosen) {
        offered = true;
        chosen = {2};
        return true;
    };
    ledger::TdmAutoKsiegowanie module(dm());
    ledger::TdmAutoKsiegowanie::RegisterChoice() = choose;

    auto rq = request(QStringLiteral("G"));
    // One day before the first of May is the nearest date outside the active month, so this checks
    // the month's lower edge.
    rq.date = may(1).addDays(-1);
    EXPECT_FALSE(module.PrepareRun(rq));
    rq = request(QStringLiteral("   "));
    rq.global = true;
    EXPECT_FALSE(module.PrepareRun(rq));
    EXPECT_EQ(ui().messages(), (QStringList{"Data księgowania nie jest z aktywnego miesiąca",
                                            "Nie wybrano definicji automatu !!"}));
    EXPECT_FALSE(offered);

    // A cancelled choice.
    ASSERT_TRUE(module.PrepareRun(request(QStringLiteral("G"))));
    ledger::TdmAutoKsiegowanie::RegisterChoice() = [](data::DataSet&, QList<int>&) { return false; };
    EXPECT_EQ(module.RunAutomaticPosting(), RunOutcome::NothingChosen);

    // A closed month.
    ledger::TdmAutoKsiegowanie::RegisterChoice() = choose;
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(5)));
    // Drops the two earlier refusals so that the closed-month text can be compared as the sole
    // message.
    ui().clear();
    ASSERT_TRUE(module.PrepareRun(request(QStringLiteral("G"))));
    EXPECT_EQ(module.RunAutomaticPosting(), RunOutcome::Failed);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() + QStringLiteral(" WHERE RODZ_REK = 8")),
        0);
    // Every wait state opened by a run has to be closed again, on the failing paths too, or the
    // user would be left with a busy program.
    EXPECT_EQ(ui().waitDepth(), 0);
}

// The registers are posted one after another, and what was posted before a failure is kept.
// Register 2 succeeds, 3 is refused by the server, and 4 must not be tried.
TEST_F(AutomatRun, AFailingRegisterEndsTheRunAndTheRegistersBeforeStayPosted) {
    addRule({QStringLiteral("Z"), QStringLiteral("2"), 2}, QStringLiteral("402 WN 100 502 WN"));
    // A target longer than an account: the server refuses it.
    addRule({QStringLiteral("Z"), QStringLiteral("3"), 3},
            QStringLiteral("4$$$ WN 100 $1234567890123456789 WN"));
    addRule({QStringLiteral("S"), QStringLiteral("4"), 4}, QStringLiteral("402 WN 100 502 WN"));
    // Account 4021 has the four characters that 4$$$ needs, and it also begins with 402. Register
    // 4 would therefore get a line if the run went on, so its empty result proves that the run
    // stopped.
    for (int reg : {3, 4})
        source(reg, QStringLiteral("4021"), 10000, 0);
    source(2, QStringLiteral("402"), 10000, 0);
    auto rq = request();
    rq.separateResultRegister = false;
    EXPECT_EQ(run(rq, {2, 3, 4}, 0), RunOutcome::Failed);
    EXPECT_EQ(written(2), QStringList{"502|100.00|0.00"});
    EXPECT_EQ(written(3), QStringList());
    EXPECT_EQ(written(4), QStringList());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_NE(ui().messages().at(0), kDone);
    EXPECT_EQ(ui().waitDepth(), 0);
}

TEST_F(AutomatRun, TheRegisterChoiceOffersTheRegistersOfTheKind) {
    QStringList offered;
    ledger::TdmAutoKsiegowanie::RegisterChoice() = [&](data::DataSet& ds, QList<int>&) {
        for (ds.first(); !ds.eof(); ds.next())
            offered << ds.value(QStringLiteral("REJ")).toString();
        // Returning false cancels the run after the list has been read, so the ledger stays
        // untouched while the kinds are tried in turn.
        return false;
    };
    addRegister(5, QStringLiteral("N"), QStringLiteral("Noty"));
    ledger::TdmAutoKsiegowanie module(dm());
    // The kinds overlap: register 3 is offered under both Z and D, and register 5, added with kind
    // N, is listed under D. W offers all six.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("W"), {"2", "3", "4", "5", "7", "30"}},
        {QStringLiteral("Z"), {"2", "3"}},
        {QStringLiteral("S"), {"4"}},
        {QStringLiteral("D"), {"3", "5", "7", "30"}},
    };
    for (const auto& [kind, expected] : cases) {
        offered.clear();
        auto rq = request();
        rq.registerKind = kind;
        ASSERT_TRUE(module.PrepareRun(rq));
        module.RunAutomaticPosting();
        EXPECT_EQ(offered, expected) << kind.toStdString();
    }
}

// The sums of a call must belong to its session. If both logins shared them, the second call could
// run into the first one's uncommitted rows or post amounts that are not its own.
TEST_F(AutomatRun, TwoLoginsRunningAtOnceKeepTheirOwnSums) {
    // Each login's register has its own rules and its own result register;
    // the first login's call is not committed when the second one runs.
    addRule({QStringLiteral("Z"), QStringLiteral("2"), 2}, QStringLiteral("402 WN 100 502 WN"));
    addRule({QStringLiteral("Z"), QStringLiteral("3"), 3}, QStringLiteral("403 WN 100 503 WN"));
    addRegister(31, QStringLiteral("D"), QStringLiteral("Wyniki 2"));
    source(2, QStringLiteral("402"), 10000, 0);
    source(3, QStringLiteral("403"), 7000, 0);
    auto context = [&](int session) {
        ledger::automat::RunContext c;
        c.period = period(5);
        c.year = year();
        c.session = session;
        return c;
    };
    auto call = [&](int reg, int result) {
        ledger::automat::RegisterCall c;
        c.PREJ = reg;
        c.PDATA = may(20);
        c.PRejWyniku = result;
        return c;
    };
    fb::Database& first = dm().IBDatabaseZORV();
    std::unique_ptr<fb::Database> second = secondConnection();
    fb::TransactionOptions noWait;
    // Both transactions run in one thread, so waiting for a lock would hang the test. Without
    // waiting, a conflict is raised at once and ASSERT_NO_THROW reports it.
    noWait.wait = false;
    fb::Transaction t1(first, noWait), t2(*second, noWait);
    core::Save s1(first, t1), s2(*second, t2);
    t1.start();
    t2.start();
    ledger::automat::RunRegisterCall(s1, context(1), call(2, 30));
    ASSERT_NO_THROW(ledger::automat::RunRegisterCall(s2, context(2), call(3, 31)));
    t1.commit();
    t2.commit();
    EXPECT_EQ(written(30), QStringList{"502|100.00|0.00"});
    EXPECT_EQ(written(31), QStringList{"503|70.00|0.00"});
}

} // namespace
} // namespace ledgertest
