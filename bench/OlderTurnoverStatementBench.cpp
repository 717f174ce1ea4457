// A turnover statement of 300 rows, each a mask over 17 accounts, over the
// monthly balances of 5,100 accounts x 12 months, prepared as the program
// prepares it (one block writing the login's work lines, layout "1") against
// raw SQL reading the same accounts' sums of each row. Goal: within 2x.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/older/TurnoverPreparation.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times the preparation of a 300-row turnover statement against one raw select per row. The
// database holds monthly balances for 17 accounts under each row's prefix, plus a statement
// definition whose rows are masks over those prefixes. It is opened in place through a session
// that sets month 06 as active, and the raw select names the same month. The raw side reads and
// adds up its sums but writes nothing, while the other side prepares work lines for login 7.
constexpr int kRows = 300;
constexpr int kAccountsPerRow = 17;

QString year() {
    return QString::number(QDate::currentDate().year());
}

// Has to produce the same text as LPAD(R, 3, '0') in the block below, for example R002- for row 2.
// Above 999 the two part ways, because LPAD cuts to three characters and arg() does not.
QString prefix(int row) {
    return QStringLiteral("R%1-").arg(row, 3, 10, QLatin1Char('0'));
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setParamCheck(false);
            // The table name contains the year, which static SQL in a block cannot take from a
            // variable, so each insert goes through EXECUTE STATEMENT. In all 300 x 17 x 12 =
            // 61,200 rows are written. R = 2, K = 3, M = 6 gives account R002-03 with opening
            // amounts 603 and 240 and turnovers 10 and 5.
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (Y VARCHAR(4) = ?, ROWS_ INTEGER = ?, PER INTEGER = ?) AS\n"
                "DECLARE VARIABLE R INTEGER; DECLARE VARIABLE K INTEGER; DECLARE VARIABLE M "
                "INTEGER;\n"
                "BEGIN\n  R = 0;\n  WHILE (R < ROWS_) DO BEGIN\n    K = 0;\n"
                "    WHILE (K < PER) DO BEGIN\n      M = 1;\n      WHILE (M <= 12) DO BEGIN\n"
                "        EXECUTE STATEMENT ('INSERT INTO FKMIES' || Y || ' (KONTO, ROKMC, "
                "KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, TYP) VALUES (?, ?, ?, ?, ?, ?, ''Konto'', "
                "''B'')')"
                " ('R' || LPAD(R, 3, '0') || '-' || LPAD(K, 2, '0'), Y || '.' || LPAD(M, 2, '0'),"
                " 100 * M + K, 40 * M, 7 + K, 3 + R);\n"
                "        M = M + 1;\n      END\n      K = K + 1;\n    END\n    R = R + 1;\n"
                "  END\nEND"));
            q.setParam(0, year());
            q.setParam(1, kRows);
            q.setParam(2, kAccountsPerRow);
            q.execute();
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (1, 'Obroty', '1')"));
            // Statement rows are numbered from 1 while prefixes start at 0, so row 1 has the mask
            // R000-%.
            for (int r = 0; r < kRows; ++r)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO FKDEFOBR (NR, LP, DANE, OPIS, DRUK) VALUES (1, :L, :D, "
                                   "'Wiersz', 'T')"),
                    {{QStringLiteral("L"), r + 1}, {QStringLiteral("D"), prefix(r) + u'%'}});
        });
    });
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(
            testsupport::databaseBuiltOnce(QStringLiteral("older-turnover-statement-300.fdb"), build));
        benchsupport::SetActiveMonth(year(), QStringLiteral("06"));
        // The same number is passed as the last argument of PrepareTurnoverLines.
        core::g().SessionNumber = 7;
    }
};

void BM_TurnoverStatementBlock(benchmark::State& state) {
    Session s;
    // Taken after the session exists, since its constructor sets the active month.
    const statements::older::TurnoverPeriod period = statements::older::ActiveTurnoverPeriod();
    for (auto _ : state)
        statements::older::PrepareTurnoverLines(s.dm.IBDatabaseZORV(), QStringLiteral("1"), 1, period, 7);
}

// Each row's accounts with their sums of the month, one select per row.
void BM_RawSumsPerRow(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // STARTING WITH can use an index even when its value is a parameter, which LIKE with a
    // parameter cannot.
    const QString sql =
        QStringLiteral(
            "SELECT KONTO, NAZWA, TYP, SUM(KWOTA_WN0), SUM(KWOTA_MA0), SUM(KWOTA_WN), SUM(KWOTA_MA) "
            "FROM FKMIES") +
        year() + QStringLiteral(" WHERE ROKMC = :P AND KONTO STARTING WITH :M GROUP BY KONTO, NAZWA, TYP");
    const QString p = year() + QStringLiteral(".06");
    for (auto _ : state) {
        double total = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            for (int r = 0; r < kRows; ++r) {
                q.setParam(QStringLiteral("P"), p);
                q.setParam(QStringLiteral("M"), prefix(r));
                for (q.open(); !q.eof(); q.next())
                    total += q.field(3).toDouble() + q.field(5).toDouble();
                // The cursor is closed before the same statement is opened again for the next
                // prefix.
                q.close();
            }
        });
        // Using the total keeps the compiler from dropping the additions.
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_TurnoverStatementBlock)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSumsPerRow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
