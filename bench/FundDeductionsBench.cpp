// The two-fund deductions statement over 5,000 farm-purchase invoices of 500
// suppliers with 20,000 stock lines (four goods an invoice, of funds 1 to 3
// and one without a fund): the lines recomputed per fund, the suppliers read
// and the statement prepared, against raw Firebird running the same block
// with the same parameters and fetching its rows. The goal is within 2 times.
// The lines, the suppliers and the statement are also timed each alone.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "payments/deductions/DeductionPrintout.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSuppliers = 500;
constexpr int kInvoices = 5000;
constexpr int kRegister = 7;

int year() {
    return QDate::currentDate().year();
}

// Twelve goods, three of each fund and three without one; each invoice takes
// four goods in turn, so each gives lines of two or three funds.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr, QStringLiteral("DELETE FROM REJESTRY WHERE REJ=:R"),
                        {{QStringLiteral("R"), kRegister}});
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, CZY_POTR) VALUES (:R, 'Skup RR', "
                               "'Z', 1)"),
                {{QStringLiteral("R"), kRegister}});
        });
        const QString y = QString::number(year());
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE J INTEGER; DECLARE D DATE; BEGIN "
                "WHILE (I <= 12) DO BEGIN "
                "INSERT INTO KARTAS%1 (ASORT, NR_FP) VALUES ('TOWAR' || :I, MOD(:I, 4)); I = I + 1; END "
                "I = 1; "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, MIEJSCE, ULICA, NR_DOMU, K_POCZTY) VALUES (:I, "
                "'Rolnik ' || :I, 'R' || :I, 'Łąka', 'Polna', :I, '80-001'); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "D = DATEADD(MOD(I, 31) DAY TO CAST(Y || '-03-01' AS DATE)); "
                "INSERT INTO REJZAK (NR_PACZKI, REJ, KOD, NUMFAK, NR_DOK, NR_PZ, DATA_DWP, DATA_FAKTURY, "
                "DATA_WPLYWU, TERM_ZAPL, WARTOSC, NETTO, POTRACENIE, RO_POTRAC, RF, FV, ROKMC, ROKMCFK) "
                "VALUES "
                "(100000 + :I, %2, MOD(:I, :NK) + 1, 'RR/' || :I, '', 'F-' || :I, :D, :D, :D, :D + 14, "
                "1000, 1000, 125, 1, 0, 0, :Y || '.03', ''); "
                "J = 0; "
                "WHILE (J < 4) DO BEGIN "
                "INSERT INTO MAGA%1 (KLUCZ, NR_PACZKI, TYPZ, ASORT, WARTOSC) VALUES (4 * :I + :J + 1, "
                "100000 + :I, 1, 'TOWAR' || (MOD(:I + 3 * :J, 12) + 1), 250); J = J + 1; END "
                "I = I + 1; END END")
                .arg(y)
                .arg(kRegister),
            kSuppliers, kInvoices, year());
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("funddeductions5k-v1.fdb"), build);
}

payments::deductions::DeductionPrintRequest request() {
    payments::deductions::DeductionPrintRequest r;
    r.registers = {kRegister};
    r.twoFunds = true;
    r.funds = {true, true, true};
    r.from = QDate(year(), 3, 1);
    r.to = QDate(year(), 3, 31);
    r.letters = false;
    r.printDate = QDateTime(QDate(year(), 4, 2), QTime(7, 8));
    r.companyName = QStringLiteral("Mleczarnia");
    r.percent = {12.5, 10, 5};
    r.digits = 2;
    r.fundDescriptions = {QStringLiteral("Fundusz 1"), QStringLiteral("Fundusz 2"),
                          QStringLiteral("Fundusz 3")};
    return r;
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(database(), QStringLiteral("funddeductions.fdb"));
    }
};

// What the printout's button does before the preview: the lines, their
// suppliers and the statement ready to lay out.
void BM_TwoFundStatement(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const auto r = request();
    size_t lines = 0;
    for (auto _ : state) {
        const auto read = payments::deductions::ReadDeductionLines(db, r);
        const auto suppliers =
            payments::deductions::ReadSuppliers(db, payments::deductions::SupplierCodes(read));
        auto report = payments::deductions::MakeDeductionReport(r, read, suppliers, nullptr);
        benchmark::DoNotOptimize(report.get());
        lines = read.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// The lines alone, to tell the recomputation's share from the rest.
void BM_TwoFundLines(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const auto r = request();
    size_t lines = 0;
    for (auto _ : state)
        lines = payments::deductions::ReadDeductionLines(db, r).size();
    state.counters["lines"] = static_cast<double>(lines);
}

// The suppliers of lines read once, then the statement prepared from both.
void BM_Suppliers(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const auto read = payments::deductions::ReadDeductionLines(db, request());
    const QList<int> codes = payments::deductions::SupplierCodes(read);
    for (auto _ : state)
        benchmark::DoNotOptimize(payments::deductions::ReadSuppliers(db, codes).size());
    state.counters["suppliers"] = static_cast<double>(codes.size());
}

void BM_StatementPrepared(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const auto r = request();
    const auto read = payments::deductions::ReadDeductionLines(db, r);
    const auto suppliers = payments::deductions::ReadSuppliers(db, payments::deductions::SupplierCodes(read));
    for (auto _ : state) {
        auto report = payments::deductions::MakeDeductionReport(r, read, suppliers, nullptr);
        benchmark::DoNotOptimize(report.get());
    }
    state.counters["lines"] = static_cast<double>(read.size());
}

// The same block with the same parameters in a read-only transaction, every
// field of every row fetched.
void BM_RawTwoFundSelect(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const auto r = request();
    const QString sql = payments::deductions::TwoFundBlock(1, QString::number(year()), r.dateBy);
    const QList<fb::Value> params = payments::deductions::TwoFundParams(r);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        fb::Query q(db, tr);
        q.setSql(sql);
        for (int i = 0; i < params.size(); ++i)
            q.setParam(i, params[i]);
        for (q.open(); !q.eof(); q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i)
                benchmark::DoNotOptimize(q.field(i).isNull());
            ++rows;
        }
        q.close();
        tr.end();
    }
    state.counters["lines"] = rows;
}

BENCHMARK(BM_TwoFundStatement)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TwoFundLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Suppliers)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StatementPrepared)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawTwoFundSelect)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
