// Sorting a grid's query: the ORDER BY rewrite, the ORDER BY field list, and
// sorting by a clicked column.
#include "tests/support/DataTestSupport.h"

#include "core/db/dBazaFB.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "ui/DBSzukanie.h"
#include "ui/IBDBGridPopupMenu.h"

#include <gtest/gtest.h>

using data::DataSet;
using namespace datatest;

// Fields come back as written, in their own letter case and with any table prefix, but without ASC
// or DESC; a column number such as 3 is kept as it is. Only the outer statement's clause counts:
// ORDER BY in a text literal or in a subquery, or the letters ORDER inside the name ZORDER, must
// give nothing.
TEST(OrderByFieldList, TakesTheFieldsOfTheStatementsOwnOrderBy) {
    struct Case {
        QStringList sql;
        QStringList fields;
    } cases[] = {
        {{"SELECT KOD, NAZWA FROM KONTRAH"}, {}},
        {{"SELECT KOD, NAZWA FROM KONTRAH", "ORDER BY KOD, NAZWA DESC"}, {"KOD", "NAZWA"}},
        {{"select kod, nazwa from kontrah order by kod desc,nazwa"}, {"kod", "nazwa"}},
        {{"SELECT KOD, ZORDER FROM T", "WHERE ZORDER > 0"}, {}},
        {{"SELECT KOD, ZORDER FROM T WHERE NAZWA <> 'ORDER BY X'", "ORDER BY ZORDER"}, {"ZORDER"}},
        {{"SELECT * FROM (SELECT FIRST 5 KOD FROM T ORDER BY KOD DESC) X"}, {}},
        {{"SELECT K.KOD, K.NAZWA FROM KONTRAH K", "ORDER BY", "  K.KOD,", "  K.NAZWA DESC,", "  3"},
         {"K.KOD", "K.NAZWA", "3"}},
    };
    for (const Case& c : cases) {
        // The data set has no database and is never opened, so the list has to come from the SQL
        // text alone.
        DataSet ds;
        ds.setSql(c.sql);
        EXPECT_EQ(ui::OrderByFieldList(ds), c.fields) << c.sql.join(u'|').toStdString();
    }
}

namespace {

// Adds a small table and a data set on its own transaction to the shared database fixture. The
// column ZORDER is there because its name contains ORDER.
class SortDb : public testsupport::DbTest {
protected:
    void SetUp() override {
        // The base comes first, because the statements below already use the database it sets up.
        testsupport::DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE KONTRAH (KOD INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(40), "
                            "ZORDER INTEGER, UWAGI BLOB SUB_TYPE TEXT)"));
        // The values give a different order for each column: by KOD 1, 2, 3, 4; by NAZWA 2, 4, 3,
        // 1; by ZORDER 4, 2, 3, 1. A sort by the wrong column therefore shows in the result.
        exec(QStringLiteral("INSERT INTO KONTRAH VALUES (1, 'Cedro', 30, 'x')"));
        exec(QStringLiteral("INSERT INTO KONTRAH VALUES (2, 'Alfa', 10, NULL)"));
        exec(QStringLiteral("INSERT INTO KONTRAH VALUES (3, 'Beta', 20, NULL)"));
        exec(QStringLiteral("INSERT INTO KONTRAH VALUES (4, 'Alfred', 5, NULL)"));
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
        ds_ = std::make_unique<DataSet>();
        ds_->setDatabase(&dm().IBDatabaseZORV(), tr_.get());
    }
    void TearDown() override {
        // Taken down in the reverse of the order in SetUp: the data set uses the transaction, and
        // the transaction uses the database.
        ds_.reset();
        tr_.reset();
        testsupport::DbTest::TearDown();
    }
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<DataSet> ds_;
};

} // namespace

TEST_F(SortDb, SortQueryReplacesOnlyTheStatementsOwnOrderBy) {
    // The names in the table differ, so NAZWA DESC alone settles the order and gives 1, 3, 4, 2.
    // The rest only makes the clause long and repeats columns.
    const QString longOrder =
        QStringLiteral("NAZWA DESC, ZORDER ASC, KOD DESC, ZORDER DESC, NAZWA ASC, KOD ASC");
    struct Case {
        QStringList sql;
        QString order;
        QStringList expected;
        QStringList kody;
    } cases[] = {
        {{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH"},
         "NAZWA",
         {"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", " ORDER BY NAZWA"},
         {"2", "4", "3", "1"}},
        {{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", "ORDER BY KOD"},
         "ZORDER",
         {"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", " ORDER BY ZORDER"},
         {"4", "2", "3", "1"}},
        {{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH ORDER BY KOD"},
         "ZORDER DESC",
         {"SELECT KOD, NAZWA, ZORDER FROM KONTRAH ", " ORDER BY ZORDER DESC"},
         {"1", "3", "2", "4"}},
        // A column whose name holds ORDER does not cut the statement.
        {{"SELECT KOD, NAZWA, ZORDER", "FROM KONTRAH", "WHERE ZORDER >= 10"},
         "ZORDER",
         {"SELECT KOD, NAZWA, ZORDER", "FROM KONTRAH", "WHERE ZORDER >= 10", " ORDER BY ZORDER"},
         {"2", "3", "1"}},
        {{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", "WHERE NAZWA <> 'ORDER BY'", "ORDER BY ZORDER"},
         "KOD DESC",
         {"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", "WHERE NAZWA <> 'ORDER BY'", " ORDER BY KOD DESC"},
         {"4", "3", "2", "1"}},
        // An ORDER BY over several lines goes as a whole; a long new one is kept whole.
        {{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", "ORDER BY NAZWA,", "  ZORDER DESC,", "  KOD"},
         longOrder,
         {"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", " ORDER BY " + longOrder},
         {"1", "3", "4", "2"}},
    };
    // The text before the old clause stays as it was, even a space at the end of its line, and the
    // new clause becomes a line of its own. A line that held nothing but the old clause goes away
    // and leaves no empty line.
    for (const Case& c : cases) {
        ds_->setSql(c.sql);
        ds_->open();
        EXPECT_TRUE(ui::SortQuery(*ds_, c.order)) << c.order.toStdString();
        EXPECT_EQ(ds_->sql(), c.expected) << c.order.toStdString();
        // SortQuery has to leave the data set open, since the rows are read without opening it
        // again.
        EXPECT_EQ(column(*ds_, QStringLiteral("KOD")), c.kody) << c.order.toStdString();
        ds_->close();
    }
}

TEST_F(SortDb, SortQueryKeepsTheRowOfTheSortFieldAndRestoresAStatementItCannotRun) {
    const QStringList sql{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", "ORDER BY KOD"};
    ds_->setSql(sql);
    ds_->open();
    ds_->locate(QStringLiteral("KOD"), {qint64(3)});
    ASSERT_TRUE(ui::SortQuery(*ds_, QStringLiteral("NAZWA")));
    EXPECT_EQ(ds_->value(QStringLiteral("NAZWA")).toString(), QStringLiteral("Beta"));
    // recNo() counts from 0: by name the rows are Alfa, Alfred, Beta, so Beta is at 2.
    EXPECT_EQ(ds_->recNo(), 2);

    // No column is called NIEMA, so the statement fails. What comes back is the statement in force
    // just before, sorted by NAZWA, and not the one the test began with.
    EXPECT_FALSE(ui::SortQuery(*ds_, QStringLiteral("NIEMA DESC")));
    EXPECT_TRUE(ds_->active());
    EXPECT_EQ(ds_->sql(), (QStringList{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", " ORDER BY NAZWA"}));
}

TEST_F(SortDb, SearchByTheSortKeyTakesTheOrderByFields) {
    ds_->setSql(QStringList{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH", "ORDER BY KOD, NAZWA DESC"});
    ds_->open();
    ui::TDBSzukaniePoIndeksie search;
    search.setDataSet(ds_.get());
    // The search takes its key from the statement's ORDER BY, without the direction.
    EXPECT_EQ(search.keyFields(), (QStringList{"KOD", "NAZWA"}));

    // An empty number is left out of the key; an empty text is part of it.
    ASSERT_TRUE(search.Search({"KOD", "NAZWA"}, {"", "alfa"}, false, false));
    EXPECT_EQ(search.lastFields(), QStringLiteral("NAZWA"));
    EXPECT_EQ(ds_->value(QStringLiteral("KOD")).toInt(), 2);
    // "Alf" begins both Alfa and Alfred; the 4 for KOD decides for Alfred.
    ASSERT_TRUE(search.Search({"KOD", "NAZWA"}, {"4", "Alf"}, true, true));
    EXPECT_EQ(ds_->value(QStringLiteral("KOD")).toInt(), 4);
    // "x" cannot be a KOD, so nothing is found, and the data set must stay on the row of the
    // search before.
    EXPECT_FALSE(search.Search({"KOD", "NAZWA"}, {"x", "Alfa"}, true, false));
    EXPECT_EQ(ds_->value(QStringLiteral("KOD")).toInt(), 4);

    // Without a sort key there is nothing to show.
    ds_->close();
    ds_->setSql(QStringLiteral("SELECT KOD FROM KONTRAH"));
    ds_->open();
    search.Execute();
    EXPECT_EQ(ui().log().size(), 0u);
}

TEST_F(SortDb, ClickingAColumnSortsAscendingThenDescendingThenAscending) {
    ds_->setSql(QStringLiteral("SELECT KOD, NAZWA, ZORDER FROM KONTRAH ORDER BY KOD"));
    ds_->open();
    widgets::DBGrid grid;
    grid.setDataSet(ds_.get());
    // The grid's columns are in another order than those of the SELECT, so mixing up the two
    // positions would sort by the wrong field. NAZWA has no title of its own.
    grid.setColumns({{QStringLiteral("KOD"), QStringLiteral("Kod")},
                     {QStringLiteral("ZORDER"), QStringLiteral("Kolejność")},
                     {QStringLiteral("NAZWA"), QString()}});
    // The steps run on the same grid and each depends on the one before. Clicking the sorted
    // column turns its direction round; clicking another starts ascending and takes the mark off
    // the old one. The mark is put before the title, or before the field name when the title is
    // empty, as in "+NAZWA".
    struct Step {
        int column;
        QStringList kody;
        QStringList titles;
        bool ascending;
    } steps[] = {
        {1, {"4", "2", "3", "1"}, {"Kod", "+Kolejność", ""}, true},
        {1, {"1", "3", "2", "4"}, {"Kod", "-Kolejność", ""}, false},
        {1, {"4", "2", "3", "1"}, {"Kod", "+Kolejność", ""}, true},
        {2, {"2", "4", "3", "1"}, {"Kod", "Kolejność", "+NAZWA"}, true},
    };
    for (const Step& s : steps) {
        widgets::ToggleSortByColumn(*ds_, s.column, true, grid);
        EXPECT_EQ(column(*ds_, QStringLiteral("KOD")), s.kody);
        QStringList titles;
        for (int c = 0; c < grid.columnCount(); ++c)
            titles << grid.column(c).title;
        EXPECT_EQ(titles, s.titles);
        EXPECT_EQ(grid.column(s.column).color,
                  s.ascending ? widgets::SortAscendingColor() : widgets::SortDescendingColor());
        // The first column is never clicked, so it keeps the plain background throughout.
        EXPECT_EQ(grid.column(0).color, QColor(Qt::white));
        EXPECT_EQ(grid.selectedField(), grid.column(s.column).fieldName);
    }
    // The statement was on one line: only its ORDER BY went.
    EXPECT_EQ(ds_->sql(), (QStringList{"SELECT KOD, NAZWA, ZORDER FROM KONTRAH ", "ORDER BY 2"}));

    // SortByColumn writes the field's name into the clause, where the toggle above wrote its
    // position.
    widgets::SortByColumn(*ds_, 2, grid);
    EXPECT_EQ(ds_->sql().last(), QStringLiteral("ORDER BY NAZWA"));
    EXPECT_EQ(grid.column(2).color, widgets::SortDescendingColor());
    EXPECT_EQ(grid.column(1).color, QColor(Qt::white));
}
