// Saving two-line ledger documents with their monthly balances through the
// writer module, one commit per document, against writing the same rows raw
// with bound parameters, also one commit per document: the ledger rows alone,
// and the ledger rows with the monthly-balance rows the save changes.
#include "bench/BenchDbMain.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "tests/support/writer/WriterFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each document has two lines, so a pass writes 20,000 ledger rows.
constexpr int kDocuments = 10000;

// A fresh copy of the writer's template, attached.
struct Copy {
    // Declared first and therefore destroyed last: the directory with the database file is removed
    // only after db is gone.
    QTemporaryDir dir;
    QString path;
    fb::Database db;
    const QString period = writertest::year() + QStringLiteral(".03");
    Copy() {
        path = dir.path() + QStringLiteral("/bench.fdb");
        QFile::copy(writertest::writerTemplate(), path);
        // QFile::copy carries the source's permissions over, so a read-only template would give a
        // copy that cannot be written. The permissions are set before the attach for that reason.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Here the month comes first and without a dot: for 2024 this is "032024", while period is
        // "2024.03".
        core::g().ActiveMonth = QStringLiteral("03") + writertest::year();
        core::g().ActiveYear = writertest::year();
        db.attach(path, fb::ConnectParams{QStringLiteral("SYSDBA"), QString(), QString()});
    }
    ~Copy() { db.detach(); }
};

// The year is part of the table name, FK_2024 for 2024, and a table name cannot be a bound
// parameter, so the text is put together. The writer and the raw loop both take it from here,
// which keeps their ledger statements identical.
QString insertSql() {
    return QStringLiteral("INSERT INTO FK_") + writertest::year() +
           QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU) "
                          "VALUES (0, :ROKMC, 2, :LP, :KONTO, :WN, :MA, '1', :DOC)");
}

// Sets every parameter insertSql names, so no value of the previous line carries over into the
// next.
void bindLine(fb::Query& q, const QString& period, int doc, int lp, const QString& account, core::Money wn,
              core::Money ma) {
    q.setParam(QStringLiteral("ROKMC"), period);
    q.setParam(QStringLiteral("LP"), lp);
    q.setParam(QStringLiteral("KONTO"), account);
    q.setParam(QStringLiteral("WN"), wn);
    q.setParam(QStringLiteral("MA"), ma);
    q.setParam(QStringLiteral("DOC"), QString::number(doc));
}

QString debitAccount(int doc) {
    return QStringLiteral("400-%1").arg(doc % 50);
}
// The number is padded with zeros to five digits: doc 7 and doc 87 both give "201-00007". With 80
// credit and 50 debit accounts, 10,000 documents come back to the same 130 balance rows again and
// again.
QString creditAccount(int doc) {
    return QStringLiteral("201-%1").arg(doc % 80, 5, 10, QChar(u'0'));
}

// Runs body on a fresh attached copy each iteration; making and dropping the
// copy is not timed.
template <class Body> void onFreshCopies(benchmark::State& state, Body&& body) {
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() can detach and delete the copy while the timer is
        // paused; a plain local would be destroyed at the end of the loop body, after the timer
        // has resumed.
        auto copy = std::make_unique<Copy>();
        state.ResumeTiming();
        body(copy->db, copy->period);
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_WriterSaves(benchmark::State& state) {
    onFreshCopies(state, [&](fb::Database& db, const QString& period) {
        core::TdmZapis zapis(db);
        zapis.IBSQLZapis().setSql(insertSql());
        for (int doc = 0; doc < kDocuments; ++doc) {
            const core::Money amount = core::Money::fromCents(100 + doc);
            // One RunSave holds a whole document: both ledger rows and both balance changes.
            const bool saved = zapis.RunSave([&](core::Save& save) {
                bindLine(zapis.IBSQLZapis(), period, doc, 1, debitAccount(doc), amount, core::Money());
                zapis.IBSQLZapis().execute();
                save.addToMonthBalance(writertest::year().toInt(), 3, 1, 2, debitAccount(doc), amount,
                                       core::Money());
                bindLine(zapis.IBSQLZapis(), period, doc, 2, creditAccount(doc), core::Money(), amount);
                zapis.IBSQLZapis().execute();
                save.addToMonthBalance(writertest::year().toInt(), 3, 1, 2, creditAccount(doc), core::Money(),
                                       amount);
            });
            if (!saved) state.SkipWithError("a save failed");
        }
        // Released while the copy is still attached, since onFreshCopies drops the copy right
        // after the body returns.
        zapis.IBSQLZapis().unprepare();
    });
}

// The account's month row gets the line's amounts added; the first line of
// an account in the month makes the row, as the save makes it for an account
// the chart does not know.
class BalanceRows {
public:
    // Both statements run in the caller's transaction, so a balance change commits together with
    // the ledger rows it belongs to. COALESCE counts a null amount as zero; without it the sum
    // would stay null.
    BalanceRows(fb::Database& db, fb::Transaction& tr) : update_(db, tr), insert_(db, tr) {
        const QString table = QStringLiteral("FKMIES") + writertest::year();
        update_.setSql(QStringLiteral("UPDATE ") + table +
                       QStringLiteral(" SET KWOTA_WN = COALESCE(KWOTA_WN, 0) + :WN, KWOTA_MA = "
                                      "COALESCE(KWOTA_MA, 0) + :MA WHERE KONTO = :KONTO AND ROKMC = :ROKMC"));
        insert_.setSql(QStringLiteral("INSERT INTO ") + table +
                       QStringLiteral(" (KONTO, NAZWA, ROKMC, K_SYNT, TYP, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, "
                                      "KWOTA_MA) VALUES (:KONTO, '', :ROKMC, :SYNT, 'B', 0, 0, :WN, :MA)"));
    }
    ~BalanceRows() {
        update_.unprepare();
        insert_.unprepare();
    }
    // Tries the update first and inserts only when it touched no row. If account 400-0 has no row
    // yet, document 0 inserts it with 1.00, and document 50 then updates it by 1.50 to 2.50.
    void add(const QString& period, const QString& account, core::Money wn, core::Money ma) {
        update_.setParam(QStringLiteral("WN"), wn);
        update_.setParam(QStringLiteral("MA"), ma);
        update_.setParam(QStringLiteral("KONTO"), account);
        update_.setParam(QStringLiteral("ROKMC"), period);
        update_.execute();
        if (update_.rowsAffected() > 0) return;
        insert_.setParam(QStringLiteral("KONTO"), account);
        insert_.setParam(QStringLiteral("ROKMC"), period);
        // The part before the dash, "400" or "201".
        insert_.setParam(QStringLiteral("SYNT"), account.left(3));
        insert_.setParam(QStringLiteral("WN"), wn);
        insert_.setParam(QStringLiteral("MA"), ma);
        insert_.execute();
    }

private:
    fb::Query update_;
    fb::Query insert_;
};

// The documents written raw, one commit each: their ledger rows, and their
// monthly-balance rows too when withBalances.
void writeRaw(fb::Database& db, const QString& period, bool withBalances) {
    // One transaction object and one set of statements serve all documents; only start and commit
    // repeat.
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(insertSql());
    // Set up in both modes, but its statements are executed only when withBalances is true.
    // Declared after tr, it is destroyed while tr still exists.
    BalanceRows balances(db, tr);
    for (int doc = 0; doc < kDocuments; ++doc) {
        const core::Money amount = core::Money::fromCents(100 + doc);
        // Start and commit enclose one document, to match the writer's one save per document.
        tr.start();
        bindLine(q, period, doc, 1, debitAccount(doc), amount, core::Money());
        q.execute();
        if (withBalances) balances.add(period, debitAccount(doc), amount, core::Money());
        bindLine(q, period, doc, 2, creditAccount(doc), core::Money(), amount);
        q.execute();
        if (withBalances) balances.add(period, creditAccount(doc), core::Money(), amount);
        tr.commit();
    }
    q.unprepare();
}

void BM_RawLedgerInserts(benchmark::State& state) {
    onFreshCopies(state, [](fb::Database& db, const QString& period) { writeRaw(db, period, false); });
}

// Its time less that of BM_RawLedgerInserts is the cost of the balance rows alone.
void BM_RawLedgerAndBalanceRows(benchmark::State& state) {
    onFreshCopies(state, [](fb::Database& db, const QString& period) { writeRaw(db, period, true); });
}

BENCHMARK(BM_WriterSaves)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawLedgerInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawLedgerAndBalanceRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
