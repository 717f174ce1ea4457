// The turnover-and-balance statement (mode 2, every account) over ledgers of
// 10,000, 100,000 and 1,000,000 lines of 2,000 accounts (bench/LedgerFixture.h),
// prepared as the program prepares it (one block filling the login's rows),
// against one GROUP BY over the same lines and against the block's two grouped
// SELECTs run raw, each read to the end. Goal: within 1.5 times the GROUP BY.
//
// The statement writes one row per printed account for the printout to read.
// The least that costs: the one GROUP BY with each account's sums written as
// a row of the work table (BM_OneGroupByWrittenPerAccount). With 2,000
// accounts over 10,000 lines, writing the rows costs about as much as
// summing the lines, so at that size no statement of this kind comes within
// 1.5 times the GROUP BY; from 100,000 lines on the lines outweigh the rows.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "ledger_reports/turnover/TurnoverStatement.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSession = 7;

ledger_reports::StatementPeriod period() {
    return {benchsupport::LedgerYear(), benchsupport::LedgerMonth(), benchsupport::LedgerOpeningMonth(),
            kSession};
}

struct Session : benchsupport::Session {
    explicit Session(int lines) {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(benchsupport::LedgerDatabase(lines));
    }
};

void BM_TurnoverBlock(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!ledger_reports::PrepareTurnoverTable(s.dm, {}, 2, period()))
            state.SkipWithError("the run failed");
}

qint64 readAll(fb::Database& db, const QStringList& selects, const QStringList& months) {
    qint64 rows = 0;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        for (int i = 0; i < selects.size(); ++i) {
            fb::Query q(db, tr);
            q.setSql(selects[i]);
            q.setParam(QStringLiteral("P"), months[i]);
            for (q.open(); !q.eof(); q.next())
                ++rows;
        }
    });
    return rows;
}

// The year's lines up to the month summed by account: the least any statement of them reads.
void BM_OneGroupBy(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    const QString fk = QStringLiteral("FK_") + benchsupport::LedgerYear();
    const QStringList select{QStringLiteral("SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") + fk +
                             QStringLiteral(" WHERE ROKMC <= :P AND TYP_FK = '1' GROUP BY KONTO")};
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(s.dm.IBDatabaseZORV(), select, {period().active}));
}

void BM_TwoGroupedSelectsRaw(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    const QString fk = QStringLiteral("FK_") + benchsupport::LedgerYear();
    const QStringList selects{
        QStringLiteral("SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") + fk +
            QStringLiteral(" WHERE ROKMC = :P AND REJ = 0 AND TYP_FK = '1' GROUP BY KONTO"),
        QStringLiteral("SELECT KONTO, SUM(KWOTA_WN * (1 - SIGN(REJ))), SUM(KWOTA_MA * (1 - SIGN(REJ))), "
                       "SUM(KWOTA_WN * SIGN(REJ)), SUM(KWOTA_MA * SIGN(REJ)) FROM ") +
            fk + QStringLiteral(" WHERE ROKMC = :P AND TYP_FK = '1' GROUP BY KONTO")};
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(s.dm.IBDatabaseZORV(), selects, {period().first, period().active}));
}

// The one GROUP BY, each account's sums written as a row of the work table in
// the same transaction, as the statement's block writes its rows.
void BM_OneGroupByWrittenPerAccount(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString fk = QStringLiteral("FK_") + benchsupport::LedgerYear();
    const QString block = benchsupport::OneGroupByWrittenBlock(fk);
    for (auto _ : state)
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setParamCheck(false);
            q.setSql(block);
            q.setParam(0, period().active);
            q.setParam(1, kSession);
            q.execute();
        });
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(BM_TurnoverBlock)->Apply(sizes);
BENCHMARK(BM_OneGroupBy)->Apply(sizes);
BENCHMARK(BM_TwoGroupedSelectsRaw)->Apply(sizes);
BENCHMARK(BM_OneGroupByWrittenPerAccount)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(
        argc, argv,
        {{"BM_TurnoverBlock", "BM_OneGroupByWrittenPerAccount"}, {"BM_TurnoverBlock", "BM_OneGroupBy"}});
}
