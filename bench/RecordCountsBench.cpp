// The row counts of the administrator window over every table of a full
// schema holding 1,000,000 rows (spread over four tables): the one
// selectable block the window runs, against the same counts as plain
// selects run by isql-fb (BM_IsqlAttachOnly gives the start of isql alone).
#include "admin/server/Generators.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Split by MOD(I, 4), this puts 250,000 rows into each of the four tables.
constexpr int kRows = 1000000;

// The tables are created by statements of their own before the fill, because the block is compiled
// against tables that must already exist. Their names T_LICZ1 to T_LICZ4 are spelled out again in
// the block, so a change of the loop bounds has to be made there too. Row I = 6 has remainder 2
// and lands in T_LICZ3.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        for (int t = 1; t <= 4; ++t)
            fb::execute(db, QStringLiteral("CREATE TABLE T_LICZ%1 (A INTEGER, B VARCHAR(20))").arg(t));
        benchsupport::RunFillBlock(
            db,
            QStringLiteral("EXECUTE BLOCK (N4 INTEGER = ?, N INTEGER = ?, Y INTEGER = ?) AS "
                           "DECLARE I INTEGER = 0; BEGIN "
                           "WHILE (I < N) DO BEGIN "
                           "IF (MOD(I, 4) = 0) THEN INSERT INTO T_LICZ1 VALUES (:I, 'a'); "
                           "ELSE IF (MOD(I, 4) = 1) THEN INSERT INTO T_LICZ2 VALUES (:I, 'b'); "
                           "ELSE IF (MOD(I, 4) = 2) THEN INSERT INTO T_LICZ3 VALUES (:I, 'c'); "
                           "ELSE INSERT INTO T_LICZ4 VALUES (:I, 'd'); "
                           "I = I + 1; END END"),
            4, kRows, 0);
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("liczniki1m-v1.fdb"), build);
}

// Opens its own copy of the built database, so the million rows are not written again for each
// benchmark. The path of the copy is kept because isql needs it after dm has disconnected.
struct Session : benchsupport::Session {
    QString copy;
    Session() {
        benchsupport::ResetLoginGlobals();
        copy = OpenCopy(database(), QStringLiteral("liczniki.fdb"));
    }
};

void BM_RecordCountBlock(benchmark::State& state) {
    Session s;
    data::DataSet counts;
    for (auto _ : state)
        admin::CountRecords(s.dm, {}, counts);
    // Taken after the loop from the last pass; the data set is reused by all passes.
    state.counters["tables"] = static_cast<double>(counts.recordCount());
}

// Writes the isql script from the catalogue of the copy, then times isql running it. Without
// counts the script is the heading line alone, so the difference between the two isql benchmarks
// is the cost of the counting itself.
void isqlBenchmark(benchmark::State& state, bool withCounts) {
    Session s;
    QString script = QStringLiteral("SET HEADING OFF;\n");
    // The system flag leaves out Firebird's own tables and the empty view BLR leaves out views.
    // TRIM removes the padding of the name column, and the quotes keep names that are not plain
    // upper case valid: SELECT COUNT(*) FROM "T_LICZ1";
    if (withCounts)
        for (const QString& t : fb::readNames(
                 s.dm.IBDatabaseZORV(),
                 QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                "AND RDB$VIEW_BLR IS NULL ORDER BY 1")))
            script += QStringLiteral("SELECT COUNT(*) FROM \"") + t + QStringLiteral("\";\n");
    // The names had to be read while connected; from here the file is left to the isql process,
    // which attaches to it by itself.
    s.dm.Disconnect();
    benchsupport::MeasureIsqlScript(state, s.folder.path() + QStringLiteral("liczniki.sql"), script, s.copy);
}

void BM_CountsThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}

void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_RecordCountBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountsThroughIsql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
