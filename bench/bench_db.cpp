// Inserting 10,000 rows with bound parameters through the access layer, against
// the same rows run by isql-fb from a script file.
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks insert this many rows, so their items per second can be compared.
constexpr int kRows = 10000;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    Fixture() {
        path = dir.path() + QStringLiteral("/bench.fdb");
        fb::Database db;
        fb::CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        db.create(path, cp);
    }
    // RECREATE TABLE drops the table of the previous iteration, so each run starts empty and the
    // ID values 0 to 9999 never pile up. The commit makes the new table visible to the separate
    // connection that does the inserting.
    void recreateTable() {
        fb::Database db;
        db.attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), {}, {}});
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("RECREATE TABLE R (ID INTEGER NOT NULL, NAZWA VARCHAR(40), KWOTA NUMERIC(12,2), "
                           "DATA DATE)"));
        q.execute();
        q.unprepare();
        tr.commit();
    }
};

// The name is put between single quotes in the isql script without escaping, so it must not
// contain an apostrophe.
QString rowName(int i) {
    return QStringLiteral("Kontrahent żółty nr %1").arg(i);
}

void BM_LayerInsert(benchmark::State& state) {
    Fixture fx;
    for (auto _ : state) {
        // Only the table rebuild is left out of the time. Connecting and committing count, as they
        // do in the isql run.
        state.PauseTiming();
        fx.recreateTable();
        state.ResumeTiming();
        fb::Database db;
        db.attach(fx.path, fb::ConnectParams{QStringLiteral("SYSDBA"), {}, {}});
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("INSERT INTO R (ID, NAZWA, KWOTA, DATA) VALUES (:ID, :NAZWA, :KWOTA, :DATA)"));
        const QDate day(2026, 12, 13);
        for (int i = 0; i < kRows; ++i) {
            q.setParam(QStringLiteral("ID"), i);
            q.setParam(QStringLiteral("NAZWA"), rowName(i));
            // Row 3 gets 303 cents, that is 3.03; the last row gets 9999 * 101 = 1009899 cents,
            // well within int and NUMERIC(12,2).
            q.setParam(QStringLiteral("KWOTA"), core::Money::fromCents(i * 101));
            q.setParam(QStringLiteral("DATA"), day.addDays(i % 365));
            q.execute();
        }
        q.unprepare();
        tr.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IsqlInsert(benchmark::State& state) {
    Fixture fx;
    const QString script = fx.dir.path() + QStringLiteral("/insert.sql");
    {
        // The inner block destroys the QFile, which flushes and closes the script before isql-fb
        // reads it.
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        // SET NAMES has to come before CONNECT to apply to that connection; the script is written
        // as UTF-8 to match.
        QString text = QStringLiteral("SET NAMES UTF8;\nCONNECT '%1' USER 'SYSDBA';\n").arg(fx.path);
        const QDate day(2026, 12, 13);
        for (int i = 0; i < kRows; ++i)
            text += QStringLiteral("INSERT INTO R (ID, NAZWA, KWOTA, DATA) VALUES (%1, '%2', %3, '%4');\n")
                        .arg(i)
                        .arg(rowName(i))
                        .arg(core::Money::fromCents(i * 101).toString())
                        .arg(day.addDays(i % 365).toString(Qt::ISODate));
        text += QStringLiteral("COMMIT;\n");
        f.write(text.toUtf8());
    }
    for (auto _ : state) {
        state.PauseTiming();
        fx.recreateTable();
        state.ResumeTiming();
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), script});
        // The wait is limited to ten minutes and also returns false when the program could not be
        // started.
        if (!isql.waitForFinished(600000) || isql.exitCode() != 0) {
            state.SkipWithError("isql-fb failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_IsqlInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
