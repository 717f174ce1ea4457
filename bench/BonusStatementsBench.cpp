// The bonus statements of 100 customers with 200 sales invoices each (paid
// on time, late, in two parts, unpaid): the computation writing a dBase work
// file per customer, against raw Firebird reading the same settlement rows.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "payments/bonus/Top30.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the bonus computation for 100 customers against a plain read of the settlement rows it
// works from. The 20,000 invoices are filled into a template database, and each benchmark opens
// its own copy of it through Session ahead of its loop, so neither the filling nor the copying is
// timed. Both sides cover the whole of kYear. No ratios are handed to the runner, so the report
// gives the two times side by side without a quotient.
constexpr int kCustomers = 100;
constexpr int kInvoices = kCustomers * 200;
constexpr int kYear = 2024;

// An invoice a row, in fours: paid on time, paid late, paid in part on
// time, unpaid; dates spread over the year.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; DECLARE M INTEGER; BEGIN "
                "INSERT INTO GRUPYRAP (KODGRAP, NAZWA, VATRAP, WSKKUMUL, WSKRAP) VALUES (1, 'TOP', '', 0, "
                "0); "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR) VALUES (:I, 'Odbiorca ' || :I, 'O' || :I); "
                "INSERT INTO LTOP_30 (KODGRAP, KOD, NAZWA) VALUES (1, :I, 'Odbiorca ' || :I); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I, NK) + 1; M = MOD(I, 4); "
                "D = DATEADD(MOD(I / NK, 330) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, NETTO, "
                "ZAPLATA, DATA_ZAPL, FV) VALUES (:K, 2, 0, 'F/' || :I, :D, :D + 14, 1230, 1000, "
                "IIF(:M = 3, 0, IIF(:M = 2, 600, 1230)), IIF(:M = 3, NULL, :D + IIF(:M = 1, 30, 10)), 0); "
                "I = I + 1; END END"),
            kCustomers, kInvoices, kYear);
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("bonus20k-v1.fdb"), build);
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(database(), QStringLiteral("bonus.fdb"));
    }
};

void BM_BonusStatements(benchmark::State& state) {
    Session s;
    QTemporaryDir folder;
    payments::bonus::Run run;
    // Relies on group 1, which the fill block inserts together with its 100 customers.
    run.report = *payments::bonus::ReportOf(s.dm.IBDatabaseZORV(), 1);
    run.from = QDate(kYear, 1, 1);
    run.to = QDate(kYear, 12, 31);
    // Later than the last payment in the fill (18 July plus 30 days is 17 August), so the late
    // payments are all in by the report date.
    run.settings.reportDate = QDate(kYear + 1, 1, 31);
    run.settings.everyInvoice = true;
    run.folder = folder.path();
    for (auto _ : state)
        payments::bonus::ComputeAll(s.dm, run);
    state.counters["invoices"] = kInvoices;
}

// The same rows, customer by customer, read by one prepared statement.
void BM_RawSettlementRows(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    int rows = 0;
    for (auto _ : state) {
        // Counted afresh in each pass, so the counter shows the rows of one pass, 20,000 with this
        // fill, and not the sum of three.
        rows = 0;
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT KOD2, DATA_FAKTURY, TERM_ZAPL, NUMFAK, WARTOSC, NETTO, ZAPLATA, DATA_ZAPL "
                           "FROM ZAPLATY WHERE KOD = :KOD AND ROBR = 2 AND DATA_FAKTURY >= :D1 "
                           "AND DATA_FAKTURY <= :D2 ORDER BY DATA_FAKTURY, NUMFAK"));
        // Codes start at 1, as the fill block numbers its customers. The statement text is set
        // once before the loop, and each round binds new values and closes the cursor before the
        // next open.
        for (int k = 1; k <= kCustomers; ++k) {
            q.setParam(QStringLiteral("KOD"), k);
            q.setParam(QStringLiteral("D1"), QDate(kYear, 1, 1));
            q.setParam(QStringLiteral("D2"), QDate(kYear, 12, 31));
            for (q.open(); !q.eof(); q.next())
                ++rows;
            q.close();
        }
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_BonusStatements)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSettlementRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
