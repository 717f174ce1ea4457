// The stock lines of a quarter with product and contractor data by
// P_VOBRMAGA over 100,000 issue lines (2,000 items, 500 contractors with
// streets), against the same SELECT of the lines joined to KARTAS and KARTOD.
// Goal: the procedure within 2 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "server/trade/TurnoverProcedureTexts.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// Compares reading a quarter's lines through a stored procedure with reading them through a
// hand-written join. The filled database is prepared by build under a fixed file name, and each
// benchmark opens a copy of it and submits the procedure there before its loop. Both then send
// their SQL through readAll, which binds the same two dates and counts the rows, so the statement
// text is what differs between them.
constexpr int kLines = 100000;
const int kYear = QDate::currentDate().year();
// BETWEEN takes in both end days. These dates are built from kYear, which must stay declared above
// them because constants of a file are initialised in order.
const QDate kFrom(kYear, 1, 1), kTo(kYear, 3, 31);

// The lines spread over the first quarter; every fifth has no card, every
// seventh a contractor without a street. Written once per build of the test
// databases.
void build(const QString& path) {
    benchsupport::BuildFilledCopy(
        path, [](core::TdmBazaFB&) {},
        [&](fb::Database& db, fb::Transaction& tr) {
            const QString y = QString::number(kYear);
            // Items whose number divides by 5 are left out, which gives 1,600 cards for 2,000
            // items. Every third item number has an empty GRUPA, and PRZELICZ alternates between 0
            // and 0.5.
            fb::execute(
                db, tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                               "IF (MOD(I, 5) <> 0) THEN INSERT INTO KARTAS%1 (ASORT, NAZWA, NAZWA2, JM, "
                               "GRUPA, GRUPA2, KOD_PROD, PRZELICZ, TYPASORT) VALUES ('A' || :I, 'Towar ' || "
                               ":I, 'opis', 'szt', IIF(MOD(:I, 3) = 0, '', 'G' || MOD(:I, 40)), 'H', 'P1', "
                               "IIF(MOD(:I, 2) = 0, 0, 0.5), 1); I = I + 1; END END")
                    .arg(y));
            // KOD runs from 1 to 500 and the lines use 1 + MOD(I, 500), so every line finds its
            // contractor, though 71 of the 500 have an empty street.
            fb::execute(
                db, tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
                               "INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, ULICA, NR_DOMU, NR_LOKALU, MIEJSCE, "
                               "K_POCZTY, REGION) VALUES (:I, 'Odbiorca ' || :I, 'Sp. z o.o.', IIF(MOD(:I, "
                               "7) = 0, '', 'Długa'), :I, IIF(MOD(:I, 2) = 0, '', '3'), 'Kraków', "
                               "'30-001', 1); I = I + 1; END END"));
            // The day offset runs from 0 to 89, and 89 days after 1 January is 31 March, or 30
            // March in a leap year, so no line falls outside kFrom to kTo. ROKMC stays at January
            // for all lines, which means that only the dates spread them over the quarter.
            // NR_PACZKI is an integer division and groups ten lines under one number.
            fb::execute(
                db, tr,
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO MAGA%2 (KLUCZ, NR_PACZKI, ROKMC, TYPM, TYPS, ROBR, KOD, ASORT, MAGAZYN, "
                    "KIERUNEK, DATA_DWP, DATA_FAKTURY, DATA_WPLYWU, ILOSC, ILOSC2, WARTOSC, WART_BRUTTO, "
                    "WART_ZAK, PODATEK, CENA_NETTO, NUMFAK) VALUES (:I + 1, :I / 10, '%2.01', 1, 1, 2, "
                    "1 + MOD(:I, 500), 'A' || MOD(:I, 2000), 'M1', 'M1', DATEADD(MOD(:I, 90) DAY TO "
                    "DATE '%2-01-01'), DATEADD(MOD(:I, 90) DAY TO DATE '%2-01-01'), DATEADD(MOD(:I, "
                    "90) DAY TO DATE '%2-01-01'), 1 + MOD(:I, 9), 0, 10 + MOD(:I, 100), 12.3, 8, 2.3, "
                    "10, 'FV/' || :I); I = I + 1; END END")
                    .arg(kLines)
                    .arg(y));
        });
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        // The 100k in the file name is kLines written out by hand, so the two have to be changed
        // together.
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("stock-lines-100k.fdb"), build));
        server::trade::Submit(
            dm, server::trade::P_VOBRMAGA(server::trade::Context::forYear(QString::number(kYear))));
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

// Any SQL passed here must name its parameters :OD and :DO, as both benchmarks do.
int readAll(fb::Database& db, const QString& sql) {
    return benchsupport::CountRowsOf(db, sql, {{QStringLiteral("OD"), kFrom}, {QStringLiteral("DO"), kTo}});
}

void BM_LinesByProcedure(benchmark::State& state) {
    Database d;
    const QString sql = QStringLiteral("SELECT * FROM P_VOBRMAGA%1(1, 2, :OD, :DO)").arg(kYear);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = readAll(d.db(), sql));
    // A procedure that drops or doubles lines would give a time that cannot be compared, so a
    // wrong count turns the result into an error. For example, losing the lines without a card
    // would leave 80,000 rows.
    if (rows != kLines) state.SkipWithError("the procedure did not return every line");
    state.counters["rows"] = rows;
}

void BM_JoinedSelectAlone(benchmark::State& state) {
    Database d;
    // The left joins keep lines that have no card, with nulls in the K columns. The filled cards
    // and contractors are unique by ASORT and KOD, so a join does not multiply lines.
    const QString sql =
        QStringLiteral("SELECT M.*, K.NAZWA, K.NAZWA2, K.GRUPA, K.GRUPA2, K.JM, K.KOD_PROD, "
                       "K.TYPASORT, K.PRZELICZ, D.GRUPA, D.NAZWA, D.NAZWA2, D.K_POCZTY, D.MIEJSCE, "
                       "D.ULICA, D.NR_DOMU, D.NR_LOKALU, D.KRAJ, D.REGION, D.NIP, D.KOD_WOJ, "
                       "D.KOD_KRAJU FROM MAGA%1 M LEFT JOIN KARTAS%1 K ON K.ASORT = M.ASORT "
                       "LEFT JOIN KARTOD D ON D.KOD = M.KOD "
                       "WHERE M.ROBR = 2 AND M.DATA_DWP BETWEEN :OD AND :DO")
            .arg(kYear);
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = readAll(d.db(), sql));
    state.counters["rows"] = rows;
}

BENCHMARK(BM_LinesByProcedure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JoinedSelectAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
