/*
 * Builds the shared test databases on first use and gives a test its own copy in a temporary
 * folder. A request goes through buildOnce, which returns an existing file at once or builds it
 * under a lock file. The builders and the fixture work on process-wide state (the globals, the
 * profile overrides, ZORV_DIR and the parameter store), so they reset it before they start and
 * again when they finish. For that reason a fixture must ask for its template before it sets up
 * any state of its own.
 */
#include "tests/support/TestDb.h"

#include "app/Startup.h"
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Udfs.h"
#include "server/accounting/KeysAndSemaphores.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace testsupport {

// The profile overrides are cleared by a call of their own, as replacing Globals does not reach
// them. The parameter store is left alone here; WorkingFolder resets that.
void resetGlobals() {
    core::g() = core::Globals{};
    core::clearProfileOverrides();
}

WorkingFolder::WorkingFolder() {
    // Kept so that the destructor can hand an enclosing WorkingFolder its directory back.
    oldDir_ = qgetenv("ZORV_DIR");
    qputenv("ZORV_DIR", dir_.path().toUtf8());
    core::ResetParamStore(path() + QStringLiteral("firma"));
}

WorkingFolder::~WorkingFolder() {
    // A folder opened inside another (a database built on first use) gives
    // the outer one back its settings.
    if (oldDir_.isEmpty()) {
        // An empty saved value counts as "was not set": the variable is removed and the store goes
        // back to firma in the current directory.
        qunsetenv("ZORV_DIR");
        core::ResetParamStore(QDir::currentPath() + QStringLiteral("/firma"));
    } else {
        qputenv("ZORV_DIR", oldDir_);
        core::ResetParamStore(QString::fromUtf8(oldDir_) + QStringLiteral("/firma"));
    }
}

namespace {
void buildBare(const QString& path) {
    WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    resetGlobals();
    core::g().DbUserName = QStringLiteral("SYSDBA");
    core::ParamStore().StationNumber = 1;
    // buildOnce takes the mere presence of path as proof of a finished database, so the work is
    // done under another name until it is complete.
    const QString building = path + QStringLiteral(".building");
    // Drops what an interrupted build may have left, so that the open below creates a new file.
    QFile::remove(building);
    {
        core::TdmBazaFB dm;
        dm.DeclareStandardUdfsHook = schema::DeclareStandardUdfs;
        dm.OpenDatabase(QString(), building, QString(), false); // creates, then stops as a first start does
        // The creating open leaves the stop flag up; it is lowered so that the next open runs as a
        // second start.
        core::g().StopStartup = false;
        if (!dm.OpenDatabase(QString(), building, QString(), false))
            throw std::runtime_error(
                ("template database did not open: " + ui.messages().join('\n')).toStdString());
        schema::TdmStartBazy start;
        start.EnsureStartupTables(dm);
        server::CreateKeysAndSemaphores(dm);
        // The connection is given up before the rename below moves the database file.
        dm.Disconnect();
    }
    if (!QFile::rename(building, path))
        throw std::runtime_error("template database could not be moved in place");
    resetGlobals();
}

// The template goes the road of a new user's database: two starts by the
// administrator on an empty working folder. The first creates the database
// and ends; the second runs the start-up check (the login's objects, the
// first-use tables with their rows, among them the price names that give the
// goods card its price columns) and then the structure check it scheduled.
void buildTemplate(const QString& path) {
    WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    resetGlobals();
    core::TParam& p = core::ParamStore();
    p.StationNumber = 1;
    const QString file = QStringLiteral("nowa.fdb");
    p.WriteValue(QStringLiteral("SerwerBazy"), QString(), core::KindString, core::ScopeIni);
    p.WriteValue(QStringLiteral("SciezkaDoBazy"), wf.path(), core::KindString, core::ScopeIni);
    p.WriteValue(QStringLiteral("BazaSQL"), file, core::KindString, core::ScopeIni);
    // Reads ui when called, so the error text holds the messages gathered up to the step that
    // failed.
    auto failure = [&ui](const char* what) {
        return std::runtime_error(
            (QString::fromLatin1(what) + QStringLiteral(" of the template: ") + ui.messages().join(u'\n'))
                .toStdString());
    };
    {
        schema::TdmStartBazy dmStart;
        core::TdmBazaFB dm;
        core::setDmBazaFB(&dm);
        core::ConnectCentralModule(dm);
        // Fresh globals stand for a new process: the stop and terminate flags of the first start
        // must not leak into the second.
        auto start = [&] {
            core::g() = core::Globals{};
            core::g().InputParams.UserName = QStringLiteral("SYSDBA");
            dmStart.CheckDatabaseAtStart(dm);
        };
        start();
        // Creation counts as done when the start asks to stop and to terminate and leaves exactly
        // this one message; anything more or less fails the build.
        if (!core::g().StopStartup || !core::g().TerminateRequested ||
            ui.messages() != QStringList{QStringLiteral("Baza została założona.Uruchom ponownie program")})
            throw failure("creation");
        ui.clear();
        start();
        // The marker has to be 7777 here and 0 after RunDueStructureCheck; the two tests together
        // show that the check was due and has run.
        if (core::g().StopStartup || core::g().UpgradeMarker != 7777 || !ui.messages().isEmpty())
            throw failure("first start");
        core::TfmGlMenu::RunDueStructureCheck();
        // Success is reported through a modal window, not through messages(), so the last log
        // entry and the text in the globals are examined instead.
        const bool told = !ui.log().empty() &&
                          ui.log().back().kind == core::ScriptedInteraction::Kind::Modal &&
                          ui.log().back().caption == u"KOMUNIKAT" &&
                          core::g().InfoMessage == u"Tabele i procedury przygotowane";
        if (!ui.messages().isEmpty() || !told || !dm.connected() || core::g().UpgradeMarker != 0)
            throw failure("structure check");
        if (!dm.IBDatabaseZORV().forcedWrites()) throw failure("forced writes after the structure check");
        dm.Disconnect();
        core::setDmBazaFB(nullptr);
    }
    // The file must leave the working folder while wf is alive, since QTemporaryDir deletes its
    // contents on destruction.
    if (!QFile::rename(wf.path() + file, path))
        throw std::runtime_error("template database could not be moved in place");
    resetGlobals();
}

QString buildOnce(const QString& file, void (*build)(const QString&)) {
    const QString dir = testDatabaseFolder();
    const QString path = dir + u'/' + file;
    if (QFile::exists(path)) return path;
    QLockFile lock(path + QStringLiteral(".lock"));
    // Zero switches off ageing, so a build that takes longer than Qt's default of 30 seconds does
    // not lose its lock to a waiting process.
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw std::runtime_error("template lock");
    // Looked up again under the lock: another process may have built the file while this one
    // waited.
    if (!QFile::exists(path)) build(path);
    return path;
}
} // namespace

QString testDatabaseFolder() {
    // The databases hold the per-year objects of the year of the day they
    // are built, which is the year the tests take from the clock: a run that
    // passes into a new year builds that year's set beside the old one.
    const QString dir =
        QStringLiteral(ZORV_TEST_DB_DIR) + u'/' + QString::number(QDate::currentDate().year());
    QDir().mkpath(dir);
    return dir;
}

QString databaseBuiltOnce(const QString& file, void (*build)(const QString&)) {
    return buildOnce(file, build);
}

void buildFromTemplate(const QString& path, const std::function<void(core::TdmBazaFB&)>& prepare) {
    // Fetched before any state is set: a first call builds the template, which resets the globals
    // and would wipe the settings below.
    const QString base = templateDatabase();
    WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    resetGlobals();
    core::g().DbUserName = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = true;
    core::ParamStore().StationNumber = 1;
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    if (!QFile::copy(base, building)) throw std::runtime_error("template could not be copied");
    // QFile::copy carries the permissions of the source over, so write access is granted
    // explicitly.
    QFile(building).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        core::TdmBazaFB dm;
        core::setDmBazaFB(&dm);
        if (!dm.OpenDatabase(QString(), building, QString(), false))
            throw std::runtime_error(("copy of the template did not open: " + path).toStdString());
        prepare(dm);
        // A message counts as a failed build. The throw skips the rename, path stays absent, and
        // the next call starts again from the template.
        if (!ui.messages().isEmpty())
            throw std::runtime_error((path + QStringLiteral(": ") + ui.messages().join('\n')).toStdString());
        dm.Disconnect();
        core::setDmBazaFB(nullptr);
    }
    if (!QFile::rename(building, path))
        throw std::runtime_error(("could not be moved in place: " + path).toStdString());
    resetGlobals();
}

QString bareDatabase() {
    return buildOnce(QStringLiteral("bare.fdb"), buildBare);
}

QString templateDatabase() {
    return buildOnce(QStringLiteral("template.fdb"), buildTemplate);
}

void DbTest::SetUp() {
    resetGlobals();
    // Asked for before the folder and the globals are set up, because a first call may build a
    // database and reset the globals when it ends.
    const QString tpl = templatePath();
    folder_ = std::make_unique<WorkingFolder>();
    dbPath_ = folder_->path() + QStringLiteral("test.fdb");
    ASSERT_TRUE(QFile::copy(tpl, dbPath_));
    QFile(dbPath_).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ui_ = std::make_unique<core::ScopedScriptedInteraction>();
    core::g().DbUserName = QStringLiteral("SYSDBA");
    core::g().UserLogin = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = true;
    core::ParamStore().StationNumber = 1;
    dm_ = std::make_unique<core::TdmBazaFB>();
    core::setDmBazaFB(dm_.get());
    // Replaces the pause between semaphore attempts by nothing, so that tests do not wait in real
    // time.
    dm_->SemaphoreSleep = [](int) {};
    ASSERT_TRUE(dm_->OpenDatabase(QString(), dbPath_, QString(), false))
        << ui_->messages().join('\n').toStdString();
    // Messages from opening the database are dropped; a test starts with an empty list.
    ui_->clear();
}

void DbTest::TearDown() {
    // The module goes before the folder, because the open database file lies inside it.
    dm_.reset();
    core::setDmBazaFB(nullptr);
    ui_.reset();
    folder_.reset();
    resetGlobals();
}

// The caller owns the connection. It has transactions of its own, so it sees what dm() has
// committed and not what is still pending.
std::unique_ptr<fb::Database> DbTest::secondConnection() const {
    auto db = std::make_unique<fb::Database>();
    db->attach(dbPath_, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    return db;
}

void DbTest::exec(const QString& sql) {
    fb::Transaction tr(dm_->IBDatabaseZORV());
    fb::Query q(dm_->IBDatabaseZORV(), tr);
    // Keeps colons in the statement, as in a trigger or procedure body, from being read as
    // parameters.
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
    q.unprepare();
    tr.commit();
}

fb::Value DbTest::scalar(const QString& sql) {
    fb::Transaction tr(dm_->IBDatabaseZORV());
    fb::Query q(dm_->IBDatabaseZORV(), tr);
    q.setSql(sql);
    q.open();
    // The first field of the first row, or a default-made Value when the select gives no row. It
    // is taken before unprepare ends the statement.
    fb::Value v = q.eof() ? fb::Value() : q.field(0);
    q.unprepare();
    tr.commit();
    return v;
}

} // namespace testsupport
