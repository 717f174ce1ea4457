// Eight stations (eight connections, one thread each) saving documents through
// the save seam, each document numbered from a gapless counter of LICZNIKDOK:
// all eight on one shared counter, against each on a counter of its own.
// Reports saves per second (the "saves/s" counter). A save writes a header
// that carries the number and lines that carry only the document's key, as
// the register documents do.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kStations = 8;
constexpr int kSavesPerStation = 100;
constexpr int kLinesPerDocument = 10;

void prepare(fb::Database& db) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr,
                    QStringLiteral("CREATE TABLE BENCH_DOK (NR_PACZKI INTEGER, NR_DOK VARCHAR(40), "
                                   "KWOTA NUMERIC(15,2))"));
        fb::execute(db, tr,
                    QStringLiteral("CREATE TABLE BENCH_POZ (NR_PACZKI INTEGER, LP INTEGER, "
                                   "KWOTA NUMERIC(15,2))"));
    });
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        for (int s = 0; s <= kStations; ++s)
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK) VALUES "
                                       "(2026, :N, 'PP', :R, '_', 0)"),
                        {{QStringLiteral("N"), QStringLiteral("NRPP%1").arg(s)}, {QStringLiteral("R"), s}});
    });
}

// One document: its key, its lines, then its number and the header carrying it.
bool saveDocument(fb::Database& db, fb::Transaction& tr, int counter, int amount) {
    core::SaveOptions options;
    options.report = [](const std::exception&) {};
    core::Save save(db, tr, options);
    return save.run([&] {
        const qint64 key = save.newKey();
        for (int lp = 1; lp <= kLinesPerDocument; ++lp)
            fb::execute(
                db, tr, QStringLiteral("INSERT INTO BENCH_POZ (NR_PACZKI, LP, KWOTA) VALUES (:P, :LP, :K)"),
                {{QStringLiteral("P"), key}, {QStringLiteral("LP"), lp}, {QStringLiteral("K"), amount}});
        // Drawn last: the counter's row is held only for the header and the commit.
        core::TDaneLicznika request;
        request.RDOK = request.TYP = QStringLiteral("PP");
        request.REJ = counter;
        request.ROK = 2026;
        request.MC = 3;
        request.DATA = QDate(2026, 3, 15);
        request.MAG = QStringLiteral("_");
        request.TYPLICZ = QStringLiteral("R");
        const QString number =
            core::DrawDocumentNumber(db, tr, request, QStringLiteral("NRPP%1").arg(counter),
                                     QStringLiteral("PP/[LICZ4]/[REJ]"), false);
        fb::execute(
            db, tr, QStringLiteral("INSERT INTO BENCH_DOK (NR_PACZKI, NR_DOK, KWOTA) VALUES (:P, :N, :K)"),
            {{QStringLiteral("P"), key}, {QStringLiteral("N"), number}, {QStringLiteral("K"), amount}});
    });
}

// Eight stations, each making kSavesPerStation saves; shared: all on counter 0.
void runStations(benchmark::State& state, bool shared) {
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::ResetLoginGlobals();
        benchsupport::Session s;
        const QString path = s.OpenCopy(testsupport::templateDatabase());
        prepare(s.dm.IBDatabaseZORV());
        std::vector<std::unique_ptr<fb::Database>> connections;
        for (int i = 0; i < kStations; ++i) {
            auto db = std::make_unique<fb::Database>();
            db->attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
            connections.push_back(std::move(db));
        }
        std::atomic<int> failed{0};
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> stations;
        stations.reserve(kStations);
        for (int i = 0; i < kStations; ++i)
            stations.emplace_back([&, i] {
                fb::Database& db = *connections[i];
                fb::Transaction tr(db);
                for (int n = 0; n < kSavesPerStation; ++n)
                    // A save refused after its repeats is made again, as the operator would.
                    while (!saveDocument(db, tr, shared ? 0 : i + 1, 100 + n))
                        ++failed;
            });
        for (std::thread& t : stations)
            t.join();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        state.counters["saves/s"] = kStations * kSavesPerStation / seconds;
        state.counters["failed"] = failed.load();
        // Every number of the shared counter once, none missing.
        fb::inOwnTransaction(s.dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            const auto row =
                fb::readRow(s.dm.IBDatabaseZORV(), tr,
                            QStringLiteral("SELECT COUNT(DISTINCT NR_DOK), COUNT(*) FROM BENCH_DOK"), {});
            const qint64 saves = qint64{kStations} * kSavesPerStation;
            if (!row || row->at(0).toInt() != saves || row->at(1).toInt() != saves)
                state.SkipWithError("numbers lost or drawn twice");
        });
        connections.clear();
        state.ResumeTiming();
    }
}

void BM_EightStationsOneSharedCounter(benchmark::State& state) {
    runStations(state, true);
}
void BM_EightStationsOwnCounters(benchmark::State& state) {
    runStations(state, false);
}

BENCHMARK(BM_EightStationsOneSharedCounter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(BM_EightStationsOwnCounters)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
