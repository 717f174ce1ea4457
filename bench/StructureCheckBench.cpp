// The structure check a new user waits for: the administrator's first start
// on an empty working folder creates the database, the second start logs in
// and runs the unattended check (first check); a later start that asks for it
// again runs it on the built database (repeat check). Both end with the
// reconnection of the central module, as the main window's start does.
#include "admin/windows/fInicjujTabele.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/windows/RegisterWindows.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/Udfs.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One working folder with a database brought as far as the second start
// leaves it: created, logged into, the check scheduled.
class NewDatabase {
public:
    NewDatabase() {
        testsupport::resetGlobals();
        core::TParam& p = core::ParamStore();
        p.StationNumber = 1;
        p.WriteValue(QStringLiteral("SerwerBazy"), QString(), core::KindString, core::ScopeIni);
        p.WriteValue(QStringLiteral("SciezkaDoBazy"), folder_.path(), core::KindString, core::ScopeIni);
        p.WriteValue(QStringLiteral("BazaSQL"), QStringLiteral("nowa.fdb"), core::KindString, core::ScopeIni);
        core::setDmBazaFB(&dm_);
        dm_.DeclareStandardUdfsHook = schema::DeclareStandardUdfs;
        dm_.GrantTableRightsHook = schema::GrantTableRights;
        dm_.StructureCheckHook = admin::TfmInicjujTabele::CheckStructure;
        start();
        if (!core::g().StopStartup) throw std::runtime_error("the first start did not create the database");
        ui_.clear();
        start();
        if (core::g().StopStartup || core::g().UpgradeMarker != 7777)
            throw std::runtime_error("the second start did not schedule the structure check: " +
                                     ui_.messages().join(QStringLiteral(" | ")).toStdString());
    }
    ~NewDatabase() {
        dm_.Disconnect();
        core::setDmBazaFB(nullptr);
        testsupport::resetGlobals();
    }
    // The unattended check; false when it reported anything but its closing message.
    bool check() {
        ui_.clear();
        dm_.ReinitializeTables();
        return ui_.messages().isEmpty() && core::g().InfoMessage == u"Tabele i procedury przygotowane" &&
               dm_.connected();
    }
    bool forcedWrites() {
        fb::Transaction tr(dm_.IBDatabaseZORV());
        fb::Query q(dm_.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE"));
        q.open();
        const bool on = q.field(0).toInt() == 1;
        q.unprepare();
        tr.commit();
        return on;
    }

private:
    void start() {
        core::g() = core::Globals{};
        core::g().InputParams.UserName = QStringLiteral("SYSDBA");
        core::g().InputParams.Password = QStringLiteral("x");
        start_.CheckDatabaseAtStart(dm_);
    }
    testsupport::WorkingFolder folder_;
    core::ScopedScriptedInteraction ui_;
    schema::TdmStartBazy start_;
    core::TdmBazaFB dm_;
};

void BM_FirstCheckOnANewDatabase(benchmark::State& state) {
    bool forced = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<NewDatabase>();
        state.ResumeTiming();
        const bool ok = db->check();
        state.PauseTiming();
        forced = forced && db->forcedWrites();
        db.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the first check reported an error");
            break;
        }
    }
    // 1 when every database ended with forced writes on.
    state.counters["forced_writes"] = forced ? 1 : 0;
}

void BM_RepeatCheck(benchmark::State& state) {
    NewDatabase db;
    if (!db.check()) {
        state.SkipWithError("the first check reported an error");
        return;
    }
    for (auto _ : state) {
        if (!db.check()) {
            state.SkipWithError("the repeat check reported an error");
            break;
        }
    }
    state.counters["forced_writes"] = db.forcedWrites() ? 1 : 0;
}

BENCHMARK(BM_FirstCheckOnANewDatabase)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RepeatCheck)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::RegisterWindows(); // the login window, which the starts go through
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
