// 10,000 purchase invoices of four decree lines saved one by one through the
// invoice save, against the same register, ledger and settlement rows
// inserted straight with the monthly balances updated by bound statements,
// one commit per invoice in both. Goal: the save within twice the raw time.
#include "bench/BenchDbMain.h"
#include "bench/InvoiceSaveRows.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 10000;

void build(const QString& path) {
    testsupport::buildFromTemplate(
        path, [](core::TdmBazaFB& dm) { benchsupport::PrepareInvoiceRegister(dm.IBDatabaseZORV()); });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("faktury_zapis.fdb"), build);
}

void BM_InvoiceSave(benchmark::State& state) {
    // Each benchmark saves into a copy of its own.
    benchsupport::InvoiceSession s(database(), QStringLiteral("zapis.fdb"));
    registers::entry::InvoiceEntry entry(s.dm.IBDatabaseZORV());
    entry.ReadSettings();
    const std::vector<registers::save::SaveRow> rows = benchsupport::InvoiceDecree();
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            if (!benchsupport::SaveInvoice(s, entry, rows, ++n)) {
                state.SkipWithError("an invoice was not saved");
                return;
            }
        }
    }
    state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_InvoiceSave)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RawInvoiceRows(benchmark::State& state) {
    benchsupport::InvoiceSession s(database(), QStringLiteral("zapis.fdb"));
    fb::Database& db = s.dm.IBDatabaseZORV();
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            ++n;
            benchsupport::WriteRawInvoice(db, n, n);
        }
    }
    state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_RawInvoiceRows)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
