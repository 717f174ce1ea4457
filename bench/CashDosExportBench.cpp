// A cash register month of 20,000 ledger rows exported to the DOS program's
// dBase file, against the raw select of the same rows with every field read.
// The goal is within 2 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "cash/printouts/CashRegisterBrowsing.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/procs/ProcFixture.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks also use this as the item count per iteration, so it must stay equal to the
// number of rows the period holds.
constexpr int kRows = 20000;

QString year() {
    return accprocs::templateYear();
}
// The key stored in ROKMC, the year and month with a dot, such as 2024.03. The inserts, the export
// request and the raw select all take it from here, so they can't drift apart.
QString period() {
    return year() + QStringLiteral(".03");
}

// Adds register 1 and its ledger month to a database made from the template. The rows go in
// through one prepared statement within one transaction, which spares a commit per row.
void buildMonth(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::execute(db, QStringLiteral(
                            "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (1, 'Kasa', 'K', '100')"));
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("INSERT INTO FK_") + year() +
                     QStringLiteral(
                         " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, NUMFAK, NUMPOFAK, "
                         "NR_DOK, DATA, DATA_FAKTURY, TERM_ZAPL, TRESC, KOD, SYMBOL_DOK, OPERATOR, "
                         "TYP_FK, WSK, ROBR) VALUES (:ROKMC, 1, :LP, '201-1', :WN, :MA, :NR, :NUMFAK, "
                         "'Odbiorca', :NRDOK, :DATA, :DATA, :DATA, 'Wpłata za fakturę', 7, 'KP', "
                         "'KASJER', '1', 0, 1)"));
            q.prepare();
            for (int i = 0; i < kRows; ++i) {
                // Days run from 1 to 28 and start over: i = 27 falls on 28 March, i = 28 on 1
                // March again.
                const QDate day(year().toInt(), 3, i % 28 + 1);
                q.setParam(QStringLiteral("ROKMC"), period());
                q.setParam(QStringLiteral("LP"), i + 1);
                // Each row carries an amount on one side only: odd i puts 12.34 in KWOTA_WN, even
                // i puts 43.21 in KWOTA_MA. Over 20,000 rows that makes 10,000 of each, 123,400.00
                // against 432,100.00.
                q.setParam(QStringLiteral("WN"), core::Money::fromCents(i % 2 ? 1234 : 0));
                q.setParam(QStringLiteral("MA"), core::Money::fromCents(i % 2 ? 0 : 4321));
                // The number comes from the same remainder as the day, so each of the 28
                // documents, RK1 to RK28, has a single date. As 20,000 is 714 * 28 + 8, the first
                // eight hold 715 rows and the others 714.
                q.setParam(QStringLiteral("NR"), QStringLiteral("RK%1").arg(i % 28 + 1));
                q.setParam(QStringLiteral("NUMFAK"), QStringLiteral("FV/%1").arg(i));
                q.setParam(QStringLiteral("NRDOK"), QStringLiteral("KP/%1").arg(i + 1));
                q.setParam(QStringLiteral("DATA"), day);
                q.execute();
            }
        });
    });
}

// Works on a copy of the built month, so the database that databaseBuiltOnce keeps stays as it was
// built.
struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        core::g().ActiveYear = year();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("cash_dos_month.fdb"), buildMonth));
    }
};

// The session and the request are set up once, outside the timed loop. The period and register
// must match what buildMonth stored, or the export would find none of its rows.
void BM_CashDosExport(benchmark::State& state) {
    Session s;
    cash::CashDosRequest r;
    r.year = year();
    r.period = period();
    r.registerNo = 1;
    r.station = 1;
    // The output goes to the session's own folder, next to nothing a real program directory would
    // hold.
    r.programDir = s.folder.path();
    for (auto _ : state) {
        QString error;
        if (!cash::WriteCashDosFile(s.dm.IBDatabaseZORV(), r, nullptr, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    // Gives the result as rows per second too, comparable with BM_RawSelect, which counts the same
    // way.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CashDosExport)->Unit(benchmark::kMillisecond);

// The baseline: the rows of the same period and register, fetched in a read-only transaction that
// is opened anew in each iteration.
void BM_RawSelect(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                // The year is part of the table name, which can't be a bound parameter, so it is
                // joined into the text; period and register are bound.
                q.setSql(QStringLiteral("SELECT * FROM FK_") + year() +
                         QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ ORDER BY DATA, LP_REJ, KLUCZ"));
                q.setParam(QStringLiteral("ROKMC"), period());
                q.setParam(QStringLiteral("REJ"), 1);
                // Turning every field into text forces each value to be read and converted. The
                // summed length goes to DoNotOptimize so that the compiler can't drop that work.
                qsizetype bytes = 0;
                for (q.open(); !q.eof(); q.next())
                    for (int f = 0; f < q.fieldCount(); ++f)
                        bytes += q.field(f).toString().size();
                q.close();
                benchmark::DoNotOptimize(bytes);
            },
            fb::ReadOnlyOptions());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
