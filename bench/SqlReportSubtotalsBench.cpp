// Subtotals of a user-defined report over 20,000 rows in 200 groups (the
// rows copied into the operator's work table, one row per group added and
// labelled, the table shown in group order) against the server's raw
// GROUP BY of the same statement read whole. Goal: within twice the raw time.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "sqlreports/ReportResult.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

const QString kRows = QStringLiteral(
    "SELECT FIRST 20000 CAST('K' || MOD(A.RDB$TYPE + B.RDB$TYPE * 7, 200) AS VARCHAR(10)) AS KOD, "
    "CAST('Pozycja ' || A.RDB$TYPE AS VARCHAR(60)) AS NAZWA, A.RDB$TYPE AS ILOSC, "
    "CAST(B.RDB$TYPE AS NUMERIC(12,2)) / 4 AS WARTOSC FROM RDB$TYPES A CROSS JOIN RDB$TYPES B");

struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;
    Session() {
        // Building the template resets the globals: it comes first. The
        // reports write the change log, so they run on a copy.
        const QString source = testsupport::templateDatabase();
        benchsupport::ResetStationLoginGlobals();
        core::g().IsAdministrator = true;
        core::g().UserId = 1;
        OpenCopy(source);
        temp = benchsupport::StartTempDatabase(folder.path());
    }
};

Session& session() {
    static Session s;
    return s;
}

void BM_ReportSubtotals(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        sqlreports::ReportResult result;
        int colour = 0;
        if (!result.Open(s.dm, kRows, {}) ||
            !sqlreports::BuildSubtotals(result, *s.temp, 1, QStringLiteral("KOD,ILOSC,WARTOSC"), colour)) {
            static std::string why;
            why = ("no subtotals: " + s.ui.messages().join(u'\n')).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        result.dataSet().fetchAll();
        if (result.dataSet().fetchedCount() != 20200) state.SkipWithError("not every row");
    }
}
BENCHMARK(BM_ReportSubtotals)->Unit(benchmark::kMillisecond);

void BM_RawGroupBy(benchmark::State& state) {
    Session& s = session();
    const QString sql = QStringLiteral("SELECT KOD, SUM(ILOSC), SUM(WARTOSC) FROM (") + kRows +
                        QStringLiteral(") GROUP BY KOD ORDER BY KOD");
    for (auto _ : state) {
        sqlreports::ReportResult result;
        if (!result.Open(s.dm, sql, {})) {
            state.SkipWithError("no rows");
            break;
        }
        result.dataSet().fetchAll();
        benchmark::DoNotOptimize(result.dataSet().fetchedCount());
    }
}
BENCHMARK(BM_RawGroupBy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
