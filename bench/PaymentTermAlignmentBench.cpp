// The payment-term alignment over 100,000 open receivable rows (50,000
// invoices of two rows, every fifth second row without its route), against
// the same 10,000 updates bound from the client, one commit per row.
// Goal: the alignment within 1.5 times.
#include "admin/repairs/SettlementRepairs.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// Each invoice gets two rows, which makes the 100,000. It should stay a multiple of 5 for exactly
// one fifth of the second rows to lack a route.
constexpr int kInvoices = 50000;

void build(const QString& path) {
    benchsupport::BuildFilledCopy(
        path, [](core::TdmBazaFB&) {},
        [&](fb::Database& db, fb::Transaction& tr) {
            fb::execute(db, tr, QStringLiteral("INSERT INTO REJESTRY (REJ, TYP) VALUES (801, 'S')"));
            fb::execute(db, tr, QStringLiteral("INSERT INTO REJESTRY (REJ, TYP) VALUES (802, 'K')"));
            fb::execute(
                db, tr,
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO ZAPLATY (KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, "
                    "WARTOSC, "
                    "ZAPLATA, REJ, TRASA, WSK_ARCH) VALUES (1 + MOD(:I, 3000), 5, 2, 'F/' || :I, 'F/' || :I, "
                    "DATE '2024-06-01', DATE '2024-06-15', 100, 0, 801, 3, 0); "
                    "INSERT INTO ZAPLATY (KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, TERM_ZAPL, "
                    "WARTOSC, "
                    "ZAPLATA, REJ, TRASA, WSK_ARCH) VALUES (1 + MOD(:I, 3000), 5, 2, 'F/' || :I, 'F/' || :I, "
                    "DATE '2024-06-01', DATE '2024-06-15', 0, 100, 802, IIF(MOD(:I, 5) = 0, 0, 3), 0); "
                    "I = I + 1; END END")
                    .arg(kInvoices));
        });
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("term-alignment-100k.fdb"), build));
        // Read before anything is aligned, while the rows without a route can still be found by
        // their register and TRASA. The list is both the expected count of the alignment and the
        // work list of the bound updates.
        keys =
            fb::readColumn(db(), QStringLiteral("SELECT KLUCZ FROM ZAPLATY WHERE REJ = 802 AND TRASA = 0"));
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
    // The rows the alignment writes lose their route again.
    void reset() {
        // Aligned payments have moved to register 801 and are told from the charges there by
        // WARTOSC = 0, since the charges carry 100. Just TRASA and REJ go back, the two columns by
        // which the constructor found the rows; the others keep what was written.
        fb::execute(db(), QStringLiteral("UPDATE ZAPLATY SET TRASA = 0, REJ = 802 WHERE KLUCZ IN "
                                         "(SELECT KLUCZ FROM ZAPLATY WHERE REJ = 801 AND WARTOSC = 0)"));
    }
    QList<fb::Value> keys;
};

void BM_Alignment(benchmark::State& state) {
    Database d;
    int updated = 0;
    for (auto _ : state) {
        updated = admin::repairs::AlignPaymentTerms(d.db()).updated;
        // The reset stays out of the measured time, yet the next iteration depends on it: without
        // it there would be no payments left without a route.
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    // Compares the count of the last iteration, so it would also show a reset that failed to
    // restore the rows.
    if (updated != d.keys.size()) state.SkipWithError("the alignment wrote another number of rows");
    state.counters["updated"] = updated;
}

void BM_SameUpdatesBound(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        // No transaction is passed, so each row is a statement and a commit of its own. The values
        // are fixed, as the cost of writing them is what counts here; only the key changes.
        for (const fb::Value& key : d.keys)
            fb::execute(
                d.db(),
                QStringLiteral("UPDATE ZAPLATY SET TERM_ZAPL = :T, NUMPOFAK = :N, KOD2 = :K2, TRASA = :TR, "
                               "REJ = :R WHERE KLUCZ = :KLUCZ"),
                {{QStringLiteral("T"), fb::Value(QDate(2024, 6, 15))},
                 {QStringLiteral("N"), fb::Value(QStringLiteral("F"))},
                 {QStringLiteral("K2"), fb::Value(5)},
                 {QStringLiteral("TR"), fb::Value(3)},
                 {QStringLiteral("R"), fb::Value(801)},
                 {QStringLiteral("KLUCZ"), key}});
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    // Taken from the key list and not from the database; the cast is there because counters hold
    // doubles.
    state.counters["updated"] = double(d.keys.size());
}

BENCHMARK(BM_Alignment)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SameUpdatesBound)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
