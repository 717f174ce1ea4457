// The company shops' turnovers of one month by PWM_SKLEPY762_ over 200,000
// ledger lines (100 shop accounts among 1,000 accounts, ten registers),
// against the same grouped SELECT of the lines alone.
// Goal: the procedure within 2 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "core/globals/Globals.h"
#include "server/trade/StockProcedureTexts.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

constexpr int kLines = 200000;
const int kYear = QDate::currentDate().year();
const QDate kFrom(kYear, 3, 1), kTo(kYear, 3, 31);

// One account in ten is a shop's ("236-" + three digits); the lines spread
// over the whole year and over the registers of every bucket and a few
// others. Written once per build of the test databases, as the sales blocks'
// items are.
void build(const QString& path) {
    benchsupport::BuildFilledCopy(
        path, [](core::TdmBazaFB&) {},
        [&](fb::Database& db, fb::Transaction& tr) {
            const QString y = QString::number(kYear);
            fb::execute(
                db, tr,
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO FK_%2 (KLUCZ, KONTO, REJ, DATA, KWOTA_WN, KWOTA_MA, TYP_FK) VALUES (:I + 1, "
                    "IIF(MOD(:I, 10) = 0, '236-', '201-') || LPAD(CAST(MOD(:I / 10, 100) AS VARCHAR(3)), 3, "
                    "'0'), "
                    "DECODE(MOD(:I, 12), 0, 500, 1, 6, 2, 502, 3, 505, 4, 104, 5, 4, 6, 5, 7, 7, 8, 214, "
                    "9, 0, 10, 300, 120), DATEADD(MOD(:I, 365) DAY TO DATE '%2-01-01'), MOD(:I, 97), "
                    "MOD(:I, 89), IIF(MOD(:I, 13) = 0, '2', '1')); I = I + 1; END END")
                    .arg(kLines)
                    .arg(y));
            fb::execute(
                db, tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100) DO BEGIN "
                               "INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0) VALUES "
                               "('236-' || LPAD(CAST(:I AS VARCHAR(3)), 3, '0'), '%1.03', 1000 + :I, 0); I = "
                               "I + 1; END END")
                    .arg(y));
        });
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("shop-turnovers-200k.fdb"), build));
        server::trade::Submit(
            dm, server::trade::PWM_SKLEPY762_(server::trade::Context::forYear(QString::number(kYear))));
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

int readAll(fb::Database& db, const QString& sql) {
    return benchsupport::CountRowsOf(db, sql, {{QStringLiteral("OD"), kFrom}, {QStringLiteral("DO"), kTo}});
}

void BM_TurnoversByProcedure(benchmark::State& state) {
    Database d;
    const QString sql = QStringLiteral("SELECT * FROM PWM_SKLEPY762_%1(:OD, :DO)").arg(kYear);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = readAll(d.db(), sql));
    state.counters["rows"] = rows;
}

void BM_GroupedLinesAlone(benchmark::State& state) {
    Database d;
    const QString sql =
        QStringLiteral("SELECT KONTO, REJ, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_%1 WHERE DATA >= :OD AND "
                       "DATA <= :DO AND KONTO STARTING WITH '236' AND TYP_FK = '1' AND REJ <> 0 "
                       "GROUP BY KONTO, REJ ORDER BY KONTO, REJ")
            .arg(kYear);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = readAll(d.db(), sql));
    state.counters["rows"] = rows;
}

BENCHMARK(BM_TurnoversByProcedure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GroupedLinesAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
