// Creating 100 tables of 20 columns and 3 indexes each through the
// create-or-alter table engine on a new database, against the same DDL run by
// isql-fb from a script file.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "base/model/DefinicjaTabeli.h"
#include "bench/BenchMain.h"
#include "core/db/CreationScript.h"
#include "core/db/ScriptText.h"
#include "core/db/TableScripts.h"
#include "core/db/dBazaFB.h"
#include "core/params/Param.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Two benchmarks put the same 100 table definitions into a copy of one prepared database: the
// first through CreateOrAlterTable, the second by handing a generated script to isql-fb. Both take
// names from tableName() and columns from definition(), so a change there reaches both sides. Each
// benchmark builds its own Fixture, whose constructor makes the starting database once. Before
// every iteration fresh() replaces the working copy with the timer paused, and afterwards
// tablesMade() checks the result, also untimed.
constexpr int kTables = 100;

// The number is padded with zeros to three digits: 1 gives BT001, 100 gives BT100. tablesMade()
// finds the tables by the BT prefix, so the two must change together.
QString tableName(int i) {
    return QStringLiteral("BT%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Twenty columns of the kinds the definitions use, a key and two indexes.
schema::TDefinicjaTabeli definition(int i) {
    using namespace schema;
    TDefinicjaTabeli d;
    d.AddField(QStringLiteral("KLUCZ"), ftInteger, 0, 1);
    const quint8 codes[] = {ftString, ftInteger, ftCurrency, ftDate, ftDateTime, ftBoolean, ftFloat, ftMemo};
    // KLUCZ and the 19 columns of this loop make the twenty. The kind is codes[c % 8], which
    // starts at codes[1]: NAZWA is ftInteger, POLE2 ftCurrency, POLE3 ftDate, and only POLE8 and
    // POLE16 are ftString, with length 30.
    for (int c = 1; c < 20; ++c) {
        const quint8 code = codes[c % 8];
        d.AddField((c == 1 ? QStringLiteral("NAZWA") : QStringLiteral("POLE%1").arg(c)), code,
                   code == ftString ? 30 : 0, 0);
    }
    d.AddIndex(QString(), QStringLiteral("KLUCZ"), ixPrimaryKey);
    // Firebird keeps index names unique in the whole database, so the table's name is part of
    // them: idx_BT001a, idx_BT001b.
    d.AddIndex(QStringLiteral("idx_%1a").arg(tableName(i)), QStringLiteral("NAZWA"), ixCaseInsensitive);
    d.AddIndex(QStringLiteral("idx_%1b").arg(tableName(i)), QStringLiteral("POLE2;POLE3"), ixCaseInsensitive);
    return d;
}

// A new database as the system creates one (roles, domains, sequences) with
// the object registry, copied fresh for every run.
struct Fixture {
    QTemporaryDir dir;
    QString empty, work;
    Fixture() {
        qputenv("ZORV_DIR", dir.path().toUtf8());
        core::ResetParamStore(dir.path() + QStringLiteral("/firma"));
        empty = dir.path() + QStringLiteral("/empty.fdb");
        work = dir.path() + QStringLiteral("/work.fdb");
        fb::Database db;
        fb::CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        db.create(empty, cp);
        const QStringList statements =
            core::SplitScript(core::CreationScript(20, 3, 20, 3) +
                              QStringLiteral("CREATE TABLE LPROC (KTO VARCHAR(2) NOT NULL, TYP VARCHAR(2) "
                                             "NOT NULL, NAZWA VARCHAR(20) NOT NULL, PROG VARCHAR(2), "
                                             "PRIMARY KEY (KTO, TYP, NAZWA))#"));
        // Each statement is committed by itself, because Firebird makes new objects usable by
        // later statements only once their DDL is committed.
        for (const QString& st : statements) {
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            q.setSql(st);
            q.execute();
            q.unprepare();
            tr.commit();
        }
        // fresh() copies the file with plain file calls, so the connection must be closed before
        // the first copy.
        db.detach();
    }
    // The tables the last run left, to tell a complete run from a failed one.
    int tablesMade() {
        // Indexes are counted, not tables: the primary key's and the two named ones make three a
        // table, 300 for a complete run. The index of LPROC stays out, as its name does not start
        // with BT.
        fb::Database db;
        db.attach(work, fb::ConnectParams{QStringLiteral("SYSDBA"), {}, {}});
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME STARTING WITH 'BT'"));
        q.open();
        const int n = static_cast<int>(q.field(0).toInt());
        q.unprepare();
        tr.commit();
        return n;
    }
    // QFile::copy does not overwrite, so the old copy has to go first; on the first call there is
    // none to remove. Connections to the working copy must be closed before this.
    void fresh() {
        QFile::remove(work);
        QFile::copy(empty, work);
        QFile(work).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

void BM_CreateOrAlterTable(benchmark::State& state) {
    Fixture fx;
    core::ScopedScriptedInteraction ui;
    std::vector<schema::TDefinicjaTabeli> defs;
    // Built before the loop, so that the time holds the engine's work and not the making of
    // definitions.
    for (int i = 1; i <= kTables; ++i)
        defs.push_back(definition(i));
    for (auto _ : state) {
        state.PauseTiming();
        fx.fresh();
        state.ResumeTiming();
        core::TdmBazaFB dm;
        dm.IBDatabaseZORV().attach(fx.work, fb::ConnectParams{QStringLiteral("SYSDBA"), {}, {}});
        for (int i = 1; i <= kTables; ++i)
            dm.CreateOrAlterTable(tableName(i), defs[static_cast<size_t>(i - 1)], {});
        // The connection closes inside the timed part, before tablesMade() attaches to the same
        // file and the next fresh() removes it.
        dm.Disconnect();
        state.PauseTiming();
        if (!ui.messages().isEmpty() || fx.tablesMade() != 3 * kTables) {
            state.SkipWithError("the engine did not make every table and index");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTables);
}
BENCHMARK(BM_CreateOrAlterTable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_IsqlSameDdl(benchmark::State& state) {
    Fixture fx;
    const QString script = fx.dir.path() + QStringLiteral("/tables.sql");
    {
        // The script names the working copy's path before that file exists; fresh() puts it there
        // before isql-fb starts. SET NAMES comes before CONNECT because it sets the character set
        // of the connection that follows.
        QString text = QStringLiteral("SET NAMES UTF8;\nCONNECT '%1' USER 'SYSDBA';\n").arg(fx.work);
        for (int i = 1; i <= kTables; ++i) {
            QString error;
            const QString ddl = core::NewTableScript(tableName(i), definition(i), &error);
            for (const QString& st : core::SplitScript(ddl))
                text += st + QStringLiteral(";\n");
        }
        // The file object ends with this block, which closes the script and writes out its buffer
        // before isql-fb reads it.
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
    for (auto _ : state) {
        state.PauseTiming();
        fx.fresh();
        state.ResumeTiming();
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), script});
        // The wait gives up after 600,000 ms, ten minutes, and also returns false if the program
        // did not start. Any text on the error stream counts as a failure, even with exit code 0.
        if (!isql.waitForFinished(600000) || isql.exitCode() != 0 || !isql.readAllStandardError().isEmpty()) {
            state.SkipWithError("isql-fb failed");
            break;
        }
        state.PauseTiming();
        if (fx.tablesMade() != 3 * kTables) {
            state.SkipWithError("isql-fb did not make every table and index");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTables);
}
// Wall-clock time is used because the work runs in a child process, whose processor time the
// benchmark's own thread does not show.
BENCHMARK(BM_IsqlSameDdl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
