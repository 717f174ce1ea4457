// A warehouse month of 50,000 stock lines over 2,000 items rebuilt into the
// stock cards by P_AUTOKAMA, against the same grouped SELECT of the month's
// sums alone. Goal: the rebuild within 3 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times a stored procedure that rebuilds one March against a plain aggregate over the same lines.
// Each benchmark fills its own Database before its loop, so the fill is not timed, while opening
// the transaction and committing are. Both sides meet the same data through year(), which ends the
// table and procedure names, and period(), which selects ROKMC.
constexpr int kItems = 2000;
constexpr int kLines = 50000;

QString year() {
    return QString::number(QDate::currentDate().year());
}
// In 2030 this gives 2030.03. The fill and both benchmarks have to use the same text, or the
// queries find no lines.
QString period() {
    return year() + QStringLiteral(".03");
}

// A copy of the template with the month's lines: every item has receipts and
// issues on several days, and half the items have a card row already.
struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::ParamStore().StationNumber = 1;
        OpenCopy(testsupport::templateDatabase());
        // The qualifier is needed: the local variable bears the method's name, so a bare db()
        // would mean the variable being declared.
        fb::Database& db = this->db();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // ROBR comes from integer division: MOD(I, 3) of 0 or 1 gives 1, a receipt, and 2
            // gives 2, an issue. Each item gets 50,000 / 2,000 = 25 lines, and since 2,000 divides
            // by 5 and by 4, all of them share one PARTIA and one price.
            fb::execute(
                db, tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                               "INSERT INTO MAGA%2 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2, "
                               "DATA_DWP, PARTIA, DOK_ZAK, CENA_ZAKUPU) VALUES ('%3', 1, 1 + MOD(:I, 3) / 2, "
                               "'M1', 'T' || MOD(:I, %4), 1 + MOD(:I, 7), 0, DATEADD(MOD(:I, 28) DAY TO "
                               "DATE '%2-03-01'), 'P' || MOD(:I, 5), '', 1 + MOD(:I, 4)); I = I + 1; "
                               "END END")
                    .arg(kLines)
                    .arg(year(), period())
                    .arg(kItems));
            fb::execute(
                db, tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                               "INSERT INTO KAMA%2 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, CENA, SP) "
                               "VALUES ('%3', 1, 'M1', 'T' || :I, 'P', 0, 10); I = I + 2; END END")
                    .arg(kItems)
                    .arg(year(), period()));
        });
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

void BM_RebuildByProcedure(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        // The work is committed in each iteration, so from the second one on the procedure starts
        // from what the previous one left.
        fb::Transaction tr(db);
        fb::execute(db, tr,
                    QStringLiteral("EXECUTE PROCEDURE P_AUTOKAMA") + year() + QStringLiteral("(1, :P, 'M1')"),
                    {{QStringLiteral("P"), period()}});
        tr.commit();
    }
}

void BM_GroupedSumsAlone(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        // With ROBR 1 the factor 2 - ROBR is 1 and ROBR - 1 is 0; with ROBR 2 they change places.
        // An issue of 5 adds 0 to the first sum and 5 to the second.
        q.setSql(
            QStringLiteral("SELECT ASORT, MIN(DATA_DWP), SUM(ILOSC * (2 - ROBR)), SUM(ILOSC * (ROBR - 1)), "
                           "SUM(COALESCE(ILOSC2, 0) * (2 - ROBR)), SUM(COALESCE(ILOSC2, 0) * (ROBR - 1)) "
                           "FROM MAGA") +
            year() + QStringLiteral(" WHERE ROKMC = :P AND TYPM = 1 AND MAGAZYN = 'M1' GROUP BY ASORT"));
        q.setParam(QStringLiteral("P"), period());
        int rows = 0;
        for (q.open(); !q.eof(); q.next())
            ++rows;
        benchmark::DoNotOptimize(rows);
        q.unprepare();
        tr.commit();
    }
}

BENCHMARK(BM_RebuildByProcedure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GroupedSumsAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
