/*
 * Prepares a database in which operators can log in and offers helpers that fill it with
 * operators, profiles and rights. The prepared file is built once from the common template, and a
 * test works on a copy. During a test two connections are open: dm(), which the login under test
 * uses, and admin_, through which the helpers write. Since they are separate, a helper has to
 * commit before dm() can see its rows.
 */
#include "tests/support/login/LoginFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/windows/fLogowanie.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/Triggers.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace logintest {

void PrepareForLogins(core::TdmBazaFB& dm) {
    schema::EnsureSessionSequence(dm);
    schema::GrantTableRights(dm);
    schema::TdmStartBazy::EnsureOperatorRowGuard(dm);
}

QString loginTemplate() {
    // Resolved before this function takes its own lock, as a first call may build the template
    // under a lock of its own.
    const QString tpl = testsupport::templateDatabase();
    const QString path = testsupport::testDatabaseFolder() + QStringLiteral("/login.fdb");
    if (QFile::exists(path)) return path;
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw std::runtime_error("login template lock");
    // A process that waited for the lock finds the file finished here.
    if (QFile::exists(path)) return path;
    // The final name appears after the last step has succeeded, because its presence alone makes
    // later calls skip the build.
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(tpl, building)) throw std::runtime_error("template could not be copied");
    QFile(building).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // The inner scope ends the connection, the scripted interaction and the working folder
        // before the file is renamed.
        testsupport::WorkingFolder wf;
        core::ScopedScriptedInteraction ui;
        testsupport::resetGlobals();
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().IsAdministrator = true;
        core::TdmBazaFB dm;
        if (!dm.OpenDatabase(QString(), building, QString(), false))
            throw std::runtime_error("login template");
        PrepareForLogins(dm);
        // Any message during preparation fails the build and leaves the final name unused.
        if (!ui.messages().isEmpty()) throw std::runtime_error(ui.messages().join(u'\n').toStdString());
        dm.Disconnect();
        testsupport::resetGlobals();
    }
    if (!QFile::rename(building, path))
        throw std::runtime_error("login template could not be moved in place");
    return path;
}

QString LoginDb::templatePath() {
    return loginTemplate();
}

void LoginDb::SetUp() {
    DbTest::SetUp();
    // A connection apart from dm(), so the helpers keep working as SYSDBA whatever user dm() is
    // connected as.
    admin_ = secondConnection();
    core::TParam& p = core::ParamStore();
    p.WriteValue(QStringLiteral("SerwerBazy"), QString(), core::KindString, core::ScopeIni);
    // Points the stored connection settings at this test's copy, so that a login opens it and no
    // other database.
    p.WriteValue(QStringLiteral("SciezkaDoBazy"), folder(), core::KindString, core::ScopeIni);
    setDatabaseFile(QStringLiteral("test.fdb"));
    ASSERT_EQ(ui().messages(), QStringList());
}

void LoginDb::TearDown() {
    // Both connections to the copy are closed before the base class removes the folder that holds
    // it.
    dm().Disconnect();
    admin_.reset();
    DbTest::TearDown();
}

void LoginDb::setDatabaseFile(const QString& file) {
    core::ParamStore().WriteValue(QStringLiteral("BazaSQL"), file, core::KindString, core::ScopeIni);
}

// The change is committed on return, so transactions that dm() starts afterwards see it.
void LoginDb::adminExec(const QString& sql) {
    fb::Transaction tr(admin());
    fb::Query q(admin(), tr);
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
    q.unprepare();
    tr.commit();
}

// Returns the new IDUZ, drawn from the generator inside the insert and read back through
// RETURNING.
int LoginDb::addOperator(const QString& login, int usrAdmin, int fk, const QString& role,
                         const QString& profile) {
    fb::Transaction tr(admin());
    fb::Query q(admin(), tr);
    q.setSql(QStringLiteral(
        "INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, IMIE, USRADMIN, FK, ROLA, PROFIL, "
        "KOMUNIKAT) VALUES (GEN_ID(GEN_IDUZ, 1), 0, :L, 'Kowalski', 'Jan', :A, :FK, :R, :P, 0) "
        "RETURNING IDUZ"));
    q.setParam(QStringLiteral("L"), login);
    q.setParam(QStringLiteral("A"), usrAdmin);
    q.setParam(QStringLiteral("FK"), fk);
    q.setParam(QStringLiteral("R"), role);
    q.setParam(QStringLiteral("P"), profile);
    q.execute();
    const int id = static_cast<int>(q.field(0).toInt());
    q.unprepare();
    tr.commit();
    // Must follow the commit: dm() is another connection and would not find the new operator's row
    // before it.
    dm().SyncOperatorRoles(login);
    return id;
}

// Profiles share the table and the generator with operators and differ by TYP (1 here, 0 there),
// so their numbers do not clash.
int LoginDb::addProfile(const QString& name) {
    fb::Transaction tr(admin());
    fb::Query q(admin(), tr);
    q.setSql(
        QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, PROFIL, ST) VALUES (GEN_ID(GEN_IDUZ, 1), 1, :P, 0) "
                       "RETURNING IDUZ"));
    q.setParam(QStringLiteral("P"), name);
    q.execute();
    const int id = static_cast<int>(q.field(0).toInt());
    q.unprepare();
    tr.commit();
    return id;
}

// holder is an IDUZ as returned by addOperator or addProfile, so a right can be given to a single
// operator or to a profile.
void LoginDb::addRight(int holder, const QString& rightId, int level, const QString& letters) {
    fb::Transaction tr(admin());
    fb::Query q(admin(), tr);
    q.setSql(QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) "
                            "VALUES (:H, 2, GEN_ID(GNKL_PRAWA_USER, 1), :ID, :N, :C)"));
    q.setParam(QStringLiteral("H"), holder);
    q.setParam(QStringLiteral("ID"), rightId);
    q.setParam(QStringLiteral("N"), level);
    q.setParam(QStringLiteral("C"), letters);
    q.execute();
    q.unprepare();
    tr.commit();
}

// The name and password travel through the globals, as the dialog call takes neither; the result
// is the dialog's own.
bool LoginDb::loginAs(const QString& login, const QString& password) {
    core::g().InputParams.UserName = login;
    core::g().InputParams.Password = password;
    return core::ShowLoginDialog(QString());
}

} // namespace logintest
