// The Firebird access layer against a real embedded database.
#include "platform/db/PageCache.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"

#include "base/types/Win1250.h"
#include "tests/support/QtPrinters.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fb;

namespace {

// Runs the access layer against a newly created database file for each fixture test, covering text
// conversion, parameter binding, blobs, transactions, engine errors and procedure calls. SetUp
// creates the file and table T. A test then binds a Query to a Database and a Transaction, sets
// its SQL, fills parameters by name, and either executes it or opens it and reads fields. Schema
// changes and some starting rows go through run, which commits at once so that later transactions
// see them. The named-parameter parser is tested without the fixture, since it works on plain
// strings.
class DbLayer : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so no test runs
    // without its table. Only ID is NOT NULL, which lets tests insert a row with just the columns
    // they need.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/layer.fdb");
        CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        db.create(path, cp);
        run("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(40), SI SMALLINT, BI BIGINT, "
            "N NUMERIC(12,2), F NUMERIC(15,4), D DATE, TS TIMESTAMP, C CHAR(5), M BLOB SUB_TYPE TEXT, "
            "B BLOB SUB_TYPE BINARY)");
    }
    // Uses a transaction of its own and commits it, so tests call this before opening theirs.
    void run(const char* sql) {
        Transaction tr(db);
        Query q(db, tr);
        q.setSql(QString::fromUtf8(sql));
        q.execute();
        q.unprepare();
        tr.commit();
    }
    // Members are destroyed in reverse order: db goes before dir, whose destructor deletes the
    // folder holding the file. Keep dir declared first.
    QTemporaryDir dir;
    QString path;
    Database db;
};

TEST_F(DbLayer, PolishTextTravelsAsWin1250) {
    const QString text = QStringLiteral("Zażółć gęślą jaźń");
    Transaction tr(db);
    Query ins(db, tr);
    // The name :S stands twice, and the single setParam below fills both the VARCHAR and the text
    // blob.
    ins.setSql(QStringLiteral("INSERT INTO T (ID, S, M) VALUES (1, :S, :S)"));
    ins.setParam(QStringLiteral("S"), text);
    ins.execute();
    tr.commit();

    // The same Transaction serves again after its commit, with no explicit start.
    Query q(db, tr);
    // S and M prove only that writing and reading mirror each other. The cast to OCTETS returns
    // the stored bytes unconverted, so a wrong encoding applied in both directions would still
    // show in O.
    q.setSql(QStringLiteral("SELECT S, M, CAST(S AS VARCHAR(40) CHARACTER SET OCTETS) AS O FROM T"));
    q.open();
    EXPECT_EQ(q.field(QStringLiteral("S")).toString(), text);
    EXPECT_EQ(q.field(QStringLiteral("M")).toString(), text);
    // 34 hex digits are 17 bytes, one for each of the 17 characters; UTF-8 would need 26, as nine
    // of the letters take two bytes.
    EXPECT_EQ(q.field(QStringLiteral("O")).toBytes().toHex().toUpper(),
              QByteArray("5A61BFF3B3E62067EA9C6CB9206A619FF1"));
}

// One prepared statement run over texts longer and shorter than before keeps
// each as given, and still refuses one longer than its column.
TEST_F(DbLayer, TextsOfChangingLengthsThroughOneStatementKeepTheirOwnLength) {
    // The lengths run 3, 8, 0, 1, 40, NULL, 3, so a length or tail left over from an earlier row
    // would show. The 40 letters fill the column exactly, though they would be 80 bytes in UTF-8,
    // and the last text checks that a trailing space survives.
    const QList<Value> texts = {QStringLiteral("abc"), QStringLiteral("ąbcdefgh"), QString(),
                                QStringLiteral("x"),   QString(40, u'ż'),          Value(),
                                QStringLiteral("ab ")};
    Transaction tr(db);
    Query ins(db, tr);
    ins.setSql(QStringLiteral("INSERT INTO T (ID, S) VALUES (:ID, :S)"));
    for (int i = 0; i < texts.size(); ++i) {
        ins.setParam(QStringLiteral("ID"), i);
        ins.setParam(QStringLiteral("S"), texts[i]);
        ins.execute();
    }
    // ID 99 is not taken by the loop, which uses 0 to 6, so only the 41st character can cause the
    // refusal.
    ins.setParam(QStringLiteral("ID"), 99);
    ins.setParam(QStringLiteral("S"), QString(41, u'a'));
    EXPECT_THROW(ins.execute(), Error);
    // Reads in the same transaction, without a commit: the refused insert must leave the seven
    // earlier rows in place.
    Query q(db, tr);
    q.setSql(QStringLiteral("SELECT S FROM T ORDER BY ID"));
    QList<Value> stored;
    for (q.open(); !q.eof(); q.next())
        stored << q.field(0);
    EXPECT_EQ(stored, texts);
}

TEST_F(DbLayer, CharacterOutsideWin1250IsRefusedNotReplaced) {
    Transaction tr(db);
    Query ins(db, tr);
    ins.setSql(QStringLiteral("INSERT INTO T (ID, S) VALUES (1, :S)"));
    ins.setParam(QStringLiteral("S"), QStringLiteral("中"));
    // A plain EXPECT_THROW would not let the test look at the category and text of the error.
    try {
        ins.execute();
        FAIL() << "a character outside the code page was stored";
    } catch (const Error& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Transliteration);
        EXPECT_TRUE(e.text().contains(QStringLiteral("transliterate"))) << e.text().toStdString();
    }
    tr.rollback();
    Query q(db, tr);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM T"));
    q.open();
    EXPECT_EQ(q.field(0).toInt(), 0);
}

TEST_F(DbLayer, EveryColumnTypeRoundTrips) {
    // More text than a VARCHAR can hold (32,765 bytes), so it has to travel as a blob.
    const QString longText = QString(40000, QChar(u'ą'));
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    const QByteArray binary("\x00\x01\xff\x80", 4);
    const QDateTime ts(QDate(2026, 12, 13), QTime(14, 5, 6, 789));
    Transaction tr(db);
    Query ins(db, tr);
    ins.setSql(QStringLiteral("INSERT INTO T (ID, S, SI, BI, N, F, D, TS, C, M, B) "
                              "VALUES (:ID, :S, :SI, :BI, :N, :F, :D, :TS, :C, :M, :B)"));
    ins.setParam(QStringLiteral("ID"), 1);
    ins.setParam(QStringLiteral("S"), QStringLiteral("abc"));
    ins.setParam(QStringLiteral("SI"), -12);
    ins.setParam(QStringLiteral("BI"), qint64(9000000000000LL));
    ins.setParam(QStringLiteral("N"), core::Money::fromCents(-267));
    // An unscaled number and its count of decimals: -1234.5678, which uses all four decimals of
    // column F.
    ins.setParam(QStringLiteral("F"), core::Decimal(-12345678, 4));
    ins.setParam(QStringLiteral("D"), QDate(1899, 12, 30));
    ins.setParam(QStringLiteral("TS"), ts);
    ins.setParam(QStringLiteral("C"), QStringLiteral("ab"));
    ins.setParam(QStringLiteral("M"), longText);
    ins.setParam(QStringLiteral("B"), binary);
    ins.execute();
    // Text that converts is taken for a number column; NULLs stay NULL.
    ins.setParam(QStringLiteral("ID"), QStringLiteral("2"));
    for (const char* n : {"S", "SI", "BI", "N", "F", "D", "TS", "C", "M", "B"})
        ins.setParam(QString::fromLatin1(n), Value());
    ins.execute();
    tr.commit();

    Query q(db, tr);
    q.setSql(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(QStringLiteral("S")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(q.field(QStringLiteral("SI")).toInt(), -12);
    EXPECT_EQ(q.field(QStringLiteral("BI")).toInt(), 9000000000000LL);
    EXPECT_EQ(q.field(QStringLiteral("N")).toMoney(), core::Money::fromCents(-267));
    EXPECT_EQ(q.field(QStringLiteral("N")).toString(), QStringLiteral("-2.67"));
    EXPECT_EQ(q.field(QStringLiteral("F")).toDecimal(), core::Decimal(-12345678, 4));
    EXPECT_EQ(q.field(QStringLiteral("D")).toDate(), QDate(1899, 12, 30));
    EXPECT_EQ(q.field(QStringLiteral("TS")).toDateTime(), ts);
    // CHAR(5) is padded with blanks by the engine, and the layer hands them on: two letters come
    // back with three spaces.
    EXPECT_EQ(q.field(QStringLiteral("C")).toString(), QStringLiteral("ab   "));
    EXPECT_EQ(q.field(QStringLiteral("M")).toString(), longText);
    EXPECT_EQ(q.field(QStringLiteral("B")).toBytes(), binary);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.field(QStringLiteral("ID")).toInt(), 2);
    for (const char* n : {"S", "SI", "BI", "N", "F", "D", "TS", "C", "M", "B"})
        EXPECT_TRUE(q.field(QString::fromLatin1(n)).isNull()) << n;
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(q.eof());
}

// Pictures and other files kept in blob columns come back byte for byte,
// also from a text blob read through a binary cast, while the same column
// read as text still arrives converted.
TEST_F(DbLayer, BytesInBlobsComeBackUnchangedWhateverTheSubType) {
    // U differs from M in its character set, so the same text must be stored as different bytes in
    // the two columns.
    run("ALTER TABLE T ADD U BLOB SUB_TYPE TEXT CHARACTER SET UTF8");
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every.append(static_cast<char>(b));
    // 256 * 300 = 76,800 bytes, above the 65,535 that one blob segment can hold.
    const QByteArray large = every.repeated(300); // several segments
    // Each pair writes :V and reads the same column back. The second pair goes through the text
    // blob M with a binary cast in both directions, which keeps character conversion out of the
    // way.
    struct Case {
        const char* write;
        const char* read;
    } cases[] = {
        {"UPDATE T SET B=:V", "SELECT B FROM T"},
        {"UPDATE T SET M=CAST(:V AS BLOB SUB_TYPE BINARY)", "SELECT CAST(M AS BLOB SUB_TYPE BINARY) FROM T"},
    };
    // The cases are updates, so they need a row to change; each run overwrites this one.
    run("INSERT INTO T (ID) VALUES (1)");
    for (const Case& c : cases)
        for (const QByteArray& bytes : {every, large}) {
            Transaction tr(db);
            Query w(db, tr);
            w.setSql(QString::fromUtf8(c.write));
            w.setParam(QStringLiteral("V"), bytes);
            w.execute();
            tr.commit();
            Query r(db, tr);
            r.setSql(QString::fromUtf8(c.read));
            r.open();
            ASSERT_FALSE(r.eof()) << c.read;
            // The type is checked apart from the content, since a value that arrived as text could
            // have been converted on the way.
            EXPECT_EQ(r.field(0).type(), Value::Type::Bytes) << c.read;
            EXPECT_EQ(r.field(0).toBytes(), bytes) << c.write << " / " << c.read << " / " << bytes.size();
            r.close();
            tr.commit();
        }

    // A UTF-8 text column refuses bytes that are no UTF-8 rather than storing others.
    {
        // The block ends the transaction without a commit, so it is rolled back before the next
        // one updates the same row.
        Transaction tr(db);
        Query w(db, tr);
        w.setSql(QStringLiteral("UPDATE T SET U=CAST(:V AS BLOB SUB_TYPE BINARY)"));
        // From 0x80 on, the sequence has continuation bytes with no lead byte before them, which
        // UTF-8 does not allow.
        w.setParam(QStringLiteral("V"), every);
        EXPECT_THROW(w.execute(), Error);
    }

    // Text in the same columns is still converted both ways.
    const QString text = QStringLiteral("Zażółć gęślą jaźń");
    Transaction tr(db);
    Query w(db, tr);
    w.setSql(QStringLiteral("UPDATE T SET M=:V, U=:V"));
    w.setParam(QStringLiteral("V"), text);
    w.execute();
    Query r(db, tr);
    r.setSql(QStringLiteral(
        "SELECT M, U, CAST(M AS BLOB SUB_TYPE BINARY), CAST(U AS BLOB SUB_TYPE BINARY) FROM T"));
    r.open();
    EXPECT_EQ(r.field(0).toString(), text);
    EXPECT_EQ(r.field(1).toString(), text);
    // The casts show the bytes as stored: the same text is 17 bytes in M and 26 in U.
    EXPECT_EQ(r.field(2).toBytes(), core::encodeWin1250(text));
    EXPECT_EQ(r.field(3).toBytes(), text.toUtf8());
}

TEST_F(DbLayer, TransactionsRollBackUnlessCommitted) {
    {
        Transaction tr(db);
        Query q(db, tr);
        q.setSql(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        q.execute();
        q.unprepare();
    } // no commit: rolled back
    Transaction tr(db);
    Query ins(db, tr);
    ins.setSql(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
    ins.setParam(QStringLiteral("ID"), 2);
    ins.execute();
    tr.commitRetaining(); // stays open and keeps the work
    // Row 3 comes after the retained commit, so the rollback takes back only this one. LIST then
    // gives "2"; a surviving row 1 or 3 would appear in it too.
    ins.setParam(QStringLiteral("ID"), 3);
    ins.execute();
    tr.rollback();
    Query q(db, tr);
    q.setSql(QStringLiteral("SELECT LIST(ID) FROM T"));
    q.open();
    EXPECT_EQ(q.field(0).toString(), QStringLiteral("2"));
}

// The cache size written into the header is the one the engine opens the file with next time.
TEST_F(DbLayer, HeaderPageBuffersTakeEffectWhenTheFileIsOpenedAgain) {
    // Each call needs a new transaction, because the monitoring tables keep one snapshot for as
    // long as a transaction lasts. It also ends on return, before the detach calls below.
    auto buffers = [this] {
        Transaction tr(db, ReadOnlyOptions());
        Query q(db, tr);
        q.setSql(QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"));
        q.open();
        return q.field(0).toInt();
    };
    const qint64 before = buffers();
    ConnectParams cp;
    cp.user = QStringLiteral("SYSDBA");
    setHeaderPageBuffers(path, cp, 3000);
    EXPECT_EQ(buffers(), before) << "the open file keeps its cache";
    // The engine sets up its cache when the file is first attached, so the new size shows only
    // after the last connection has gone.
    db.detach();
    db.attach(path, cp);
    EXPECT_EQ(buffers(), 3000);
    // Zero takes the fixed size out of the header, and the next attach returns to the size seen at
    // the start.
    setHeaderPageBuffers(path, cp, 0);
    db.detach();
    db.attach(path, cp);
    EXPECT_EQ(buffers(), before);
}

TEST_F(DbLayer, ErrorsKeepTheServerTextAndACategory) {
    run("INSERT INTO T (ID) VALUES (1)");
    Transaction tr(db);
    Query q(db, tr);
    q.setSql(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    try {
        q.execute();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.category(), ErrorCategory::Constraint);
    }
    tr.rollback();

    // setSql stands outside the try: a syntax error is expected from execute, not from setting the
    // text. The Query is used again after its failure and the rollback.
    q.setSql(QStringLiteral("SELEC 1 FROM RDB$DATABASE"));
    try {
        q.execute();
        FAIL();
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Dynamic SQL Error")));
        // The server's message has several lines, and the last one names the word it stopped at.
        EXPECT_EQ(e.textFromSecondLine().split(u'\n').last(), QStringLiteral("-SELEC"));
    }
    tr.rollback();

    // Two connections changing one row: the second, not waiting, gets a lock conflict.
    Database other;
    other.attach(path, ConnectParams{QStringLiteral("SYSDBA"), {}, {}});
    // t1 stays open with its change uncommitted; that pending row version is what u2 runs into.
    Transaction t1(db);
    Query u1(db, t1);
    u1.setSql(QStringLiteral("UPDATE T SET S = 'a' WHERE ID = 1"));
    u1.execute();
    Transaction t2(other, TransactionOptions{Isolation::ReadCommitted, false, false, 0});
    Query u2(other, t2);
    u2.setSql(QStringLiteral("UPDATE T SET S = 'b' WHERE ID = 1"));
    try {
        u2.execute();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.category(), ErrorCategory::LockConflict) << e.text().toStdString();
    }
}

TEST_F(DbLayer, ProceduresAreCalledByParameterName) {
    run("CREATE PROCEDURE P_ADD (A INTEGER, B NUMERIC(15,4)) RETURNS (R NUMERIC(15,4)) AS BEGIN R = A + B; "
        "END");
    Transaction tr(db);
    StoredProc sp(db, tr);
    // The procedure was created as P_ADD and is found by its lower-case name; "a" below finds
    // parameter A in the same way.
    sp.setName(QStringLiteral("p_add"));
    EXPECT_EQ(sp.inputNames(), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // B is set before A, so values must be placed by name, not by order of calls. 2.5 + 2 = 4.5,
    // which is Decimal(45, 1).
    sp.setParam(QStringLiteral("B"), core::Decimal(25, 1));
    sp.setParam(QStringLiteral("a"), 2);
    sp.execute();
    EXPECT_EQ(sp.field(QStringLiteral("R")).toDecimal(), core::Decimal(45, 1));
    // The name is looked up as soon as it is set, so an unknown procedure fails before execute.
    EXPECT_THROW(sp.setName(QStringLiteral("P_MISSING")), Error);
}

TEST(NamedParams, ParsedOutsideQuotesCommentsAndBlockBodies) {
    // names has one entry per question mark, in order and in upper case: :A and :b_2 give A, B_2.
    // A repeated name is listed again, and a bare ? gets an empty name so that positions still
    // match. A doubled quote does not end a literal. In EXECUTE BLOCK only the header's :P becomes
    // a parameter, since in the body the colon marks a variable of the block.
    struct Case {
        const char* in;
        const char* sql;
        QStringList names;
    } cases[] = {
        {"select * from t where a=:A and b = :b_2", "select * from t where a=? and b = ?", {"A", "B_2"}},
        {"select ':X', \":Y\" from t where c=:C", "select ':X', \":Y\" from t where c=?", {"C"}},
        {"select 1 -- :X\n from t /* :Y */ where d = :D",
         "select 1 -- :X\n from t /* :Y */ where d = ?",
         {"D"}},
        {"update t set a=:A where b=:A", "update t set a=? where b=?", {"A", "A"}},
        {"select 'O''Brien' from t where x=?", "select 'O''Brien' from t where x=?", {""}},
        {"EXECUTE BLOCK (P INTEGER = :P) AS DECLARE X INTEGER; BEGIN X = :P; END",
         "EXECUTE BLOCK (P INTEGER = ?) AS DECLARE X INTEGER; BEGIN X = :P; END",
         {"P"}},
    };
    for (const auto& c : cases) {
        ParsedSql p = parseNamedParams(QString::fromUtf8(c.in));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.sql)) << c.in;
        EXPECT_EQ(p.names, c.names) << c.in;
    }
}

} // namespace
