// The per-invoice debt balance over 200,000 settlement rows of 2,000
// contractors, zero contractors omitted (both lists opened and read to the
// end, the record filter applied), against the same two statements with the
// same values fetched by isql-fb. The isql run includes starting the program
// and attaching; BM_IsqlAttachOnly gives that part alone.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/DebtBalanceData.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "receivables/balance/DebtBalance.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContractors = 2000;
constexpr int kRows = 200000;

void build(const QString& path) {
    benchsupport::BuildDebtBalanceRows(path, kContractors, kRows);
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("saldo200k-v2.fdb"), build);
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = false; // no statement files
        OpenInPlace(database());
    }
};

void BM_DebtBalancePerInvoice(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    int rows = 0;
    for (auto _ : state) {
        receivables::BalanceChoices c = benchsupport::DebtBalanceChoices();
        if (!queries.PrepareBalanceQueries(c, 1)) state.SkipWithError("the run stopped");
        queries.QueryDane().fetchAll();
        rows = queries.QueryDane().fetchedCount();
    }
    state.counters["rows"] = rows;
}

void isqlBenchmark(benchmark::State& state, bool withStatements) {
    testsupport::WorkingFolder wf;
    const QString db = database();
    QString text;
    if (withStatements) {
        const receivables::BalanceChoices c = benchsupport::DebtBalanceChoices();
        text = QStringLiteral("SET LIST OFF;\nSET HEADING OFF;\n") +
               benchsupport::LiteralBalanceStatement(receivables::ZeroBalanceStatement(c, 2)) +
               QStringLiteral(";\n") +
               benchsupport::LiteralBalanceStatement(receivables::MainStatement(c, 2)) +
               QStringLiteral(";\n");
    }
    benchsupport::MeasureIsqlScript(state, wf.path() + QStringLiteral("saldo.sql"), text, db);
}

void BM_DebtBalanceThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_DebtBalancePerInvoice)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DebtBalanceThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
