// The month close: its preconditions, the journal numbering, the refusal of
// a failing close, and reopening.
#include "ledger/posting/MonthClose.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "tests/ledger/posting/PostingFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::posting::CloseResult;

// Runs CloseMonth and ReopenMonth against a working database and reads the outcome back from three
// tables: journal numbers from FK_ plus the year, the last number per register from FKSUREJ, and
// the state of the month from ENDMCAFK.
class MonthClose : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // The flag is a global that the tests assert on, so it starts from a known value and not
        // from what an earlier test left.
        core::g().ActiveMonthClosed = false;
        addRegister(30, QStringLiteral("Z"));
        addRegister(20, QStringLiteral("K"));
    }
    // Builds the active month as two digits followed by the year, so month 1 gives "01" plus the
    // year and the thirteenth period "13" plus the year. The closed flag is cleared here, so a
    // later true value can only come from what ran after this call.
    void activate(int month, const QString& fiscalYear = year()) {
        core::g().ActiveMonth = QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')) + year();
        core::g().ActiveYear = fiscalYear;
        core::g().ActiveMonthClosed = false;
    }
    // Returns the result without asserting it, since several tests expect a refusal. The login
    // ends up in ENDMCAFK.OPERATOR, which is why tests look for JAN there.
    CloseResult close(const QString& p, const QString& login = QStringLiteral("JAN")) {
        return ledger::posting::CloseMonth(dm(), p, year(), login);
    }
    // Writes the closed state directly, to meet the condition on earlier months without running
    // their close. No lines are numbered and FKSUREJ gets no rows, so a test that needs a starting
    // number inserts it itself.
    void closedRow(const QString& p) {
        exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
                 .arg(p));
    }
    // A posted line of a period.
    void posted(const QString& p, int reg, int position, int day, const QString& doc = QStringLiteral("D")) {
        Line l;
        l.period = p;
        l.reg = reg;
        l.account = QStringLiteral("100");
        l.debit = 100;
        l.position = position;
        l.day = day;
        l.document = doc;
        l.mark = QStringLiteral("T");
        add(l);
    }
    // "REJ|LP_REJ|LP_DZIENNIK" of a period, by register and position.
    QStringList journal(const QString& p) {
        // Sorting by LP_DZIENNIK lists the lines of a register in journal order, and LP_REJ then
        // tells which line got which number: "20|2|1" means that position 2 of register 20 became
        // journal entry 1.
        return rows(QStringLiteral("SELECT REJ, LP_REJ, LP_DZIENNIK FROM FK_") + year() +
                    QStringLiteral(" WHERE ROKMC = '%1' ORDER BY REJ, LP_DZIENNIK").arg(p));
    }
    // After a close, LP holds the last journal number given in that register, which is where the
    // following month goes on.
    QStringList registerPositions(const QString& p) {
        return rows(QStringLiteral("SELECT REJ, LP FROM FKSUREJ WHERE ROKMC = '%1' ORDER BY REJ").arg(p));
    }
};

// In register 20 position 2 is dated the 5th and position 1 the 20th, so position 2 gets number 1.
// Register 30 has the same dates but keeps its position order, giving "30|1|1" and "30|2|2". Both
// registers count from one separately, and each ends with LP 2.
TEST_F(MonthClose, JanuaryNumbersEachRegisterFromOneInItsOwnOrder) {
    activate(1);
    // Purchases by register position whatever their dates; cash by date first.
    posted(period(1), 30, 1, 20);
    posted(period(1), 30, 2, 5);
    posted(period(1), 20, 1, 20);
    posted(period(1), 20, 2, 5);
    // December of the year before ended at 50 in register 30. January must ignore it; carried
    // over, the first purchase would be numbered 51.
    exec(QStringLiteral("INSERT INTO FKSUREJ (ROKMC, REJ, LP) VALUES ('%1', 30, 50)")
             .arg(QString::number(year().toInt() - 1) + QStringLiteral(".12")));

    ASSERT_EQ(close(period(1)), CloseResult::Closed);
    EXPECT_EQ(journal(period(1)), (QStringList{"20|2|1", "20|1|2", "30|1|1", "30|2|2"}));
    EXPECT_EQ(registerPositions(period(1)), (QStringList{"20|2", "30|2"}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT OPERATOR, ZAMKNIETY FROM ENDMCAFK WHERE ROKMC = '%1'").arg(period(1))),
        QStringList{"JAN|1"});
    EXPECT_TRUE(core::g().ActiveMonthClosed);

    // February continues January; a register without lines keeps its rows.
    activate(2);
    posted(period(2), 30, 1, 3);
    ASSERT_EQ(close(period(2)), CloseResult::Closed);
    // Register 30 ended January at 2, so its February line becomes 3. Register 20 has no February
    // line and gets no February row in FKSUREJ, as the next check shows.
    EXPECT_EQ(journal(period(2)), QStringList{"30|1|3"});
    EXPECT_EQ(registerPositions(period(2)), QStringList{"30|3"});
}

// January is closed through its row and February has no row at all, which counts as open. The
// message therefore names February alone, below a rule of fifty "=" signs, and the close must
// leave no trace.
TEST_F(MonthClose, EarlierOpenMonthsBlockTheClose) {
    activate(3);
    closedRow(period(1));
    posted(period(3), 30, 1, 3);
    EXPECT_EQ(close(period(3)), CloseResult::EarlierMonthsOpen);
    EXPECT_EQ(
        ui().messages().constLast(),
        QStringLiteral("Nie można zamknąć miesiąca, gdyż przedtem należy zamknąć poprzednie miesiące:\r") +
            QString(50, u'=') + u'\r' + core::MonthName(2) + u' ' + year());
    // add() does not write LP_DZIENNIK, and the 0 read here shows that the refused close did not
    // number the line.
    EXPECT_EQ(journal(period(3)), QStringList{"30|1|0"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ENDMCAFK WHERE ROKMC = '%1'").arg(period(3))), 0);
    EXPECT_FALSE(core::g().ActiveMonthClosed);
}

// The opening line sits in register 0 without a posted mark, and January still closes. The same
// kind of line in registers 5, 20 and 30 stops February.
TEST_F(MonthClose, UnpostedDocumentsOfARegisterBlockButOpeningLinesDoNot) {
    activate(1);
    Line opening;
    opening.period = period(1);
    opening.reg = 0;
    opening.account = QStringLiteral("100");
    opening.debit = 100;
    add(opening);
    ASSERT_EQ(close(period(1)), CloseResult::Closed);

    activate(2);
    // The copy keeps the account, the debit of 1.00 and the missing mark of the opening line; the
    // day stays at the default 10, which is why the texts below show the 10th.
    Line l = opening;
    l.period = period(2);
    l.reg = 5;
    l.document = QStringLiteral("N5");
    add(l);
    // A cash register without its account, whose line has no account either;
    // a purchase register with no account of its own needs none.
    Line cash = l;
    cash.reg = 20;
    cash.account.clear();
    cash.document = QStringLiteral("RK 1");
    cash.day = 3;
    add(cash);
    Line purchase = l;
    purchase.reg = 30;
    purchase.document = QStringLiteral("FZ 1");
    add(purchase);
    EXPECT_EQ(close(period(2)), CloseResult::UnpostedDocuments);
    const QString month = QStringLiteral(".02.") + year();
    // Register 5 was never added to REJESTRY, so its line gives the number alone, while 20 and 30
    // also show "Rejestr", the default name of addRegister(). Only the cash register gets the
    // remark on the missing account, with the count of its lines without one.
    const QStringList told = {QStringLiteral("Rejestr 5, dokument N5 z dnia 10") + month,
                              QStringLiteral("Rejestr 20 Rejestr, dokument RK 1 z dnia 03") + month +
                                  QStringLiteral(" - rejestr nie ma wpisanego konta, pozycji bez konta: 1"),
                              QStringLiteral("Rejestr 30 Rejestr, dokument FZ 1 z dnia 10") + month};
    EXPECT_EQ(ui().messages().constLast(),
              QStringLiteral("Stwierdzono dokumenty,które nie zostały zaksięgowane !!!\r") +
                  told.join(u'\r'));
    // rows() takes finished SQL and binds nothing, so the :ROKMC parameter is replaced by the
    // quoted period. Each row shows the 100 cents of its line as 1.00 debit and 0.00 credit.
    EXPECT_EQ(rows(ledger::posting::UnpostedDocumentsSql(year()).replace(QStringLiteral(":ROKMC"),
                                                                         u'\'' + period(2) + u'\'')),
              (QStringList{"5|10.02|N5|1.00|0.00", "20|03.02|RK 1|1.00|0.00", "30|10.02|FZ 1|1.00|0.00"}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ENDMCAFK WHERE ROKMC = '%1'").arg(period(2))), 0);
}

// Position 3 is dated the 2nd and comes first; positions 1 and 2 share the 9th and follow by
// position. Their document numbers B and A run the other way, so sorting by document would swap
// numbers 2 and 3.
TEST_F(MonthClose, ReopenedMonthClosesAgainWithTheSameNumbers) {
    activate(1);
    posted(period(1), 20, 1, 9, QStringLiteral("B"));
    posted(period(1), 20, 2, 9, QStringLiteral("A"));
    posted(period(1), 20, 3, 2, QStringLiteral("C"));
    ASSERT_EQ(close(period(1)), CloseResult::Closed);
    const QStringList first = journal(period(1));

    // A login of ten characters: OPER_ODWOLAJ keeps six of them.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(ledger::posting::ReopenMonth(dm(), period(1), QStringLiteral("KOWALSKI_J")));
    EXPECT_FALSE(core::g().ActiveMonthClosed);
    EXPECT_EQ(
        rows(
            QStringLiteral("SELECT ZAMKNIETY, OPER_ODWOLAJ FROM ENDMCAFK WHERE ROKMC = '%1'").arg(period(1))),
        QStringList{"0|KOWALS"});

    ASSERT_EQ(close(period(1), QStringLiteral("KOWALSKI_J")), CloseResult::Closed);
    EXPECT_EQ(journal(period(1)), first);
    EXPECT_EQ(first, (QStringList{"20|3|1", "20|1|2", "20|2|3"}));
    // One row comes back, so the second close took over the row of the first and did not add
    // another. OPERATOR holds the ten-character login whole, unlike OPER_ODWOLAJ.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT OPERATOR, ZAMKNIETY FROM ENDMCAFK WHERE ROKMC = '%1'").arg(period(1))),
        QStringList{"KOWALSKI_J|1"});

    // "No" keeps the month closed.
    ui().answer(core::Answer::No);
    // A declined question returns false, and the flag set by the second close stays true.
    EXPECT_FALSE(ledger::posting::ReopenMonth(dm(), period(1), QStringLiteral("JAN")));
    EXPECT_TRUE(core::g().ActiveMonthClosed);
}

// The twelve months are closed first, as an open one would block the thirteenth period. December
// ended at 40 in register 20, so the single line gets 41.
TEST_F(MonthClose, ThirteenthPeriodContinuesDecember) {
    for (int m = 1; m <= 12; ++m)
        closedRow(period(m));
    exec(QStringLiteral("INSERT INTO FKSUREJ (ROKMC, REJ, LP) VALUES ('%1', 20, 40)").arg(period(12)));
    activate(13);
    // add() turns this into 28 December, since it caps the month at 12 and the day at 28; the
    // period itself stays 13.
    posted(period(13), 20, 1, 31);
    ASSERT_EQ(close(period(13)), CloseResult::Closed);
    EXPECT_EQ(journal(period(13)), QStringList{"20|1|41"});
}

// With a fiscal year that starts in July, numbering restarts there and not in January, and August
// goes on from July.
TEST_F(MonthClose, FiscalYearFromJulyRestartsInJuly) {
    core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    const int y = year().toInt();
    // Fills the twelve months of the fiscal year: i = 0 gives July of y as month 1, i = 5 December
    // of y as month 6, i = 6 January of y + 1 as month 7, and i = 11 June of y + 1 as month 12.
    for (int i = 0; i < 12; ++i) {
        const int m = (6 + i) % 12 + 1, calendar = m >= 7 ? y : y + 1;
        exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, %3, %4)")
                 .arg(calendar)
                 .arg(m)
                 .arg(y)
                 .arg(i + 1));
    }
    // June of the same calendar year belongs to the fiscal year before, so its 40 must not be
    // carried on; July would otherwise start at 41.
    exec(QStringLiteral("INSERT INTO FKSUREJ (ROKMC, REJ, LP) VALUES ('%1', 20, 40)").arg(period(6)));
    posted(period(7), 20, 1, 3);
    posted(period(8), 20, 1, 3);
    activate(7);
    ASSERT_EQ(close(period(7)), CloseResult::Closed);
    EXPECT_EQ(journal(period(7)), QStringList{"20|1|1"});
    // August needs July closed and continues it.
    activate(8);
    ASSERT_EQ(close(period(8)), CloseResult::Closed);
    EXPECT_EQ(journal(period(8)), QStringList{"20|1|2"});
}

// The tables are given values that no successful close would leave (number 7 on both lines, LP 5,
// operator ANNA), so a partial change that was not rolled back would show.
TEST_F(MonthClose, FailingCloseChangesNothingAndIsShown) {
    activate(1);
    posted(period(1), 20, 1, 3);
    posted(period(1), 20, 2, 4);
    exec(QStringLiteral("UPDATE FK_%1 SET LP_DZIENNIK = 7").arg(year()));
    exec(QStringLiteral("INSERT INTO FKSUREJ (ROKMC, REJ, LP) VALUES ('%1', 20, 5)").arg(period(1)));
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'ANNA', 0)")
             .arg(period(1)));
    // The exception must exist before the trigger that raises it can be created.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_CLOSE 'numbering refused'"));
    // The trigger refuses number 2 and lets number 1 pass, so the failure comes in the middle of
    // the numbering and not before it.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_CLOSE FOR FK_%1 BEFORE UPDATE AS BEGIN "
                        "IF (NEW.LP_DZIENNIK = 2) THEN EXCEPTION E_TEST_CLOSE; END")
             .arg(year()));

    EXPECT_EQ(close(period(1)), CloseResult::Failed);
    // The text of the database error has to reach the user, not just the Failed result.
    EXPECT_TRUE(ui().messages().constLast().contains(QStringLiteral("numbering refused")));
    EXPECT_EQ(journal(period(1)), (QStringList{"20|1|7", "20|2|7"}));
    EXPECT_EQ(registerPositions(period(1)), QStringList{"20|5"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT OPERATOR, ZAMKNIETY FROM ENDMCAFK WHERE ROKMC = '%1'").arg(period(1))),
        QStringList{"ANNA|0"});
    EXPECT_FALSE(core::g().ActiveMonthClosed);
}

} // namespace
} // namespace ledgertest
