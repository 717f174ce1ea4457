// A chart of 5,000 accounts copied into an empty year by the chart window's
// copy, against Firebird inserting the same rows with one INSERT ... SELECT.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "masterdata/ChartOfAccounts.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Serves as the loop limit when the source is filled and as the count the chart copy must return,
// so a skipped account is reported as an error.
constexpr int kAccounts = 5000;

// The chart is copied from the year before this one into this one; all table names are derived
// from here.
int thisYear() {
    return QDate::currentDate().year();
}

// The definitions are loaded before EnsureTable asks for last year's table, which is then filled.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        const QString source = QStringLiteral("KONTA") + QString::number(thisYear() - 1);
        start.EnsureTable(dm, source);
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral("EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 1; BEGIN "
                               "WHILE (I <= N) DO BEGIN "
                               "INSERT INTO ") +
                source +
                QStringLiteral(" (KONTO, NAZWA, NAZWAA, TYP, K_SYNT, RO_KONTA, K_D, K_K) "
                               "VALUES (SUBSTRING(:I FROM 1 FOR 3) || '-' || LPAD(:I, 5, '0'), "
                               "'Konto numer ' || :I, 'ACCOUNT ' || :I, 'A', SUBSTRING(:I FROM 1 FOR 3), "
                               "'B', MOD(:I, 5), MOD(:I, 3)); "
                               "I = I + 1; END END"));
            // The names with a colon inside the block are its own variables, not parameters. With
            // the check off, the only value to bind is the question mark for N, reached by
            // position 0.
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kAccounts));
            q.execute();
        });
    });
}

// Opens the built database in place instead of a copy, so what a benchmark writes stays there, and
// the target has to be emptied before each pass.
struct Session : benchsupport::Session {
    benchsupport::DataModule dane;
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        benchsupport::SetActiveMonth(QString::number(thisYear()), QStringLiteral("01"));
        OpenInPlace(path);
        dane = benchsupport::OpenDataModule(dm);
    }
    // The module's table is closed and its transaction ended first, so the DELETE doesn't meet
    // work the copy still holds open. Only this year's table is cleared; the source keeps its
    // rows.
    void emptyTarget() {
        dane->IBtblKonta().close();
        dane->IBTRKonta().end();
        fb::execute(dm.IBDatabaseZORV(), QStringLiteral("DELETE FROM KONTA") + QString::number(thisYear()));
    }
};

// Built on the first call and kept until the program ends, so both benchmarks share one connection
// and pay for opening it once, outside their timed loops.
Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("konta5000.fdb"), build));
    return s;
}

void BM_CopyChartFromYear(benchmark::State& state) {
    Session& s = session();
    masterdata::TChartOfAccounts chart(*s.dane);
    for (auto _ : state) {
        state.PauseTiming();
        s.emptyTarget();
        // Old scripted answers are dropped before one Yes is queued, so each copy starts with
        // exactly one answer and none pile up over the iterations.
        s.ui.clear();
        s.ui.answer(core::Answer::Yes);
        state.ResumeTiming();
        if (chart.CopyChartFromYear(thisYear() - 1) != kAccounts)
            state.SkipWithError("not every account was copied");
    }
}
BENCHMARK(BM_CopyChartFromYear)->Unit(benchmark::kMillisecond);

void BM_RawInsertSelect(benchmark::State& state) {
    Session& s = session();
    // The first argument fills the target's year, the second the source's: in 2025 the rows go
    // from KONTA2024 to KONTA2025. The column list is the one the build fills.
    const QString sql =
        QStringLiteral("INSERT INTO KONTA%1 (KONTO, NAZWA, NAZWAA, TYP, K_SYNT, RO_KONTA, K_D, K_K) "
                       "SELECT TRIM(KONTO), NAZWA, NAZWAA, TYP, K_SYNT, RO_KONTA, K_D, K_K "
                       "FROM KONTA%2")
            .arg(thisYear())
            .arg(thisYear() - 1);
    for (auto _ : state) {
        // Emptying the target is kept out of the measured time, as in the chart copy, so both
        // sides start from an empty table.
        state.PauseTiming();
        s.emptyTarget();
        state.ResumeTiming();
        benchmark::DoNotOptimize(fb::execute(s.dm.IBDatabaseZORV(), sql));
    }
}
BENCHMARK(BM_RawInsertSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
