// The interest calculation over 100,000 settlement rows of 5,000 contractors
// (late payments, invoices paid in two parts, unpaid remainders, refunds),
// unpaid remainders charged to the calculation date: the block as the
// calculation window runs it, against the same body compiled as a stored
// procedure and run by isql-fb. The isql run includes starting the program
// and attaching; BM_IsqlAttachOnly gives that part alone.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "receivables/interest/NotyNaliczanie.h"
#include "server/accounting/SettlementProcedures.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Times one interest calculation run in two ways over the same settlement rows: as a block through
// the program's own connection, and as a stored procedure called from an isql script. Both take
// their SQL and parameters from options(), so they do the same work. build fills a database with
// the rows, and each benchmark opens its own copy of it through Session. For the isql runs the
// procedure is created and committed first, then the program disconnects, and only the script is
// measured.
constexpr int kContractors = 5000;
// Twenty rows for each of the 5,000 contractors; the fill takes the contractor from I / 20, so the
// two constants must keep that ratio.
constexpr int kRows = 100000;

int year() {
    return QDate::currentDate().year();
}

// Twenty rows a contractor, in fours: an invoice of 1000 paid 600 ten days
// late and its second payment of 600 twenty days late, an unpaid invoice of
// 500, and an invoice of 800 paid three days late; every fiftieth row is a
// refund of 50 instead.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresSettlements(dm, QString::number(year()));
        fb::Database& db = dm.IBDatabaseZORV();
        // The single rate starts three years back, before the earliest invoice date that options()
        // admits, so a rate is in force on every day charged.
        fb::execute(db, QStringLiteral("INSERT INTO STOPY (DATA, PROCENT) VALUES (:D, 11.25)"),
                    {{QStringLiteral("D"), QDate(year() - 3, 1, 1)}});
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; DECLARE NR_ VARCHAR(20); "
                "DECLARE Z0 DATE = '1899-12-30'; BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, GRUPA) VALUES (:I, 'Kontrahent ' || :I, 'K' || "
                ":I, "
                "'G' || MOD(:I, 7)); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I / 20, NK) + 1; "
                "D = DATEADD(MOD((I - MOD(I, 4)) / 4, 150) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "NR_ = 'F/' || IIF(MOD(I, 4) < 2, I - MOD(I, 4), I); "
                "IF (MOD(I, 50) = 49) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
                "DATA_ZAPL, "
                "FANO) VALUES (:K, 2, 'F/' || (:I - 49), :D, :D + 14, 0, -50, :D + 30, 0); "
                "ELSE IF (MOD(I, 4) = 0) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
                "DATA_ZAPL, "
                "FANO) VALUES (:K, 2, :NR_, :D, :D + 14, 1000, 600, :D + 24, 0); "
                "ELSE IF (MOD(I, 4) = 1) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
                "DATA_ZAPL, "
                "FANO) VALUES (:K, 2, :NR_, :D, :D + 14, 0, 600, :D + 34, 0); "
                "ELSE IF (MOD(I, 4) = 2) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
                "DATA_ZAPL, "
                "FANO) VALUES (:K, 2, :NR_, :D, :D + 14, 500, 0, :Z0, 0); "
                "ELSE "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, "
                "DATA_ZAPL, "
                "FANO) VALUES (:K, 2, :NR_, :D, :D + 14, 800, 800, :D + 17, 0); "
                "I = I + 1; END END"),
            kContractors, kRows, year());
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("odsetki100k-v1.fdb"), build);
}

// Used for the block, the procedure text and its parameters alike; a change here moves both sides
// of the comparison together.
receivables::InterestOptions options() {
    receivables::InterestOptions o;
    o.calculationDate = QDate(year(), 6, 30);
    o.invoiceStartDate = QDate(year() - 1, 1, 1);
    o.dueDateUpTo = o.calculationDate;
    o.correctionsUpTo = o.calculationDate;
    o.allOverdue = true;
    o.session = 1;
    return o;
}

// The block's body as a stored procedure of the same parameters.
QString procedureText() {
    QString text = receivables::InterestCalculationBlock(options());
    // Both replacements depend on the exact wording and spacing of the generated block. A
    // parameter declared as "D DATE = ?" becomes "D DATE", since a procedure gets its values from
    // the call and not from placeholders in its header.
    text.replace(QStringLiteral("EXECUTE BLOCK ("),
                 QStringLiteral("CREATE OR ALTER PROCEDURE P_BENCH_ODSETKI ("));
    text.replace(QStringLiteral(" = ?"), QString());
    return text;
}

// Null is tested first, as it has no value to convert. A date becomes a quoted ISO text such as
// '2025-06-30'; anything else is written bare, which suits numbers but not strings.
QString literal(const fb::Value& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    if (v.type() == fb::Value::Type::Date) return u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
    return v.toString();
}

struct Session : benchsupport::Session {
    // Path of the opened copy, kept because isql has to attach to the same file by name.
    QString copy;
    Session() {
        benchsupport::ResetLoginGlobals();
        copy = OpenCopy(database(), QStringLiteral("odsetki.fdb"));
    }
};

void BM_InterestCalculationBlock(benchmark::State& state) {
    Session s;
    int rows = 0;
    for (auto _ : state) {
        receivables::RunInterestCalculation(s.dm.IBDatabaseZORV(), options());
        // COUNT(*) returns one row even for an empty table, so the result is dereferenced without
        // a check. The count runs inside the loop and is part of the time; the counter shows the
        // last run's figure.
        rows = static_cast<int>(
            fb::readRow(s.dm.IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM ODSETKI"))
                ->at(0)
                .toInt());
    }
    state.counters["rows"] = rows;
}

void isqlBenchmark(benchmark::State& state, bool withProcedure) {
    Session s;
    QString script = QStringLiteral("SET HEADING OFF;\n");
    if (withProcedure) {
        // The procedure is made in a transaction of its own, finished before the script starts,
        // because isql attaches separately and sees only committed objects.
        fb::inOwnTransaction(s.dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(s.dm.IBDatabaseZORV(), tr);
            // Colons in a procedure body mark its variables, so the query must not take them for
            // parameters of its own.
            q.setParamCheck(false);
            q.setSql(procedureText());
            q.execute();
        });
        QStringList values;
        // The call passes its arguments by position, so they stay in the order in which the block
        // declares its parameters.
        for (const fb::Value& v : receivables::InterestCalculationParams(options()))
            values << literal(v);
        script += QStringLiteral("EXECUTE PROCEDURE P_BENCH_ODSETKI ") + values.join(QStringLiteral(", ")) +
                  QStringLiteral(";\nCOMMIT;\n");
    }
    // The program's connection is closed before isql opens the copy. The session itself stays
    // alive until the measurement ends, as its folder holds the script.
    s.dm.Disconnect();
    benchsupport::MeasureIsqlScript(state, s.folder.path() + QStringLiteral("odsetki.sql"), script, s.copy);
}

void BM_InterestProcedureThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
// Runs a script with nothing but the heading setting; its time subtracted from the procedure's run
// leaves roughly the calculation itself.
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_InterestCalculationBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InterestProcedureThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
