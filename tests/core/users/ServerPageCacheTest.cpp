// Where the program may give a large database a page cache of its own: only
// where one cache serves every attachment. The server of the tests is the
// system's SuperServer.

#include "core/db/PageCache.h"
#include "platform/db/Error.h"
#include "platform/db/Services.h"
#include "tests/support/login/ServerFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerPageCache, TheServerPartOfADatabaseName) {
    const struct {
        const char* name;
        const char* server;
    } cases[] = {
        {"/var/lib/zorv/ZORV.GDB", ""},
        {"C:/FK/ZORV.GDB", ""},
        {"127.0.0.1:/srv/zorv.fdb", "127.0.0.1"},
        {"ksiegowosc/3051:/srv/zorv.fdb", "ksiegowosc/3051"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::ServerOfDatabase(QString::fromUtf8(c.name)), QString::fromUtf8(c.server)) << c.name;
}

TEST(ServerPageCache, SuperServerAndTheEmbeddedEngineShareOneCachePerDatabase) {
    EXPECT_TRUE(fb::serverSharesPageCache({QString(), QStringLiteral("SYSDBA"), QString()}));
    const QString password = logintest::serverAdminPassword();
    ASSERT_FALSE(password.isEmpty()) << "no SYSDBA password of the server";
    EXPECT_TRUE(fb::serverSharesPageCache({QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), password}));
    // A server that refuses the login cannot say how it caches: the caller
    // then leaves the database's header alone.
    EXPECT_THROW(fb::serverSharesPageCache(
                     {QStringLiteral("127.0.0.1"), QStringLiteral("SYSDBA"), password + QStringLiteral("x")}),
                 fb::Error);
}

} // namespace
