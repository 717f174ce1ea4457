// The detailed VAT register printout over 20,000 purchase documents in two
// registers: the assembly's queries (groups, then the documents of each
// group into the report's rows) against a raw fetch of the same P_REJZAK
// rows. The goal is within 1.5 times. Laying the report out into pages is
// timed apart, with its pages per second.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/VatRegisterRows.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "platform/report/Engine.h"
#include "vat/printout/RegisterPrintout.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace benchvatreg;

const QString kFile = QStringLiteral("vat_register_printout.fdb");

void BM_RegisterAssembly(benchmark::State& state) {
    Session s(kFile);
    int rows = 0;
    for (auto _ : state) {
        vat::RegisterPrintout p(s.dm.IBDatabaseZORV(), s.choices, vat::BuildSelection(s.choices));
        if (p.Prepare() != vat::PrintOutcome::Previewed) state.SkipWithError("nothing prepared");
        rows = static_cast<report::MemoryDataSource*>(p.mainReport()->dataSource())->rowCount();
    }
    if (rows != kDocuments) state.SkipWithError("not every document was read");
}

void BM_RawRegisterFetch(benchmark::State& state) {
    RawRegisterFetch(state, kFile);
}

struct CountingSink : report::PageSink {
    int pages = 0;
    void addPage(report::Page&&) override { ++pages; }
};

void BM_RegisterPages(benchmark::State& state) {
    Session s(kFile);
    vat::RegisterPrintout p(s.dm.IBDatabaseZORV(), s.choices, vat::BuildSelection(s.choices));
    if (p.Prepare() != vat::PrintOutcome::Previewed) state.SkipWithError("nothing prepared");
    int pages = 0;
    for (auto _ : state) {
        CountingSink sink;
        report::Engine(*p.mainReport()).run(sink);
        pages = sink.pages;
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_second"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_RegisterAssembly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawRegisterFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterPages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv, {{"BM_RegisterAssembly", "BM_RawRegisterFetch"}});
}
