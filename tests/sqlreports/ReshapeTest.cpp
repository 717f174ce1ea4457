// Subtotals, pivot table and chart of a report's result.

#include "tests/sqlreports/SqlReportsFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "sqlreports/ReportResult.h"

#include <gtest/gtest.h>

namespace sqlreportstest {
namespace {

// One row of a result: texts as typed, numbers as written.
QString row(const QString& kod, const QString& nazwa, int ilosc, const QString& wartosc) {
    // The casts fix each field's type and width, which the reshaping depends on: KOD is 10 wide
    // and NAZWA 60, so a label built from KOD fits. The texts go inside quotes and wartosc goes in
    // bare, so it must be a number written with a point.
    return QStringLiteral(
               "SELECT CAST('%1' AS VARCHAR(10)) AS KOD, CAST('%2' AS VARCHAR(60)) AS NAZWA, "
               "CAST(%3 AS INTEGER) AS ILOSC, CAST(%4 AS NUMERIC(12,2)) AS WARTOSC FROM RDB$DATABASE")
        .arg(kod, nazwa)
        .arg(ilosc)
        .arg(wartosc);
}

// One row grouped by a fixed-point value (NULL for none).
QString fixedRow(const char* grupa, int ilosc) {
    // The group value is put in without quotes, so the word NULL becomes a real SQL NULL and
    // anything else must be a number.
    return QStringLiteral("SELECT CAST(%1 AS NUMERIC(12,2)) AS GRUPA, CAST('Opis' AS VARCHAR(20)) AS "
                          "NAZWA, %2 AS ILOSC FROM RDB$DATABASE")
        .arg(QString::fromLatin1(grupa))
        .arg(ilosc);
}

// Each test opens a statement on the program's database and then lets the reshaping function
// replace what the same result shows, with its work table in temp(). GoogleTest makes a new object
// per test, so no result carries over between tests.
class SqlReportReshaping : public SqlReportsTest {
protected:
    bool open(const QString& sql) { return result.Open(dm(), sql, {}); }
    sqlreports::ReportResult result;
};

// K2 is written first, so finding K1 ahead of it shows that the groups are put in order and not
// left as they came. K1 sums to 2 + 3 = 5 and 10.50 + 0.25 = 10.75.
TEST_F(SqlReportReshaping, SubtotalsFollowEachGroupLabelledInTheFirstWideTextField) {
    const QString sql = row("K2", "Beta", 1, "5.25") + QStringLiteral(" UNION ALL ") +
                        row("K1", "Alfa", 2, "10.50") + QStringLiteral(" UNION ALL ") +
                        row("K1", "Gamma", 3, "0.25");
    // The first name of a layout is the group field and the others are summed. A number after a
    // colon is the colour, and 13 is expected without one. The second layout also has small
    // letters and stray blanks, and must give the same rows.
    struct Case {
        const char* layout;
        int colour;
    } cases[] = {{"KOD,ILOSC,WARTOSC", 13}, {"kod, ilosc ,wartosc:14", 14}};
    for (const Case& c : cases) {
        // Opened again for each layout, since the previous pass left the result showing the
        // subtotalled rows.
        ASSERT_TRUE(open(sql));
        // Starting from 0, a value neither layout expects, shows that the call itself sets the
        // colour.
        int colour = 0;
        ASSERT_TRUE(sqlreports::BuildSubtotals(result, temp(), core::g().UserId,
                                               QString::fromLatin1(c.layout), colour))
            << ui().messages().join('\n').toStdString();
        EXPECT_EQ(colour, c.colour);
        // Each group's detail rows (in no set order) and then its subtotal row.
        QStringList rows = rowsOf(result.dataSet());
        // Only TSUM and the group are kept: "0|K1|Alfa|2|10.5000" becomes "0|K1". This checks the
        // order of the blocks without depending on the order of detail rows inside them.
        QStringList marks;
        for (const QString& r : rows)
            marks << r.section(u'|', 0, 1);
        EXPECT_EQ(marks, (QStringList{"0|K1", "0|K1", "1|K1", "0|K2", "1|K2"})) << c.layout;
        // Sorting makes the full comparison independent of the order within a group. The amounts
        // were selected with two decimals and come back with four, because the work table stores
        // them so.
        rows.sort();
        EXPECT_EQ(rows, (QStringList{
                            "0|K1|Alfa|2|10.5000",
                            "0|K1|Gamma|3|0.2500",
                            "0|K2|Beta|1|5.2500",
                            "1|K1|RAZEM KOD K1|5|10.7500",
                            "1|K2|RAZEM KOD K2|1|5.2500",
                        }))
            << c.layout;
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TBLRDS_1'"))
                .toInt(),
            0); // the work table lives in the temporary database only
    }
}

TEST_F(SqlReportReshaping, ASumOfSmallIntegersMayOutgrowTheirType) {
    // 30000 + 30000 = 60000, above the SMALLINT limit of 32767, so the sum needs a wider type than
    // the field it is taken from. The second SELECT needs no field names, since a UNION takes them
    // from the first.
    ASSERT_TRUE(
        open(QStringLiteral("SELECT CAST('K1' AS VARCHAR(10)) AS KOD, CAST('A' AS VARCHAR(60)) AS NAZWA, "
                            "CAST(30000 AS SMALLINT) AS ILOSC FROM RDB$DATABASE UNION ALL "
                            "SELECT 'K1', 'B', CAST(30000 AS SMALLINT) FROM RDB$DATABASE")));
    int colour = 0;
    ASSERT_TRUE(
        sqlreports::BuildSubtotals(result, temp(), core::g().UserId, QStringLiteral("KOD,ILOSC"), colour))
        << ui().messages().join('\n').toStdString();
    QStringList rows = rowsOf(result.dataSet());
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"0|K1|A|30000", "0|K1|B|30000", "1|K1|RAZEM KOD K1|60000"}));
}

// The subtotal rows are summed by the program: each must be what the server
// makes of the stored detail rows grouped by the group field (texts equal but
// for trailing blanks, letters of either case apart, no value a group of its
// own, numbers stored at four decimals), and each label what the server
// makes of "RAZEM " + the group field's name and stored value, cut to the
// label field.
TEST_F(SqlReportReshaping, SubtotalRowsAreTheServersGroupingOfTheStoredRows) {
    // One number feeds ILOSC, DUZA, WARTOSC and the text of UWAGI, because arg() replaces each
    // occurrence of %2. STAWKA has six decimals, more than are stored, so rounding matters: two
    // rows of 0.00005, each rounded up to 0.0001, sum to 0.0002, while summing first would give
    // 0.0001. DATA and UWAGI are neither grouped nor summed and have to pass through beside the
    // others.
    auto textRow = [](const char* kod, int ilosc, const char* stawka, const char* kurs) {
        // A null pointer gives a bare NULL, and a text is quoted, so a missing group value stays
        // distinct from an empty one.
        const QString k = kod ? QStringLiteral("'%1'").arg(QString::fromUtf8(kod)) : QStringLiteral("NULL");
        return QStringLiteral(
                   "SELECT CAST(%1 AS VARCHAR(10)) AS KOD, CAST('Opis' AS VARCHAR(60)) AS NAZWA, "
                   "CAST(%2 AS SMALLINT) AS ILOSC, CAST(%2 AS BIGINT) * 1000 AS DUZA, "
                   "CAST(%3 AS NUMERIC(18,6)) AS STAWKA, CAST(%2 AS NUMERIC(12,2)) / 8 AS WARTOSC, "
                   "CAST(%4 AS DOUBLE PRECISION) AS KURS, CURRENT_DATE AS DATA, "
                   "CAST('Uwagi ' || %2 AS BLOB SUB_TYPE TEXT) AS UWAGI FROM RDB$DATABASE")
            .arg(k)
            .arg(ilosc)
            .arg(QString::fromLatin1(stawka), QString::fromLatin1(kurs));
    };
    // groups is the number of subtotal rows expected, and labelSize must equal the declared width
    // of NAZWA in the rows. The ten text rows make 7 groups: "ża" twice, "a" with "a ", NULL
    // twice, and Zb, Łza, Ab and A once each. The five fixed-point rows make 4, as 12.25 and
    // 12.250 are one value.
    struct Case {
        const char* what;
        QStringList rows;
        QString group;
        QStringList sums;
        int groups;
        int labelSize;
    } cases[] = {
        {"text groups",
         {textRow("ża", 1, "1.234550", "0.1"), textRow("Zb", 2, "-1.234550", "0.2"),
          textRow("a", 3, "0.00005", "0.3"), textRow(nullptr, 4, "2", "1e10"),
          textRow("a ", 5, "0.00005", "0.7"), textRow("Łza", 6, "7.5", "-0.1"), textRow("ża", 7, "0", "0.2"),
          textRow("Ab", 8, "1", "3"), textRow("A", 9, "2.5", "4"), textRow(nullptr, 10, "-2", "5")},
         "KOD",
         {"ILOSC", "DUZA", "STAWKA", "WARTOSC", "KURS"},
         7,
         60},
        {"fixed-point groups",
         {fixedRow("12.25", 1), fixedRow("-0.5", 2), fixedRow("NULL", 3), fixedRow("12.250", 4),
          fixedRow("0", 5)},
         "GRUPA",
         {"ILOSC"},
         4,
         20},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open(c.rows.join(QStringLiteral(" UNION ALL "))))
            << c.what << ui().messages().join('\n').toStdString();
        int colour = 0;
        ASSERT_TRUE(sqlreports::BuildSubtotals(result, temp(), core::g().UserId,
                                               c.group + u',' + c.sums.join(u','), colour))
            << c.what << ui().messages().join('\n').toStdString();
        // Detail rows are kept and one row is added per group: 10 + 7 = 17 for the texts and 5 + 4
        // = 9 for the numbers.
        EXPECT_EQ(rowsOf(result.dataSet()).size(), c.rows.size() + c.groups) << c.what;
        // The same fields are read in two ways: wrapped in SUM() over the detail rows, and plain
        // from the subtotal rows.
        QStringList summed;
        for (const QString& f : c.sums)
            summed << QStringLiteral("SUM(%1)").arg(f);
        // Reads through a separate result, so the work table can be queried repeatedly while the
        // subtotalled result stays open.
        auto read = [&](const QString& sql) {
            sqlreports::ReportResult work;
            EXPECT_TRUE(work.OpenWorkTable(temp().IBDatabaseTemp(), sql)) << c.what;
            return rowsOf(work.dataSet());
        };
        // The server groups the stored detail rows (TSUM=0) itself, which gives the expected sums
        // from the values after they were rounded for storage. Both reads order by the group
        // field, so the lists can be compared line by line.
        const QStringList expected =
            read(QStringLiteral("SELECT %1,%2 FROM TBLRDS_1 WHERE TSUM=0 GROUP BY %1 "
                                "ORDER BY %1")
                     .arg(c.group, summed.join(u',')));
        const QStringList made = read(QStringLiteral("SELECT %1,%2 FROM TBLRDS_1 WHERE TSUM=1 ORDER BY %1")
                                          .arg(c.group, c.sums.join(u',')));
        EXPECT_EQ(made, expected) << c.what;
        EXPECT_EQ(made.size(), c.groups) << c.what;
        const QStringList labels =
            read(QStringLiteral("SELECT %1,NAZWA FROM TBLRDS_1 WHERE TSUM=1 ORDER BY %1").arg(c.group));
        // Joining a text with NULL gives NULL in SQL, so the group of no value gets no label here.
        // For KOD the statement joins 'RAZEM KOD ' with the stored value and cuts it to 60
        // characters.
        const QStringList serversLabels =
            read(QStringLiteral("SELECT %1,SUBSTRING((CAST('RAZEM %1 ' AS VARCHAR(%2)) || %1) FROM 1 FOR %2) "
                                "FROM TBLRDS_1 WHERE TSUM=1 ORDER BY %1")
                     .arg(c.group)
                     .arg(c.labelSize));
        EXPECT_EQ(labels, serversLabels) << c.what;
        // Every group has a label but the one of no value.
        EXPECT_EQ(labels.filter(QStringLiteral("RAZEM ")).size(), c.groups - 1) << c.what;
    }
}

// The rows of a dataset with each value's type and exact value; each
// group's detail rows (those before a TSUM 1 row) sorted, since the order of
// rows of one group is not set.
QStringList groupBlocks(data::DataSet& ds) {
    // details holds the rows of the group being read until its subtotal row arrives. Only these
    // are sorted, so the order of the groups and the place of each subtotal still count in the
    // comparison.
    QStringList out, details;
    for (int r = 0; ds.moveTo(r); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const fb::Value& v = ds.valueAt(r, c);
            // Seventeen significant digits tell any two different doubles apart, and timestamps
            // are written down to the millisecond, so a small difference is not lost in the text.
            QString text = v.type() == fb::Value::Type::Double ? QString::number(v.toDouble(), 'g', 17)
                           : v.type() == fb::Value::Type::Timestamp
                               ? v.toDateTime().toString(Qt::ISODateWithMs)
                               : v.toString();
            // The type number goes in front, so an integer 5 and a text "5" do not compare as
            // equal.
            cells << QString::number(int(v.type())) + u':' + text;
        }
        const QString line = cells.join(u'|');
        // TSUM must be the first field of the dataset, as this tells a subtotal row from a detail
        // row by position.
        if (ds.valueAt(r, 0).toInt() == 1) {
            details.sort();
            out << details << line;
            details.clear();
        } else {
            details << line;
        }
    }
    // Detail rows with no subtotal after them are still returned, so a missing last subtotal shows
    // up as a difference.
    return out << details;
}

// The subtotalled result goes into the work table in blocks of rows and is
// shown without reading it back: what it shows must be what the table's
// statement gives, row by row and value by value (type, scale, text), in the
// server's order of the groups.
TEST_F(SqlReportReshaping, SubtotalsShowWhatTheWorkTableHoldsInItsOrder) {
    // Covers many field types in one row, with values that are easy to lose on the way. For n = 3,
    // MALA is -3, DATA is 2024-03-03 (counted across the leap day), FLAGA is false and LUKA is
    // NULL. The blob field is added through %5 with its own number already filled in, or left out
    // altogether.
    auto textRow = [](const char* kod, int n, const char* stawka, const char* kurs, bool memo) {
        const QString k = kod ? QStringLiteral("'%1'").arg(QString::fromUtf8(kod)) : QStringLiteral("NULL");
        return QStringLiteral(
                   "SELECT CAST(%1 AS VARCHAR(10)) AS KOD, CAST('Opis ąę' AS VARCHAR(60)) AS NAZWA, "
                   "CAST('x' AS CHAR(3)) AS ZNAK, CAST(%2 AS SMALLINT) AS ILOSC, CAST(-%2 AS SMALLINT) AS "
                   "MALA, "
                   "CAST(%2 AS BIGINT) * 1000 AS DUZA, CAST(%3 AS NUMERIC(18,6)) AS STAWKA, "
                   "CAST(%2 AS NUMERIC(12,2)) / 8 AS WARTOSC, CAST(%4 AS DOUBLE PRECISION) AS KURS, "
                   "DATE '2024-02-29' + %2 AS DATA, TIMESTAMP '2024-03-01 12:34:56.789' AS CHWILA, "
                   "MOD(%2, 2) = 0 AS FLAGA, CAST(NULLIF(%2, 3) AS INTEGER) AS LUKA%5 FROM RDB$DATABASE")
            .arg(k)
            .arg(n)
            .arg(QString::fromLatin1(stawka), QString::fromLatin1(kurs),
                 memo ? QStringLiteral(", CAST('Uwagi żółć ' || %1 AS BLOB SUB_TYPE TEXT) AS UWAGI").arg(n)
                      : QString());
    };
    // The flag applies to the whole list, because the parts of a UNION ALL must have the same
    // fields. The rows include both NULL and an empty text as group values, and three rows of "a"
    // that differ only in a trailing blank.
    auto textRows = [&](bool memo) {
        return QStringList{
            textRow("ża", 1, "1.234550", "0.1", memo), textRow("Zb", 2, "-1.234550", "0.2", memo),
            textRow("a", 3, "0.00005", "0.3", memo),   textRow(nullptr, 4, "2", "1e10", memo),
            textRow("a ", 5, "-0.00005", "0.7", memo), textRow("Łza", 6, "7.5", "-0.1", memo),
            textRow("ża", 7, "0", "0.2", memo),        textRow("Ab", 8, "1", "3", memo),
            textRow("A", 9, "2.5", "4", memo),         textRow(nullptr, 10, "-2", "5", memo),
            textRow("", 11, "1", "1", memo),           textRow("a", 12, "1", "1", memo)};
    };
    // NAZWA is declared 7000 characters wide though its text is short, so it is the declared size
    // that makes the row wide. The two "a" rows have a "b" between them and must still end up in
    // one group.
    auto wideRow = [](const char* kod, int ilosc) {
        return QStringLiteral("SELECT CAST('%1' AS VARCHAR(10)) AS KOD, CAST('Opis %2' AS VARCHAR(7000)) AS "
                              "NAZWA, %2 AS ILOSC FROM RDB$DATABASE")
            .arg(QString::fromLatin1(kod))
            .arg(ilosc);
    };
    // The rows are joined with UNION ALL before opening. The case of 37 rows is a single
    // statement, so the join leaves it as it is; its summed field has a name of 31 characters, and
    // MOD by 3 spreads the rows over a few groups.
    struct Case {
        const char* what;
        QStringList rows;
        QString layout;
    } cases[] = {
        {"text groups", textRows(false), "KOD,ILOSC,STAWKA,KURS"},
        {"text groups beside a text blob", textRows(true), "KOD,ILOSC"},
        {"fixed-point groups",
         {fixedRow("12.25", 1), fixedRow("-0.5", 2), fixedRow("NULL", 3), fixedRow("12.250", 4),
          fixedRow("0", 5), fixedRow("-0.5", 6)},
         "GRUPA,ILOSC"},
        {"more rows than go in at once",
         {QStringLiteral(
             "SELECT FIRST 37 CAST('K' || MOD(RDB$TYPE, 3) AS VARCHAR(10)) AS KOD, "
             "CAST(RDB$TYPE_NAME AS VARCHAR(60)) AS NAZWA, RDB$TYPE AS ILOSC_W_POLU_O_DLUGIEJ_NAZWIE_X "
             "FROM RDB$TYPES")},
         "KOD,ILOSC_W_POLU_O_DLUGIEJ_NAZWIE_X"},
        {"rows too wide to go in together", {wideRow("a", 1), wideRow("b", 2), wideRow("a", 3)}, "KOD,ILOSC"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open(c.rows.join(QStringLiteral(" UNION ALL "))))
            << c.what << ui().messages().join(u'\n').toStdString();
        int colour = 0;
        ASSERT_TRUE(sqlreports::BuildSubtotals(result, temp(), core::g().UserId, c.layout, colour))
            << c.what << ui().messages().join('\n').toStdString();
        sqlreports::ReportResult stored;
        // Runs the statement the result reports as its own against the stored table, which gives
        // the server's view to compare with what is shown.
        ASSERT_TRUE(stored.OpenWorkTable(temp().IBDatabaseTemp(), result.dataSet().sqlText())) << c.what;
        const QStringList shown = groupBlocks(result.dataSet());
        // Compared with the record count as well, so a row lost while walking through the shown
        // dataset is noticed.
        EXPECT_EQ(shown.size(), stored.dataSet().recordCount()) << c.what;
        EXPECT_EQ(shown, groupBlocks(stored.dataSet())) << c.what;
        if (result.dataSet().fieldIndex(QStringLiteral("UWAGI")) >= 0) {
            // The text blob went in as given, Polish letters too.
            sqlreports::ReportResult differing;
            // IS DISTINCT FROM also counts a NULL blob as different, while <> would leave such a
            // row out and hide the loss. No row found means each blob matches the text rebuilt
            // from its own ILOSC.
            ASSERT_TRUE(differing.OpenWorkTable(
                temp().IBDatabaseTemp(), QStringLiteral("SELECT 1 FROM TBLRDS_1 WHERE TSUM=0 AND "
                                                        "UWAGI IS DISTINCT FROM 'Uwagi żółć ' || ILOSC")));
            EXPECT_TRUE(differing.dataSet().isEmpty()) << c.what;
        }
    }
}

// Covers layouts that must be refused: an INTEGER field in the group's place, a group field the
// result lacks, a label field too narrow, and summed fields that are missing or not numeric. Where
// the rows are counted afterwards, the two original ones must still be there.
TEST_F(SqlReportReshaping, NoSubtotalsWithoutATextGroupFieldOrARoomyLabel) {
    const QString sql =
        row("K1", "Alfa", 2, "10.50") + QStringLiteral(" UNION ALL ") + row("K1", "Beta", 1, "1");
    for (const char* layout : {"ILOSC,WARTOSC", "NIE_MA,WARTOSC"}) {
        ASSERT_TRUE(open(sql));
        int colour = 0;
        EXPECT_FALSE(sqlreports::BuildSubtotals(result, temp(), core::g().UserId, QString::fromLatin1(layout),
                                                colour));
        EXPECT_EQ(rowsOf(result.dataSet()).size(), 2) << layout;
    }
    // A group field whose label would not fit: NAZWA is not six wider than KOD.
    ASSERT_TRUE(
        open(QStringLiteral("SELECT CAST('K1' AS VARCHAR(10)) AS KOD, CAST('A' AS VARCHAR(15)) AS NAZWA, "
                            "1 AS ILOSC FROM RDB$DATABASE")));
    int colour = 0;
    EXPECT_FALSE(
        sqlreports::BuildSubtotals(result, temp(), core::g().UserId, QStringLiteral("KOD,ILOSC"), colour));
    // A summed field the result does not hold, or one that is no number, is
    // told; the result stays as it was.
    for (const char* layout : {"KOD,BRAK", "KOD,ILOSC,NAZWA"}) {
        // Cleared for each layout, so the single message counted below belongs to this call alone.
        ui().clear();
        ASSERT_TRUE(open(sql));
        EXPECT_FALSE(sqlreports::BuildSubtotals(result, temp(), core::g().UserId, QString::fromLatin1(layout),
                                                colour));
        EXPECT_EQ(ui().messages().size(), 1) << layout;
        EXPECT_EQ(rowsOf(result.dataSet()).size(), 2) << layout;
    }
}

// RODZAJ gives the new columns, WARTOSC is summed into them, and the remaining field GRUPA gives
// one row per value. The field names are passed in small letters, so they must be matched
// regardless of case.
TEST_F(SqlReportReshaping, PivotColumnsSumTheValuePerPivotValue) {
    auto r = [](const char* grupa, const char* rodzaj, const char* wartosc) {
        return QStringLiteral("SELECT CAST('%1' AS VARCHAR(5)) AS GRUPA, CAST('%2' AS VARCHAR(5)) AS RODZAJ, "
                              "CAST(%3 AS NUMERIC(12,2)) AS WARTOSC FROM RDB$DATABASE")
            .arg(QString::fromLatin1(grupa), QString::fromLatin1(rodzaj), QString::fromLatin1(wartosc));
    };
    ASSERT_TRUE(open(r("G1", "A", "1.10") + QStringLiteral(" UNION ALL ") + r("G1", "B", "2.20") +
                     QStringLiteral(" UNION ALL ") + r("G1", "A", "3.30") + QStringLiteral(" UNION ALL ") +
                     r("G2", "B", "4.00") + QStringLiteral(" UNION ALL ") + r("G2", "1.5", "0.05")));
    ASSERT_TRUE(sqlreports::BuildPivot(result, temp(), core::g().UserId, QStringLiteral("rodzaj"),
                                       QStringLiteral("wartosc")))
        << ui().messages().join('\n').toStdString();
    data::DataSet& ds = result.dataSet();
    QStringList names;
    for (int i = 0; i < ds.fieldCount(); ++i)
        names << ds.field(i).name;
    // RAZEM comes right after the row field, and the pivot columns follow in the order of their
    // values: 1.5, A, B.
    EXPECT_EQ(names, (QStringList{"GRUPA", "RAZEM", "RODZAJ_15", "RODZAJ_A", "RODZAJ_B"}));
    // G1 has A twice, 1.10 + 3.30 = 4.40, and with B at 2.20 its total is 6.60. A combination with
    // no rows shows 0.00 and not an empty value, as for 1.5 in G1.
    EXPECT_EQ(rowsOf(ds), (QStringList{"G1|6.60|0.00|4.40|2.20", "G2|4.05|0.05|0.00|4.00"}));
}

TEST(SqlReportPivotColumns, NamesKeepLettersDigitsAndUnderscores) {
    // The point is dropped and not replaced, so 1.5 becomes 15.
    EXPECT_EQ(sqlreports::PivotColumn(QStringLiteral("RODZAJ"), QStringLiteral("1.5")),
              QStringLiteral("RODZAJ_15"));
    // The quote, semicolon and blank are dropped and the letters raised to capitals, so such a
    // value still gives a plain column name.
    EXPECT_EQ(sqlreports::PivotColumn(QStringLiteral("RODZAJ"), QStringLiteral("a\"; DROP")),
              QStringLiteral("RODZAJ_ADROP"));
    EXPECT_EQ(sqlreports::PivotColumn(QStringLiteral("RODZAJ"), QStringLiteral("x_1 ")),
              QStringLiteral("RODZAJ_X_1"));
}

TEST_F(SqlReportReshaping, AChartTakesAtMostFiftyPointsAndAsksAboveThirty) {
    // The server's own RDB$TYPES table supplies as many rows as FIRST asks for. No order is set,
    // so the expected points are read from the opened dataset further down and not written out
    // here.
    const QString rows =
        QStringLiteral("SELECT FIRST %1 CAST(RDB$TYPE_NAME AS VARCHAR(40)) AS L, RDB$TYPE AS V, "
                       "CAST(RDB$TYPE AS NUMERIC(12,2)) / 3 AS V2 FROM RDB$TYPES");
    const QString question =
        QStringLiteral("Za dużo elementów do wykresu (>50)\rCzy pokazać pierwszych 50 elementów");
    core::Globals& g = core::g();

    // A single row is not enough for a chart.
    ASSERT_TRUE(open(rows.arg(1)));
    EXPECT_FALSE(sqlreports::FillChart(result.dataSet(), QStringLiteral("L;V"), QStringLiteral("T")));

    // 31 is the smallest count that brings up the question, and answering No means no chart is
    // made.
    ASSERT_TRUE(open(rows.arg(31)));
    ui().answer(core::Answer::No);
    EXPECT_FALSE(sqlreports::FillChart(result.dataSet(), QStringLiteral("L;V"), QStringLiteral("T")));
    EXPECT_TRUE(ui().shown(question));

    // 30 rows are still taken without asking, which the empty log shows. The blank after V in the
    // layout must not stop the field from being found.
    ASSERT_TRUE(open(rows.arg(30)));
    ui().clear();
    EXPECT_TRUE(sqlreports::FillChart(result.dataSet(), QStringLiteral("L;V "), QStringLiteral("T")));
    EXPECT_TRUE(ui().log().empty());
    EXPECT_EQ(g.ChartData1.Count, 30);
    EXPECT_EQ(g.ChartSource, 1);

    // With 80 rows and the answer Yes, only the first 50 become points. ChartSource follows the
    // number of value fields: 1 for "L;V" and 2 for "L;V;V2".
    ASSERT_TRUE(open(rows.arg(80)));
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(sqlreports::FillChart(result.dataSet(), QStringLiteral("L;V;V2"), QStringLiteral("Wykres")));
    EXPECT_EQ(g.ChartData1.Count, 50);
    EXPECT_EQ(g.ChartSource, 2);
    EXPECT_EQ(g.ChartData1.Title, QStringLiteral("Wykres"));
    EXPECT_EQ(g.InfoMessage, QStringLiteral("Wykres"));
    data::DataSet& ds = result.dataSet();
    // Positions start at 0, so 49 is the fiftieth and last point. Comparing it with the same row
    // of the dataset shows that the points keep the order of the rows.
    ASSERT_TRUE(ds.moveTo(49));
    EXPECT_EQ(g.ChartData1.Labels[49], ds.value(QStringLiteral("L")).toString().trimmed());
    EXPECT_EQ(g.ChartData1.Values[49], double(ds.value(QStringLiteral("V")).toInt()));
    // The second series is compared after rounding to two decimals, with the small tolerance
    // EXPECT_DOUBLE_EQ allows for floating-point values.
    EXPECT_DOUBLE_EQ(g.ChartData2.Values[49],
                     core::RoundAmount(2, ds.value(QStringLiteral("V2")).toDouble()));
}

} // namespace
} // namespace sqlreportstest
