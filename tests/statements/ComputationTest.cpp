// Computing statements in the server: the formula notation with both
// amounts, account lists and sides, the periods and report numbers, the
// other reports' side codes, stored procedures named in formulas, the
// income statements and the failures that leave everything as it was.
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementComputation.h"
#include "tests/statements/StatementFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace statementtest {
namespace {

using statements::ComputationRequest;

// Fixture for the statement computations. Tests store account balances with put(), define rows
// with row(), run the computation and read the result back with stored(), which gives
// "previous|current".
class Computation : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        // put() writes into the year before as well, so that year's balances have to be set up
        // before a test body runs.
        ensureBalances(yearBefore());
    }
    // An account's balance at the end of March (current) and of the previous December.
    void put(const QString& account, double current, double previous) {
        // The sign picks the side: a positive amount goes in as a debit, a negative one as a
        // credit without its sign. put("290", 5, -3) stores a debit of 5 for March and a credit of
        // 3 for the previous December, which SA reads back as 5 and -3.
        balance(year(), account, period(year(), 3), 0, 0, current > 0 ? current : 0,
                current < 0 ? -current : 0);
        balance(yearBefore(), account, period(yearBefore(), 12), 0, 0, previous > 0 ? previous : 0,
                previous < 0 ? -previous : 0);
    }
    // Runs the balance sheet computation for the given type. By default the opening is recomputed,
    // so the previous amounts are read again on each run; with false, rows already stored keep
    // theirs. The result is false when the computation fails, and the reason is then in
    // ui().messages().
    bool computeBalance(const QString& type = QStringLiteral("BIL"), bool opening = true) {
        ComputationRequest r;
        r.type = type;
        r.recomputeOpening = opening;
        return statements::ComputeBalanceSheet(dm(), r);
    }
    // The number the statement is stored under, not the month of its balances: a balance sheet
    // gets the year's .12 even while March is the active month.
    QString december() const { return period(year(), 12); }
};

// All cases are rows of one statement and are computed in a single run. Rows 1 to 5 are operands
// for the formulas, and the cases follow from row 10.
TEST_F(Computation, FormulasGiveBothAmounts) {
    // Here the current amount comes first, while the expected texts put the previous one first:
    // row 1 reads "4.00|10.00".
    put(QStringLiteral("100"), 10, 4);
    put(QStringLiteral("200"), 2, 1);
    put(QStringLiteral("300"), 3, 5);
    put(QStringLiteral("201"), 7, 2);
    // Account 2015 tells a prefix from an exact account. [K:201] reads 201 and 2015 together, 2 +
    // 10 = 12 and 7 + 100 = 107, while the bare formula 201 reads 2 and 7 only.
    put(QStringLiteral("2015"), 100, 10);
    put(QStringLiteral("202"), 1, 3);
    put(QStringLiteral("211"), 0.5, 0.25);
    put(QStringLiteral("290"), 5, -3);
    put(QStringLiteral("Ł01"), 6, 8);
    const QString bil = QStringLiteral("BIL");
    row(bil, 1, 1, QStringLiteral("100"), QStringLiteral("SA"));
    row(bil, 1, 2, QStringLiteral("200"), QStringLiteral("SA"));
    row(bil, 1, 3, QStringLiteral("300"), QStringLiteral("SA"));
    // No balance is stored for account 400, so row 4 is 0 in both columns and serves as the zero
    // divisor of [1]/[4].
    row(bil, 1, 4, QStringLiteral("400"), QStringLiteral("SA"));
    row(bil, 1, 5, QStringLiteral("300"), QStringLiteral("SA"));

    // rowType 1 marks a row calculated from other rows, 0 a row that may name accounts. takeWhen 1
    // keeps an amount only if it is positive and 2 only if it is negative, each of the two amounts
    // being judged by itself: 290 holds -3 and 5 and gives "0.00|5.00" or "-3.00|0.00".
    struct Case {
        const char* formula;
        const char* side;
        int rowType;
        int takeWhen;
        const char* expected; // previous|current
        const char* why;
    };
    // Blanks count towards the length read; what lies beyond it is not read.
    const std::string longFormula = "[1]" + std::string(300, ' ') + "+[2]";
    // One case points into longFormula, so that string has to stay alive and unchanged through
    // both loops. The first case shows the order of operations: (4 + 1) * 5 = 25 and (10 + 2) * 3
    // = 36, where multiplying first would give 9 and 16. The mask 2?1 also works as a prefix: 201,
    // 2015 and 211 add up to 2 + 10 + 0.25 = 12.25.
    const Case cases[] = {
        {"[1] + [2] * [3]", "", 1, 0, "25.00|36.00", "strictly left to right"},
        {"[1]/[4]", "", 1, 0, "4.00|10.00", "a zero divisor leaves the result"},
        {"-[1]+[2]", "", 1, 0, "5.00|12.00", "a leading sign does not act on a row"},
        {"-[K:20%]", "SA", 0, 0, "-16.00|-110.00", "every account beginning with 20 subtracted"},
        {"[5]-[K:201]", "SA", 0, 0, "17.00|110.00", "pending subtract and sign cancel"},
        {"201", "SA", 0, 0, "2.00|7.00", "a whole formula is the account alone"},
        {"201%", "SA", 0, 0, "12.00|107.00", "a mask with %"},
        {"2?1", "SA", 0, 0, "12.25|107.50", "? stands for one character"},
        {"290", "SA", 0, 1, "0.00|5.00", "Brać gdy >0"},
        {"290", "SA", 0, 2, "-3.00|0.00", "Brać gdy <0"},
        {"[1]+[99]", "", 1, 0, "4.00|10.00", "a row that does not exist reads 0"},
        {longFormula.c_str(), "", 1, 0, "4.00|10.00", "a formula longer than the computation reads"},
        {"Ł01", "SA", 0, 0, "8.00|6.00", "an account with a Polish letter"},
    };
    int lp = 10;
    // The thirteen cases take rows 10 to 22, clear of the operand rows and of row 99, which has to
    // stay undefined. The texts are read as UTF-8 because one formula holds a Polish letter.
    for (const Case& c : cases)
        row(bil, 1, lp++, QString::fromUtf8(c.formula), QString::fromUtf8(c.side), c.rowType, c.takeWhen);
    ASSERT_TRUE(computeBalance()) << ui().messages().join(u'\n').toStdString();
    // The numbering restarts so that each case meets the row it was defined as; both loops have to
    // walk the cases in the same order.
    lp = 10;
    for (const Case& c : cases)
        EXPECT_EQ(stored(bil, december(), lp++), QString::fromUtf8(c.expected)) << c.formula << ": " << c.why;
}

// Covers two outcomes: a row without a side is passed over and the run succeeds, while a row with
// a forbidden term fails the run and neither the statement nor the definitions change.
TEST_F(Computation, RowsWithoutSideAndFailingRows) {
    put(QStringLiteral("100"), 10, 4);
    const QString bil = QStringLiteral("BIL");
    row(bil, 1, 1, QString());
    // The row has no formula, so its value would come from this account list. Rows 1 and 2 differ
    // in the side alone, which shows that the missing side is what leaves row 1 at zero.
    account(bil, 1, 1, QStringLiteral("100"));
    row(bil, 1, 2, QString(), QStringLiteral("SA"));
    account(bil, 1, 2, QStringLiteral("100"));
    ASSERT_TRUE(computeBalance());
    EXPECT_EQ(stored(bil, december(), 1), QStringLiteral("0.00|0.00")) << "no side: skipped";
    EXPECT_EQ(stored(bil, december(), 2), QStringLiteral("4.00|10.00"));

    // A calculated row holding an account term stops the whole computation.
    const QStringList before = storedRows(bil, december());
    const QStringList definitions = definitionRows(bil);
    // The definitions carry amounts of their own in KWOTA1 and KWOTA2, so a failed run could alter
    // them as well. Ordering by LP keeps the two earlier rows in front of the failing third one.
    const auto amounts = [&] {
        return fb::readNames(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT CAST(KWOTA1 AS VARCHAR(30)) || '|' || CAST(KWOTA2 AS VARCHAR(30)) "
                           "FROM DEFBILRA WHERE TYPRAP = 'BIL' ORDER BY LP"));
    };
    // Taken before row 3 is defined, so it holds two entries; the later comparisons cut their
    // lists to the first two to match.
    const QStringList kept = amounts();
    row(bil, 1, 3, QStringLiteral("[1]+[K:100]"), QString(), 1);
    // Earlier messages are dropped so that the count of one below belongs to the failing run
    // alone.
    ui().clear();
    EXPECT_FALSE(computeBalance());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("K:100")))
        << ui().messages().first().toStdString();
    // The whole list is compared, so this also proves that row 3 was not stored.
    EXPECT_EQ(storedRows(bil, december()), before);
    EXPECT_EQ(amounts().mid(0, 2), kept);
    EXPECT_EQ(definitionRows(bil).mid(0, 2), definitions);
}

// Checks the two functions that choose periods, without computing a statement. The month passed is
// 3, so a report number ends in .03 where the type goes by month and in .12 where it goes by year.
TEST_F(Computation, PeriodsAndReportNumbers) {
    const QString y = year(), p = yearBefore();
    struct Numbers {
        const char* type;
        bool sameMonth;
        QString report, comparison;
    };
    // The comparison number is empty for the balance sheet types. RWP depends on the flag: with
    // the same month it compares March with March of the year before, otherwise both numbers are
    // the .12 of the active year.
    const Numbers numbers[] = {
        {"BIL", false, y + ".12", ""},        {"X01", false, y + ".12", ""},
        {"RWK", false, y + ".12", y + ".12"}, {"RWB", false, y + ".12", y + ".12"},
        {"RWP", true, y + ".03", p + ".03"},  {"RWP", false, y + ".12", y + ".12"},
        {"RWM", false, y + ".03", y + ".12"}, {"RW1M", false, y + ".03", y + ".12"},
    };
    for (const Numbers& n : numbers) {
        const auto r = statements::ReportNumbersOf(QString::fromLatin1(n.type), n.sameMonth, y, 3);
        EXPECT_EQ(r.report, n.report) << n.type;
        EXPECT_EQ(r.comparison, n.comparison) << n.type;
    }
    struct Previous {
        const char* type;
        QString firstMonth, active, expected;
    };
    // For BIL the answer is the month just before the first month of the year, whatever the active
    // month is: July gives June, and January gives December of the year before. X01 ignores the
    // first month and takes January of the active year.
    const Previous previous[] = {
        {"BIL", p + ".07", y + ".03", p + ".06"},
        {"BIL", y + ".01", y + ".03", p + ".12"},
        {"BIL", y + ".04", y + ".09", y + ".03"},
        {"X01", p + ".07", y + ".03", y + ".01"},
    };
    for (const Previous& c : previous)
        EXPECT_EQ(statements::PreviousBalancePeriod(QString::fromLatin1(c.type), c.firstMonth, c.active),
                  c.expected)
            << c.type << " " << c.firstMonth.toStdString();
}

// Computes the same row twice, first with calendar years and then with fiscal years, and expects
// only the previous amount to move.
TEST_F(Computation, BalanceSheetComparesWithTheEndOfThePreviousYear) {
    // The fiscal year runs from July of the year before to June; the year before it ends in June.
    const QString bil = QStringLiteral("BIL");
    put(QStringLiteral("100"), 10, 4);
    // June of the year before holds 6 brought forward and 1 in the month, a balance of 7. It
    // differs from December's 4, so the result shows which month was read.
    balance(yearBefore(), QStringLiteral("100"), period(yearBefore(), 6), 6, 0, 1, 0);
    row(bil, 1, 1, QStringLiteral("100"), QStringLiteral("SA"));
    ASSERT_TRUE(computeBalance());
    EXPECT_EQ(stored(bil, december(), 1), QStringLiteral("4.00|10.00")) << "calendar year: December";

    core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    // Fills the calendar of two fiscal years, since the comparison needs both the active year and
    // the one before it. Each year takes twelve months starting with July.
    const int y = year().toInt();
    for (int fiscal : {y - 1, y})
        for (int i = 0; i < 12; ++i) {
            // i = 0 gives July, i = 5 December and i = 6 January. The first six months belong to
            // the calendar year before the fiscal one: for March i is 8, m is 3, the calendar year
            // equals the fiscal year and NR_MC is 9.
            const int m = (6 + i) % 12 + 1;
            const int calendar = m >= 7 ? fiscal - 1 : fiscal;
            exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, %3, %4)")
                     .arg(calendar)
                     .arg(m)
                     .arg(fiscal)
                     .arg(i + 1));
        }
    ASSERT_TRUE(computeBalance());
    EXPECT_EQ(stored(bil, december(), 1), QStringLiteral("7.00|10.00")) << "fiscal year: the June before it";
}

// The previous amount of X01 is January's, the current one March's. Every row reads the same
// account, so the results differ by the side code alone.
TEST_F(Computation, OtherReportsSides) {
    const QString y = year();
    // The amounts are debits and credits brought forward, then those of the month. WN takes the
    // month's debits, 30. OWN takes the debits since the opening, 100 + 30 - 60 = 70, and BWN the
    // opening itself, the 60 brought into January. MA, OMA and BMA do the same with credits: 20,
    // 40 + 20 - 10 = 50, and 10.
    balance(y, QStringLiteral("500"), period(y, 3), 100, 40, 30, 20);
    balance(y, QStringLiteral("500"), period(y, 1), 60, 10, 5, 2);
    const QString x = QStringLiteral("X01");
    const char* sides[] = {"WN", "MA", "OWN", "OMA", "BWN", "BMA"};
    const char* expected[] = {"5.00|30.00", "2.00|20.00",  "5.00|70.00",
                              "2.00|50.00", "60.00|60.00", "10.00|10.00"};
    int lp = 1;
    for (const char* s : sides)
        row(x, 1, lp++, QStringLiteral("[K:500]"), QString::fromLatin1(s));
    ASSERT_TRUE(computeBalance(x)) << ui().messages().join(u'\n').toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(stored(x, december(), i + 1), QString::fromLatin1(expected[i])) << sides[i];
}

// The first run checks multipliers and rounding with the opening recomputed; the second adds a row
// and runs without it, to tell stored previous amounts from new ones.
TEST_F(Computation, MultipliersOpeningAndRounding) {
    const QString bil = QStringLiteral("BIL");
    put(QStringLiteral("100"), 10, 4);
    put(QStringLiteral("200"), 2, 1);
    put(QStringLiteral("300"), 3, 5);
    // A credit of 0.005 gives -0.005, exactly between two cents, and has to come out as -0.01 and
    // not as 0.00.
    put(QStringLiteral("700"), -0.005, 0);
    row(bil, 1, 1, QStringLiteral("100"), QStringLiteral("SA"), 0, 0, -1);
    row(bil, 1, 2, QStringLiteral("100"), QStringLiteral("SA"), 0, 0, 2);
    row(bil, 1, 3, QStringLiteral("700"), QStringLiteral("SA"));
    row(bil, 2, 1, QStringLiteral("200"), QStringLiteral("SA"));
    ASSERT_TRUE(computeBalance());
    EXPECT_EQ(stored(bil, december(), 1), QStringLiteral("-4.00|-10.00")) << "multiplier -1";
    EXPECT_EQ(stored(bil, december(), 2), QStringLiteral("-4.00|-10.00")) << "a stored 2 is -1";
    EXPECT_EQ(stored(bil, december(), 3), QStringLiteral("0.00|-0.01")) << "half a cent away from zero";

    // Without the opening recomputed, a row new to the statement takes the
    // previous amounts of both columns; rows already stored keep theirs.
    row(bil, 1, 4, QStringLiteral("300"), QStringLiteral("SA"));
    row(bil, 2, 4, QStringLiteral("100"), QStringLiteral("SA"));
    // Only the active year's table changes, so account 200 goes from 2 to 20 for the current
    // amount while its previous amount stays 1.
    exec(QStringLiteral("UPDATE FKMIES%1 SET KWOTA_WN = 20 WHERE KONTO = '200'").arg(year()));
    ASSERT_TRUE(computeBalance(bil, false));
    EXPECT_EQ(stored(bil, december(), 4, 1), QStringLiteral("5.00|3.00"));
    EXPECT_EQ(stored(bil, december(), 4, 2), QStringLiteral("4.00|10.00"));
    EXPECT_EQ(stored(bil, december(), 1, 2), QStringLiteral("1.00|20.00")) << "previous amount kept";
}

// Recomputing with the opening keeps no trace of the earlier statement: each
// row holds what a computation into an empty table writes, whether it was
// left as it stood, written over (a changed amount, a lock set by hand, a
// column no longer defined) or deleted (a number no longer defined).
TEST_F(Computation, RecomputingReplacesTheStatementRows) {
    const QString bil = QStringLiteral("BIL");
    put(QStringLiteral("100"), 10, 4);
    put(QStringLiteral("200"), 2, 1);
    put(QStringLiteral("300"), 3, 5);
    row(bil, 1, 1, QStringLiteral("100"), QStringLiteral("SA"));
    row(bil, 1, 2, QStringLiteral("200"), QStringLiteral("SA"));
    // The key of this definition is kept because the row is deleted by it later, leaving LP 2 with
    // its first column only.
    const int second =
        row(bil, 2, 2, QStringLiteral("300"), QStringLiteral("SA"), 0, 0, 1, QStringLiteral("B"));
    row(bil, 1, 3, QStringLiteral("[1]+[2]"), QStringLiteral("SA"), 1);
    // Reads the fields of each statement row as one text, with null written out so that it differs
    // from an empty value. KLUCZ takes part in the ordering but is not among the compared fields.
    const auto whole = [&] {
        QStringList out;
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(QStringLiteral("SELECT LP, WERSJA, ID1, OPIS1, KWOTA1_1, KWOTA1_2, ID2, OPIS2, "
                                    "KWOTA2_1, KWOTA2_2, BOLD1, BOLD2, "
                                    "CIEN1, CIEN2, KLUCZDEF, BLOK1, BLOK2, DRUK1, DRUK2, E_SPR, E_SPR1, "
                                    "E_SPR2, KOLUMNA FROM BILRAWYN "
                                    "WHERE TYPRAP = 'BIL' ORDER BY LP, KLUCZ"));
            for (q.open(); !q.eof(); q.next()) {
                QStringList f;
                for (int i = 0; i < q.fieldCount(); ++i)
                    f << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).toString());
                out << f.join(u'|');
            }
        });
        return out;
    };
    // Gives the rows a run writes into an empty table. EXPECT is used because ASSERT needs a
    // function returning void, and this lambda returns a list.
    const auto fresh = [&] {
        exec(QStringLiteral("DELETE FROM BILRAWYN"));
        EXPECT_TRUE(computeBalance());
        return whole();
    };
    ASSERT_TRUE(computeBalance());
    EXPECT_EQ(stored(bil, december(), 3), QStringLiteral("5.00|12.00"));
    const QStringList first = whole();
    ASSERT_TRUE(computeBalance());
    EXPECT_EQ(whole(), first) << "unchanged";

    exec(QStringLiteral("UPDATE FKMIES%1 SET KWOTA_WN = 20 WHERE KONTO = '200'").arg(year()));
    // Spoils row 1 by hand: a lock and an amount of 99 in a column that no definition fills. Both
    // have to be gone after the next run.
    exec(QStringLiteral("UPDATE BILRAWYN SET BLOK1 = 1, KWOTA2_1 = 99 WHERE LP = 1"));
    exec(QStringLiteral("DELETE FROM DEFBILRA WHERE KLUCZ = %1").arg(second));
    // A row under the same report number whose LP has no definition; the run has to delete it.
    exec(QStringLiteral("INSERT INTO BILRAWYN (WERSJA, TYPRAP, ROKMC, NRRAP, LP, KWOTA1_1, KWOTA1_2) "
                        "VALUES ('', 'BIL', '%1', '%1', 9, 1, 1)")
             .arg(december()));
    ASSERT_TRUE(computeBalance());
    // Has to be read before fresh() is called, because fresh() empties the table.
    const QStringList replaced = whole();
    EXPECT_EQ(stored(bil, december(), 2), QStringLiteral("1.00|20.00"));
    EXPECT_EQ(stored(bil, december(), 2, 2), QStringLiteral("0.00|0.00")) << "column 2 no longer defined";
    EXPECT_EQ(stored(bil, december(), 3), QStringLiteral("5.00|30.00"));
    EXPECT_EQ(stored(bil, december(), 9), QStringLiteral("none"));
    EXPECT_EQ(replaced, fresh());
}

TEST_F(Computation, ProceduresNamedInFormulas) {
    const QString bil = QStringLiteral("BIL");
    put(QStringLiteral("100"), 10, 4);
    // KWOTA1 is added to the previous amount and KWOTA2 to the current one: 4 + 1.25 = 5.25 and 10
    // + 2.50 = 12.50. SUSPEND is what returns the row to a caller that selects from the procedure.
    exec(QStringLiteral("CREATE OR ALTER PROCEDURE BIL_7 (ROKMC VARCHAR(7)) RETURNS (KWOTA1 NUMERIC(12,2), "
                        "KWOTA2 NUMERIC(12,2)) AS BEGIN KWOTA1 = 1.25; KWOTA2 = 2.50; SUSPEND; END"));
    row(bil, 1, 7, QStringLiteral("[K:100]+[PROCEDURA:BIL_7]"), QStringLiteral("SA"));
    ASSERT_TRUE(computeBalance()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(stored(bil, december(), 7), QStringLiteral("5.25|12.50"));
    // No procedure whose name starts with P_PROCLOGUSR14 may remain in the database after the run.
    // The underscore is escaped because LIKE would otherwise take it for any character.
    EXPECT_FALSE(fb::exists(dm().IBDatabaseZORV(),
                            QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME LIKE "
                                           "'P\\_PROCLOGUSR14%' ESCAPE '\\'")));

    // The table is emptied first, so the final check shows that the failing run stored nothing,
    // not even row 7, which is computable by itself.
    exec(QStringLiteral("DELETE FROM BILRAWYN"));
    row(bil, 1, 9, QStringLiteral("[PROCEDURA:NIEMA_9]"), QStringLiteral("SA"));
    ui().clear();
    EXPECT_FALSE(computeBalance());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("LP 9")));
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("NIEMA_9")));
    EXPECT_TRUE(storedRows(bil, december()).isEmpty());
}

// Computes January, alters its stored previous amount and then computes March, which shows where
// the later month gets its previous amount from.
TEST_F(Computation, OneMonthStatementTakesJanuarysPreviousAmounts) {
    const QString y = year(), rw1m = QStringLiteral("RW1M");
    for (int m = 1; m <= 3; ++m)
        balance(y, QStringLiteral("700"), period(y, m), 0, 0, 0, 10.0 * m);
    // The whole of the previous year counts for January's comparison, so 12 credited in May
    // becomes the previous amount.
    balance(yearBefore(), QStringLiteral("700"), period(yearBefore(), 5), 0, 0, 0, 12);
    row(rw1m, 1, 1, QStringLiteral("[K:70]"), QStringLiteral("MA"));
    ComputationRequest r;
    r.type = rw1m;
    activate(1);
    ASSERT_TRUE(statements::ComputeIncomeStatement(dm(), r));
    EXPECT_EQ(stored(rw1m, period(y, 1), 1), QStringLiteral("12.00|10.00"));
    // No balance adds up to 99, so finding it in March proves that it was copied from the stored
    // January statement.
    exec(QStringLiteral("UPDATE BILRAWYN SET KWOTA1_1 = 99 WHERE TYPRAP = 'RW1M'"));
    activate(3);
    ASSERT_TRUE(statements::ComputeIncomeStatement(dm(), r));
    EXPECT_EQ(stored(rw1m, period(y, 3), 1), QStringLiteral("99.00|30.00"));
}

TEST_F(Computation, IncomeStatementsReadTurnovers) {
    const QString y = year(), p = yearBefore();
    // The credits are 10, 20, 30 and 40. April lies after the active month, so the sum to date has
    // to stay 10 + 20 + 30 = 60.
    for (int m = 1; m <= 4; ++m)
        balance(y, QStringLiteral("700"), period(y, m), 0, 0, 0, 10.0 * m);
    // March and November of the year before tell the comparisons apart: the whole year gives 5 + 7
    // = 12, the same months up to March give 5.
    balance(p, QStringLiteral("700"), period(p, 3), 0, 0, 0, 5);
    balance(p, QStringLiteral("700"), period(p, 11), 0, 0, 0, 7);
    struct Case {
        const char* type;
        int kind; // 0 income, 1 cumulative
        bool sameMonth;
        QString report;
        const char* expected;
    };
    // RW1M reads the single month, 30, against the previous year's 12. RWM sets the month beside
    // the sum to date, 30 and 60, both from the active year.
    const Case cases[] = {
        {"RWK", 0, false, y + ".12", "12.00|60.00"}, {"RWP", 0, true, y + ".03", "5.00|60.00"},
        {"RWP", 0, false, y + ".12", "12.00|60.00"}, {"RW1M", 0, false, y + ".03", "12.00|30.00"},
        {"RWM", 1, false, y + ".03", "30.00|60.00"},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        row(type, 1, 1, QStringLiteral("[K:70]"), QStringLiteral("MA"));
        ComputationRequest r;
        r.type = type;
        r.sameMonthComparison = c.sameMonth;
        const bool ok = c.kind == 0 ? statements::ComputeIncomeStatement(dm(), r)
                                    : statements::ComputeCumulativeIncomeStatement(dm(), r);
        ASSERT_TRUE(ok) << c.type << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(stored(type, c.report, 1), QString::fromLatin1(c.expected)) << c.type << " " << c.sameMonth;
        // RWP comes twice, so a definition left behind would give its second run two rows with LP
        // 1.
        exec(QStringLiteral("DELETE FROM DEFBILRA"));
    }
}

} // namespace
} // namespace statementtest
