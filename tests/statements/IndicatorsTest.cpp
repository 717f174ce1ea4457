// Economic indicators without windows: the formula language as block text,
// the computation of a group on a fixture of monthly balances (its failures
// leaving the stored month as it was), the definitions' save, the value
// printouts against reviewed references, and the rich-text reports.
#include "statements/indicators/Indicators.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "platform/rtf/Rtf.h"
#include "printing/windows/fQRRichTekst.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/indicators/IndicatorReports.h"
#include "tests/statements/IndicatorFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <stdexcept>

namespace statementtest {
namespace {

using namespace statements::indicators;

// Method 1 works a value out from bracketed references, such as [A.10000], and the text around
// them.
Definition derived(const QString& formula, const QString& condition = {}) {
    Definition d;
    d.metoda = 1;
    d.formula = formula;
    d.warunek = condition;
    return d;
}

// Method 0 sums an expression over the month's balances under a condition. With okres 1 the sum
// runs from the start of the year up to the month.
Definition accounts(const QString& formula, const QString& condition, int okres) {
    Definition d;
    d.metoda = 0;
    d.formula = formula;
    d.warunek = condition;
    d.okres = okres;
    return d;
}

// Each bracket becomes a SELECT into a numbered variable, and the formula is rebuilt around those
// variables. "[A.10000] / [A.20000] * 100" gives two selects, into KWOTA1 and KWOTA2, and then
// KWOTA=KWOTA1 / KWOTA2 * 100. An empty list means that the definition yields no value.
TEST(IndicatorFormulas, TranslateIntoBlockText) {
    const struct {
        const char* name;
        Definition definition;
        QStringList lines;
    } cases[] = {
        {"two references and the text between and after them",
         derived(QStringLiteral("[A.10000] / [A.20000] * 100")),
         {QStringLiteral(
              "  SELECT KWOTA FROM WSK_FK WHERE ROKMC=:PROKMC AND GRUPA='A' AND LP=10000 INTO KWOTA1;"),
          QStringLiteral(
              "  SELECT KWOTA FROM WSK_FK WHERE ROKMC=:PROKMC AND GRUPA='A' AND LP=20000 INTO KWOTA2;"),
          QStringLiteral("  KWOTA=KWOTA1 / KWOTA2 * 100;")}},
        {"the text before the first reference",
         derived(QStringLiteral("100*[A.10000]")),
         {QStringLiteral(
              "  SELECT KWOTA FROM WSK_FK WHERE ROKMC=:PROKMC AND GRUPA='A' AND LP=10000 INTO KWOTA1;"),
          QStringLiteral("  KWOTA=100*KWOTA1;")}},
        {"a group code is upper-cased, an apostrophe in it stays text",
         derived(QStringLiteral("[b'x.10]")),
         {QStringLiteral(
              "  SELECT KWOTA FROM WSK_FK WHERE ROKMC=:PROKMC AND GRUPA='B''X' AND LP=10 INTO KWOTA1;"),
          QStringLiteral("  KWOTA=KWOTA1;")}},
        {"a reference without a point reads the balances under the condition as stored",
         derived(QStringLiteral("[sum(kwota_wn)] - 5"), QStringLiteral("KONTO like '4%'")),
         {QStringLiteral("  SELECT SUM(KWOTA_WN) FROM FKMIES2030 WHERE KONTO like '4%' INTO KWOTA1;"),
          QStringLiteral("  KWOTA=KWOTA1 - 5;")}},
        {"a bracket left open drops the rest",
         derived(QStringLiteral("[A.1] + [A.2")),
         {QStringLiteral(
              "  SELECT KWOTA FROM WSK_FK WHERE ROKMC=:PROKMC AND GRUPA='A' AND LP=1 INTO KWOTA1;"),
          QStringLiteral("  KWOTA=KWOTA1;")}},
        {"no reference, no value", derived(QStringLiteral("100")), {}},
        {"the month's balances",
         accounts(QStringLiteral("kwota_wn-kwota_ma"), QStringLiteral("konto='100'"), 0),
         {QStringLiteral("  Select Sum(KWOTA_WN-KWOTA_MA) FROM FKMIES2030 WHERE ROKMC=:PROKMC AND "
                         "(KONTO='100') INTO KWOTA;")}},
        {"from the start of the year",
         accounts(QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='100'"), 1),
         {QStringLiteral(
             "  Select Sum(KWOTA_WN) FROM FKMIES2030 WHERE ROKMC<=:PROKMC AND (KONTO='100') INTO KWOTA;")}},
        {"a whole select gets the period in place of its first :PROKMC",
         accounts(QStringLiteral("select max(kwota_wn) from fkmies2030"),
                  QStringLiteral("rokmc=':PROKMC' or rokmc=':PROKMC'"), 0),
         {QStringLiteral(
             "  SELECT MAX(KWOTA_WN) FROM FKMIES2030 WHERE ROKMC='2030.03' OR ROKMC=':PROKMC' INTO "
             "KWOTA;")}},
        {"balances without a condition give no value",
         accounts(QStringLiteral("KWOTA_WN"), QString(), 0),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The year of the period picks the balance table, so 2030.03 reads FKMIES2030. Lines are
        // compared exactly, with their two leading blanks. Method 0 upper-cases the formula and
        // the condition, while the condition of a bracketed reference keeps its own case.
        EXPECT_EQ(ValueStatements(c.definition, QStringLiteral("2030.03")), c.lines);
    }
}

// A semicolon is refused only outside quotes. In KONTO='1'';' the doubled apostrophe closes and
// reopens the text, so the semicolon is still inside it. One at the very end is refused too, even
// with nothing after it.
TEST(IndicatorFormulas, SemicolonsOutsideQuotesAreRefused) {
    const struct {
        const char* text;
        bool refused;
    } cases[] = {
        {"KWOTA_WN", false},      {"KONTO='1;2'", false},
        {"KONTO=\"A;B\"", false}, {"KWOTA_WN; DELETE FROM LWFK", true},
        {"KONTO='1'';'", false},  {"KONTO='1' OR 1=1;", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every text is tried in both fields, each time beside a harmless partner, so the answer
        // can only come from the field under test.
        Definition asFormula = accounts(QString::fromUtf8(c.text), QStringLiteral("KONTO='1'"), 0);
        Definition asCondition = accounts(QStringLiteral("KWOTA_WN"), QString::fromUtf8(c.text), 0);
        // An empty refusal means the definition is accepted.
        EXPECT_EQ(!FormulaRefusal(asFormula).isEmpty(), c.refused);
        EXPECT_EQ(!FormulaRefusal(asCondition).isEmpty(), c.refused);
    }
}

// The number alone decides how a line looks. The indent grows from none for 10000 to two blanks
// for 12000, three for 12340 and four for 12345, while 1100 gets none. Bold does not simply follow
// depth: 10100 is bold although 12000 is not.
TEST(IndicatorFormulas, PrintedLookFollowsTheTree) {
    const struct {
        int lp;
        const char* id;
        bool bold;
    } cases[] = {
        {10000, "A", true},     {12000, "  A", false},   {10100, "   A", true},
        {12340, "   A", false}, {12345, "    A", false}, {1100, "A", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lp);
        EXPECT_EQ(IndentedId(c.lp, QStringLiteral("A")), QString::fromUtf8(c.id));
        EXPECT_EQ(PrintedBold(c.lp), c.bold);
    }
}

// ---- the computation ----

class IndicatorComputation : public IndicatorTest {};

TEST_F(IndicatorComputation, ReplacesTheGroupsMonthFromBalancesAndEarlierValues) {
    ensureBalances(year());
    // January to April hold 10, 20, 30 and 40 in KWOTA_WN and 1 each in KWOTA_MA. April is there
    // to show that a sum from the start of the year stops at the month computed.
    for (int m = 1; m <= 4; ++m)
        balance(year(), QStringLiteral("100"), period(year(), m), 0, 0, 10 * m, 1);
    balance(year(), QStringLiteral("200"), period(year(), 3), 0, 0, 5, 0);
    const QString march = period(year(), 3);
    // From the start of the year to March: 10 + 20 + 30 = 60.00; with April it would be 100.
    define(QStringLiteral("A"), 10000, QStringLiteral("S1"), QStringLiteral("Narastająco"), 0,
           QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='100'"), 1);
    // March alone, over both accounts: (30 - 1) + (5 - 0) = 34.00. The lower-case formula must
    // work as well.
    define(QStringLiteral("A"), 20000, QStringLiteral("S2"), QStringLiteral("Miesiąc"), 0,
           QStringLiteral("kwota_wn-kwota_ma"), QStringLiteral("KONTO LIKE '%0'"), 0);
    // Uses the two values computed just before: 60 / 34 * 100 = 176.47.
    define(QStringLiteral("A"), 30000, QStringLiteral("P"), QStringLiteral("Procent"), 1,
           QStringLiteral("[A.10000] / [A.20000] * 100"));
    // Nothing is stored under 99999, so it counts as zero and the result is 60.00. The second
    // reference of the indicator before held 34, which must not linger here. The apostrophes in ID
    // and OPIS have to survive the way into the stored row.
    define(QStringLiteral("A"), 40000, QStringLiteral("O'K"), QStringLiteral("Brak 'drugiego'"), 1,
           QStringLiteral("[A.10000] + [A.99999]"));
    // The group code in a reference is upper-cased, so this looks for group B and misses the 7
    // stored under b. The missing value counts as zero and the result is 1.00.
    define(QStringLiteral("A"), 50000, QStringLiteral("L"), QStringLiteral("Mała grupa"), 1,
           QStringLiteral("[b.10000] + 1"));
    // Without a formula there is no value, so this definition must leave no row at all, not a row
    // with zero.
    define(QStringLiteral("A"), 60000, QStringLiteral("N"), QStringLiteral("Bez formuły"), 1, QString());
    value(QStringLiteral("b"), march, 10000, QStringLiteral("mała"), 7);
    // A leftover of the same month without a definition; the run has to remove it, because it
    // replaces the month as a whole.
    value(QStringLiteral("A"), march, 77777, QStringLiteral("stary"), 1);
    // Another month of the same group, which the run must leave alone.
    value(QStringLiteral("A"), period(year(), 2), 10000, QStringLiteral("luty"), 2);

    ASSERT_TRUE(ComputeGroup(dm(), QStringLiteral("A"), march)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("A"), march),
              (QStringList{"10000|S1|Narastająco|60.00", "20000|S2|Miesiąc|34.00", "30000|P|Procent|176.47",
                           "40000|O'K|Brak 'drugiego'|60.00", "50000|L|Mała grupa|1.00"}));
    EXPECT_EQ(stored(QStringLiteral("A"), period(year(), 2)), QStringList{"10000|A|luty|2.00"});
    EXPECT_EQ(stored(QStringLiteral("b"), march), QStringList{"10000|A|mała|7.00"});
    // A run also leaves an entry in the change log, COROBIL, that names the group.
    EXPECT_TRUE(
        fb::exists(dm().IBDatabaseZORV(), QStringLiteral("SELECT 1 FROM COROBIL WHERE OPERACJA STARTING WITH "
                                                         "'OBLICZ. WSKA' AND OPIS CONTAINING 'GRUPA=A'")));
}

TEST_F(IndicatorComputation, AChangedDefinitionCountsAtOnceAndAStatementSeesTheValuesBeforeIt) {
    ensureBalances(year());
    balance(year(), QStringLiteral("100"), period(year(), 3), 0, 0, 10, 0);
    balance(year(), QStringLiteral("200"), period(year(), 3), 0, 0, 3, 0);
    const QString march = period(year(), 3);
    define(QStringLiteral("H"), 10000, QStringLiteral("S"), QStringLiteral("Konto"), 0,
           QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='100'"));
    // A user's own statement reading the group's values sees those computed before it.
    define(QStringLiteral("H"), 20000, QStringLiteral("Q"), QStringLiteral("Zapytanie"), 0,
           QStringLiteral("SELECT SUM(KWOTA)*2 FROM WSK_FK"),
           QStringLiteral("ROKMC=:PROKMC AND GRUPA='H' AND LP=10000"));
    // A second balance sum follows the query, so sums lie on both sides of it. 10000 has to be
    // stored before the query runs, or the query would find nothing to double.
    define(QStringLiteral("H"), 30000, QStringLiteral("R"), QStringLiteral("Drugie konto"), 0,
           QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='200'"));
    ASSERT_TRUE(ComputeGroup(dm(), QStringLiteral("H"), march)) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("H"), march),
              (QStringList{"10000|S|Konto|10.00", "20000|Q|Zapytanie|20.00", "30000|R|Drugie konto|3.00"}));

    // Another workstation changes a condition: the next computation uses it.
    exec(QStringLiteral("UPDATE LWFK SET WARUNEK='KONTO=''200''' WHERE GRUPA='H' AND LP=10000"));
    ASSERT_TRUE(ComputeGroup(dm(), QStringLiteral("H"), march)) << ui().messages().join(u'\n').toStdString();
    // Account 200 holds 3, so 10000 turns from 10.00 to 3.00 and the query that doubles it from
    // 20.00 to 6.00.
    EXPECT_EQ(stored(QStringLiteral("H"), march),
              (QStringList{"10000|S|Konto|3.00", "20000|Q|Zapytanie|6.00", "30000|R|Drugie konto|3.00"}));
}

// Neither definition yields a statement: the first sums balances without a condition, the second
// has no reference in its formula. The run still succeeds and clears the old value, so an empty
// month is a valid result and not a failure.
TEST_F(IndicatorComputation, AGroupWithoutValuesEmptiesItsMonth) {
    const QString march = period(year(), 3);
    define(QStringLiteral("E"), 10000, QStringLiteral("X"), QStringLiteral("Bez warunku"), 0,
           QStringLiteral("KWOTA_WN"));
    define(QStringLiteral("E"), 20000, QStringLiteral("Y"), QStringLiteral("Bez odwołań"), 1,
           QStringLiteral("12"));
    value(QStringLiteral("E"), march, 10000, QStringLiteral("stary"), 3);
    ASSERT_TRUE(ComputeGroup(dm(), QStringLiteral("E"), march));
    EXPECT_TRUE(stored(QStringLiteral("E"), march).isEmpty());
}

TEST_F(IndicatorComputation, AFailedRunKeepsTheStoredMonth) {
    ensureBalances(year());
    const QString march = period(year(), 3);
    // The eleventh reference needs a variable KWOTA11, and it is this name that the error message
    // brings back.
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QStringLiteral("[F.%1]").arg(i);
    const struct {
        const char* name;
        QString formula;
        QString expectedText; // a part of the message shown
        bool logged;          // the text that failed is in the change log all the same
    } cases[] = {
        {"eleven references", eleven.join(u'+'), QStringLiteral("KWOTA11"), true},
        {"a division by zero", QStringLiteral("[F.1] / [F.2]"), QStringLiteral("divide by zero"), true},
        {"a semicolon stored by another program", QStringLiteral("[F.1];DELETE FROM LWFK"),
         QStringLiteral("nie może zawierać znaku"), false},
    };
    // Finds the log entry of a run of group F. Where it is expected, the entry has outlived the
    // undoing of the values. A refused semicolon stops the run earlier, so nothing is logged then.
    const QString logged = QStringLiteral(
        "SELECT 1 FROM COROBIL WHERE OPERACJA STARTING WITH 'OBLICZ. WSKA' AND OPIS CONTAINING 'GRUPA=F'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM LWFK WHERE GRUPA='F'"));
        // Only F.1 is stored. The missing F.2 counts as zero, which is what makes "[F.1] / [F.2]"
        // a division by zero.
        value(QStringLiteral("F"), march, 1, QStringLiteral("jeden"), 1);
        define(QStringLiteral("F"), 10000, QStringLiteral("Z"), QStringLiteral("Zły"), 1, c.formula);
        // Drops the messages of the case before, so that they cannot satisfy this one's check.
        ui().clear();
        EXPECT_FALSE(ComputeGroup(dm(), QStringLiteral("F"), march));
        EXPECT_TRUE(ui().messages().join(u'\n').contains(c.expectedText, Qt::CaseInsensitive))
            << ui().messages().join(u'\n').toStdString();
        // The old value is still there although a run starts by replacing the month, so the
        // removal is undone together with the rest.
        EXPECT_EQ(stored(QStringLiteral("F"), march), QStringList{"1|A|jeden|1.00"});
        EXPECT_EQ(fb::exists(dm().IBDatabaseZORV(), logged), c.logged);
        // A failed run must also end its wait state, or the application would go on looking busy.
        EXPECT_EQ(ui().waitDepth(), 0);
        // Values and log entries are removed for the next case: its own value would otherwise
        // stand beside this one, and an old log entry would pass for a new one.
        exec(QStringLiteral("DELETE FROM WSK_FK WHERE GRUPA='F'"));
        exec(QStringLiteral("DELETE FROM COROBIL"));
    }
}

TEST_F(IndicatorComputation, AGroupLargerThanOneRequestIsComputedWhole) {
    ensureBalances(year());
    balance(year(), QStringLiteral("100"), period(year(), 3), 0, 0, 4, 0);
    const QString march = period(year(), 3);
    // The numbers run from 10000 to 10149, enough definitions to fill more than one block.
    for (int i = 0; i < 150; ++i)
        define(QStringLiteral("G"), 10000 + i, QStringLiteral("W"), QStringLiteral("Wskaźnik"), 0,
               QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='100'"));
    // Checks the premise of the test. If the whole group fitted into one block, the rest would say
    // nothing about several.
    ASSERT_GT(ComputeBlocks(ReadDefinitions(dm().IBDatabaseZORV(), QStringLiteral("G")), march).size(), 1);
    value(QStringLiteral("G"), march, 1, QStringLiteral("stary"), 1);
    ASSERT_TRUE(ComputeGroup(dm(), QStringLiteral("G"), march)) << ui().messages().join(u'\n').toStdString();
    const QStringList rows = stored(QStringLiteral("G"), march);
    ASSERT_EQ(rows.size(), 150);
    EXPECT_EQ(rows.last(), QStringLiteral("10149|W|Wskaźnik|4.00"));

    // A failure in the last block takes back what the first ones did.
    define(QStringLiteral("G"), 90000, QStringLiteral("Z"), QStringLiteral("Zły"), 1,
           QStringLiteral("1 / [G.1]"));
    // The first run removed the value under number 1, so [G.1] counts as zero and 1 / [G.1] fails.
    // Number 90000 puts this definition after all the others.
    EXPECT_FALSE(ComputeGroup(dm(), QStringLiteral("G"), march));
    EXPECT_EQ(stored(QStringLiteral("G"), march), rows);
}

// A window keeps its computation with the blocks prepared: each run reads
// what changed since the one before (balances, descriptions, definitions), a
// failed run leaves it usable, and another group has blocks of its own.
TEST_F(IndicatorComputation, AKeptComputationRunsAgainWithWhatChangedMeanwhile) {
    ensureBalances(year());
    balance(year(), QStringLiteral("100"), period(year(), 3), 0, 0, 10, 0);
    const QString march = period(year(), 3);
    define(QStringLiteral("K"), 10000, QStringLiteral("S"), QStringLiteral("Konto"), 0,
           QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='100'"));
    // Doubles the value above it, so each change of the balance has to show in both rows.
    define(QStringLiteral("K"), 20000, QStringLiteral("D"), QStringLiteral("Podwójne"), 1,
           QStringLiteral("[K.10000] * 2"));
    // Sums KWOTA_WN+1, so with a balance of 15 it gives 16.00. A value of its own makes a mix-up
    // with the blocks of group K visible.
    define(QStringLiteral("M"), 10000, QStringLiteral("T"), QStringLiteral("Inna grupa"), 0,
           QStringLiteral("KWOTA_WN+1"), QStringLiteral("KONTO='100'"));
    // One object serves all the runs; a new one for each would hide anything left over from the
    // run before.
    GroupComputation computation(dm());
    const struct {
        const char* name;
        QString change; // made by another workstation before the run
        QString group;
        bool ok;
        QStringList stored; // the group's month after the run
    } runs[] = {
        {"the first run", {}, QStringLiteral("K"), true, {"10000|S|Konto|10.00", "20000|D|Podwójne|20.00"}},
        {"a balance changed",
         QStringLiteral("UPDATE FKMIES%1 SET KWOTA_WN=15 WHERE KONTO='100'").arg(year()),
         QStringLiteral("K"),
         true,
         {"10000|S|Konto|15.00", "20000|D|Podwójne|30.00"}},
        {"a description of a summed value changed",
         QStringLiteral("UPDATE LWFK SET OPIS='Nowy' WHERE GRUPA='K' AND LP=10000"),
         QStringLiteral("K"),
         true,
         {"10000|S|Nowy|15.00", "20000|D|Podwójne|30.00"}},
        // The failure comes while the kept block's rows are read: the next run
        // of the same text starts from a closed cursor.
        {"a definition dividing by a zero credit added",
         QStringLiteral("INSERT INTO LWFK (GRUPA, LP, ID, OPIS, TYP, METODA, KOLEJNOSC, OKRES, FORMULA, "
                        "WARUNEK) VALUES ('K', 30000, 'Z', 'Dzielone', 0, 0, 0, 0, 'KWOTA_WN/KWOTA_MA', "
                        "'KONTO=''100''')"),
         QStringLiteral("K"),
         false,
         {"10000|S|Nowy|15.00", "20000|D|Podwójne|30.00"}},
        {"the credit given",
         QStringLiteral("UPDATE FKMIES%1 SET KWOTA_MA=5 WHERE KONTO='100'").arg(year()),
         QStringLiteral("K"),
         true,
         {"10000|S|Nowy|15.00", "20000|D|Podwójne|30.00", "30000|Z|Dzielone|3.00"}},
        {"another group", {}, QStringLiteral("M"), true, {"10000|T|Inna grupa|16.00"}},
        {"back to the first group",
         QStringLiteral("UPDATE FKMIES%1 SET KWOTA_WN=2 WHERE KONTO='100'").arg(year()),
         QStringLiteral("K"),
         true,
         {"10000|S|Nowy|2.00", "20000|D|Podwójne|4.00", "30000|Z|Dzielone|0.40"}},
    };
    // The runs build on one another and their order matters, because each change stays in the
    // database. The definition that divides by a zero credit fails its own run, then gives 15 / 5
    // = 3.00 once the credit is 5, and 2 / 5 = 0.40 in the last run.
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        if (!run.change.isEmpty()) exec(run.change);
        ui().clear();
        EXPECT_EQ(computation.Compute(run.group, march), run.ok) << ui().messages().join(u'\n').toStdString();
        // After the failed run the expected rows are those of the run before it, not an empty
        // month.
        EXPECT_EQ(stored(run.group, march), run.stored);
    }
}

TEST_F(IndicatorComputation, SaveRefusesSemicolonsAndAnswersTheInsertedKey) {
    Definition d = accounts(QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='1'; DROP TABLE LWFK"), 0);
    d.group = QStringLiteral("S");
    // The save checks the text before it writes, so the refusal leaves no row behind.
    EXPECT_THROW(SaveDefinition(dm().IBDatabaseZORV(), d), std::invalid_argument);
    EXPECT_FALSE(fb::exists(dm().IBDatabaseZORV(), QStringLiteral("SELECT 1 FROM LWFK WHERE GRUPA='S'")));

    // Keys drawn by others between a draw and the insert do not mislead the answer.
    fb::readRow(dm().IBDatabaseZORV(), QStringLiteral("SELECT GEN_ID(GNKL_LWFK, 5) FROM RDB$DATABASE"));
    // A semicolon within quotes is accepted and must come back unchanged.
    d.warunek = QStringLiteral("KONTO='1;2'");
    d.opis = QStringLiteral("Zapisany");
    const int key = SaveDefinition(dm().IBDatabaseZORV(), d);
    // Reading back by the answered key shows that it belongs to the inserted row, and not to a
    // number drawn before or after it.
    const Definition back = ReadDefinition(dm().IBDatabaseZORV(), key);
    EXPECT_EQ(back.opis, QStringLiteral("Zapisany"));
    EXPECT_EQ(back.warunek, QStringLiteral("KONTO='1;2'"));
    // With its key set, the definition is updated in place and the save answers the same key.
    d.key = key;
    d.opis = QStringLiteral("Poprawiony");
    EXPECT_EQ(SaveDefinition(dm().IBDatabaseZORV(), d), key);
    EXPECT_EQ(ReadDefinition(dm().IBDatabaseZORV(), key).opis, QStringLiteral("Poprawiony"));
}

TEST_F(IndicatorComputation, OnlyAnAdministratorInstallsAnIndicatorsScriptAndItIsLogged) {
    // The statement ends with "#", and blanks follow it. That empty tail must not make the
    // installation fail.
    const QString script = QStringLiteral("CREATE TABLE T_WSK_PROBA (A INTEGER)#\n  ");
    core::g().IsAdministrator = false;
    EXPECT_FALSE(InstallScript(dm(), script));
    // A catalogue is built anew for each look, so it shows the tables as they are now.
    EXPECT_FALSE(fb::Catalogue(dm().IBDatabaseZORV()).table(QStringLiteral("T_WSK_PROBA")));
    core::g().IsAdministrator = true;
    EXPECT_TRUE(InstallScript(dm(), script));
    EXPECT_TRUE(fb::Catalogue(dm().IBDatabaseZORV()).table(QStringLiteral("T_WSK_PROBA")));
    EXPECT_TRUE(fb::exists(dm().IBDatabaseZORV(), QStringLiteral("SELECT 1 FROM COROBIL WHERE OPERACJA = "
                                                                 "'INSTALACJA PROCEDURY' AND OPIS "
                                                                 "CONTAINING 'T_WSK_PROBA'")));
}

// ---- printouts ----

class IndicatorPrintouts : public IndicatorTest {
protected:
    // Receives the reports in place of a printer; SetUp gives it the handler that renders them.
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        IndicatorTest::SetUp();
        core::ParamStore().SetCompanyName(QStringLiteral("Spółdzielnia Źródło"));
        // Runs while PrintIndicators is printing. It notes where the amount fields stand, writes
        // the report to a PDF in the test's folder and reads the text back for the comparison with
        // a reference.
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            for (report::Report* r : doc.reports) {
                // A fixed print time keeps the text the same from run to run.
                r->printTime = QDateTime(QDate(2024, 12, 13), QTime(10, 5));
                for (const auto& e : r->detail().elements())
                    if (e->name.startsWith(QStringLiteral("amount")))
                        amounts_.insert(e->name.mid(6), e->rect);
            }
            pdf_ = folder() + QStringLiteral("/indicators.pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(doc, pdf_, &error)) << error.toStdString();
            // The year of the test data is masked, so the references do not depend on it.
            text_ = reporttest::pdfText(pdf_).replace(year(), QStringLiteral("YYYY"));
        };
        const QString feb = period(year(), 2), march = period(year(), 3);
        // The amounts cover rounding to two places, large numbers, a negative and a zero, and the
        // numbers cover three levels of indent.
        value(QStringLiteral("A"), march, 10000, QStringLiteral("Aktywa"), 1234567.891, QStringLiteral("A"));
        value(QStringLiteral("A"), march, 11000, QStringLiteral("Trwałe"), 1000, QStringLiteral("A.I"));
        value(QStringLiteral("A"), march, 11100, QStringLiteral("Grunty"), -2.5, QStringLiteral("A.I.1"));
        value(QStringLiteral("A"), march, 20000, QStringLiteral("Pasywa"), 0, QStringLiteral("B"));
        // February has no rows for 11100 and 20000, so the report over several months has gaps to
        // print.
        value(QStringLiteral("A"), feb, 10000, QStringLiteral("Aktywa"), 99, QStringLiteral("A"));
        value(QStringLiteral("A"), feb, 11000, QStringLiteral("Trwałe"), 7, QStringLiteral("A.I"));
    }
    void TearDown() override { IndicatorTest::TearDown(); }
    QMap<QString, QRectF> amounts_; // the amount fields of the detail band by name
    // Both stay empty until something is printed, so compare text_ only after PrintIndicators.
    QString pdf_, text_;
};

TEST_F(IndicatorPrintouts, TheActiveMonthUnderItsTitle) {
    IndicatorList list(dm().IBDatabaseZORV());
    list.openValues(QStringLiteral("A"), period(year(), 3), 0);
    const QString title =
        MonthTitle(GroupCaption(QStringLiteral("A"), QStringLiteral("Bilans")), period(year(), 3));
    EXPECT_EQ(title, QStringLiteral("A  Bilans za miesiąc:Marzec.") + year());
    // Built here only to look at its layout. The text that is compared comes from the separate
    // PrintIndicators call below.
    TfmQrWydrWskFK printout(list.dataSet(), {QStringLiteral("KWOTA")}, title, QStringLiteral("Firma"));
    const report::TextElement* amount = printout.layout().detail().findText(QStringLiteral("amountKWOTA"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->rect, QRectF(400, 1, 90, 15));
    PrintIndicators(list.dataSet(), {QStringLiteral("KWOTA")}, title);
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("indicators-month.txt"), pdf_));
}

TEST_F(IndicatorPrintouts, SeveralMonthsInColumnsOfTheirOwn) {
    // April has no stored values but was asked for, so it still gets a column, KWOTA_04.
    const MonthsStatement s =
        MonthsOfGroup(QStringLiteral("A"), {period(year(), 2), period(year(), 3), period(year(), 4)});
    EXPECT_EQ(s.amountFields, (QStringList{"KWOTA_02", "KWOTA_03", "KWOTA_04"}));
    // Declared before the data set that reads through it, and so destroyed after it.
    fb::Transaction tr(dm().IBDatabaseZORV());
    data::DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), &tr);
    ds.setSql(s.sql);
    // Parameters come with the statement as names and values and must all be set before the data
    // set is opened.
    for (auto it = s.params.begin(); it != s.params.end(); ++it)
        ds.setParam(it.key(), fb::Value(it.value().toString()));
    ds.open();
    // The amount columns can be recovered from the opened data set alone, without the statement
    // that made it.
    EXPECT_EQ(AmountFieldsOf(ds), s.amountFields);
    PrintIndicators(ds, AmountFieldsOf(ds), QStringLiteral("A  Bilans"));
    // The map hands out its keys sorted, which matches here because the field names rise with the
    // months.
    EXPECT_EQ(amounts_.keys(), s.amountFields);
    for (int i = 0; i < s.amountFields.size(); ++i)
        EXPECT_EQ(amounts_.value(s.amountFields.at(i)), QRectF(400 + 93 * i, 1, 90, 15));
    EXPECT_TRUE(reporttest::matchesReference(text_, QStringLiteral("indicators-months.txt"), pdf_));
}

// ---- rich-text reports ----

class IndicatorReports : public IndicatorTest {
protected:
    // Notes which rich-text files would have been previewed, without opening a preview.
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        IndicatorTest::SetUp();
        value(QStringLiteral("A"), period(year(), 3), 10000, QStringLiteral("Zysk"), 1.5);
        printPort_.onRichText = [this](const QString& file) { previewed_ << file; };
    }
    void TearDown() override { IndicatorTest::TearDown(); }
    // Resolves what stands between the brackets, such as "A.10000", against the values of March.
    QString reference(const QString& content) {
        return ReferenceText(dm().IBDatabaseZORV(), period(year(), 3), content);
    }
    int addTemplate(const QByteArray& rtf) {
        Template t;
        t.nr = 1;
        t.opis = QStringLiteral("Raport");
        // Templates are stored as text, so the RTF bytes are decoded first. Escapes such as \'bf
        // are plain ASCII at this point and pass through unchanged.
        t.tresc = core::decodeWin1250(rtf);
        return SaveTemplate(dm().IBDatabaseZORV(), t);
    }
    QStringList previewed_;
};

// A bare reference becomes the description and the amount, and :KWOTA gives the amount alone.
// KWOTA_WN, which the fixture never fills for a stored value, comes out as 0.00. An unknown group
// or a number that is not one gives 0.00 without a description, and a bracket left open stays in
// the text as it is.
TEST_F(IndicatorReports, ReferencesBecomeTheirValues) {
    const QString padded = QStringLiteral("           1.50"); // one blank more than the mask is wide
    const struct {
        const char* line;
        QString expected;
    } cases[] = {
        {"Wynik: [A.10000]", QStringLiteral("Wynik: Zysk ") + padded},
        {"[A.10000:KWOTA]", padded},
        {"[A.10000:kwota_wn] [A.10000:OPIS]", QStringLiteral("           0.00 Zysk ") + padded},
        {"Brak [X.10000] i [A.abc]", QStringLiteral("Brak             0.00 i             0.00")},
        {"Ostatni znak![A.10000]!", QStringLiteral("Ostatni znak!Zysk ") + padded + u'!'},
        {"Otwarty [A.10000", QStringLiteral("Otwarty [A.10000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QTextDocument doc;
        doc.setPlainText(QString::fromUtf8(c.line));
        // The callback gets the content without its brackets, and its answer replaces the brackets
        // as well, so the blanks and signs around them must stay.
        FillReportTemplate(doc, [this](const QString& content) { return reference(content); });
        EXPECT_EQ(doc.toPlainText(), c.expected);
    }
}

TEST_F(IndicatorReports, AHandWrittenTemplatePrintsItsPolishLetters) {
    // The letters are written as Windows-1250 escapes. The sentence holds all nine accented Polish
    // lower-case letters, so a wrong code page cannot go unnoticed.
    const int key = addTemplate(QByteArrayLiteral(
        "{\\rtf1\\ansi\\ansicpg1250 {\\b Za\\'bf\\'f3\\'b3\\'e6 g\\'ea\\'9cl\\'b9 ja\\'9f\\'f1}\\par "
        "Wynik: [A.10000]\\par}"));
    // Set before printing, because the filled template is written to this folder under the name
    // TemplateFile answers.
    core::ParamStore().SetTempDir(folder() + u'/');
    PrintReport(dm().IBDatabaseZORV(), key, period(year(), 3));
    // One preview is expected, and of the file just written.
    ASSERT_EQ(previewed_, QStringList{TemplateFile()});
    EXPECT_TRUE(TemplateFile().startsWith(folder()));
    printing::TfmQRRichTekst printout;
    // The written file is loaded again as the preview would load it, so both the writing and the
    // reading of the letters are tested.
    ASSERT_TRUE(printout.LoadFromFile(previewed_.first()));
    report::CompositeReport doc;
    // The composite report holds a plain pointer, so the printout is declared first and outlives
    // it.
    doc.reports.push_back(&printout);
    const QString pdf = folder() + QStringLiteral("/report.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf, nullptr));
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Zażółć gęślą jaźń"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Wynik: Zysk"))) << text.toStdString();
}

TEST_F(IndicatorReports, AFolderThatCannotHoldTheFileStopsThePrint) {
    const int key = addTemplate(QByteArrayLiteral("{\\rtf1\\ansi [A.10000]\\par}"));
    // An ordinary file takes the place of a folder. Nothing can be created beneath it, whatever
    // rights the account running the test has.
    QFile plain(folder() + QStringLiteral("/plik"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    core::ParamStore().SetTempDir(folder() + QStringLiteral("/plik/tmp/"));
    PrintReport(dm().IBDatabaseZORV(), key, period(year(), 3));
    // Without a written file there must be no preview, which could otherwise show an older report.
    EXPECT_TRUE(previewed_.isEmpty());
    EXPECT_TRUE(ui().messages().join(u'\n').startsWith(QStringLiteral("Nie można zapisać pliku ")))
        << ui().messages().join(u'\n').toStdString();
}

} // namespace
} // namespace statementtest
