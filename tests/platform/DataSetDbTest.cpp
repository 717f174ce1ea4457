// The dataset over a query of a real database: rows read a page at a time,
// editing through update statements, totals by the server's SUM.
#include "tests/support/DataTestSupport.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using data::DataSet;
using namespace datatest;

namespace {

// The fixture gives the dataset a transaction of its own, tr_, while stored() reads through
// another one. A test therefore commits tr_ before it asks what the database holds.
class DataSetDb : public testsupport::DbTest {
protected:
    void SetUp() override {
        testsupport::DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE OSOBY (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(40), "
                            "KWOTA NUMERIC(12,2), DATA DATE, KURS DOUBLE PRECISION)"));
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
    }
    void TearDown() override {
        // The dataset was handed a raw pointer to tr_, and tr_ was made on the database, so they
        // are released in that order before the base closes down.
        ds_.reset();
        tr_.reset();
        testsupport::DbTest::TearDown();
    }
    // Rows 1..n: KWOTA = ID * 1.37 - 100, NAZWA 'N' || ID.
    void fill(int n) {
        // One block on the server inserts the n rows. ID 1 gets KWOTA -98.63, DATA 2 January 2024
        // and KURS 0.333. The divisor is written 3e0 to divide as doubles; an integer 3 would
        // truncate in SQL dialect 3.
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                 "INSERT INTO OSOBY (ID, NAZWA, KWOTA, DATA, KURS) VALUES (:I, 'N' || :I, :I * 1.37 - 100, "
                 "DATEADD(:I DAY TO DATE '2024-01-01'), :I / 3e0); I = I + 1; END END")
                 .arg(n));
    }
    // The returned reference is good until the next open() or the teardown, as ds_ owns the
    // dataset. The update statements name four columns and leave KURS alone.
    DataSet& open(const QStringList& sql) {
        ds_ = std::make_unique<DataSet>();
        ds_->setDatabase(&dm().IBDatabaseZORV(), tr_.get());
        ds_->setSql(sql);
        ds_->setInsertSql(
            QStringLiteral("INSERT INTO OSOBY (ID, NAZWA, KWOTA, DATA) VALUES (:ID, :NAZWA, :KWOTA, :DATA)"));
        ds_->setModifySql(QStringLiteral(
            "UPDATE OSOBY SET ID = :ID, NAZWA = :NAZWA, KWOTA = :KWOTA, DATA = :DATA WHERE ID = :OLD_ID"));
        ds_->setDeleteSql(QStringLiteral("DELETE FROM OSOBY WHERE ID = :OLD_ID"));
        ds_->open();
        return *ds_;
    }
    // One row as the database holds it, read outside the dataset.
    QStringList stored(int id) {
        // Firebird shows no transaction the uncommitted work of another, so this one sees a posted
        // row only after tr_ has been committed. A missing row gives an empty list, and a NULL
        // column gives an empty string.
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT ID, NAZWA, KWOTA, DATA FROM OSOBY WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        QStringList out;
        if (!q.eof())
            for (int i = 0; i < 4; ++i)
                out << q.field(i).toString();
        q.close();
        return out;
    }
    // Declared before ds_, so that member destruction also takes the dataset first.
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<DataSet> ds_;
};

} // namespace

TEST_F(DataSetDb, PostedAndDeletedRowsReachTheDatabaseWithTheirValuesBound) {
    fill(2);
    DataSet& ds =
        open({QStringLiteral("SELECT ID, NAZWA, KWOTA, DATA FROM OSOBY"), QStringLiteral("ORDER BY ID")});
    // Kind, scale and size come from the column definitions: NUMERIC(12,2) gives a fixed field
    // with scale 2, VARCHAR(40) a size of 40.
    EXPECT_EQ(ds.field(2).kind, data::FieldKind::Fixed);
    EXPECT_EQ(ds.field(2).scale, 2);
    EXPECT_EQ(ds.field(1).size, 40);

    // If the text were pasted into the statement, its quote would end the literal and the rest
    // would run as SQL. Stored unchanged, with row 1 still present, it shows that the value was
    // bound.
    const QString awkward = QStringLiteral("O'Brien'); DELETE FROM OSOBY; --");
    ds.append();
    ds.setValue(QStringLiteral("ID"), qint64(10));
    ds.setValue(QStringLiteral("NAZWA"), awkward);
    ds.setValue(QStringLiteral("KWOTA"), "-12.35");
    ds.setValue(QStringLiteral("DATA"), QDate(2024, 2, 29));
    ds.post();
    // commitRetaining makes the change visible to stored() and keeps the transaction going, so the
    // open dataset can be used further.
    tr_->commitRetaining();
    EXPECT_EQ(stored(10), (QStringList{"10", awkward, "-12.35", "29.02.2024"}));
    EXPECT_EQ(stored(1).value(0), QStringLiteral("1"));

    // A new key travels as :ID, the row is found by the old one.
    ds.locate(QStringLiteral("ID"), {qint64(1)});
    ds.edit();
    ds.setValue(QStringLiteral("ID"), qint64(11));
    ds.setValue(QStringLiteral("NAZWA"), QStringLiteral("Zażółć"));
    // An empty Value is written as NULL. KWOTA is not set in this edit, so the update must send
    // back its old amount, 1.37 - 100 = -98.63.
    ds.setValue(QStringLiteral("DATA"), fb::Value());
    ds.post();
    tr_->commitRetaining();
    EXPECT_TRUE(stored(1).isEmpty());
    EXPECT_EQ(stored(11), (QStringList{"11", QStringLiteral("Zażółć"), "-98.63", ""}));
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 11);

    // A refused change leaves the row being edited and the database as they were.
    ds.edit();
    ds.setValue(QStringLiteral("ID"), qint64(2)); // the key of another row
    EXPECT_THROW(ds.post(), fb::Error);
    // The failed post does not drop out of Edit, so the caller can correct the value and post
    // again, or cancel as here.
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    ds.cancel();
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 11);
    EXPECT_EQ(stored(2).value(1), QStringLiteral("N2"));

    ds.locate(QStringLiteral("ID"), {qint64(10)});
    ds.remove();
    tr_->commitRetaining();
    EXPECT_TRUE(stored(10).isEmpty());
    // The row whose key went from 1 to 11 keeps its place ahead of 2: posting does not sort the
    // rows again, although the query orders by ID.
    EXPECT_EQ(column(ds, QStringLiteral("ID")), (QStringList{"11", "2"}));
}

TEST_F(DataSetDb, RowsAreReadAPageAtATimeAsTheCursorNeedsThem) {
    fill(250);
    auto d = std::make_unique<DataSet>();
    d->setDatabase(&dm().IBDatabaseZORV(), tr_.get());
    d->setPageSize(40);
    d->setSql(QStringList{QStringLiteral("SELECT ID, NAZWA FROM OSOBY WHERE ID >= :OD"),
                          QStringLiteral("ORDER BY ID")});
    // IDs 11 to 250 remain, 240 rows, which is exactly six pages of 40.
    d->setParam(QStringLiteral("OD"), 11);
    d->open();
    EXPECT_EQ(d->fetchCounter(), 40);
    EXPECT_EQ(d->value(QStringLiteral("ID")).toInt(), 11);
    // Positions count from 0, so 95 is ID 11 + 95 = 106. It needs 96 rows, hence three pages and a
    // counter of 120.
    EXPECT_TRUE(d->moveTo(95));
    EXPECT_EQ(d->fetchCounter(), 120);
    EXPECT_EQ(d->value(QStringLiteral("ID")).toInt(), 106);
    // The last position is 239. The attempt reads to the end, returns false and leaves the cursor
    // on 106.
    EXPECT_FALSE(d->moveTo(240));
    EXPECT_EQ(d->fetchCounter(), 240);
    EXPECT_TRUE(d->allFetched());
    EXPECT_EQ(d->value(QStringLiteral("ID")).toInt(), 106);

    // A filter switched on early reads on until the rows it lets through.
    d->close();
    d->setFilterText(QStringLiteral("ID > 245"));
    d->setFiltered(true);
    d->open();
    // ID 246 is at position 235, on the sixth page, so opening has to read past five pages without
    // a match before it has a current row.
    EXPECT_EQ(d->value(QStringLiteral("ID")).toInt(), 246);
    EXPECT_EQ(d->recordCount(), 5);
}

TEST_F(DataSetDb, ColumnTotalsComeFromTheServerUnlessAFilterIsOn) {
    fill(300);
    DataSet& ds = open({QStringLiteral("SELECT ID, KWOTA, KURS FROM OSOBY WHERE ID <= :DO ORDER BY ID")});
    // open() opens at once, before DO has a value, so the dataset is closed, given its parameter
    // and opened again.
    ds.close();
    ds.setParam(QStringLiteral("DO"), 250);
    ds.open();
    const qint64 before = ds.fetchCounter();
    const fb::Value total = ds.columnTotal(QStringLiteral("KWOTA"));
    // An unchanged counter shows that the total was obtained without reading further rows into the
    // dataset.
    EXPECT_EQ(ds.fetchCounter(), before);
    EXPECT_EQ(total.toDecimal(),
              scalar(QStringLiteral("SELECT SUM(KWOTA) FROM OSOBY WHERE ID <= 250")).toDecimal());
    // The IDs 1 to 250 add up to 31375, so the sum is 31375 * 1.37 - 250 * 100 = 17983.75. Summing
    // the 300 rows of the table would mean that DO was lost on the way.
    EXPECT_EQ(total.toDecimal().toString(), QStringLiteral("17983.75"));
    EXPECT_EQ(ds.columnTotal(QStringLiteral("ID")).toInt(), 31375);
    EXPECT_NEAR(ds.columnTotal(QStringLiteral("KURS")).toDouble(), 31375 / 3.0, 1e-6);

    ds.setFilterText(QStringLiteral("ID <= 4"));
    ds.setFiltered(true);
    // The filter works on the client, so the server's sum would be too wide. The rows let through
    // give 10 * 1.37 - 4 * 100 = -386.30.
    EXPECT_EQ(ds.columnTotal(QStringLiteral("KWOTA")).toDecimal().toString(), QStringLiteral("-386.30"));
}

TEST_F(DataSetDb, RowsAtHandOpenAsTheStatementsOwnWithoutReadingIt) {
    fill(3);
    DataSet ds;
    ds.setDatabase(&dm().IBDatabaseZORV(), tr_.get());
    ds.setSql(QStringLiteral("SELECT ID, KWOTA FROM OSOBY ORDER BY ID"));
    // IDs 7 and 8 are not in the table, which holds 1 to 3, so each result tells whether it came
    // from these rows or from the server.
    std::vector<std::vector<fb::Value>> rows = {{qint64(7), core::Decimal(125, 2)}, {qint64(8), fb::Value()}};
    ds.setFilterText(QStringLiteral("ID > 7"));
    ds.setFiltered(true);
    ds.openWithRows(rows);
    // The fields are the statement's; the rows are those given, filtered.
    EXPECT_EQ(ds.field(1).kind, data::FieldKind::Fixed);
    EXPECT_EQ(ds.field(1).scale, 2);
    EXPECT_EQ(ds.fetchCounter(), 0);
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 8);
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 2);
    // Totals and a new opening go to the server.
    EXPECT_EQ(ds.columnTotal(QStringLiteral("ID")).toInt(), 6);
    ds.close();
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.fetchCounter(), 3);
    // A row of another width is refused.
    EXPECT_THROW(ds.openWithRows({{qint64(1)}}), data::DataError);
    // The refused call leaves the dataset closed, not open on the rows it had before.
    EXPECT_FALSE(ds.active());
}
