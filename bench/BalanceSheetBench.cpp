// The balance sheet of 300 rows, each a mask over 17 accounts, over the
// monthly balances of 5,100 accounts x 12 months, computed as the program
// computes it (one block writing the definition rows and the statement)
// against raw SQL summing the same accounts of each row. Goal: within 2x.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementComputation.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// A balance sheet computation and a loop of plain selects are timed over the same stored balances.
// The build step writes the balances and 300 definition rows, and mask() ties the two sides
// together: it gives the account prefix used in a row's formula and in the matching select. Each
// benchmark opens its own Session before the loop, on the database itself and not on a copy. The
// active month set there must stay the same as the .06 period of the raw select.
constexpr int kRows = 300;
constexpr int kAccountsPerRow = 17;

QString year() {
    return QString::number(QDate::currentDate().year());
}

// The number is padded to three digits and closed by a dash, so row 7 gives R007- and no mask is
// the beginning of another. With 300 rows the numbers run from 000 to 299.
QString mask(int row) {
    return QStringLiteral("R%1-").arg(row, 3, 10, QLatin1Char('0'));
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            benchsupport::FillGroupedBalances(db, tr, year(), kRows, kAccountsPerRow,
                                              QStringLiteral("100 * M + K, 40 * M, 7 + K, 3 + R"));
            for (int r = 0; r < kRows; ++r)
                fb::execute(db, tr,
                            QStringLiteral(
                                "INSERT INTO DEFBILRA (TYPRAP, KOLUMNA, LP, ID, OPIS, FORMULA, STRONA, "
                                "MNOZNIK, TYPWIERSZA, BRAC0, DRUK, BOLD, CIEN, KWOTA1, KWOTA2, TEMP_KLUCZ, "
                                "WERSJA) VALUES ('BIL', :K, :L, '', 'Wiersz', :F, 'SA', 1, 0, 0, 1, 0, 0, "
                                "0, 0, 0, '')"),
                            {{QStringLiteral("K"), r % 2 + 1},
                             {QStringLiteral("L"), r / 2 + 1},
                             {QStringLiteral("F"), QStringLiteral("[K:") + mask(r) + u']'}});
        });
    });
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(testsupport::databaseBuiltOnce(QStringLiteral("balance-sheet-300.fdb"), build));
        benchsupport::SetActiveMonth(year(), QStringLiteral("06"));
    }
};

void BM_BalanceSheetBlock(benchmark::State& state) {
    Session s;
    statements::ComputationRequest r;
    r.type = QStringLiteral("BIL");
    for (auto _ : state)
        if (!statements::ComputeBalanceSheet(s.dm, r)) state.SkipWithError("the computation failed");
}

// Each row's accounts summed at the end of the month, one select per row.
void BM_RawSumsPerRow(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // One month's record is enough for the balance at its end, as the opening amounts are added to
    // the turnover of the month on both sides.
    const QString sql =
        QStringLiteral("SELECT SUM(KWOTA_WN0 + KWOTA_WN) - SUM(KWOTA_MA0 + KWOTA_MA) FROM FKMIES") + year() +
        QStringLiteral(" WHERE ROKMC = :P AND KONTO STARTING WITH :M");
    const QString p = year() + QStringLiteral(".06");
    for (auto _ : state) {
        double total = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The text is set once and only the parameters change, so the 300 selects of a round
            // share one query.
            q.setSql(sql);
            for (int r = 0; r < kRows; ++r) {
                q.setParam(QStringLiteral("P"), p);
                q.setParam(QStringLiteral("M"), mask(r));
                q.open();
                // A SUM without GROUP BY returns exactly one row even when no account matches, so
                // the field can be read straight after open without testing for the end.
                total += q.field(0).toDouble();
                q.close();
            }
        });
        // Keeps the compiler from dropping the sum, which nothing else reads.
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_BalanceSheetBlock)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSumsPerRow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
