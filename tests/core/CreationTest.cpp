// Opening and creating the shared database.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Drives TdmBazaFB::OpenDatabase through its outcomes in a scratch folder: a missing file, forced
// creation over an existing one, a file that is no database, and a path that cannot exist.
// Creating a database does not open it for work: the call returns false, and only a second open
// connects. The interaction is scripted, so messages and wait notes are asserted from its record.
// The tests share the globals and station parameters, which the fixture sets up anew each time.
// The last test needs no database and checks only how server and path are joined.
const QString kCreated = QStringLiteral("Baza została założona.Uruchom ponownie program");

class Creation : public ::testing::Test {
protected:
    // The reset comes first so that it cannot undo the user and station set after it. No file
    // exists at the path yet; each test decides what lies there.
    void SetUp() override {
        testsupport::resetGlobals();
        g().DbUserName = QStringLiteral("SYSDBA");
        ParamStore().StationNumber = 1;
        path = folder.path() + QStringLiteral("ZORV.GDB");
    }
    void TearDown() override { testsupport::resetGlobals(); }

    // Reads the first column of the first row, or gives a default Value when there is no row. The
    // query is declared after its transaction and is therefore destroyed before it.
    fb::Value scalar(TdmBazaFB& dm, const char* sql) {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QString::fromUtf8(sql));
        q.open();
        return q.eof() ? fb::Value() : q.field(0);
    }
    // Hashes the whole content, so equal digests before and after a call show that the call
    // changed no byte of the file.
    static QByteArray digest(const QString& file) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }

    // Members are destroyed in reverse order, so the folder outlives the interaction. The modules
    // are locals of the tests and are gone before either.
    testsupport::WorkingFolder folder;
    ScopedScriptedInteraction ui;
    QString path;
};

TEST_F(Creation, AMissingFileIsCreatedWithTheSystemsObjectsThenTheNextStartConnects) {
    bool udfsDeclared = false;
    {
        TdmBazaFB dm;
        // The flag turns true only if the hook is called and the module is connected at that
        // moment. It thus shows that the new database was attached for a while, although the
        // module is disconnected when OpenDatabase returns.
        dm.DeclareStandardUdfsHook = [&](TdmBazaFB& m, bool) { udfsDeclared = m.connected(); };
        EXPECT_FALSE(dm.OpenDatabase(QString(), path, QString(), true));
        EXPECT_TRUE(g().StopStartup);
        EXPECT_FALSE(dm.connected());
    }
    EXPECT_TRUE(udfsDeclared);
    EXPECT_EQ(ui.messages(), QStringList{kCreated});
    EXPECT_EQ(ui.texts(ScriptedInteraction::Kind::WaitOpen),
              QStringList{QStringLiteral("Otwieranie bazy ") + path});
    EXPECT_EQ(ui.waitDepth(), 0);
    ASSERT_TRUE(QFile::exists(path));

    // Creation left StopStartup set. Clearing it and the recorded messages makes the second open
    // stand for a fresh start of the program.
    g().StopStartup = false;
    ui.clear();
    TdmBazaFB dm;
    ASSERT_TRUE(dm.OpenDatabase(QString(), path, QString(), false));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(scalar(dm, "SELECT MON$PAGE_SIZE FROM MON$DATABASE").toInt(), 4096);
    EXPECT_EQ(scalar(dm, "SELECT MON$SQL_DIALECT FROM MON$DATABASE").toInt(), 3);
    EXPECT_EQ(scalar(dm, "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
              QStringLiteral("WIN1250"));
    // LIST promises no order of its own, so the names are sorted in the inner query. The system
    // flag filter leaves out the engine's own roles.
    EXPECT_EQ(scalar(dm, "SELECT LIST(TRIM(RDB$ROLE_NAME), ',') FROM (SELECT RDB$ROLE_NAME FROM RDB$ROLES "
                         "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1)")
                  .toString(),
              QStringLiteral("ADMINISTRATOR,ROLA_SELECT,ROLA_STARTOWA"));
    struct Domain {
        const char* name;
        // For example, 16/8/15/-4/ is an 8-byte field with 15 digits, four of them decimals, and
        // nothing after the last slash because it has no default.
        const char* type; // field type, length or precision/scale, default
    } domains[] = {{"DOM_INT", "8/4/0/0/default 0"}, {"DOM_KONTO", "37/20/0/0/"},  {"DOM_MAG", "37/3/0/0/"},
                   {"DOM_ASORT", "37/20/0/0/"},      {"DOM_FLOAT", "16/8/15/-4/"}, {"DOM_NRFA", "37/33/0/0/"},
                   {"DOM_GRAS", "37/3/0/0/"},        {"DOM_STVAT", "8/4/5/-2/"},   {"DOM_MEMO", "261/8/0/0/"},
                   {"DOM_OPERATOR", "37/12/0/0/"}};
    for (const auto& d : domains) {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        // Joining NULL to a string gives NULL in SQL, so each part that may be missing has a
        // COALESCE. Fields that hold no characters have no character length and fall back to their
        // length in bytes.
        q.setSql(QStringLiteral(
            "SELECT RDB$FIELD_TYPE || '/' || COALESCE(RDB$CHARACTER_LENGTH, RDB$FIELD_LENGTH) || '/' || "
            "COALESCE(RDB$FIELD_PRECISION, 0) || '/' || RDB$FIELD_SCALE || '/' || "
            "COALESCE(CAST(RDB$DEFAULT_SOURCE AS VARCHAR(20)), '') "
            "FROM RDB$FIELDS WHERE RDB$FIELD_NAME = :N"));
        q.setParam(QStringLiteral("N"), QString::fromLatin1(d.name));
        q.open();
        ASSERT_FALSE(q.eof()) << d.name;
        EXPECT_EQ(q.field(0).toString(), QString::fromLatin1(d.type)) << d.name;
    }
    // Both sequences stand at 0: the first value drawn is 1.
    EXPECT_EQ(dm.NextGeneratorValue(QStringLiteral("GEN_KLUCZYK")), 1);
    EXPECT_EQ(dm.NextGeneratorValue(QStringLiteral("GNKL_MAGA")), 1);
}

TEST_F(Creation, ForcedCreationMakesANewFileButNeverOverwritesOne) {
    struct Case {
        const char* name;
        bool ibDat;
        int station;
    } cases[] = {{"Ib.dat", true, 1}, {"workstation -123", false, -123}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves its database behind, and the next one must begin without a file.
        QFile::remove(path);
        if (c.ibDat) {
            QFile marker(folder.path() + QStringLiteral("Ib.dat"));
            // The marker is empty, as only its presence matters. It is closed at the end of this
            // block, before the database is opened.
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        }
        ParamStore().StationNumber = c.station;
        ui.clear();
        {
            TdmBazaFB dm;
            EXPECT_FALSE(dm.OpenDatabase(QString(), path, QString(), false));
        }
        EXPECT_EQ(ui.messages(), QStringList{kCreated});
        ASSERT_TRUE(QFile::exists(path));

        // Again over the existing file: the server refuses and the file stays as it was.
        const QByteArray before = digest(path);
        ui.clear();
        // The creation just above set this flag, so it is cleared before the second attempt.
        g().StopStartup = false;
        {
            TdmBazaFB dm;
            EXPECT_FALSE(dm.OpenDatabase(QString(), path, QString(), false));
        }
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_FALSE(ui.messages().first().startsWith(QStringLiteral("I/O error")));
        EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("exists")))
            << ui.messages().first().toStdString();
        EXPECT_NE(ui.messages().first(), kCreated);
        EXPECT_EQ(digest(path), before);
        // Both triggers are undone, or a leftover marker would force creation in the next case and
        // hide a station number that had no effect.
        QFile::remove(folder.path() + QStringLiteral("Ib.dat"));
        ParamStore().StationNumber = 1;
    }
}

TEST_F(Creation, ARefusedConnectionStopsTheStartWithBothMessages) {
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists but holds no database header, so the connection fails. The unchanged size
    // checked at the end shows that it was not replaced by a new database.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    TdmBazaFB dm;
    EXPECT_FALSE(dm.OpenDatabase(QString(), path, QString(), true));
    EXPECT_TRUE(g().StopStartup);
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_FALSE(ui.messages()[0].isEmpty());
    EXPECT_EQ(ui.messages()[1], QStringLiteral("Brak dostępu do bazy ") + path);
    EXPECT_EQ(ui.waitDepth(), 0);
    EXPECT_EQ(QFileInfo(path).size(), 8192);
}

TEST_F(Creation, AWrongPathIsReportedAndLeavesNothingBehind) {
    // A folder path one of whose parts is a regular file fails for root too.
    QFile blocker(folder.path() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = folder.path() + QStringLiteral("plik/ZORV.GDB");
    TdmBazaFB dm;
    EXPECT_FALSE(dm.OpenDatabase(QString(), bad, QString(), false));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_NE(ui.messages().first(), kCreated);
    EXPECT_FALSE(dm.connected());
}

TEST(DatabaseName, ServerAndPathAreJoinedOnce) {
    EXPECT_EQ(fb::Database::joinName(QStringLiteral("127.0.0.1"), QStringLiteral("/d/Z.GDB")),
              QStringLiteral("127.0.0.1:/d/Z.GDB"));
    // A server that already ends in a colon gets no second one, and an empty server leaves the
    // path bare.
    EXPECT_EQ(fb::Database::joinName(QStringLiteral("srv:"), QStringLiteral("/d/Z.GDB")),
              QStringLiteral("srv:/d/Z.GDB"));
    EXPECT_EQ(fb::Database::joinName(QString(), QStringLiteral("/d/Z.GDB")), QStringLiteral("/d/Z.GDB"));
}

} // namespace
