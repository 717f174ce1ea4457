// Taking over a month of 100,000 DOS stock lines (documents of two lines)
// against inserting the same number of rows with bound parameters in one
// transaction, values already in hand. Goal: the take-over within 2 times the
// straight inserts.
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/desktop/LocalTable.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "takeover/common/TakeOver.h"
#include "takeover/stock/StockDocuments.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The environment variable replaces the default only when it is a positive number. Unset,
// unreadable, zero or negative values all give 100000. The value is fixed before main runs and
// holds for both benchmarks.
const int Lines = qEnvironmentVariableIntValue("ZORV_BENCH_LINES") > 0
                      ? qEnvironmentVariableIntValue("ZORV_BENCH_LINES")
                      : 100000;
// The template's year, whose stock and item tables it holds.
const QString kYear = QString::number(QDate::currentDate().year());

// Member order matters: path is built from wf, so wf must come first, and t is declared after the
// dm it works on. Unlike a shared session, this type copies, opens and registers the database
// itself.
struct Db {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    QString path = wf.path() + QStringLiteral("stock.fdb");
    core::TdmBazaFB dm;
    std::unique_ptr<takeover::TakeOver> t;
    Db() {
        QFile::copy(testsupport::templateDatabase(), path);
        // A copied file takes over the permissions of its source, so a read-only template would
        // give a copy that cannot be written. Owner read and write are therefore set before the
        // database is opened.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().IsAdministrator = true;
        core::ParamStore().StationNumber = 1;
        // The module is registered globally before OpenDatabase runs. The pointer refers to a
        // member of this object, so the destructor has to clear it.
        core::setDmBazaFB(&dm);
        dm.OpenDatabase(QString(), path, QString(), false);
        core::g().ActiveMonth = QStringLiteral("05") + kYear;
        core::g().ActiveYear = kYear;
        t = std::make_unique<takeover::TakeOver>(dm);
        t->FolderText = wf.path() + QStringLiteral("DOS/");
    }
    ~Db() {
        // The take-over goes first, while the module is still registered and open; then the global
        // pointer is cleared, before dm itself is destroyed as a member.
        t.reset();
        core::setDmBazaFB(nullptr);
    }
};

// Both benchmarks call this: one takes over the whole file, the other reads only the pattern for
// its rows from it.
void writeLines(const QString& folder) {
    const QString dir = folder + QStringLiteral("DANE_05.") + kYear.right(2);
    QDir().mkpath(dir);
    dbase::Writer w;
    w.create(dir + QStringLiteral("/MAGA.DBF"), {},
             {{"TYPZ", 'N', 1, 0},     {"TYPS", 'N', 1, 0},        {"TYPM", 'N', 1, 0},
              {"MAGAZYN", 'C', 3, 0},  {"KOD", 'N', 6, 0},         {"DATA", 'D', 8, 0},
              {"DATADWP", 'D', 8, 0},  {"NUMFAK", 'C', 20, 0},     {"ROBR", 'N', 2, 0},
              {"RODZ_DOK", 'C', 4, 0}, {"KIERUNEK", 'C', 3, 0},    {"ASORT", 'C', 20, 0},
              {"REJ", 'C', 3, 0},      {"FV", 'N', 3, 0},          {"FANO", 'N', 2, 0},
              {"WSK1", 'N', 2, 0},     {"PPO", 'N', 6, 2},         {"ILOSC", 'N', 12, 3},
              {"CENA", 'N', 12, 4},    {"CENA_UPUST", 'N', 12, 4}, {"WARTOSC", 'N', 12, 2},
              {"OPERATOR", 'C', 8, 0}, {"DWP", 'C', 20, 0}});
    // Every line is dated 10 May, so all of them fall in the month that is taken over.
    const QByteArray date = kYear.toLatin1() + "0510";
    for (int i = 0; i < Lines; ++i)
        w.append({"0",      "1",   "0",   "M1",
                  "7",      date,  date,  "FV/" + QByteArray::number(i / 2),
                  "2",      "FV",  "K1",  "A" + QByteArray::number(i % 500),
                  "1",      "1",   "0",   "1",
                  "22",     "2",   "50",  "0",
                  "100.00", "ADM", "WZ/1"});
    w.finish();
}

void BM_TakeOverStockMonth(benchmark::State& state) {
    Db d;
    writeLines(d.wf.path() + QStringLiteral("DOS/"));
    d.t->Source = takeover::SourceKind::Dbase;
    for (auto _ : state)
        if (!takeover::TakeOverStockDocumentsMonth(*d.t, 5)) {
            // Messages raised during the take-over are collected by the scripted interaction, not
            // shown. They are joined and cut to 500 characters so that the benchmark's error line
            // tells the cause.
            const std::string said = d.ui.messages().join(u'\n').left(500).toStdString();
            state.SkipWithError(("the take-over failed: " + said).c_str());
            // Reporting the error does not end a range-based benchmark loop by itself, so the loop
            // is left here.
            break;
        }
}

void BM_StraightInserts(benchmark::State& state) {
    Db d;
    writeLines(d.wf.path() + QStringLiteral("DOS/"));
    fb::Database& db = d.dm.IBDatabaseZORV();
    const QString table = QStringLiteral("MAGA") + kYear;
    // No month take-over runs in this benchmark to choose a period, so it is set by hand before
    // the line values are asked for.
    d.t->CurrentPeriod = kYear + QStringLiteral(".05");
    // The values of one line as the take-over binds them, every column of the insert.
    core::LocalTable source;
    source.open(d.wf.path() + QStringLiteral("DOS/DANE_05.") + kYear.right(2) + QStringLiteral("/MAGA.DBF"));
    // The conversion from the file happens once, outside the timed loop, so the loop pays only for
    // binding and executing.
    const fb::Params values = takeover::DbaseStockLineValues(*d.t, source, 0, 1, 1, QDate(2120, 1, 1));
    QStringList columns, names;
    // Column names and parameter names are gathered in one pass, so they stand in the same order
    // in both lists. ASORT gives the column ASORT and the parameter :ASORT.
    for (const auto& [name, value] : values) {
        columns << name;
        names << u':' + name;
    }
    for (auto _ : state) {
        fb::Transaction tr(db);
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(u',') +
                 QStringLiteral(") VALUES (") + names.join(u',') + u')');
        // All values are bound once and stay in place between executions. The row loop then
        // overwrites only the four that differ, which relies on those four being among the columns
        // of the insert.
        fb::bind(q, values);
        for (int i = 0; i < Lines; ++i) {
            // The number counts documents from 1 and LP counts lines within a document: rows 4 and
            // 5 both get package 3 and FV/2, with LP 1 and 2.
            q.setParam(QStringLiteral("NR_PACZKI"), i / 2 + 1);
            q.setParam(QStringLiteral("NUMFAK"), QStringLiteral("FV/") + QString::number(i / 2));
            q.setParam(QStringLiteral("ASORT"), QStringLiteral("A") + QString::number(i % 500));
            q.setParam(QStringLiteral("LP"), i % 2 + 1);
            q.execute();
        }
        tr.commit();
    }
}

BENCHMARK(BM_TakeOverStockMonth)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StraightInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
