// Unsettled currency invoices over 100,000 currency settlement rows of 5,000
// contractors (invoices paid in part late, unpaid invoices, invoices paid
// whole): the work table of the temporary database prepared as the window
// prepares it, against raw Firebird reading the same rows in the same order
// and inserting as many result rows into the same table. The raw case runs
// first; the prepared case reports its time over the raw one as "x_raw".
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "payments/currency/OverdueInvoices.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kContractors = 5000;
constexpr int kRows = 100000;
constexpr int kYear = 2024;

// Twenty rows a contractor, in fours: an invoice of 1000 in currency with its
// payment of 600 ten days after the due date, an unpaid invoice of 500 and an
// invoice of 800 paid whole in its own row. Contractors alternate between
// EUR and USD; due dates spread over the first half of the year.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        benchsupport::RunFillBlock(
            dm.IBDatabaseZORV(),
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; DECLARE NR_ VARCHAR(20); "
                "DECLARE W VARCHAR(3); BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, GRUPA, KOD_KRAJU, NIP) VALUES (:I, "
                "'Kontrahent ' || :I, 'K' || :I, 'G' || MOD(:I, 7), 'DE', 'DE' || (100000 + :I)); "
                "I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I / 20, NK) + 1; "
                "W = IIF(MOD(K, 2) = 0, 'EUR', 'USD'); "
                "D = DATEADD(MOD((I - MOD(I, 4)) / 4, 150) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "NR_ = 'FE/' || IIF(MOD(I, 4) < 2, I - MOD(I, 4), I); "
                "IF (MOD(I, 4) = 0) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, "
                "SYM_WAL, WART_WALUTA, KURS, WARTOSC, NETTO, ZAPLATA, ZAPLATA_WALUTA, FV) VALUES (:K, 2, 0, "
                ":NR_, :D, :D, :D + 14, :W, 1000, 4.3, 4300, 4300, 0, 0, 0); "
                "ELSE IF (MOD(I, 4) = 1) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, "
                "SYM_WAL, WART_WALUTA, KURS, WARTOSC, NETTO, ZAPLATA, ZAPLATA_WALUTA, KURS_ZAPLATA, "
                "ROZNICA_KURS, DATA_ZAPL, DOW_ZAPL, FV) VALUES (:K, 2, 0, :NR_, :D, :D, :D + 14, :W, 0, "
                "4.25, 0, 0, 2550, 600, 4.25, 30, :D + 24, 'WB 1', 0); "
                "ELSE IF (MOD(I, 4) = 2) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, "
                "SYM_WAL, WART_WALUTA, KURS, WARTOSC, NETTO, ZAPLATA, ZAPLATA_WALUTA, FV) VALUES (:K, 2, 0, "
                ":NR_, :D, :D, :D + 14, :W, 500, 4.3, 2150, 2150, 0, 0, 0); "
                "ELSE "
                "INSERT INTO ZAPLATY (KOD, ROBR, WSK_ARCH, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, "
                "SYM_WAL, WART_WALUTA, KURS, WARTOSC, NETTO, ZAPLATA, ZAPLATA_WALUTA, KURS_ZAPLATA, "
                "DATA_ZAPL, DOW_ZAPL, FV) VALUES (:K, 2, 0, :NR_, :D, :D, :D + 14, :W, 800, 4.3, 3440, "
                "3440, 3440, 800, 4.3, :D + 10, 'WB 2', 0); "
                "I = I + 1; END END"),
            kContractors, kRows, kYear);
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("overdue_currency100k-v1.fdb"), build);
}

payments::OverdueChoices choices() {
    payments::OverdueChoices c;
    c.side = 2;
    c.kind = payments::OverdueKind::Overdue;
    c.balanceDate = QDate(kYear, 6, 30);
    return c;
}

struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;

    Session() {
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(database(), QStringLiteral("overdue.fdb"));
        temp = benchsupport::StartTempDatabase(folder.path());
    }
};

int workRows(schema::TdmBazaFBTemp& temp) {
    return static_cast<int>(
        fb::readRow(temp.IBDatabaseTemp(), QStringLiteral("SELECT COUNT(*) FROM TEMP_WALR3"))->at(0).toInt());
}

double gRawSeconds = 0; // a raw run's mean time, for the ratio

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The same settlement rows read by the client in the same order, and as many
// rows as the prepared table holds inserted into it with one prepared
// statement: one read transaction and one writing transaction.
void BM_RawReadAndInsert(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const int target = payments::PrepareOverdue(db, *s.temp, choices());
    fb::Database& tdb = s.temp->IBDatabaseTemp();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::inOwnTransaction(tdb, [&](fb::Transaction& ttr) {
                    fb::execute(tdb, ttr, QStringLiteral("DELETE FROM TEMP_WALR3"));
                    fb::Query read(db, tr);
                    read.setSql(QStringLiteral(
                        "SELECT REJ, KOD, DATA_FAKTURY, DATA_WPLYWU, NUMFAK, TERM_ZAPL, SYM_WAL, "
                        "WART_WALUTA, WARTOSC, ZAPLATA, ZAPLATA_WALUTA, DATA_ZAPL, ROZNICA_KURS, KURS "
                        "FROM ZAPLATY WHERE ROBR=2 AND WSK_ARCH=0 AND (WART_WALUTA<>0 OR ZAPLATA_WALUTA<>0) "
                        "ORDER BY KOD, DATA_FAKTURY, NUMFAK, DATA_ZAPL, KLUCZ"));
                    fb::Query insert(tdb, ttr);
                    insert.setSql(QStringLiteral(
                        "INSERT INTO TEMP_WALR3 (REJ, SYM_WAL, KOD, NAZWA, NR_FAKTURY, DATA_FAKTURY, "
                        "DATA_WPLYWU, TERMIN_ZAPL, WART_WALUTA, ZAPLATA_WALUTA, DATA_ZAPL, SALDO_WAL, "
                        "SALDO_PLN, DNI_ZWLOKI, KURS_FAKTURY, ROKMC, IDENT, KOD_KRAJU, NIP) VALUES (:REJ, "
                        ":SW, :KOD, 'Kontrahent', :NR, :DF, :DW, :TZ, :WW, :ZW, :DZ, :WW, :PLN, 30, :KURS, "
                        "'2024.03', '', 'DE', 'DE1')"));
                    int written = 0;
                    for (read.open(); !read.eof(); read.next()) {
                        if (written >= target) continue;
                        ++written;
                        insert.setParam(QStringLiteral("REJ"), read.field(0));
                        insert.setParam(QStringLiteral("KOD"), read.field(1));
                        insert.setParam(QStringLiteral("DF"), read.field(2));
                        insert.setParam(QStringLiteral("DW"), read.field(3));
                        insert.setParam(QStringLiteral("NR"), read.field(4));
                        insert.setParam(QStringLiteral("TZ"), read.field(5));
                        insert.setParam(QStringLiteral("SW"), read.field(6));
                        insert.setParam(QStringLiteral("WW"), read.field(7));
                        insert.setParam(QStringLiteral("PLN"), read.field(8));
                        insert.setParam(QStringLiteral("ZW"), read.field(10));
                        insert.setParam(QStringLiteral("DZ"), read.field(11));
                        insert.setParam(QStringLiteral("KURS"), read.field(13));
                        insert.execute();
                    }
                    read.close();
                });
            },
            fb::ReadOnlyOptions());
        total += seconds(start);
    }
    gRawSeconds = total / static_cast<double>(state.iterations());
    state.counters["rows"] = target;
    if (workRows(*s.temp) != target) state.SkipWithError("the raw case wrote another number of rows");
}

void BM_PrepareOverdue(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    int rows = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = payments::PrepareOverdue(db, *s.temp, choices());
        total += seconds(start);
    }
    state.counters["rows"] = rows;
    if (gRawSeconds > 0)
        state.counters["x_raw"] = total / static_cast<double>(state.iterations()) / gRawSeconds;
    if (rows == 0 || workRows(*s.temp) != rows) state.SkipWithError("the work table does not hold the rows");
}

BENCHMARK(BM_RawReadAndInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrepareOverdue)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
