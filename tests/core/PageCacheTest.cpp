// A database that has grown large gets its own page cache whenever the
// program opens it, and works with it from that open on when the program is
// its only attachment; a small one keeps the engine's default.
#include "core/db/PageCache.h"
#include "platform/db/Database.h"
#include "platform/db/PageCache.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

class PageCacheAtOpen : public testsupport::DbTest {
protected:
    // Grows the copy past the size of a large database with rows the engine
    // cannot compress, written without forced writes so that it is quick.
    void growPastTheLargeSize() {
        dm().Disconnect();
        fb::Database db;
        fb::ConnectParams cp{QStringLiteral("SYSDBA"), QString(), QString()};
        cp.forcedWrites = 0;
        db.attach(dbPath(), cp);
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr, QStringLiteral("CREATE TABLE T_GROWTH (S VARCHAR(8000))"));
        });
        const qint64 rows = core::kLargeDatabasePages * 4096 / 7000 + 2000;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setParamCheck(false);
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN\n"
                "  WHILE (I < N) DO BEGIN\n"
                "    INSERT INTO T_GROWTH (S) VALUES (RPAD('', 8000, UUID_TO_CHAR(GEN_UUID())));\n"
                "    I = I + 1;\n"
                "  END\n"
                "END"));
            q.setParam(0, fb::Value(rows));
            q.execute();
        });
        ASSERT_GT(db.pageCount(), core::kLargeDatabasePages);
        db.detach();
    }
    bool open() { return dm().OpenDatabase(QString(), dbPath(), QString(), false); }
    qint64 buffersSeenByANewAttachment() const {
        const auto db = secondConnection();
        return db->pageBuffers();
    }
};

TEST_F(PageCacheAtOpen, ASmallDatabaseKeepsTheEnginesDefault) {
    const qint64 engineDefault = dm().IBDatabaseZORV().pageBuffers();
    EXPECT_LT(engineDefault, core::kLargeDatabaseBuffers);
    EXPECT_LE(dm().IBDatabaseZORV().pageCount(), core::kLargeDatabasePages);
    EXPECT_EQ(core::FitPageCache(dm().IBDatabaseZORV()), core::PageCacheFit::Kept);
    ASSERT_TRUE(open());
    EXPECT_EQ(dm().IBDatabaseZORV().pageBuffers(), engineDefault);
    dm().Disconnect();
    EXPECT_EQ(buffersSeenByANewAttachment(), engineDefault);
}

TEST_F(PageCacheAtOpen, ALargeDatabaseWorksWithItsCacheFromTheOpenThatFindsItLarge) {
    growPastTheLargeSize();
    const qint64 engineDefault = buffersSeenByANewAttachment();
    ASSERT_LT(engineDefault, core::kLargeDatabaseBuffers);
    {
        SCOPED_TRACE("the program alone holds the database: the open works with the cache at once");
        ASSERT_TRUE(open()) << ui().messages().join('\n').toStdString();
        EXPECT_EQ(dm().IBDatabaseZORV().pageBuffers(), core::kLargeDatabaseBuffers);
        EXPECT_TRUE(dm().connected());
        // The session goes on as after any open: its default transaction reads.
        EXPECT_EQ(fb::readRow(dm().IBDatabaseZORV(), dm().IBTransactionZORV(),
                              QStringLiteral("SELECT COUNT(*) FROM WERSJA"))
                      ->at(0)
                      .toInt(),
                  scalar(QStringLiteral("SELECT COUNT(*) FROM WERSJA")).toInt());
        // Fitted already: the next open asks nothing more of the header.
        EXPECT_EQ(core::FitPageCache(dm().IBDatabaseZORV()), core::PageCacheFit::Kept);
        EXPECT_EQ(ui().messages(), QStringList());
    }
    {
        SCOPED_TRACE("another attachment holds the database: the header has it for the next time");
        dm().Disconnect();
        fb::Database other;
        const fb::ConnectParams cp{QStringLiteral("SYSDBA"), QString(), QString()};
        other.attach(dbPath(), cp);
        // Back to the engine's default, with the database held by the other attachment.
        fb::setHeaderPageBuffers(dbPath(), cp, 0);
        other.detach();
        other.attach(dbPath(), cp);
        ASSERT_EQ(other.pageBuffers(), engineDefault);
        ASSERT_TRUE(open());
        EXPECT_EQ(dm().IBDatabaseZORV().pageBuffers(), engineDefault);
        other.detach();
        dm().Disconnect();
        EXPECT_EQ(buffersSeenByANewAttachment(), core::kLargeDatabaseBuffers);
    }
}

} // namespace
