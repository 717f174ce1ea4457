// Filling a ledger through its table's triggers and indexes (with its invoices
// and settlements, bench/LedgerFixture.h) in batches of 100,000 lines, one
// transaction each, up to 100,000, 200,000, 500,000 and 1,000,000 lines, on a
// copy of the template with forced writes on. Reports the cost per thousand
// lines over the whole fill and of its last batch: a cost that grows with the
// lines already written shows in the last batch first. The second argument is
// the page cache kept in the database's header (0: the engine's default).
// BM_LedgerFillOpenRoad writes each batch in a session of the program.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

void BM_LedgerFill(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const int cache = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::WorkingFolder folder;
        const QString path = folder.path() + QStringLiteral("fill.fdb");
        QFile::remove(path);
        if (!QFile::copy(testsupport::templateDatabase(), path)) {
            state.SkipWithError("no copy");
            return;
        }
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        benchsupport::detail::setHeader(path, true, cache);
        fb::Database db;
        db.attach(path, benchsupport::detail::sysdba());
        state.ResumeTiming();
        double lastMs = 0;
        QElapsedTimer all;
        all.start();
        for (int first = 0; first < lines; first += benchsupport::detail::kBatch) {
            QElapsedTimer t;
            t.start();
            benchsupport::detail::fillBatch(db, first, std::min(benchsupport::detail::kBatch, lines - first),
                                            lines);
            lastMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
        }
        state.PauseTiming();
        db.detach();
        state.counters["ms_per_1000"] = static_cast<double>(all.nsecsElapsed()) / 1e6 / (lines / 1000.0);
        state.counters["last_batch_ms_per_1000"] = lastMs / (benchsupport::detail::kBatch / 1000.0);
        state.ResumeTiming();
    }
}

// The same fill as a company's ledger grows over many days of work: each
// batch written in a session of its own, the copy opened by the program's own
// open road (TdmBazaFB::OpenDatabase), which fits the page cache to the size
// the database has reached; the benchmark sets no cache. Reports the cost per
// thousand lines of the first and the last batch and their ratio (goal: the
// last within 1.5 times the first) and the cache the last session worked with.
void BM_LedgerFillOpenRoad(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::ResetLoginGlobals();
        testsupport::WorkingFolder folder;
        core::ScopedScriptedInteraction ui;
        const QString path = folder.path() + QStringLiteral("fill.fdb");
        QFile::remove(path);
        if (!QFile::copy(testsupport::templateDatabase(), path)) {
            state.SkipWithError("no copy");
            return;
        }
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        benchsupport::detail::setProperty(path,
                                          {QStringLiteral("prp_write_mode"), QStringLiteral("prp_wm_sync")});
        double firstMs = 0, lastMs = 0;
        qint64 lastCache = 0;
        for (int first = 0; first < lines; first += benchsupport::detail::kBatch) {
            core::TdmBazaFB dm;
            core::setDmBazaFB(&dm);
            QElapsedTimer t;
            state.ResumeTiming();
            t.start();
            const bool opened = dm.OpenDatabase(QString(), path, QString(), false);
            if (opened)
                benchsupport::detail::fillBatch(dm.IBDatabaseZORV(), first,
                                                std::min(benchsupport::detail::kBatch, lines - first), lines);
            const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            state.PauseTiming();
            if (!opened) {
                core::setDmBazaFB(nullptr);
                state.SkipWithError("the database did not open");
                return;
            }
            if (first == 0) firstMs = ms;
            lastMs = ms;
            lastCache = dm.IBDatabaseZORV().pageBuffers();
            dm.Disconnect();
            core::setDmBazaFB(nullptr);
        }
        const double perBatch = benchsupport::detail::kBatch / 1000.0;
        state.counters["first_batch_ms_per_1000"] = firstMs / perBatch;
        state.counters["last_batch_ms_per_1000"] = lastMs / perBatch;
        state.counters["last_to_first"] = lastMs / firstMs;
        state.counters["last_cache_pages"] = static_cast<double>(lastCache);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LedgerFillOpenRoad)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK(BM_LedgerFill)
    ->ArgsProduct({{100000, 200000, 500000, 1000000}, {0, 65536}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
