// 10,000 buffered stock lines (100 documents of 100 lines) written into the
// warehouse documents by P_ZBUFORADOMAGI, one call each, against inserting
// the same lines and document headers with bound parameters. Goal: the
// procedure within 3 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "server/trade/ScannerAndShopTexts.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times 10,000 calls of the buffer procedure against direct inserts of the matching lines and
// document headers. Database prepares a copy for each benchmark: the active month, the procedure
// for the current year and the items the lines refer to. Both loops walk the same documents and
// lines and give them the same items, dates, numbers and quantities. Each pass runs in one
// transaction that is rolled back with the clock stopped, so all passes start from the same tables
// and no commit is part of the time.
constexpr int kDocuments = 100;
constexpr int kLinesPerDocument = 100;

QString year() {
    return QString::number(QDate::currentDate().year());
}
QString period() {
    return year() + QStringLiteral(".03");
}
// Takes the line's number over all documents, 0 to 9,999, so each of the 500 items comes up 20
// times. Document 0 uses T0 to T99, and document 5 starts at T0 again.
QString item(int line) {
    return QStringLiteral("T%1").arg(line % 500);
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        // Month 03 goes together with period() and with the March dates the lines get.
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::ParamStore().StationNumber = 1;
        OpenCopy(testsupport::templateDatabase());
        // Made for the year that is also appended to the procedure's name in the benchmark's call,
        // so the two must use the same year().
        server::trade::Submit(dm, server::trade::P_ZBUFORADOMAGI(server::trade::Context::forYear(year())));
        // Creates T0 to T499, the range item() gives; a change to the 500 there has to be made
        // here too. The block runs in its own transaction, apart from the ones the benchmarks roll
        // back.
        fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
            fb::execute(
                db(), tr,
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 500) DO BEGIN "
                               "INSERT INTO KARTAS%1 (ASORT, NAZWA, JM, GRUPA) VALUES ('T' || :I, 'Towar', "
                               "'kg', 'G1'); I = I + 1; END END")
                    .arg(year()));
        });
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

void BM_LinesThroughTheBuffer(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        // The price of 2.5, the warehouses M1 and M9 and the other fixed values stand in the text;
        // what is bound is the period, item, quantity, value, date and document number. The value
        // 5 is the quantity 2 at that price.
        q.setSql(QStringLiteral("EXECUTE PROCEDURE P_ZBUFORADOMAGI") + year() +
                 QStringLiteral("(:P, 100, :A, 1, 0, 'M1', 'M9', :I, 0, 2.5, 2.5, :W, :D, NULL, :N, '', '', "
                                "'PZ', '', '', '', 'WAGA', '')"));
        q.prepare();
        for (int doc = 0; doc < kDocuments; ++doc)
            for (int line = 0; line < kLinesPerDocument; ++line) {
                q.setParam(QStringLiteral("P"), period());
                q.setParam(QStringLiteral("A"), item(doc * kLinesPerDocument + line));
                q.setParam(QStringLiteral("I"), 2);
                q.setParam(QStringLiteral("W"), 5);
                // Depends on the document alone, so its 100 lines share a date as well as a
                // number. The days stay within 1 to 28: document 28 is back on 1 March.
                q.setParam(QStringLiteral("D"), QDate(QDate::currentDate().year(), 3, 1 + doc % 28));
                q.setParam(QStringLiteral("N"), QStringLiteral("PZ/%1").arg(doc));
                q.execute();
            }
        q.unprepare();
        state.PauseTiming();
        // Takes the written lines back, so the next pass does not meet documents with the same
        // numbers.
        tr.rollback();
        state.ResumeTiming();
    }
}

void BM_SameLinesAndHeadersInserted(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        fb::Transaction tr(db);
        // Two statements in one transaction, each prepared once a pass and then run 100 and 10,000
        // times.
        fb::Query header(db, tr), line(db, tr);
        header.setSql(QStringLiteral("INSERT INTO REJMAG (ROKMC, NR_PACZKI, MAGAZYN, KIERUNEK, LP_REJ, "
                                     "NR_PACZKI2, ROBR, FANO, NUMFAK, "
                                     "NUMPOFAK, NR_DOK, NR_ZAMOW, RODZ_DOK, DATA_DWP, DATA_FAKOR, "
                                     "DATA_WPISU, WARTOSC, ILOSC, KOMPUTER, "
                                     "OPERATOR, ANUL, ZATWIERDZ, WYBOR) VALUES (:P, :K, 'M1', 'M9', 0, 0, 1, "
                                     "0, :N, '', '', '', 'PZ', :D, "
                                     ":D, CURRENT_TIMESTAMP, :W, :I, 888, 'WAGA', 0, 0, 0)"));
        line.setSql(
            QStringLiteral("INSERT INTO MAGA") + year() +
            QStringLiteral(" (NR_PACZKI, ROKMC, TYPZ, TYPS, TYPM, TYPP, REJ, KOD, PLATNIK, ROBR, MAGAZYN, "
                           "KIERUNEK, ASORT, JM, GRUPA_AS, BYLO, PN, ILOSC, ILOSC2, ILOSC3, NRCENY, CENA, "
                           "CENA_EWID, WARTOSC, WART_BRUTTO, NUMFAK, RODZ_DOK, KOMPUTER, OPERATOR, "
                           "DATA_DWP, DATA_WPISU, KOD_VAT, LP) VALUES (:K, :P, 0, 0, 1, 0, 0, 100, 0, 1, "
                           "'M1', 'M9', :A, 'kg', 'G1', 1, 0, 2, 0, 0, '1', 2.5, 2.5, 5, 5, :N, 'PZ', 888, "
                           "'WAGA', :D, CURRENT_TIMESTAMP, '00', :L)"));
        header.prepare();
        line.prepare();
        for (int doc = 0; doc < kDocuments; ++doc) {
            // Ties the lines to their header: the same key goes into NR_PACZKI of both tables,
            // 900000 to 900099 over the 100 documents.
            const int key = 900000 + doc;
            const QDate date(QDate::currentDate().year(), 3, 1 + doc % 28);
            const QString number = QStringLiteral("PZ/%1").arg(doc);
            header.setParam(QStringLiteral("P"), period());
            header.setParam(QStringLiteral("K"), key);
            header.setParam(QStringLiteral("N"), number);
            header.setParam(QStringLiteral("D"), date);
            // The header's totals have to equal the sums of its lines: 100 lines of value 5 and
            // quantity 2 make 500 and 200.
            header.setParam(QStringLiteral("W"), 5 * kLinesPerDocument);
            header.setParam(QStringLiteral("I"), 2 * kLinesPerDocument);
            header.execute();
            for (int l = 0; l < kLinesPerDocument; ++l) {
                line.setParam(QStringLiteral("K"), key);
                line.setParam(QStringLiteral("P"), period());
                line.setParam(QStringLiteral("A"), item(doc * kLinesPerDocument + l));
                line.setParam(QStringLiteral("N"), number);
                line.setParam(QStringLiteral("D"), date);
                // Numbered from 1 within each document, unlike the item, which follows the count
                // over all documents.
                line.setParam(QStringLiteral("L"), l + 1);
                line.execute();
            }
        }
        header.unprepare();
        line.unprepare();
        state.PauseTiming();
        tr.rollback();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LinesThroughTheBuffer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SameLinesAndHeadersInserted)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
