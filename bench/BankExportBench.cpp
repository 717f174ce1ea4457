// 10,000 transfers exported to an Elixir-O file of format 8 (read, written
// through the temporary name, marked), against the raw select of the same rows.
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "transfers/export/BankExport.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Three benchmarks share one session on a database of 10,000 transfers: the full export, its
// reading step alone, and a plain select of the whole table. The session is opened on first use
// and holds the transfer keys, which stay valid because the rounds update transfers but never add
// or delete them. Only the export changes data, so it puts the marks back before every round with
// the timer stopped.
constexpr int kTransfers = 10000;

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO NASZBANK (NR, NAZWA, KONTO, ID_EXP) VALUES (1, 'Bank', "
                                       "'11102010260000190201234567', '8')"));
            fb::Query q(db, tr);
            // A contractor is added at every hundredth transfer, just before the first row that
            // uses its code, which makes 100 contractors with 100 transfers each. Transfer I = 250
            // belongs to contractor 3, has the amount 100 + 250 = 350 and, like every tenth one,
            // SPLIT 1. Amounts run from 100 to 1,076.
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN "
                "WHILE (I < N) DO BEGIN "
                "IF (MOD(:I, 100) = 0) THEN INSERT INTO KARTOD (KOD, NAZWA, NIP) VALUES (:I / 100 + 1, "
                "'Dostawca ' || (:I / 100 + 1), '725-000-12-' || LPAD(MOD(:I / 100, 100), 2, '0')); "
                "INSERT INTO PRZELEWY (NPRZEL, TYP_TRAN, DATA, DATATRAN, KOD, KWOTA, KWOTA_VAT, SPLIT, "
                "NAZWA_1W, NAZWA_2W, ADRES_1W, ADRES_2W, KONTO_W, NASZBANK, TYTULEM1, TYTULEM2, WYBOR, "
                "EXPORT, "
                "ZATW, NR_FAKTURY) VALUES ('P26/' || LPAD(:I, 5, '0'), 110, CURRENT_DATE, CURRENT_DATE, "
                ":I / 100 + 1, 100 + MOD(:I, 977), 18.70, IIF(MOD(:I, 10) = 0, 1, 0), 'Hurtownia Łódź "
                "nr ' || :I, 'Oddział', '90-001 Łódź', 'Piotrkowska ' || :I, '61 1090 1014 0000 0712 1981 "
                "2874', 1, 'Zapłata za fakturę FV/' || :I || '/2026', 'termin płatności', 1, 0, 'T', 'FV/' "
                "|| "
                ":I); "
                "I = I + 1; END END"));
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kTransfers));
            q.execute();
        });
    });
}

// The login globals are reset first and then set, since a reset afterwards would undo them; the
// keys can be read only once the database is open.
struct Session : benchsupport::Session {
    QList<int> keys;
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        core::g().SessionNumber = 1;
        OpenInPlace(path);
        for (const fb::Value& v :
             fb::readColumn(dm.IBDatabaseZORV(), QStringLiteral("SELECT KLUCZ FROM PRZELEWY ORDER BY KLUCZ")))
            keys << static_cast<int>(v.toInt());
    }
};

// The library may call a benchmark function several times while it looks for a suitable number of
// rounds; the static object keeps the database from being opened again each time.
Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("eksport10k.fdb"), build));
    return s;
}

void BM_ExportFormat8(benchmark::State& state) {
    Session& s = session();
    transfers::bankexport::ExportRequest r;
    // The same code as ID_EXP of the one bank the build step adds, to which all the transfers
    // point.
    r.code = QStringLiteral("8");
    r.bank = transfers::bankexport::ExportBanks(s.dm.IBDatabaseZORV()).value(0);
    r.settings = transfers::bankexport::RecordSettings::Current(QDate::currentDate());
    r.fileName = QStringLiteral("P0000.PLI");
    r.keys = s.keys;
    r.userName = QStringLiteral("SYSDBA");
    qsizetype lines = 0;
    for (auto _ : state) {
        // Each round exports transfers not exported yet, as a real run does:
        // the marks of the round before are taken back, and the versions that
        // leaves are swept, outside the measured time.
        state.PauseTiming();
        // The update has its own transaction, finished before the count below, so the export
        // starts with no change pending.
        fb::inOwnTransaction(s.dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::execute(s.dm.IBDatabaseZORV(), tr,
                        QStringLiteral("UPDATE PRZELEWY SET EXPORT=0, PLIK=NULL, WYBOR=1"));
        });
        // The count itself is not used. To get it Firebird visits every record, and on the way it
        // can clear the old versions the update left, work that would otherwise fall into the
        // measured export.
        fb::readColumn(s.dm.IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM PRZELEWY"));
        state.ResumeTiming();
        // RunExport is written without its namespace and is found through the type of r.
        const transfers::bankexport::ExportResult result = RunExport(s.dm.IBDatabaseZORV(), r);
        if (!result.ok) state.SkipWithError(result.error.toStdString().c_str());
        // Overwritten in each round, so the counter shows the lines of the last file and not a
        // total.
        lines = result.lines.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ExportFormat8)->Unit(benchmark::kMillisecond);

// The reading part alone: the rows by key with their contractor's NIP.
void BM_ReadTransfers(benchmark::State& state) {
    // Opens the session here if this benchmark is run alone through a filter, still before the
    // loop.
    Session& s = session();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = transfers::bankexport::ReadTransfers(s.dm.IBDatabaseZORV(), s.keys).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadTransfers)->Unit(benchmark::kMillisecond);

void BM_RawSelect(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    int rows = 0;
    for (auto _ : state) {
        // No commit is needed for a read-only transaction; the query is declared after it and so
        // is destroyed first.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        // Takes every column of the table, without the contractor's data that the export also
        // needs.
        q.setSql(QStringLiteral("SELECT * FROM PRZELEWY"));
        rows = benchsupport::CountRows(q);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
