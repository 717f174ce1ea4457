// Accrual items: what an entered item starts with, its correction in the
// entry month reaching every carried month, the carry into the next month,
// and the guards of carried rows.
#include "tests/ledger/accruals/AccrualsFixture.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using namespace ledger::accruals;

class AccrualItems : public AccrualsTest {
protected:
    QDate d(int month, int day) { return QDate(year().toInt(), month, day); }
    // One text per month in which the item has a row. Periods are written year first, as in
    // 2024.01, so sorting them as text is also sorting by time.
    QStringList monthRows(int package) {
        return rows(
            QStringLiteral(
                "SELECT ROKMC, TYP, NR_FAKTURY, WART_POCZ, WART_BO, WART_KON, ILE_DNI FROM RMK_KOSZTY "
                "WHERE NR_PACZKI = %1 ORDER BY ROKMC")
                .arg(package));
    }
};

TEST_F(AccrualItems, AnEnteredItemStartsWithWhatWasWrittenOffBefore) {
    // The amount already written off is not entered but derived: 1000.00 less the present 600.00
    // gives WART_BO 400.00. The days from 1 May to 31 December, both included, are 245. TYP 2
    // marks the entered row, while carried ones have 1.
    const int p = enter(period(5), d(5, 1), d(12, 31), 100000, 60000);
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT ROKMC, TYP, KOD, WART_POCZ, WART_BO, POTRACENIE, WART_KON, ILE_DNI, KONTO, "
                       "STRONA, NR_PK, UWAGI, METODA_UM, STATUS FROM RMK_KOSZTY WHERE NR_PACZKI = %1")
                       .arg(p)),
              QStringList{
                  period(5) +
                  QStringLiteral("|2|0|1000.00|400.00|0.00|600.00|245|640|MA|PK/RMK/FA/1|ubezpieczenie|0|")});
    const auto loaded = LoadItem(db(), p);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->value, zl(100000));
    EXPECT_EQ(loaded->present, zl(60000));
    EXPECT_EQ(loaded->last, d(12, 31));
}

TEST_F(AccrualItems, CorrectingInTheEntryMonthRewritesEveryCarriedMonth) {
    const int p = enter(period(3), d(3, 1), d(12, 31), 120000, 120000);
    // The carries go month by month, since each one makes its rows from those of the month before:
    // March gives April, and April gives May.
    carry(period(3));
    carry(period(4));
    ItemEntry e = *LoadItem(db(), p);
    e.number = QStringLiteral("FA/9");
    e.value = zl(150000);
    e.present = zl(140000);
    e.last = d(6, 30);
    // Saving the loaded entry answers the same number p, so the item is changed in place and no
    // second one is made.
    ASSERT_EQ(SaveItem(dm(), e, period(3)), p);
    // All three months get the new figures: 1500.00 less 1400.00 is 100.00 before, and 1 March to
    // 30 June is 31 + 30 + 31 + 30 = 122 days. The types stay as they were, 2 in the entry month
    // and 1 after it.
    EXPECT_EQ(monthRows(p), (QStringList{period(3) + QStringLiteral("|2|FA/9|1500.00|100.00|1400.00|122"),
                                         period(4) + QStringLiteral("|1|FA/9|1500.00|100.00|1400.00|122"),
                                         period(5) + QStringLiteral("|1|FA/9|1500.00|100.00|1400.00|122")}));
}

TEST_F(AccrualItems, CarryingTwiceReplacesTheCarriedRowsAndKeepsTheEnteredOnes) {
    const int carried = enter(period(4), d(4, 1), d(12, 31), 50000, 40000);
    carry(period(4));
    const int entered =
        enter(period(5), d(5, 2), d(12, 31), 30000, 30000, kDailyRate, QStringLiteral("FA/2"));
    // Lowers what is left in April from 400.00 to 350.00 directly, as a write-off of 50.00 would,
    // without needing a register or note lines. The second carry must then replace May's 100.00
    // and 400.00 by 150.00 (500.00 less 350.00) and 350.00, while the row entered in May keeps its
    // figures.
    exec(QStringLiteral("UPDATE RMK_KOSZTY SET WART_KON = 350 WHERE ROKMC = '%1'").arg(period(4)));
    carry(period(4));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NR_PACZKI, TYP, WART_BO, WART_KON FROM RMK_KOSZTY WHERE ROKMC = '%1' "
                            "ORDER BY TYP")
                 .arg(period(5))),
        (QStringList{QStringLiteral("%1|1|150.00|350.00").arg(carried),
                     QStringLiteral("%1|2|0.00|300.00").arg(entered)}));
    EXPECT_TRUE(ui().shown(QStringLiteral("Salda RMK przeniesione")));
}

TEST_F(AccrualItems, WhatIsCarriedIntoTheNextMonth) {
    // Nothing is left of this item, so it gets no row in March. The fixed amount below is never
    // written off here, so its end date and not its balance is what stops it.
    const int settled = enter(period(2), d(2, 1), d(12, 31), 10000, 0);
    const int fixed = enter(period(2), d(2, 1), d(3, 15), 10000, 10000, kFixedAmount);
    carry(period(2));
    carry(period(3));
    EXPECT_EQ(monthRows(settled).size(), 1);
    // A fixed amount ending in March is carried into March, not into April.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ROKMC FROM RMK_KOSZTY WHERE NR_PACZKI = %1 ORDER BY ROKMC").arg(fixed)),
        (QStringList{period(2), period(3)}));
}

TEST_F(AccrualItems, ACarriedRowIsCorrectedAndDeletedOnlyInItsEntryMonth) {
    const int daily = enter(period(3), d(3, 1), d(12, 31), 10000, 10000);
    const int fixed = enter(period(3), d(3, 1), d(12, 31), 10000, 10000, kFixedAmount);
    carry(period(3));
    // A daily-rate item is corrected only where it was entered, but a carried fixed amount may be
    // changed in its own month. An empty text means that the correction is allowed.
    EXPECT_EQ(CorrectionRefusal(db(), row(daily, period(4))),
              QStringLiteral("Ten wpis powstał w m-cu:") + period(3) +
                  QStringLiteral("\rtam też może być poprawiony"));
    EXPECT_TRUE(CorrectionRefusal(db(), row(fixed, period(4))).isEmpty());
    EXPECT_TRUE(CorrectionRefusal(db(), row(daily, period(3))).isEmpty());
    ui().clear();
    EXPECT_FALSE(DeleteItem(db(), row(daily, period(4))));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral(
                                   "Kasować można w miesiącu , w którym ta pozycja została założona !")});
    // The refused deletion has left both rows, that of March and that of April.
    EXPECT_EQ(monthRows(daily).size(), 2);
}

TEST_F(AccrualItems, DeletingInTheEntryMonthTakesTheCarriedRowsAndSplits) {
    const int p = enter(period(3), d(3, 1), d(12, 31), 10000, 10000);
    // A second item with the same dates and amounts shows that the deletion goes by item number
    // and touches nothing else.
    const int other = enter(period(3), d(3, 1), d(12, 31), 10000, 10000, kDailyRate, QStringLiteral("FA/2"));
    addSplit(p, QStringLiteral("401"), QStringLiteral("WN"), core::Decimal(100, 0));
    addSplit(other, QStringLiteral("402"), QStringLiteral("WN"), core::Decimal(100, 0));
    carry(period(3));
    carry(period(4));
    // Declined, nothing goes.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(DeleteItem(db(), row(p, period(3))));
    EXPECT_EQ(monthRows(p).size(), 3);
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(DeleteItem(db(), row(p, period(3))));
    EXPECT_TRUE(monthRows(p).isEmpty());
    // Splits belong to the item and not to a month: carrying twice has not copied them, so the
    // other item still has a single split beside its three monthly rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, KONTO FROM RMK_DKOSZTY")),
              QStringList{QStringLiteral("%1|402").arg(other)});
    EXPECT_EQ(monthRows(other).size(), 3);
}

TEST_F(AccrualItems, DatesOfTheWriteOffPeriod) {
    // Both end days count, so 10 January to 9 April 2024 is 22 + 29 + 31 + 9 = 91, and a period of
    // one day is 1. An end before the start gives 0 days and is invalid. Without a first date
    // there are also 0 days, but the last date is accepted, as there is nothing to compare it
    // with.
    const struct {
        QDate first, last;
        int days;
        bool valid;
    } cases[] = {{QDate(2024, 1, 10), QDate(2024, 4, 9), 91, true},
                 {QDate(2024, 1, 31), QDate(2024, 1, 31), 1, true},
                 {QDate(2024, 2, 1), QDate(2024, 1, 31), 0, false},
                 {QDate(), QDate(2024, 1, 31), 0, true}};
    for (const auto& c : cases) {
        ItemEntry e;
        e.first = c.first;
        e.last = c.last;
        EXPECT_EQ(DaysOf(c.first, c.last), c.days) << c.first.toString().toStdString();
        EXPECT_EQ(LastDateValid(e), c.valid) << c.first.toString().toStdString();
    }
}

} // namespace
} // namespace ledgertest
