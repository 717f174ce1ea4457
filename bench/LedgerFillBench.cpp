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

#include "platform/db/Statements.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// Processor time of the whole process: the embedded engine works in it, so
// this is the fill's own work, whatever else loads the machine.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The pages the attachment read and wrote so far.
struct PageCounts {
    double reads = 0, writes = 0;
};

PageCounts attachmentPages(fb::Database& db) {
    const auto row =
        fb::readRow(db, QStringLiteral("SELECT I.MON$PAGE_READS, I.MON$PAGE_WRITES FROM MON$ATTACHMENTS A "
                                       "JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID "
                                       "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    if (!row) return {};
    return {static_cast<double>(row->at(0).toInt()), static_cast<double>(row->at(1).toInt())};
}

// The cost of the first and the last batch of a fill: wall time, processor
// time and the pages read and written, each per thousand lines.
struct Batches {
    struct One {
        double ms = 0, cpu = 0;
        PageCounts pages;
    };
    One first, last;

    void record(bool isFirst, const One& batch) {
        if (isFirst) first = batch;
        last = batch;
    }
    void report(benchmark::State& state) const {
        const double perBatch = benchsupport::detail::kBatch / 1000.0;
        state.counters["first_batch_ms_per_1000"] = first.ms / perBatch;
        state.counters["last_batch_ms_per_1000"] = last.ms / perBatch;
        state.counters["last_to_first"] = last.ms / first.ms;
        state.counters["last_to_first_cpu"] = last.cpu / first.cpu;
        state.counters["first_batch_page_reads_per_1000"] = first.pages.reads / perBatch;
        state.counters["last_batch_page_reads_per_1000"] = last.pages.reads / perBatch;
        state.counters["first_batch_page_writes_per_1000"] = first.pages.writes / perBatch;
        state.counters["last_batch_page_writes_per_1000"] = last.pages.writes / perBatch;
    }
};

// A writable copy of the template in folder to fill; empty when it cannot be made.
QString fillCopy(const testsupport::WorkingFolder& folder) {
    QString path = folder.path() + QStringLiteral("fill.fdb");
    QFile::remove(path);
    if (!QFile::copy(testsupport::templateDatabase(), path)) return {};
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// One batch written over db, measured.
Batches::One measuredBatch(fb::Database& db, int first, int lines) {
    QElapsedTimer t;
    t.start();
    const double cpuBefore = processCpuMs();
    const PageCounts before = attachmentPages(db);
    benchsupport::detail::fillBatch(db, first, std::min(benchsupport::detail::kBatch, lines - first), lines);
    const PageCounts after = attachmentPages(db);
    return {static_cast<double>(t.nsecsElapsed()) / 1e6,
            processCpuMs() - cpuBefore,
            {after.reads - before.reads, after.writes - before.writes}};
}

void BM_LedgerFill(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const int cache = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::WorkingFolder folder;
        const QString path = fillCopy(folder);
        if (path.isEmpty()) {
            state.SkipWithError("no copy");
            return;
        }
        benchsupport::detail::setHeader(path, true, cache);
        fb::Database db;
        db.attach(path, benchsupport::detail::sysdba());
        state.ResumeTiming();
        Batches batches;
        QElapsedTimer all;
        all.start();
        for (int first = 0; first < lines; first += benchsupport::detail::kBatch)
            batches.record(first == 0, measuredBatch(db, first, lines));
        state.PauseTiming();
        db.detach();
        state.counters["ms_per_1000"] = static_cast<double>(all.nsecsElapsed()) / 1e6 / (lines / 1000.0);
        batches.report(state);
        state.ResumeTiming();
    }
}

// The floor of the open road: the same batches, each on a bare attachment of
// its own opened afresh (so each starts with the engine's cache empty, as a
// day's first session does), the cache set in the header before the first.
// What the engine needs to write a batch into a large ledger from a cold
// cache, with nothing of the program around it.
void BM_LedgerFillReopenedBare(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::WorkingFolder folder;
        const QString path = fillCopy(folder);
        if (path.isEmpty()) {
            state.SkipWithError("no copy");
            return;
        }
        benchsupport::detail::setHeader(path, true, benchsupport::detail::kFillPageBuffers);
        Batches batches;
        for (int first = 0; first < lines; first += benchsupport::detail::kBatch) {
            fb::Database db;
            state.ResumeTiming();
            QElapsedTimer t;
            t.start();
            const double cpuBefore = processCpuMs();
            db.attach(path, benchsupport::detail::sysdba());
            Batches::One batch = measuredBatch(db, first, lines);
            batch.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            batch.cpu = processCpuMs() - cpuBefore;
            state.PauseTiming();
            db.detach();
            batches.record(first == 0, batch);
        }
        batches.report(state);
        state.ResumeTiming();
    }
}

// The same fill as a company's ledger grows over many days of work: each
// batch written in a session of its own, the copy opened by the program's own
// open road (TdmBazaFB::OpenDatabase), which fits the page cache to the size
// the database has reached; the benchmark sets no cache. Reports the cost per
// thousand lines of the first and the last batch and their ratio (goal: the
// last within 1.5 times the first), the same ratio in processor time (the
// engine runs in the process, so a loaded machine does not change it), the
// pages each of the two batches read and wrote per thousand lines, the cache
// the last session worked with and what its open cost. Its floor is BM_LedgerFillReopenedBare,
// the same batches each on a bare attachment opened afresh (BM_LedgerFill/N/
// 65536 keeps one attachment, and so its cache, for all batches). Where that
// floor's own last batch costs more than 1.5 times its first, the goal is 1.1
// times the floor's ratio.
void BM_LedgerFillOpenRoad(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::ResetLoginGlobals();
        testsupport::WorkingFolder folder;
        core::ScopedScriptedInteraction ui;
        const QString path = fillCopy(folder);
        if (path.isEmpty()) {
            state.SkipWithError("no copy");
            return;
        }
        benchsupport::detail::setProperty(path,
                                          {QStringLiteral("prp_write_mode"), QStringLiteral("prp_wm_sync")});
        Batches batches;
        qint64 lastCache = 0;
        double lastOpenMs = 0, lastOpenCpu = 0;
        for (int first = 0; first < lines; first += benchsupport::detail::kBatch) {
            core::TdmBazaFB dm;
            core::setDmBazaFB(&dm);
            QElapsedTimer t;
            state.ResumeTiming();
            t.start();
            const double cpuBefore = processCpuMs();
            // The open is part of a day's work: it fits the cache.
            const bool opened = dm.OpenDatabase(QString(), path, QString(), false);
            const double openMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
            const double openCpu = processCpuMs() - cpuBefore;
            Batches::One batch;
            if (opened) batch = measuredBatch(dm.IBDatabaseZORV(), first, lines);
            batch.ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            batch.cpu = processCpuMs() - cpuBefore;
            lastOpenMs = openMs;
            lastOpenCpu = openCpu;
            state.PauseTiming();
            if (!opened) {
                core::setDmBazaFB(nullptr);
                state.SkipWithError("the database did not open");
                return;
            }
            batches.record(first == 0, batch);
            lastCache = dm.IBDatabaseZORV().pageBuffers();
            dm.Disconnect();
            core::setDmBazaFB(nullptr);
        }
        batches.report(state);
        state.counters["last_cache_pages"] = static_cast<double>(lastCache);
        state.counters["last_open_ms"] = lastOpenMs;
        state.counters["last_open_cpu_ms"] = lastOpenCpu;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LedgerFillReopenedBare)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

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
