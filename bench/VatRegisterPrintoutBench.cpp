// The detailed VAT register printout over 20,000 purchase documents in two
// registers: the assembly's queries (groups, then the documents of each
// group into the report's rows) against a raw fetch of the same P_REJZAK
// rows, and against the same fetch keeping its rows. The goal is within 1.3
// times the fetch, or 1.1 times the fetch that keeps its rows. Laying the report out into pages is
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

// The same fetch with every row kept, as any printout laid out from rows in
// memory keeps them (the report's data source): what that costs of the
// process's memory is part of the least the printout can cost.
void BM_RawRegisterFetchKept(benchmark::State& state) {
    Session s(kFile);
    fb::Database& db = s.dm.IBDatabaseZORV();
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::vector<fb::Value>> kept;
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT * FROM P_REJZAK(1, :D1, :D2, 0, 99999999, :D2, :D0, 0, :P) WHERE REJ IN "
                           "(61, 62) ORDER BY REJ, DATA_WPLYWU, LP_REJ"));
        q.setParam(QStringLiteral("D1"), s.choices.from);
        q.setParam(QStringLiteral("D2"), s.choices.to);
        q.setParam(QStringLiteral("D0"), QDate(1899, 12, 30));
        q.setParam(QStringLiteral("P"), period());
        for (q.open(); !q.eof(); q.next()) {
            std::vector<fb::Value> row;
            row.reserve(static_cast<size_t>(q.fieldCount()));
            for (int i = 0; i < q.fieldCount(); ++i)
                row.push_back(q.field(i));
            kept.push_back(std::move(row));
        }
        q.close();
        tr.commit();
        rows = kept.size();
    }
    if (rows != kDocuments) state.SkipWithError("not every document was read");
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
BENCHMARK(BM_RawRegisterFetchKept)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RegisterPages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(
        argc, argv,
        {{"BM_RegisterAssembly", "BM_RawRegisterFetch"}, {"BM_RegisterAssembly", "BM_RawRegisterFetchKept"}});
}
