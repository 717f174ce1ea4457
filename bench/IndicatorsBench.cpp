// A group of 200 account indicators, each summing its 25 accounts from the
// start of the year, over the monthly balances of 5,000 accounts x 12
// months, computed as the program computes it (one block replacing the
// group's month) against raw SQL summing the same accounts of each
// indicator. Goal: within 2x.
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/indicators/Indicators.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kIndicators = 200;
constexpr int kAccountsPerIndicator = 25;

QString year() {
    return QString::number(QDate::currentDate().year());
}

QString mask(int row) {
    return QStringLiteral("R%1-").arg(row, 3, 10, QLatin1Char('0'));
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setParamCheck(false);
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (Y VARCHAR(4) = ?, ROWS_ INTEGER = ?, PER INTEGER = ?) AS\n"
                "DECLARE VARIABLE R INTEGER; DECLARE VARIABLE K INTEGER; DECLARE VARIABLE M "
                "INTEGER;\n"
                "BEGIN\n  R = 0;\n  WHILE (R < ROWS_) DO BEGIN\n    K = 0;\n"
                "    WHILE (K < PER) DO BEGIN\n      M = 1;\n      WHILE (M <= 12) DO BEGIN\n"
                "        EXECUTE STATEMENT ('INSERT INTO FKMIES' || Y || ' (KONTO, ROKMC, "
                "KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, TYP) VALUES (?, ?, ?, ?, ?, ?, ''B'')')"
                " ('R' || LPAD(R, 3, '0') || '-' || LPAD(K, 2, '0'), Y || '.' || LPAD(M, 2, '0'),"
                " 0, 0, 7 + K, 3 + R);\n"
                "        M = M + 1;\n      END\n      K = K + 1;\n    END\n    R = R + 1;\n"
                "  END\nEND"));
            q.setParam(0, year());
            q.setParam(1, kIndicators);
            q.setParam(2, kAccountsPerIndicator);
            q.execute();
            for (int r = 0; r < kIndicators; ++r)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO LWFK (GRUPA, LP, ID, OPIS, TYP, METODA, KOLEJNOSC, OKRES, "
                                   "FORMULA, WARUNEK) VALUES ('B', :L, 'W', 'Wskaźnik', 0, 0, 0, 1, "
                                   "'KWOTA_WN-KWOTA_MA', :W)"),
                    {{QStringLiteral("L"), 10000 + r},
                     {QStringLiteral("W"), QStringLiteral("KONTO STARTING WITH '") + mask(r) + u'\''}});
        });
    });
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(testsupport::databaseBuiltOnce(QStringLiteral("indicators-200.fdb"), build));
        benchsupport::SetActiveMonth(year(), QStringLiteral("12"));
    }
};

void BM_IndicatorGroupBlock(benchmark::State& state) {
    Session s;
    const QString p = year() + QStringLiteral(".12");
    for (auto _ : state)
        if (!statements::indicators::ComputeGroup(s.dm, QStringLiteral("B"), p))
            state.SkipWithError("the computation failed");
}

// Each indicator's accounts summed from the start of the year, one select per indicator.
void BM_RawSumsPerIndicator(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString sql = QStringLiteral("SELECT SUM(KWOTA_WN-KWOTA_MA) FROM FKMIES") + year() +
                        QStringLiteral(" WHERE ROKMC <= :P AND KONTO STARTING WITH :M");
    const QString p = year() + QStringLiteral(".12");
    for (auto _ : state) {
        double total = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            for (int r = 0; r < kIndicators; ++r) {
                q.setParam(QStringLiteral("P"), p);
                q.setParam(QStringLiteral("M"), mask(r));
                q.open();
                total += q.field(0).toDouble();
                q.close();
            }
        });
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_IndicatorGroupBlock)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSumsPerIndicator)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
