// A received KSeF invoice of 1,000 lines made into a purchase document by
// P_CREATEFAKSEF, against writing the same 1,000 stock lines from the client
// with one prepared statement and bound parameters. Both remove the lines of
// the run before, as the procedure does. Goal: the procedure within 3 times.
#include "base/types/Money.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Also the highest line number and quantity, since line i has item Ti, quantity i and LP i.
constexpr int kLines = 1000;
// Joins the parts of the test: the buffered lines carry it in PACZKA, the procedure receives it as
// an argument, and the client's rows store it in PEF_PACZKA, by which they are deleted again.
constexpr int kPackage = 500;

// The name of the procedure and the names of the item and stock tables end in this year, so the
// template must hold them for the current one.
QString year() {
    return QString::number(QDate::currentDate().year());
}
// The same month as the one made active in the constructor and as the invoice date, 5 March.
QString period() {
    return year() + QStringLiteral(".03");
}

// A copy of the template with the buffered invoice, its contractor, its
// register and its items, connected as SYSDBA.
struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::ParamStore().StationNumber = 1;
        OpenCopy(testsupport::templateDatabase());
        // The qualifier is needed: within its own initializer the plain name db already means the
        // new local reference, which hides the member function.
        fb::Database& db = this->db();
        // Register, contractor, items and buffered lines are all stored in one transaction before
        // timing starts, which is far cheaper than a commit for each of the 2,000 and more
        // inserts.
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (6, 'Zakupy', 'ZV')"));
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, VAT) VALUES (100, 'Dostawca', 1)"));
            // Counts from 1 to kLines inclusive. Each step writes the item first and then the
            // invoice line that refers to it by the same code.
            for (int i = 1; i <= kLines; ++i) {
                const QString item = QStringLiteral("T%1").arg(i);
                fb::execute(db, tr,
                            QStringLiteral("INSERT INTO KARTAS") + year() +
                                QStringLiteral(
                                    " (ASORT, NAZWA, JM, GRUPA, TYPASORT) VALUES (:A, :A, 'szt', 'G1', 0)"),
                            {{QStringLiteral("A"), item}});
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO FA_KSEF (KLUCZ, PACZKA, KOD, NUMFAK, DATA_FAKTURY, DATA_DWP, "
                        "TERM_ZAPL, TZ_DNI, ASORT, JM, NAZWA, CENA, ILOSC, STAWKA_VAT, KOD_VAT, FANO, "
                        "BYLO, LP, DOKID) VALUES (0, :P, 100, 'K/1', :D, :D, :D, 14, :A, 'szt', :A, "
                        "12.34, :I, 23, '23', 0, :I, :I, 'KSEF-1')"),
                    {{QStringLiteral("P"), kPackage},
                     {QStringLiteral("D"), QDate(year().toInt(), 3, 5)},
                     {QStringLiteral("A"), item},
                     {QStringLiteral("I"), i}});
            }
        });
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

// The invoice lies ready in the buffer table, so one call with a handful of parameters replaces a
// thousand inserts from the client. The call and its commit are both timed.
void BM_KsefInvoiceByProcedure(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    for (auto _ : state) {
        fb::Transaction tr(db);
        // Register 6 is the one the constructor created, and M1 and K1 are the values that the
        // client's insert also writes.
        fb::execute(db, tr,
                    QStringLiteral("EXECUTE PROCEDURE P_CREATEFAKSEF") + year() +
                        QStringLiteral(" (:PROKMC, 6, 'M1', 'K1', :PACZKA)"),
                    {{QStringLiteral("PROKMC"), period()}, {QStringLiteral("PACZKA"), kPackage}});
        tr.commit();
    }
}

void BM_SameLinesWithBoundParameters(benchmark::State& state) {
    Database d;
    fb::Database& db = d.db();
    const QDate day(year().toInt(), 3, 5);
    for (auto _ : state) {
        fb::Transaction tr(db);
        // The package number finds the rows of the previous iteration, so the table does not grow
        // from run to run.
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM MAGA") + year() + QStringLiteral(" WHERE PEF_PACZKA = :P"),
                    {{QStringLiteral("P"), kPackage}});
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("INSERT INTO MAGA") + year() +
            QStringLiteral(
                " (NR_PACZKI, ROKMC, REJ, KOD, MAGAZYN, KIERUNEK, ASORT, JM, GRUPA_AS, ILOSC, CENA, "
                "CENA_NETTO, CENA_BRUTTO, WARTOSC, WART_BRUTTO, PODATEK, NUMFAK, DATA_FAKTURY, DATA_DWP, "
                "STAWKA_VAT, KOD_VAT, BYLO, TYPZ, TYPS, TYPM, ROBR, KOMPUTER, RF, FV, PEF_PACZKA) "
                "VALUES (:NR, :ROKMC, 6, 100, 'M1', 'K1', :ASORT, 'szt', 'G1', :ILOSC, 12.34, 12.34, "
                "15.18, :WARTOSC, :BRUTTOW, :PODATEK, 'K/1', :D, :D, 23, '23', :BYLO, 1, 0, 1, 1, 442, "
                "1, 1, :P)"));
        // Prepared once before the loop, so the server parses the statement a single time for all
        // 1,000 rows. It is released again before the commit.
        q.prepare();
        for (int i = 1; i <= kLines; ++i) {
            // The line amounts as the procedure computes them, in exact cents.
            const qint64 value = 1234LL * i; // 12.34 x i in cents
            // Adding 50 before the whole division rounds halves up, which holds because the
            // amounts are positive. For i = 2 the value is 2468 cents, times 23 is 56764, plus 50
            // and divided by 100 gives 568, so 5.68.
            const qint64 tax = (value * 23 + 50) / 100;
            // Each row gets the same document number, because all lines belong to one purchase
            // document.
            q.setParam(QStringLiteral("NR"), 1);
            q.setParam(QStringLiteral("ROKMC"), period());
            q.setParam(QStringLiteral("ASORT"), QStringLiteral("T%1").arg(i));
            q.setParam(QStringLiteral("ILOSC"), i);
            q.setParam(QStringLiteral("WARTOSC"), core::Money::fromCents(value));
            // The gross amount is the sum of the rounded parts, so net and tax add up to it to the
            // cent. For i = 1 that is 12.34 + 2.84 = 15.18, the gross price written in the
            // statement.
            q.setParam(QStringLiteral("BRUTTOW"), core::Money::fromCents(value + tax));
            q.setParam(QStringLiteral("PODATEK"), core::Money::fromCents(tax));
            q.setParam(QStringLiteral("D"), day);
            q.setParam(QStringLiteral("BYLO"), i);
            q.setParam(QStringLiteral("P"), kPackage);
            q.execute();
        }
        q.unprepare();
        tr.commit();
    }
}

// With only 1,000 lines a run is short, so ten iterations are affordable and even out the average.
BENCHMARK(BM_KsefInvoiceByProcedure)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SameLinesWithBoundParameters)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
