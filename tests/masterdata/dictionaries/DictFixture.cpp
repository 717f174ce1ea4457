/*
 * Builds the template database of the dictionary tests and sets the same two options while
 * building and before a test, so that the tables and the code run under matching options.
 */
#include "tests/masterdata/dictionaries/DictFixture.h"

#include "core/params/InstallationProfile.h"
#include "platform/db/Query.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/StructureCheck.h"

namespace dicttest {

void dictionaryOptions() {
    core::setProfileOption(QStringLiteral("UsesCustomerMinimumStock"), true);
    core::setProfileOption(QStringLiteral("UsesCatalogueNumbers"), true);
}

namespace {
void buildDictionaries(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        // Set before the structure check, which makes tables according to them.
        dictionaryOptions();
        schema::TdmStartBazy start;
        testsupport::ensureStructureTables(dm, start, QDate::currentDate().year());
        start.EnsureAuxiliaryTables(dm);
        core::clearProfileOverrides();
    });
}
} // namespace

QString DictTest::templatePath() {
    return testsupport::databaseBuiltOnce(QStringLiteral("dictionaries.fdb"), buildDictionaries);
}

void DictTest::SetUp() {
    testsupport::resetGlobals();
    // Set again because the build cleared its overrides, and ahead of the base SetUp so that it
    // runs under them.
    dictionaryOptions();
    MasterDataTest::SetUp();
}

void DictTest::TearDown() {
    MasterDataTest::TearDown();
    testsupport::resetGlobals();
}

QStringList DictTest::column(const QString& sql) {
    QStringList out;
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(sql);
    // Trimmed because CHAR columns come back padded with blanks.
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).toString().trimmed();
    return out;
}

} // namespace dicttest
