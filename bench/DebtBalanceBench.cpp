// The per-invoice debt balance over 200,000 settlement rows of 2,000
// contractors, zero contractors omitted (both lists opened and read to the
// end, the record filter applied), against the same two statements with the
// same values fetched by isql-fb. The isql run includes starting the program
// and attaching; BM_IsqlAttachOnly gives that part alone.
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "receivables/balance/DebtBalance.h"
#include "server/accounting/SettlementProcedures.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContractors = 2000;
constexpr int kRows = 200000;

QDate balanceDate() {
    return QDate(QDate::currentDate().year(), 6, 30);
}

// Rows in fours of one contractor: invoices through the first half of the
// year, one of them paid in part or in full; every tenth contractor has a
// correction that cancels an invoice, and every thirtieth owes nothing, so
// that the zero-balance list has work to do.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresSettlements(dm, QString::number(QDate::currentDate().year()));
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setParamCheck(false);
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, GRUPA) VALUES (:I, 'Kontrahent ' || :I, 'K' || "
                ":I, "
                "'G' || MOD(:I, 7)); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I / 4, NK) + 1; "
                "D = DATEADD(MOD(I / (4 * NK), 180) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "IF (MOD(I, 4) = 3) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, REJ, FV) VALUES (:K, 2, 'F/' || (:I - 1), :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, 0, "
                "IIF(MOD(:K, 3) = 0, 100, 40), :D + 5, 1, 0); "
                "ELSE IF (MOD(I, 4) = 1 AND MOD(K, 10) = 0) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, REJ, FV) VALUES (:K, 2, 'K/' || (:I - 1), :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, -100, 0, 1, "
                "0); "
                "ELSE "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, REJ, FV) VALUES (:K, 2, 'F/' || :I, :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, 100, 0, 1, "
                "0); "
                "I = I + 1; END END"));
            q.setParam(0, fb::Value(kContractors));
            q.setParam(1, fb::Value(kRows));
            q.setParam(2, fb::Value(QDate::currentDate().year()));
            q.execute();
        });
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("saldo200k-v2.fdb"), build);
}

receivables::BalanceChoices choices() {
    receivables::BalanceChoices c;
    c.date = balanceDate();
    return c;
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = false; // no statement files
        OpenInPlace(database());
    }
};

void BM_DebtBalancePerInvoice(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    int rows = 0;
    for (auto _ : state) {
        receivables::BalanceChoices c = choices();
        if (!queries.PrepareBalanceQueries(c, 1)) state.SkipWithError("the run stopped");
        queries.QueryDane().fetchAll();
        rows = queries.QueryDane().fetchedCount();
    }
    state.counters["rows"] = rows;
}

// A statement with its values written in, for isql.
QString literal(const receivables::BalanceStatement& st) {
    QString text = st.text();
    // Longest names first, so that ":KOD1" is not taken for ":KOD".
    auto params = st.params;
    std::sort(params.begin(), params.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : params) {
        const QString v = value.type() == fb::Value::Type::Date
                              ? u'\'' + value.toDate().toString(Qt::ISODate) + u'\''
                              : value.toString();
        text.replace(u':' + name, v);
    }
    return text;
}

void isqlBenchmark(benchmark::State& state, bool withStatements) {
    testsupport::WorkingFolder wf;
    const QString db = database();
    QString text;
    if (withStatements) {
        const receivables::BalanceChoices c = choices();
        text = QStringLiteral("SET LIST OFF;\nSET HEADING OFF;\n") +
               literal(receivables::ZeroBalanceStatement(c, 2)) + QStringLiteral(";\n") +
               literal(receivables::MainStatement(c, 2)) + QStringLiteral(";\n");
    }
    benchsupport::MeasureIsqlScript(state, wf.path() + QStringLiteral("saldo.sql"), text, db);
}

void BM_DebtBalanceThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_DebtBalancePerInvoice)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DebtBalanceThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
