// A group of 200 account indicators, each summing its 25 accounts from the
// start of the year, over the monthly balances of 5,000 accounts x 12
// months, computed as the program computes it (one block replacing the
// group's month) against raw SQL summing the same accounts of each
// indicator, and against the same sums written with their log and committed
// (the least the group's values cost). Goal: within 1.5x the raw sums, or
// 1.1x the sums written.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/indicators/Indicators.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kIndicators = 200;
constexpr int kAccountsPerIndicator = 25;

QString year() {
    return QString::number(QDate::currentDate().year());
}

QString mask(int row) {
    return QStringLiteral("R%1-").arg(row, 3, 10, QLatin1Char('0'));
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            benchsupport::FillGroupedBalances(db, tr, year(), kIndicators, kAccountsPerIndicator,
                                              QStringLiteral("0, 0, 7 + K, 3 + R"));
            for (int r = 0; r < kIndicators; ++r)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO LWFK (GRUPA, LP, ID, OPIS, TYP, METODA, KOLEJNOSC, OKRES, "
                                   "FORMULA, WARUNEK) VALUES ('B', :L, 'W', 'Wskaźnik', 0, 0, 0, 1, "
                                   "'KWOTA_WN-KWOTA_MA', :W)"),
                    {{QStringLiteral("L"), 10000 + r},
                     {QStringLiteral("W"), QStringLiteral("KONTO STARTING WITH '") + mask(r) + u'\''}});
        });
    });
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(testsupport::databaseBuiltOnce(QStringLiteral("indicators-200.fdb"), build));
        benchsupport::SetActiveMonth(year(), QStringLiteral("12"));
    }
};

// As the indicators window computes its group again and again: the
// computation, with its blocks prepared, is kept from one run to the next.
void BM_IndicatorGroupBlock(benchmark::State& state) {
    Session s;
    const QString p = year() + QStringLiteral(".12");
    statements::indicators::GroupComputation computation(s.dm);
    for (auto _ : state)
        if (!computation.Compute(QStringLiteral("B"), p)) state.SkipWithError("the computation failed");
}

// A computation of its own each run: the blocks compiled every time.
void BM_IndicatorGroupBlockPreparedEachRun(benchmark::State& state) {
    Session s;
    const QString p = year() + QStringLiteral(".12");
    for (auto _ : state)
        if (!statements::indicators::ComputeGroup(s.dm, QStringLiteral("B"), p))
            state.SkipWithError("the computation failed");
}

// Each indicator's accounts summed from the start of the year, one select per indicator.
void BM_RawSumsPerIndicator(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString sql = QStringLiteral("SELECT SUM(KWOTA_WN-KWOTA_MA) FROM FKMIES") + year() +
                        QStringLiteral(" WHERE ROKMC <= :P AND KONTO STARTING WITH :M");
    const QString p = year() + QStringLiteral(".12");
    for (auto _ : state) {
        double total = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            for (int r = 0; r < kIndicators; ++r) {
                q.setParam(QStringLiteral("P"), p);
                q.setParam(QStringLiteral("M"), mask(r));
                q.open();
                total += q.field(0).toDouble();
                q.close();
            }
        });
        benchmark::DoNotOptimize(total);
    }
}

// The least any computation of the group costs: the same sums, the group's
// month replaced by the 200 values and the texts run written to the change
// log, in one transaction committed as the block's is (forced writes).
void BM_RawSumsWrittenPerIndicator(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString p = year() + QStringLiteral(".12");
    const QString group = QStringLiteral("B");
    const QList<statements::indicators::Definition> definitions =
        statements::indicators::ReadDefinitions(db, group);
    const QString logText = QStringLiteral("GRUPA=") + group + QStringLiteral(" ROKMC=") + p + u'\n' +
                            statements::indicators::ComputeBlocks(definitions, p).join(u'\n');
    const QString sql = QStringLiteral("SELECT SUM(KWOTA_WN-KWOTA_MA) FROM FKMIES") + year() +
                        QStringLiteral(" WHERE ROKMC <= :P AND KONTO STARTING WITH :M");
    for (auto _ : state)
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            core::LogLongText(s.dm, tr, QStringLiteral("OBLICZ. WSKAŹNIKÓW"), logText, 150);
            fb::execute(db, tr, QStringLiteral("DELETE FROM WSK_FK WHERE ROKMC=:P AND GRUPA=:G"),
                        {{QStringLiteral("P"), p}, {QStringLiteral("G"), group}});
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::Query insert(db, tr);
            insert.setSql(QStringLiteral("INSERT INTO WSK_FK(ROKMC,TYP,GRUPA,LP,ID,OPIS,KWOTA) "
                                         "VALUES(:ROKMC,0,:GRUPA,:LP,'W',:OPIS,:KWOTA)"));
            for (int r = 0; r < kIndicators; ++r) {
                q.setParam(QStringLiteral("P"), p);
                q.setParam(QStringLiteral("M"), mask(r));
                q.open();
                const fb::Value total = q.field(0);
                q.close();
                fb::bind(insert, {{QStringLiteral("ROKMC"), p},
                                  {QStringLiteral("GRUPA"), group},
                                  {QStringLiteral("LP"), 10000 + r},
                                  {QStringLiteral("OPIS"), QStringLiteral("Wskaźnik")},
                                  {QStringLiteral("KWOTA"), total}});
                insert.execute();
            }
        });
}

BENCHMARK(BM_IndicatorGroupBlock)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_IndicatorGroupBlockPreparedEachRun)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RawSumsPerIndicator)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RawSumsWrittenPerIndicator)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(
        argc, argv,
        {{"BM_IndicatorGroupBlock", "BM_RawSumsPerIndicator"},
         {"BM_IndicatorGroupBlock", "BM_RawSumsWrittenPerIndicator"},
         {"BM_IndicatorGroupBlockPreparedEachRun", "BM_RawSumsWrittenPerIndicator"}});
}
