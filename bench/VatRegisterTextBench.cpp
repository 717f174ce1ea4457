// The VAT register on a text printer over 20,000 purchase documents in two
// registers: the page files of the detailed style written from the group and
// document queries against a raw fetch of the same P_REJZAK rows. The goal is
// within 2 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/VatRegisterRows.h"
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "vat/text/RegisterText.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace benchvatreg;

const QString kFile = QStringLiteral("vat_register_text.fdb");

void BM_RegisterText(benchmark::State& state) {
    Session s(kFile);
    QTemporaryDir dir;
    core::g().TextPrinterPageLines = 70;
    for (auto _ : state)
        vat::WriteRegisterText(s.dm.IBDatabaseZORV(), s.choices, vat::BuildSelection(s.choices),
                               QStringLiteral("HEAD"), dir.filePath(QStringLiteral("wRZ1")));
    state.counters["pages"] = static_cast<double>(QDir(dir.path()).entryList(QDir::Files).size());
}

void BM_RawRegisterFetch(benchmark::State& state) {
    RawRegisterFetch(state, kFile);
}

BENCHMARK(BM_RegisterText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawRegisterFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
