// The duplicate-decree test over a register month of 100,000 ledger lines
// (25,000 invoices of four lines, every hundredth with one line written
// twice), against Firebird running the same ordered select with every row
// fetched. Goal: within twice the raw time.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/browse/DuplicateDecrees.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Compares RunDuplicateTest with a plain read of its ordered select over one generated month. The
// database is filled by a single server-side block, and both benchmarks share one Session, made on
// first use, which also holds the temporary database the test needs. Each benchmark checks its
// result against a count derived from kInvoices, so the fill and these checks must change
// together.
constexpr int kInvoices = 25000;

QString year() {
    return QString::number(QDate::currentDate().year());
}
QString period() {
    return year() + QStringLiteral(".03");
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Zakupy', 'Z')"));
            fb::Query q(db, tr);
            // The loop runs in the server, so 100,000 rows need one call. The year is joined into
            // the text because a table name cannot be a parameter. The fourth line is normally 640
            // with zero amounts; for I = 100, 200 and so on it is 401 with 100.00, a repeat of the
            // first.
            q.setSql(
                QStringLiteral("EXECUTE BLOCK (N INTEGER = ?, P VARCHAR(7) = ?, D DATE = ?) AS "
                               "DECLARE I INTEGER = 1; BEGIN "
                               "WHILE (I <= N) DO BEGIN "
                               "INSERT INTO FK_") +
                year() +
                QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, NR_PACZKI, KOD, "
                               "DATA_FAKTURY, TYP_FK) "
                               "SELECT :P, 5, :I, A.K, A.WN, A.MA, 'FV/' || :I, :I, 1, :D, '1' FROM ("
                               "SELECT '401' AS K, 100.00 AS WN, 0 AS MA FROM RDB$DATABASE UNION ALL "
                               "SELECT '221', 23.00, 0 FROM RDB$DATABASE UNION ALL "
                               "SELECT '202-1', 0, 123.00 FROM RDB$DATABASE UNION ALL "
                               "SELECT IIF(MOD(:I, 100) = 0, '401', '640'), IIF(MOD(:I, 100) = 0, 100.00, "
                               "0), 0 FROM RDB$DATABASE) A; "
                               "I = I + 1; END END"));
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kInvoices));
            q.setParam(1, period());
            q.setParam(2, QDate(QDate::currentDate().year(), 3, 10));
            q.execute();
        });
    });
}

struct Session : benchsupport::Session {
    std::unique_ptr<schema::TdmBazaFBTemp> temp;
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        OpenInPlace(path);
        // Stored before the temporary database is created and started, so the value is in place by
        // then.
        core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder.path(), core::KindString,
                                      core::ScopeStation);
        temp = std::make_unique<schema::TdmBazaFBTemp>();
        if (!temp->Start()) throw std::runtime_error("the temporary database did not open");
        // Published only after a successful start. The global does not own the object, so the
        // destructor clears it before deleting.
        schema::setDmBazaFBTemp(temp.get());
    }
    ~Session() {
        schema::setDmBazaFBTemp(nullptr);
        temp.reset();
    }
};

// The static is built on the first call, which both benchmarks make before their loops, so opening
// the databases is not timed. The second benchmark finds the same connection already in use.
Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("podwojone100k.fdb"), build));
    return s;
}

void BM_DuplicateTest(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        const int found =
            registers::duplicates::RunDuplicateTest(s.dm.IBDatabaseZORV(), *s.temp, 5, period(), year());
        // Both lines of a pair count: 25,000 / 100 = 250 pairs give 500. Later iterations must
        // give 500 too, so results may not pile up between runs.
        if (found != 2 * (kInvoices / 100)) state.SkipWithError("unexpected result");
    }
}
BENCHMARK(BM_DuplicateTest)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same ordered select with every row fetched and its values read.
void BM_RawOrderedSelect(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        qint64 rows = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // Takes the statement from the registers code itself, so this side follows any change
            // made there.
            q.setSql(registers::duplicates::DuplicateScanSql(year()).join(u'\n'));
            q.setParam(QStringLiteral("ROKMC"), period());
            q.setParam(QStringLiteral("REJ"), 5);
            for (q.open(); !q.eof(); q.next()) {
                // Each value is read as well, so the time covers getting the fields and not just
                // moving the cursor.
                for (int i = 0; i < q.fieldCount(); ++i)
                    benchmark::DoNotOptimize(q.field(i));
                ++rows;
            }
            q.close();
        });
        if (rows != 4LL * kInvoices) state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(BM_RawOrderedSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
