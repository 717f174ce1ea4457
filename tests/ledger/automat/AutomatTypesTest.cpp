// Automat types and their rules: the definitions, what a type computes from
// ledger lines and monthly balances, its posting into the type's register
// and the type's own procedure.
#include "ledger/automat/AutomatTypes.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/db/Statements.h"
#include "tests/ledger/automat/AutomatFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::automat::AutomatType;
using ledger::automat::ResultRow;
using ledger::automat::TypeRule;

// Shown after a successful posting; the failing-posting test checks that it stays away.
const QString kPosted = QStringLiteral("Księgowanie według definicji automatu zostało wykonane");

// Rules are stored for a type, ComputeType turns them into result rows without writing to the
// ledger, and RunPosting books those rows in a separate step. The tests can therefore change the
// rows or close the month in between. The ledger and balance tables are emptied first, so each
// expected sum comes from the lines a test adds.
class AutomatTypes : public AutomatTest {
protected:
    void SetUp() override {
        AutomatTest::SetUp();
        exec(QStringLiteral("DELETE FROM FK_") + year());
        exec(QStringLiteral("DELETE FROM FKMIES") + year());
    }
    // "SKAD CO PROCENT DOKAD STRONA SBK WAR [REJ]".
    static TypeRule typeRule(const QString& text) {
        // Splitting at every single blank keeps empty fields: " WN 100  WN R 0" gives an empty
        // source and an empty target. A missing last field reads as register 0, which puts no
        // limit on the registers.
        const QStringList f = text.split(u' ');
        TypeRule r;
        r.SKAD = f.value(0);
        r.CO = f.value(1);
        r.PROCENT = core::Decimal::parse(f.value(2)).value_or(core::Decimal());
        r.DOKAD = f.value(3);
        r.STRONA = f.value(4);
        r.SBK = f.value(5);
        r.WAR = f.value(6).toInt();
        r.REJ = f.value(7).toInt();
        return r;
    }
    // Writes the rule straight into the table, without the checks of SaveTypeRule. Tests can so
    // store rules with an unknown side or blank patterns and see what the computation makes of
    // them.
    void addTypeRule(const QString& id, const QString& text) {
        const TypeRule r = typeRule(text);
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral(
                        "INSERT INTO AUTO_FKNEW (TYP, ID, REJ, LP, SKAD, CO, PROCENT, DOKAD, STRONA, SBK, "
                        "WAR) VALUES ('A', :ID, :REJ, 0, :SKAD, :CO, :PROCENT, :DOKAD, :STRONA, :SBK, :WAR)"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("REJ"), r.REJ},
                     {QStringLiteral("SKAD"), r.SKAD},
                     {QStringLiteral("CO"), r.CO},
                     {QStringLiteral("PROCENT"), r.PROCENT},
                     {QStringLiteral("DOKAD"), r.DOKAD},
                     {QStringLiteral("STRONA"), r.STRONA},
                     {QStringLiteral("SBK"), r.SBK},
                     {QStringLiteral("WAR"), r.WAR}});
    }
    // A monthly-balance row: wn0, ma0, wn, ma in cents.
    void addBalance(const QString& account, const QString& per, qint64 wn0, qint64 ma0, qint64 wn,
                    qint64 ma) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO FKMIES") + year() +
                        QStringLiteral(" (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, TYP) "
                                       "VALUES (:K, :P, :WN0, :MA0, :WN, :MA, 'B')"),
                    {{QStringLiteral("K"), account},
                     {QStringLiteral("P"), per},
                     {QStringLiteral("WN0"), core::Money::fromCents(wn0)},
                     {QStringLiteral("MA0"), core::Money::fromCents(ma0)},
                     {QStringLiteral("WN"), core::Money::fromCents(wn)},
                     {QStringLiteral("MA"), core::Money::fromCents(ma)}});
    }
    AutomatType type(const QString& id = QStringLiteral("T1"), int reg = 30) {
        return {id, QStringLiteral("Przeksięgowanie kosztów"), reg};
    }
    ledger::automat::ComputeContext context(const QString& file = {}) {
        return {core::ActivePeriod(), core::GetActiveYear(), file};
    }
    static QStringList text(const std::vector<ResultRow>& rows) {
        QStringList out;
        for (const ResultRow& r : rows)
            out << r.KONTO + u'|' + r.KWOTA_WN.toString() + u'|' + r.KWOTA_MA.toString();
        return out;
    }
    QStringList compute(const AutomatType& t) {
        // A failed computation becomes the word "failed", so a comparison shows it as a difference
        // and does not mistake it for an empty result.
        const auto rows = ledger::automat::ComputeType(dm().IBDatabaseZORV(), t, context());
        return rows ? text(*rows) : QStringList{QStringLiteral("failed")};
    }
    std::vector<ResultRow> result(const AutomatType& t) {
        return ledger::automat::ComputeType(dm().IBDatabaseZORV(), t, context()).value();
    }
    // Document PK/7 and first position 4 are fixed here; the posted lines are expected to be
    // numbered from 4 upwards.
    ledger::automat::PostingRequest posting(const AutomatType& t) {
        return {t, core::ActivePeriod(), QStringLiteral("PK/7"), 4};
    }
    // "REJ|LP_REJ|KONTO|WN|MA|NR_DOWODU|NUMFAK|NR_DOK|DATA|TRESC" of the lines of kind 8.
    QStringList posted() {
        // The casts fix two decimals, so amounts compare as text. Sorting by position shows the
        // order in which the rows were booked.
        return rows(QStringLiteral(
                        "SELECT REJ, LP_REJ, TRIM(KONTO), CAST(KWOTA_WN AS NUMERIC(15,2)), "
                        "CAST(KWOTA_MA AS NUMERIC(15,2)), NR_DOWODU, NUMFAK, NR_DOK, DATA, TRESC FROM FK_") +
                    year() + QStringLiteral(" WHERE RODZ_REK = 8 ORDER BY LP_REJ, KONTO"));
    }
    QString lastDay() const {
        // The period has the form year, dot, month, while PeriodLastDate takes the month first:
        // "2024.05" is rearranged to "052024".
        return core::PeriodLastDate(core::ActivePeriod().mid(5, 2) + core::ActivePeriod().left(4))
            .toString(QStringLiteral("yyyy-MM-dd"));
    }
};

TEST_F(AutomatTypes, TargetPatternsTakeTheSourceAccountsCharacters) {
    struct Case {
        const char *skad, *dokad, *account, *expected;
    };
    // A target mark with nothing to take becomes 0: 40? with target 50_ gives 500, and so does
    // account 40, which has no third character. A % in the target is not a mark and stays as it
    // is.
    const Case cases[] = {
        {"40?", "50?", "403", "503"},   {"40?", "50_", "403", "500"}, {"4?_?", "9??_", "4123", "9132"},
        {"4__", "7_-_", "456", "75-6"}, {"40?", "50?", "40", "500"},  {"4%", "5%", "412", "5%"},
        {"40_", "50?", "403", "500"},   {"401", "???", "401", "000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ledger::automat::TargetAccount(c.skad, c.dokad, c.account), QString(c.expected))
            << c.skad << " " << c.dokad << " " << c.account;
}

// Several rules and accounts can meet on one target row. The cases fix what is summed first, how
// the sign and the condition work, and when a row appears at all.
TEST_F(AutomatTypes, ComputeAddsEachRulesAmountsToItsTargets) {
    struct Src {
        int reg;
        const char* account;
        qint64 debit, credit;
    };
    struct Case {
        const char* what;
        std::vector<const char*> rules;
        std::vector<Src> lines;
        QStringList expected;
    };
    // The condition is tested on each account's balance and the percentage is applied to the sum.
    // With condition 1, 401 at 10.00 is left out, -4.00 and -6.00 add up to -10.00, and 50 percent
    // gives -5.00. On side SA a negative balance of 4.00 is taken off the credit, so with 10.00
    // from another rule 6.00 remains.
    const std::vector<Case> cases = {
        {"each 40? account moves to its 50? account",
         {"40? WN 100 50? WN R 0"},
         {{2, "401", 10000, 0}, {2, "409", 5000, 0}, {2, "410", 700, 0}},
         {"501|100.00|0.00", "509|50.00|0.00"}},
        {"a '_' target without one in the source takes 0",
         {"40? WN 100 50_ MA K 0"},
         {{2, "401", 10000, 0}, {2, "409", 5000, 0}},
         {"500|0.00|150.00"}},
        {"a % source with a fixed target sums every account",
         {"4% WN 100 700 WN R 0"},
         {{2, "401", 100, 0}, {3, "4105", 200, 0}, {2, "501", 400, 0}, {4, "4", 800, 0}},
         {"700|11.00|0.00"}},
        {"negative balances only, summed before the percentage",
         {"40? SA 50 700 WN R 1"},
         {{2, "401", 1000, 0}, {2, "402", 0, 400}, {2, "403", 0, 600}},
         {"700|-5.00|0.00"}},
        {"positive balances only",
         {"40? SA 100 700 MA R 2"},
         {{2, "401", 1000, 0}, {2, "402", 0, 400}},
         {"700|0.00|10.00"}},
        {"a negative balance on the SA side lowers the credit total",
         {"401 SA 100 700 SA R 0", "402 MA 100 700 MA R 0"},
         {{2, "401", 0, 400}, {2, "402", 0, 1000}},
         {"700|0.00|6.00"}},
        {"a positive balance on the SA side is debit",
         {"401 SA 100 700 SA R 0"},
         {{2, "401", 1000, 300}},
         {"700|7.00|0.00"}},
        {"percentage 0 counts as 100, a negative one reverses",
         {"401 WN 0 700 WN R 0", "401 WN -50 701 WN R 0"},
         {{2, "401", 1000, 0}},
         {"700|10.00|0.00", "701|-5.00|0.00"}},
        {"the percentage is rounded half away from zero",
         {"401 WN 50 700 WN R 0", "401 WN -50 701 WN R 0"},
         {{2, "401", 5, 0}},
         {"700|0.03|0.00", "701|-0.03|0.00"}},
        {"month opening rows never count",
         {"401 WN 100 700 WN R 0"},
         {{0, "401", 9900, 0}, {2, "401", 100, 0}},
         {"700|1.00|0.00"}},
        {"a rule register reads only its lines",
         {"401 WN 100 700 WN R 0 3"},
         {{2, "401", 100, 0}, {3, "401", 200, 0}},
         {"700|2.00|0.00"}},
        {"a target row is found whatever its letter case",
         {"401 WN 100 70a WN R 0", "402 WN 100 70A WN R 0"},
         {{2, "401", 100, 0}, {2, "402", 200, 0}},
         {"70a|3.00|0.00"}},
        {"an unknown side keeps a row with zero totals",
         {"401 WN 100 700 XX R 0"},
         {{2, "401", 100, 0}},
         {"700|0.00|0.00"}},
        {"blank patterns are skipped", {" WN 100  WN R 0"}, {{2, "401", 100, 0}}, {}},
        {"a source with no amount adds nothing", {"401 WN 100 700 WN R 0"}, {{2, "401", 0, 100}}, {}},
    };
    for (const Case& c : cases) {
        // Rules and ledger lines are cleared for each case. The monthly balances need no clearing,
        // because the rules here use sources R and K, which read ledger lines.
        exec(QStringLiteral("DELETE FROM AUTO_FKNEW"));
        exec(QStringLiteral("DELETE FROM FK_") + year());
        for (const char* r : c.rules)
            addTypeRule(QStringLiteral("T1"), r);
        for (const Src& s : c.lines)
            source(s.reg, s.account, s.debit, s.credit);
        EXPECT_EQ(compute(type()), c.expected) << c.what;
    }
}

// Lines of kind 8 are results of an automat; counting them would feed a result back into its own
// source. The filter must still accept a missing kind, since in SQL a plain comparison with NULL
// is not true and would drop such lines.
TEST_F(AutomatTypes, LinesOfAnyAutomatNeverCountAsSources) {
    addTypeRule(QStringLiteral("T1"), QStringLiteral("401 WN 100 700 WN R 0"));
    source(2, QStringLiteral("401"), 100, 0);
    source(2, QStringLiteral("401"), 5000, 0);
    // The 50.00 line is picked out by its amount and turned into an automatic one. The 2.00 line
    // gets a missing kind below, so 1.00 + 2.00 = 3.00 has to remain.
    exec(QStringLiteral("UPDATE FK_") + year() + QStringLiteral(" SET RODZ_REK = 8 WHERE KWOTA_WN = 50"));
    source(2, QStringLiteral("401"), 200, 0);
    exec(QStringLiteral("UPDATE FK_") + year() + QStringLiteral(" SET RODZ_REK = NULL WHERE KWOTA_WN = 2"));
    EXPECT_EQ(compute(type()), QStringList{"700|3.00|0.00"});
}

TEST_F(AutomatTypes, BalanceCodesReadTheirColumnsAndMonths) {
    // The four rows are January, February, the active month May, and December. Their amounts
    // double from row to row, so a sum tells which months went into it, and December must not show
    // up in any of them.
    const QString first = core::GetActiveYear() + QStringLiteral(".01");
    const QString now = core::ActivePeriod();
    const QString before = core::GetActiveYear() + QStringLiteral(".02");
    const QString after = core::GetActiveYear() + QStringLiteral(".12");
    addBalance(QStringLiteral("401"), first, 100, 1, 1000, 10000);
    addBalance(QStringLiteral("401"), before, 200, 2, 2000, 20000);
    addBalance(QStringLiteral("401"), now, 400, 4, 4000, 40000);
    addBalance(QStringLiteral("401"), after, 800, 8, 8000, 80000);
    struct Case {
        const char* code;
        const char* expected;
    };
    // The codes in groups: WN, MA and SA are the month's turnover; B codes read January's opening
    // and P codes the active month's opening. O codes add the turnover from January to the active
    // month: 10.00 + 20.00 + 40.00 = 70.00. K codes add the month's opening to its turnover: 4.00
    // + 40.00 = 44.00 debit, 400.04 credit, so KS is -356.04.
    const Case cases[] = {
        {"WN", "40.00"},  {"MA", "400.00"},  {"SA", "-360.00"}, {"BW", "1.00"},   {"BM", "0.01"},
        {"BS", "0.99"},   {"PW", "4.00"},    {"PM", "0.04"},    {"PS", "3.96"},   {"OW", "70.00"},
        {"OM", "700.00"}, {"OS", "-630.00"}, {"KW", "44.00"},   {"KM", "400.04"}, {"KS", "-356.04"},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM AUTO_FKNEW"));
        addTypeRule(QStringLiteral("T1"), QStringLiteral("401 %1 100 700 WN S 0").arg(c.code));
        EXPECT_EQ(compute(type()), QStringList{QStringLiteral("700|%1|0.00").arg(c.expected)}) << c.code;
    }
}

TEST_F(AutomatTypes, FailingQueryEndsTheComputationWithItsError) {
    addTypeRule(QStringLiteral("T1"), QStringLiteral("401 WN 100 700 WN R 0"));
    exec(QStringLiteral("DELETE FROM FK_") + year());
    // A year without its tables cannot be read.
    const auto rows = ledger::automat::ComputeType(dm().IBDatabaseZORV(), type(),
                                                   {core::ActivePeriod(), QStringLiteral("1901"), {}});
    // A failure gives no result at all, which differs from an empty list of rows, and it is
    // reported to the user exactly once.
    EXPECT_FALSE(rows.has_value());
    EXPECT_EQ(ui().messages().size(), 1);
}

TEST_F(AutomatTypes, TheStatementIsRecordedWholeOrReported) {
    addTypeRule(QStringLiteral("T1"), QStringLiteral("40? WN 100 50? WN R 0"));
    source(2, QStringLiteral("401"), 100, 0);
    QTemporaryDir dir;
    // The tmp folder does not exist yet, so recording the statement has to create it.
    const QString good = dir.path() + QStringLiteral("/tmp/auto_fk.sql");
    auto rows = ledger::automat::ComputeType(dm().IBDatabaseZORV(), type(), context(good));
    ASSERT_TRUE(rows);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(written.startsWith(QStringLiteral("SELECT KONTO, SUM(KWOTA_WN) AS KWOTA FROM FK_") + year()));
    EXPECT_TRUE(written.contains(QStringLiteral("KONTO LIKE :KONTO")));
    // The recorded text keeps the parameter in the statement and gives its value in a comment.
    // There the rule's ? has become _, the sign that LIKE uses for one character.
    EXPECT_TRUE(written.contains(QStringLiteral("-- KONTO = 40_")));
    EXPECT_TRUE(ui().messages().isEmpty());

    // An ordinary file stands where a folder would be needed, so the second path cannot be
    // created.
    QFile blocker(dir.path() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = dir.path() + QStringLiteral("/plik/sub/auto_fk.sql");
    rows = ledger::automat::ComputeType(dm().IBDatabaseZORV(), type(), context(bad));
    // The record is an aid and not part of the result: when it cannot be written, the user gets
    // one message and the computed rows are still returned.
    ASSERT_TRUE(rows);
    EXPECT_EQ(text(*rows), QStringList{"501|1.00|0.00"});
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("auto_fk.sql")));
    EXPECT_FALSE(QFile::exists(bad));
    // The folder holds just the blocking file and the first record's folder, so the failed attempt
    // left no partial file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"plik", "tmp"}));
}

// A computed row with both amounts at zero is not posted. Target 700 is in the result, but the
// lines are 490, 501 and 502, numbered 4, 5 and 6 without a gap.
TEST_F(AutomatTypes, PostingWritesTheResultIntoTheTypesRegister) {
    addTypeRule(QStringLiteral("T1"), QStringLiteral("40? WN 100 50? WN R 0"));
    addTypeRule(QStringLiteral("T1"), QStringLiteral("401 WN 100 700 XX R 0"));
    addTypeRule(QStringLiteral("T1"), QStringLiteral("402 MA 100 490 MA R 0"));
    source(2, QStringLiteral("401"), 10000, 0);
    source(2, QStringLiteral("402"), 2500, 1000);
    const auto rows = result(type());
    // Rules in SKAD order, each target row where it first appears.
    EXPECT_EQ(text(rows),
              (QStringList{"700|0.00|0.00", "490|0.00|10.00", "501|100.00|0.00", "502|25.00|0.00"}));
    ASSERT_TRUE(ledger::automat::RunPosting(zapis(), posting(type()), rows));
    EXPECT_EQ(ui().messages().last(), kPosted);
    const QString d = QStringLiteral("31.05"), t = type().OPIS;
    EXPECT_EQ(posted(), (QStringList{"30|4|490|0.00|10.00|PK/7|T1|AUTO|" + d + "|" + t,
                                     "30|5|501|100.00|0.00|PK/7|T1|AUTO|" + d + "|" + t,
                                     "30|6|502|25.00|0.00|PK/7|T1|AUTO|" + d + "|" + t}));
    EXPECT_EQ(balance(QStringLiteral("501"), core::ActivePeriod()), (std::vector<qint64>{0, 0, 10000, 0}));
    EXPECT_EQ(balance(QStringLiteral("490"), core::ActivePeriod()), (std::vector<qint64>{0, 0, 0, 1000}));
    // A posting writes its lines under one shared NR_PACZKI, however many targets it has.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_") + year() +
                    QStringLiteral(" WHERE RODZ_REK = 8")),
              1);
}

// Earlier lines are recognised by the type's id in NUMFAK, not by the register alone. Posting T1
// twice must leave its two lines once and T2's line untouched.
TEST_F(AutomatTypes, PostingAgainReplacesTheTypesEarlierLines) {
    addTypeRule(QStringLiteral("T1"), QStringLiteral("40? WN 100 50? WN R 0"));
    addTypeRule(QStringLiteral("T2"), QStringLiteral("401 WN 100 600 WN R 0"));
    source(2, QStringLiteral("401"), 10000, 0);
    source(2, QStringLiteral("402"), 2500, 0);
    const auto rows = result(type());
    ASSERT_TRUE(ledger::automat::RunPosting(zapis(), posting(type()), rows));
    // Another type's lines in the same register stay.
    ASSERT_TRUE(ledger::automat::RunPosting(zapis(), posting(type(QStringLiteral("T2"))),
                                            result(type(QStringLiteral("T2")))));
    ASSERT_TRUE(ledger::automat::RunPosting(zapis(), posting(type()), rows));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() +
                    QStringLiteral(" WHERE RODZ_REK = 8 AND NUMFAK = 'T1'")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FK_") + year() +
                    QStringLiteral(" WHERE RODZ_REK = 8 AND NUMFAK = 'T2'")),
              1);
    // Replacing a line also takes its old amount out of the monthly balance; otherwise 501 would
    // show 20000 cents after the second posting.
    EXPECT_EQ(balance(QStringLiteral("501"), core::ActivePeriod()), (std::vector<qint64>{0, 0, 10000, 0}));
    EXPECT_EQ(balance(QStringLiteral("502"), core::ActivePeriod()), (std::vector<qint64>{0, 0, 2500, 0}));
}

// Register 0 is accepted as a target like any other number: the posting succeeds and the line is
// stored with REJ 0.
TEST_F(AutomatTypes, TypeWithoutRegisterPostsIntoRegisterZero) {
    addTypeRule(QStringLiteral("T0"), QStringLiteral("401 WN 100 700 WN R 0"));
    source(2, QStringLiteral("401"), 100, 0);
    const AutomatType t = type(QStringLiteral("T0"), 0);
    ASSERT_TRUE(ledger::automat::RunPosting(zapis(), posting(t), result(t)));
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ, TRIM(KONTO) FROM FK_") + year() +
                   QStringLiteral(" WHERE RODZ_REK = 8")),
              QStringList{"0|700"});
}

// Removing the old lines, writing the new ones and changing the balances form one unit. A failure
// in the middle has to bring back the state of the previous posting.
TEST_F(AutomatTypes, FailedPostingLeavesLinesAndBalancesAsTheyWere) {
    addTypeRule(QStringLiteral("T1"), QStringLiteral("40? WN 100 50? WN R 0"));
    source(2, QStringLiteral("401"), 10000, 0);
    source(2, QStringLiteral("402"), 2000, 0);
    source(2, QStringLiteral("403"), 3000, 0);
    auto rows = result(type());
    ASSERT_TRUE(ledger::automat::RunPosting(zapis(), posting(type()), rows));
    const QStringList linesBefore = posted();
    const QStringList balancesBefore = balanceRows(core::ActivePeriod());
    // The third line of the second posting fails.
    exec(QStringLiteral("CREATE TRIGGER T_AUTO_FAIL FOR FK_") + year() +
         QStringLiteral(" BEFORE INSERT AS BEGIN IF (NEW.KONTO = '503') THEN NEW.KWOTA_WN = 1 / 0; END"));
    // Each debit is raised by 1.00, so the second posting differs from the first. If part of it
    // survived, the comparison with the earlier lines and balances would show it.
    for (ResultRow& r : rows)
        r.KWOTA_WN += core::Money::fromCents(100);
    ui().clear();
    EXPECT_FALSE(ledger::automat::RunPosting(zapis(), posting(type()), rows));
    EXPECT_FALSE(ui().shown(kPosted));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(posted(), linesBefore);
    EXPECT_EQ(balanceRows(core::ActivePeriod()), balancesBefore);
}

TEST_F(AutomatTypes, ClosedMonthIsNotPosted) {
    addTypeRule(QStringLiteral("T1"), QStringLiteral("401 WN 100 700 WN R 0"));
    source(2, QStringLiteral("401"), 100, 0);
    // Computed while the month is still open: it is the posting that must refuse a closed month,
    // before it writes anything.
    const auto rows = result(type());
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(core::ActivePeriod()));
    EXPECT_FALSE(ledger::automat::RunPosting(zapis(), posting(type()), rows));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(posted().isEmpty());
}

// The next position follows the highest one used in this register and period, and the document is
// taken from that last position. An empty register starts at 1 without a document.
TEST_F(AutomatTypes, ChoosingATypeContinuesItsRegister) {
    fb::Database& db = dm().IBDatabaseZORV();
    auto start = ledger::automat::StartOfRegister(db, 30, core::ActivePeriod(), core::GetActiveYear());
    EXPECT_EQ(start.NrPk, QString());
    EXPECT_EQ(start.OdLp, 1);
    Line l;
    l.period = core::ActivePeriod();
    l.reg = 30;
    l.account = QStringLiteral("401");
    l.position = 7;
    l.document = QStringLiteral("PK/3");
    add(l);
    l.document = QStringLiteral("PK/5");
    add(l);
    // Position 2 has the greater document PK/9 but is not the last entry, and position 9 belongs
    // to register 31. Neither may count, so the answer is PK/5 and 8.
    l.position = 2;
    l.document = QStringLiteral("PK/9");
    add(l);
    l.position = 9;
    l.reg = 31;
    add(l);
    start = ledger::automat::StartOfRegister(db, 30, core::ActivePeriod(), core::GetActiveYear());
    EXPECT_EQ(start.NrPk, QStringLiteral("PK/5"));
    EXPECT_EQ(start.OdLp, 8);
    // The description has to begin with P_ to name a procedure; the same letters further on do not
    // count. The name is the part before the dash, with blanks removed.
    EXPECT_TRUE(ledger::automat::NamesProcedure(QStringLiteral("P_MOJA - koszty")));
    EXPECT_FALSE(ledger::automat::NamesProcedure(QStringLiteral("Koszty P_MOJA")));
    EXPECT_EQ(ledger::automat::ProcedureName(QStringLiteral("P_MOJA - koszty")), QStringLiteral("P_MOJA"));
    EXPECT_EQ(ledger::automat::ProcedureName(QStringLiteral("P_ MOJA")), QStringLiteral("P_MOJA"));
}

// A new type gets its number from the database, whatever id was typed. The typed id is still
// checked: if a type with it exists, the save is refused and the stored type stays unchanged.
TEST_F(AutomatTypes, TypesAreNumberedByTheirSequence) {
    fb::Database& db = dm().IBDatabaseZORV();
    const auto first =
        ledger::automat::SaveType(db, {QStringLiteral("ABC"), QStringLiteral("Pierwszy"), 30}, true);
    ASSERT_TRUE(first);
    EXPECT_NE(*first, QStringLiteral("ABC"));
    bool number = false;
    first->toInt(&number);
    EXPECT_TRUE(number) << first->toStdString();
    const auto stored = ledger::automat::ReadType(db, *first);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->OPIS, QStringLiteral("Pierwszy"));
    EXPECT_EQ(stored->REJ, 30);
    EXPECT_FALSE(ledger::automat::ReadType(db, QStringLiteral("ABC")));

    EXPECT_FALSE(ledger::automat::SaveType(db, {*first, QStringLiteral("Drugi"), 0}, true));
    EXPECT_EQ(ui().messages(), QStringList{"Istnieje już takie ID!"});
    EXPECT_EQ(ledger::automat::ReadType(db, *first)->OPIS, QStringLiteral("Pierwszy"));

    // With false as the last argument the existing row is changed, and its id is returned
    // unchanged.
    EXPECT_EQ(ledger::automat::SaveType(db, {*first, QStringLiteral("Zmieniony"), 4}, false), *first);
    EXPECT_EQ(ledger::automat::ReadType(db, *first)->OPIS, QStringLiteral("Zmieniony"));
    EXPECT_EQ(ledger::automat::ReadType(db, *first)->REJ, 4);
}

// The rules refer to their type by id alone, so deleting the type must take out exactly the rules
// with that id. Type b's rule is there to show that the others stay.
TEST_F(AutomatTypes, DeletingATypeDeletesItsRules) {
    fb::Database& db = dm().IBDatabaseZORV();
    const QString a = ledger::automat::SaveType(db, {QString(), QStringLiteral("A"), 0}, true).value();
    const QString b = ledger::automat::SaveType(db, {QString(), QStringLiteral("B"), 0}, true).value();
    addTypeRule(a, QStringLiteral("401 WN 100 700 WN R 0"));
    addTypeRule(a, QStringLiteral("402 WN 100 700 WN R 0"));
    addTypeRule(b, QStringLiteral("403 WN 100 700 WN R 0"));
    ASSERT_TRUE(ledger::automat::DeleteType(db, a));
    EXPECT_FALSE(ledger::automat::ReadType(db, a));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, TRIM(SKAD) FROM AUTO_FKNEW")),
              QStringList{b + QStringLiteral("|403")});
}

TEST_F(AutomatTypes, RulesOfTheLedgerTakeOnlyTurnoverCodes) {
    fb::Database& db = dm().IBDatabaseZORV();
    const QString refusal = QStringLiteral("Przy opcji Rejestr/Księga dozwolone jest tylko:\r\nWN,MA,SA");
    struct Case {
        const char *sbk, *co;
        bool allowed;
    };
    // R and K read ledger lines, which offer only turnover, so just WN, MA and SA are allowed. S
    // reads the monthly balances and takes the opening and cumulative codes as well.
    const Case cases[] = {{"R", "WN", true},  {"K", "MA", true}, {"R", "SA", true}, {"R", "BW", false},
                          {"K", "OS", false}, {"S", "BW", true}, {"S", "KS", true}, {"S", "WN", true}};
    for (const Case& c : cases) {
        TypeRule r = typeRule(QStringLiteral("401 %1 100 700 WN %2 0").arg(c.co, c.sbk));
        EXPECT_EQ(ledger::automat::TypeRuleRefusal(r).isEmpty(), c.allowed) << c.sbk << c.co;
    }
    // A stored balance rule switched to the register source is refused on save.
    TypeRule r = typeRule(QStringLiteral("401 BW 100 700 WN S 1 3"));
    const auto key = ledger::automat::SaveTypeRule(db, QStringLiteral("T1"), r);
    ASSERT_TRUE(key);
    // With a key set, SaveTypeRule changes the stored rule instead of adding one. The same check
    // applies, so a valid balance rule cannot be turned into an invalid register rule.
    r.KLUCZ = *key;
    r.SBK = QStringLiteral("R");
    EXPECT_FALSE(ledger::automat::SaveTypeRule(db, QStringLiteral("T1"), r));
    EXPECT_EQ(ui().messages(), QStringList{refusal});
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT TYP, ID, REJ, LP, TRIM(SKAD), CO, TRIM(DOKAD), STRONA, SBK, WAR FROM AUTO_FKNEW")),
              QStringList{"A|T1|3|0|401|BW|700|WN|S|1"});
    // The copy is a row of its own with a new key, so deleting the original below leaves one rule.
    const auto copy =
        ledger::automat::CopyTypeRule(db, QStringLiteral("T1"), typeRule("401 BW 100 700 WN S 1 3"));
    ASSERT_TRUE(copy);
    EXPECT_NE(*copy, *key);
    ASSERT_TRUE(ledger::automat::DeleteTypeRule(db, *key));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AUTO_FKNEW")), 1);
}

// Gives the type tests three stored procedures and a trace table. What a procedure wrote there, or
// that nothing was written, shows whether it ran and whether its work was kept.
class AutomatProcedure : public AutomatTypes {
protected:
    void SetUp() override {
        AutomatTypes::SetUp();
        exec(QStringLiteral("CREATE TABLE T_SLAD (OPIS VARCHAR(80))"));
        // Joins its five parameters into one text, so a single comparison checks both their values
        // and their order.
        exec(QStringLiteral(
            "CREATE PROCEDURE P_MOJA (PROKMC VARCHAR(7), PREJ INTEGER, PLP_REJ INTEGER, PDATA DATE, "
            "PNR_DOWODU VARCHAR(20)) AS BEGIN INSERT INTO T_SLAD VALUES (:PROKMC || '|' || :PREJ || '|' || "
            ":PLP_REJ || '|' || :PDATA || '|' || :PNR_DOWODU); END"));
        // Writes a row first and fails afterwards. The row would remain if the caller did not undo
        // the procedure's work.
        exec(QStringLiteral(
            "CREATE PROCEDURE P_ZLA (PROKMC VARCHAR(7), PREJ INTEGER, PLP_REJ INTEGER, PDATA DATE, "
            "PNR_DOWODU VARCHAR(20)) AS DECLARE VARIABLE X INTEGER; BEGIN INSERT INTO T_SLAD "
            "VALUES ('zapis'); X = 1 / 0; END"));
        // Has a name that qualifies but only two parameters, so it cannot take the five values of
        // a posting.
        exec(QStringLiteral("CREATE PROCEDURE P_INNA (PROKMC VARCHAR(7), PREJ INTEGER) AS BEGIN INSERT INTO "
                            "T_SLAD VALUES ('inna'); END"));
    }
    // Runs the procedure named in the description for register 30. The document PK/7 and position
    // 4 come from posting().
    bool runFor(const QString& opis) {
        AutomatType t{QStringLiteral("7"), opis, 30};
        return ledger::automat::RunTypeProcedure(zapis(), posting(t));
    }
};

// The parameters arrive as period, register, first position, date and document. The date is the
// last day of the active period, not the day of the run.
TEST_F(AutomatProcedure, TheNamedProcedureRunsWithItsFiveParameters) {
    EXPECT_TRUE(runFor(QStringLiteral("P_MOJA - koszty")));
    EXPECT_EQ(ui().messages(), QStringList{"Procedura wykonana!"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT OPIS FROM T_SLAD")),
        QStringList{core::ActivePeriod() + QStringLiteral("|30|4|") + lastDay() + QStringLiteral("|PK/7")});
    EXPECT_EQ(ui().waitDepth(), 0);
}

// Covers a name that does not exist, a procedure with other parameters, and a description with SQL
// text after the name. Each must end in one message without a procedure being run.
TEST_F(AutomatProcedure, NothingRunsWithoutAMatchingProcedure) {
    for (const char* opis : {"P_BRAK - koszty", "P_INNA", "P_MOJA'; DELETE FROM T_SLAD"}) {
        ui().clear();
        EXPECT_FALSE(runFor(opis)) << opis;
        ASSERT_EQ(ui().messages().size(), 1) << opis;
        EXPECT_NE(ui().messages().first(), QStringLiteral("Procedura wykonana!"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SLAD")), 0);
}

// The row written before the division by zero must be gone, so the call and everything it wrote
// are undone together.
TEST_F(AutomatProcedure, AFailingProcedureLeavesNothing) {
    EXPECT_FALSE(runFor(QStringLiteral("P_ZLA")));
    EXPECT_EQ(ui().messages(), QStringList{"Procedura NIE wykonanna !"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SLAD")), 0);
    EXPECT_EQ(ui().waitDepth(), 0);
}

// The procedure would write to the ledger on its own, so the closed month is checked before the
// call, with the same message as for an ordinary posting.
TEST_F(AutomatProcedure, AClosedMonthRunsNoProcedure) {
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(core::ActivePeriod()));
    EXPECT_FALSE(runFor(QStringLiteral("P_MOJA")));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SLAD")), 0);
}

} // namespace
} // namespace ledgertest
