// The CSV import of minimum stock levels (10,000 lines) against the same
// bound update-or-insert statements run straight through the database layer
// in one transaction, values already in hand. Goal: the import within 1.5
// times the straight run.
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/DictionaryEditor.h"
#include "platform/db/Query.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Times the import of a CSV file of minimum stock levels against the same values sent through one
// prepared statement. Both benchmarks derive their rows from the same formulas over i and work on
// their own copy of a prepared database. The file and the row list are made before the loops, so
// only the database work and, for the import, the reading of the file are timed.
constexpr int Lines = 10000;

QString stockDatabase() {
    return testsupport::databaseBuiltOnce(QStringLiteral("bench_stock.fdb"), [](const QString& path) {
        testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
            // The option has to be on while the auxiliary tables are ensured; the overrides are
            // cleared again before the builder returns, so they do not reach the benchmarks.
            core::setProfileOption(QStringLiteral("UsesCustomerMinimumStock"), true);
            schema::TdmStartBazy start;
            start.EnsureAuxiliaryTables(dm);
            core::clearProfileOverrides();
        });
    });
}

QString item(int i) {
    return QStringLiteral("AS%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Member order matters: path is built from wf, and db, declared last, is destroyed before the
// folder holding its file.
struct Db {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    QString path = wf.path() + QStringLiteral("stock.fdb");
    fb::Database db;
    Db() {
        QFile::copy(stockDatabase(), path);
        // QFile::copy carries over the source's permissions, so write access is granted explicitly
        // before attaching.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db.attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    }
};

void BM_CsvImport(benchmark::State& state) {
    Db d;
    const QString csv = d.wf.path() + QStringLiteral("stany.csv");
    QFile f(csv);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < Lines; ++i)
        f.write(QStringLiteral("%1;%2;%3,5\r\n").arg(i % 50).arg(item(i)).arg(i % 97).toUtf8());
    f.close();
    for (auto _ : state) {
        const auto r = masterdata::ImportMinimumStockFile(d.db, csv);
        if (!r.ok) state.SkipWithError(r.error.toStdString().c_str());
    }
}

void BM_StraightStatements(benchmark::State& state) {
    Db d;
    std::vector<std::tuple<int, QString, core::Decimal>> rows;
    rows.reserve(Lines);
    // Must mirror the CSV lines: i = 98 gives code 48, item AS000098 and 15 with one decimal
    // place, where the file has 1,5.
    for (int i = 0; i < Lines; ++i)
        rows.emplace_back(i % 50, item(i), core::Decimal((i % 97) * 10 + 5, 1));
    for (auto _ : state) {
        fb::Transaction tr(d.db);
        tr.start();
        fb::Query q(d.db, tr);
        // Item codes are unique per row, so from the second iteration on the statement updates the
        // rows written by the first.
        q.setSql(QStringLiteral("update or insert into STANY_MIN (kod,asort,stan_min)values(:ko,:aso,:sm)"));
        for (const auto& [kod, asort, stan] : rows) {
            q.setParam(QStringLiteral("ko"), fb::Value(kod));
            q.setParam(QStringLiteral("aso"), fb::Value(asort));
            q.setParam(QStringLiteral("sm"), fb::Value(stan));
            q.execute();
        }
        tr.commit();
    }
}

BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightStatements)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
