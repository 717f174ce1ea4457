// The contractor list over 50,000 contractors: the list opened with its
// default columns, inactive ones hidden, and positioned by a quick search of
// a code, against the same columns selected and the first page fetched
// straight from Firebird.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "masterdata/ContractorList.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Fills a contractor table, keeps one session open on it for the whole run and times four paths
// over it: the list opened and positioned on a code, the opening alone, the code check alone, and
// a plain Firebird read of the start of the list. session() creates the database and the session
// on first use. Each benchmark calls it before its timed loop, so that cost stays out of the
// results.
constexpr int kContractors = 50000;

// One server-side block inserts all rows in a single transaction, which avoids a round trip per
// contractor. Codes run from 1 to N without gaps and every multiple of ten gets NIEAKTYWNY = 1, so
// 5,000 of the 50,000 are inactive and 45,000 remain for a list that hides them. Code 51 becomes
// 'K51' with NIP '525-000051'.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 1; BEGIN "
                                    "WHILE (I <= N) DO BEGIN "
                                    "INSERT INTO KARTOD (KOD, NAZWA_SKR, NAZWA, NIP, MIEJSCE, ULICA, "
                                    "NR_DOMU, STATUS, NIEAKTYWNY, PLATNIK) "
                                    "VALUES (:I, 'K' || :I, 'Kontrahent numer ' || :I, '525-' || LPAD(:I, 6, "
                                    "'0'), 'Kraków', 'Długa', "
                                    "MOD(:I, 90), 0, IIF(MOD(:I, 10) = 0, 1, 0), 0); "
                                    "I = I + 1; END END"));
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kContractors));
            q.execute();
        });
    });
}

struct Session : benchsupport::Session {
    std::unique_ptr<masterdata::TdmFBKartoteki> md;
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        OpenInPlace(path);
        md = std::make_unique<masterdata::TdmFBKartoteki>(dm);
        masterdata::setDmFBKartoteki(md.get());
        masterdata::PrepareContractorList(dm, {}, {}, QStringLiteral("1"));
    }
    ~Session() {
        // The global pointer is cleared before the module is destroyed, so nothing can reach a
        // deleted module through it.
        masterdata::setDmFBKartoteki(nullptr);
        md.reset();
    }
};

Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("kontrahenci50k.fdb"), build));
    return s;
}

// Codes on the list's first page and on its second (every tenth contractor is inactive and hidden).
const QString kCode = QStringLiteral("51");

void BM_ContractorListOpenAndQuickSearch(benchmark::State& state) {
    Session& s = session();
    const QString code = QString::number(state.range(0));
    for (auto _ : state) {
        masterdata::OpenContractorList(*s.md, masterdata::WithListSwitches({}, true, false));
        const masterdata::QuickSearch r = masterdata::QuickSearchOf(code);
        data::DataSet& ds = s.md->IBQueryKartod();
        // r.code is read only after the kind proves to be Found; the || stops before locate()
        // otherwise.
        if (r.kind != masterdata::QuickSearch::Found ||
            !ds.locate(QStringLiteral("KOD"), {fb::Value(r.code)}))
            state.SkipWithError("the quick search found nothing");
        benchmark::DoNotOptimize(ds.recNo());
    }
}
// In KOD order code 51 is the 46th visible row, as five before it are hidden, and code 151 is the
// 136th, as fifteen are. The two runs therefore end on either side of row 100.
BENCHMARK(BM_ContractorListOpenAndQuickSearch)->Arg(51)->Arg(151)->Unit(benchmark::kMillisecond);

// The two parts of the above apart: the list's reading, and the code check of the quick search.
void BM_ContractorListOpen(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            masterdata::OpenContractorList(*s.md, masterdata::WithListSwitches({}, true, false)));
}
BENCHMARK(BM_ContractorListOpen)->Unit(benchmark::kMillisecond);

void BM_QuickSearchCheck(benchmark::State& state) {
    // Called for its effect alone: QuickSearchOf() is handed just the code, so the database and
    // the registered module have to be in place before it runs.
    session();
    for (auto _ : state)
        benchmark::DoNotOptimize(masterdata::QuickSearchOf(kCode).code);
}
BENCHMARK(BM_QuickSearchCheck)->Unit(benchmark::kMillisecond);

void BM_RawFirstPage(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString sql =
        masterdata::TdmFBKartoteki::ContractorQuerySql(masterdata::ContractorList().Fields,
                                                       QStringLiteral("nieaktywny<>1"), QStringLiteral("KOD"))
            .join(u' ');
    for (auto _ : state) {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(sql);
        q.open();
        // open() already stands on the first row, so 100 steps pass the first hundred rows and
        // stop on the 101st. A shorter result ends the loop at eof.
        for (int i = 0; i < 100 && !q.eof(); ++i)
            q.next();
        benchmark::DoNotOptimize(q.eof());
    }
}
BENCHMARK(BM_RawFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
