// The cost and revenue analysis over 2,000 cost accounts (100 synthetic
// accounts of 20) x 12 months, computed as the program computes it (the
// login's result rows written, groups and totals included) against the same
// sums read by one raw GROUP BY. Goal: within 3x.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/older/CostAnalysis.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Builds a database of grouped cost accounts with monthly balances and times the program's
// analysis against a single grouped select over the same tables. The database is built once and
// kept; each benchmark then opens its own copy through Session, before its timed loop. That way
// the result rows the analysis writes do not reach the stored file or the other benchmark.
constexpr int kGroups = 100;
constexpr int kAccountsPerGroup = 20;

QString year() {
    return QString::number(QDate::currentDate().year());
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            benchsupport::FillGroupedBalances(db, tr, year(), kGroups, kAccountsPerGroup,
                                              QStringLiteral("0, 0, 100 * M + K, 7 * R + M"));
            fb::Query q(db, tr);
            q.setParamCheck(false);
            // The table name contains the year, and static PSQL cannot take a table name from a
            // variable, so each INSERT is composed as text and run by EXECUTE STATEMENT. R = 3, K
            // = 5 gives account 'R003-05' under 'R003' with K_K = MOD(5, 4) + 1 = 2. LPAD cuts
            // longer values, so account numbers stay distinct up to 1,000 groups of 100 accounts.
            q.setSql(
                QStringLiteral("EXECUTE BLOCK (Y VARCHAR(4) = ?, ROWS_ INTEGER = ?, PER INTEGER = ?) AS\n"
                               "DECLARE VARIABLE R INTEGER; DECLARE VARIABLE K INTEGER;\n"
                               "BEGIN\n  R = 0;\n  WHILE (R < ROWS_) DO BEGIN\n    K = 0;\n"
                               "    WHILE (K < PER) DO BEGIN\n"
                               "      EXECUTE STATEMENT ('INSERT INTO KONTA' || Y || ' (KONTO, NAZWA, "
                               "K_SYNT, RO_KONTA, K_K) "
                               "VALUES (?, ?, ?, ''A'', ?)') ('R' || LPAD(R, 3, '0') || '-' || LPAD(K, 2, "
                               "'0'), 'Koszt ' || K, "
                               "'R' || LPAD(R, 3, '0'), MOD(K, 4) + 1);\n"
                               "      K = K + 1;\n    END\n    R = R + 1;\n  END\nEND"));
            // The parameters are bound by position from zero, in the order of the block's header:
            // Y, ROWS_, PER.
            q.setParam(0, year());
            q.setParam(1, kGroups);
            q.setParam(2, kAccountsPerGroup);
            q.execute();
        });
    });
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("cost-analysis-2000.fdb"), build));
        benchsupport::SetActiveMonth(year(), QStringLiteral("12"));
        core::g().SessionNumber = 1;
    }
};

void BM_CostRevenueAnalysis(benchmark::State& state) {
    Session s;
    // The period function takes no arguments, so the active month has to be set first, which
    // Session's constructor does.
    const statements::older::CostAnalysisPeriod p = statements::older::ActiveCostAnalysisPeriod();
    for (auto _ : state)
        statements::older::ComputeCostRevenueAnalysis(s.dm.IBDatabaseZORV(), p, 1);
}

// The cost accounts' year-to-date and month sums, read by one grouped select.
void BM_RawGroupBy(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // The CASE sums pick out month P while the plain sums run up to it, so one pass yields both.
    // ROKMC compares correctly as text because months have two digits. K_K runs from 1 to 4 in the
    // built data, so the filter keeps all 2,000 accounts.
    const QString sql =
        QStringLiteral(
            "SELECT K.KONTO, SUM(F.KWOTA_WN), SUM(F.KWOTA_MA), "
            "SUM(CASE WHEN F.ROKMC = :P THEN F.KWOTA_WN ELSE 0 END), "
            "SUM(CASE WHEN F.ROKMC = :P THEN F.KWOTA_MA ELSE 0 END) FROM KONTA%1 K JOIN FKMIES%1 F "
            "ON F.KONTO = K.KONTO WHERE K.K_K IN (1, 2, 3, 4) AND F.ROKMC <= :P GROUP BY K.KONTO")
            .arg(year());
    const QString p = year() + QStringLiteral(".12");
    for (auto _ : state) {
        double total = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            q.setParam(QStringLiteral("P"), p);
            // Fields count from zero with KONTO first: 1 is the KWOTA_WN sum up to the month, 3
            // that of the month alone. Adding them up makes the loop use what it fetches.
            for (q.open(); !q.eof(); q.next())
                total += q.field(1).toDouble() + q.field(3).toDouble();
            q.close();
        });
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_CostRevenueAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawGroupBy)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
