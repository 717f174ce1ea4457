// The server's own guards on a database made before them: the check that an
// administrator runs at start adds them, and a transfer table that still
// lacks a column the guard reads is left for the structure check, which adds
// the column first.
#include "schema/procedures/SecurityObjects.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

using schematest::rows;

namespace {

class ServerGuardsUpgrade : public testsupport::DbTest {
protected:
    QStringList guards() {
        return rows(
            dm().IBDatabaseZORV(),
            QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                           "('TRG_PRZELEWY_ZATW', 'TRG_ARCHPRZEL_ZATW', 'TRG_ZAKLADY_HASLO', "
                           "'TRG_MYUSERS_PEF_HASLO') ORDER BY 1"));
    }
};

TEST_F(ServerGuardsUpgrade, TheCheckAddsTheGuardsToAnOlderDatabase) {
    ASSERT_EQ(guards().size(), 4) << "the structure check makes them";
    for (const char* t :
         {"TRG_PRZELEWY_ZATW", "TRG_ARCHPRZEL_ZATW", "TRG_ZAKLADY_HASLO", "TRG_MYUSERS_PEF_HASLO"})
        exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(t)));
    // The issued transfers from before their split-payment column.
    exec(QStringLiteral("ALTER TABLE PRZELEWY DROP SPLIT"));
    ASSERT_EQ(guards(), QStringList());

    schema::EnsureSecurityObjects(dm());
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(guards(), (QStringList{"TRG_ARCHPRZEL_ZATW", "TRG_MYUSERS_PEF_HASLO", "TRG_ZAKLADY_HASLO"}));

    exec(QStringLiteral("ALTER TABLE PRZELEWY ADD SPLIT INTEGER"));
    schema::EnsureSecurityObjects(dm());
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(guards().size(), 4);
}

} // namespace
