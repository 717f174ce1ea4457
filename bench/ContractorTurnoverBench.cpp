// The turnover of one contractor over three years of 300,000 stock lines:
// the window's computation (years, months, the items of the first year and
// month, the documents of the first item) against raw Firebird running the
// same UNION ALL statements and reading every row. Goal: within 1.5 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "masterdata/ContractorTurnover.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Fills three years of stock tables in a private copy of the template database, then times two
// ways of reading one contractor's turnover from them. Both benchmarks share one Database object,
// made on first use, and both call warmUp() before timing. The window's side lets
// ContractorTurnover open its datasets and fetches them to the end; the raw side runs the prepared
// statement texts itself and passes the first row of each master on to its details. The tables
// filled and the tables queried both come from years(), so the two sets have to stay the same.
constexpr int kLinesPerYear = 100000;
constexpr int kContractors = 200;
constexpr int kCode = 7;

int lastYear() {
    return QDate::currentDate().year();
}

// Gives the current year and the two before it; at kLinesPerYear each, that makes the 300,000
// lines.
QStringList years() {
    return masterdata::TurnoverYears(lastYear() - 2, lastYear());
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        benchsupport::SetActiveMonth(QString::number(lastYear()), QStringLiteral("12"));
        core::ParamStore().StationNumber = 1;
        OpenCopy(testsupport::templateDatabase());
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // The local reference has the same name as the method and hides it from its own
        // initializer, hence the explicit this->.
        fb::Database& db = this->db();
        for (const QString& y : years()) {
            // The year's two tables have to exist before the block below is prepared, because its
            // INSERT statements name them directly.
            start.EnsureTable(dm, QStringLiteral("MAGA") + y);
            start.EnsureTable(dm, QStringLiteral("KARTAS") + y);
            fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setParamCheck(false);
                // Items T0..T499; lines spread over the contractors, the months, both directions.
                q.setSql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                                        "WHILE (I < 500) DO BEGIN INSERT INTO KARTAS") +
                         y +
                         QStringLiteral(
                             " (ASORT, NAZWA, JM) VALUES ('T' || :I, 'Towar ' || :I, 'szt'); I = I + 1; END "
                             "I = 0; WHILE (I < %1) DO BEGIN INSERT INTO MAGA")
                             .arg(kLinesPerYear) +
                         y +
                         QStringLiteral(
                             " (ROKMC, KOD, ASORT, ILOSC, WARTOSC, PODATEK, WART_BRUTTO, ROBR, TYPZ, TYPS, "
                             "TYPM, FANO, NUMFAK, DATA_FAKTURY, MAGAZYN) VALUES ('") +
                         y +
                         QStringLiteral(
                             ".' || LPAD(MOD(:I, 12) + 1, 2, '0'), MOD(:I, %1), 'T' || MOD(:I, 500), 1, 10, "
                             "2.3, 12.3, 2 - MOD(:I / %1, 2), MOD(:I / %1, 2), 1 - MOD(:I / %1, 2), 0, "
                             "MOD(:I, 90), 'FV/' || :I, DATE '")
                             .arg(kContractors) +
                         y + QStringLiteral("-01-01' + MOD(:I, 360), 'M1'); I = I + 1; END END"));
                q.execute();
            });
        }
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

Database& shared() {
    static Database d;
    return d;
}

// Both sides are timed on pages already read: whichever ran first would
// otherwise pay for the freshly written tables alone.
void warmUp(Database& d) {
    // The flag is static, so whichever benchmark runs first does the reading and the other returns
    // at once, also when a filter selects just one of them.
    static bool done = false;
    if (done) return;
    done = true;
    fb::Transaction tr(d.db(), fb::ReadOnlyOptions());
    tr.start();
    for (const QString& y : years()) {
        fb::Query q(d.db(), tr);
        // The aggregate returns a single row, and the server has to visit all of the contractor's
        // lines to produce it. The join brings in the item table's pages as well.
        q.setSql(QStringLiteral("SELECT COUNT(*), SUM(M.WARTOSC) FROM MAGA") + y +
                 QStringLiteral(" M LEFT JOIN KARTAS") + y +
                 QStringLiteral(" A ON M.ASORT=A.ASORT WHERE M.KOD=:KOD"));
        q.setParam(QStringLiteral("KOD"), kCode);
        q.open();
    }
    tr.commit();
}

// Reads every row; the first row's value of field, when asked, goes to first.
int readAll(fb::Database& db, fb::Transaction& tr, const QStringList& sql,
            const QList<std::pair<QString, fb::Value>>& params, const QString& field = {},
            fb::Value* first = nullptr) {
    fb::Query q(db, tr);
    q.setSql(sql.join(u'\n'));
    for (const auto& [name, value] : params)
        q.setParam(name, value);
    int n = 0;
    for (q.open(); !q.eof(); q.next()) {
        // With no rows at all, first keeps the value the caller gave it and the result is 0.
        if (n == 0 && first) *first = q.field(field);
        ++n;
    }
    return n;
}

void BM_TurnoverWindowComputation(benchmark::State& state) {
    Database& d = shared();
    warmUp(d);
    // The object is created once and recomputed in each pass, so its construction is not timed.
    masterdata::ContractorTurnover t(d.db());
    t.code = kCode;
    t.fromYear = lastYear() - 2;
    for (auto _ : state) {
        if (!t.Compute()) state.SkipWithError("the turnover did not open");
        // Every dataset is fetched to its last row, to match readAll() on the raw side, which also
        // steps through complete results.
        t.Years().fetchAll();
        t.Months().fetchAll();
        t.ItemsOfYear().fetchAll();
        t.ItemsOfMonth().fetchAll();
        t.Documents().fetchAll();
        if (t.Months().recordCount() == 0) state.SkipWithError("no month");
    }
}

void BM_SameStatementsRaw(benchmark::State& state) {
    Database& d = shared();
    warmUp(d);
    // The texts are built before the loop, so the raw side is charged for running the statements
    // and not for composing them.
    const masterdata::TurnoverStatements s =
        masterdata::BuildTurnoverStatements(years(), masterdata::TurnoverSide::Sale, false);
    for (auto _ : state) {
        // As the window does: each detail follows the first row of its master.
        fb::Transaction tr(d.db(), fb::ReadOnlyOptions());
        tr.start();
        // These carry the master's first row to its details: year selects the items of the year,
        // month the items of the month, and month with item the documents. The reads below
        // therefore have to keep their order.
        fb::Value year, month, item;
        readAll(d.db(), tr, s.years, {{QStringLiteral("PKOD"), kCode}}, QStringLiteral("ROK"), &year);
        const int months =
            readAll(d.db(), tr, s.months, {{QStringLiteral("PKOD"), kCode}}, QStringLiteral("ROKMC"), &month);
        readAll(d.db(), tr, s.itemsOfYear, {{QStringLiteral("KOD"), kCode}, {QStringLiteral("ROK"), year}});
        readAll(d.db(), tr, s.itemsOfMonth,
                {{QStringLiteral("KOD"), kCode}, {QStringLiteral("ROKMC"), month}}, QStringLiteral("ASORT"),
                &item);
        readAll(d.db(), tr, s.documents,
                {{QStringLiteral("KOD"), kCode},
                 {QStringLiteral("ROKMC"), month},
                 {QStringLiteral("ASORT"), item}});
        tr.commit();
        if (months == 0) state.SkipWithError("no month");
    }
}

// A fixed count gives both sides the same five passes, instead of a number the library would
// choose from their speed.
BENCHMARK(BM_TurnoverWindowComputation)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SameStatementsRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
