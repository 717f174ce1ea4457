// A warehouse's month of 20,000 items read through P_VIEWKAMA, against the
// same item rows of the stock cards joined to the product cards.
// Goal: the procedure within 3 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "core/globals/Globals.h"
#include "server/trade/StockProcedureTexts.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// Measures a month's stock view read through a stored procedure against a direct join that returns
// the same items. The filled database comes from build, and each benchmark works on a copy into
// which the procedure is submitted before timing starts. Both statements run through readAll,
// which refuses a result of the wrong size, so a time is reported only for a complete read.
constexpr int kItems = 20000;
const int kYear = QDate::currentDate().year();

// Every item has a product card and an item row of March in warehouse "01";
// written once per build of the test databases.
void build(const QString& path) {
    benchsupport::BuildFilledCopy(
        path, [](core::TdmBazaFB&) {},
        [&](fb::Database& db, fb::Transaction& tr) {
            const QString y = QString::number(kYear);
            // Both inserts build ASORT with the same expression, so each stock row finds its card:
            // I = 42 gives T000042 in both. The quantities follow different remainders and the
            // closing stock may fall below zero: I = 520 has SP 0, receipts 0 and issues 3, which
            // makes -3. WART_PRZ and WART_ROZCH are fixed and do not follow from the quantities.
            fb::execute(
                db, tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                               "INSERT INTO KARTAS%2 (ASORT, NAZWA, NAZWA2, GRUPA, JM, ZAPAS) VALUES "
                               "('T' || LPAD(CAST(:I AS VARCHAR(6)), 6, '0'), 'Towar ' || :I, '', "
                               "LPAD(CAST(MOD(:I, 50) AS VARCHAR(3)), 3, '0'), 'szt', MOD(:I, 7)); "
                               "INSERT INTO KAMA%2 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY, "
                               "CENA, WART_SP, WART_PRZ, WART_ROZCH) VALUES ('%2.03', 1, '01', "
                               "'T' || LPAD(CAST(:I AS VARCHAR(6)), 6, '0'), MOD(:I, 40), MOD(:I, 13), "
                               "MOD(:I, 11), 2.5, MOD(:I, 40) * 2.5, 10, 5); I = I + 1; END END")
                    .arg(kItems)
                    .arg(y));
        });
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        // The copy keeps the stored data unchanged for the next benchmark. The 20k in the name
        // repeats kItems by hand, so both must change together.
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("stock-views-20k.fdb"), build));
        server::trade::Submit(
            dm, server::trade::P_VIEWKAMA(server::trade::Context::forYear(QString::number(kYear)), {}));
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

// Throws instead of returning a wrong count, because neither benchmark checks the number itself.
// The check runs in every iteration, for too many rows as well as too few.
int readAll(fb::Database& db, const QString& sql) {
    const int rows = benchsupport::CountRowsOf(db, sql);
    if (rows != kItems) throw std::runtime_error("not every item was read");
    return rows;
}

void BM_MonthByProcedure(benchmark::State& state) {
    Database d;
    // The year fills two places, the procedure's name and the month, so that both match what build
    // wrote.
    const QString sql = QStringLiteral("SELECT * FROM P_VIEWKAMA%1('%1.03', '01', 1)").arg(kYear);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = readAll(d.db(), sql));
    state.counters["rows"] = rows;
}

void BM_ItemRowsJoinedToCards(benchmark::State& state) {
    Database d;
    // The closing stock is computed here from SP, receipts and issues, as KAMA is filled without
    // such a column. The left join finds a card for every filled row.
    const QString sql =
        QStringLiteral(
            "SELECT K.ROKMC, K.MAGAZYN, K.ASORT, C.ASORTP, C.NAZWA, C.NAZWA2, C.GRUPA, C.JM, K.SP, "
            "K.SP + K.PRZYCHODY - K.ROZCHODY, K.PRZYCHODY, K.ROZCHODY, K.SP2, K.PILOSC2, K.RILOSC2, "
            "K.CENA, K.WART_SP, K.WART_PRZ, K.WART_ROZCH, C.ZAPAS FROM KAMA%1 K "
            "LEFT JOIN KARTAS%1 C ON C.ASORT = K.ASORT "
            "WHERE K.ROKMC = '%1.03' AND K.TYPM = 1 AND K.MAGAZYN = '01'")
            .arg(kYear);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = readAll(d.db(), sql));
    state.counters["rows"] = rows;
}

BENCHMARK(BM_MonthByProcedure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ItemRowsJoinedToCards)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
