// The trade groups of the procedure stage for one year (the pricing group
// and the stock-card group) on a copy of the test template, against the same
// statements, captured once, run by isql-fb on another copy. The isql run
// includes starting the program and attaching; BM_IsqlAttachOnly gives that
// part alone.
#include "bench/BenchDbMain.h"
#include "bench/IsqlRun.h"
#include "core/db/ScriptText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "schema/procedures/ScriptSubmission.h"
#include "server/trade/TradeGroups.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Times the trade groups run over the program's own connection against their recorded statements
// fed to isql-fb. The direct benchmark opens a fresh template copy in each iteration with the
// clock stopped, then times runTradeStage. For the isql side the same runTradeStage runs once
// under a recorder before the loop, its statements become a script file, and the loop times the
// runs of that script. Globals are set and the data module is registered before the groups run.
QString year() {
    return QString::number(QDate::currentDate().year());
}

// The month is written month first and without a dot, so 052025 in 2025. The reset comes first so
// that the values set after it stand.
void prepareGlobals() {
    testsupport::resetGlobals();
    core::g().DbUserName = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = true;
    core::g().ActiveMonth = QStringLiteral("05") + year();
    core::g().ActiveYear = year();
    core::ParamStore().StationNumber = 1;
}

void copyTemplate(const QString& work) {
    // QFile::copy refuses to overwrite, so the copy of the iteration before has to go first.
    QFile::remove(work);
    if (!QFile::copy(testsupport::templateDatabase(), work)) throw std::runtime_error("template not copied");
    // QFile::copy carries the permissions over, so a read-only template would otherwise give a
    // read-only database.
    QFile(work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void runTradeStage(core::TdmBazaFB& dm) {
    server::CreateProceduresDiscounts(dm, year());
    server::CreateProceduresStockCards(dm, year());
}

// The statements the trade groups submit, as an isql script.
QString capturedScript(const QString& work) {
    prepareGlobals();
    copyTemplate(work);
    core::TdmBazaFB dm;
    core::setDmBazaFB(&dm);
    if (!dm.OpenDatabase(QString(), work, QString(), false)) throw std::runtime_error("copy did not open");
    QStringList statements;
    {
        schema::ScopedScriptRecorder recorder(
            [&statements](const QString& script) { statements << core::SplitScript(script); });
        runTradeStage(dm);
    }
    dm.Disconnect();
    core::setDmBazaFB(nullptr);
    // Procedure bodies contain semicolons, so the terminator is switched to ^. Statements A and B
    // come out as A, ^, B, ^, each on its own line, the last one closed too.
    return QStringLiteral("SET TERM ^ ;\n") + statements.join(QStringLiteral("\n^\n")) +
           QStringLiteral("\n^\n");
}

void BM_TradeStage(benchmark::State& state) {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    const QString work = wf.path() + QStringLiteral("bench.fdb");
    for (auto _ : state) {
        state.PauseTiming();
        prepareGlobals();
        copyTemplate(work);
        core::TdmBazaFB dm;
        core::setDmBazaFB(&dm);
        if (!dm.OpenDatabase(QString(), work, QString(), false))
            throw std::runtime_error("copy did not open");
        ui.clear();
        state.ResumeTiming();

        runTradeStage(dm);

        state.PauseTiming();
        // The messages were cleared after the open, so one found here came from the stage itself.
        if (!ui.messages().isEmpty()) state.SkipWithError("the stage reported an error");
        dm.Disconnect();
        // The global pointer is dropped before dm, which is local to the iteration, is destroyed.
        core::setDmBazaFB(nullptr);
        state.ResumeTiming();
    }
}

void isqlBenchmark(benchmark::State& state, bool withStatements) {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    const QString work = wf.path() + QStringLiteral("bench.fdb");
    const QString script = wf.path() + QStringLiteral("trade.sql");
    benchsupport::WriteIsqlScript(script,
                                  withStatements ? capturedScript(work) : QStringLiteral("SET TERM ^ ;\n"));
    for (auto _ : state) {
        state.PauseTiming();
        // A new copy for each run also replaces the one capturedScript worked on.
        copyTemplate(work);
        state.ResumeTiming();
        if (!benchsupport::RunIsqlScript(script, work)) state.SkipWithError("isql-fb failed");
    }
}

void BM_TradeStageThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_TradeStage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TradeStageThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
