// Filter conditions from typed values, and display formats by column name.
#include "platform/data/FieldFilter.h"
#include "core/db/FieldFormats.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace core;
using data::BuildFieldFilter;
using data::FieldFilter;

namespace {

// Checks how typed filter values become SQL conditions and how column names choose display
// formats. BuildFieldFilter returns a condition with a named placeholder plus the value to bind,
// or an empty filter when the field, operator or value is unusable. The first tests compare these
// parts as text and values; the FieldFilterDb tests then bind them to a query on a small table and
// see which rows match. The last test covers FieldDisplayFor, whose results depend on shared
// globals and profile overrides, so it resets both before and after.
TEST(FieldFilter, ConditionsAndTheirBoundValues) {
    // Fills the bound column of cases that expect no condition; it is not compared there.
    const fb::Value none;
    struct Case {
        const char* what;
        // The name is upper-cased and must be a plain identifier, because it becomes part of the
        // SQL text. It also chooses the pattern: most text is sought anywhere, "%ABC%", but ASORT
        // from its start, "AB%".
        const char* field;
        // Decides how the value is converted. The Float and Blob cases expect no filter even
        // though their values look usable.
        FieldKind kind;
        // Outer spaces are removed, so a value of spaces alone gives no filter. In ASORT, "*" and
        // "+" stand for one character, and a "%" typed by the user replaces the one normally
        // added: "a+b%" becomes "A_B%".
        QString value;
        // Checked against a fixed list, since it too goes into the SQL text. On text columns "="
        // means a LIKE match; KOD_KASA also takes ">" as a direct comparison.
        const char* op;
        const char* condition; // "" for no condition
        // The type counts as well as the value: "12,50" is bound as the exact decimal 1250 with
        // scale 2, and both date notations give the same QDate.
        fb::Value bound;
    } cases[] = {
        {"text anywhere", "nazwa", FieldKind::String, QStringLiteral(" abc "), "=",
         "UPPER(NAZWA) LIKE :FLT_NAZWA", QStringLiteral("%ABC%")},
        {"a quote is just a letter", "NAZWA", FieldKind::String, QStringLiteral("O'Brien"), "=",
         "UPPER(NAZWA) LIKE :FLT_NAZWA", QStringLiteral("%O'BRIEN%")},
        {"Polish letters upper-cased", "NAZWA", FieldKind::String, QStringLiteral("zażółć"), "=",
         "UPPER(NAZWA) LIKE :FLT_NAZWA", QStringLiteral("%ZAŻÓŁĆ%")},
        {"item code from the start", "ASORT", FieldKind::String, QStringLiteral("ab"), "=",
         "UPPER(ASORT) LIKE :FLT_ASORT", QStringLiteral("AB%")},
        {"item code with one-character wildcards", "ASORT", FieldKind::String, QStringLiteral("ab*c"), "=",
         "UPPER(ASORT) LIKE :FLT_ASORT", QStringLiteral("AB_C%")},
        {"item code with its own percent", "ASORT", FieldKind::String, QStringLiteral("a+b%"), "=",
         "UPPER(ASORT) LIKE :FLT_ASORT", QStringLiteral("A_B%")},
        {"till code compared", "KOD_KASA", FieldKind::String, QStringLiteral("12"), ">",
         "KOD_KASA>:FLT_KOD_KASA", QStringLiteral("12")},
        {"till code with = is a text match", "KOD_KASA", FieldKind::String, QStringLiteral("12"), "=",
         "UPPER(KOD_KASA) LIKE :FLT_KOD_KASA", QStringLiteral("%12%")},
        {"till code with an unknown operator", "KOD_KASA", FieldKind::String, QStringLiteral("12"), "LIKE",
         "", none},
        {"integer", "REJ", FieldKind::Integer, QStringLiteral("12"), ">=", "REJ>=:FLT_REJ", fb::Value(12)},
        {"small integer", "LP", FieldKind::SmallInt, QStringLiteral("-3"), "<>", "LP<>:FLT_LP",
         fb::Value(-3)},
        {"integer that does not convert", "REJ", FieldKind::Integer, QStringLiteral("12; DELETE FROM T"), "=",
         "", none},
        {"operator outside the list", "REJ", FieldKind::Integer, QStringLiteral("1"), "=1 OR 1", "", none},
        {"fixed-point with a comma", "KWOTA", FieldKind::Fixed, QStringLiteral("12,50"), "<",
         "KWOTA<:FLT_KWOTA", fb::Value(Decimal(1250, 2))},
        {"fixed-point that does not convert", "KWOTA", FieldKind::Fixed, QStringLiteral("dużo"), "<", "",
         none},
        {"date day first", "DATA", FieldKind::Date, QStringLiteral("05.03.2024"), ">=", "DATA>=:FLT_DATA",
         fb::Value(QDate(2024, 3, 5))},
        {"date year first", "DATA", FieldKind::Date, QStringLiteral("2024-03-05"), "<", "DATA<:FLT_DATA",
         fb::Value(QDate(2024, 3, 5))},
        {"timestamp compared by day", "KIEDY", FieldKind::DateTime, QStringLiteral("5.3.2024"), "=",
         "KIEDY=:FLT_KIEDY", fb::Value(QDate(2024, 3, 5))},
        {"date that does not parse", "DATA", FieldKind::Date, QStringLiteral("jutro"), "=", "", none},
        {"date that does not exist", "DATA", FieldKind::Date, QStringLiteral("31.02.2024"), "=", "", none},
        {"floating column", "CENA", FieldKind::Float, QStringLiteral("1"), "=", "", none},
        {"memo column", "UWAGI", FieldKind::Blob, QStringLiteral("x"), "=", "", none},
        {"empty value", "NAZWA", FieldKind::String, QStringLiteral("   "), "=", "", none},
        {"field that is no plain name", "NAZWA) OR (1=1", FieldKind::String, QStringLiteral("x"), "=", "",
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FieldFilter f =
            BuildFieldFilter(QString::fromLatin1(c.field), c.kind, c.value, QString::fromLatin1(c.op));
        EXPECT_EQ(f.condition, QString::fromLatin1(c.condition));
        if (f.isEmpty()) {
            EXPECT_TRUE(f.params.isEmpty());
        } else {
            // ASSERT, because first() on the next line needs an element to exist.
            ASSERT_EQ(f.params.size(), 1);
            EXPECT_EQ(f.params.first().second, c.bound);
        }
    }
}

// Typed text may end up in the bound value but never in the condition. For text columns the
// condition is therefore the same for each input; for numbers and dates these inputs do not
// convert, so there is no condition at all.
TEST(FieldFilter, NothingTypedChangesTheStatementsShape) {
    // Quotes, comment marks, wildcards, both placeholder styles and brackets, which would each
    // mean something if pasted into SQL.
    const QStringList typed = {QStringLiteral("x' OR '1'='1"),
                               QStringLiteral("--"),
                               QStringLiteral("; DELETE FROM T"),
                               QStringLiteral("%"),
                               QStringLiteral("_"),
                               QStringLiteral(":FLT_NAZWA"),
                               QStringLiteral("?"),
                               QStringLiteral("1) OR (1=1"),
                               QStringLiteral("*/ /*")};
    for (const QString& v : typed) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(
            BuildFieldFilter(QStringLiteral("NAZWA"), FieldKind::String, v, QStringLiteral("=")).condition,
            QStringLiteral("UPPER(NAZWA) LIKE :FLT_NAZWA"));
        EXPECT_EQ(
            BuildFieldFilter(QStringLiteral("ASORT"), FieldKind::String, v, QStringLiteral("=")).condition,
            QStringLiteral("UPPER(ASORT) LIKE :FLT_ASORT"));
        const QString number =
            BuildFieldFilter(QStringLiteral("REJ"), FieldKind::Integer, v, QStringLiteral("=")).condition;
        EXPECT_TRUE(number.isEmpty()) << number.toStdString();
        const QString date =
            BuildFieldFilter(QStringLiteral("DATA"), FieldKind::Date, v, QStringLiteral(">=")).condition;
        EXPECT_TRUE(date.isEmpty()) << date.toStdString();
    }
}

// Runs the built filters on a real table, to show that the conditions are valid SQL and select the
// intended rows.
class FieldFilterDb : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAZWA VARCHAR(40), ASORT VARCHAR(20), DATA DATE, "
                            "KWOTA NUMERIC(15,2))"));
        // The rows differ in just the details under test: names with a quote, with nothing and
        // with a space in the same place, and codes that have one, one and no character between AB
        // and C, or an X in front. The doubled quote is SQL's way of writing a single one.
        exec(QStringLiteral("INSERT INTO T VALUES (1, 'O''Brien', 'AB1C', '2024-03-05', 10)"));
        exec(QStringLiteral("INSERT INTO T VALUES (2, 'OBrien', 'ABXC9', '2024-03-06', 20)"));
        exec(QStringLiteral("INSERT INTO T VALUES (3, 'O Brien', 'ABC', '2024-03-07', 30.5)"));
        exec(QStringLiteral("INSERT INTO T VALUES (4, 'A--B', 'XAB1C', '2024-03-08', -5)"));
    }
    // The ids of the rows the filter lets through.
    QList<qint64> matching(const FieldFilter& f) {
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        // The condition follows WHERE directly, so the filter must not be empty.
        q.setSql(QStringLiteral("SELECT ID FROM T WHERE ") + f.condition + QStringLiteral(" ORDER BY ID"));
        // Binding needs the statement with its placeholder in place and has to come before the
        // query is opened.
        f.bind(q);
        QList<qint64> ids;
        for (q.open(); !q.eof(); q.next())
            ids << q.field(0).toInt();
        q.close();
        tr.commit();
        return ids;
    }
    QList<qint64> matching(const char* field, FieldKind kind, const QString& value, const char* op = "=") {
        const FieldFilter f =
            BuildFieldFilter(QString::fromLatin1(field), kind, value, QString::fromLatin1(op));
        // Reported here, because an empty condition would otherwise show up as a less clear SQL
        // syntax error in the query.
        EXPECT_FALSE(f.isEmpty());
        return matching(f);
    }
};

TEST_F(FieldFilterDb, TypedValuesMatchOnlyWhatTheySay) {
    // Row 1 alone: the quote is matched as a character, so OBrien and O Brien stay out.
    EXPECT_EQ(matching("NAZWA", FieldKind::String, QStringLiteral("O'Brien")), QList<qint64>{1});
    EXPECT_EQ(matching("NAZWA", FieldKind::String, QStringLiteral("--")), QList<qint64>{4});
    // The pattern becomes "%O%N%", which spans the quote, the space and the missing character
    // alike.
    EXPECT_EQ(matching("NAZWA", FieldKind::String, QStringLiteral("o%n")),
              QList<qint64>({1, 2, 3})); // "%" stays a wildcard
    // "AB_C%" needs exactly one character between AB and C: AB1C and ABXC9 match, ABC is too short
    // and XAB1C starts differently.
    EXPECT_EQ(matching("ASORT", FieldKind::String, QStringLiteral("ab*c")), QList<qint64>({1, 2}));
    EXPECT_EQ(matching("ASORT", FieldKind::String, QStringLiteral("ab")), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(matching("DATA", FieldKind::Date, QStringLiteral("06.03.2024"), ">="),
              QList<qint64>({2, 3, 4}));
    // Rows with 10 and -5 match; the row with exactly 20 does not, which shows that the comma was
    // read as a decimal point and the limit is exclusive.
    EXPECT_EQ(matching("KWOTA", FieldKind::Fixed, QStringLiteral("20,00"), "<"), QList<qint64>({1, 4}));
    EXPECT_EQ(matching("ID", FieldKind::Integer, QStringLiteral("3"), "<>"), QList<qint64>({1, 2, 4}));
    // None of the typed values changed the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 4);
}

// Preparing is enough to learn the column types, so the query is never opened.
TEST_F(FieldFilterDb, ColumnKindsComeFromTheStatementsDescription) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    // The casts and CURRENT_TIMESTAMP supply the kinds that table T has no column for.
    q.setSql(QStringLiteral(
        "SELECT ID, NAZWA, DATA, KWOTA, CAST(1 AS SMALLINT) AS S, CAST(1 AS DOUBLE PRECISION) AS F, "
        "CURRENT_TIMESTAMP AS TS FROM T"));
    q.prepare();
    // In the order of the select list. KWOTA must come out as Fixed although Firebird stores
    // NUMERIC(15,2) as a scaled integer.
    const FieldKind expected[] = {FieldKind::Integer, FieldKind::String,   FieldKind::Date,
                                  FieldKind::Fixed,   FieldKind::SmallInt, FieldKind::Float,
                                  FieldKind::DateTime};
    // Keeps the loop inside the expected array, which has seven entries.
    ASSERT_EQ(q.fieldCount(), 7);
    for (int i = 0; i < q.fieldCount(); ++i)
        EXPECT_EQ(FieldKindOf(q.fieldInfo(i)), expected[i]) << i;
    q.unprepare();
}

TEST(FieldFormats, WidthsAndMasksFollowTheColumnName) {
    // Earlier tests may have left other widths or decimals behind, and the table below holds for
    // the defaults.
    g() = Globals{};
    clearProfileOverrides();
    struct Case {
        // Matching ignores case, and a longer name can override the general rule: KURS has four
        // decimals but ROZNICA_KURS two, LP is 8 wide but LP_REJ 6.
        const char* name;
        FieldKind kind;
        int width;
        // Empty where no number format applies. ILOSC and ILOSC_ZDANA get a mask without thousands
        // groups, while ILOSC_WYD and IL_SZT get a grouped one.
        const char* mask;
        // The kind counts here too: DATA as a Date column gets the date handler, KIEDY as a
        // DateTime column gets none.
        FieldTextHandler handler;
    } cases[] = {
        {"asort", FieldKind::String, 20, "", FieldTextHandler::ItemCode},
        {"ASORT_WG", FieldKind::String, 20, "", FieldTextHandler::ItemCode},
        {"KONTO", FieldKind::String, 20, "", FieldTextHandler::None},
        {"NAZWA", FieldKind::String, 0, "", FieldTextHandler::None},
        {"REJ", FieldKind::Integer, 6, "", FieldTextHandler::None},
        {"LP_REJ", FieldKind::SmallInt, 6, "", FieldTextHandler::None},
        {"LP", FieldKind::Integer, 8, "", FieldTextHandler::None},
        {"ILOSC", FieldKind::Fixed, 10, "########0.000", FieldTextHandler::None},
        {"ILOSC3JM", FieldKind::Float, 10, "########0.000", FieldTextHandler::None},
        {"ILOSC_ZDANA", FieldKind::Fixed, 10, "########0.000", FieldTextHandler::None},
        {"ILOSC_WYD", FieldKind::Fixed, 10, "### ### ##0.000", FieldTextHandler::None},
        {"IL_SZT", FieldKind::Float, 10, "### ### ##0.000", FieldTextHandler::None},
        {"KWOTA_WN", FieldKind::Fixed, 12, "## ### ### ##0.00", FieldTextHandler::None},
        {"WARTOSC", FieldKind::Fixed, 10, "### ### ##0.00", FieldTextHandler::None},
        {"KURS", FieldKind::Fixed, 10, "0.0000", FieldTextHandler::None},
        {"ROZNICA_KURS", FieldKind::Fixed, 10, "0.00", FieldTextHandler::None},
        {"J_TR_WART", FieldKind::Fixed, 10, "0.0000", FieldTextHandler::None},
        {"CENA_WAL", FieldKind::Fixed, 10, "0.00", FieldTextHandler::None},
        {"STAN_MAG", FieldKind::Fixed, 10, "########0.000", FieldTextHandler::None},
        {"WART_RBH_NORMA", FieldKind::Fixed, 10, "0.0000", FieldTextHandler::None},
        {"DATA", FieldKind::Date, 0, "", FieldTextHandler::Date},
        {"KIEDY", FieldKind::DateTime, 0, "", FieldTextHandler::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldDisplay d = FieldDisplayFor(QString::fromLatin1(c.name), c.kind);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.displayFormat, QString::fromLatin1(c.mask));
        EXPECT_EQ(d.textHandler, c.handler);
    }
    // The installation's decimals and the account view's wider columns.
    setProfileValue(QStringLiteral("ExchangeRateDecimals"), 6);
    setProfileValue(QStringLiteral("CurrencyPriceDecimals"), 3);
    // Widens amount columns such as SALDO, where the defaults above gave 10.
    g().DefaultFieldDisplayWidth = 12;
    EXPECT_EQ(FieldDisplayFor(QStringLiteral("KURS_SREDNI"), FieldKind::Fixed).displayFormat,
              QStringLiteral("0.000000"));
    EXPECT_EQ(FieldDisplayFor(QStringLiteral("CENA_WAL"), FieldKind::Fixed).displayFormat,
              QStringLiteral("0.000"));
    EXPECT_EQ(FieldDisplayFor(QStringLiteral("SALDO"), FieldKind::Fixed).width, 12);
    // Undoes the overrides and the wider columns, since both outlive this test.
    clearProfileOverrides();
    g() = Globals{};
}

} // namespace
