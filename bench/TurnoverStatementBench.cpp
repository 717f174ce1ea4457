// The turnover-and-balance statement (mode 2, every account) over 200,000
// ledger lines of 2,000 accounts, prepared as the program prepares it (one
// block filling the login's rows), against the block's two grouped SELECTs
// run raw on the same lines and read to the end. Goal: within twice.
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "ledger_reports/turnover/TurnoverStatement.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kAccounts = 2000;
constexpr int kOpeningLines = 20000;
constexpr int kMonthLines = 180000;
constexpr int kSession = 7;

QString year() {
    return QString::number(QDate::currentDate().year());
}

ledger_reports::StatementPeriod period() {
    return {year(), year() + QStringLiteral(".06"), year() + QStringLiteral(".01"), kSession};
}

// Opening lines in January (register 0); June's lines over registers 0 to 9,
// with a monthly-balance row of each account in both months.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setParamCheck(false);
            q.setSql(
                QStringLiteral(
                    "EXECUTE BLOCK (PNK INTEGER = ?, PNO INTEGER = ?, PNM INTEGER = ?, P1 VARCHAR(7) = ?, "
                    "P6 VARCHAR(7) = ?) AS "
                    "DECLARE I INTEGER = 0; DECLARE K VARCHAR(20); BEGIN "
                    "WHILE (I < PNK) DO BEGIN K = '2' || LPAD(MOD(I, 9), 2, '0') || '-' || LPAD(I, 5, '0'); "
                    "INSERT INTO FKMIES%1 (KONTO, ROKMC, NAZWA, TYP) VALUES (:K, :P1, 'Konto ' || :K, "
                    "IIF(MOD(:I, 4) = 0, 'R', 'B')); "
                    "INSERT INTO FKMIES%1 (KONTO, ROKMC, NAZWA, TYP) VALUES (:K, :P6, 'Konto ' || :K, "
                    "IIF(MOD(:I, 4) = 0, 'R', 'B')); I = I + 1; END "
                    "I = 0; WHILE (I < PNO + PNM) DO BEGIN "
                    "K = '2' || LPAD(MOD(MOD(I, PNK), 9), 2, '0') || '-' || LPAD(MOD(I, PNK), 5, '0'); "
                    "INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK) "
                    "VALUES (0, IIF(:I < :PNO, :P1, :P6), IIF(:I < :PNO, 0, MOD(:I, 10)), :I, :K, "
                    "MOD(:I, 97) + 0.25, MOD(:I, 89) + 0.5, '1'); I = I + 1; END END")
                    .arg(year()));
            q.setParam(0, fb::Value(kAccounts));
            q.setParam(1, fb::Value(kOpeningLines));
            q.setParam(2, fb::Value(kMonthLines));
            q.setParam(3, fb::Value(period().first));
            q.setParam(4, fb::Value(period().active));
            q.execute();
        });
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("turnover200k-v2.fdb"), build);
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(database());
    }
};

void BM_TurnoverBlock(benchmark::State& state) {
    Session s;
    for (auto _ : state)
        if (!ledger_reports::PrepareTurnoverTable(s.dm, {}, 2, period()))
            state.SkipWithError("the run failed");
}

void BM_TwoGroupedSelectsRaw(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString fk = QStringLiteral("FK_") + year();
    const QString selects[] = {
        QStringLiteral("SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") + fk +
            QStringLiteral(" WHERE ROKMC = :P AND REJ = 0 AND TYP_FK = '1' GROUP BY KONTO"),
        QStringLiteral("SELECT KONTO, SUM(KWOTA_WN * (1 - SIGN(REJ))), SUM(KWOTA_MA * (1 - SIGN(REJ))), "
                       "SUM(KWOTA_WN * SIGN(REJ)), SUM(KWOTA_MA * SIGN(REJ)) FROM ") +
            fk + QStringLiteral(" WHERE ROKMC = :P AND TYP_FK = '1' GROUP BY KONTO")};
    for (auto _ : state) {
        qint64 rows = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (int i = 0; i < 2; ++i) {
                fb::Query q(db, tr);
                q.setSql(selects[i]);
                q.setParam(QStringLiteral("P"), i == 0 ? period().first : period().active);
                for (q.open(); !q.eof(); q.next())
                    ++rows;
            }
        });
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(BM_TurnoverBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TwoGroupedSelectsRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
