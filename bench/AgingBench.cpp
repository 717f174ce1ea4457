// The aging computation over 100,000 invoices of 5,000 contractors, run as
// the program runs it (one block with bound values), against the same body
// compiled as a stored procedure and executed by isql-fb. The isql run
// includes starting the program and attaching; BM_IsqlAttachOnly gives that
// part alone.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "receivables/statements/Aging.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Two routes to the same aging result are timed over one database: ComputeAging called in the
// process, and a stored procedure called by an isql script. build() fills the invoices and the
// periods and creates that procedure from the text of AgingComputationBlock, while callText()
// later turns the same block's values into the call. Both routes must keep using the same
// choices(), periods and kUser, or their times no longer compare.
constexpr int kContractors = 5000;
constexpr int kInvoices = 100000;
constexpr int kUser = 7;

int year() {
    return QDate::currentDate().year();
}

// Invoices start on 1 January and run at most 179 days on, so all are dated before the analysis
// day; those whose 14 days of credit end after 30 June are not yet due on it.
receivables::AgingChoices choices() {
    receivables::AgingChoices c;
    c.firstDate = QDate(year(), 1, 1);
    c.analysisDay = QDate(year(), 6, 30);
    c.grossFrom = QDate(year(), 6, 1);
    c.grossTo = QDate(year(), 6, 30);
    c.gross = true;
    return c;
}

// The block's parameters as the procedure's, and its values written in.
QString procedureText(const receivables::AgingBlock& b) {
    QString text = b.sql;
    // The replacement needs this exact spelling of the block's opening; with any other the text
    // would stay an EXECUTE BLOCK and no procedure would be made.
    text.replace(QStringLiteral("EXECUTE BLOCK ("),
                 QStringLiteral("CREATE OR ALTER PROCEDURE P_AGING_BENCH ("));
    // A block declares an input as "X INTEGER = ?", a procedure as "X INTEGER". Every " = ?" in
    // the text goes, so the body must not use one for anything else.
    text.replace(QStringLiteral(" = ?"), QString());
    return text;
}

QString callText(const receivables::AgingBlock& b) {
    QStringList values;
    // Values keep the order of the block's parameters, since the call passes them by position. A
    // date becomes a quoted ISO literal such as '2024-06-30'; other values are written bare, as 7
    // is.
    for (const fb::Value& v : b.params)
        values << (v.type() == fb::Value::Type::Date ? u'\'' + v.toDate().toString(Qt::ISODate) + u'\''
                                                     : v.toString());
    return QStringLiteral("EXECUTE PROCEDURE P_AGING_BENCH(") + values.join(u',') +
           QStringLiteral(");\nCOMMIT;\n");
}

// Twenty invoices per contractor through the first half of the year, every
// third paid in part and every fifth in full.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        // The three values after the text are NK, NR and Y. The test for full payment comes first:
        // invoice 30 divides by both 5 and 3 and is paid 100, invoice 3 gets 40, and invoice 1
        // gets 0 with no payment date.
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, ULICA, NR_DOMU) VALUES (:I, 'Kontrahent ' || :I, "
                "'K' || :I, 'Ulica', :I); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I, NK) + 1; "
                "D = DATEADD(MOD(I, 180) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, ZAPLATA, DATA_ZAPL) VALUES (:K, 2, 1, 'F/' || :I, :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, 100, "
                "IIF(MOD(:I, 5) = 0, 100, IIF(MOD(:I, 3) = 0, 40, 0)), IIF(MOD(:I, 3) = 0 OR MOD(:I, 5) = 0, "
                ":D + 20, NULL)); "
                "I = I + 1; END END"),
            kContractors, kInvoices, year());
        // One set of periods goes both into SOKRESY and into the procedure's text.
        const auto periods = receivables::DefaultAgingPeriods();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (size_t i = 0; i < periods.size(); ++i)
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO SOKRESY (LP, OD_DNI, DO_DNI, OPIS_POLA) VALUES (:L, :O, :D, :P)"),
                    {{QStringLiteral("L"), static_cast<int>(i + 1)},
                     {QStringLiteral("O"), periods[i].fromDay},
                     {QStringLiteral("D"), periods[i].toDay},
                     {QStringLiteral("P"), periods[i].description}});
        });
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // The body's :NAME references are its own variables, not parameters of the statement.
            fb::Query q(db, tr);
            q.setParamCheck(false);
            // The procedure is created while the database is built, so the isql script has only to
            // call it.
            q.setSql(procedureText(receivables::AgingComputationBlock(choices(), periods, kUser)));
            q.execute();
        });
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("aging100k-v1.fdb"), build);
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(database());
    }
};

void BM_AgingBlock(benchmark::State& state) {
    Session s;
    // A text that is not empty means ComputeAging refused to run, and the benchmark is then
    // reported as an error rather than as a time.
    for (auto _ : state)
        if (!receivables::ComputeAging(s.dm.IBDatabaseZORV(), choices(), kUser).isEmpty())
            state.SkipWithError("the run was refused");
}

void isqlBenchmark(benchmark::State& state, bool withCall) {
    testsupport::WorkingFolder wf;
    // The database is obtained before the measuring starts, so building it is not counted.
    const QString db = database();
    // The block is made here for its values only, so its arguments must match those build() used
    // for the procedure. Without the call the script is empty, and the difference between the two
    // isql benchmarks is the cost of the procedure.
    benchsupport::MeasureIsqlScript(state, wf.path() + QStringLiteral("aging.sql"),
                                    withCall ? callText(receivables::AgingComputationBlock(
                                                   choices(), receivables::DefaultAgingPeriods(), kUser))
                                             : QString(),
                                    db);
}

void BM_AgingProcedureThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

// A fixed count of three keeps the library from choosing its own number of iterations for such
// long runs.
BENCHMARK(BM_AgingBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AgingProcedureThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
