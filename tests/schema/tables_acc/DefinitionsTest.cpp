// Definitions that follow the options from one load to the next: a table
// whose option is switched off keeps no definition of an earlier load, so
// nothing is created from it.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountingDefinitions, ASwitchedOffShopOptionLeavesItsTablesUndefined) {
    testsupport::WorkingFolder folder;
    testsupport::resetGlobals();
    schema::TdmStartBazy start;
    const char* shopTables[] = {"LSKLEPY", "PRZECMAG", "SKL_OBR", "SKL_DOK"};

    start.LoadDefinitions(); // shops are on in every installation unless switched off
    for (const char* t : shopTables) {
        auto d = start.Definition(QString::fromLatin1(t));
        ASSERT_TRUE(d) << t;
        EXPECT_FALSE(d->isEmpty()) << t;
    }

    core::setProfileValue(QStringLiteral("UsesShops"), 0);
    start.LoadDefinitions();
    for (const char* t : shopTables) {
        auto d = start.Definition(QString::fromLatin1(t));
        EXPECT_TRUE(!d || d->isEmpty()) << t;
    }
    testsupport::resetGlobals();
}

} // namespace
