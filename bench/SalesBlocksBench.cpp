// The sales blocks of one date by P_BLFA over 100,000 settlement items of
// 5,000 contractors, against the same grouped SELECT of the items alone.
// Goal: the computation within 2 times.
//
// Where the time goes: the first of the three runs inserts about 78,000
// rows and is most of the total. Those rows fill about 1,900 data pages,
// each written once, and about 600 leaf pages of the table's four indexes,
// each written about three times: the engine writes a split's new page, the
// split page and their parent as the split happens, whatever the page cache
// (2,048 or 20,000 pages give the same 3,700 writes). With forced writes
// off the first run takes about two thirds of its time: the rest is the
// engine's own work of storing the rows and their 310,000 index entries.
// The PSQL loop adds nothing measurable to the inserts (a single INSERT ...
// SELECT of the same rows costs as much, and one with the balance as a
// window sum costs more); a rerun costs the grouped SELECT plus the sorted
// walk of the date's rows. No item of this data is a paid sales invoice,
// so the lifting of earlier blocks costs nothing here.
//
// The first computation of a date, as a day's run is, writes all its blocks:
// BM_BlocksOfNewDatesByProcedure computes three new dates, and
// BM_BlockRowsInsertedBare writes the same rows of three new dates by one
// INSERT ... SELECT with nothing else, the least a date's first computation
// costs. On this data both take over four times the grouped SELECT: the
// rows' writes into a table of four indexes are the cost, not the procedure.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "core/globals/Globals.h"
#include "server/trade/DiscountProcedureTexts.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

constexpr int kContractors = 5000;
constexpr int kItems = 100000;
const QDate kDate(2024, 6, 30);

// Every contractor has sales invoices (some paid, many overdue) and a few
// purchase items. The items are written once per build of the test
// databases, with asynchronous writes and a large page cache, and the
// defaults given back before use: written on every start with forced writes
// they took longer than the runs themselves.
void build(const QString& path) {
    benchsupport::BuildFilledCopy(
        path, [](core::TdmBazaFB&) {},
        [&](fb::Database& db, fb::Transaction& tr) {
            fb::execute(
                db, tr,
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
                    "DATA_ZAPL, WSK_ARCH) VALUES (1 + MOD(:I, %2), IIF(MOD(:I, 10) = 0, 1, 2), 'F/' || :I, "
                    "DATEADD(-MOD(:I, 150) DAY TO DATE '2024-06-30'), DATEADD(-MOD(:I, 150) + 14 DAY TO "
                    "DATE '2024-06-30'), 100 + MOD(:I, 50), IIF(MOD(:I, 3) = 0, 100, 0), "
                    "IIF(MOD(:I, 3) = 0, DATE '2024-05-01', DATE '1899-12-30'), 0); I = I + 1; END END")
                    .arg(kItems)
                    .arg(kContractors));
        });
}

// A working copy of the filled database for each benchmark: the procedure writes.
struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("sales-blocks-100k.fdb"), build));
        // The procedure of this build, not that of the build that filled the rows.
        namespace trade = server::trade;
        trade::Submit(dm, trade::P_BLFA(trade::Context::forYear(trade::ActiveYear())));
        if (!ui.messages().isEmpty()) throw std::runtime_error(ui.messages().join(u'\n').toStdString());
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

// Runs sql once an iteration in a transaction of its own, :D the date of the
// iteration: the same date each time, or one day later each time.
void runEachIteration(benchmark::State& state, const QString& sql, bool newDates) {
    Database d;
    fb::Database& db = d.db();
    int day = 0;
    for (auto _ : state) {
        fb::Transaction tr(db);
        fb::execute(db, tr, sql, {{QStringLiteral("D"), kDate.addDays(day)}});
        tr.commit();
        if (newDates) ++day;
    }
}

const QString kBlocksByProcedure = QStringLiteral("EXECUTE PROCEDURE P_BLFA(:D, 7, DATE '1899-12-30', 1)");

void BM_BlocksByProcedure(benchmark::State& state) {
    runEachIteration(state, kBlocksByProcedure, false);
}

// Each iteration the blocks of a date not computed before.
void BM_BlocksOfNewDatesByProcedure(benchmark::State& state) {
    runEachIteration(state, kBlocksByProcedure, true);
}

// The rows a new date's computation writes, by one INSERT ... SELECT: every
// overdue unpaid sales invoice of a contractor whose items leave a positive
// balance.
void BM_BlockRowsInsertedBare(benchmark::State& state) {
    runEachIteration(
        state,
        QStringLiteral(
            "INSERT INTO BLOKADY (DATA, KOD, DATA_FAKTURY, NR_FAKTURY, TERM_ZAPL, DNI_ZWLOKI, SALDO_FA, "
            "STATUS, STATUS2, DATA_ZDJECIA, GRUPA) "
            "SELECT :D, G.KOD, G.DATA_FAKTURY, G.NUMFAK, G.T, CAST(:D AS DATE) - G.T, G.S, 1, 0, DATE "
            "'1899-12-30', '' "
            "FROM (SELECT KOD, ROBR, DATA_FAKTURY, NUMFAK, MAX(TERM_ZAPL) T, "
            "COALESCE(SUM(WARTOSC), 0) - COALESCE(SUM(ZAPLATA), 0) S, SUM(WARTOSC) W, "
            "SUM(SUM(WARTOSC) - SUM(ZAPLATA)) OVER (PARTITION BY KOD) B FROM ZAPLATY "
            "WHERE WSK_ARCH <> 9 AND KOD > 0 AND DATA_FAKTURY <= :D AND DATA_ZAPL <= :D "
            "GROUP BY KOD, ROBR, DATA_FAKTURY, NUMFAK) G "
            "WHERE G.ROBR = 2 AND G.W > 0 AND G.S > 0 AND CAST(:D AS DATE) - G.T >= 7 AND G.B > 0 "
            "ORDER BY G.KOD, G.DATA_FAKTURY, G.NUMFAK"),
        true);
}

void BM_GroupedItemsAlone(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral(
            "SELECT KOD, ROBR, DATA_FAKTURY, NUMFAK, MAX(TERM_ZAPL), SUM(WARTOSC), SUM(ZAPLATA) "
            "FROM ZAPLATY WHERE WSK_ARCH <> 9 AND KOD > 0 AND DATA_FAKTURY <= :D AND "
            "DATA_ZAPL <= :D GROUP BY KOD, ROBR, DATA_FAKTURY, NUMFAK "
            "ORDER BY KOD, ROBR, DATA_FAKTURY, NUMFAK"));
        q.setParam(QStringLiteral("D"), kDate);
        int rows = 0;
        for (q.open(); !q.eof(); q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
        q.unprepare();
        tr.commit();
    }
}

BENCHMARK(BM_BlocksByProcedure)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupedItemsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlocksOfNewDatesByProcedure)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlockRowsInsertedBare)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
