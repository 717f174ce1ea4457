// The late-payment cost over 100,000 receivable settlement rows of 5,000
// contractors (late payments, invoices paid in two parts, unpaid invoices,
// invoices paid on time): the block as the window runs it, against raw
// Firebird reading the same grouped rows and inserting as many result rows.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "payments/latecost/LateCost.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "server/accounting/SettlementProcedures.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks work on the same data: build fills a database once, Session opens it and
// request() asks for the cost of one month. The block's result count sets how many rows the raw
// run must insert, so the two times compare equal output.
constexpr int kContractors = 5000;
// Twenty times kContractors, so the fill goes through the contractors exactly once and gives each
// of them five groups of four rows. Changing one constant alone breaks that.
constexpr int kRows = 100000;
constexpr int kYear = 2024;

// Twenty rows a contractor, in fours: an invoice of 1000, its payment of 600
// ten days late, an unpaid invoice of 500 and an invoice of 800 paid on time;
// due dates spread over the first half of the year.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresSettlements(dm, QString::number(kYear));
        fb::Database& db = dm.IBDatabaseZORV();
        // The rate is dated a year before the first invoice, so it is already in place for every
        // due date of the fill.
        fb::execute(db, QStringLiteral("INSERT INTO STOPY (DATA, PROCENT) VALUES (:D, 10)"),
                    {{QStringLiteral("D"), QDate(kYear - 1, 1, 1)}});
        // The three values at the end fill NK, NR and Y in that order. Rows 0 and 1 share the
        // number F/0, as invoice and payment, while rows 2 and 3 get F/2 and F/3. The date moves
        // one day per group of four and wraps after 150 groups, so due dates run from 15 January
        // to 12 June 2024. The payment at D + 24 is ten days after the term of D + 14, and the one
        // at D + 10 is four days before it.
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; DECLARE NR_ VARCHAR(20); BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, GRUPA) VALUES (:I, 'Kontrahent ' || :I, 'K' || "
                ":I, "
                "'G' || MOD(:I, 7)); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I / 20, NK) + 1; "
                "D = DATEADD(MOD((I - MOD(I, 4)) / 4, 150) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "NR_ = 'F/' || IIF(MOD(I, 4) < 2, I - MOD(I, 4), I); "
                "IF (MOD(I, 4) = 0) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, NETTO, "
                "ZAPLATA, FV) VALUES (:K, 2, 0, :NR_, :D, :D + 14, 1000, 1000, 0, 0); "
                "ELSE IF (MOD(I, 4) = 1) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, NETTO, "
                "ZAPLATA, DATA_ZAPL, FV) VALUES (:K, 2, 0, :NR_, :D, :D + 14, 0, 0, 600, :D + 24, 0); "
                "ELSE IF (MOD(I, 4) = 2) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, NETTO, "
                "ZAPLATA, FV) VALUES (:K, 2, 0, :NR_, :D, :D + 14, 500, 500, 0, 0); "
                "ELSE "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, NETTO, "
                "ZAPLATA, DATA_ZAPL, FV) VALUES (:K, 2, 0, :NR_, :D, :D + 14, 800, 800, 800, :D + 10, 0); "
                "I = I + 1; END END"),
            kContractors, kRows, kYear);
    });
}

QString database() {
    // The file is kept under this name and built only once, so a change to build needs a new name,
    // or runs go on using the old data.
    return testsupport::databaseBuiltOnce(QStringLiteral("latecost100k-v1.fdb"), build);
}

// March lies inside the spread of due dates, so the month meets invoices that fell due before it,
// during it and after it.
payments::LateCostRequest request() {
    payments::LateCostRequest r;
    r.from = QDate(kYear, 3, 1);
    r.to = QDate(kYear, 3, 31);
    r.user = 1;
    return r;
}

// The login globals are reset before the database is opened. Both benchmarks create the session
// ahead of their loop, so a first-time build of the database is not timed.
struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(database(), QStringLiteral("latecost.fdb"));
    }
};

int resultRows(fb::Database& db) {
    // COUNT(*) returns one row even for an empty table, so the result is used without a check.
    // Only KOMPUTER 1 is counted, which leaves out the rows that the raw run writes under 2.
    return static_cast<int>(
        fb::readRow(db, QStringLiteral("SELECT COUNT(*) FROM TEMP_FAKNP WHERE KOMPUTER = 1"))->at(0).toInt());
}

void BM_LateCostBlock(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    int rows = 0;
    for (auto _ : state) {
        payments::RunLateCost(db, request());
        // The count is taken inside the loop, so its single query is part of the measured time;
        // the counter shows the figure of the last iteration.
        rows = resultRows(db);
    }
    state.counters["rows"] = rows;
}

// The same grouped rows read by the client and as many result rows inserted
// with one prepared statement, in one transaction.
void BM_RawGroupedReadAndInsert(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // One untimed run of the block finds out how many result rows the raw version has to write.
    payments::RunLateCost(db, request());
    const int target = resultRows(db);
    for (auto _ : state) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // Removes what the previous iteration wrote, so the rows do not pile up and the keys
            // can start from 1 again. The delete is part of the timed transaction.
            fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_FAKNP WHERE KOMPUTER = 2"));
            fb::Query read(db, tr);
            // The columns are read by position below, so their order matters. The payment date
            // belongs to the grouping key, so an invoice row without one and its later payment
            // stay two groups, even under the same number.
            read.setSql(QStringLiteral(
                "SELECT KOD, NUMFAK, DATA_FAKTURY, TERM_ZAPL, DATA_ZAPL, SUM(WARTOSC), SUM(NETTO), "
                "SUM(ZAPLATA) "
                "FROM ZAPLATY WHERE WSK_ARCH = 0 AND ROBR = 2 GROUP BY KOD, NUMFAK, DATA_FAKTURY, TERM_ZAPL, "
                "DATA_ZAPL ORDER BY NUMFAK, KOD, DATA_FAKTURY, DATA_ZAPL"));
            fb::Query insert(db, tr);
            // :W fills both BRUTTO and PODST_ODS, and the interest is a plain 0, because this run
            // measures reading and writing without any calculation.
            insert.setSql(QStringLiteral("INSERT INTO TEMP_FAKNP (KOMPUTER, KLUCZ, KOD, NR_FAKTURY, "
                                         "DATA_FAKT, TERM_ZAPL, BRUTTO, NETTO, "
                                         "ZAPLATA, PODST_ODS, DATA_ZAPL, ODSETKI) VALUES (2, :K, :KOD, :NR, "
                                         ":DF, :TZ, :W, :N, :Z, :W, :DZ, 0)"));
            int written = 0;
            for (read.open(); !read.eof(); read.next()) {
                // Goes on instead of leaving the loop, so the remaining groups are still fetched
                // and the read covers the whole result even after the last insert.
                if (written >= target) continue;
                ++written;
                insert.setParam(QStringLiteral("K"), fb::Value(written));
                insert.setParam(QStringLiteral("KOD"), read.field(0));
                insert.setParam(QStringLiteral("NR"), read.field(1));
                insert.setParam(QStringLiteral("DF"), read.field(2));
                insert.setParam(QStringLiteral("TZ"), read.field(3));
                insert.setParam(QStringLiteral("W"), read.field(5));
                insert.setParam(QStringLiteral("N"), read.field(6));
                insert.setParam(QStringLiteral("Z"), read.field(7));
                // An unpaid group has no payment date, so its due date is written instead.
                insert.setParam(QStringLiteral("DZ"), read.field(4).isNull() ? read.field(3) : read.field(4));
                insert.execute();
            }
            read.close();
        });
    }
    // Both benchmarks report this counter, so equal figures show that the same number of rows was
    // compared.
    state.counters["rows"] = target;
}

BENCHMARK(BM_LateCostBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawGroupedReadAndInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
