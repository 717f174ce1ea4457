// SIGTERM and SIGINT end a running program cleanly: a helper process that
// waits inside a save (row written, ledger semaphore held) is signalled and
// must answer 0, its open work rolled back and the semaphore given back.
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "tests/support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>

namespace {

class Termination : public testsupport::DbTest {};

TEST_F(Termination, ASignalEndsTheProgramWithItsWorkRolledBackAndTheSemaphoreFree) {
    const std::pair<const char*, int> kinds[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
    for (const auto& [name, signal] : kinds) {
        SCOPED_TRACE(name);
        // The embedded engine lets one process open the file at a time.
        dm_.reset();
        QProcess helper;
        helper.setProcessChannelMode(QProcess::SeparateChannels);
        helper.start(QStringLiteral(ZORV_TERMINATION_HELPER), {dbPath()});
        ASSERT_TRUE(helper.waitForStarted(30000));
        QByteArray out;
        while (!out.contains("READY") && helper.state() == QProcess::Running &&
               helper.waitForReadyRead(60000))
            out += helper.readAllStandardOutput();
        ASSERT_TRUE(out.contains("READY"))
            << out.toStdString() << helper.readAllStandardError().toStdString();

        // Only the program's own watcher takes the signal: a signal handed to
        // a thread of the database engine could interrupt its waits and leave
        // the end hanging in a detach.
        QStringList takers;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(helper.processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(tasks + u'/' + task + QStringLiteral("/status"));
            if (!status.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("SigBlk:") &&
                    (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (signal - 1))) == 0)
                    takers << task;
        }
        EXPECT_EQ(takers.size(), 1) << takers.join(u' ').toStdString();

        ::kill(static_cast<pid_t>(helper.processId()), signal);
        ASSERT_TRUE(helper.waitForFinished(60000)) << "the signal did not end the program";
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().toStdString();

        std::unique_ptr<fb::Database> db = secondConnection();
        fb::Transaction tr(*db);
        fb::Query q(*db, tr);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM SYMWAL WHERE SYM_WAL = 'TRM'"));
        q.open();
        EXPECT_EQ(q.field(0).toInt(), 0) << "the open work was not rolled back";
        q.close();
        fb::StoredProc semaphore(*db, tr);
        semaphore.setName(QStringLiteral("P_SEMAFK"));
        semaphore.setParam(QStringLiteral("P_ILE"), 0);
        semaphore.execute();
        EXPECT_EQ(semaphore.field(QStringLiteral("NewId")).toInt(), 0) << "the semaphore is still held";
        tr.rollback();
    }
}

} // namespace
