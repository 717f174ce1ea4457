// Proposed transfers over 50,000 settlement rows of 2,000 contractors: the
// whole computation (the procedure, the grouping and the proposals written
// with their payee data), against the raw procedure run and grouping select.
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "transfers/data/dPrzelewy.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Gives 50,000 / 2,000 = 25 rows per contractor. The block hands rows out by MOD(I, K), and 2,000
// is a multiple of 5, so the rows of one contractor share the same MOD(I, 5): contractor 5 (I = 4,
// 2004, ...) holds nothing but payments, contractor 1 nothing but invoices. Another contractor
// count that is not a multiple of 5 would mix the two.
constexpr int kRows = 50000;
constexpr int kContractors = 2000;

// Contractors come first, then their settlement rows, all in one transaction, so a failed build
// leaves no half-filled tables. Odd contractor numbers also get a BENEF row with an account, even
// ones do not. Due dates run from 14 days after the build (MOD(I, 300) = 0) back to 285 days
// before it (299).
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // Invoices of 25 settlement rows per contractor: every fifth row a payment.
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (N INTEGER = ?, K INTEGER = ?) AS DECLARE I INTEGER = 0; DECLARE C INTEGER; "
                "BEGIN "
                "WHILE (I < K) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, MIEJSCE, ULICA) VALUES (:I + 1, 'Dostawca ' || (:I + 1), "
                "'Kraków', 'Długa'); "
                "IF (MOD(:I, 2) = 0) THEN INSERT INTO BENEF (KOD, NAZWA, ADRES, KONTO) VALUES (:I + 1, "
                "'Dostawca ' || (:I + 1), 'Kraków', 'PL' || (:I + 1)); "
                "I = I + 1; END "
                "I = 0; WHILE (I < N) DO BEGIN C = MOD(:I, :K) + 1; "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, WARTOSC, "
                "ZAPLATA, "
                "PODATEK, REJ, WSK_ARCH) VALUES (:C, 1, 'FZ/' || (:I / 5), DATEADD(-MOD(:I, 300) DAY TO "
                "CURRENT_DATE), DATEADD(-MOD(:I, 300) DAY TO CURRENT_DATE), DATEADD(14 - MOD(:I, 300) DAY TO "
                "CURRENT_DATE), IIF(MOD(:I, 5) = 4, 0, 100 + MOD(:I, 7)), IIF(MOD(:I, 5) = 4, 30, 0), 0, 1, "
                "0); "
                "I = I + 1; END END"));
            // The names with a colon inside the block are its own PSQL variables, not values to
            // bind. What is bound are the two question marks, by position: 0 is N, 1 is K.
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kRows));
            q.setParam(1, fb::Value(kContractors));
            q.execute();
        });
    });
}

// The globals are set before the database opens, and the transfers module is made last because it
// takes the opened dm. As a member of the derived struct it is also destroyed before the base that
// holds dm.
struct Session : benchsupport::Session {
    std::unique_ptr<transfers::TdmPrzelewy> przelewy;
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        core::g().SessionNumber = 1;
        OpenInPlace(path);
        przelewy = std::make_unique<transfers::TdmPrzelewy>(dm);
    }
};

// One session serves both benchmarks. The library may call a benchmark function several times
// while it settles the iteration count; the static keeps the build and the opening out of those
// repeats and ahead of the timed loops.
Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("propozycje50k.fdb"), build));
    return s;
}

// With to() this spans every due date the build writes, -285 to +14 days, so the date range drops
// no row.
QDate from() {
    return QDate::currentDate().addDays(-400);
}
QDate to() {
    return QDate::currentDate().addDays(30);
}

void BM_ComputeProposals(benchmark::State& state) {
    Session& s = session();
    int proposals = 0;
    for (auto _ : state) {
        // The choice is scripted again before each computation, which runs with nobody there to
        // answer.
        s.ui.answerChoice(0);
        if (!s.przelewy->ComputeProposals(transfers::TdmPrzelewy::DueBetween, from(), to()))
            state.SkipWithError("nothing was computed");
        // Overwritten in each pass, so the counter shows the last computation and not a sum.
        proposals = s.przelewy->tblProponowanePrzelewy().recordCount();
    }
    state.counters["proposals"] = proposals;
}
BENCHMARK(BM_ComputeProposals)->Unit(benchmark::kMillisecond);

void BM_RawProcedureAndGrouping(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    int groups = 0;
    for (auto _ : state) {
        fb::execute(db, QStringLiteral("EXECUTE PROCEDURE P_FAPRZELPROP(1, 1, :D1, :D2, 0)"),
                    {{QStringLiteral("D1"), from()}, {QStringLiteral("D2"), to()}});
        // Started after the procedure call, so that the select can see what that call left in
        // TEMP_FAPRZEL1.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        // One group per contractor and bank account, kept when its invoices exceed its payments:
        // 103 against 30 leaves 73 and stays, payments alone give a negative balance and drop out.
        // The 4 in the ordering is the latest due date.
        q.setSql(QStringLiteral(
            "select KOD, KONTO_BANK, max(UWAGI), max(TERM_ZAPL), sum(WARTOSC), sum(ZAPLATA), max(SPLIT) from "
            "TEMP_FAPRZEL1 where KOMPUTER=1 and ROBR=1 group by 1, 2 having sum(WARTOSC)-sum(ZAPLATA) > 0 "
            "order by KOD, 4"));
        groups = benchsupport::CountRows(q);
    }
    state.counters["groups"] = groups;
}
BENCHMARK(BM_RawProcedureAndGrouping)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
