// A contractor's price list of 5,000 items by P_CENNIK of the year, against
// selecting the same product-card rows with their price column. The
// contractor has a general discount, a price for some items and a group.
// Goal: the price list within 5 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItems = 5000;

// The names of the card table and the price procedure end in this year, and the dates below use it
// too, so the data and both queries move together with the clock.
QString year() {
    return QString::number(QDate::currentDate().year());
}

// The setup writes everything once; the measured loops then just read from this copy.
struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        benchsupport::SetActiveMonth(year(), QStringLiteral("05"));
        core::ParamStore().StationNumber = 1;
        OpenCopy(testsupport::templateDatabase());
        fb::Database& db = this->db();
        // One transaction for the whole fill, so the thousands of inserts are not committed one by
        // one.
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr, QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (100, 'Odbiorca')"));
            fb::execute(db, tr, QStringLiteral("INSERT INTO KGRUPY (KLUCZ, KOD, NR) VALUES (1, 100, 7)"));
            // The general discount: 5 for any item and any group, shown by the asterisks. It takes
            // key 1, which the item prices below must leave free.
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, OD_DNIA, "
                               "DO_DNIA) VALUES (1, 100, 0, '*', '*', 0, 5, '1899-12-30', '1899-12-30')"));
            for (int i = 1; i <= kItems; ++i) {
                // Padded to five digits, so item 7 is T00007 and the names sort in number order.
                const QString item = QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO KARTAS") + year() +
                        QStringLiteral(" (ASORT, NAZWA, JM, GRUPA, KOD_VAT, CENA_1, OLDCENA_1, DATAZMIA_1) "
                                       "VALUES (:A, :A, 'szt', 'G1', '23', 12.34, 11.00, :D)"),
                    {{QStringLiteral("A"), item}, {QStringLiteral("D"), QDate(year().toInt(), 3, 1)}});
                // Every tenth item gets a price of 10 for this contractor, 500 in all. The key is
                // i + 1, so these run from 11 to 5001 and do not meet the general discount's key
                // 1.
                if (i % 10 == 0)
                    fb::execute(
                        db, tr,
                        QStringLiteral("INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, "
                                       "OD_DNIA, DO_DNIA) VALUES (:K, 100, 0, :A, 'G1', 10, 0, :D, NULL)"),
                        {{QStringLiteral("K"), i + 1},
                         {QStringLiteral("A"), item},
                         {QStringLiteral("D"), QDate(year().toInt(), 1, 1)}});
            }
        });
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

int readAll(fb::Database& db, const QString& sql) {
    // Both queries are asked for 15 May. The card prices changed on 1 March, so the comparison
    // query finds the change date not later than the day and takes the current 12.34, not the old
    // 11.00.
    return benchsupport::CountRowsOf(db, sql, {{QStringLiteral("D"), QDate(year().toInt(), 5, 15)}});
}

void BM_PriceListOfAllItems(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        // The contractor is 100, the one given the discount, the group and the item prices in the
        // setup. Only the day is bound; the other arguments are literals in the text.
        const int n =
            readAll(d.db(), QStringLiteral("SELECT ASORT, NAZWA, JM, GRUPA, KOD_VAT, CENA, UPUST, PROM, "
                                           "STAN_MAG FROM P_CENNIK") +
                                year() + QStringLiteral("(100, :D, '1899-12-30', '1', '', '')"));
        // The count shows that no item is missing or doubled, so both benchmarks deliver the same
        // number of rows; the prices themselves are not compared.
        if (n != kItems) state.SkipWithError("the list does not hold every item");
    }
}

void BM_SameCardRowsWithTheirPrice(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        // Reads the card directly, choosing between the old and the new price by the change date,
        // and leaves discounts and item prices out.
        const int n = readAll(
            d.db(), QStringLiteral("SELECT ASORT, NAZWA, JM, GRUPA, KOD_VAT, IIF(DATAZMIA_1 > :D, OLDCENA_1, "
                                   "CENA_1) FROM KARTAS") +
                        year());
        if (n != kItems) state.SkipWithError("the card does not hold every item");
    }
}

// Nothing has to be restored between the iterations, so ten can run on one copy.
BENCHMARK(BM_PriceListOfAllItems)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SameCardRowsWithTheirPrice)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
