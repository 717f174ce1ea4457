// The monthly write-off: the worked example month by month with its
// carry-forwards, the edge cases of the arithmetic, the spread over the
// splits with the first split taking the rest, the note lines of kind 55, a
// rerun, the refusals and a failed note line that leaves nothing.
#include "ledger/accruals/WriteOffs.h"

#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "tests/ledger/accruals/AccrualsFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using namespace ledger::accruals;

// The text has to be a parsable amount, because the optional result is dereferenced directly.
core::Money m(const char* text) {
    return *core::Money::parse(QString::fromLatin1(text));
}

class WriteOffs : public AccrualsTest {
protected:
    void SetUp() override {
        AccrualsTest::SetUp();
        setGlobal(QStringLiteral("RejFk_RMK"), 7);
    }
    // Passes the register itself and so bypasses StartWriteOffs, which holds the checks of the
    // register setting and of the closed month.
    bool compute(const QString& p) { return ComputeWriteOffs(db(), p, 7); }
    // Sorted by key and not by account, so that the sequence of an item's line, its splits and the
    // correction stays visible.
    QStringList noteLines(const QString& p) {
        return rows(QStringLiteral(
                        "SELECT KONTO, KWOTA_WN, KWOTA_MA, K_SYNT, NR_DOWODU, NUMFAK, TRESC, DATA, LP_REJ, "
                        "FLAGA FROM NOTA_FK WHERE TYP = 55 AND REJ = 7 AND ROKMC = '%1' ORDER BY KLUCZ")
                        .arg(p));
    }
    // Answers an empty text when the item has no row in the month, so a comparison fails instead
    // of reading past the list.
    QString itemRow(int package, const QString& p) {
        return rows(
                   QStringLiteral("SELECT POTRACENIE, DZIEN_RATA, ILE_DNI, WART_BO, WART_KON FROM RMK_KOSZTY "
                                  "WHERE NR_PACZKI = %1 AND ROKMC = '%2'")
                       .arg(package)
                       .arg(p))
            .value(0);
    }
};

TEST_F(WriteOffs, TheWorkedExampleMonthByMonthWithCarryForwards) {
    // 2024 has a February of 29 days; the items' tables are not per year.
    const int p = enter(QStringLiteral("2024.01"), QDate(2024, 1, 10), QDate(2024, 4, 9), 310000, 310000);
    // The daily rate is 3100.00 / 91 = 34.0659. January has 22 days from the 10th: 22 x 34.0659 =
    // 749.45. February gives 29 x 34.0659 = 987.91 and March 31 x 34.0659 = 1056.04, together
    // 2793.40. Nine days of April would give 306.59, but the last month takes the whole remaining
    // 306.60, so no grosz is left over.
    const struct {
        const char* period;
        const char* amount;
        const char* before;
        const char* left;
    } months[] = {{"2024.01", "749.45", "0.00", "2350.55"},
                  {"2024.02", "987.91", "749.45", "1362.64"},
                  {"2024.03", "1056.04", "1737.36", "306.60"},
                  {"2024.04", "306.60", "2793.40", "0.00"}};
    for (const auto& mo : months) {
        const QString period = QString::fromLatin1(mo.period);
        SCOPED_TRACE(mo.period);
        ASSERT_TRUE(compute(period)) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(itemRow(p, period), QStringLiteral("%1|34.07|91|%2|%3")
                                          .arg(QString::fromLatin1(mo.amount), QString::fromLatin1(mo.before),
                                               QString::fromLatin1(mo.left)));
        // The document number PK/RMK/FA/1 appears in the note line cut to its first ten
        // characters. The line is dated with the last day of the month, as in 29.02, even when the
        // item ends earlier.
        EXPECT_EQ(noteLines(period),
                  QStringList{QStringLiteral("640|0.00|%1|640|PK/RMK/FA/|FA/1|ubezpieczenie|%2|0|0")
                                  .arg(QString::fromLatin1(mo.amount))
                                  .arg(core::LastDayOfMonth(QDate(2024, period.mid(5).toInt(), 1))
                                           .toString(QStringLiteral("dd.MM")))});
        // Carried only after the month is computed, because the next month's row takes its opening
        // and remaining amounts from this one.
        carry(period);
    }
    // Nothing is left to carry after April.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RMK_KOSZTY WHERE ROKMC = '2024.05'")), 0);
    const auto rate =
        fb::readRow(db(), QStringLiteral("SELECT DZIEN_RATA FROM RMK_KOSZTY WHERE ROKMC = '2024.04'"));
    // The row text above shows the rate as 34.07, but four decimals are kept. They matter: 22 x
    // 34.07 would be 749.54 and not 749.45.
    EXPECT_EQ(rate->at(0).toDecimal(), core::Decimal(340659, 4));
}

TEST_F(WriteOffs, OneItemInOneMonth) {
    // The daily-rate cases in numbers: 31 May to 29 June is 30 days, so 300.00 gives 10.00 for the
    // one day in May. 100.00 over 61 days gives 49.18 for June. With 50.75 gone before, 49.25
    // remains and the rest of 0.07 is added to the amount; with 50.72 gone, 49.28 remains and the
    // rest of 0.10 is kept.
    const struct {
        const char* name;
        QDate first, last;
        const char* value;
        const char* before;
        // For a fixed amount the value is the sum of each month and not a total to use up, so left
        // stays 250.00. Only the month's amount is capped: 250.00 less the 200.00 before gives
        // 50.00.
        int method;
        QDate month; // any day of the month computed
        bool started;
        // Negative items mirror positive ones. -10.10 over the four days from 31 May to 3 June is
        // -2.525 a day, which becomes -2.53 and leaves -7.57.
        const char* amount;
        const char* left;
    } cases[] = {
        {"starts on the month's last day",
         {2024, 5, 31},
         {2024, 6, 29},
         "300.00",
         "0",
         kDailyRate,
         {2024, 5, 1},
         true,
         "10.00",
         "290.00"},
        {"a rest of 0.07 goes at once",
         {2024, 5, 1},
         {2024, 6, 30},
         "100.00",
         "50.75",
         kDailyRate,
         {2024, 6, 1},
         true,
         "49.25",
         "0.00"},
        {"a rest of ten grosze stays",
         {2024, 5, 1},
         {2024, 6, 30},
         "100.00",
         "50.72",
         kDailyRate,
         {2024, 6, 1},
         true,
         "49.18",
         "0.10"},
        {"not started",
         {2024, 7, 1},
         {2024, 9, 30},
         "900.00",
         "0",
         kDailyRate,
         {2024, 6, 1},
         false,
         "0.00",
         "900.00"},
        {"a fixed amount each month",
         {2024, 1, 1},
         {2024, 12, 31},
         "250.00",
         "0",
         kFixedAmount,
         {2024, 3, 1},
         true,
         "250.00",
         "250.00"},
        {"a fixed amount capped by what remains",
         {2024, 1, 1},
         {2024, 12, 31},
         "250.00",
         "200.00",
         kFixedAmount,
         {2024, 3, 1},
         true,
         "50.00",
         "250.00"},
        {"a negative value",
         {2024, 5, 1},
         {2024, 5, 31},
         "-310.00",
         "0",
         kDailyRate,
         {2024, 5, 1},
         true,
         "-310.00",
         "0.00"},
        {"a negative half rounds away from zero",
         {2024, 5, 31},
         {2024, 6, 3},
         "-10.10",
         "0",
         kDailyRate,
         {2024, 5, 1},
         true,
         "-2.53",
         "-7.57"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemState s{c.first, c.last, m(c.value), m(c.before), c.method};
        // Any day of a month will do: it is turned into text such as 052024, from which the first
        // and last dates of the month are taken. The calculation works on these values alone,
        // without an item in the database.
        const QString mt = c.month.toString(QStringLiteral("MMyyyy"));
        const WriteOff w = ComputeWriteOff(s, core::PeriodFirstDate(mt), core::PeriodLastDate(mt));
        EXPECT_EQ(w.started, c.started);
        EXPECT_EQ(w.amount, m(c.amount));
        EXPECT_EQ(w.left, m(c.left));
    }
}

TEST_F(WriteOffs, SplitsTakeTheirShareAndTheFirstTakesTheRest) {
    const std::vector<Split> oneSide = {
        {1, QStringLiteral("401"), QStringLiteral("WN"), core::Decimal(50, 0)},
        {2, QStringLiteral("402"), QStringLiteral("WN"), core::Decimal(49, 0)}};
    SplitResult r = SpreadOverSplits(m("100.00"), oneSide);
    // Shares of 50 and 49 percent leave 1.00 unassigned. It is returned as a separate correction
    // for the first split, whose own amount stays 50.00.
    EXPECT_EQ(r.amounts, (std::vector<core::Money>{m("50.00"), m("49.00")}));
    ASSERT_TRUE(r.corrected);
    EXPECT_EQ(r.correction.key, 1);
    EXPECT_EQ(r.correction.amount, m("1.00"));
    // Percentages with decimals, rounded half away from zero.
    r = SpreadOverSplits(m("-0.05"),
                         {{1, QStringLiteral("401"), QStringLiteral("MA"), core::Decimal(5000, 2)}});
    // Half of -0.05 is -0.025, rounded to -0.03. The correction is what is then missing, -0.02, so
    // that both add up to the full amount again.
    EXPECT_EQ(r.amounts, std::vector<core::Money>{m("-0.03")});
    EXPECT_EQ(r.correction.amount, m("-0.02"));
    // Both sides: no correction.
    r = SpreadOverSplits(m("100.00"),
                         {{1, QStringLiteral("401"), QStringLiteral("WN"), core::Decimal(60, 0)},
                          {2, QStringLiteral("402"), QStringLiteral("MA"), core::Decimal(30, 0)}});
    EXPECT_EQ(r.amounts, (std::vector<core::Money>{m("60.00"), m("30.00")}));
    // With splits on both sides the shares are not expected to add up to the amount, so the
    // missing 10.00 is left alone.
    EXPECT_FALSE(r.corrected);
}

TEST_F(WriteOffs, NoteLinesOfTheItemAndItsSplits) {
    const int p = enter(period(5), QDate(year().toInt(), 5, 1), QDate(year().toInt(), 5, 31), 10000, 10000);
    // Account 402 is saved before 401 on purpose: the lines below come out by account, so 401
    // counts as the first split and takes the rest, although it was saved second.
    addSplit(p, QStringLiteral("402"), QStringLiteral("WN"), core::Decimal(49, 0));
    addSplit(p, QStringLiteral("401"), QStringLiteral("WN"), core::Decimal(50, 0));
    const int waiting = enter(period(5), QDate(year().toInt(), 6, 1), QDate(year().toInt(), 6, 30), 7000,
                              7000, kDailyRate, QStringLiteral("FA/2"));
    ASSERT_TRUE(compute(period(5)));
    // The second run must replace the lines of the first; otherwise each line below would appear
    // twice.
    ASSERT_TRUE(compute(period(5)));
    const QString last = QStringLiteral("31.05");
    // The rest of 1.00 has a note line of its own on 401, whereas the split's stored amount,
    // checked next, contains it: 50.00 + 1.00 = 51.00.
    EXPECT_EQ(noteLines(period(5)),
              (QStringList{"640|0.00|100.00|640|PK/RMK/FA/|FA/1|ubezpieczenie|" + last + "|0|0",
                           "401|50.00|0.00|401|PK/RMK/FA/|FA/1|ubezpieczenie|" + last + "|0|0",
                           "402|49.00|0.00|402|PK/RMK/FA/|FA/1|ubezpieczenie|" + last + "|0|0",
                           "401|1.00|0.00|401|PK/RMK/FA/|FA/1|ubezpieczenie|" + last + "|0|0"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT KONTO, KWOTA FROM RMK_DKOSZTY ORDER BY KONTO")),
              (QStringList{"401|51.00", "402|49.00"}));
    // An item not started yet: nothing written off, no note line.
    EXPECT_EQ(itemRow(waiting, period(5)), QStringLiteral("0.00|0.00|30|0.00|70.00"));
}

TEST_F(WriteOffs, NothingIsComputedWithoutARegisterOrInAClosedMonth) {
    enter(period(5), QDate(year().toInt(), 5, 1), QDate(year().toInt(), 5, 31), 10000, 10000);
    setGlobal(QStringLiteral("RejFk_RMK"), 0);
    // The entry point is called here, not the helper, since it is the one that reads the register
    // setting and checks the month.
    EXPECT_FALSE(StartWriteOffs(db(), period(5)));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie jest określony rejestr dla obliczeń RMK")});
    setGlobal(QStringLiteral("RejFk_RMK"), 7);
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(5)));
    ui().clear();
    // A Yes is ready, so a declined question cannot be the reason for the result; the message
    // below must name the closed month.
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(StartWriteOffs(db(), period(5)));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(noteLines(period(5)).isEmpty());
}

TEST_F(WriteOffs, AFailedNoteLineLeavesNoLineAndNoAmount) {
    const int p = enter(period(5), QDate(year().toInt(), 5, 1), QDate(year().toInt(), 5, 31), 10000, 10000);
    addSplit(p, QStringLiteral("999"), QStringLiteral("WN"), core::Decimal(100, 0));
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_NOTA 'note line refused'"));
    // The exception is created first because the trigger refers to it. Only account 999 is
    // refused: the item's own line on 640 comes before its splits and is accepted, so the run
    // fails halfway.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_NOTA FOR NOTA_FK BEFORE INSERT AS BEGIN "
                        "IF (NEW.KONTO = '999') THEN EXCEPTION E_TEST_NOTA; END"));
    EXPECT_FALSE(compute(period(5)));
    // Fatal on a wrong count, because first() below needs a message in the list.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Tabela NOTA_FK -> ")));
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("note line refused")));
    // The line on 640 that had been accepted must be gone too, and the item's amount and rate are
    // still zero. So the whole run is undone, not just the refused line.
    EXPECT_TRUE(noteLines(period(5)).isEmpty());
    EXPECT_EQ(itemRow(p, period(5)), QStringLiteral("0.00|0.00|31|0.00|100.00"));
}

} // namespace
} // namespace ledgertest
