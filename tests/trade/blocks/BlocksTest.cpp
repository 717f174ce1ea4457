// The sales-block list and its changes without the window: the days of
// delay as shown and as printed, the group text, the lift of one block date,
// the deletion of lifted rows up to a date, and a failed change reported
// with the server's text and rolled back.
#include "tests/trade/blocks/BlocksFixture.h"

#include "platform/data/DataSet.h"
#include "trade/blocks/SalesBlocks.h"

#include <gtest/gtest.h>

namespace blockstest {
namespace {

using namespace trade::blocks;

// Shown days are today minus the due date, never below 0. Printed days count one more, so an
// invoice due today prints 1 and one due tomorrow -1 + 1 = 0. From 1 February to 1 March 2024
// there are 29 days, hence 29 and 30. Without a due date both are 0.
TEST(SalesBlockDays, ShownAndPrintedFromTheDueDate) {
    const QDate today(2024, 3, 1); // a leap year: 29 February is yesterday
    struct Case {
        const char* what;
        QDate due;
        int shown, printed;
    };
    const Case cases[] = {
        {"due yesterday", QDate(2024, 2, 29), 1, 2}, {"due today", today, 0, 1},
        {"due tomorrow", QDate(2024, 3, 2), 0, 0},   {"due in a week", QDate(2024, 3, 8), 0, 0},
        {"a month late", QDate(2024, 2, 1), 29, 30}, {"no due date", QDate(), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownDelayDays(c.due, today), c.shown) << c.what;
        EXPECT_EQ(PrintedDelayDays(c.due, today), c.printed) << c.what;
    }
}

// The code is trimmed and padded on the left to three characters, so "H1" becomes " H1". The
// lookup ignores case, but the code is shown as given. A known group with an empty name keeps the
// separator, while an unknown one has none.
TEST(SalesBlockGroups, CodePaddedWithTheNameOfAKnownGroup) {
    const GroupNames names{{QStringLiteral("H1"), QStringLiteral("Hurtownie")},
                           {QStringLiteral("ABC"), QString()}};
    EXPECT_EQ(GroupText(QStringLiteral("H1"), names), QStringLiteral(" H1 : Hurtownie"));
    EXPECT_EQ(GroupText(QStringLiteral("h1 "), names), QStringLiteral(" h1 : Hurtownie"));
    EXPECT_EQ(GroupText(QStringLiteral("ZZ"), names), QStringLiteral(" ZZ"));
    EXPECT_EQ(GroupText(QString(), names), QStringLiteral("   "));
    EXPECT_EQ(GroupText(QStringLiteral("ABC"), names), QStringLiteral("ABC : "));
}

// Zero is a valid entry and must differ from a refused one, which gives nullopt. A number followed
// by text is refused as a whole, not read up to the first letter.
TEST(SalesBlockDays, TypedDaysAreWholeNumbers) {
    EXPECT_EQ(ParseDelayDays(QStringLiteral(" 14 ")), 14);
    EXPECT_EQ(ParseDelayDays(QStringLiteral("0")), 0);
    for (const char* refused : {"", "abc", "7.5", "7 dni"})
        EXPECT_EQ(ParseDelayDays(QString::fromLatin1(refused)), std::nullopt) << refused;
}

// Gives every test the same six rows in BLOKADY. Status 1 is a set block and 2 a lifted one; the
// lists expected in the tests depend on exactly these rows, so a change here affects all of them.
class SalesBlockChanges : public BlocksTest {
protected:
    void SetUp() override {
        BlocksTest::SetUp();
        // The base SetUp may have returned early, leaving no database to insert into.
        if (HasFatalFailure()) return;
        contractor(1, QStringLiteral("Alfa"), QStringLiteral("H1"));
        contractor(2, QStringLiteral("Beta"), QString());
        // Alfa blocked on two dates; Beta's block lifted on 10 and 12 March; one set.
        block({QDate(2024, 3, 1), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 10), "100.00"});
        block({QDate(2024, 3, 1), 1, "FS/2", QDate(2024, 2, 3), QDate(2024, 2, 12), "20.00"});
        block({QDate(2024, 3, 8), 1, "FS/1", QDate(2024, 2, 1), QDate(2024, 2, 10), "100.00"});
        block({QDate(2024, 3, 1), 2, "FS/5", QDate(2024, 2, 1), QDate(2024, 2, 10), "5.00", 2, 0,
               QDate(2024, 3, 10)});
        // The only row that starts with STATUS2 = 1. Its block date, 2 March, differs from its
        // lift date, 12 March, which shows which of the two a change goes by.
        block({QDate(2024, 3, 2), 2, "FS/6", QDate(2024, 2, 1), QDate(2024, 2, 10), "6.00", 2, 1,
               QDate(2024, 3, 12)});
        block({QDate(2024, 3, 8), 2, "FS/7", QDate(2024, 2, 1), QDate(2024, 2, 10), "7.00"});
    }
};

// Alfa's two invoices of 1 March make one row of 100.00 + 20.00 = 120.00. Beta's lifted 5.00 and
// 6.00 are left out of the set view.
TEST_F(SalesBlockChanges, TheListHasARowPerCustomerAndDateOverAllHisInvoices) {
    BlockList list(dm().IBDatabaseZORV());
    ASSERT_TRUE(list.Open(BlockView::Set, BlockOrder::CodeDate));
    data::DataSet& ds = list.Blocks();
    QStringList rows;
    for (ds.first(); !ds.eof(); ds.next())
        rows << ds.value(QStringLiteral("KOD")).toString() + u' ' +
                    ds.value(QStringLiteral("DATA")).toString() + u' ' +
                    ds.value(QStringLiteral("SALDO_FA")).toMoney().toString();
    EXPECT_EQ(rows, (QStringList{"1 01.03.2024 120.00", "1 08.03.2024 100.00", "2 08.03.2024 7.00"}));
    // The invoices of the first customer, of every date and status.
    ds.first();
    // Works on the current row of the list, so first() has to bring the cursor back after the loop
    // ran to the end. Alfa's three rows are two of 1 March and one of 8 March.
    list.OpenRowsOfCurrent();
    EXPECT_EQ(list.Rows().recordCount(), 3);
    ASSERT_TRUE(list.Open(BlockView::Lifted, BlockOrder::DateCode));
    EXPECT_EQ(list.Blocks().recordCount(), 2);
    list.Blocks().first();
    list.OpenRowsOfCurrent();
    // Beta's three rows include FS/7, which is still set although the list shows lifted blocks.
    EXPECT_EQ(list.Rows().recordCount(), 3);
}

// A change goes by block date and customer together: both of Alfa's invoices of 1 March are
// lifted, but not Beta's row of that day nor Alfa's of 8 March. MarkTold sets STATUS2 and leaves
// STATUS alone, and DeleteBlock spares the other customer's row of the same date.
TEST_F(SalesBlockChanges, ALiftTakesOnlyTheChosenDate) {
    ASSERT_TRUE(LiftBlock(zapis(), QDate(2024, 3, 1), 1, QDate(2024, 3, 20)));
    EXPECT_EQ(blockRows(),
              (QStringList{"2024-03-01|1|FS/1|2|0|2024-03-20", "2024-03-01|1|FS/2|2|0|2024-03-20",
                           "2024-03-01|2|FS/5|2|0|2024-03-10", "2024-03-02|2|FS/6|2|1|2024-03-12",
                           "2024-03-08|1|FS/1|1|0|1899-12-30", "2024-03-08|2|FS/7|1|0|1899-12-30"}));
    ASSERT_TRUE(MarkTold(zapis(), QDate(2024, 3, 8), 2));
    ASSERT_TRUE(DeleteBlock(zapis(), QDate(2024, 3, 8), 1));
    EXPECT_EQ(blockRows(),
              (QStringList{"2024-03-01|1|FS/1|2|0|2024-03-20", "2024-03-01|1|FS/2|2|0|2024-03-20",
                           "2024-03-01|2|FS/5|2|0|2024-03-10", "2024-03-02|2|FS/6|2|1|2024-03-12",
                           "2024-03-08|2|FS/7|1|1|1899-12-30"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

// The limit is compared with the lift date and includes that day: 9 March removes nothing, 10
// March removes FS/5. Set blocks carry the lift date 1899-12-30, which is before any limit, so the
// status has to be tested as well. With 2030 only the four set rows remain.
TEST_F(SalesBlockChanges, DeletingLiftedRowsTakesThoseLiftedByTheDate) {
    const QStringList all = blockRows();
    // Before every lift date: nothing goes, set blocks never.
    ASSERT_TRUE(DeleteLiftedUpTo(zapis(), QDate(2024, 3, 9)));
    EXPECT_EQ(blockRows(), all);
    ASSERT_TRUE(DeleteLiftedUpTo(zapis(), QDate(2024, 3, 10)));
    EXPECT_EQ(blockRows(),
              (QStringList{"2024-03-01|1|FS/1|1|0|1899-12-30", "2024-03-01|1|FS/2|1|0|1899-12-30",
                           "2024-03-02|2|FS/6|2|1|2024-03-12", "2024-03-08|1|FS/1|1|0|1899-12-30",
                           "2024-03-08|2|FS/7|1|0|1899-12-30"}));
    ASSERT_TRUE(DeleteLiftedUpTo(zapis(), QDate(2030, 1, 1)));
    EXPECT_EQ(blockRows().size(), 4);
}

TEST_F(SalesBlockChanges, AFailedChangeIsShownWithTheServersTextAndRolledBack) {
    // The exception must exist before the trigger that names it is created.
    exec(QStringLiteral("CREATE EXCEPTION E_BLOKADY_TEST 'Blokady chwilowo zamknięte'"));
    // Every row of 1 March refuses to change: Alfa's block and one of Beta's lifted rows.
    exec(QStringLiteral("CREATE TRIGGER T_BLOKADY_TEST FOR BLOKADY BEFORE UPDATE OR DELETE AS BEGIN "
                        "IF (OLD.DATA = '2024-03-01') THEN EXCEPTION E_BLOKADY_TEST; END"));
    // Each case must leave exactly these rows. For the last one, FS/6 could be deleted but FS/5 is
    // refused, so both have to be there afterwards.
    const QStringList before = blockRows();
    struct Case {
        const char* what;
        std::function<bool()> change;
    };
    const Case cases[] = {
        {"lift", [&] { return LiftBlock(zapis(), QDate(2024, 3, 1), 1, QDate(2024, 3, 20)); }},
        {"mark", [&] { return MarkTold(zapis(), QDate(2024, 3, 1), 1); }},
        {"delete", [&] { return DeleteBlock(zapis(), QDate(2024, 3, 1), 1); }},
        // The row lifted on 12 March would go, but not without the other.
        {"delete lifted", [&] { return DeleteLiftedUpTo(zapis(), QDate(2024, 3, 20)); }},
    };
    for (const Case& c : cases) {
        // Drops the messages of the previous case, so the count below covers only this change.
        ui().clear();
        EXPECT_FALSE(c.change()) << c.what;
        ASSERT_EQ(ui().messages().size(), 1) << c.what;
        EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("Blokady chwilowo zamknięte"))) << c.what;
        EXPECT_EQ(blockRows(), before) << c.what;
        // A failed change must also end its transaction, or the next case would start inside it.
        EXPECT_FALSE(zapis().IBTRZapis().active()) << c.what;
    }
}

} // namespace
} // namespace blockstest
