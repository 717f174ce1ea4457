// Purchase invoices saved one by one through the invoice save into a register
// that already holds 0, 2,500, 25,000 and 100,000 invoices of the year (with
// their ledger lines and settlements), against the same register, ledger and
// settlement rows written raw with the monthly balances updated by bound
// statements, one commit per invoice in both, on copies of the same database.
// Reports the milliseconds per invoice of each, wall and CPU, and their
// ratios. Goal: the save within twice the raw rows at every size, and no
// growth with the size.
#include "bench/BenchDbMain.h"
#include "bench/InvoiceSaveRows.h"
#include "bench/RegisterFill.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kInvoices = 300;

// Milliseconds of CPU this process has used (the embedded engine's included).
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Per invoice: the wall time and the CPU time (milliseconds); zeros when an invoice was not saved.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

template <int Size> void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        benchsupport::PrepareInvoiceRegister(db);
        benchsupport::FillPurchaseRegister(db, benchsupport::InvoiceYear(), Size);
    });
}

QString database(int size) {
    const QString file = QStringLiteral("faktury_historia_%1.fdb").arg(size);
    switch (size) {
    case 0:
        return testsupport::databaseBuiltOnce(file, build<0>);
    case 2500:
        return testsupport::databaseBuiltOnce(file, build<2500>);
    case 25000:
        return testsupport::databaseBuiltOnce(file, build<25000>);
    case 100000:
        return testsupport::databaseBuiltOnce(file, build<100000>);
    default:
        throw std::invalid_argument("size");
    }
}

// The cost of an invoice saved through the invoice save.
Cost saveInvoices(const QString& source) {
    benchsupport::InvoiceSession s(source, QStringLiteral("zapis.fdb"));
    registers::entry::InvoiceEntry entry(s.dm.IBDatabaseZORV());
    entry.ReadSettings();
    const std::vector<registers::save::SaveRow> rows = benchsupport::InvoiceDecree();
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    for (int i = 1; i <= kInvoices; ++i)
        if (!benchsupport::SaveInvoice(s, entry, rows, i)) return {};
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6 / kInvoices, (cpuMs() - cpu) / kInvoices};
}

// The cost of the same rows written raw.
Cost writeRaw(const QString& source, int size) {
    benchsupport::InvoiceSession s(source, QStringLiteral("raw.fdb"));
    fb::Database& db = s.dm.IBDatabaseZORV();
    // The filled register holds this many invoices in March already.
    const int before = size / 12 + (size % 12 >= 2 ? 1 : 0);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    for (int n = 1; n <= kInvoices; ++n)
        benchsupport::WriteRawInvoice(db, n, before + n);
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6 / kInvoices, (cpuMs() - cpu) / kInvoices};
}

void BM_InvoiceSaveAtRegisterSize(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const QString source = database(size);
    Cost saved, raw;
    for (auto _ : state) {
        saved = saveInvoices(source);
        if (saved.wall == 0) {
            state.SkipWithError("an invoice was not saved");
            return;
        }
        raw = writeRaw(source, size);
    }
    // Wall time follows the disk's load (a commit waits for its writes);
    // the CPU time is the work of the save itself.
    state.counters["register"] = size;
    state.counters["save_ms"] = saved.wall;
    state.counters["raw_ms"] = raw.wall;
    state.counters["ratio"] = saved.wall / raw.wall;
    state.counters["save_cpu_ms"] = saved.cpu;
    state.counters["raw_cpu_ms"] = raw.cpu;
    state.counters["cpu_ratio"] = saved.cpu / raw.cpu;
}
BENCHMARK(BM_InvoiceSaveAtRegisterSize)
    ->Arg(0)
    ->Arg(2500)
    ->Arg(25000)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
