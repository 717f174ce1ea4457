/*
 * Puts the master-data module on top of the base fixture's database and fills its tables for the
 * tests. The module is built on the data module that the base set-up provides, and is reached both
 * through the fixture and through a global pointer, so set-up and tear-down mirror each other.
 * Each helper that adds a row goes through one insert function with its own transaction, so a row
 * is committed when the helper returns.
 */
#include "tests/support/masterdata/MasterDataFixture.h"
#include "tests/support/OpenTransactions.h"

#include "platform/db/Query.h"

namespace mdtest {

void MasterDataTest::SetUp() {
    DbTest::SetUp();
    md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
    masterdata::setDmFBKartoteki(md_.get());
    // The signed-in operator is JANEK with id 7, while the database user is SYSDBA.
    core::g().UserLogin = QStringLiteral("JANEK");
    core::g().UserId = 7;
    core::g().DbUserName = QStringLiteral("SYSDBA");
}

void MasterDataTest::TearDown() {
    // The global pointer is cleared before the module is destroyed, so it never points at a dead
    // object; the base goes last because the module was built on its dm().
    masterdata::setDmFBKartoteki(nullptr);
    md_.reset();
    DbTest::TearDown();
}

int MasterDataTest::writingTransactions() {
    return testsupport::openWritingTransactions(dm().IBDatabaseZORV());
}

namespace {
// Runs one insert with its values bound and commits.
void insertRow(fb::Database& db, const QString& sql, const QList<std::pair<const char*, fb::Value>>& values) {
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(sql);
    // The names carry no colon and must match the placeholders in the statement.
    for (const auto& [name, value] : values)
        q.setParam(QString::fromLatin1(name), value);
    q.execute();
    tr.commit();
}
} // namespace

void MasterDataTest::addContractor(int kod, const QString& shortName, const QString& name, const QString& nip,
                                   int inactive, int status) {
    // The columns from MIEJSCE on hold the same literals for every contractor, so two contractors
    // differ only in the six bound values.
    insertRow(dm().IBDatabaseZORV(),
              QStringLiteral(
                  "INSERT INTO KARTOD(KOD, NAZWA_SKR, NAZWA, NIP, NIEAKTYWNY, STATUS, MIEJSCE, ULICA, "
                  "NR_DOMU, GRUPA, TRASA, JAKPLACI, TERM_ZAPL) VALUES(:KOD, :SKR, :NAZWA, :NIP, :NIEAKT, "
                  ":STATUS, 'Kraków', 'Długa', '5', 'G1', 3, 1, 14)"),
              {{"KOD", kod},
               {"SKR", shortName},
               {"NAZWA", name},
               {"NIP", nip},
               {"NIEAKT", inactive},
               {"STATUS", status}});
}

void MasterDataTest::addRegister(int rej, const QString& name, const QString& typ, const QString& uprawnieni,
                                 int inactive) {
    insertRow(dm().IBDatabaseZORV(),
              QStringLiteral("INSERT INTO REJESTRY(REJ, NAZWA, TYP, UPRAWNIENI, NIEAKTYWNY) "
                             "VALUES(:REJ, :NAZWA, :TYP, :UPR, :NIEAKT)"),
              {{"REJ", rej}, {"NAZWA", name}, {"TYP", typ}, {"UPR", uprawnieni}, {"NIEAKT", inactive}});
}

void MasterDataTest::addWarehouse(const QString& code, const QString& name, const QString& wsk,
                                  const QString& uprawnieni, int inactive) {
    insertRow(dm().IBDatabaseZORV(),
              QStringLiteral("INSERT INTO KIERUNKI(KIERUNEK, NAZWA, WSK, UPRAWNIENI, NIEAKTYWNY) "
                             "VALUES(:K, :NAZWA, :WSK, :UPR, :NIEAKT)"),
              {{"K", code}, {"NAZWA", name}, {"WSK", wsk}, {"UPR", uprawnieni}, {"NIEAKT", inactive}});
}

} // namespace mdtest
