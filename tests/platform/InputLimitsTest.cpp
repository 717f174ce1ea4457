// Input that reaches names, files and parsers from outside: whole-text name
// checks, dBase tables cut short, tables replaced only when complete, and
// expressions nested too deep.

#include "core/db/SqlNames.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "platform/report/Expression.h"
#include "schema/procedures/BaseProcedures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. A caller that
// needs the file to be there checks the size, as the truncation test does before its loop.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves this helper but not the
// test that called it. Truncating matters because the tests write the same path many times. The
// QFile closes as the helper returns, so a reader opened next finds the bytes on disk.
void writeBytes(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

TEST(WholeTextChecks, NamesAndYearsMatchTheWholeText) {
    struct Case {
        QString text;
        bool identifier;
        bool year;
    };
    // The line-break cases catch a pattern that ends in a dollar sign, which in many regex
    // dialects also matches before a final newline. The two rows of repeated letters fix the
    // length limit: 63 characters pass, 64 do not.
    const Case cases[] = {
        {QStringLiteral("ABC"), true, false},
        {QStringLiteral("ABC\n"), false, false},
        {QStringLiteral("ABC\r\n"), false, false},
        {QStringLiteral("\nABC"), false, false},
        {QStringLiteral("ABC DEF"), false, false},
        {QStringLiteral("KONTA2024"), true, false},
        {QStringLiteral("KONTA2024;DROP"), false, false},
        {QStringLiteral("_X$1"), true, false},
        {QStringLiteral("1ABC"), false, false},
        {QString(), false, false},
        {QString(63, u'A'), true, false},
        {QString(64, u'A'), false, false},
        {QStringLiteral("2024"), false, true},
        {QStringLiteral("2024\n"), false, false},
        {QStringLiteral("202"), false, false},
        {QStringLiteral("20245"), false, false},
    };
    // Each text goes through both checks, so "2024" must pass as a year and also fail as an
    // identifier, because a name may not start with a digit.
    for (const Case& c : cases) {
        EXPECT_EQ(fb::isPlainIdentifier(c.text), c.identifier) << c.text.toStdString();
        EXPECT_EQ(schema::IsYearText(c.text), c.year) << c.text.toStdString();
    }
    // checkedIdentifier reports a bad name by throwing, not by a false result, so it stands
    // outside the table of cases.
    EXPECT_THROW(core::checkedIdentifier(QStringLiteral("KONTA\n")), std::invalid_argument);
}

// A small table with a text, a number, a date and a memo field, two records.
void writeSmallTable(const QString& dbf, const QString& dbt) {
    // The calls go in this order: create with the field list, append once per record with a text
    // for each field in that same order, then finish. Until finish succeeds there is no new table
    // under the target name.
    dbase::Writer w;
    ASSERT_TRUE(w.create(
        dbf, dbt, {{"NAZWA", 'C', 8, 0}, {"KWOTA", 'N', 10, 2}, {"DATA", 'D', 8, 0}, {"UWAGI", 'M', 10, 0}}))
        << w.error().toStdString();
    ASSERT_TRUE(w.append({"Kowal", "12.50", "20240105", "pierwsza"}));
    // The second record brings in a negative amount and an empty date, so both are read back
    // wherever this table is compared.
    ASSERT_TRUE(w.append({"Nowak", "-3.10", "", "druga uwaga"}));
    ASSERT_TRUE(w.finish()) << w.error().toStdString();
}

TEST(DbaseReader, EveryTruncationReadsOrFailsCleanly) {
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("tab.dbf"));
    const QString dbt = dir.filePath(QStringLiteral("tab.dbt"));
    writeSmallTable(dbf, dbt);
    const QByteArray table = fileBytes(dbf);
    const QByteArray memo = fileBytes(dbt);
    // Without this check a failed read would leave an empty array, the loop over the lengths would
    // run zero times and the test would pass having tried nothing.
    ASSERT_GT(table.size(), 100);

    dbase::Table whole;
    ASSERT_TRUE(whole.open(dbf, dbt)) << whole.error().toStdString();
    ASSERT_EQ(whole.recordCount(), 2);
    EXPECT_EQ(whole.value(1, "UWAGI"), "druga uwaga");

    // The table cut at every length: all but the last byte (the end-of-file
    // mark) lose data, and each is either refused or read within its bytes.
    const QString cut = dir.filePath(QStringLiteral("cut.dbf"));
    // The full length is left out because it is no cut. At length size - 1 only the end-of-file
    // mark is missing, and that is the one cut that may still open.
    for (qsizetype n = 0; n < table.size(); ++n) {
        writeBytes(cut, table.left(n));
        dbase::Table t;
        // The memo file given here is the complete one, so a refusal can come only from the cut
        // table.
        if (!t.open(cut, dbt)) {
            EXPECT_FALSE(t.error().isEmpty()) << n;
            continue;
        }
        // Reached only when the open succeeded. Any shorter length here means that a table lacking
        // record bytes was accepted.
        EXPECT_GE(n, table.size() - 1) << "a table missing record bytes was read";
        for (int r = 0; r < t.recordCount(); ++r)
            for (int f = 0; f < static_cast<int>(t.fields().size()); ++f)
                EXPECT_EQ(t.value(r, f), whole.value(r, f)) << n;
    }
    // The memo cut at every length: the texts it still holds, none beyond it.
    const QString cutMemo = dir.filePath(QStringLiteral("cut.dbt"));
    // This loop includes the full length as well as zero, since the table itself is whole and must
    // open with a memo file of any length.
    for (qsizetype n = 0; n <= memo.size(); ++n) {
        writeBytes(cutMemo, memo.left(n));
        dbase::Table t;
        ASSERT_TRUE(t.open(dbf, cutMemo)) << n;
        for (int r = 0; r < 2; ++r) {
            const QByteArray v = t.value(r, "UWAGI");
            // An empty text is a prefix of every text, so a memo that is lost entirely passes, as
            // does a cut one such as "druga" for "druga uwaga". Bytes that were never in the memo
            // fail.
            EXPECT_TRUE(whole.value(r, "UWAGI").startsWith(v)) << n;
        }
    }
    // A header that claims more bytes than the file has, and a memo block far beyond it.
    QByteArray longHeader = table;
    // Bytes 8 and 9 hold the header length, low byte first, so these two make 0x7FFF, or 32767,
    // while the file is then cut to 200 bytes.
    longHeader[8] = '\xff';
    longHeader[9] = '\x7f';
    writeBytes(cut, longHeader.left(200));
    dbase::Table t;
    EXPECT_FALSE(t.open(cut, dbt));
    QByteArray farBlock = table;
    // A memo field holds its block number as ten characters of text, padded on the left. Nine
    // spaces and a 1 are therefore the first record's reference to block 1.
    const qsizetype at = farBlock.indexOf("         1");
    ASSERT_GT(at, 0);
    // The replacement is also ten characters, so the record keeps its length and the table still
    // opens. The number is too large for 32 bits, and the memo must come back as an empty text.
    farBlock.replace(at, 10, "9999999999");
    writeBytes(cut, farBlock);
    ASSERT_TRUE(t.open(cut, dbt));
    EXPECT_EQ(t.value(0, "UWAGI"), "");
}

// A damaged header says which of its checks failed.
TEST(DbaseReader, ADamagedHeaderNamesTheCheckThatFailed) {
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("tab.dbf"));
    writeSmallTable(dbf, dir.filePath(QStringLiteral("tab.dbt")));
    const QByteArray table = fileBytes(dbf);
    // Fields 8 + 10 + 8 + 10 and the deletion byte make records of 37 bytes.
    const auto withByte = [&](int at, char value) {
        // The lambda changes a copy, so each case has exactly one wrong byte and the checks before
        // the one under test still pass.
        QByteArray b = table;
        b[at] = value;
        return b;
    };
    // Byte 10 sets the record length to 40 against the 37 counted from the fields. Byte 9 is the
    // high byte of the header length, hence 0x7f00 plus the unchanged low byte. Byte 4 turns 2
    // records into 9, which need 9 * 37 = 333 bytes after the header.
    const struct {
        const char* what;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {"record length", withByte(10, 40),
         QStringLiteral("Uszkodzony nagłówek tabeli: długość rekordu 40 różna od sumy długości pól i bajtu "
                        "znacznika usunięcia (37)")},
        {"header size", withByte(9, 0x7f),
         QStringLiteral("Uszkodzony nagłówek tabeli: długość nagłówka %1 poza plikiem o długości %2")
             .arg(0x7f00 + static_cast<unsigned char>(table[8]))
             .arg(table.size())},
        {"record count", withByte(4, 9),
         QStringLiteral(
             "Uszkodzony nagłówek tabeli: 9 rekordów po 37 bajtów nie mieści się w pliku o długości %1")
             .arg(table.size())},
    };
    const QString damaged = dir.filePath(QStringLiteral("damaged.dbf"));
    for (const auto& c : cases) {
        writeBytes(damaged, c.bytes);
        dbase::Table t;
        EXPECT_FALSE(t.open(damaged)) << c.what;
        EXPECT_EQ(t.error(), c.error) << c.what;
    }
}

TEST(DbaseWriter, APreviousTableStaysUntilTheNewOneIsComplete) {
    QTemporaryDir dir;
    const QString dbf = dir.filePath(QStringLiteral("tab.dbf"));
    const QString dbt = dir.filePath(QStringLiteral("tab.dbt"));
    writeSmallTable(dbf, dbt);
    const QByteArray oldTable = fileBytes(dbf);
    const QByteArray oldMemo = fileBytes(dbt);
    // Hidden files are listed too, so a leftover work file shows up whatever its name. Folders are
    // not listed, which lets the same list serve after the folder below is created.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    {
        // An export that stops half-way (the writer is dropped without finish()).
        dbase::Writer w;
        ASSERT_TRUE(w.create(dbf, dbt, {{"NAZWA", 'C', 8, 0}, {"UWAGI", 'M', 10, 0}}));
        ASSERT_TRUE(w.append({"Inny", "nowa uwaga"}));
        EXPECT_EQ(fileBytes(dbf), oldTable) << "the old table is in place while the new one is written";
    }
    EXPECT_EQ(fileBytes(dbf), oldTable);
    EXPECT_EQ(fileBytes(dbt), oldMemo);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

    // A target that cannot be replaced (a folder stands in its place): the
    // failure is reported and the work files are removed.
    const QString blocked = dir.filePath(QStringLiteral("folder.dbf"));
    // A folder under the target name lets create and append succeed, since they do not touch the
    // target, and makes finish the step that fails.
    ASSERT_TRUE(QDir().mkpath(blocked));
    dbase::Writer w;
    ASSERT_TRUE(w.create(blocked, dir.filePath(QStringLiteral("folder.dbt")), {{"NAZWA", 'C', 8, 0}}));
    ASSERT_TRUE(w.append({"x"}));
    EXPECT_FALSE(w.finish());
    EXPECT_TRUE(w.error().startsWith(QStringLiteral("Nie można zapisać pliku ") + blocked))
        << w.error().toStdString();
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

    // A complete table replaces the old one.
    writeSmallTable(dbf, dbt);
    dbase::Table t;
    ASSERT_TRUE(t.open(dbf, dbt));
    EXPECT_EQ(t.value(0, "NAZWA"), "Kowal");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

TEST(ReportExpression, NestingIsLimitedWithItsOwnError) {
    struct Case {
        QString text;
        const char* error; // the beginning of the refusal; empty when it parses
    };
    // Wraps the inner text in the given number of levels: two levels of brackets around 1 give
    // "((1))".
    const auto nested = [](int levels, const QString& open, const QString& inner, const QString& close) {
        return open.repeated(levels) + inner + close.repeated(levels);
    };
    // The limit is met from both sides, 200 levels passing and 201 refused. Function calls and
    // repeated minus signs count as levels too. The 10000 unclosed brackets must give the depth
    // error, not one about a missing bracket. A chain of additions is flat, so 500 terms parse,
    // while 100000 are refused for length and not for depth.
    const Case cases[] = {
        {nested(200, QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")")), ""},
        {nested(201, QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")")),
         "Wyrażenie zagnieżdżone głębiej niż 200 poziomów"},
        {nested(150, QStringLiteral("COPY("), QStringLiteral("'abc'"), QStringLiteral(",1,2)")), ""},
        {nested(10000, QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")")),
         "Wyrażenie zagnieżdżone głębiej niż 200 poziomów"},
        {nested(10000, QStringLiteral("COPY("), QStringLiteral("'a'"), QStringLiteral(",1,1)")),
         "Wyrażenie zagnieżdżone głębiej niż 200 poziomów"},
        {QStringLiteral("-").repeated(10000) + u'1', "Wyrażenie zagnieżdżone głębiej niż 200 poziomów"},
        {QStringLiteral("(").repeated(10000), "Wyrażenie zagnieżdżone głębiej niż 200 poziomów"},
        {QStringLiteral("1") + QStringLiteral("+1").repeated(500), ""},
        {QStringLiteral("1") + QStringLiteral("+1").repeated(100000), "Zbyt długie wyrażenie"},
    };
    for (const Case& c : cases) {
        try {
            report::Expression e(c.text);
            EXPECT_STREQ(c.error, "") << c.text.left(40).toStdString();
        } catch (const report::ReportError& e) {
            // Every text starts with an empty string, so the second condition is needed: without
            // it a case that should parse but throws would pass.
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.error)) && *c.error)
                << c.text.left(40).toStdString() << ": " << e.text().left(80).toStdString();
        }
    }
    // Checks the value as well as the parsing: 1 plus 500 ones is 501.
    report::Expression sum(QStringLiteral("1") + QStringLiteral("+1").repeated(500));
    EXPECT_EQ(sum.evaluate({}).number, core::Decimal(501, 0));
}

} // namespace
