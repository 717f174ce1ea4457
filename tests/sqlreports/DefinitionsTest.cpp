// Report definitions: who sees which, numbers, copies within the database
// and from another one, the script of procedures and views, column looks.

#include "tests/sqlreports/SqlReportsFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

namespace sqlreportstest {
namespace {

using sqlreports::ColumnLook;

// Checks the report definitions stored in RAPDOWOLNY: the rule that decides who may see one, their
// numbering, copying, scripts and column looks. The tests of the rights rule and of the looks call
// plain functions on text and need no database. The others insert definitions through the fixture,
// act on them with the sqlreports functions and read the result back, mostly through
// AllowedDefinitions or ReadDefinition. The rights rule is first checked alone and then through
// each way of reaching a definition: the list in memory, the data set for the window and reading
// by key.
TEST(SqlReportRights, TheListAdmitsTheOperatorsItNames) {
    // Numbers are compared whole between semicolons: operator 3 is not admitted by ";13;", nor
    // operator 33 by ";3;17;". A star admits everyone, also without a leading semicolon, and so
    // does a list of blanks. An administrator passes even when the list does not name him.
    struct Case {
        const char* rights;
        int user;
        bool administrator;
        bool allowed;
    } cases[] = {
        {";3;17;", 3, false, true},   {";3;17;", 17, false, true}, {";3;17;", 1, false, false},
        {";3;17;", 33, false, false}, {"*;", 5, false, true},      {";3;*;", 9, false, true},
        {"", 9, false, true},         {"   ", 9, false, true},     {";3;17;", 1, true, true},
        {";13;", 3, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sqlreports::IsAllowed(QString::fromLatin1(c.rights), c.user, c.administrator), c.allowed)
            << c.rights << " for " << c.user;
}

// The empty subclass gives these tests a suite name of their own while they share the fixture's
// set-up.
class SqlReportDefinitions : public SqlReportsTest {};

TEST_F(SqlReportDefinitions, AnOperatorListsAndRunsOnlyWhatHeIsAllowed) {
    fb::Database& db = dm().IBDatabaseZORV();
    // The key is kept for reading this definition directly further down. The definitions are
    // inserted with the numbers 2, 1, 3, so the expected titles also prove that the list is sorted
    // by LP and not by insertion.
    const int named = addDefinition(QStringLiteral("W1"), 2, QStringLiteral("Dla 3 i 17"),
                                    QStringLiteral("SELECT 1 FROM RDB$DATABASE"), QStringLiteral(";3;17;"));
    addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Dla wszystkich"),
                  QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
    addDefinition(QStringLiteral("W1"), 3, QStringLiteral("Dla 5"),
                  QStringLiteral("SELECT 3 FROM RDB$DATABASE"), QStringLiteral(";5;"));
    // A definition of another kind: it must be missing from the W1 lists, the administrator's
    // included.
    addDefinition(QStringLiteral("FK"), 1, QStringLiteral("Inny rodzaj"),
                  QStringLiteral("SELECT 4 FROM RDB$DATABASE"));

    // Collects the titles one operator gets for kind W1, in the order the function returns them.
    auto titles = [&](int user, bool admin) {
        QStringList out;
        for (const sqlreports::Definition& d :
             sqlreports::AllowedDefinitions(db, QStringLiteral("W1"), user, admin))
            out << d.TYTUL;
        return out;
    };
    EXPECT_EQ(titles(3, false), (QStringList{"Dla wszystkich", "Dla 3 i 17"}));
    EXPECT_EQ(titles(33, false), (QStringList{"Dla wszystkich"}));
    EXPECT_EQ(titles(33, true), (QStringList{"Dla wszystkich", "Dla 3 i 17", "Dla 5"}));

    // The list the window shows and chooses from applies the same rule.
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    // The data set reads through the transaction above, so it is closed before that transaction
    // ends.
    data::DataSet list;
    sqlreports::OpenDefinitionList(list, tr, QStringLiteral("W1"), 5, false);
    // Operator 5 gets two rows, the definition open to everyone and the one that names him.
    EXPECT_EQ(rowsOf(list).size(), 2);
    list.close();
    tr.end();

    // A key picked past the list is not run for an operator it does not name.
    EXPECT_FALSE(sqlreports::ReadAllowedDefinition(db, named, 33, false).has_value());
    // The same key is readable for operator 17, so the refusal above comes from the rights and not
    // from a missing row.
    EXPECT_TRUE(sqlreports::ReadAllowedDefinition(db, named, 17, false).has_value());

    // Nothing for an operator every definition leaves out.
    fb::execute(db, QStringLiteral("UPDATE RAPDOWOLNY SET UPRAWNIENI=';5;'"));
    // The update has no WHERE clause, so the definition that was open to everyone is now closed to
    // operator 33 as well.
    EXPECT_TRUE(titles(33, false).isEmpty());
}

TEST_F(SqlReportDefinitions, NumbersStartAtOneAndFollowTheKindsHighest) {
    fb::Database& db = dm().IBDatabaseZORV();
    // A kind without definitions has no highest number, and the count must then start at 1.
    EXPECT_EQ(sqlreports::NextNumber(db, QStringLiteral("Q1")), 1);
    sqlreports::Definition d;
    d.TYP = QStringLiteral("Q1");
    d.LP = sqlreports::NextNumber(db, d.TYP);
    d.TYTUL = QStringLiteral("Nowy");
    // Lower case, quotes and a percent sign are in the text on purpose: a definition's query must
    // be stored unchanged, unlike a script, which is upper-cased.
    d.TRESC = QStringLiteral("select kod from kartod where nazwa like 'abc%'");
    ASSERT_TRUE(sqlreports::InsertDefinition(d));
    EXPECT_EQ(sqlreports::NextNumber(db, QStringLiteral("Q1")), 2);
    // Numbers are counted for each kind separately, so the row just stored under Q1 does not move
    // Q2.
    EXPECT_EQ(sqlreports::NextNumber(db, QStringLiteral("Q2")), 1);
    const auto stored = sqlreports::AllowedDefinitions(db, QStringLiteral("Q1"), 1, false);
    // The size is asserted and not just expected, because the next lines read the first element.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].TRESC, d.TRESC); // kept as typed
    EXPECT_EQ(stored[0].LP, 1);
}

TEST_F(SqlReportDefinitions, CopiesAreOpenToEveryoneAndCarryNoLooks) {
    fb::Database& db = dm().IBDatabaseZORV();
    const int key = addDefinition(QStringLiteral("W1"), 4, QStringLiteral("Wzór"),
                                  QStringLiteral("SELECT 1 FROM RDB$DATABASE"), QStringLiteral(";3;"));
    // All eight columns are filled in the source, so one that is empty in the copy was left out by
    // the copying and was not empty to begin with.
    for (const char* column : {"POLA_WYKRESU", "POLA_PRZESTAW", "POLA_PODSUMY", "POLA_PODSUMY2", "PROPERTY",
                               "GRUPOWANIE", "TXT_PROC", "SZER"})
        setColumn(key, QString::fromLatin1(column), QStringLiteral("X;Y"));
    // Looks a copy up by its number as an administrator, so that its rights cannot hide it. If
    // there is none, the blank definition returned fails the title check of the caller.
    const auto copied = [&](int lp) {
        for (const sqlreports::Definition& d :
             sqlreports::AllowedDefinitions(db, QStringLiteral("W1"), 1, true))
            if (d.LP == lp) return d;
        return sqlreports::Definition{};
    };
    // A copy keeps title, query, grouping, script and widths. The rights and the five columns for
    // chart, pivot, subtotals and properties must be empty.
    auto expectCopy = [&](const sqlreports::Definition& c) {
        EXPECT_EQ(c.TYTUL, QStringLiteral("Wzór"));
        EXPECT_EQ(c.TRESC, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        EXPECT_EQ(c.GRUPOWANIE, QStringLiteral("X;Y"));
        EXPECT_EQ(c.TXT_PROC, QStringLiteral("X;Y"));
        EXPECT_EQ(c.SZER, QStringLiteral("X;Y"));
        EXPECT_TRUE(c.UPRAWNIENI.isEmpty());
        EXPECT_TRUE(c.POLA_WYKRESU.isEmpty() && c.POLA_PRZESTAW.isEmpty() && c.POLA_PODSUMY.isEmpty() &&
                    c.POLA_PODSUMY2.isEmpty() && c.PROPERTY.isEmpty());
    };

    // Within the database.
    const sqlreports::Definition source = *sqlreports::ReadDefinition(db, key);
    ASSERT_TRUE(sqlreports::InsertCopy(source, QStringLiteral("W1"), 5));
    expectCopy(copied(5));
    // Asked in SQL because isEmpty on the string read back cannot tell NULL from an empty text.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM RAPDOWOLNY WHERE LP=5 AND UPRAWNIENI IS NULL")).toInt(),
        1);

    // From a second database, through its own attachment.
    const QString otherPath = folder() + QStringLiteral("inna.fdb");
    ASSERT_TRUE(QFile::copy(templatePath(), otherPath));
    // QFile::copy takes over the permissions of its source, so a read-only template would give a
    // copy that cannot be written to.
    QFile(otherPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // The block ends the life of this attachment before the same file is opened again through
        // OtherDatabase.
        fb::Database other;
        other.attach(otherPath, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
        fb::execute(other,
                    QStringLiteral(
                        "INSERT INTO RAPDOWOLNY(TYP,LP,TYTUL,TRESC,UPRAWNIENI,GRUPOWANIE,TXT_PROC,SZER,"
                        "POLA_WYKRESU,POLA_PRZESTAW,POLA_PODSUMY,POLA_PODSUMY2,PROPERTY) "
                        "VALUES('W1',9,'Z innej bazy','SELECT 1 FROM RDB$DATABASE',';3;','X;Y','X;Y','X;Y',"
                        "'X;Y','X;Y','X;Y','X;Y','X;Y')"));
    }
    // From here on the second database is used the way a copy takes it: open it, open its list for
    // a kind, find the row, read the definition out of it.
    sqlreports::OtherDatabase other;
    ASSERT_TRUE(other.Open(otherPath, QStringLiteral("SYSDBA"), QString()));
    other.OpenList(QStringLiteral("W1"));
    data::DataSet& list = other.dataSet();
    // Locate also moves the data set to the row with number 9, and DefinitionOfRow then reads the
    // row the data set stands on. Without a match a wrong row would be read, hence the ASSERT.
    ASSERT_TRUE(list.locate(QStringLiteral("LP"), {fb::Value(9)}));
    const sqlreports::Definition fromOther = sqlreports::DefinitionOfRow(list);
    list.close();
    other.Close();
    EXPECT_EQ(fromOther.TYTUL, QStringLiteral("Z innej bazy"));
    // The list and the other database are already closed, so the copy is made from the definition
    // held in memory alone.
    ASSERT_TRUE(sqlreports::InsertCopy(fromOther, QStringLiteral("W1"), 6));
    sqlreports::Definition c = copied(6);
    EXPECT_EQ(c.TYTUL, QStringLiteral("Z innej bazy"));
    // The title was checked the line before. It is replaced here so that the shared check, which
    // expects the title of the first source, can be used for the remaining columns.
    c.TYTUL = QStringLiteral("Wzór");
    expectCopy(c);

    // A database that does not open says why and copies nothing.
    EXPECT_FALSE(other.Open(folder() + QStringLiteral("brak.fdb"), QStringLiteral("SYSDBA"), QString()));
    // Exactly one message also shows that the copies above raised none.
    EXPECT_EQ(ui().messages().size(), 1);
}

TEST_F(SqlReportDefinitions, AScriptIsStoredUpperCasedAlsoWhenItFails) {
    const int key = addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Ze skryptem"),
                                  QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    // The view selects from a table that does not exist, so the script must fail. The blanks
    // around it and the literal 'abc' show what is stored: the text is trimmed and upper-cased as
    // a whole, quoted text included.
    const QString typed = QStringLiteral("  create view v_zly as select 'abc' as t from nie_ma_tabeli#  ");
    EXPECT_FALSE(sqlreports::RunDefinitionScript(dm(), key, typed));
    // The text must be there although the run returned false, so storing it may not depend on the
    // script succeeding.
    EXPECT_EQ(sqlreports::ReadDefinition(dm().IBDatabaseZORV(), key)->TXT_PROC,
              QStringLiteral("CREATE VIEW V_ZLY AS SELECT 'ABC' AS T FROM NIE_MA_TABELI#"));
    EXPECT_TRUE(ui().shown(QStringLiteral("Skrypt nie został wykonany")));

    // An operator who is no administrator runs no script.
    core::g().IsAdministrator = false;
    ui().clear();
    EXPECT_FALSE(sqlreports::RunDefinitionScript(
        dm(), key, QStringLiteral("create view v_b as select 1 as a from rdb$database")));
    // The return value alone does not prove that nothing ran, so the catalogue is asked for the
    // view too.
    EXPECT_FALSE(fb::Catalogue(dm().IBDatabaseZORV()).table(QStringLiteral("V_B")));
}

TEST_F(SqlReportDefinitions, AScriptGrantsTheWorkingRoleWhatItCreatedAndNothingElse) {
    // Statements end at the hash sign, not at a semicolon or a line end, so the semicolons in the
    // procedure body do not split it and V_D is found behind the table on the same line. All three
    // forms are recognised: create, create or alter, and recreate. A name in quotes may contain a
    // blank and comes out upper-cased, "V b" as V B. The table is not reported.
    EXPECT_EQ(sqlreports::CreatedObjects(QStringLiteral(
                  "create or alter procedure p_a returns (x integer) as begin x=1; suspend; end#\n"
                  "recreate view \"V b\" as select 1 as a from rdb$database#\n"
                  "create table t_c (a integer)#create view v_d as select 1 as a from rdb$database#")),
              (std::vector<sqlreports::CreatedObject>{{"P", "P_A"}, {"V", "V B"}, {"V", "V_D"}}));

    fb::Database& db = dm().IBDatabaseZORV();
    const int key = addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Ze skryptem"),
                                  QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    // Lists the role's privileges as name and privilege code. Firebird uses S for select and X for
    // execute.
    auto privileges = [&] {
        QStringList out;
        for (const fb::Value& v : fb::readColumn(
                 db,
                 QStringLiteral(
                     "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES "
                     "WHERE RDB$USER='ROLA_SELECT' ORDER BY 1")))
            out << v.toString();
        return out;
    };
    // The role may already have privileges in the database, so only the difference between the
    // lists before and after the script is compared.
    const QStringList before = privileges();
    ASSERT_TRUE(sqlreports::RunDefinitionScript(
        dm(), key,
        QStringLiteral(
            "create view v_rap_a as select 1 as a from rdb$database#\n"
            "create or alter procedure p_rap_b returns (x integer) as begin x = 1; suspend; end#")));
    QStringList added = privileges();
    // Taking out one entry for each old one leaves what the script added. A privilege granted
    // twice would remain as an extra entry and fail the check.
    for (const QString& p : before)
        added.removeOne(p);
    EXPECT_EQ(added, (QStringList{"P_RAP_B:X", "V_RAP_A:S"}));
    EXPECT_TRUE(ui().shown(QStringLiteral("Skrypt wykonany")));
}

TEST(SqlReportColumnLooks, LinesGiveTitlesWidthsColoursAndBoldness) {
    // A line holds column, title, width, colours and boldness, separated by commas. A semicolon
    // splits the title into heading and caption, and the colours into two. A missing second colour
    // stays unset and is not 0, since 0 is a colour itself, and missing boldness means false.
    // Column names are upper-cased and trailing blanks of the caption are dropped.
    struct Case {
        const char* line;
        ColumnLook look;
    } cases[] = {
        {"NAZWA,Kontrahent;Nazwa,250,255;0,1", {"NAZWA", "Kontrahent", "Nazwa", 250, 255, 0, true}},
        {"NAZWA,Nazwa,250,255", {"NAZWA", "", "Nazwa", 250, 255, std::nullopt, false}},
        {"kod,Kod  ,80  ,16777215;255,0", {"KOD", "", "Kod", 80, 16777215, 255, false}},
    };
    for (const Case& c : cases) {
        const auto looks = sqlreports::ParseColumnLooks(QString::fromLatin1(c.line));
        ASSERT_EQ(looks.size(), 1u) << c.line;
        EXPECT_EQ(looks[0], c.look) << c.line;
    }
    // Lines without a comma are skipped; what is written reads back the same.
    const auto looks = sqlreports::ParseColumnLooks(
        QStringLiteral("bez przecinka\r\nNAZWA,Kontrahent;Nazwa,250,255;0,1\r\nKOD,Kod,80,255;65280,0"));
    ASSERT_EQ(looks.size(), 2u);
    // Reading, writing and reading again must give equal looks, so nothing a look holds may be
    // lost in the written form.
    EXPECT_EQ(sqlreports::ParseColumnLooks(sqlreports::WriteColumnLooks(looks)), looks);
    // A look without a heading is written without the semicolon, as KOD shows. Lines are joined by
    // a carriage return and line feed, with none after the last.
    EXPECT_EQ(sqlreports::WriteColumnLooks(looks),
              QStringLiteral("NAZWA,Kontrahent;Nazwa,250,255;0,1\r\nKOD,Kod,80,255;65280,0"));

    ColumnLook l;
    // The title is split at the semicolon, and the caption of 50 characters is cut to 40.
    sqlreports::SetLookTitle(l, QStringLiteral("Nagłówek;") + QString(50, u'x'));
    EXPECT_EQ(l.heading, QStringLiteral("Nagłówek"));
    EXPECT_EQ(l.caption.size(), 40);
    // The lowest byte of the number is red, so 255 is pure red. Reading it as an RGB value with
    // blue lowest would give blue.
    EXPECT_EQ(sqlreports::ColorOfNumber(255), QColor(Qt::red));
}

} // namespace
} // namespace sqlreportstest
