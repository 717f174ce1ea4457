// Backup and restore through the server's services, embedded.
#include "platform/db/Services.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fb;

namespace {

// Gives each test a new database file with two committed rows, in a temporary folder of its own.
// The backup files go to the same folder and disappear with it.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // folder.
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/source.fdb");
        CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        db.create(path, cp);
        execute(db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))"));
        inOwnTransaction(db, [&](Transaction& tr) {
            execute(db, tr, QStringLiteral("INSERT INTO T VALUES (1, 'jeden')"));
            execute(db, tr, QStringLiteral("INSERT INTO T VALUES (2, 'dwa')"));
        });
        // The password stays empty here; only the last test sets one.
        login.user = QStringLiteral("SYSDBA");
    }
    // The result is used without checking that there is a row, because COUNT(*) without grouping
    // gives exactly one, even for an empty table.
    static int rows(Database& d) {
        return static_cast<int>(readRow(d, QStringLiteral("SELECT COUNT(*) FROM T"))->at(0).toInt());
    }
    // Members are destroyed in reverse order, so db goes before dir, which removes the folder.
    // Keep dir declared first.
    QTemporaryDir dir;
    QString path;
    Database db;
    ServiceLogin login;
};

TEST_F(Services, BackupAndRestoreBringBackDeletedRowWithVerboseLines) {
    const QString gbk = dir.path() + QStringLiteral("/kopia.gbk");
    QStringList backupLines;
    backupDatabase(login, path, gbk, {}, [&](const QString& l) { backupLines << l; });
    ASSERT_TRUE(QFile::exists(gbk));
    EXPECT_GT(QFile(gbk).size(), 0);
    EXPECT_FALSE(backupLines.isEmpty());
    EXPECT_TRUE(backupLines.join(u'\n').contains(QStringLiteral("T")));

    // The row is deleted after the backup, so a count of 2 at the end can only come from the
    // backup file.
    execute(db, QStringLiteral("DELETE FROM T WHERE ID = 2"));
    ASSERT_EQ(rows(db), 1);
    // The restore writes to the very path this connection has open, so the connection is given up
    // first.
    db.detach();

    QStringList restoreLines;
    restoreDatabase(login, gbk, path, {}, [&](const QString& l) { restoreLines << l; });
    EXPECT_FALSE(restoreLines.isEmpty());
    Database again;
    ConnectParams cp;
    cp.user = QStringLiteral("SYSDBA");
    again.attach(path, cp);
    EXPECT_EQ(rows(again), 2);
}

TEST_F(Services, FailuresCarryTheServiceMessage) {
    // A folder path one of whose parts is a regular file fails for root too.
    QFile blocker(dir.path() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unreachable = dir.path() + QStringLiteral("/plik/kopia.gbk");
    try {
        backupDatabase(login, path, unreachable, {}, {});
        // FAIL() leaves the test by returning, so the catch below does not swallow it.
        FAIL() << "backup into an unreachable folder succeeded";
    } catch (const Error& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(unreachable));

    try {
        // Here the source is missing while the target folder is fine, the reverse of the case
        // above.
        restoreDatabase(login, dir.path() + QStringLiteral("/brak.gbk"),
                        dir.path() + QStringLiteral("/nowa.fdb"), {}, {});
        FAIL() << "restore of a missing backup succeeded";
    } catch (const Error& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
}

TEST_F(Services, PasswordIsNeverInTheLinesOrTheError) {
    login.password = QStringLiteral("tajneHaslo9");
    QStringList lines;
    QString error;
    try {
        // The source database does not exist, so the call fails after it was given the password,
        // and there is an error text to look through.
        backupDatabase(login, dir.path() + QStringLiteral("/brak.fdb"), dir.path() + QStringLiteral("/x.gbk"),
                       {}, [&](const QString& l) { lines << l; });
    } catch (const Error& e) {
        error = e.text();
    }
    // An empty text contains no password either, so without this check the next one would prove
    // nothing.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(login.password));
    EXPECT_FALSE(lines.join(u'\n').contains(login.password));
}

} // namespace
