// An editing list whose rows are written by saves of their own: the list
// reads read-only, each posted or deleted row commits at once, and a row
// another workstation holds refuses the post after the lock timeout with
// the row's edits kept.
#include "tests/support/OpenTransactions.h"
#include "tests/support/TestDb.h"

#include "core/db/dBazaFB.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <gtest/gtest.h>

namespace {

// Rows of an editing list are changed through its data set and then checked from outside it. Each
// test starts from rows 1 'A' and 2 'B', opens the list through openEditing, which attaches the
// SavedEdits row writer, and posts or removes rows. The outcome is read back over a second
// connection, and the count of open writing transactions is compared with the one taken before the
// edits.
class SavedEditsDb : public testsupport::DbTest {
protected:
    void SetUp() override {
        testsupport::DbTest::SetUp();
        exec(
            QStringLiteral("CREATE TABLE TEST_SLOWNIK (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO TEST_SLOWNIK VALUES (1, 'A')"));
        exec(QStringLiteral("INSERT INTO TEST_SLOWNIK VALUES (2, 'B')"));
    }
    void openEditing(data::OwnedList& list, const core::SaveOptions& options = {}) {
        // The order by ID is what the tests navigate by: first() lands on row 1, and a following
        // next() on row 2.
        ASSERT_TRUE(list.open(QStringLiteral("select ID, NAZWA from TEST_SLOWNIK order by ID")));
        data::DataSet& ds = list.dataSet();
        ds.setModifySql(QStringLiteral("update TEST_SLOWNIK set NAZWA = :NAZWA where ID = :OLD_ID"));
        ds.setInsertSql(QStringLiteral("insert into TEST_SLOWNIK (ID, NAZWA) values (:ID, :NAZWA)"));
        ds.setDeleteSql(QStringLiteral("delete from TEST_SLOWNIK where ID = :OLD_ID"));
        ds.setRowWriter(core::SavedEdits(dm().IBDatabaseZORV(), options));
    }
    // What another workstation reads now.
    QString committedName(int id) {
        // A separate connection sees committed data only, so a change still pending in the list's
        // own connection would show here as the old name.
        auto other = secondConnection();
        auto row = fb::readRow(*other, QStringLiteral("select NAZWA from TEST_SLOWNIK where ID = :ID"),
                               {{QStringLiteral("ID"), id}});
        return row ? row->at(0).toString() : QStringLiteral("<none>");
    }
    int readWriteTransactionsOpen() { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); }
};

TEST_F(SavedEditsDb, EachPostedOrDeletedRowCommitsAtOnceAndLeavesNoWritingTransaction) {
    data::OwnedList list(dm().IBDatabaseZORV());
    openEditing(list);
    data::DataSet& ds = list.dataSet();
    // Taken once the list is open, so the checks below measure only what the posts and the removal
    // leave behind.
    const int writingBefore = readWriteTransactionsOpen();

    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("A zmienione"));
    ds.post();
    EXPECT_EQ(committedName(1), QStringLiteral("A zmienione"));
    EXPECT_EQ(readWriteTransactionsOpen(), writingBefore);

    ds.append();
    ds.setValue(QStringLiteral("ID"), 3);
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("C"));
    ds.post();
    EXPECT_EQ(committedName(3), QStringLiteral("C"));

    ds.first();
    ds.next();
    ds.remove();
    EXPECT_EQ(committedName(2), QStringLiteral("<none>"));
    EXPECT_EQ(readWriteTransactionsOpen(), writingBefore);

    // A fresh read of the list sees what its rows wrote.
    ASSERT_TRUE(list.open(list.sql()));
    QStringList names;
    for (ds.first(); !ds.eof(); ds.next())
        names << ds.value(QStringLiteral("NAZWA")).toString();
    // Row 1 was renamed, row 2 deleted and row 3 added, which leaves two names in ID order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("A zmienione"), QStringLiteral("C")}));
}

TEST_F(SavedEditsDb, ARowAnotherStationHoldsRefusesThePostAndKeepsTheEdits) {
    data::OwnedList list(dm().IBDatabaseZORV());
    // One wait of the lock timeout instead of one per attempt.
    core::SaveOptions once;
    once.failAtOnce = true;
    openEditing(list, once);
    data::DataSet& ds = list.dataSet();
    const int writingBefore = readWriteTransactionsOpen();

    auto other = secondConnection();
    fb::Transaction holder(*other);
    holder.start();
    // Left uncommitted on its own connection, this update keeps row 1 locked against the post
    // below.
    fb::execute(*other, holder, QStringLiteral("update TEST_SLOWNIK set NAZWA = 'inna' where ID = 1"));

    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("moja"));
    EXPECT_THROW(ds.post(), std::exception);
    // Staying in Edit with the typed value is what lets the second post() below run without
    // another edit() or setValue().
    EXPECT_EQ(ds.state(), data::DataSet::State::Edit);
    EXPECT_EQ(ds.value(QStringLiteral("NAZWA")).toString(), QStringLiteral("moja"));
    // The refused save has to end its own transaction as well, not just report the failure.
    EXPECT_EQ(readWriteTransactionsOpen(), writingBefore);

    // Rolling back frees row 1 and drops 'inna', so the same pending edit can now be written.
    holder.rollback();
    ds.post();
    EXPECT_EQ(committedName(1), QStringLiteral("moja"));
}

} // namespace
