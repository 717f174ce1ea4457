// The VAT settlement of one month of 20,000 sales invoices and 30,000
// payments (10,000 invoices paid in two parts, 10,000 in one), against
// reading the same payments and inserting the same number of settlement rows
// with bare statements in one transaction.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "vat/settlement/VatSettlement.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 20000;
// The excess over kInvoices is the number of invoices paid in two parts, 30000 - 20000 = 10000. It
// has to lie between kInvoices and twice kInvoices, because the fill block writes one or two
// payments for each invoice.
constexpr int kPayments = 30000;
constexpr int kYear = 2024;

// Fills the tables inside the server with one block, whose three parameters take kInvoices,
// kPayments and kYear by position. Invoice 0 is dated 1 March and gets 61.50 that day and 61.50 on
// 29 March, together its 123. Invoice 10000 is past the two-part range, is dated 5 March (10000
// mod 28 = 4) and gets a single 123. No payment falls after 29 March, so the whole set belongs to
// the month being settled.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        benchsupport::RunFillBlock(
            dm.IBDatabaseZORV(),
            QStringLiteral(
                "EXECUTE BLOCK (NI INTEGER = ?, NP INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 0; DECLARE D DATE; DECLARE K INTEGER; BEGIN "
                "D = CAST(Y || '-03-01' AS DATE); "
                "WHILE (I < NI) DO BEGIN K = MOD(I, 2000) + 1; "
                "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, "
                "TERM_ZAPL, WARTOSC, NETTO, PODATEK, WAR_23, VAT_23, FV, FANO, ANUL, WSK_DEKR) VALUES "
                "(:I + 1, :Y || '.03', 2, :K, 2, 'F/' || :I, :D + MOD(:I, 28), :D + MOD(:I, 28), "
                ":D + MOD(:I, 28) + 14, 123, 100, 23, 100, 23, 1, 0, 0, 0); "
                "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, DATA_FAKTURY, DATA_ZAPL, WARTOSC, ZAPLATA, "
                "DOW_ZAPL, NR_KASY, FV) VALUES (:K, 2, 2, 'F/' || :I, :D + MOD(:I, 28), :D + MOD(:I, 28), "
                "123, IIF(:I < :NP - :NI, 61.50, 123), 'KP/' || :I, 7, 1); "
                "IF (I < NP - NI) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, DATA_FAKTURY, DATA_ZAPL, WARTOSC, ZAPLATA, "
                "DOW_ZAPL, NR_KASY, FV) VALUES (:K, 2, 2, 'F/' || :I, :D + MOD(:I, 28), :D + 28, 0, 61.50, "
                "'KP/B' || :I, 7, 1); "
                "I = I + 1; END END"),
            kInvoices, kPayments, kYear);
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("rozlvat20k-v1.fdb"), build);
}

// Each benchmark opens its own copy, so settlement rows written by one do not reach the other.
struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(database(), QStringLiteral("rozlvat.fdb"));
    }
};

// The month has to be the March that build fills, and mpInvoicesFrom lies later than every invoice
// date in the data.
vat::settlement::Options options() {
    vat::settlement::Options o;
    o.side = vat::settlement::Side::Sales;
    o.month = {kYear, 3};
    o.mpInvoicesFrom = QDate(2120, 1, 1);
    o.ledgerYear = QString::number(kYear);
    return o;
}

qint64 settlementRows(fb::Database& db) {
    // COUNT(*) gives one row even for an empty table, so the result is dereferenced without a
    // test.
    return fb::readRow(db, QStringLiteral("SELECT COUNT(*) FROM RFSPRZ"))->at(0).toInt();
}

void BM_SettlementOfAMonth(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // All passes share one database, so the second and third computation start from what the
    // earlier ones left in it. The rows are counted after the loop, outside the timing.
    for (auto _ : state)
        vat::settlement::Compute(db, options());
    state.counters["rows"] = static_cast<double>(settlementRows(db));
}

// The floor: the month's payments read and as many settlement rows inserted
// as the computation writes, by bare statements, rolled back.
void BM_RawReadAndInsert(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // Run once untimed, only to learn how many rows the raw loop must insert to match the
    // computation.
    vat::settlement::Compute(db, options());
    const qint64 rows = settlementRows(db);
    for (auto _ : state) {
        fb::Transaction tr(db);
        tr.start();
        fb::Query read(db, tr);
        // The range covers the whole of March and ROBR=2 matches the fill, so all 30,000 payments
        // are read.
        read.setSql(
            QStringLiteral("SELECT KOD, KOD2, REJ, NUMFAK, DATA_FAKTURY, DATA_ZAPL, ZAPLATA, DOW_ZAPL, FV, "
                           "NR_KASY, NR_PACZKI FROM ZAPLATY WHERE ROBR=2 AND DATA_ZAPL>=:D1 AND "
                           "DATA_ZAPL<=:D2 ORDER BY DATA_FAKTURY, KOD, NUMFAK, DATA_ZAPL, KLUCZ"));
        read.setParam(QStringLiteral("D1"), QDate(kYear, 3, 1));
        read.setParam(QStringLiteral("D2"), QDate(kYear, 3, 31));
        int payments = 0;
        for (read.open(); !read.eof(); read.next())
            ++payments;
        // Uses the count, so that the reading loop has a visible result.
        benchmark::DoNotOptimize(payments);
        fb::Query insert(db, tr);
        // Year 2024 and month 3 stand as literals in this text, so a change of kYear has to be
        // made here as well.
        insert.setSql(
            QStringLiteral("INSERT INTO RFSPRZ (KOD, ROK, MC, NR_FAKTURY, DATA_FAKTURY, DATA_DWP, WARTOSC, "
                           "NETTO, PODATEK, VAT_ROZL, NETTO_ROZL, ZAPLATA, DATA_ZAPL, DATA_POP, DOW_ZAPL, "
                           "RG, RG2) VALUES (:KOD, 2024, 3, :NR, :D, :D, 123, 100, 23, 11.50, 50, 61.50, "
                           ":D, :D, 'KP/1', 1, 0)"));
        // Codes repeat after 2000 rows and days after 28, while NR differs in every row: i = 2000
        // gives KOD 1, "F/2000" and 13 March.
        for (qint64 i = 0; i < rows; ++i) {
            insert.setParam(QStringLiteral("KOD"), static_cast<int>(i % 2000) + 1);
            insert.setParam(QStringLiteral("NR"), QStringLiteral("F/%1").arg(i));
            insert.setParam(QStringLiteral("D"), QDate(kYear, 3, 1 + static_cast<int>(i % 28)));
            insert.execute();
        }
        // Undoes the inserts, so each pass starts with the same rows in RFSPRZ. The rollback is
        // part of the measured time.
        tr.rollback();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_SettlementOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawReadAndInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
