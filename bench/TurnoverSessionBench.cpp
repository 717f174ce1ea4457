// The turnover-and-balance statement (mode 2, every account) run 30 times in
// one session of the program over the ledger of 10,000 lines
// (bench/LedgerFixture.h). The copy is opened by the program's own open road
// (TdmBazaFB::OpenDatabase) and the session's modules are started as a login
// starts them (rights, data module, writer, master data), so every
// transaction a session keeps is there while the statement runs. Each run
// prepares the statement's rows and reads them as its printout does.
//
// Prints the page fetches and indexed reads of the program's attachment
// (MON$IO_STATS, MON$RECORD_STATS) of the first and the last run and their
// ratio. A transaction kept open read-write keeps the old versions of the
// work rows the statement deletes and writes again from being collected, and
// then the fetches grow from run to run; goal: the last run within 5 % of the
// first, or, since every run after the first also deletes the rows before and
// collects the ones deleted the time before, which the engine needs whatever
// the program does, within 1.1 times the ratio of the bare floor below
// (ratio_to_floor). It prints too how far the oldest snapshot lags behind the next
// transaction after the last run (snapshot_lag; 0: no transaction holds
// old versions back) and the deleted records the engine removed for good
// (expunged). BM_TurnoverSessionWithAWriterHeldOpen shows what such a transaction
// does: the same session with one read-write transaction started at login and
// kept to the end.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "ledger_reports/turnover/TurnoverStatement.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kSession = 7;
constexpr int kRuns = 30;

ledger_reports::StatementPeriod period() {
    return {benchsupport::LedgerYear(), benchsupport::LedgerMonth(), benchsupport::LedgerOpeningMonth(),
            kSession};
}

// The modules a login starts over the open database, registered while they live.
struct ProgramSession : benchsupport::Session {
    std::unique_ptr<core::TDM> rights;
    benchsupport::DataModule dane;
    std::unique_ptr<core::TdmZapis> zapis;
    std::unique_ptr<masterdata::TdmFBKartoteki> kartoteki;

    QString path;

    ProgramSession() {
        benchsupport::ResetStationLoginGlobals();
        core::g().SessionNumber = kSession;
        path = OpenCopy(benchsupport::LedgerDatabase<10000>());
        rights = std::make_unique<core::TDM>(dm);
        core::setDM(rights.get());
        dane = benchsupport::OpenDataModule(dm);
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(zapis.get());
        kartoteki = std::make_unique<masterdata::TdmFBKartoteki>(dm);
        masterdata::setDmFBKartoteki(kartoteki.get());
        masterdata::TdmFBKartoteki::StartUp();
    }
    ~ProgramSession() {
        masterdata::setDmFBKartoteki(nullptr);
        kartoteki.reset();
        core::setDmZapis(nullptr);
        zapis.reset();
        dane.reset();
        core::setDM(nullptr);
        rights.reset();
    }
};

struct Counts {
    qint64 fetches = 0;
    qint64 indexedReads = 0;
};

// The program's attachment's page fetches and indexed reads so far.
Counts attachmentCounts(fb::Database& db) {
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    const auto row =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT I.MON$PAGE_FETCHES, R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS A "
                                   "JOIN MON$IO_STATS I ON I.MON$STAT_ID = A.MON$STAT_ID "
                                   "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                   "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    tr.commit();
    if (!row) throw std::runtime_error("no statistics of the attachment");
    return {row->at(0).toInt(), row->at(1).toInt()};
}

// How far the oldest snapshot lags behind the next transaction (0: nothing
// keeps old record versions from being collected), and the deleted records
// removed for good (expunged) in the whole database so far.
struct Garbage {
    qint64 snapshotLag = 0;
    qint64 expunged = 0;
};

Garbage databaseGarbage(fb::Database& db) {
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    const auto row = fb::readRow(db, tr,
                                 QStringLiteral("SELECT D.MON$NEXT_TRANSACTION - D.MON$OLDEST_SNAPSHOT, "
                                                "R.MON$RECORD_EXPUNGES FROM MON$DATABASE D "
                                                "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = D.MON$STAT_ID"));
    tr.commit();
    if (!row) throw std::runtime_error("no statistics of the database");
    return {row->at(0).toInt(), row->at(1).toInt()};
}

// One statement: its rows prepared, then read to the end as the printout reads them.
bool runStatement(ProgramSession& s) {
    if (!ledger_reports::PrepareTurnoverTable(s.dm, {}, 2, period())) return false;
    fb::Database& db = s.dm.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet rows;
    ledger_reports::OpenTurnoverRows(rows, db, tr, period(), false);
    rows.fetchAll();
    const bool any = rows.recordCount() > 0;
    rows.close();
    if (tr.active()) tr.commit();
    return any;
}

// The floor of the same 30 runs: the work table emptied and filled with one
// row per account by the one GROUP BY (benchsupport::OneGroupByWrittenBlock),
// each fill in a transaction of its own and its rows read back in another,
// in a bare attachment that keeps no other transaction. The first fill finds
// the table empty; every later one also deletes the rows of the fill before
// and lets the engine collect the ones deleted the time before: what the
// engine itself needs to empty a table and fill it again. The session's
// ratio is compared with this one's (ratio_to_floor).
struct FloorCounts {
    Counts first, last;
};

FloorCounts floorRuns(const QString& path) {
    fb::Database raw;
    raw.attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    const QString block =
        benchsupport::OneGroupByWrittenBlock(QStringLiteral("FK_") + benchsupport::LedgerYear());
    FloorCounts out;
    for (int run = 0; run < kRuns; ++run) {
        const Counts before = attachmentCounts(raw);
        fb::inOwnTransaction(raw, [&](fb::Transaction& tr) {
            fb::Query q(raw, tr);
            q.setParamCheck(false);
            q.setSql(block);
            q.setParam(0, period().active);
            q.setParam(1, kSession);
            q.execute();
        });
        fb::Transaction tr(raw, fb::ReadOnlyOptions());
        const auto rows = fb::readColumn(raw, tr,
                                         QStringLiteral("SELECT KONTO FROM TEMP_WYDRFK1 WHERE KOMPUTER = :K "
                                                        "ORDER BY KLUCZYK"),
                                         {{QStringLiteral("K"), kSession}});
        tr.commit();
        if (rows.isEmpty()) throw std::runtime_error("the floor wrote no rows");
        const Counts after = attachmentCounts(raw);
        const Counts one{after.fetches - before.fetches, after.indexedReads - before.indexedReads};
        if (run == 0) out.first = one;
        out.last = one;
    }
    return out;
}

void runSession(benchmark::State& state, bool holdWriter) {
    for (auto _ : state) {
        state.PauseTiming();
        ProgramSession s;
        std::unique_ptr<fb::Transaction> held;
        if (holdWriter) {
            held = std::make_unique<fb::Transaction>(s.dm.IBDatabaseZORV());
            held->start();
        }
        state.ResumeTiming();
        Counts first, last;
        for (int run = 0; run < kRuns; ++run) {
            const Counts before = attachmentCounts(s.dm.IBDatabaseZORV());
            if (!runStatement(s)) {
                state.SkipWithError("the statement failed or gave no rows");
                return;
            }
            const Counts after = attachmentCounts(s.dm.IBDatabaseZORV());
            const Counts one{after.fetches - before.fetches, after.indexedReads - before.indexedReads};
            if (run == 0) first = one;
            last = one;
        }
        state.PauseTiming();
        const Garbage garbage = databaseGarbage(s.dm.IBDatabaseZORV());
        state.counters["snapshot_lag"] = static_cast<double>(garbage.snapshotLag);
        state.counters["expunged"] = static_cast<double>(garbage.expunged);
        state.counters["first_fetches"] = static_cast<double>(first.fetches);
        state.counters["last_fetches"] = static_cast<double>(last.fetches);
        state.counters["fetch_ratio"] =
            static_cast<double>(last.fetches) / static_cast<double>(first.fetches);
        state.counters["first_idx_reads"] = static_cast<double>(first.indexedReads);
        state.counters["last_idx_reads"] = static_cast<double>(last.indexedReads);
        if (!holdWriter) {
            const FloorCounts floor = floorRuns(s.path);
            const double floorRatio =
                static_cast<double>(floor.last.fetches) / static_cast<double>(floor.first.fetches);
            state.counters["floor_first_fetches"] = static_cast<double>(floor.first.fetches);
            state.counters["floor_last_fetches"] = static_cast<double>(floor.last.fetches);
            state.counters["floor_fetch_ratio"] = floorRatio;
            state.counters["ratio_to_floor"] = state.counters["fetch_ratio"] / floorRatio;
        }
        held.reset();
        state.ResumeTiming();
    }
}

void BM_TurnoverSession(benchmark::State& state) {
    runSession(state, false);
}

void BM_TurnoverSessionWithAWriterHeldOpen(benchmark::State& state) {
    runSession(state, true);
}

BENCHMARK(BM_TurnoverSession)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TurnoverSessionWithAWriterHeldOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
