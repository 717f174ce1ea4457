// The dataset: display formats, locate, bookmarks, the client-side filter,
// row marks and editing of an in-memory table.
#include "core/db/FieldFormats.h"
#include "tests/support/DataTestSupport.h"

#include "core/db/dBazaFB.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

using data::DataSet;
using data::FieldKind;
using namespace datatest;

namespace {

// The fixture of the filter and locate cases.
std::vector<MemRow> people() {
    // The rows are chosen to collide: 1 and 7 differ only in letter case, 2 begins with the same
    // letters, and 5 and 8 tell a literal percent sign from a wildcard. Row 3 has neither amount
    // nor date and row 6 has no name, while its amount is a real zero. KOD is the row's position
    // plus one, which the tests using moveTo rely on.
    return {
        {1, QStringLiteral("KOWAL"), QStringLiteral("10.00"), QDate(2024, 1, 5)},
        {2, QStringLiteral("Kowalski"), QStringLiteral("20.50"), QDate(2024, 2, 10)},
        {3, QStringLiteral("NOWAK"), QString(), QDate()},
        {4, QStringLiteral("O'Brien"), QStringLiteral("5.25"), QDate(2024, 3, 1)},
        {5, QStringLiteral("50%"), QStringLiteral("50.00"), QDate(2024, 1, 31)},
        {6, QString(), QStringLiteral("0.00"), QDate(2024, 2, 29)},
        {7, QStringLiteral("kowal"), QStringLiteral("-3.10"), QDate(2023, 12, 31)},
        {8, QStringLiteral("5000"), QStringLiteral("12.00"), QDate(2024, 2, 10)},
    };
}

// Restores the process's display rule after a test that installs one.
struct RuleGuard {
    // A destructor runs even when an exception or a failed ASSERT leaves the test early. A rule
    // left installed would reach later tests while still holding references to this test's local
    // variables.
    ~RuleGuard() { data::setFieldFormatRule(nullptr); }
};

} // namespace

TEST(DisplayFormats, NumbersFollowTheirMask) {
    // A # shows a digit only where there is one, a 0 always shows one, and unused group spaces are
    // dropped. Halves round away from zero, 2.675 to 2.68 and -2.675 to -2.68, and a value that
    // rounds to zero loses its minus, as -0.004 does. After the point # drops trailing zeros, so
    // 1000.5 stays 1,000.5.
    struct Case {
        const char* value;
        const char* mask;
        const char* shown;
    } cases[] = {
        {"1234567.891", "### ### ##0.00", "1 234 567.89"},
        {"-1234.5", "### ### ##0.00", "-1 234.50"},
        {"0.5", "### ### ##0.00", "0.50"},
        {"0", "### ### ##0.00", "0.00"},
        {"-0.004", "### ### ##0.00", "0.00"},
        {"2.675", "## ### ### ##0.00", "2.68"},
        {"-2.675", "## ### ### ##0.00", "-2.68"},
        {"12345.6789", "########0.000", "12345.679"},
        {"1.23456", "0.0000", "1.2346"},
        {"1.5", "0.", "2"},
        {"3.14159", "0.00", "3.14"},
        {"1000", "#,##0.##", "1,000"},
        {"1000.5", "#,##0.##", "1,000.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            data::formatNumber(*core::Decimal::parse(QString::fromUtf8(c.value)), QString::fromUtf8(c.mask)),
            QString::fromUtf8(c.shown))
            << c.value << " with " << c.mask;
    // A double can be passed without parsing, and its half is rounded up as well.
    EXPECT_EQ(data::formatNumber(1234.505, QStringLiteral("### ### ##0.00")), QStringLiteral("1 234.51"));
}

TEST(DisplayFormats, DatesShowABlankForNoDate) {
    EXPECT_EQ(core::DataGetText(fb::Value()), QStringLiteral(" "));
    // 30 December 1899 is day zero of the date type used by Delphi and stands for no date, so it
    // shows the same single blank as a null.
    EXPECT_EQ(core::DataGetText(QDate(1899, 12, 30)), QStringLiteral(" "));
    // Another day of 1899 gives ten blanks, the width of a date written as 09.02.2024.
    EXPECT_EQ(core::DataGetText(QDate(1899, 5, 1)), QString(10, u' '));
    EXPECT_EQ(core::DataGetText(QDate(2024, 2, 9)), QStringLiteral("09.02.2024"));
}

TEST(DisplayFormats, TheInstalledRuleShapesEveryOpenedDataset) {
    RuleGuard guard;
    QStringList asked;
    // The rule is asked once per field while the dataset opens, in field order, which is what
    // asked records. It captures that list by reference, so it must be gone before another test
    // opens a dataset.
    data::setFieldFormatRule([&](const QString& name, FieldKind kind) {
        asked << name;
        data::FieldDisplay d;
        // Name and kind are both tested, so a KWOTA that is not a fixed number would keep the
        // default look.
        if (name == u"KWOTA" && kind == FieldKind::Fixed) {
            d.width = 12;
            d.displayFormat = QStringLiteral("## ### ### ##0.00");
        }
        if (name == u"NAZWA") d.textHandler = data::TextHandler::Trimmed;
        if (kind == FieldKind::Date) d.textHandler = data::TextHandler::Date;
        return d;
    });
    DataSet ds;
    fillMemory(ds, {{1, QStringLiteral("  ABC  "), QStringLiteral("1234567.5"), QDate(1899, 12, 30)}});
    EXPECT_EQ(asked, (QStringList{"KOD", "NAZWA", "KWOTA", "DATA"}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("KWOTA")).displayWidth, 12);
    EXPECT_EQ(ds.text(QStringLiteral("KWOTA")), QStringLiteral("1 234 567.50"));
    EXPECT_EQ(ds.text(QStringLiteral("NAZWA")), QStringLiteral("ABC"));
    EXPECT_EQ(ds.text(QStringLiteral("DATA")), QStringLiteral(" "));
    // The rule returned an untouched FieldDisplay for KOD, which leaves the plain value.
    EXPECT_EQ(ds.text(QStringLiteral("KOD")), QStringLiteral("1"));

    // FormatFields applies the rule again, after a window changed the look.
    ds.fieldByName(QStringLiteral("KWOTA")).displayFormat = QStringLiteral("0.0");
    // With the mask 0.0 still in force the text would show one decimal; the rule's own mask brings
    // back 1 234 567.50.
    core::FormatFields(ds);
    EXPECT_EQ(ds.text(QStringLiteral("KWOTA")), QStringLiteral("1 234 567.50"));
}

TEST(DataSetLocate, FindsByValueWithTheOptions) {
    DataSet ds;
    fillMemory(ds, people());
    // A value is converted to the type of its field before comparing, so the text 20.5 finds 20.50
    // and the integer 50 finds 50.00. With several fields each must match, so KOWAL with 7 skips
    // row 1. A null finds the row without an amount, 3, and not the zero of row 6.
    struct Case {
        const char* fields;
        QList<fb::Value> values;
        bool caseInsensitive;
        bool partial;
        qint64 expected; // KOD of the row found, 0 when none
    } cases[] = {
        {"NAZWA", {"kowal"}, false, false, 7},
        {"NAZWA", {"KOWAL"}, true, false, 1},
        {"NAZWA", {"kowals"}, true, true, 2},
        {"NAZWA", {"KOWALS"}, false, true, 0},
        {"NAZWA", {"KOWA"}, false, false, 0},
        {"KOD", {"4"}, false, false, 4},
        {"KWOTA", {"20.5"}, false, false, 2},
        {"KWOTA", {qint64(50)}, false, false, 5},
        {"DATA", {"31.01.2024"}, false, false, 5},
        {"NAZWA;KOD", {"KOWAL", qint64(7)}, true, false, 7},
        {"NAZWA;DATA", {"kowal", QDate(2024, 1, 5)}, false, false, 0},
        {"KWOTA", {fb::Value()}, false, false, 3},
    };
    for (const Case& c : cases) {
        // Starting on row 6 shows two things: a failed search leaves the cursor there, and a
        // search begins at the top, since KOWAL without regard to case finds 1 although 7 is the
        // next row.
        ds.locate(QStringLiteral("KOD"), {qint64(6)}); // a known starting row
        data::LocateOptions o;
        o.caseInsensitive = c.caseInsensitive;
        o.partialKey = c.partial;
        const bool found = ds.locate(QString::fromLatin1(c.fields), c.values, o);
        EXPECT_EQ(found, c.expected != 0) << c.fields;
        EXPECT_EQ(ds.value(QStringLiteral("KOD")).toInt(), c.expected ? c.expected : 6) << c.fields;
    }
    // Text that cannot become a number is an error and not merely a row not found.
    EXPECT_THROW(ds.locate(QStringLiteral("KOD"), {"abc"}), data::ConversionError);
    EXPECT_THROW(ds.locate(QStringLiteral("NIEMA"), {"1"}), data::DataError);
}

TEST(DataSetFilter, ConditionsSelectExactlyTheirRows) {
    DataSet ds;
    fillMemory(ds, people());
    // A trailing * matches the start of a text, unless partial comparing is off, when it is an
    // ordinary character and finds nothing. A null amount fails each comparison, and NOT turns
    // that failure into true: row 3 is absent from kwota <= 0 but present under NOT (KWOTA > 0).
    // SQL would leave it out of both.
    struct Case {
        const char* text;
        bool caseInsensitive;
        bool partial;
        QStringList kody;
    } cases[] = {
        {"NAZWA = 'KOWAL'", false, true, {"1"}},
        {"NAZWA = 'KOWAL'", true, true, {"1", "7"}},
        {"NAZWA = 'KOW*'", false, true, {"1"}},
        {"NAZWA = 'KOW*'", true, true, {"1", "2", "7"}},
        {"NAZWA = 'KOW*'", true, false, {}},
        {"NAZWA <> 'KOW*'", true, true, {"3", "4", "5", "6", "8"}},
        {"NAZWA = '50%'", false, true, {"5"}},
        {"NAZWA = 'O''Brien'", false, true, {"4"}},
        {"[NAZWA] <> ''", false, true, {"1", "2", "3", "4", "5", "7", "8"}},
        {"NAZWA = ''", false, true, {"6"}},
        {"KWOTA >= 10 AND KWOTA < 50", false, true, {"1", "2", "8"}},
        {"KWOTA > '10.00' OR KOD = 3", false, true, {"2", "3", "5", "8"}},
        {"kwota <= 0", false, true, {"6", "7"}},
        {"NOT (KWOTA > 0) AND KOD < 7", false, true, {"3", "6"}},
        {"DATA < '01.02.2024'", false, true, {"1", "5", "7"}},
        {"DATA >= '2024-02-10'", false, true, {"2", "4", "6", "8"}},
        {"10 <= KWOTA", false, true, {"1", "2", "5", "8"}},
        {"(KOD = 1 OR KOD = 2) AND NAZWA = 'Kowalski'", false, true, {"2"}},
        {"  ", false, true, {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case& c : cases) {
        // The filter is switched off first because a text set while it is on is read at once,
        // before the case is complete.
        ds.setFiltered(false);
        data::FilterOptions o;
        o.caseInsensitive = c.caseInsensitive;
        // The option is phrased as a negative, so the case's flag is turned round.
        o.noPartialCompare = !c.partial;
        ds.setFilterOptions(o);
        ds.setFilterText(QString::fromUtf8(c.text));
        ds.setFiltered(true);
        EXPECT_EQ(column(ds, QStringLiteral("KOD")), c.kody) << c.text;
    }

    // A condition the dataset cannot read leaves filtering off and every row in view.
    const char* refused[] = {"NAZWA blank ''", "NAZWA not blank ''",  "NIEMA = 1",
                             "KWOTA = 'abc'",  "DATA = '31.02.2024'", "NAZWA = 'x",
                             "(KOD = 1",       "KOD = 1 AND",         "KOD == 1"};
    for (const char* text : refused) {
        ds.setFiltered(false);
        // With the filter off the text is only stored; the error comes when the filter is switched
        // on.
        ds.setFilterText(QString::fromUtf8(text));
        EXPECT_THROW(ds.setFiltered(true), data::DataError) << text;
        EXPECT_FALSE(ds.filtered()) << text;
        EXPECT_EQ(ds.recordCount(), 8) << text;
    }
    // Changing the text of a filter in force to one that cannot be read keeps the one in force.
    ds.setFilterText(QStringLiteral("KOD = 2"));
    ds.setFiltered(true);
    // Here the filter is on, so setFilterText itself throws and the condition KOD = 2 stays in
    // effect.
    EXPECT_THROW(ds.setFilterText(QStringLiteral("KOD = ")), data::DataError);
    EXPECT_EQ(column(ds, QStringLiteral("KOD")), QStringList{"2"});
}

TEST(DataSetFilter, NestingDeeperThan200LevelsIsTheFiltersOwnError) {
    DataSet ds;
    fillMemory(ds, people());
    struct Case {
        QString text;
        bool accepted;
    };
    // Brackets and NOT count towards one depth: 200 is accepted and 201 refused, and 5000 pairs of
    // both fail as well. The text with 10000 opening brackets and no closing ones must report the
    // depth, not the missing brackets.
    const Case cases[] = {
        {QStringLiteral("(").repeated(200) + QStringLiteral("KOD = 1") + QStringLiteral(")").repeated(200),
         true},
        {QStringLiteral("NOT ").repeated(200) + QStringLiteral("KOD = 1"), true},
        {QStringLiteral("(").repeated(201) + QStringLiteral("KOD = 1") + QStringLiteral(")").repeated(201),
         false},
        {QStringLiteral("(").repeated(10000) + QStringLiteral("KOD = 1") +
             QStringLiteral(")").repeated(10000),
         false},
        {QStringLiteral("(").repeated(10000), false},
        {QStringLiteral("NOT ").repeated(10000) + QStringLiteral("KOD = 1"), false},
        {QStringLiteral("(NOT ").repeated(5000) + QStringLiteral("KOD = 1") +
             QStringLiteral(")").repeated(5000),
         false},
    };
    for (const Case& c : cases) {
        ds.setFiltered(false);
        ds.setFilterText(c.text);
        if (c.accepted) {
            ds.setFiltered(true);
            // An even number of NOTs cancels out, so 200 of them still select KOD 1 alone; an odd
            // number would select the other seven rows.
            EXPECT_EQ(column(ds, QStringLiteral("KOD")).size(), 1) << c.text.left(30).toStdString();
            continue;
        }
        // try is used in place of EXPECT_THROW because the message has to be examined too.
        try {
            ds.setFiltered(true);
            ADD_FAILURE() << "accepted: " << c.text.left(30).toStdString();
        } catch (const data::FilterError& e) {
            EXPECT_TRUE(e.text().startsWith(
                QStringLiteral("Błędny warunek filtru (zagnieżdżenie głębsze niż 200 poziomów)")))
                << e.text().left(80).toStdString();
        }
        EXPECT_FALSE(ds.filtered());
    }
    // A long chain of conditions is no nesting: it is read and evaluated flat.
    QStringList anyOf;
    // Even terms ask for codes from 1000 up, which no row has, and odd ones ask for 8, so the
    // 20000 terms select one row.
    for (int i = 0; i < 20000; ++i)
        anyOf << QStringLiteral("KOD = %1").arg(i % 2 == 0 ? 1000 + i : 8);
    ds.setFiltered(false);
    ds.setFilterText(anyOf.join(QStringLiteral(" OR ")));
    ds.setFiltered(true);
    EXPECT_EQ(column(ds, QStringLiteral("KOD")), QStringList{"8"});
    ds.setFiltered(false);
    // The last condition is the only one with an upper bound: KOD above 1 and below 3 leaves 2, so
    // the chain must be evaluated to its end.
    ds.setFilterText(QStringLiteral("KOD > 1 AND ").repeated(20000) + QStringLiteral("KOD < 3"));
    ds.setFiltered(true);
    EXPECT_EQ(column(ds, QStringLiteral("KOD")), QStringList{"2"});
}

TEST(DataSetMarks, MarksAndBookmarksFollowTheRowsThroughAFilter) {
    DataSet ds;
    fillMemory(ds, people());
    ds.locate(QStringLiteral("KOD"), {qint64(7)});
    // The bookmark names the row itself and not its position, so it still leads to row 7 after the
    // filter has come and gone.
    const DataSet::Bookmark seven = ds.bookmark();
    ds.setMarked(true);
    ds.moveTo(1);
    ds.setMarked(true);

    ds.setFilterText(QStringLiteral("KWOTA > 0"));
    ds.setFiltered(true);
    // Row 7 has the amount -3.10. A hidden row cannot be reached, but its bookmark and its mark
    // are kept.
    EXPECT_FALSE(ds.gotoBookmark(seven)); // hidden by the filter
    ASSERT_TRUE(ds.locate(QStringLiteral("KOD"), {qint64(2)}));
    EXPECT_TRUE(ds.isMarked());
    ds.setFiltered(false);
    ASSERT_TRUE(ds.gotoBookmark(seven));
    EXPECT_EQ(ds.value(QStringLiteral("KOD")).toInt(), 7);
    EXPECT_TRUE(ds.isMarked());

    QList<qint64> marked;
    for (DataSet::Bookmark b : ds.markedRows()) {
        ds.gotoBookmark(b);
        marked << ds.value(QStringLiteral("KOD")).toInt();
    }
    // Marked rows come in row order: 7 was marked first and is still listed after 2.
    EXPECT_EQ(marked, (QList<qint64>{2, 7}));
    ds.markAll();
    EXPECT_EQ(ds.markedCount(), 8);
    ds.unmarkAll();
    EXPECT_EQ(ds.markedCount(), 0);
}

TEST(DataSetEditing, InsertCancelDeleteAndZeroedNumbersInMemory) {
    DataSet ds;
    fillMemory(ds, {{1, "A", "1.00", QDate(2024, 1, 1)}, {2, "B", "2.00", QDate(2024, 1, 2)}});
    ds.moveTo(1);
    // The new row goes in front of the current one, KOD 2, which gives the order 1, 9, 2 checked
    // after the post.
    ds.insert();
    // Numbers become 0 with the scale of their field, the date becomes day zero, 30 December 1899,
    // and text stays null. The values are set on the row being inserted, so this follows insert().
    core::ZeroNumericFields(ds);
    EXPECT_EQ(ds.value(QStringLiteral("KWOTA")).toDecimal(), core::Decimal(0, 2));
    EXPECT_EQ(ds.value(QStringLiteral("KOD")).toInt(), 0);
    EXPECT_EQ(ds.value(QStringLiteral("DATA")).toDate(), QDate(1899, 12, 30));
    EXPECT_TRUE(ds.value(QStringLiteral("NAZWA")).isNull());
    ds.setValue(QStringLiteral("KOD"), qint64(9));
    ds.post();
    EXPECT_EQ(column(ds, QStringLiteral("KOD")), (QStringList{"1", "9", "2"}));

    ds.first();
    ds.insert();
    ds.setValue(QStringLiteral("KOD"), qint64(5));
    // Cancelling an insert discards the whole new row, so the list is the same as before it.
    ds.cancel();
    EXPECT_EQ(column(ds, QStringLiteral("KOD")), (QStringList{"1", "9", "2"}));

    ds.locate(QStringLiteral("KOD"), {qint64(9)});
    ds.edit();
    // The refused value does not end the edit, so the next setValue works without a new edit().
    EXPECT_THROW(ds.setValue(QStringLiteral("KWOTA"), "12,3x"), data::ConversionError);
    // A comma is accepted as the decimal sign, and the value is rounded to the field's two places:
    // 12,345 becomes 12.35.
    ds.setValue(QStringLiteral("KWOTA"), "12,345");
    ds.post();
    EXPECT_EQ(ds.value(QStringLiteral("KWOTA")).toDecimal().toString(), QStringLiteral("12.35"));
    ds.remove();
    EXPECT_EQ(column(ds, QStringLiteral("KOD")), (QStringList{"1", "2"}));
    // Removing the row ended without an edit in progress, and values can be set only between edit
    // or insert and the post or cancel.
    EXPECT_THROW(ds.setValue(QStringLiteral("KOD"), qint64(1)), data::DataError); // not editing
}
