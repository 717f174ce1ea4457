// "Przygotuj tabele i procedury" after the structure check: the fix-up
// level, the nullability and collation changes made with DDL on tables that
// hold rows, and the JPK dictionary reload that keeps the old rows on failure.
#include "admin/maintenance/Preparation.h"
#include "admin/windows/fAdminSQLa.h"
#include "admin/windows/fInicjujTabele.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "tests/support/net/LocalServers.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the table preparation against a test database and reads the outcome back from the data
// and the system tables. The level in WERSJA.NR_SKRYPT steers it: a test sets it to 0 so that
// run() makes the one-time corrections, which leave it at 5. The other shared state is SLOW_JPK,
// which jpkRows() fills and jpk() reads back in order.
class PreparationTest : public testsupport::DbTest {
protected:
    QString year() const { return QString::number(QDate::currentDate().year()); }
    // A new TablePreparation is made for each call, so what one run passes to the next is in the
    // database. The returned list holds the statements of the run.
    QStringList run() { return admin::TablePreparation(dm(), year()).Run(); }
    qint64 value(const QString& sql) { return scalar(sql).toInt(); }
    // RDB$NULL_FLAG, collation id and position of a column.
    std::vector<fb::Value> column(const QString& table, const QString& name) {
        // The row is dereferenced at once, so table and column must exist and be named in upper
        // case, as the system tables store them. COALESCE gives 0 for a column that allows null,
        // where the flag itself may be null, and -1 where no collation is recorded.
        return *fb::readRow(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT COALESCE(RDB$NULL_FLAG, 0), COALESCE(RDB$COLLATION_ID, -1), "
                           "RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
                           "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C"),
            {{QStringLiteral("T"), fb::Value(table)}, {QStringLiteral("C"), fb::Value(name)}});
    }
    // Leaves exactly n rows, with LP from 1 to n. The single arg() fills both %1 markers, so row 2
    // gets LP 2 and RODZAJ 'GTU_02', and row 34 gets 'GTU_034'.
    void jpkRows(int n) {
        exec(QStringLiteral("DELETE FROM SLOW_JPK"));
        for (int i = 1; i <= n; ++i)
            exec(QStringLiteral("INSERT INTO SLOW_JPK (TYP, LP, RODZAJ) VALUES (1, %1, 'GTU_0%1')").arg(i));
    }
    QStringList jpk() {
        return fb::readNames(dm().IBDatabaseZORV(),
                             QStringLiteral("SELECT RODZAJ FROM SLOW_JPK ORDER BY LP"));
    }
};

TEST_F(PreparationTest, OneTimeCorrectionsRunOnceThenOnlyTheEverydayStatements) {
    // Level 0 makes the first run an upgrade from the start. Without it the level found in the
    // test database would decide which corrections run.
    exec(QStringLiteral("UPDATE WERSJA SET NR_SKRYPT = 0 WHERE LP = 1"));
    const QStringList first = run();
    EXPECT_EQ(value(QStringLiteral("SELECT NR_SKRYPT FROM WERSJA WHERE LP = 1")), 5);
    // The stamp is compared with a fixed text, so it does not depend on the day of the test.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATAEXE FROM WERSJA WHERE LP = 1")).toString(),
              QStringLiteral("16.01.2023 16:08:19"));
    // Just a lower bound, far above the seven statements of an everyday run, so corrections can be
    // added without changing this line.
    EXPECT_GT(first.size(), 20);

    // Starts from level 5, left by the first run. The comparison below is of whole lists, so the
    // order and the letter case of the seven statements count too.
    const QStringList second = run();
    const QStringList expected = {
        QStringLiteral("update mdostawy set nr=klucz where nr is null"),
        QStringLiteral("ALTER TABLE benef ALTER COLUMN konto TYPE varchar(40)"),
        QStringLiteral("ALTER TABLE fa_pef ALTER COLUMN konto TYPE varchar(30)"),
        QStringLiteral("ALTER TABLE obcyas ALTER COLUMN kod_odb TYPE DOM_ASORT"),
        QStringLiteral("ALTER TABLE log_obcyas ALTER COLUMN kod_odb TYPE DOM_ASORT"),
        QStringLiteral("UPDATE kartas") + year() + QStringLiteral(" SET nazwa2='' where nazwa2 is null"),
        QStringLiteral("select nr_skrypt from wersja where lp=1")};
    EXPECT_EQ(second, expected);
}

TEST_F(PreparationTest, TheAdministratorsButtonShowsTheCheckThenCorrects) {
    exec(QStringLiteral("UPDATE WERSJA SET NR_SKRYPT = 0 WHERE LP = 1"));
    {
        // The button's state is settled while the window is built, so the flag is set before each
        // construction and a second window is made for the administrator.
        core::g().IsAdministrator = false;
        admin::TfmAdminSQLa w;
        EXPECT_FALSE(w.btnTabele->isEnabled());
    }
    core::g().IsAdministrator = true;
    admin::TfmAdminSQLa w;
    ASSERT_TRUE(w.btnTabele->isEnabled());
    bool checkShown = false;
    // Registered before the click, because the modal dialog runs inside mouseClick(). The handler
    // just records whether the dialog holds the check form and returns 0; the corrections still
    // follow, as level 5 below shows.
    ui().answerModal([&](QDialog& d) {
        checkShown = d.findChild<admin::TfmInicjujTabele*>() != nullptr;
        return 0;
    });
    QTest::mouseClick(w.btnTabele, Qt::LeftButton);
    EXPECT_TRUE(checkShown);
    EXPECT_EQ(value(QStringLiteral("SELECT NR_SKRYPT FROM WERSJA WHERE LP = 1")), 5);
}

TEST_F(PreparationTest, NullabilityAndCollationChangeWithTheDataKept) {
    core::setProfileOption(QStringLiteral("UsesCatalogueNumbers"), true);
    // KINTRA.GTU required, as an older database has it.
    exec(QStringLiteral("UPDATE KINTRA SET GTU = '' WHERE GTU IS NULL"));
    exec(QStringLiteral("INSERT INTO KINTRA (INTRA, GTU) VALUES ('K1', 'GTU_01')"));
    // Firebird refuses NOT NULL while a row holds null in the column, hence the update to ''
    // first. Row K1 carries a real value that has to outlive the way back to nullable.
    exec(QStringLiteral("ALTER TABLE KINTRA ALTER GTU SET NOT NULL"));
    ASSERT_EQ(column(QStringLiteral("KINTRA"), QStringLiteral("GTU")).at(0).toInt(), 1);
    // The goods-feature table of an older installation, with rows.
    if (!fb::Catalogue(dm().IBDatabaseZORV()).table(QStringLiteral("INSELUPR")))
        exec(QStringLiteral(
            "CREATE TABLE INSELUPR (ID_INSELUPR INTEGER NOT NULL, POWLIB_INSELUPR INTEGER NOT NULL, "
            "OPIS_INSELUPR VARCHAR(200), VAL_INSELUPR SMALLINT, LP_INSELUPR SMALLINT)"));
    // The two rows cover both cases of a text column that becomes required: Polish letters that
    // must survive the new collation, and below a null that must be filled before NOT NULL can be
    // set.
    exec(QStringLiteral("INSERT INTO INSELUPR (ID_INSELUPR, POWLIB_INSELUPR, OPIS_INSELUPR, VAL_INSELUPR) "
                        "VALUES (1, 4, 'Żółty', 7)"));
    exec(QStringLiteral("INSERT INTO INSELUPR (ID_INSELUPR, POWLIB_INSELUPR, OPIS_INSELUPR, VAL_INSELUPR) "
                        "VALUES (2, 5, NULL, 8)"));
    // Taken before run(), because the column has to end up in the same place and its position
    // depends on how the table came to be.
    const qint64 position = column(QStringLiteral("INSELUPR"), QStringLiteral("OPIS_INSELUPR")).at(2).toInt();
    exec(QStringLiteral("UPDATE WERSJA SET NR_SKRYPT = 0 WHERE LP = 1"));

    run();

    EXPECT_EQ(column(QStringLiteral("KINTRA"), QStringLiteral("GTU")).at(0).toInt(), 0);
    // RDB$FIELD_POSITION counts from zero, so 1 is the second column.
    EXPECT_EQ(column(QStringLiteral("KINTRA"), QStringLiteral("GTU")).at(2).toInt(), 1) << "position 2";
    EXPECT_EQ(scalar(QStringLiteral("SELECT GTU FROM KINTRA WHERE INTRA = 'K1'")).toString(),
              QStringLiteral("GTU_01"));

    const auto opis = column(QStringLiteral("INSELUPR"), QStringLiteral("OPIS_INSELUPR"));
    EXPECT_EQ(opis.at(0).toInt(), 1) << "required";
    EXPECT_EQ(opis.at(1).toInt(), 3) << "collation";
    EXPECT_EQ(opis.at(2).toInt(), position);
    // The opposite change to OPIS_INSELUPR: declared NOT NULL in the table created above, and
    // nullable after the run.
    EXPECT_EQ(column(QStringLiteral("INSELUPR"), QStringLiteral("POWLIB_INSELUPR")).at(0).toInt(), 0);
    // In SQL null joined to a text gives null, so '/8' proves that the null description became an
    // empty string. It sorts before 'Żółty/7', whose letters came through unchanged.
    EXPECT_EQ(
        fb::readNames(dm().IBDatabaseZORV(),
                      QStringLiteral("SELECT OPIS_INSELUPR || '/' || VAL_INSELUPR FROM INSELUPR ORDER BY 1")),
        (QStringList{QStringLiteral("/8"), QStringLiteral("Żółty/7")}));
}

TEST_F(PreparationTest, JpkDictionaryIsReplacedWholeOrKept) {
    jpkRows(2);
    const QStringList old = jpk();
    exec(QStringLiteral("UPDATE WERSJA SET NR_SKRYPT = 0 WHERE LP = 1"));
    // Without "gtu.sql" in the program folder nothing is read.
    QDir(folder()).mkpath(QStringLiteral("new"));
    // The script lies ready in "new" and would bring in 'NOWY', so unchanged rows after the run
    // show that the missing "gtu.sql" alone stops the reload.
    nettest::writeFile(folder() + QStringLiteral("new/gtu.sql"),
                       "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ) VALUES (1, 1, 'NOWY');#");
    run();
    EXPECT_EQ(jpk(), old);

    // The message flag stands for failure as a whole: where it is true the reload must return
    // false and show exactly one message, otherwise it returns true and shows none.
    struct Case {
        const char* name;
        QByteArray script;
        QStringList rows;
        bool message;
    };
    // The order matters, since each case starts with the rows the one before left. Both failing
    // cases come first and must leave GTU_01 and GTU_02 in place. In the first one a good row
    // precedes the refused one, so keeping the old rows means undoing work already begun.
    const Case cases[] = {
        {"a refused row keeps the old rows",
         "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ) VALUES (1, 1, 'NOWY');#\n"
         "INSERT INTO SLOW_JPK (TYP, LP, BRAK) VALUES (1, 2, 'X');#",
         old, true},
        {"a statement that is no dictionary row keeps them", "DELETE FROM KARTOD;#", old, true},
        {"a sound script replaces them",
         "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ) VALUES (1, 1, 'GTU_01');#\n"
         "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ) VALUES (1, 2, 'GTU_02');#\n"
         "INSERT INTO SLOW_JPK (TYP, LP, RODZAJ) VALUES (1, 3, 'GTU_03');#",
         {QStringLiteral("GTU_01"), QStringLiteral("GTU_02"), QStringLiteral("GTU_03")},
         false},
    };
    // An empty file is enough here: its presence opens the way, while the rows come from
    // "new/gtu.sql", rewritten for each case.
    nettest::writeFile(folder() + QStringLiteral("gtu.sql"), "");
    for (const Case& c : cases) {
        ui().clear();
        nettest::writeFile(folder() + QStringLiteral("new/gtu.sql"), c.script);
        EXPECT_EQ(admin::TablePreparation(dm(), year()).ReloadGtuDictionary(), !c.message) << c.name;
        EXPECT_EQ(jpk(), c.rows) << c.name;
        EXPECT_EQ(ui().messages().size(), c.message ? 1 : 0) << c.name;
    }
    // A dictionary of 34 rows or more is left alone.
    jpkRows(34);
    // The sound script of the last case is still in "new/gtu.sql", so the row count alone causes
    // this refusal. Had the reload run, three rows would be left instead of 34.
    EXPECT_FALSE(admin::TablePreparation(dm(), year()).ReloadGtuDictionary());
    EXPECT_EQ(jpk().size(), 34);
}

} // namespace
