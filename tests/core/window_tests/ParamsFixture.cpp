/*
 * Builds the environment for tests that work on parameters and registers, on top of the test
 * database. SetUp creates the two data modules and publishes them through global setters, and
 * TearDown withdraws them in the reverse order. Identity and active period live in the shared
 * globals, so a test changes them there through actAs. The database helpers run in short
 * transactions of their own and commit before returning.
 */
#include "tests/core/window_tests/ParamsFixture.h"

#include "core/params/Param.h"
#include "platform/db/Query.h"

namespace paramstest {

// The base comes first because dm() supplies the connection for both modules. The active month is
// written as two digits of the month and four of the year, and the active year must agree with it.
void ParamsTest::SetUp() {
    DbTest::SetUp();
    core::g().ActiveMonth = QStringLiteral("032026");
    core::g().ActiveYear = QStringLiteral("2026");
    dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    core::setDmFBDane(dane_.get());
    md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
    masterdata::setDmFBKartoteki(md_.get());
}

// Each global pointer is cleared before its object is destroyed, so it never points at a dead
// module. The base goes last, as the modules were built on its database.
void ParamsTest::TearDown() {
    masterdata::setDmFBKartoteki(nullptr);
    md_.reset();
    core::setDmFBDane(nullptr);
    dane_.reset();
    DbTest::TearDown();
}

void ParamsTest::actAs(int userId, const QString& login, bool administrator) {
    core::g().UserId = userId;
    core::g().UserLogin = login;
    core::g().IsAdministrator = administrator;
}

void ParamsTest::restart() {
    dm().CloseParameterCache();
    core::ResetParamStore(folder() + QStringLiteral("firma"));
    // Set after the reset, because the reset replaces the store that held the number.
    core::ParamStore().StationNumber = 1;
}

void ParamsTest::addRegister(int rej, const QString& name, const QString& mozeBlok) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("INSERT INTO REJESTRY(REJ, NAZWA, TYP, MOZEBLOK) VALUES(:REJ, :NAZWA, 'K', :M)"));
    q.setParam(QStringLiteral("REJ"), rej);
    q.setParam(QStringLiteral("NAZWA"), name);
    q.setParam(QStringLiteral("M"), mozeBlok);
    q.execute();
    q.unprepare();
    tr.commit();
}

// The three key parts are compared without regard to case. The column name goes into the SQL text
// because a statement parameter cannot stand for an identifier. When no row matches, a
// default-constructed value is returned.
fb::Value ParamsTest::stored(const QString& location, const QString& section, const QString& name,
                             const char* column) {
    fb::Transaction tr(dm().IBDatabaseZORV());
    tr.start();
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral(
                 "SELECT %1 FROM PARAMETRY WHERE UPPER(LOKALIZACJA)=UPPER(:L) AND UPPER(SEKCJA)=UPPER(:S) "
                 "AND UPPER(NAZWA)=UPPER(:N)")
                 .arg(QLatin1String(column)));
    q.setParam(QStringLiteral("L"), location);
    q.setParam(QStringLiteral("S"), section);
    q.setParam(QStringLiteral("N"), name);
    q.open();
    fb::Value v = q.eof() ? fb::Value() : q.field(0);
    q.unprepare();
    tr.commit();
    return v;
}

} // namespace paramstest
