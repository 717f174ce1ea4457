// 50,000 contractors exported for the DOS program as a dBase table and as a
// CSV file, against reading the same rows and columns from Firebird alone.
// The goal is within 3 times for each.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "takeover/exchange/ContractorExport.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

namespace {

// Codes run from 1000 to 50999, all inside the range that the export and the raw select ask for.
constexpr int kRows = 50000;

// The export and the raw select both take their columns from this list, so the comparison stays
// fair when a column is added or removed. The statement in buildContractors names its columns
// separately and would have to be changed too.
const QStringList kColumns{
    QStringLiteral("KOD"),      QStringLiteral("NAZWA"),     QStringLiteral("NAZWA2"),
    QStringLiteral("NIP"),      QStringLiteral("MIEJSCE"),   QStringLiteral("ULICA"),
    QStringLiteral("K_POCZTY"), QStringLiteral("TERM_ZAPL"), QStringLiteral("LIMIT_NAL"),
    QStringLiteral("GRUPA"),    QStringLiteral("N_ODKIEDY"), QStringLiteral("TELEFON")};

// Fills KARTOD through one prepared statement in one transaction.
void buildContractors(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // Matching on KOD means that a contractor already present under one of these codes is
            // overwritten instead of getting a second row.
            q.setSql(QStringLiteral(
                "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, NIP, MIEJSCE, ULICA, K_POCZTY, TERM_ZAPL, "
                "LIMIT_NAL, GRUPA, N_ODKIEDY, TELEFON) VALUES (:KOD, :NAZWA, 'Spółka z o.o.', :NIP, 'Łódź', "
                "'Piotrkowska 1', '90-001', 14, :LIMIT, :GRUPA, '2024-01-02', '42 123 45 67') MATCHING "
                "(KOD)"));
            q.prepare();
            for (int i = 0; i < kRows; ++i) {
                q.setParam(QStringLiteral("KOD"), 1000 + i);
                q.setParam(QStringLiteral("NAZWA"), QStringLiteral("Hurtownia żywności nr %1").arg(i));
                // The number is padded with zeros to seven digits behind 725, so it is ten
                // characters long for each row: i = 42 gives 7250000042.
                q.setParam(QStringLiteral("NIP"), QStringLiteral("725%1").arg(i, 7, 10, QLatin1Char('0')));
                q.setParam(QStringLiteral("LIMIT"), 1000.5 + i);
                // A hundred groups, 0 to 99, with 500 contractors in each.
                q.setParam(QStringLiteral("GRUPA"), QString::number(i % 100));
                q.execute();
            }
        });
    });
}

// Opens a copy of the built contractors and maps the path E:\EXP to the session's folder in the
// settings. The key must be spelled exactly like the folder that exportAs requests.
struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("contractor_export.fdb"), buildContractors));
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("E:\\EXP"),
                                          folder.path());
    }
};

// Runs the same export for either format, so DBF and CSV differ in nothing but the format field.
// The session is opened before the loop and isn't timed.
void exportAs(benchmark::State& state, takeover::exchange::ExportFormat format) {
    using namespace takeover::exchange;
    Session s;
    ContractorExport e;
    e.target = ExportTarget::ZorvDos;
    e.format = format;
    // The range 0 to 9999999 is the one written into BM_RawSelect's condition; if either changes,
    // the two no longer read the same rows.
    e.choice = ExportChoice::CodeRange;
    e.fromCode = 0;
    e.toCode = 9999999;
    e.fileName = QStringLiteral("Kart");
    e.folder = QStringLiteral("E:\\EXP");
    e.columns = kColumns;
    for (auto _ : state) {
        const ExportResult r = RunContractorExport(s.dm, e, {});
        // A failed export stops the benchmark with the export's own message, so a quick failure
        // can't pass for a good time.
        if (!r.ok) state.SkipWithError(r.message.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ExportDbf(benchmark::State& state) {
    exportAs(state, takeover::exchange::ExportFormat::Dbf);
}
BENCHMARK(BM_ExportDbf)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
    exportAs(state, takeover::exchange::ExportFormat::Csv);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

// The baseline for both formats: the same columns and code range, read in a read-only transaction
// and written nowhere.
void BM_RawSelect(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                // The text is put together inside the timed loop, a small cost beside fetching
                // 50,000 rows.
                q.setSql(QStringLiteral("SELECT ") + kColumns.join(QStringLiteral(", ")) +
                         QStringLiteral(" FROM KARTOD WHERE KOD>=0 AND KOD<=9999999 ORDER BY KOD"));
                // Each field is converted to text and its length added up; passing the sum to
                // DoNotOptimize keeps the compiler from removing the conversions.
                qsizetype bytes = 0;
                for (q.open(); !q.eof(); q.next())
                    for (int f = 0; f < q.fieldCount(); ++f)
                        bytes += q.field(f).toString().size();
                q.close();
                benchmark::DoNotOptimize(bytes);
            },
            fb::ReadOnlyOptions());
    }
    // Counts rows just as exportAs does, so the rows per second of the three benchmarks can be set
    // side by side.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
