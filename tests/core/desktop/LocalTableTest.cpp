// Desktop tables read as the rows of a local statement: a dBase table with
// its memo file and a Paradox table written here and read back field by
// field, their texts by code page, and the WHERE, DISTINCT, ORDER BY, SUM and
// GROUP BY built over the rows.
#include "core/desktop/LocalTable.h"

#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"
#include "platform/dbase/Dbase.h"
#include "platform/desktopdb/Paradox.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using core::LocalTable;

// Builds small dBase and Paradox files in a temporary folder, opens them with LocalTable and
// checks the cells and the row operations. Texts go in as bytes of a chosen code page, often
// through win, and come back as QString, so a test covers encoding and decoding together. writeDbf
// makes the dBase files, lines the invoice sample, and column lists one column for comparison.
// orderBy, distinct and filter change the rows held by the table itself, while sum and groupBy
// return results, so the order of calls in a test matters.
QByteArray win(const QString& s) {
    return core::encodeWin1250(s);
}

// A dBase table of the given fields and rows in dir.
QString writeDbf(const QTemporaryDir& dir, const QString& name, const std::vector<dbase::FieldDef>& fields,
                 const std::vector<std::vector<QByteArray>>& rows, const QString& memoName = {}) {
    QString path = dir.filePath(name);
    dbase::Writer w;
    // EXPECT, not ASSERT, because googletest's fatal assertions work only in functions returning
    // void; a failed create is reported but the function goes on.
    EXPECT_TRUE(w.create(path, memoName.isEmpty() ? QString() : dir.filePath(memoName), fields))
        << w.error().toStdString();
    for (const auto& r : rows)
        EXPECT_TRUE(w.append(r));
    EXPECT_TRUE(w.finish()) << w.error().toStdString();
    return path;
}

TEST(LocalTable, DbaseTableWithMemoReadsBackFieldByField) {
    QTemporaryDir dir;
    const QString note = QStringLiteral("Uwagi do kontrahenta,\r\nw dwóch wierszach");
    // The memo file is found beside the table whatever the letter case of its name.
    const QString path = writeDbf(dir, QStringLiteral("kart.dbf"),
                                  {{"KOD", 'N', 6, 0},
                                   {"NAZWA", 'C', 20, 0},
                                   {"DATA", 'D', 8, 0},
                                   {"CENA", 'N', 10, 2},
                                   {"AKTYWNY", 'L', 1, 0},
                                   {"UWAGI", 'M', 10, 0}},
                                  {{"17", win(QStringLiteral("Żółw")), "20100531", "-12.50", "T", win(note)},
                                   {"", "", "", "", "F", ""}},
                                  QStringLiteral("KART.DBT"));
    LocalTable t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    EXPECT_FALSE(t.isParadox());
    EXPECT_EQ(t.columns(),
              (QStringList{QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("DATA"),
                           QStringLiteral("CENA"), QStringLiteral("AKTYWNY"), QStringLiteral("UWAGI")}));
    EXPECT_EQ(t.columnType(QStringLiteral("uwagi")), 'M');
    // Names the column that the file lacks; kod passes because it matches KOD.
    EXPECT_EQ(t.missingColumn({QStringLiteral("kod"), QStringLiteral("NIP")}), QStringLiteral("NIP"));
    ASSERT_EQ(t.rowCount(), 2);

    EXPECT_EQ(t.integer(0, QStringLiteral("Kod")), 17);
    EXPECT_EQ(t.text(0, QStringLiteral("NAZWA")), QStringLiteral("Żółw"));
    EXPECT_EQ(t.date(0, QStringLiteral("DATA")), QDate(2010, 5, 31));
    // The two decimals of the field are kept, so the text is -12.50 and not -12.5.
    EXPECT_EQ(t.number(0, QStringLiteral("CENA"))->toString(), QStringLiteral("-12.50"));
    EXPECT_TRUE(t.logical(0, QStringLiteral("AKTYWNY")));
    EXPECT_EQ(t.text(0, QStringLiteral("UWAGI")), note);

    // Blank cells: a zero number, no date, false, empty text.
    EXPECT_EQ(t.integer(1, QStringLiteral("KOD")), 0);
    EXPECT_EQ(t.number(1, QStringLiteral("CENA"))->toString(), QStringLiteral("0"));
    // The optional is filled but holds an invalid date: blank is a readable answer, unlike an
    // unreadable cell, which gives nullopt.
    EXPECT_FALSE(t.date(1, QStringLiteral("DATA"))->isValid());
    EXPECT_FALSE(t.logical(1, QStringLiteral("AKTYWNY")));
    EXPECT_TRUE(t.text(1, QStringLiteral("UWAGI")).isEmpty());
    // A column the file lacks reads as nothing.
    EXPECT_TRUE(t.raw(0, QStringLiteral("BRAK")).isEmpty());
}

TEST(LocalTable, DbaseDateCellsAreDaysOfTheCalendarOrNone) {
    const struct {
        QByteArray stored;
        // An invalid QDate() is expected for the blank cell. Eight zeros, 29 February of a common
        // year and 2026O102, which has a letter O among its digits, are no dates.
        std::optional<QDate> read; // nullopt: not a date
    } cases[] = {{"20240229", QDate(2024, 2, 29)},  {"19000101", QDate(1900, 1, 1)},
                 {"99991231", QDate(9999, 12, 31)}, {"20230229", std::nullopt},
                 {"20261301", std::nullopt},        {"20260100", std::nullopt},
                 {"00000000", std::nullopt},        {"2026O102", std::nullopt},
                 {"2026-1-2", std::nullopt},        {"        ", QDate()}};
    std::vector<std::vector<QByteArray>> rows;
    for (const auto& c : cases)
        rows.push_back({c.stored});
    QTemporaryDir dir;
    const QString path = writeDbf(dir, QStringLiteral("daty.dbf"), {{"DATA", 'D', 8, 0}}, rows);
    LocalTable t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    ASSERT_EQ(t.rowCount(), static_cast<int>(std::size(cases)));
    for (int r = 0; r < t.rowCount(); ++r)
        EXPECT_EQ(t.date(r, QStringLiteral("DATA")), cases[r].read) << cases[r].stored.constData();
}

TEST(LocalTable, DbaseTextsReadFromTheCodePageNamed) {
    QTemporaryDir dir;
    const QString name = QStringLiteral("ŁĄKA Ść");
    // The same name in two encodings, row 0 in Mazovia and row 1 in code page 852.
    const QString path = writeDbf(dir, QStringLiteral("n.dbf"), {{"NAZWA", 'C', 20, 0}},
                                  {{core::TextToMazovia(win(name))}, {core::TextToCp852(win(name))}});
    LocalTable t;
    ASSERT_TRUE(t.open(path));
    // Page 4 reads Mazovia and page 3 reads 852. The last check takes row 0 with the wrong page,
    // so a call that ignored the number would fail.
    EXPECT_EQ(t.text(0, QStringLiteral("NAZWA"), 4), name);
    EXPECT_EQ(t.text(1, QStringLiteral("NAZWA"), 3), name);
    EXPECT_NE(t.text(0, QStringLiteral("NAZWA"), 3), name);
}

TEST(LocalTable, ParadoxTableReadsBackInItsHeadersCodePage) {
    QTemporaryDir dir;
    const QString name = QStringLiteral("Łódź Śródmieście");
    struct Case {
        int headerPage;
        QByteArray stored;
    };
    // The bytes match the page written to the header; a reader that assumed one fixed page would
    // fail on one of the two files.
    const std::vector<Case> cases{{852, core::TextToCp852(win(name))}, {1250, win(name)}};
    for (const Case& c : cases) {
        // The page is part of the file name, so the second table does not meet the first one's
        // file.
        const QString path = dir.filePath(QStringLiteral("URZEDY%1.DB").arg(c.headerPage));
        desktopdb::ParadoxWriter w;
        ASSERT_TRUE(w.create(path,
                             {{"KOD", desktopdb::FieldType::Long, 4},
                              {"Nazwa", desktopdb::FieldType::Alpha, 40},
                              {"DATA", desktopdb::FieldType::Date, 4},
                              {"PROCENT", desktopdb::FieldType::Number, 8},
                              {"CZYVAT", desktopdb::FieldType::Logical, 1}},
                             c.headerPage));
        // Values are given as text and converted by the field type: 20260102 is stored as a date,
        // 11.5 as a number.
        ASSERT_TRUE(w.append({"1471", c.stored, "20260102", "11.5", "T"}));
        ASSERT_TRUE(w.finish());

        LocalTable t;
        ASSERT_TRUE(t.open(path)) << t.error().toStdString();
        EXPECT_TRUE(t.isParadox());
        ASSERT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.columnType(QStringLiteral("NAZWA")), 'C');
        EXPECT_EQ(t.columnType(QStringLiteral("KOD")), 'N');
        EXPECT_EQ(t.integer(0, QStringLiteral("kod")), 1471);
        // The page asked for does not matter: the header says how the texts are written.
        EXPECT_EQ(t.text(0, QStringLiteral("NAZWA")), name) << c.headerPage;
        EXPECT_EQ(t.text(0, QStringLiteral("NAZWA"), 4), name) << c.headerPage;
        EXPECT_EQ(t.date(0, QStringLiteral("DATA")), QDate(2026, 1, 2));
        EXPECT_EQ(t.number(0, QStringLiteral("PROCENT"))->toString(), QStringLiteral("11.5"));
        EXPECT_TRUE(t.logical(0, QStringLiteral("CZYVAT")));
    }
}

// Invoice lines: contractor, invoice, amount.
QString lines(const QTemporaryDir& dir) {
    // Codes are out of order, the pair 10 and FV/2/10 occurs twice with different amounts, and two
    // amounts are negative; the sorting, DISTINCT and sum checks rely on this.
    return writeDbf(dir, QStringLiteral("zaplaty.dbf"),
                    {{"KOD", 'N', 6, 0}, {"NUMFAK", 'C', 12, 0}, {"KWOTA", 'N', 12, 2}},
                    {{"20", "FV/1/10", "100.00"},
                     {"10", "FV/2/10", "-30.50"},
                     {"20", "KOR/1/10", "-0.25"},
                     {"10", "FV/2/10", "7.00"},
                     {"30", "FV/9/10", "1.10"}});
}

std::vector<QString> column(const LocalTable& t, const QString& name) {
    std::vector<QString> out;
    out.reserve(static_cast<size_t>(t.rowCount()));
    // Trimmed, since a character field is padded to its width, 12 for NUMFAK.
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back(t.text(r, name).trimmed());
    return out;
}

// The steps run from reading to shrinking: the sums and groups need all five rows, and distinct
// and filter drop rows from t.
TEST(LocalTable, WhereDistinctOrderAndTotals) {
    QTemporaryDir dir;
    const QString path = lines(dir);
    LocalTable t;
    ASSERT_TRUE(t.open(path));

    // ORDER BY KOD, NUMFAK DESC keeps equal rows in file order.
    ASSERT_TRUE(t.orderBy(QStringLiteral("KOD, NUMFAK DESC")));
    // DESC binds to NUMFAK alone: codes rise from 10 to 30, while within 20 KOR/1/10 comes before
    // FV/1/10.
    EXPECT_EQ(column(t, QStringLiteral("NUMFAK")),
              (std::vector<QString>{"FV/2/10", "FV/2/10", "KOR/1/10", "FV/1/10", "FV/9/10"}));
    EXPECT_FALSE(t.orderBy(QStringLiteral("BRAK")));
    // UP after the column is refused, not skipped.
    EXPECT_FALSE(t.orderBy(QStringLiteral("KOD UP")));

    // SUM over the rows; the sum keeps the cents exactly.
    EXPECT_EQ(t.sum(QStringLiteral("KWOTA"))->toString(), QStringLiteral("77.35"));
    // An unknown column gives an empty optional, not a sum of zero.
    EXPECT_FALSE(t.sum(QStringLiteral("BRAK")));

    // GROUP BY KOD with SUM(KWOTA), in the order of the codes.
    const auto groups = t.groupBy({QStringLiteral("KOD")}, {QStringLiteral("KWOTA")});
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 3u);
    // Contractor 10 has -30.50 + 7.00 = -23.50, contractor 20 has 100.00 - 0.25 = 99.75.
    const std::vector<std::pair<qint64, QString>> expected{{10, "-23.50"}, {20, "99.75"}, {30, "1.10"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        // firstRow is an index into the rows of t as they stand now, so the groups are read before
        // distinct changes the rows.
        EXPECT_EQ(t.integer((*groups)[i].firstRow, QStringLiteral("KOD")), expected[i].first);
        EXPECT_EQ((*groups)[i].sums.at(0).toString(), expected[i].second);
    }
    EXPECT_EQ((*groups)[0].rows, 2);

    // DISTINCT KOD, NUMFAK: the repeated invoice of contractor 10 once.
    ASSERT_TRUE(t.distinct({QStringLiteral("KOD"), QStringLiteral("NUMFAK")}));
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_FALSE(t.distinct({QStringLiteral("BRAK")}));
    // A refused distinct leaves the rows untouched.
    EXPECT_EQ(t.rowCount(), 4);

    // WHERE NUMFAK LIKE 'FV%' AND KOD = :KOD, the value bound by the caller.
    const qint64 kod = 20;
    // The predicate gets the table and a row number and returns true for rows to keep. Of
    // contractor 20's two rows, KOR/1/10 fails the pattern, so one is left.
    t.filter([kod](const LocalTable& s, int r) {
        return LocalTable::Like(s.text(r, QStringLiteral("NUMFAK")).trimmed(), QStringLiteral("FV%")) &&
               s.integer(r, QStringLiteral("KOD")) == kod;
    });
    EXPECT_EQ(column(t, QStringLiteral("NUMFAK")), (std::vector<QString>{"FV/1/10"}));
}

TEST(LocalTable, LikePatterns) {
    struct Case {
        const char* value;
        const char* pattern;
        bool matches;
    };
    // % takes a run of characters, even an empty one, and _ exactly one, so 12 does not fit
    // FV/_/10 and ab is too short for a_b. Case matters: abc is not LIKE ABC.
    const Case cases[] = {
        {"FV/1/10", "FV%", true},     {"KOR/1/10", "FV%", false},     {"FV/1/10", "%/10", true},
        {"FV/1/10", "FV/_/10", true}, {"FV/12/10", "FV/_/10", false}, {"", "%", true},
        {"abc", "a%c%", true},        {"abc", "ABC", false},          {"a%c", "a%c", true},
        {"ab", "a_b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalTable::Like(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.matches)
            << c.value << " LIKE " << c.pattern;
}

TEST(LocalTable, RefusesFilesItCannotRead) {
    QTemporaryDir dir;
    LocalTable t;
    EXPECT_FALSE(t.open(dir.filePath(QStringLiteral("BRAK.DBF"))));
    EXPECT_FALSE(t.error().isEmpty());
    EXPECT_FALSE(t.open(dir.filePath(QStringLiteral("BRAK.DB"))));
    EXPECT_FALSE(t.error().isEmpty());
    // One table object is used for both tries, one per file format, and the failed opens leave it
    // with no rows.
    EXPECT_EQ(t.rowCount(), 0);
}

} // namespace
