// The register list of one month with 20,000 documents (every tenth of a
// one-off contractor) opened as the register browser opens it, against the
// same statement run straight on Firebird with its first page fetched.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/browse/RegisterBrowsing.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Every tenth one has contractor code 0, which makes 2,000 one-off documents.
constexpr int kDocuments = 20000;

// The register and contractor 1 are written before the documents, in the same transaction.
// Document 20 gets KOD 0 and an ORAZ row under the same package number with the name 'Jednorazowy
// 20'; document 21 gets KOD 1 and no such row. The month 2011.03 and register 5 are repeated in
// the session's globals and have to be changed in both places.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Zakupy', 'Z')"));
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA_SKR, NAZWA) VALUES (1, 'K1', 'Kontrahent')"));
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 1; DECLARE K INTEGER; BEGIN "
                "WHILE (I <= N) DO BEGIN "
                "K = IIF(MOD(:I, 10) = 0, 0, 1); "
                "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NAZWA, NUMFAK, FV, FANO, ROBR, "
                "ANUL, "
                "WARTOSC, NETTO, PODATEK, WAR_23, VAT_23) VALUES (:I, '2011.03', 5, :I, :K, 'Kontrahent', "
                "'FV/' || :I, 1, 0, 2, 0, 123, 100, 23, 100, 23); "
                "IF (K = 0) THEN INSERT INTO ORAZ (NR_PACZKI, NAZWA) VALUES (:I, 'Jednorazowy ' || :I); "
                "I = I + 1; END END"));
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kDocuments));
            q.execute();
        });
    });
}

// Register 5, kind Z and month 032011 name the rows the build wrote; the list request is later
// taken from the current state, not passed in. The data module comes last because it is opened on
// the connected dm.
struct Session : benchsupport::Session {
    benchsupport::DataModule dane;
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        core::g().RegisterKind = QStringLiteral("Z");
        core::g().ActiveRegister = QStringLiteral("5");
        core::g().ActiveMonth = QStringLiteral("032011");
        OpenInPlace(path);
        dane = benchsupport::OpenDataModule(dm);
    }
};

// Shared by both benchmarks, so they read the same database through the same connection, and
// repeated calls by the library do not open it again.
Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("rejestr20k.fdb"), build));
    return s;
}

// The request is taken once before the loop, and each pass opens the list again on the same data
// module. Handing the record number to DoNotOptimize keeps the read of the opened list from being
// dropped.
void BM_RegisterListOpen(benchmark::State& state) {
    Session& s = session();
    const registers::RegisterListRequest r = registers::RegisterListRequest::current();
    for (auto _ : state) {
        if (!registers::OpenRegisterList(*s.dane, r)) state.SkipWithError("the list did not open");
        benchmark::DoNotOptimize(s.dane->QueryRejZak().recNo());
    }
}
BENCHMARK(BM_RegisterListOpen)->Unit(benchmark::kMillisecond);

// Takes statement, parameters and page size from the same code as the browser, so a change to the
// list changes both sides of the comparison. They are prepared before the loop; the measured part
// is the transaction, the opening and the fetching.
void BM_RawFirstPage(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    const registers::RegisterListRequest r = registers::RegisterListRequest::current();
    // The statement comes as a list of lines, and the blank between them keeps the last word of
    // one from running into the next.
    const QString sql = registers::RegisterListSql(r).join(u' ');
    const fb::Params params = registers::RegisterListParams(r);
    const int page = s.dane->QueryRejZak().pageSize();
    for (auto _ : state) {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(sql);
        fb::bind(q, params);
        q.open();
        // Stops at the page size or at the end of the data, whichever comes first, so the rest of
        // the 20,000 documents is not fetched.
        for (int i = 0; i < page && !q.eof(); ++i)
            q.next();
        benchmark::DoNotOptimize(q.eof());
    }
}
BENCHMARK(BM_RawFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
