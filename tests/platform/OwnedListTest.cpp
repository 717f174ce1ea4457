// The owned list: a statement over the database in a read-only transaction
// of the list's own, restarted at every open.
#include "tests/support/DataTestSupport.h"
#include "tests/support/OpenTransactions.h"

#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <gtest/gtest.h>

using data::OwnedList;

namespace {

// Gives each test a table of two rows in group 1 and one row in group 2. The list reads in a
// transaction of its own, so the tests count on exec having committed these rows.
class OwnedListDb : public testsupport::DbTest {
protected:
    void SetUp() override {
        // The base class goes first, because exec needs the database it sets up.
        testsupport::DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE TOWARY (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(20), "
                            "GRUPA INTEGER)"));
        exec(QStringLiteral("INSERT INTO TOWARY VALUES (1, 'A1', 1)"));
        exec(QStringLiteral("INSERT INTO TOWARY VALUES (2, 'A2', 1)"));
        exec(QStringLiteral("INSERT INTO TOWARY VALUES (3, 'B3', 2)"));
    }
    static QStringList names(data::DataSet& ds) {
        QStringList out;
        // Walks the data set from its first row and leaves it at the end, so a caller that needs a
        // current row must move back.
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NAZWA")).toString();
        return out;
    }
    // The transactions of the test's attachment open now, besides the one asking.
    int openTransactions(bool readOnly) {
        return testsupport::openTransactions(dm().IBDatabaseZORV(), readOnly);
    }
};

// Group 1 gives A1 and A2, group 2 only B3. The order clause makes the row lists comparable.
const QString byGroup = QStringLiteral("select ID, NAZWA from TOWARY where GRUPA = :G order by ID");

TEST_F(OwnedListDb, OpensReopensFailsAndClosesAsItsOwnerExpects) {
    OwnedList list(dm().IBDatabaseZORV());
    struct Step {
        const char* what;
        QString sql;
        OwnedList::Params params;
        bool opens;
        QStringList rows;
        fb::ErrorCategory category;
    };
    // One list runs through all the steps, so their order is part of the test: a failure must drop
    // the rows opened before it, and the last step must clear the failure left by the step before.
    const Step steps[] = {
        {"open", byGroup, {{QStringLiteral("G"), 1}}, true, {"A1", "A2"}, fb::ErrorCategory::Other},
        {"reopen with another value: the old rows are gone",
         byGroup,
         {{QStringLiteral("G"), 2}},
         true,
         {"B3"},
         fb::ErrorCategory::Other},
        {"a refused statement",
         QStringLiteral("select NIEMA from TOWARY"),
         {},
         false,
         {},
         fb::ErrorCategory::Other},
        {"a missing table",
         QStringLiteral("select * from NIEMA"),
         {},
         false,
         {},
         fb::ErrorCategory::NotFound},
        {"open after a failure",
         byGroup,
         {{QStringLiteral("G"), 1}},
         true,
         {"A1", "A2"},
         fb::ErrorCategory::Other},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(list.open(s.sql, s.params), s.opens);
        EXPECT_EQ(list.isOpen(), s.opens);
        EXPECT_EQ(list.failure().failed, !s.opens);
        if (s.opens) {
            EXPECT_EQ(names(list.dataSet()), s.rows);
        } else {
            EXPECT_FALSE(list.failure().text.isEmpty());
            // In a failing step Other means that the category is not checked, so only the missing
            // table pins it down.
            if (s.category != fb::ErrorCategory::Other) EXPECT_EQ(list.failure().category, s.category);
            EXPECT_THROW(list.failure().rethrow(), fb::Error);
        }
    }
    // Closing is not final: the same list opens again afterwards.
    list.close();
    EXPECT_FALSE(list.isOpen());
    ASSERT_TRUE(list.open(byGroup, {{QStringLiteral("G"), 2}}));
    EXPECT_EQ(names(list.dataSet()), QStringList{"B3"});
}

TEST_F(OwnedListDb, EachOpenSeesWhatOthersCommittedAndHoldsNoWriteTransaction) {
    // Counted before the list exists, so the checks below compare against whatever the fixture
    // itself holds open.
    const int writing = openTransactions(false);
    const int reading = openTransactions(true);
    OwnedList list(dm().IBDatabaseZORV());
    ASSERT_TRUE(list.open(byGroup, {{QStringLiteral("G"), 2}}));
    EXPECT_EQ(openTransactions(true), reading + 1);
    exec(QStringLiteral("INSERT INTO TOWARY VALUES (4, 'B4', 2)"));
    // Reopened without a close. Row 4 shows up only if a new transaction begins, and the count
    // staying at one more than before shows that the old one ended.
    ASSERT_TRUE(list.open(byGroup, {{QStringLiteral("G"), 2}}));
    EXPECT_EQ(names(list.dataSet()), (QStringList{"B3", "B4"}));
    EXPECT_EQ(openTransactions(false), writing);
    EXPECT_EQ(openTransactions(true), reading + 1);
    // A failed open also ends the list's transaction, so the count falls back to where it began.
    EXPECT_THROW(list.openOrThrow(QStringLiteral("select NIEMA from TOWARY")), fb::Error);
    EXPECT_FALSE(list.isOpen());
    EXPECT_EQ(openTransactions(true), reading);
}

TEST_F(OwnedListDb, AFilterNarrowsTheLastStatementByItsShownFieldsInItsOrder) {
    OwnedList list(dm().IBDatabaseZORV());
    ASSERT_TRUE(
        list.open(QStringLiteral("select ID, NAZWA as NAZWA from TOWARY where ID > :MIN order by ID desc"),
                  {{QStringLiteral("MIN"), 0}}));
    // The expected rows are both A1 and A2, so for a text field the equals sign with "A" does not
    // ask for the whole value to be equal.
    data::FieldFilter f = data::BuildFieldFilter(QStringLiteral("NAZWA"), data::FieldKind::String,
                                                 QStringLiteral("A"), QStringLiteral("="));
    // Only the filter is passed. The statement, its MIN value and the descending order come from
    // the last open.
    ASSERT_TRUE(list.open(f));
    EXPECT_EQ(names(list.dataSet()), (QStringList{"A2", "A1"}));
    // An empty filter brings B3 back, which shows that filters apply to the statement as first
    // given and do not pile up.
    ASSERT_TRUE(list.open(data::FieldFilter{}));
    EXPECT_EQ(names(list.dataSet()), (QStringList{"B3", "A2", "A1"}));
}

TEST(OwnedList, WithoutADatabaseItRefusesToOpen) {
    OwnedList list;
    EXPECT_FALSE(list.open(QStringLiteral("select 1 from RDB$DATABASE")));
    EXPECT_EQ(list.failure().category, fb::ErrorCategory::Client);
}

} // namespace
