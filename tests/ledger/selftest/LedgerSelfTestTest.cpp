// The ledger self-test (a month's balances rebuilt, empty amounts repaired)
// and the cash-balance check, through their logic and their windows.
#include "ledger/selftest/LedgerSelfTest.h"
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "ledger/windows/fAuTestFk.h"
#include "tests/ledger/posting/PostingFixture.h"

#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

namespace ledgertest {
namespace {

const QString kDone = QStringLiteral("Autotestowanie zakończone");
const QString kCashDone = QStringLiteral("Salda w kasach zostały sprawdzone");

// Every case starts with the year's ledger lines and monthly balances deleted, so a balance found
// later can only come from lines the case added itself.
class LedgerSelfTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        exec(QStringLiteral("DELETE FROM FK_") + year());
        exec(QStringLiteral("DELETE FROM FKMIES") + year());
    }
    void TearDown() override {
        // The window opened through Pokaz() is reached by instance() and may still exist after a
        // test; it is deleted before the base class tears down. The DM pointer is cleared because
        // a test may have set it to a local object that is gone by now.
        if (auto* w = ledger::TfmAuTestFk::instance()) delete w;
        core::setDM(nullptr);
        PostingTest::TearDown();
    }
    // Only builds the line; the tests pass it to add(). Amounts are in hundredths, so 1250 is
    // 12.50, with wn as the debit and ma as the credit.
    Line line(const QString& per, int reg, const QString& account, qint64 wn, qint64 ma,
              const QString& doc = QStringLiteral("D1"), int position = 1) {
        Line l;
        l.period = per;
        l.reg = reg;
        l.account = account;
        l.debit = wn;
        l.credit = ma;
        l.document = doc;
        l.position = position;
        return l;
    }
    // A fiscal year from July of the template's year to June of the next.
    void julyFiscalYear() {
        core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean,
                                      core::ScopeGlobal);
        const int y = year().toInt();
        // Maps the twelve months to fiscal positions: i = 0 gives July of y as month 1, i = 5
        // December of y as month 6, i = 6 January of y + 1 as month 7, and i = 11 June of y + 1 as
        // month 12. ROK_OBRACH stays y throughout.
        for (int i = 0; i < 12; ++i) {
            const int m = (6 + i) % 12 + 1, calendar = m >= 7 ? y : y + 1;
            exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (%1, %2, %3, %4)")
                     .arg(calendar)
                     .arg(m)
                     .arg(y)
                     .arg(i + 1));
        }
    }
};

// Without a fiscal year of its own the list has the twelve months and a thirteenth item, which
// stands for the period ".13".
TEST_F(LedgerSelfTest, ThirteenthItemRebuildsPeriodThirteenOfTheActiveYear) {
    const QStringList items = ledger::selftest::MonthItems(dm().IBDatabaseZORV());
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items.first(), QStringLiteral("01 ") + core::MonthName(1) + u' ' + year());
    // The list counts from 0, so the month number less one is the item: "05" gives 4.
    EXPECT_EQ(ledger::selftest::PreselectedItem(items), core::g().ActiveMonth.left(2).toInt() - 1);
    const QString p13 = year() + QStringLiteral(".13");
    add(line(p13, 2, QStringLiteral("401"), 1250, 0));
    add(line(p13, 2, QStringLiteral("401"), 0, 300));
    // A line of May on the same account. Rebuilding period 13 must neither add its 999 nor create
    // a balance for May, which the last check confirms.
    add(line(period(5), 2, QStringLiteral("401"), 999, 0));
    EXPECT_EQ(ledger::selftest::SelfTestPeriod(items.at(12)), p13);
    EXPECT_TRUE(ledger::selftest::RunSelfTest(zapis(), items.at(12)));
    EXPECT_EQ(ui().messages().last(), kDone);
    // The last two numbers are the period's debit and credit sums. They stay apart as 1250 and 300
    // and are not netted to 950.
    EXPECT_EQ(balance(QStringLiteral("401"), p13), (std::vector<qint64>{0, 0, 1250, 300}));
    EXPECT_TRUE(balance(QStringLiteral("401"), period(5)).empty());
}

// With the July year there are only twelve items, July at index 0 and January at index 6. The year
// written in the item sets the period, so January leads to y + 1 even though the fiscal year is y.
TEST_F(LedgerSelfTest, FiscalYearItemsCarryTheirOwnCalendarYear) {
    julyFiscalYear();
    const int y = year().toInt();
    const QStringList items = ledger::selftest::MonthItems(dm().IBDatabaseZORV());
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items.first(), QStringLiteral("07 ") + core::MonthName(7) + u' ' + year());
    const QString january = items.at(6);
    EXPECT_EQ(january, QStringLiteral("01 ") + core::MonthName(1) + u' ' + QString::number(y + 1));
    const QString next = QString::number(y + 1) + QStringLiteral(".01");
    EXPECT_EQ(ledger::selftest::SelfTestPeriod(january), next);
    EXPECT_EQ(ledger::selftest::CashCheckPeriod(january), next);
    add(line(next, 2, QStringLiteral("401"), 700, 0));
    EXPECT_TRUE(ledger::selftest::RunSelfTest(zapis(), january));
    EXPECT_EQ(balance(QStringLiteral("401"), next), (std::vector<qint64>{0, 0, 700, 0}));
}

TEST_F(LedgerSelfTest, DatabaseErrorEndsTheSelfTestUnfinished) {
    add(line(period(5), 2, QStringLiteral("401"), 100, 0));
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_REBUILD 'rebuild refused'"));
    // The trigger refuses every insert into the year's balances, so the rebuild fails when it
    // comes to write the balance of the line added above.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_REBUILD FOR FKMIES%1 BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TEST_REBUILD; END")
             .arg(year()));
    const QString item = QStringLiteral("05 ") + core::MonthName(5) + u' ' + year();
    EXPECT_FALSE(ledger::selftest::RunSelfTest(zapis(), item));
    // One message carries both parts, the database's own error first and the notice of the
    // interruption on a new line at its end. The completion text must not appear as well.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("rebuild refused")));
    EXPECT_TRUE(ui().messages().first().endsWith(QStringLiteral("\nAutotestowanie przerwane!")));
    EXPECT_FALSE(ui().shown(kDone));
}

TEST_F(LedgerSelfTest, NullAmountsOfEveryMonthBecomeZero) {
    add(line(period(1), 2, QStringLiteral("401"), 100, 0));
    add(line(period(5), 2, QStringLiteral("402"), 0, 200));
    add(line(period(12), 2, QStringLiteral("403"), 300, 400));
    // Each account lacks something else: 402 the debit, 401 the credit, 403 both. The former 300
    // and 400 of 403 are lost here, so its repair can give only zeros.
    exec(QStringLiteral("UPDATE FK_%1 SET KWOTA_WN = NULL WHERE KONTO = '402'").arg(year()));
    exec(QStringLiteral("UPDATE FK_%1 SET KWOTA_MA = NULL WHERE KONTO = '401'").arg(year()));
    exec(QStringLiteral("UPDATE FK_%1 SET KWOTA_WN = NULL, KWOTA_MA = NULL WHERE KONTO = '403'").arg(year()));
    // COALESCE writes a missing amount as the word NULL, so the comparison of rows can tell it
    // from a zero.
    const QString amounts =
        QStringLiteral("SELECT TRIM(KONTO), COALESCE(CAST(KWOTA_WN AS VARCHAR(20)), 'NULL'), "
                       "COALESCE(CAST(KWOTA_MA AS VARCHAR(20)), 'NULL') FROM FK_") +
        year() + QStringLiteral(" ORDER BY KONTO");
    const QStringList before = rows(amounts);

    // A failing second update leaves the first one undone too.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_NULLS 'repair refused'"));
    // Refuses an update of any row whose KWOTA_MA was NULL before it, here 401 and 403. Account
    // 402 lacks only the debit and would pass, so comparing all rows with the earlier list shows
    // that no partial repair stays.
    exec(QStringLiteral("CREATE TRIGGER T_TEST_NULLS FOR FK_%1 BEFORE UPDATE AS BEGIN "
                        "IF (OLD.KWOTA_MA IS NULL) THEN EXCEPTION E_TEST_NULLS; END")
             .arg(year()));
    EXPECT_FALSE(ledger::selftest::RepairNullAmounts(dm().IBDatabaseZORV()));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("repair refused")));
    EXPECT_EQ(rows(amounts), before);

    // With the trigger gone, the same untouched rows can be repaired. The earlier error is cleared
    // so that the success message is the only one left.
    exec(QStringLiteral("DROP TRIGGER T_TEST_NULLS"));
    ui().clear();
    EXPECT_TRUE(ledger::selftest::RepairNullAmounts(dm().IBDatabaseZORV()));
    EXPECT_EQ(ui().messages(), QStringList{"Sprawdzono kwoty "});
    EXPECT_EQ(rows(amounts), (QStringList{"401|1.0000|0.0000", "402|0.0000|2.0000", "403|0.0000|0.0000"}));
}

// Sets up three registers with the same two documents: 50 is of kind "K" with account 100, 51 is
// of kind "K" without an account, and 52 is of kind "KK" with account 101. Each holds KP1 with a
// debit of 10.00 and KW1 with a credit of 3.00, so any difference in the outcome comes from the
// register.
class CashBalanceCheck : public LedgerSelfTest {
protected:
    void SetUp() override {
        LedgerSelfTest::SetUp();
        addRegister(50, QStringLiteral("K"), QStringLiteral("Kasa"));
        addRegister(51, QStringLiteral("K"), QStringLiteral("Kasa bez konta"));
        addRegister(52, QStringLiteral("KK"), QStringLiteral("Książka kasowa"));
        exec(QStringLiteral("UPDATE REJESTRY SET KONTO = '100' WHERE REJ = 50"));
        exec(QStringLiteral("UPDATE REJESTRY SET KONTO = '' WHERE REJ = 51"));
        exec(QStringLiteral("UPDATE REJESTRY SET KONTO = '101' WHERE REJ = 52"));
        for (int reg : {50, 51, 52}) {
            add(line(period(5), reg, QStringLiteral("700"), 1000, 0, QStringLiteral("KP1"), 1));
            add(line(period(5), reg, QStringLiteral("701"), 0, 300, QStringLiteral("KW1"), 2));
        }
        // A stale counter-line that the check replaces.
        add(line(period(5), 50, QStringLiteral("100"), 5, 5, QStringLiteral("KP1"), 0));
    }
    // Position 0 marks a counter-line, while the documents' own lines have positions 1 and 2.
    // Sorting by register and document makes the list comparable as a whole.
    QStringList counterLines() {
        return rows(QStringLiteral("SELECT REJ, TRIM(KONTO), CAST(KWOTA_WN AS NUMERIC(15,2)), "
                                   "CAST(KWOTA_MA AS NUMERIC(15,2)), NR_DOWODU FROM FK_") +
                    year() + QStringLiteral(" WHERE LP_REJ = 0 ORDER BY REJ, NR_DOWODU"));
    }
};

TEST_F(CashBalanceCheck, CounterLinesMirrorEachCashRegistersDocuments) {
    ledger::TfmSprSaldaKasy dialog(period(5));
    dialog.btnSprSaldaClick();
    EXPECT_EQ(dialog.label1()->text(), kCashDone);
    EXPECT_EQ(dialog.label2()->text(), QString());
    EXPECT_EQ(counterLines(), (QStringList{"50|100|0.00|10.00|KP1", "50|100|3.00|0.00|KW1"}));
    EXPECT_EQ(balance(QStringLiteral("100"), period(5)), (std::vector<qint64>{0, 0, 300, 1000}));
    EXPECT_TRUE(balance(QStringLiteral("101"), period(5)).empty());
}

// The month is closed by its row in ENDMCAFK. The old counter-line of register 50 serves as the
// witness: had the check run, it would have been replaced.
TEST_F(CashBalanceCheck, AClosedMonthIsNotChecked) {
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(5)));
    const QStringList before = counterLines();
    ledger::TfmSprSaldaKasy dialog(period(5));
    dialog.btnSprSaldaClick();
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_NE(dialog.label1()->text(), kCashDone);
    EXPECT_EQ(counterLines(), before);
}

// Before anything is chosen, the window stands on the active month. Item 2 is March, counting from
// 0, so the line is put in period 3 and its balance must appear there.
TEST_F(LedgerSelfTest, WindowRebuildsTheChosenMonth) {
    ledger::TfmAuTestFk* w = ledger::TfmAuTestFk::Pokaz();
    ASSERT_EQ(w->items().size(), 13);
    EXPECT_EQ(w->chosenItem(), w->items().at(core::g().ActiveMonth.left(2).toInt() - 1));
    add(line(period(3), 2, QStringLiteral("401"), 100, 0));
    w->choose(2);
    w->btnStartClick();
    EXPECT_EQ(ui().messages().last(), kDone);
    EXPECT_EQ(balance(QStringLiteral("401"), period(3)), (std::vector<qint64>{0, 0, 100, 0}));
}

TEST_F(LedgerSelfTest, TheMenuItemIsEnabled) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    // Made after the user names are set. The global pointer then refers to this local object,
    // which is why TearDown() resets it.
    core::TDM rights(dm());
    core::setDM(&rights);
    core::TfmGlMenu menu;
    menu.show();
    QAction* item = menu.itemAt({"D&ODATEK", "Autotestowanie zapisów na kontach"});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
}

} // namespace
} // namespace ledgertest
