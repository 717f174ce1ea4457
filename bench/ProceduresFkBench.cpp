// The accounting procedure script for one fiscal year on an embedded
// database: on a copy of the test template (every table of the structure
// check, no accounting procedure yet), and again on a copy that already
// holds them, as every later structure check finds it.
#include "bench/BenchDbMain.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "server/stage/ProceduresFk.h"
#include "tests/support/procs/ProcFixture.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void run(benchmark::State& state, bool proceduresThere) {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    const QString source = proceduresThere ? accprocs::procedureTemplate() : testsupport::templateDatabase();
    const QString work = wf.path() + QStringLiteral("bench.fdb");
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::resetGlobals();
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().IsAdministrator = true;
        core::ParamStore().StationNumber = 1;
        QFile::remove(work);
        QFile::copy(source, work);
        QFile(work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        core::TdmBazaFB dm;
        core::setDmBazaFB(&dm);
        if (!dm.OpenDatabase(QString(), work, QString(), false))
            throw std::runtime_error("copy did not open");
        ui.clear();
        state.ResumeTiming();

        server::CreateProceduresFk(dm, accprocs::templateYear());

        state.PauseTiming();
        if (!ui.messages().isEmpty()) state.SkipWithError("the script reported an error");
        dm.Disconnect();
        core::setDmBazaFB(nullptr);
        state.ResumeTiming();
    }
}

void BM_ProceduresFkFirstRun(benchmark::State& state) {
    run(state, false);
}
void BM_ProceduresFkReRun(benchmark::State& state) {
    run(state, true);
}

BENCHMARK(BM_ProceduresFkFirstRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProceduresFkReRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
