// The tax-point listing over 20,000 sales entries of March (10,000 of them
// paid in part before March), against reading the same entries and their
// payments through P_1FAZAPL with bare statements.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "vat/taxpoint/TaxPointListing.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// The first half of the entries also gets a payment, so 20000 gives 10000 payments.
constexpr int kEntries = 20000;
// The year matters to the date sums in build. 2024 is a leap year, so 1 February plus 29 days is
// exactly 1 March; in a common year it would be 2 March.
constexpr int kYear = 2024;

// The rows are made inside the server by one block, which spares a round trip for each row. The
// three values after the text fill NI, NP and Y by position, so their order must not change. Entry
// 2005 gets KOD 6, an invoice dated 18 February, the tax-point date 18 March and a payment of
// 61.50, half of its 123.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        benchsupport::RunFillBlock(
            dm.IBDatabaseZORV(),
            QStringLiteral(
                "EXECUTE BLOCK (NI INTEGER = ?, NP INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 0; DECLARE D DATE; DECLARE K INTEGER; BEGIN "
                "D = CAST(Y || '-02-01' AS DATE); "
                "WHILE (I < NI) DO BEGIN K = MOD(I, 2000) + 1; "
                "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, "
                "DATA_POP, WARTOSC, NETTO, PODATEK, WAR_23, VAT_23, FV, FANO, ANUL, WSK_DEKR) VALUES "
                "(:I + 1, :Y || '.02', 2, :K, 2, 'F/' || :I, :D + MOD(:I, 28), :D + MOD(:I, 28), "
                ":D + 29 + MOD(:I, 28), 123, 100, 23, 100, 23, 1, 0, 0, 0); "
                "IF (I < NP) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, DATA_FAKTURY, DATA_ZAPL, WARTOSC, ZAPLATA, "
                "DOW_ZAPL, NR_KASY, FV) VALUES (:K, 2, 2, 'F/' || :I, :D + MOD(:I, 28), :D + MOD(:I, 28), "
                "0, 61.50, 'KP/' || :I, 7, 1); "
                "I = I + 1; END END"),
            kEntries, kEntries / 2, kYear);
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("pop20k-v1.fdb"), build);
}

// The temporary database is placed in the session's folder, so it can be started only once the
// base class exists. As a member of the derived type it is also released before that base.
struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(database(), QStringLiteral("pop.fdb"));
        temp = benchsupport::StartTempDatabase(folder.path());
        benchsupport::SetActiveMonth(QString::number(kYear), QStringLiteral("03"));
    }
};

// The fill puts every entry in register 2, with invoice dates from 1 to 28 February and tax-point
// dates from 1 to 28 March, so all 20,000 lie within these bounds. The bare query repeats the same
// limits and must be changed along with them.
vat::taxpoint::CollectRequest request() {
    vat::taxpoint::CollectRequest r;
    r.registers = {2};
    r.from = QDate(kYear, 3, 1);
    r.to = QDate(kYear, 3, 31);
    r.invoiceFrom = QDate(kYear, 1, 1);
    r.invoiceTo = QDate(kYear, 3, 31);
    return r;
}

void BM_CollectTaxPointInvoices(benchmark::State& state) {
    Session s;
    int stored = 0;
    for (auto _ : state)
        stored = vat::taxpoint::CollectTaxPointInvoices(s.dm.IBDatabaseZORV(), *s.temp, request());
    // The count comes from the last iteration and is reported beside the time, so a listing that
    // found fewer entries than expected shows up.
    state.counters["rows"] = stored;
}

// The floor: the same entries read and each one's payments asked for.
void BM_RawEntriesAndPayments(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        // Nothing is written here, so the transaction is read-only and ends with a rollback.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT * FROM REJSPRZ WHERE DATA_FAKTURY>=:F1 AND DATA_FAKTURY<=:F2 AND "
                                "DATA_POP>=:D1 AND DATA_POP<=:D2 AND REJ=2 ORDER BY REJ,KOD,NUMFAK"));
        q.setParam(QStringLiteral("F1"), QDate(kYear, 1, 1));
        q.setParam(QStringLiteral("F2"), QDate(kYear, 3, 31));
        q.setParam(QStringLiteral("D1"), QDate(kYear, 3, 1));
        q.setParam(QStringLiteral("D2"), QDate(kYear, 3, 31));
        fb::Query pay(db, tr);
        pay.setSql(QStringLiteral("SELECT * FROM P_1FAZAPL(:K, 2, :D, :N)"));
        int payments = 0;
        // The entry cursor stays open while the second query runs once for each entry, so the loop
        // makes 20,000 procedure calls. Both queries share one transaction and see the same state
        // of the data.
        for (q.open(); !q.eof(); q.next()) {
            pay.setParam(QStringLiteral("K"), q.field(QStringLiteral("KOD")));
            pay.setParam(QStringLiteral("D"), q.field(QStringLiteral("DATA_FAKTURY")));
            pay.setParam(QStringLiteral("N"), q.field(QStringLiteral("NUMFAK")));
            for (pay.open(); !pay.eof(); pay.next())
                ++payments;
            // Closed here so that the next entry can set new values and open it again.
            pay.close();
        }
        // Marks the count as used, so that the compiler may not drop it as a result nobody reads.
        benchmark::DoNotOptimize(payments);
        tr.rollback();
    }
}

BENCHMARK(BM_CollectTaxPointInvoices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawEntriesAndPayments)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
