// The turnover analysis grouping 200,000 ledger lines of 2,000 accounts in
// seven registers by account and register (the statement, its change-log
// rows and the reading of the result), against a GROUP BY over the same
// lines written out by hand. Goal: within 1.5 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "ledger_reports/analysis/TurnoverAnalysis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times the program's turnover analysis and a plain GROUP BY over one generated ledger. build
// fills a database from the template with registers, monthly balances and lines, and session()
// opens it on first use and keeps it for both benchmarks. Each of them groups by account and
// register over the whole year and holds the full result in memory, so the cost of reading rows
// counts on both sides.
constexpr int kLines = 200000;

int year() {
    return QDate::currentDate().year();
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // Registers 1 to 7 must exist for the lines below, which take MOD(I, 7) + 1 as their
            // register.
            for (int r = 1; r <= 7; ++r)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (:R, 'Rejestr ' || "
                                   ":R, 'D', '')"),
                    {{QStringLiteral("R"), r}});
            fb::Query names(db, tr);
            // Zero balances for every account in every month, 2,000 times 12 or 24,000 rows.
            // Account numbers are a 5 and the index padded to five digits, so index 42 is 500042;
            // the ledger lines build theirs the same way.
            names.setSql(
                QStringLiteral(
                    "EXECUTE BLOCK (Y INTEGER = ?) AS DECLARE I INTEGER = 0; DECLARE M INTEGER; BEGIN "
                    "WHILE (I < 2000) DO BEGIN M = 1; WHILE (M <= 12) DO BEGIN "
                    "INSERT INTO FKMIES%1 (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA, NAZWA, "
                    "K_SYNT, TYP) "
                    "VALUES ('5' || LPAD(:I, 5, '0'), :Y || '.' || LPAD(:M, 2, '0'), 0, 0, 0, 0, 'Konto ' || "
                    ":I, '', 'B'); "
                    "M = M + 1; END I = I + 1; END END")
                    .arg(year()));
            // The colons in the block mark its own variables, not parameters. With the check off
            // they are left alone, and the question marks are filled by position.
            names.setParamCheck(false);
            names.setParam(0, fb::Value(year()));
            names.execute();
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral(
                    "EXECUTE BLOCK (N INTEGER = ?, Y INTEGER = ?) AS DECLARE I INTEGER = 0; "
                    "DECLARE D DATE; BEGIN WHILE (I < N) DO BEGIN "
                    "D = DATEADD(MOD(:I, 365) DAY TO CAST(:Y || '-01-01' AS DATE)); "
                    "INSERT INTO FK_%1 (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, DATA, DATA_FAKTURY, "
                    "NUMFAK, NUMPOFAK, NR_DOWODU, TRESC, TYP_FK, KSIEGOWANE, KOD) VALUES ("
                    ":Y || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), MOD(:I, 7) + 1, :I, "
                    "'5' || LPAD(MOD(:I, 2000), 5, '0'), MOD(:I, 1000), MOD(:I, 333), :D, :D, "
                    "'FV/' || :I, '', 'D' || :I, 'linia', '1', '', MOD(:I, 500)); I = I + 1; END END")
                    .arg(year()));
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kLines));
            q.setParam(1, fb::Value(year()));
            q.execute();
        });
    });
}

struct Session : benchsupport::Session {
    explicit Session(const QString& path) {
        // The login globals are reset before the active month is set, and both are in place before
        // the database is opened.
        benchsupport::ResetLoginGlobals();
        benchsupport::SetActiveMonth(QString::number(year()), QStringLiteral("05"));
        OpenInPlace(path);
    }
};

// A local static, so the file is asked for and opened when the first benchmark needs it, and the
// second one finds it open.
Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("analiza200k.fdb"), build));
    return s;
}

ledger_reports::analysis::Criteria wholeYear() {
    ledger_reports::analysis::Criteria c;
    c.from = QDate(year(), 1, 1);
    c.to = QDate(year(), 12, 31);
    return c;
}

void BM_AnalysisByAccountAndRegister(benchmark::State& state) {
    Session& s = session();
    ledger_reports::analysis::Layout l;
    l.fields = QStringList{QStringLiteral("KONTO"), QStringLiteral("REJ")};
    // Every field is also a grouping level, which gives the same account and register pairs as the
    // GROUP BY below.
    l.levels = l.fields;
    l.sums = ledger_reports::analysis::AmountCaptions();
    for (auto _ : state) {
        const auto r = ledger_reports::analysis::RunAnalysis(s.dm, wholeYear(), l);
        if (!r) {
            state.SkipWithError("the analysis did not run");
            // SkipWithError does not leave the loop by itself, and going on would read an empty
            // result.
            break;
        }
        benchmark::DoNotOptimize(r->rows.size());
    }
}
BENCHMARK(BM_AnalysisByAccountAndRegister)->Unit(benchmark::kMillisecond);

void BM_HandWrittenGroupBy(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    // The date range includes both ends and the built lines all have type 1, so neither condition
    // drops any of them.
    const QString sql = QStringLiteral("SELECT KONTO, REJ, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_%1 "
                                       "WHERE DATA>=:D1 AND DATA<=:D2 AND TYP_FK='1' GROUP BY KONTO, REJ "
                                       "ORDER BY KONTO, REJ")
                            .arg(year());
    for (auto _ : state) {
        // Transaction, preparation and reading are all inside the timed loop, because the analysis
        // is timed as a whole too.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(sql);
        q.setParam(QStringLiteral("D1"), fb::Value(wholeYear().from));
        q.setParam(QStringLiteral("D2"), fb::Value(wholeYear().to));
        std::vector<std::vector<fb::Value>> rows;
        for (q.open(); !q.eof(); q.next())
            rows.push_back(q.row());
        benchmark::DoNotOptimize(rows.size());
        q.close();
    }
}
BENCHMARK(BM_HandWrittenGroupBy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
