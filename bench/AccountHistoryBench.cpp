// The period view of the account history over three fiscal years of 100,000
// ledger lines each, opened as the window opens it (its first page and the
// totals), against the same UNION ALL written out by hand and run raw.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "ledger_reports/history/AccountHistoryModule.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// The first call of session() hands build() over to fill one ledger table a year, then opens the
// database that both benchmarks share. Each benchmark does its set-up before its timed loop: one
// readies the history object, the other joins its SQL text. The rows, the active month, range()
// and the raw SQL all take their years from year(), so they must keep agreeing on it.
constexpr int kLinesPerYear = 100000;

int year() {
    return QDate::currentDate().year();
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // Only the oldest year's table is asked for here, yet the loop below inserts into all
        // three, so the two later ones must exist by then.
        start.EnsureTable(dm, QStringLiteral("FK_") + QString::number(year() - 2));
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // The same argument fills the table's name and the month: in 2024 the row goes to
            // FKMIES2024 as '2024.05', the month Session makes active.
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, "
                                       "KWOTA_MA, NAZWA, K_SYNT, TYP) VALUES ('201', '%1.05', 0, 0, 0, 0, "
                                       "'Odbiorcy', '', 'B')")
                            .arg(year()));
            for (int y = year() - 2; y <= year(); ++y) {
                fb::Query q(db, tr);
                // Row I = 366 shows the pattern: 366 mod 365 = 1 gives 2 January, the register is
                // 366 mod 7 + 1 = 3, the account is '201' since 3 divides 366, and the debit is
                // 366. Counting from 0, every third row is on '201', which makes 33,334 lines a
                // year for the queries to find.
                q.setSql(
                    QStringLiteral("EXECUTE BLOCK (N INTEGER = ?, Y INTEGER = ?) AS DECLARE I INTEGER = 0; "
                                   "DECLARE D DATE; BEGIN WHILE (I < N) DO BEGIN "
                                   "D = DATEADD(MOD(:I, 365) DAY TO CAST(:Y || '-01-01' AS DATE)); "
                                   "INSERT INTO FK_%1 (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, DATA, "
                                   "DATA_FAKTURY, NUMFAK, NR_DOWODU, TRESC, TYP_FK, KSIEGOWANE) VALUES ("
                                   ":Y || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), MOD(:I, 7) + 1, :I, "
                                   "IIF(MOD(:I, 3) = 0, '201', '202'), MOD(:I, 1000), 0, :D, :D, "
                                   "'FV/' || :I, 'D' || :I, 'linia', '1', ''); I = I + 1; END END")
                        .arg(y));
                // Names with a colon are the block's own variables; only the two question marks
                // take values, by position: 0 is N, 1 is Y.
                q.setParamCheck(false);
                q.setParam(0, fb::Value(kLinesPerYear));
                q.setParam(1, fb::Value(y));
                q.execute();
            }
        });
    });
}

struct Session : benchsupport::Session {
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        benchsupport::SetActiveMonth(QString::number(year()), QStringLiteral("05"));
        OpenInPlace(path);
    }
};

Session& session() {
    // The static is built once, so when the library calls a benchmark function again the open
    // database is reused.
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("historia300k.fdb"), build));
    return s;
}

ledger_reports::PeriodSettings range() {
    ledger_reports::PeriodSettings s;
    s.from = QDate(year() - 2, 1, 1);
    s.to = QDate(year(), 12, 31);
    return s;
}

void BM_PeriodViewOpen(benchmark::State& state) {
    Session& s = session();
    ledger_reports::AccountHistory h(s.dm.IBDatabaseZORV());
    h.Show({});
    // The account is chosen before the loop, so an iteration times the period view alone.
    h.ApplyFilter(QStringLiteral("201"));
    for (auto _ : state) {
        h.ShowPeriodTurnovers(range());
        benchmark::DoNotOptimize(h.periodList().recNo());
        benchmark::DoNotOptimize(h.totals().value(QStringLiteral("KWOTA_WN")));
    }
}
BENCHMARK(BM_PeriodViewOpen)->Unit(benchmark::kMillisecond);

void BM_RawUnionAll(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    QStringList lists, sums;
    for (int y = year() - 2; y <= year(); ++y) {
        const QString where =
            QStringLiteral(" FROM FK_%1 WHERE TRIM(KONTO)=:K and DATA>=:D1 and DATA<=:D2 and "
                           "typ_fk='1' and rej<>0")
                .arg(y);
        lists << QStringLiteral(
                     "SELECT Ksiegowane As KS,Rej,Lp_Rej,Data,Kwota_wn,Kwota_ma,Numfak,Nr_dowodu,Nr_dok,"
                     "Data_Faktury,Data_zapl,data_wpisu,Kod,Tresc,Numpofak As Nr_Pz,Konto,Operator,ROKMC") +
                     where;
        sums << QStringLiteral("SELECT Sum(Kwota_wn) As Kwota_wn,Sum(Kwota_ma) As Kwota_ma") + where;
    }
    // A union is ordered by column position: 2, 4 and 7 are Rej, Data and Numfak.
    const QString list = lists.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 2,4,7");
    // Each year gives one row of sums, so the outer query adds up just three rows; its third
    // column is debit less credit.
    const QString total = QStringLiteral("SELECT Sum(Kwota_wn),Sum(Kwota_ma),Sum(Kwota_wn-Kwota_ma) FROM (") +
                          sums.join(QStringLiteral(" UNION ALL ")) + u')';
    const fb::Params params = {{QStringLiteral("K"), QStringLiteral("201")},
                               {QStringLiteral("D1"), range().from},
                               {QStringLiteral("D2"), range().to}};
    for (auto _ : state) {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(list);
        fb::bind(q, params);
        q.open();
        // Reading stops after 100 rows, or sooner at the end, to stand for the first page.
        for (int i = 0; i < 100 && !q.eof(); ++i)
            q.next();
        benchmark::DoNotOptimize(q.eof());
        q.close();
        fb::Query t(db, tr);
        t.setSql(total);
        fb::bind(t, params);
        t.open();
        benchmark::DoNotOptimize(t.field(0));
    }
}
BENCHMARK(BM_RawUnionAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
