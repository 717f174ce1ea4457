// The backup of a database of about 200 MB through the services call the
// backup window makes (verbose lines handed over one by one), against
// Firebird's own gbak with the same options. Goal: within 1.2 times.
#include "platform/db/Services.h"
#include "platform/db/Statements.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A database filled once is backed up by two benchmarks, first through the services call and then
// by the gbak program. Both get it from source() before their loops, so the fill stays out of the
// timing, and both write to the same target, which every round deletes first.
struct Source {
    QTemporaryDir dir;
    QString path;
    Source() {
        path = dir.path() + QStringLiteral("/duza.fdb");
        fb::Database db;
        fb::CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        cp.forcedWrites = false;
        db.create(path, cp);
        // ID is the running number of the fill: five blocks take adjoining ranges, 0 to 49,999
        // first and 200,000 to 249,999 last, so no key repeats. OPIS repeats a new UUID of 36
        // characters up to 700, so the text differs from row to row.
        fb::execute(db, QStringLiteral("CREATE TABLE WIERSZE (ID INTEGER NOT NULL PRIMARY KEY, "
                                       "NAZWA VARCHAR(200), KWOTA NUMERIC(15,2), OPIS VARCHAR(700))"));
        // About 200 MB: 250,000 rows of a little under a kilobyte each.
        for (int part = 0; part < 5; ++part)
            fb::execute(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN "
                                           "WHILE (I < %2) DO BEGIN "
                                           "INSERT INTO WIERSZE VALUES (:I, 'Kontrahent ' || :I, :I * 1.25, "
                                           "LPAD('', 700, UUID_TO_CHAR(GEN_UUID()))); I = I + 1; END END")
                                .arg(part * 50000)
                                .arg((part + 1) * 50000));
    }
    QString target() const { return dir.path() + QStringLiteral("/kopia.gbk"); }
};

// Built on the first call and kept until the program ends, when its temporary directory is removed
// with the database and the copy.
Source& source() {
    static Source s;
    return s;
}

void BM_ServiceBackup(benchmark::State& state) {
    Source& s = source();
    // Counts the non-empty lines of all rounds together, hence the division by the iterations at
    // the end.
    qint64 lines = 0;
    for (auto _ : state) {
        QFile::remove(s.target());
        fb::backupDatabase({QString(), QStringLiteral("SYSDBA"), QString()}, s.path, s.target(), {},
                           [&lines](const QString& line) { lines += line.size() > 0; });
    }
    state.counters["MB"] = static_cast<double>(QFile(s.path).size()) / (1 << 20);
    state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServiceBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Gbak(benchmark::State& state) {
    Source& s = source();
    for (auto _ : state) {
        QFile::remove(s.target());
        QProcess gbak;
        // The verbose lines are still produced but go to the null device, so QProcess need not
        // collect them.
        gbak.setStandardOutputFile(QProcess::nullDevice());
        gbak.setStandardErrorFile(QProcess::nullDevice());
        gbak.start(QStringLiteral("gbak"),
                   {QStringLiteral("-b"), QStringLiteral("-ig"), QStringLiteral("-nt"), QStringLiteral("-v"),
                    QStringLiteral("-user"), QStringLiteral("SYSDBA"), s.path, s.target()});
        // The limit is 30 minutes in milliseconds. The wait also returns false when gbak could not
        // be started, so a missing program is reported as an error.
        if (!gbak.waitForFinished(1800000) || gbak.exitCode() != 0) state.SkipWithError("gbak failed");
    }
}
BENCHMARK(BM_Gbak)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
