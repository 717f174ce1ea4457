// The ledger against the settlement items over 200,000 ledger lines of
// 2,000 customers and 100,000 settlement rows, against raw Firebird
// computing the same per-contractor sums of both sides in one query.
// Goal: the comparison within 2 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "payments/balances/LedgerSettlements.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times two ways of finding the customers whose ledger lines and settlement rows add up to
// different amounts. A fixture sets the login globals, opens a copy of the template and fills it
// in one transaction; each benchmark builds its own before its loop, so the filling is not timed.
// One loop runs the analysis and opens its differences, the other fetches the result of a single
// grouped query. Both report an error when no customer differs, because timing an empty result
// would say nothing.
constexpr int kLedgerLines = 200000;
constexpr int kItems = 100000;
constexpr int kCustomers = 2000;

// Supplies both the suffix of the FK_ table and the start of each ROKMC value, so the rows and the
// table they go into belong to the same year.
QString year() {
    return QString::number(QDate::currentDate().year());
}

// Spreads the rows evenly: 100 ledger lines and 50 settlement rows for each of the 2,000
// customers.
struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::Globals& g = core::g();
        g.IsAdministrator = true;
        g.UserId = 1;
        g.CustomerAccountPrefix = QStringLiteral("200-");
        g.ContractorCodeDigits = 5;
        benchsupport::SetActiveMonth(year(), QStringLiteral("05"));
        OpenCopy(testsupport::templateDatabase());
        // The local reference hides the method of the same name, hence the explicit this.
        fb::Database& db = this->db();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (const auto& [name, value] :
                 {std::pair{"KONTOODBIORCY", "200-?????"}, std::pair{"KONTOSYNTODBIORCY", "200"}})
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PSTRING) VALUES "
                                   "('GLOBAL', 'FK', :N, :V)"),
                    {{QStringLiteral("N"), QString::fromLatin1(name)},
                     {QStringLiteral("V"), QString::fromLatin1(value)}});
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) VALUES "
                                       "('GLOBAL', 'FK', 'ODKTOREGOZNAKUKOD', 5)"));
            fb::execute(db, tr, QStringLiteral("INSERT INTO TKR (KONTO, TYP) VALUES ('200', 'O')"));
            fb::Query customer(db, tr);
            customer.setSql(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (:K, :N)"));
            for (int k = 1; k <= kCustomers; ++k) {
                fb::bind(customer, {{QStringLiteral("K"), k},
                                    {QStringLiteral("N"), QStringLiteral("Firma %1").arg(k)}});
                customer.execute();
            }
            customer.unprepare();
            fb::Query line(db, tr);
            line.setSql(
                QStringLiteral("INSERT INTO FK_") + year() +
                QStringLiteral(" (ROKMC, REJ, KONTO, KOD, KWOTA_WN, KWOTA_MA, NUMFAK, DATA, DATA_FAKTURY, "
                               "NR_DOWODU, TYP_FK) VALUES (:R, 5, :KONTO, :KOD, :WN, :MA, :N, :D, :D, "
                               "'D', '1')"));
            for (int i = 1; i <= kLedgerLines; ++i) {
                // Codes run from 1 to 2,000. As 2,000 is even, an odd i gives an even code, so a
                // customer has either debit lines or credit lines but not both: i = 1 gives code 2
                // with KWOTA_WN 11, i = 2 gives code 3 with KWOTA_MA 7.
                const int kod = 1 + i % kCustomers;
                // Months 1 to 5 and days 1 to 28 exist in any year, and none of these dates passes
                // the 31 May limit of the raw query.
                const QDate day(year().toInt(), 1 + i % 5, 1 + i % 28);
                fb::bind(line, {{QStringLiteral("R"),
                                 year() + QStringLiteral(".%1").arg(day.month(), 2, 10, QLatin1Char('0'))},
                                {QStringLiteral("KONTO"),
                                 QStringLiteral("200-%1").arg(kod, 5, 10, QLatin1Char('0'))},
                                {QStringLiteral("KOD"), kod},
                                {QStringLiteral("WN"), i % 2 ? 10 + i % 90 : 0},
                                {QStringLiteral("MA"), i % 2 ? 0 : 5 + i % 40},
                                {QStringLiteral("N"), QStringLiteral("FV/%1").arg(i / 2)},
                                {QStringLiteral("D"), day}});
                line.execute();
            }
            line.unprepare();
            fb::Query item(db, tr);
            item.setSql(QStringLiteral(
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, ROKMC, DATA_FAKTURY, DATA_ZAPL, "
                "WARTOSC, ZAPLATA, ROZNICA_KURS) VALUES (:KOD, 2, :N, :R, :D, :D, :W, :Z, 0)"));
            for (int i = 1; i <= kItems; ++i) {
                // Here months run to 6, so some rows lie beyond 31 May and count as zero in the
                // raw query. Row 5, dated 6 June, adds nothing there; row 3, dated 4 April with
                // value 13 and payment 8, adds 5.
                const QDate day(year().toInt(), 1 + i % 6, 1 + i % 28);
                fb::bind(item, {{QStringLiteral("KOD"), 1 + i % kCustomers},
                                {QStringLiteral("N"), QStringLiteral("FV/%1").arg(i)},
                                {QStringLiteral("R"),
                                 year() + QStringLiteral(".%1").arg(day.month(), 2, 10, QLatin1Char('0'))},
                                {QStringLiteral("D"), day},
                                {QStringLiteral("W"), 10 + i % 90},
                                {QStringLiteral("Z"), i % 3 ? 0 : 5 + i % 40}});
                item.execute();
            }
            item.unprepare();
        });
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

void BM_Comparison(benchmark::State& state) {
    Database d;
    payments::balances::ComparisonChoice c;
    c.accounts = QStringList{"200"};
    for (auto _ : state) {
        payments::balances::RunAnalysis(d.db(), c, payments::balances::CurrentPlace(d.db(), false));
        // The views are built anew in each iteration, so the time covers computing the comparison
        // and opening its result.
        payments::balances::ComparisonViews v(d.db());
        v.openDifferences(core::g().UserId);
        if (v.differences().recordCount() == 0) state.SkipWithError("no contractor differs");
    }
}

void BM_RawPerContractorSums(benchmark::State& state) {
    Database d;
    const QDate date(year().toInt(), 5, 31);
    for (auto _ : state) {
        fb::Transaction tr(d.db(), fb::ReadOnlyOptions());
        fb::Query q(d.db(), tr);
        // Each branch puts 0 in the other side's column, so one GROUP BY can total both. Joining
        // the tables instead would pair every ledger line of a customer with each of its
        // settlement rows and multiply the sums.
        q.setSql(QStringLiteral("SELECT KOD, SUM(FK), SUM(WIND) FROM (SELECT KOD, 0 AS FK, "
                                "IIF(DATA_FAKTURY > :D, 0, WARTOSC) - IIF(DATA_ZAPL > :D, 0, ZAPLATA + "
                                "ROZNICA_KURS) AS WIND FROM ZAPLATY WHERE ROBR = 2 UNION ALL SELECT KOD, "
                                "KWOTA_WN - KWOTA_MA, 0 FROM FK_") +
                 year() +
                 QStringLiteral(" WHERE TYP_FK = '1' AND KONTO LIKE '200%' AND ROKMC >= :P AND DATA <= :D) "
                                "GROUP BY KOD HAVING SUM(FK) <> SUM(WIND)"));
        q.setParam(QStringLiteral("D"), date);
        // ROKMC is compared as text, which follows calendar order because the months are padded to
        // two digits.
        q.setParam(QStringLiteral("P"), year() + QStringLiteral(".01"));
        int n = 0;
        // Fetches the whole result, so the time includes delivering the rows and not just opening
        // the query.
        for (q.open(); !q.eof(); q.next())
            ++n;
        q.unprepare();
        tr.commit();
        if (n == 0) state.SkipWithError("no contractor differs");
    }
}

// A fixed count keeps the library from calling the function again with growing iteration counts,
// each call filling a new database.
BENCHMARK(BM_Comparison)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawPerContractorSums)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
