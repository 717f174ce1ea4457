// The qualification of 50,000 overdue purchase invoices for the bad-debt
// relief, writing their MINUS rows, against selecting the same qualified
// rows and inserting as many register rows with bare statements. Both sides
// commit, and every iteration of each starts from a fresh copy of the same
// database: a second run of the relief first deletes what the first wrote,
// which the floor would never do.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"
#include "vat/baddebt/BadDebtRelief.h"

#include <QDate>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr int kInvoices = 50000;
constexpr int kMinusRegister = 50;

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        // Invoices of February 2024 due on 1 March: + 90 days falls on 30 May.
        benchsupport::RunFillBlock(
            dm.IBDatabaseZORV(),
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NI INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 0; DECLARE K INTEGER; DECLARE P INTEGER; BEGIN "
                "WHILE (I < NI) DO BEGIN K = MOD(I, NK) + 1; P = GEN_ID(GEN_KLUCZYK, 1); "
                "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, "
                "DATA_WPLYWU, "
                "TERM_ZAPL, WARTOSC, NETTO, PODATEK, WAR_23, VAT_23, FV, FANO, ANUL, WSK_DEKR, KOMPUTER) "
                "VALUES "
                "(:P, '2024.02', 41, :I + 1, :K, 1, 'FZ/' || :I, DATE '2024-02-01', DATE '2024-02-01', "
                "DATE '2024-03-01', 123, 100, 23, 100, 23, 1, 0, 0, 0, 0); "
                "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, ZAPLATA, FV, "
                "NR_PACZKI) VALUES (:K, 1, 41, 'FZ/' || :I, DATE '2024-02-01', DATE '2024-03-01', 123, 0, 1, "
                ":P); "
                "I = I + 1; END END"),
            2000, kInvoices, 2024);
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("zledlugi50k-v2.fdb"), build);
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(database(), QStringLiteral("zledlugi.fdb"));
    }
};

vat::baddebt::Qualification qualification(fb::Database& db) {
    vat::baddebt::Qualification q;
    q.d1 = QDate(2024, 5, 1);
    q.d2 = QDate(2024, 5, 31);
    q.period = QStringLiteral("2024.05");
    q.registerNo = kMinusRegister;
    for (const fb::Value& p :
         fb::readColumn(db, QStringLiteral("SELECT NR_PACZKI FROM REJZAK WHERE REJ = 41")))
        q.packages << QString::number(p.toInt());
    return q;
}

// A fresh session over a new copy of the database for every iteration, made
// and closed outside the measured time.
template <typename Body> void eachOnFreshCopy(benchmark::State& state, Body body) {
    std::optional<Session> s;
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        s.emplace();
        state.ResumeTiming();
        body(s->dm.IBDatabaseZORV());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_QualificationWritingMinusRows(benchmark::State& state) {
    // The packages the window would pass, read once outside the measurement.
    const vat::baddebt::Qualification q = [] {
        Session s;
        return qualification(s.dm.IBDatabaseZORV());
    }();
    int written = 0;
    eachOnFreshCopy(state, [&](fb::Database& db) { written = vat::baddebt::WriteMinusRows(db, q); });
    state.counters["rows"] = written;
}

// The floor: the qualified rows selected and as many rows inserted by bare statements.
void BM_RawSelectAndInsert(benchmark::State& state) {
    int rows = 0;
    eachOnFreshCopy(state, [&](fb::Database& db) {
        fb::Transaction tr(db);
        tr.start();
        fb::Query read(db, tr);
        read.setSql(QStringLiteral(
            "SELECT PACZKA_REJ, KOD, NUMFAK, DATA_FAKTURY, TERM_ZAPL, WARTOSC, NETTO, "
            "PODATEK, WAR_23, VAT_23 FROM P_FAZLEDLUGI(:D1, :D2, 1, 90) WHERE PACZKA_REJ > 0"));
        read.setParam(QStringLiteral("D1"), QDate(2024, 5, 1));
        read.setParam(QStringLiteral("D2"), QDate(2024, 5, 31));
        std::vector<std::vector<fb::Value>> qualified;
        for (read.open(); !read.eof(); read.next())
            qualified.push_back(read.row());
        fb::Query insert(db, tr);
        insert.setSql(QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, PLATNIK, ROBR, "
                                     "NUMFAK, DATA_FAKTURY, TERM_ZAPL, "
                                     "WARTOSC, NETTO, PODATEK, WAR_23, VAT_23, KOMPUTER, WSK, ANUL, "
                                     "WSK_DEKR) VALUES (GEN_ID(GEN_KLUCZYK, 1), "
                                     "'2024.05', 50, :LP, :KOD, :KOD, 1, :NUMFAK, :D, :T, -:W, -:N, -:P, "
                                     "-:W23, -:V23, 654, 0, 0, 0)"));
        int lp = 0;
        for (const auto& r : qualified) {
            insert.setParam(QStringLiteral("LP"), ++lp);
            insert.setParam(QStringLiteral("KOD"), r[1]);
            insert.setParam(QStringLiteral("NUMFAK"), r[2]);
            insert.setParam(QStringLiteral("D"), r[3]);
            insert.setParam(QStringLiteral("T"), r[4]);
            insert.setParam(QStringLiteral("W"), r[5]);
            insert.setParam(QStringLiteral("N"), r[6]);
            insert.setParam(QStringLiteral("P"), r[7]);
            insert.setParam(QStringLiteral("W23"), r[8]);
            insert.setParam(QStringLiteral("V23"), r[9]);
            insert.execute();
        }
        rows = lp;
        tr.commit();
    });
    state.counters["rows"] = rows;
}

BENCHMARK(BM_QualificationWritingMinusRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSelectAndInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
