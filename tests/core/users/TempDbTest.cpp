// The per-user temporary database: its file, its fixed tables, the work
// tables of one user, and a file another program holds.
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "tests/support/login/LoginFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace logintest;
using schema::TdmBazaFBTemp;

namespace {

// Starts the temporary database module for chosen user numbers and checks the files and tables it
// makes. The user number in core::g() and the folder setting in ParamStore lead to the file, for
// example tempik7.gdb for user 7, so both must be set before Start. Work tables are then prepared,
// emptied, recreated and dropped through the module, while plain queries on its database show the
// result. Two users get two separate files, which lets the tests check that work for one leaves
// the other alone.
class TempDb : public testsupport::DbTest {
protected:
    // The module of the given user, started.
    std::unique_ptr<TdmBazaFBTemp> startFor(int userId) {
        // The number has to be in the globals before Start, which picks the file by it. It stays
        // there after the return, so with two modules open it belongs to the one started last.
        core::g().UserId = userId;
        auto t = std::make_unique<TdmBazaFBTemp>();
        EXPECT_TRUE(t->Start()) << ui().messages().join('\n').toStdString();
        return t;
    }
    // The optional UWAGI column gives two different structures for one table name. That is how the
    // tests tell a table that was kept from one that was made anew.
    static schema::TDefinicjaTabeli workTable(bool withExtraColumn) {
        schema::TDefinicjaTabeli d;
        d.AddField(QStringLiteral("KOD"), schema::ftInteger, 0, 1);
        d.AddField(QStringLiteral("NAZWA"), schema::ftString, 30, 0);
        d.AddField(QStringLiteral("KWOTA"), schema::ftCurrency, 0, 0);
        if (withExtraColumn) d.AddField(QStringLiteral("UWAGI"), schema::ftMemo, 0, 0);
        d.AddIndex(QString(), QStringLiteral("KOD"), schema::ixPrimaryKey);
        return d;
    }
    // RunScript takes a script whose statements end with #, so the sign is added to the single
    // statement here.
    static void exec(TdmBazaFBTemp& t, const QString& sql) { t.RunScript(sql + QStringLiteral("#")); }
    static QStringList columnsOf(TdmBazaFBTemp& t, const char* table) {
        return rows(t.IBDatabaseTemp(),
                    QStringLiteral(
                        "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") +
                        QString::fromLatin1(table) + QStringLiteral("' ORDER BY RDB$FIELD_POSITION"));
    }
};

TEST_F(TempDb, AFirstStartCreatesTheUsersFileWithItsFixedTables) {
    // A folder setting without a trailing separator; the server setting is not used.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder().chopped(1), core::KindString,
                                  core::ScopeIni);
    core::ParamStore().WriteValue(QStringLiteral("SerwerBazyTemp"), QStringLiteral("10.0.0.99"),
                                  core::KindString, core::ScopeIni);
    auto t = startFor(7);
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("tempik7.gdb")));
    EXPECT_EQ(rows(t->IBDatabaseTemp(),
                   QStringLiteral("SELECT TRIM(D.RDB$CHARACTER_SET_NAME), M.MON$PAGE_SIZE, M.MON$SQL_DIALECT "
                                  "FROM RDB$DATABASE D CROSS JOIN MON$DATABASE M")),
              QStringList{"WIN1250|4096|3"});
    EXPECT_EQ(columnsOf(*t, "WERSJA"), QStringList{"WERSJA"});
    EXPECT_EQ(columnsOf(*t, "TEMP_WPRZPOJ"),
              (QStringList{"NR_WZ", "DATA", "IL_WYD", "IL_ZWR", "ILE_POZOST", "ZWR_DOBRE", "ZWR_USZK", "CENA",
                           "KOD2", "NR_ZAMOW", "NR_ZAMOBCE", "BRAC0"}));
    // The next start empties WERSJA and makes TEMP_WPRZPOJ anew.
    exec(*t, QStringLiteral("INSERT INTO WERSJA (WERSJA) VALUES (1)"));
    exec(*t, QStringLiteral("INSERT INTO TEMP_WPRZPOJ (NR_WZ) VALUES ('WZ/1')"));
    // The first module must be gone before the second starts. The assignment alone would not do
    // that: startFor on its right side runs to the end before the old object is destroyed, and
    // both would hold the file at once.
    t.reset();
    t = startFor(7);
    EXPECT_EQ(
        rows(t->IBDatabaseTemp(), QStringLiteral("SELECT (SELECT COUNT(*) FROM WERSJA) || '/' || "
                                                 "(SELECT COUNT(*) FROM TEMP_WPRZPOJ) FROM RDB$DATABASE")),
        QStringList{"0/0"});
}

TEST_F(TempDb, WorkTablesArePreparedEmptiedAndDroppedForOneUserOnly) {
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    auto mine = startFor(5);
    auto other = startFor(6);
    for (TdmBazaFBTemp* t : {mine.get(), other.get()}) {
        // Both users get a table of the same name with the same row, so a later change that
        // reached the wrong file would be seen.
        t->PrepareTempTable(QStringLiteral("T_RAPORT"), workTable(false));
        exec(*t, QStringLiteral("INSERT INTO T_RAPORT (KOD, NAZWA, KWOTA) VALUES (1, 'a', 12.34)"));
    }
    // An existing table keeps its columns and loses its rows; the other user's stays as it was.
    mine->PrepareTempTable(QStringLiteral("T_RAPORT"), workTable(true));
    EXPECT_EQ(columnsOf(*mine, "T_RAPORT"), (QStringList{"KOD", "NAZWA", "KWOTA"}));
    EXPECT_EQ(rows(mine->IBDatabaseTemp(), QStringLiteral("SELECT COUNT(*) FROM T_RAPORT")),
              QStringList{"0"});
    // The amount was written as 12.34 and comes back as 12.3400, because a currency column keeps
    // four decimal places.
    EXPECT_EQ(rows(other->IBDatabaseTemp(), QStringLiteral("SELECT KOD, NAZWA, KWOTA FROM T_RAPORT")),
              QStringList{"1|a|12.3400"});
    // Recreating replaces the structure.
    mine->RecreateKeyedTable(QStringLiteral("T_RAPORT"), workTable(true));
    EXPECT_EQ(columnsOf(*mine, "T_RAPORT"), (QStringList{"KOD", "NAZWA", "KWOTA", "UWAGI"}));
    // A row is put in first, since the recreated table is empty and clearing it would otherwise
    // prove nothing.
    exec(*mine, QStringLiteral("INSERT INTO T_RAPORT (KOD) VALUES (2)"));
    mine->ClearTempTable(QStringLiteral("T_RAPORT"));
    EXPECT_EQ(rows(mine->IBDatabaseTemp(), QStringLiteral("SELECT COUNT(*) FROM T_RAPORT")),
              QStringList{"0"});
    // Only the exact upper-case name is dropped.
    mine->DropTempTable(QStringLiteral("t_raport"));
    EXPECT_TRUE(mine->TableExists(QStringLiteral("T_RAPORT")));
    mine->DropTempTable(QStringLiteral("T_RAPORT"));
    EXPECT_FALSE(mine->TableExists(QStringLiteral("T_RAPORT")));
    EXPECT_TRUE(other->TableExists(QStringLiteral("T_RAPORT")));
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(TempDb, TheScratchFileDoesNotWaitForTheDisk) {
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    // A new file, and a file made earlier with forced writes on.
    EXPECT_FALSE(startFor(8)->IBDatabaseTemp().forcedWrites());
    {
        // The old file is made without the module, so it has the engine's default of forced writes
        // and no tables. The inner block closes it before startFor opens the same file.
        fb::Database old;
        fb::CreateParams create;
        create.user = QStringLiteral("SYSDBA");
        old.create(folder() + QStringLiteral("tempik9.gdb"), create);
        // This is a condition of the test: if new files already had forced writes off, the check
        // after Start would say nothing about a file being switched over.
        ASSERT_TRUE(old.forcedWrites());
    }
    auto t = startFor(9);
    EXPECT_FALSE(t->IBDatabaseTemp().forcedWrites());
    // An existing file without tables is filled like a new one; its mere presence does not make
    // Start skip the fixed tables.
    EXPECT_EQ(columnsOf(*t, "WERSJA"), QStringList{"WERSJA"});
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(TempDb, AFileHeldByAnotherProgramIsReportedAsTaken) {
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                  core::ScopeIni);
    // The temporary module is destroyed at once, so the file exists but this program no longer
    // holds it when isql opens it.
    startFor(3).reset(); // the file exists
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty());
    const QString file = folder() + QStringLiteral("tempik3.gdb");
    QProcess other; // another program of the same user holding the file
    other.start(isql, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
    ASSERT_TRUE(other.waitForStarted());
    // A started process has not necessarily opened the database yet. The answer to a query proves
    // that it has, and without that proof Start could win the race and succeed.
    other.write("SELECT 'ATTACHED' FROM RDB$DATABASE;\n");
    QByteArray out;
    // The output may arrive in pieces, so it is collected until the word is complete. The loop
    // also ends when nothing comes for 30 seconds or the process stops, and the assertion after it
    // reports that.
    while (!out.contains("ATTACHED") && other.waitForReadyRead(30000))
        out += other.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ATTACHED")) << out.constData();

    core::g().UserId = 3;
    // The module is built directly because startFor expects Start to succeed.
    TdmBazaFBTemp t;
    EXPECT_FALSE(t.Start());
    EXPECT_FALSE(t.connected());
    ASSERT_EQ(ui().messages().size(), 1);
    // Only the beginning is compared, which leaves room for further text after the message about
    // the taken file.
    EXPECT_TRUE(ui().messages()[0].startsWith(TdmBazaFBTemp::TakenMessage(file)))
        << ui().messages()[0].toStdString();
    // isql is told to quit and its input is closed, then the test waits for it, so that the file
    // is released before the fixture clears up.
    other.write("QUIT;\n");
    other.closeWriteChannel();
    other.waitForFinished(30000);
}

} // namespace
