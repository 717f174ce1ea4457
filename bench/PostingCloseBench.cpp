// Posting and closing a register month of 100,000 ledger lines (50,000 cash
// documents of two lines). The posting block is measured against a raw
// grouped SUM of the documents read by the client plus one UPDATE of the
// marks (goal: at most three times as long); the month close against the
// same LP_DZIENNIK updates run one by one from the client (goal: at most
// one and a half times as long).
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "core/globals/Globals.h"
#include "ledger/posting/MonthClose.h"
#include "ledger/posting/Posting.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/writer/WriterFixture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kDocuments = 50000;

// The ledger's form of the month, year first: 2024.05 for the year 2024. The ActiveMonth global
// set in Copy has the month first and no dot, 052024.
QString period() {
    return writertest::year() + QStringLiteral(".05");
}

QString ledgerTable() {
    return QStringLiteral("FK_") + writertest::year();
}

// A filled database of its own for one iteration. The directory is declared before the data
// module, so the module is destroyed first and the database file is no longer in use by it when
// the directory is removed.
struct Copy {
    QTemporaryDir dir;
    core::TdmBazaFB dm;
    Copy() {
        // The globals describe an open May of the fixture's year and are set before the database
        // is opened.
        core::g().ActiveMonth = QStringLiteral("05") + writertest::year();
        core::g().ActiveYear = writertest::year();
        core::g().ActiveMonthClosed = false;
        core::g().UserLogin = QStringLiteral("SYSDBA");
        benchsupport::OpenCopyOf(dm, writertest::writerTemplate(), dir.path() + QStringLiteral("/bench.fdb"));
        fb::Database& db = dm.IBDatabaseZORV();
        // The type K given here is the register kind that the posting request asks for.
        fb::execute(db, QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (20, 'Kasa', 'K')"));
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        // The block has its own variables written with a colon, such as :PROKMC and :I. With
        // parameter checking on they would be taken for parameters of the query; the real ones are
        // the three question marks, bound by position.
        q.setParamCheck(false);
        q.setSql(
            QStringLiteral(
                "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, N INTEGER = ?, PDATA DATE = ?) AS\n"
                "DECLARE VARIABLE I INTEGER = 0;\n"
                "BEGIN\n"
                "  WHILE (I < N) DO BEGIN\n"
                "    INSERT INTO %1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK,\n"
                "      NR_DOWODU, DATA) VALUES (0, :PROKMC, 20, :I * 2 + 1, '100', 10 + MOD(:I, 97), 0,\n"
                "      '1', 'KP/' || :I, DATEADD(MOD(:I, 28) DAY TO :PDATA));\n"
                "    INSERT INTO %1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK,\n"
                "      NR_DOWODU, DATA) VALUES (0, :PROKMC, 20, :I * 2 + 2, '201-' || MOD(:I, 500), 0,\n"
                "      10 + MOD(:I, 97), '1', 'KP/' || :I, DATEADD(MOD(:I, 28) DAY TO :PDATA));\n"
                "    I = I + 1;\n"
                "  END\n"
                "END")
                .arg(ledgerTable()));
        q.setParam(0, period());
        q.setParam(1, kDocuments);
        q.setParam(2, QDate(writertest::year().toInt(), 5, 1));
        q.execute();
        q.unprepare();
        tr.commit();
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while the data
    // module still exists and does not outlive it.
    ~Copy() { core::setDmBazaFB(nullptr); }
};

void BM_PostRegisterMonth(benchmark::State& state) {
    for (auto _ : state) {
        // Posting changes the marks of the lines, so each iteration starts from a new copy, and
        // filling it is kept out of the measured time.
        state.PauseTiming();
        auto copy = std::make_unique<Copy>();
        state.ResumeTiming();
        ledger::posting::PostingRequest rq;
        rq.registerKind = QStringLiteral("K");
        rq.registers = {20};
        if (!ledger::posting::Post(copy->dm.IBDatabaseZORV(), period(), writertest::year(), rq)) {
            state.SkipWithError("posting failed");
            break;
        }
        // The copy is released by hand inside the pause; left to the end of the scope, closing and
        // deleting the database would be measured as well.
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_RawSumAndMarks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>();
        state.ResumeTiming();
        fb::Database& db = copy->dm.IBDatabaseZORV();
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        // Both lines of a document share date and number, so the grouping gives one row per
        // document, 50,000 in all.
        q.setSql(
            QStringLiteral("SELECT DATA, NR_DOWODU, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") + ledgerTable() +
            QStringLiteral(" WHERE ROKMC = :ROKMC AND REJ = 20 AND TYP_FK = '1' GROUP BY DATA, NR_DOWODU"));
        q.setParam(QStringLiteral("ROKMC"), period());
        const int documents = benchsupport::CountRows(q);
        // Keeps the compiler from dropping the otherwise unused count.
        benchmark::DoNotOptimize(documents);
        // Has the same conditions as the sum above, so it marks the lines that were summed, in the
        // same transaction.
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE ") + ledgerTable() +
                QStringLiteral(" SET KSIEGOWANE = 'T' WHERE ROKMC = :ROKMC AND REJ = 20 AND TYP_FK = '1'"),
            {{QStringLiteral("ROKMC"), period()}});
        tr.commit();
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

// The month posted, and the months before it closed, before the measured close.
std::unique_ptr<Copy> postedCopy() {
    auto copy = std::make_unique<Copy>();
    fb::Database& db = copy->dm.IBDatabaseZORV();
    // The marks are set directly instead of through Post(), so the close benchmarks do not depend
    // on the posting code.
    fb::execute(db, QStringLiteral("UPDATE ") + ledgerTable() +
                        QStringLiteral(" SET KSIEGOWANE = 'T' WHERE REJ = 20"));
    // Gives the months .01 to .04 of the year. The fixed zero in the text works for one-digit
    // months only.
    for (int m = 1; m < 5; ++m)
        fb::execute(
            db, QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES (:R, 'SYSDBA', 1)"),
            {{QStringLiteral("R"), writertest::year() + QStringLiteral(".0") + QString::number(m)}});
    return copy;
}

void BM_CloseMonth(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = postedCopy();
        state.ResumeTiming();
        // Any result but Closed ends the benchmark, so a refused close is not reported as a fast
        // one.
        if (ledger::posting::CloseMonth(copy->dm, period(), writertest::year(), QStringLiteral("SYSDBA")) !=
            ledger::posting::CloseResult::Closed) {
            state.SkipWithError("close failed");
            break;
        }
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_RawJournalUpdates(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = postedCopy();
        fb::Database& db = copy->dm.IBDatabaseZORV();
        const QList<fb::Value> keys = fb::readColumn(
            db,
            QStringLiteral("SELECT KLUCZ FROM ") + ledgerTable() +
                QStringLiteral(" WHERE ROKMC = :ROKMC AND REJ = 20 ORDER BY DATA, LP_REJ, NR_DOWODU, KONTO"),
            {{QStringLiteral("ROKMC"), period()}});
        state.ResumeTiming();
        // One transaction holds the 100,000 updates, so the raw side pays for a single commit.
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("UPDATE ") + ledgerTable() +
                 QStringLiteral(" SET LP_DZIENNIK=:LP_DZIENNIK WHERE ROKMC=:ROKMC AND KLUCZ=:xKLUCZ"));
        int lp = 0;
        for (const fb::Value& key : keys) {
            // Incremented before binding, so the journal starts at 1 and has no gaps.
            q.setParam(QStringLiteral("LP_DZIENNIK"), ++lp);
            q.setParam(QStringLiteral("ROKMC"), period());
            q.setParam(QStringLiteral("xKLUCZ"), key);
            q.execute();
        }
        q.unprepare();
        tr.commit();
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

// One iteration each, since each needs a newly filled copy of 100,000 lines, which takes time even
// though it is not measured.
BENCHMARK(BM_PostRegisterMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawSumAndMarks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CloseMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawJournalUpdates)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
