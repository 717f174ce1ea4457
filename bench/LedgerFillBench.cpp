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
// last within 1.5 times the first), the same ratio in processor time (the
// engine runs in the process, so a loaded machine does not change it), the
// pages each of the two batches read and wrote per thousand lines, and the
// cache the last session worked with.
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
        double firstMs = 0, lastMs = 0, firstCpu = 0, lastCpu = 0;
        PageCounts firstPages, lastPages;
        qint64 lastCache = 0;
        for (int first = 0; first < lines; first += benchsupport::detail::kBatch) {
            core::TdmBazaFB dm;
            core::setDmBazaFB(&dm);
            QElapsedTimer t;
            state.ResumeTiming();
            t.start();
            const double cpuBefore = processCpuMs();
            const bool opened = dm.OpenDatabase(QString(), path, QString(), false);
            PageCounts pagesBefore, pagesAfter;
            if (opened) {
                pagesBefore = attachmentPages(dm.IBDatabaseZORV());
                benchsupport::detail::fillBatch(dm.IBDatabaseZORV(), first,
                                                std::min(benchsupport::detail::kBatch, lines - first), lines);
                pagesAfter = attachmentPages(dm.IBDatabaseZORV());
            }
            const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            const double cpu = processCpuMs() - cpuBefore;
            state.PauseTiming();
            const PageCounts pages{pagesAfter.reads - pagesBefore.reads,
                                   pagesAfter.writes - pagesBefore.writes};
            if (!opened) {
                core::setDmBazaFB(nullptr);
                state.SkipWithError("the database did not open");
                return;
            }
            if (first == 0) {
                firstMs = ms;
                firstCpu = cpu;
                firstPages = pages;
            }
            lastMs = ms;
            lastCpu = cpu;
            lastPages = pages;
            lastCache = dm.IBDatabaseZORV().pageBuffers();
            dm.Disconnect();
            core::setDmBazaFB(nullptr);
        }
        const double perBatch = benchsupport::detail::kBatch / 1000.0;
        state.counters["first_batch_ms_per_1000"] = firstMs / perBatch;
        state.counters["last_batch_ms_per_1000"] = lastMs / perBatch;
        state.counters["last_to_first"] = lastMs / firstMs;
        state.counters["last_to_first_cpu"] = lastCpu / firstCpu;
        state.counters["first_batch_page_reads_per_1000"] = firstPages.reads / perBatch;
        state.counters["last_batch_page_reads_per_1000"] = lastPages.reads / perBatch;
        state.counters["first_batch_page_writes_per_1000"] = firstPages.writes / perBatch;
        state.counters["last_batch_page_writes_per_1000"] = lastPages.writes / perBatch;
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
