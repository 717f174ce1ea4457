/*
 * Prepares the master-data module and the logged-in user for each test, and fills the tables the
 * tests read. SetUp builds the module on the data module of the base fixture and publishes it
 * through a global pointer, and TearDown undoes this in reverse. The row helpers each commit a
 * transaction of their own, so a transaction the test starts afterwards sees the rows. The tax
 * number search procedure is created only when a test asks for it.
 */
#include "tests/masterdata/MasterDataFixture.h"

#include "platform/db/Query.h"

namespace mdtest {

void MasterDataTest::SetUp() {
    DbTest::SetUp();
    md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
    // The global is a plain pointer; md_ keeps the ownership.
    masterdata::setDmFBKartoteki(md_.get());
    // Tests compare against these values: the user name, for one, is expected as the author of a
    // new contractor.
    core::g().UserLogin = QStringLiteral("JANEK");
    core::g().UserId = 7;
    core::g().DbUserName = QStringLiteral("SYSDBA");
}

void MasterDataTest::TearDown() {
    // Cleared before the module is destroyed, so that the global never points to a deleted object.
    masterdata::setDmFBKartoteki(nullptr);
    md_.reset();
    DbTest::TearDown();
}

// The address, group, route and payment columns are the same for every contractor, and the address
// test expects exactly this town, street and number.
void MasterDataTest::addContractor(int kod, const QString& shortName, const QString& name, const QString& nip,
                                   int inactive, int status) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("INSERT INTO KARTOD(KOD, NAZWA_SKR, NAZWA, NIP, NIEAKTYWNY, STATUS, MIEJSCE, ULICA, "
                            "NR_DOMU, GRUPA, TRASA, JAKPLACI, TERM_ZAPL) "
                            "VALUES(:KOD, :SKR, :NAZWA, :NIP, :NIEAKT, :STATUS, 'Kraków', 'Długa', '5', 'G1', 3, 1, 14)"));
    q.setParam(QStringLiteral("KOD"), kod);
    q.setParam(QStringLiteral("SKR"), shortName);
    q.setParam(QStringLiteral("NAZWA"), name);
    q.setParam(QStringLiteral("NIP"), nip);
    q.setParam(QStringLiteral("NIEAKT"), inactive);
    q.setParam(QStringLiteral("STATUS"), status);
    q.execute();
    tr.commit();
}

void MasterDataTest::addRegister(int rej, const QString& name, const QString& typ, const QString& uprawnieni,
                                 int inactive) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("INSERT INTO REJESTRY(REJ, NAZWA, TYP, UPRAWNIENI, NIEAKTYWNY) "
                            "VALUES(:REJ, :NAZWA, :TYP, :UPR, :NIEAKT)"));
    q.setParam(QStringLiteral("REJ"), rej);
    q.setParam(QStringLiteral("NAZWA"), name);
    q.setParam(QStringLiteral("TYP"), typ);
    q.setParam(QStringLiteral("UPR"), uprawnieni);
    q.setParam(QStringLiteral("NIEAKT"), inactive);
    q.execute();
    tr.commit();
}

void MasterDataTest::addWarehouse(const QString& code, const QString& name, const QString& wsk,
                                  const QString& uprawnieni, int inactive) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("INSERT INTO KIERUNKI(KIERUNEK, NAZWA, WSK, UPRAWNIENI, NIEAKTYWNY) "
                            "VALUES(:K, :NAZWA, :WSK, :UPR, :NIEAKT)"));
    q.setParam(QStringLiteral("K"), code);
    q.setParam(QStringLiteral("NAZWA"), name);
    q.setParam(QStringLiteral("WSK"), wsk);
    q.setParam(QStringLiteral("UPR"), uprawnieni);
    q.setParam(QStringLiteral("NIEAKT"), inactive);
    q.execute();
    tr.commit();
}

void MasterDataTest::ensureNipSearch() {
    // Unquoted names are kept in capitals in the system tables, so the name is compared in
    // capitals. Creating the procedure a second time would fail.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME='P_SZUKNIP'")).toInt() > 0)
        return;
    // Dashes and blanks are removed on both sides and the stored number need only start with the
    // given one, so 987 654 finds 987-654-32-10. Inactive contractors are returned too, with their
    // flag, for the caller to sort out.
    exec(QStringLiteral(
        "CREATE PROCEDURE P_SZUKNIP (PNIP VARCHAR(20)) RETURNS (KOD INTEGER, NIP VARCHAR(20), NIEAKTYWNY INTEGER) AS\n"
        "DECLARE VARIABLE D VARCHAR(20);\n"
        "BEGIN\n"
        "  D = REPLACE(REPLACE(:PNIP, '-', ''), ' ', '');\n"
        "  FOR SELECT KOD, NIP, NIEAKTYWNY FROM KARTOD\n"
        "      WHERE KOD > 0 AND REPLACE(REPLACE(NIP, '-', ''), ' ', '') STARTING WITH :D\n"
        "      INTO :KOD, :NIP, :NIEAKTYWNY DO SUSPEND;\n"
        "END"));
}

} // namespace mdtest
