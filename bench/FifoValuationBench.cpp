// A warehouse month of 20,000 stock lines over 500 items valued first in,
// first out by P_WYCFIFO1XM, against a block that reads the same lines in
// date order and writes a purchase value on each issue line. Goal: the
// valuation within 3 times. A month valued for the first time, with no value
// or link to keep, is timed beside it.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "server/trade/StockProcedureTexts.h"
#include "server/trade/TradeFrame.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 500;
constexpr int kLines = 20000;

QString year() {
    return QString::number(QDate::currentDate().year());
}
QString period() {
    return year() + QStringLiteral(".03");
}

// A copy of the template with one opening layer per item and the month's
// lines: a receipt for every third line, issues otherwise, on all days. The
// valuation is made again from this build's text, whatever the template holds.
struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::ParamStore().StationNumber = 1;
        OpenCopy(testsupport::templateDatabase());
        fb::Database& db = this->db();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(
                db, tr,
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO MAGA%2 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, CENA, CENA_NETTO, "
                    "WARTOSC, TYPS, KOD, FANO, NUMFAK, DATA_DWP) VALUES ('%3', 1, IIF(MOD(:I, 3) = 0, 1, "
                    "2), 'M1', 'T' || MOD(:I, %4), 1 + MOD(:I, 5), 1 + MOD(:I, 4), 1 + MOD(:I, 4), "
                    "(1 + MOD(:I, 5)) * (1 + MOD(:I, 4)), 1, 5, 0, 'D' || :I, DATEADD(MOD(:I, 28) DAY "
                    "TO DATE '%2-03-01')); I = I + 1; END END")
                    .arg(kLines)
                    .arg(year(), period())
                    .arg(kItems));
            fb::execute(
                db, tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                               "INSERT INTO KAMA%2 (ROKMC, TYPM, MAGAZYN, ASORT, DATA, CENA, SP, WART_SP) "
                               "VALUES ('%3', 2, 'M1', 'T' || :I, DATE '%2-02-01', 2, 100, 200); "
                               "I = I + 1; END END")
                    .arg(kItems)
                    .arg(year(), period()));
        });
        server::trade::Submit(
            dm, server::trade::P_WYCFIFO1XM(server::trade::Context::forYear(year()), QStringLiteral("1")));
        if (!ui.messages().isEmpty()) throw std::runtime_error("the valuation was not made");
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

// The month valued up to its last day for workstation 1, committed.
void valueMarch(fb::Database& db) {
    fb::Transaction tr(db);
    fb::execute(db, tr,
                QStringLiteral("EXECUTE PROCEDURE P_WYCFIFO1XM") + year() +
                    QStringLiteral("(:P, 'M1', 1, :D, 0, 1, 1)"),
                {{QStringLiteral("P"), period()}, {QStringLiteral("D"), QDate(year().toInt(), 3, 31)}});
    tr.commit();
}

void BM_ValuationByProcedure(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        valueMarch(db);
    }
}

// The same month valued for the first time: the lines' purchase values and
// links are cleared before each run, outside the time.
void BM_FirstValuationByProcedure(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        state.PauseTiming();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr, QStringLiteral("DELETE FROM FIFORMAGA"));
            fb::execute(db, tr,
                        QStringLiteral("UPDATE MAGA") + year() +
                            QStringLiteral(" SET WART_ZAK = NULL, CENA_ZAKUPU = NULL WHERE ROBR = 2"));
        });
        state.ResumeTiming();
        valueMarch(db);
    }
}

void BM_LinesInDateOrderWritten(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        fb::Transaction tr(db);
        fb::execute(
            db, tr,
            QStringLiteral("EXECUTE BLOCK (P VARCHAR(7) = :P) AS DECLARE K INTEGER; DECLARE R INTEGER; "
                           "BEGIN FOR SELECT KLUCZ, ROBR FROM MAGA") +
                year() +
                QStringLiteral(" WHERE ROKMC = :P AND MAGAZYN = 'M1' AND TYPM = 1 ORDER BY DATA_DWP, "
                               "NUMFAK INTO :K, :R DO IF (R = 2) THEN UPDATE MAGA") +
                year() + QStringLiteral(" SET WART_ZAK = ILOSC * CENA_NETTO WHERE KLUCZ = :K; END"),
            {{QStringLiteral("P"), period()}});
        tr.commit();
    }
}

BENCHMARK(BM_ValuationByProcedure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstValuationByProcedure)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LinesInDateOrderWritten)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
