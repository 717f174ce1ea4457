// The statement toolkit: units of work in their own transaction, single rows
// and columns, the binders, the catalogue and the column kinds.
#include "platform/db/Statements.h"
#include "platform/db/Binding.h"
#include "platform/db/StatementCache.h"
#include "platform/db/ValueOf.h"

#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fb;

namespace {

class Toolkit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        db.create(dir.path() + QStringLiteral("/toolkit.fdb"), cp);
        execute(db, QStringLiteral(
                        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), N NUMERIC(12,2))"));
        execute(db, QStringLiteral("CREATE VIEW V AS SELECT ID FROM T"));
        execute(db, QStringLiteral("CREATE SEQUENCE G_T"));
        execute(db, QStringLiteral("CREATE EXCEPTION E_T 'x'"));
        execute(db, QStringLiteral("CREATE TRIGGER TR_T FOR T BEFORE INSERT AS BEGIN END"));
        execute(db, QStringLiteral("CREATE PROCEDURE P_T AS BEGIN END"));
    }
    qint64 count() { return readRow(db, QStringLiteral("SELECT COUNT(*) FROM T"))->at(0).toInt(); }
    QTemporaryDir dir;
    Database db;
};

TEST_F(Toolkit, OwnTransactionCommitsOrLeavesNothing) {
    inOwnTransaction(db, [&](Transaction& tr) {
        execute(db, tr, QStringLiteral("INSERT INTO T (ID, S) VALUES (:ID, :S)"),
                {{QStringLiteral("ID"), 1}, {QStringLiteral("S"), QStringLiteral("jeden")}});
        execute(db, tr, QStringLiteral("INSERT INTO T (ID, S) VALUES (2, 'dwa')"));
    });
    EXPECT_EQ(count(), 2);

    // The second statement fails: the first is rolled back with it and the error reaches the caller.
    EXPECT_THROW(inOwnTransaction(db,
                                  [&](Transaction& tr) {
                                      execute(db, tr, QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
                                      execute(db, tr, QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
                                  }),
                 Error);
    EXPECT_EQ(count(), 2);

    // The same failure kept in the answer.
    const Outcome failed = tryInOwnTransaction(db, [&](Transaction& tr) {
        execute(db, tr, QStringLiteral("INSERT INTO T (ID) VALUES (4)"));
        execute(db, tr, QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
    });
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.category, ErrorCategory::Constraint);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("PRIMARY"), Qt::CaseInsensitive))
        << failed.error.toStdString();
    EXPECT_EQ(count(), 2);
    // A throw that is no database error rolls back too.
    EXPECT_THROW(inOwnTransaction(db,
                                  [&](Transaction& tr) {
                                      execute(db, tr, QStringLiteral("INSERT INTO T (ID) VALUES (5)"));
                                      throw std::runtime_error("stop");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(tryInOwnTransaction(db, [&](Transaction& tr) {
                    execute(db, tr, QStringLiteral("UPDATE T SET N = 1.5 WHERE ID = 2"));
                }).ok);
}

TEST_F(Toolkit, RowsColumnsAndExistence) {
    execute(db, QStringLiteral("INSERT INTO T (ID, S, N) VALUES (1, 'a', 1.25)"));
    execute(db, QStringLiteral("INSERT INTO T (ID, S, N) VALUES (2, ' b ', 2.50)"));
    const auto row =
        readRow(db, QStringLiteral("SELECT S, N FROM T WHERE ID = :ID"), {{QStringLiteral("ID"), 1}});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(row->at(1).toDecimal(), *core::Decimal::parse(QStringLiteral("1.25")));
    EXPECT_FALSE(readRow(db, QStringLiteral("SELECT S FROM T WHERE ID = 9")).has_value());
    EXPECT_EQ(readColumn(db, QStringLiteral("SELECT ID FROM T ORDER BY ID")).size(), 2);
    EXPECT_EQ(readNames(db, QStringLiteral("SELECT S FROM T ORDER BY ID")), QStringList({"a", "b"}));
    EXPECT_TRUE(exists(db, QStringLiteral("SELECT 1 FROM T WHERE S = :S"),
                       {{QStringLiteral("S"), QStringLiteral("a")}}));
    // A value that looks like SQL is only a value.
    EXPECT_FALSE(exists(db, QStringLiteral("SELECT 1 FROM T WHERE S = :S"),
                        {{QStringLiteral("S"), QStringLiteral("a' OR '1'='1")}}));
}

// A statement put together from optional parts names only some of the values
// it is handed: the present binder leaves the others out, while a name the
// statement lacks is an error of the plain binder. Names match in any case.
TEST_F(Toolkit, PresentValuesBoundAndTheOthersLeftOut) {
    execute(db, QStringLiteral("INSERT INTO T (ID, S) VALUES (1, 'a')"));
    execute(db, QStringLiteral("INSERT INTO T (ID, S) VALUES (2, 'b')"));
    const Params values{{QStringLiteral("id"), 2}, {QStringLiteral("OD"), QStringLiteral("x")}};
    inOwnTransaction(db, [&](Transaction& tr) {
        Query q(db, tr);
        q.setSql(QStringLiteral("SELECT S FROM T WHERE ID = :ID"));
        EXPECT_THROW(bind(q, values), Error);
        bindPresent(q, values);
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0).toString(), u"b");
        q.close();
        // Nothing of the list is held: the parameter stays empty.
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM T WHERE S IS NOT DISTINCT FROM :S"));
        bindPresent(q, values);
        q.open();
        EXPECT_EQ(q.field(0).toInt(), 0);
    });
}

// Statements kept prepared from one unit of work to the next: each run sees
// only its own parameters and the transaction current at the time, a failed
// run leaves the statement usable, and without the cache in use nothing is kept.
TEST_F(Toolkit, KeptStatementsRunAgainAcrossTransactions) {
    Transaction tr(db);
    StatementCache cache(db, tr);
    const QString insert = QStringLiteral("INSERT INTO T (ID, S) VALUES (:ID, :S)");
    const QString byId = QStringLiteral("SELECT S FROM T WHERE ID=:ID");
    {
        UseStatementCache cached(cache);
        tr.start();
        execute(db, tr, insert, {{QStringLiteral("ID"), 1}, {QStringLiteral("S"), QStringLiteral("jeden")}});
        // A value not given this time is empty, not the one of the run before.
        execute(db, tr, insert, {{QStringLiteral("ID"), 2}});
        tr.commit();
        tr.start();
        EXPECT_EQ(readRow(db, tr, byId, {{QStringLiteral("ID"), 1}})->at(0).toString(), u"jeden");
        EXPECT_TRUE(readRow(db, tr, byId, {{QStringLiteral("ID"), 2}})->at(0).isNull());
        EXPECT_FALSE(readRow(db, tr, byId, {{QStringLiteral("ID"), 3}}).has_value());
        EXPECT_THROW(execute(db, tr, insert, {{QStringLiteral("ID"), 1}}), Error);
        tr.rollback();
        tr.start();
        execute(db, tr, insert, {{QStringLiteral("ID"), 3}, {QStringLiteral("S"), QStringLiteral("trzy")}});
        EXPECT_EQ(readColumn(db, tr, QStringLiteral("SELECT ID FROM T ORDER BY ID")).size(), 3);
        std::optional<Query> own;
        Query& q = statementFor(db, tr, byId, own);
        EXPECT_FALSE(own.has_value());
        q.setParam(QStringLiteral("ID"), 3);
        q.open();
        EXPECT_EQ(q.field(0).toString(), u"trzy");
        tr.commit();
    }
    EXPECT_EQ(tr.statementCache(), nullptr);
    std::optional<Query> own;
    tr.start();
    statementFor(db, tr, byId, own);
    EXPECT_TRUE(own.has_value());
    own.reset();
    tr.commit();
    EXPECT_EQ(count(), 3);
}

// A cache kept over the database alone, put in use on each unit of work's
// own transaction: a statement prepared in one runs in the next, sees what
// that one sees, a cursor left open by a failed unit is no hindrance, and
// outside its use the cache runs nothing.
TEST_F(Toolkit, KeptStatementsRunInEachUnitsOwnTransaction) {
    StatementCache cache(db);
    const QString insert = QStringLiteral("INSERT INTO T (ID, S) VALUES (:ID, :S)");
    const QString all = QStringLiteral("SELECT ID FROM T ORDER BY ID");
    Query* kept = nullptr;
    {
        Transaction tr(db);
        UseStatementCache cached(cache, tr);
        execute(db, tr, insert, {{QStringLiteral("ID"), 1}, {QStringLiteral("S"), QStringLiteral("jeden")}});
        kept = &cache.query(all);
        kept->open();
        EXPECT_EQ(kept->field(0).toInt(), 1);
        tr.commit();
    }
    {
        // Another transaction object: the same statement, another unit's rows.
        Transaction tr(db);
        UseStatementCache cached(cache, tr);
        EXPECT_EQ(&cache.query(all), kept);
        execute(db, tr, insert, {{QStringLiteral("ID"), 2}});
        EXPECT_EQ(readColumn(db, tr, all).size(), 2);
        // Fails with the kept select's cursor open: the unit is rolled back.
        kept = &cache.query(all);
        kept->open();
        EXPECT_THROW(execute(db, tr, insert, {{QStringLiteral("ID"), 1}}), Error);
        tr.rollback();
    }
    {
        Transaction tr(db, ReadOnlyOptions());
        UseStatementCache cached(cache, tr);
        Query& q = cache.query(all);
        EXPECT_EQ(&q, kept);
        EXPECT_EQ(&q.transaction(), &tr);
        q.open();
        EXPECT_EQ(q.field(0).toInt(), 1);
        EXPECT_FALSE(q.next());
        EXPECT_EQ(tr.statementCache(), &cache);
        tr.commit();
        std::optional<Query> own;
        Transaction other(db);
        statementFor(db, other, all, own);
        EXPECT_TRUE(own.has_value());
    }
    EXPECT_THROW(cache.query(all), std::logic_error);
    Database another;
    another.create(dir.path() + QStringLiteral("/another.fdb"), [] {
        CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        return cp;
    }());
    Transaction foreign(another);
    EXPECT_THROW(UseStatementCache(cache, foreign), std::logic_error);
    EXPECT_EQ(count(), 1);
}

TEST_F(Toolkit, CatalogueChecksAsOneTable) {
    struct Case {
        const char* what;
        const char* name;
        bool present;
    } cases[] = {
        {"table", "T", true},       {"table", "t", true},        {"table", "V", true},
        {"table", "BRAK", false},   {"table", "G_T", false},     {"table", "T' OR '1'='1", false},
        {"procedure", "P_T", true}, {"procedure", "T", false},   {"sequence", "G_T", true},
        {"sequence", "P_T", false}, {"trigger", "TR_T", true},   {"trigger", "T", false},
        {"exception", "E_T", true}, {"exception", "G_T", false}, {"column", "S", true},
        {"column", "BRAK", false},
    };
    Catalogue own(db);
    Transaction tr(db, ReadOnlyOptions());
    Catalogue inCaller(db, tr);
    for (Catalogue* c : {&own, &inCaller}) {
        for (const Case& k : cases) {
            const QString what = QString::fromLatin1(k.what), name = QString::fromLatin1(k.name);
            bool found = false;
            if (what == u"table") found = c->table(name);
            if (what == u"procedure") found = c->procedure(name);
            if (what == u"sequence") found = c->sequence(name);
            if (what == u"trigger") found = c->trigger(name);
            if (what == u"exception") found = c->exception(name);
            if (what == u"column") found = c->column(QStringLiteral("T"), name);
            EXPECT_EQ(found, k.present) << k.what << " " << k.name;
        }
        EXPECT_EQ(c->characterLength(QStringLiteral("T"), QStringLiteral("S")), std::optional<int>(20));
        EXPECT_EQ(c->characterLength(QStringLiteral("T"), QStringLiteral("BRAK")), std::nullopt);
    }
}

// Values handed in a map (a window's named values, an editor's answer)
// keep their kind; only an empty variant is null, an empty text stays text.
TEST(ValuesFromVariants, KeepTheirKind) {
    const QDate day(2024, 2, 29);
    const QDateTime moment(day, QTime(13, 5, 7));
    const struct {
        const char* what;
        QVariant given;
        Value::Type type;
        QString text;
    } cases[] = {
        {"empty", QVariant(), Value::Type::Null, QString()},
        {"int", QVariant(7), Value::Type::Int, QStringLiteral("7")},
        {"unsigned", QVariant(7u), Value::Type::Int, QStringLiteral("7")},
        {"long", QVariant(qint64(1) << 40), Value::Type::Int, QStringLiteral("1099511627776")},
        {"flag", QVariant(true), Value::Type::Bool, QStringLiteral("1")},
        {"double", QVariant(1.5), Value::Type::Double, QStringLiteral("1.5")},
        {"date", QVariant(day), Value::Type::Date, QStringLiteral("29.02.2024")},
        {"moment", QVariant(moment), Value::Type::Timestamp, QStringLiteral("29.02.2024 13:05:07")},
        {"time", QVariant(QTime(8, 30)), Value::Type::Time, QStringLiteral("08:30:00")},
        {"bytes", QVariant(QByteArray("ab")), Value::Type::Bytes, QStringLiteral("ab")},
        {"text", QVariant(QStringLiteral("Łódź")), Value::Type::Text, QStringLiteral("Łódź")},
        {"empty text", QVariant(QString()), Value::Type::Text, QString()},
    };
    for (const auto& c : cases) {
        const Value v = fromVariant(c.given);
        EXPECT_EQ(v.type(), c.type) << c.what;
        EXPECT_EQ(v.toString(), c.text) << c.what;
    }
}

TEST_F(Toolkit, MapOfValuesBindsByName) {
    execute(db, QStringLiteral("INSERT INTO T (ID, S) VALUES (1, '')"));
    execute(db, QStringLiteral("INSERT INTO T (ID, S) VALUES (2, NULL)"));
    const QVariantMap values{{QStringLiteral("ID"), 1u}, {QStringLiteral("S"), QString()}};
    const Params params = paramsOf(values);
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(count(), 2);
    const auto row = readRow(db, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = :ID AND S = :S"), params);
    EXPECT_EQ(row->at(0).toInt(), 1);
}

TEST_F(Toolkit, ColumnKindsFromTheDescription) {
    execute(db, QStringLiteral(
                    "CREATE TABLE K (A SMALLINT, B INTEGER, C BIGINT, D NUMERIC(9,2), E DOUBLE PRECISION, "
                    "F DATE, G TIME, H TIMESTAMP, I BOOLEAN, J BLOB SUB_TYPE TEXT, L BLOB, M CHAR(3))"));
    Transaction tr(db);
    Query q(db, tr);
    q.setSql(QStringLiteral("SELECT * FROM K"));
    q.prepare();
    const ColumnKind expected[] = {ColumnKind::SmallInt, ColumnKind::Integer,  ColumnKind::LargeInt,
                                   ColumnKind::Fixed,    ColumnKind::Float,    ColumnKind::Date,
                                   ColumnKind::Time,     ColumnKind::DateTime, ColumnKind::Boolean,
                                   ColumnKind::Memo,     ColumnKind::Blob,     ColumnKind::String};
    ASSERT_EQ(q.fieldCount(), 12);
    for (int i = 0; i < q.fieldCount(); ++i)
        EXPECT_EQ(columnKind(q.fieldInfo(i)), expected[i]) << i;
}

} // namespace
