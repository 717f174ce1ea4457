// Archiving 20,000 paid sales invoices of 50,000 settlement rows (read,
// grouped, updated by key in one save) against updating the same rows by key
// in one transaction with the keys already in hand. Goal: the archive run
// within 1.5 times the straight updates.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "payments/archive/InvoiceArchive.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// At i = 0 the row test in archiveDatabase gives 0 + 3 + 19999 * 2 = 40001, so there is room for
// three rows. It holds up to i = 9999, where the sum is exactly 50000. The first 10,000 invoices
// therefore get three rows and the other 10,000 get two: 30,000 + 20,000 = Rows. Rows must stay
// between two and three times Invoices, or the total written misses it and the count check in
// BM_ArchiveRun fails.
constexpr int Invoices = 20000;
constexpr int Rows = 50000;

// The fill and the archive choice both take their dates from here, so the chosen range covers the
// filled invoices.
int year() {
    return QDate::currentDate().year() - 1;
}

QString archiveDatabase() {
    return testsupport::databaseBuiltOnce(QStringLiteral("bench_archive.fdb"), [](const QString& path) {
        testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
            fb::Database& db = dm.IBDatabaseZORV();
            fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(QStringLiteral(
                    "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, FANO, NR_PACZKI, DATA_FAKTURY, "
                    "DATA_WPLYWU, DATA_ZAPL, WARTOSC, ZAPLATA, ROZNICA_KURS) VALUES (:KOD, 2, 2, "
                    ":NUMFAK, 0, :P, :D, :D, :D, :W, :Z, 0)"));
                // Invoices of two or three rows: the first holds the value, each row a part of the payment.
                int row = 0;
                for (int i = 0; i < Invoices; ++i) {
                    const int parts = row + 3 + (Invoices - i - 1) * 2 <= Rows ? 3 : 2;
                    // The day stops at 28, so the date is valid in every month, February included.
                    const QDate date(year(), 1 + i % 12, 1 + i % 28);
                    for (int p = 0; p < parts; ++p, ++row) {
                        q.setParam(QStringLiteral("KOD"), 1 + i % 500);
                        q.setParam(QStringLiteral("NUMFAK"), QStringLiteral("FV/%1").arg(i));
                        // Numbered from 1 across all invoices, so no two rows share a number.
                        q.setParam(QStringLiteral("P"), row + 1);
                        q.setParam(QStringLiteral("D"), date);
                        q.setParam(QStringLiteral("W"), core::Decimal(p == 0 ? 30000 : 0, 2));
                        // 30000 divides evenly by 2 and by 3 (15000 or 10000), so the parts add up
                        // to exactly the value on the first row and every invoice is fully paid.
                        q.setParam(QStringLiteral("Z"), core::Decimal(30000 / parts, 2));
                        q.execute();
                    }
                }
            });
        });
    });
}

// Members are destroyed in reverse order, so dm goes before the working folder that holds its
// database file. path is initialised from wf and must stay below it.
struct Db {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    QString path = wf.path() + QStringLiteral("archive.fdb");
    core::TdmBazaFB dm;
    std::unique_ptr<core::TdmZapis> zapis;
    Db() {
        QFile::copy(archiveDatabase(), path);
        // QFile::copy carries over the permissions of the source, so the copy is made writable
        // explicitly.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().UserLogin = QStringLiteral("SYSDBA");
        core::ParamStore().StationNumber = 1;
        core::setDmBazaFB(&dm);
        dm.OpenDatabase(QString(), path, QString(), false);
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(zapis.get());
    }
    // Each global pointer is cleared before its object dies, and zapis goes before dm because it
    // was built on dm's database.
    ~Db() {
        core::setDmZapis(nullptr);
        zapis.reset();
        core::setDmBazaFB(nullptr);
    }
    // Puts all rows back to unarchived, so each iteration has the full 50,000 to mark. Callers run
    // it with the timer paused.
    void unarchive() { fb::execute(dm.IBDatabaseZORV(), QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH=0")); }
};

void BM_ArchiveRun(benchmark::State& state) {
    Db d;
    payments::archive::ArchiveChoice c;
    c.side = 1;
    c.from = QDate(year(), 1, 1);
    c.to = QDate(year(), 12, 31);
    // Each payment bears the date of its invoice, so a limit at the end of the year takes in all
    // of them.
    c.paidUpTo = c.to;
    for (auto _ : state) {
        state.PauseTiming();
        d.unarchive();
        state.ResumeTiming();
        if (!payments::archive::RunArchive(c, true)) state.SkipWithError("the run failed");
    }
    // Checked once, outside the timing. Since unarchive resets the marks before each iteration,
    // the count reflects the last run only.
    if (fb::readRow(d.dm.IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE WSK_ARCH=9"))
            ->at(0)
            .toInt() != Rows)
        state.SkipWithError("not every row was archived");
}

void BM_StraightUpdates(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    // The keys are read before the loop, so finding the rows is not part of the measured time.
    QList<qint64> keys;
    for (const fb::Value& v : fb::readColumn(db, QStringLiteral("SELECT KLUCZ FROM ZAPLATY")))
        keys << v.toInt();
    for (auto _ : state) {
        state.PauseTiming();
        d.unarchive();
        state.ResumeTiming();
        // The transaction lives inside the iteration and is committed there, so the next unarchive
        // does not meet rows still held by it, and the commit counts as measured work.
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("UPDATE ZAPLATY SET WSK_ARCH=9 WHERE KLUCZ=:K"));
        for (qint64 k : keys) {
            q.setParam(QStringLiteral("K"), k);
            q.execute();
        }
        q.unprepare();
        tr.commit();
    }
}

BENCHMARK(BM_ArchiveRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
