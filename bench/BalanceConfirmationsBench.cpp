// Bulk balance confirmations of 2,000 contractors over 20,000 settlement
// rows (per contractor: open invoices, invoices paid in full, part payments,
// a correction; every tenth contractor settled in full): the computation
// block as the window runs it, against the same body compiled as a
// selectable procedure and read by isql-fb (BM_IsqlAttachOnly gives the
// start of isql alone); and the whole printout to PDF, a page per
// contractor, with the peak memory of the process.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchMain.h"
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "receivables/confirmations/BulkConfirmations.h"
#include "server/accounting/SettlementProcedures.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <set>

namespace {

constexpr int kContractors = 2000;
constexpr int kRows = 20000;

int year() {
    return QDate::currentDate().year();
}

// Ten rows a contractor: an invoice of 1000 paid 400, its payment, an open
// invoice of 250, an invoice of 800 and its payment in full, a correction of
// -50 of the first invoice, and four further open invoices of 120; the
// contractors of every tenth code have their open invoices paid as well.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresSettlements(dm, QString::number(year()));
        fb::Database& db = dm.IBDatabaseZORV();
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE J INTEGER; DECLARE D DATE; "
                "DECLARE Z0 DATE = '1899-12-30'; BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, MIEJSCE, ULICA, NR_DOMU, K_POCZTY, NIP, GRUPA) "
                "VALUES (:I, 'Kontrahent ' || :I, 'K' || :I, 'Łódź', 'Piotrkowska', :I, '90-001', "
                "'525000' || :I, 'G' || MOD(:I, 7)); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = I / 10 + 1; J = MOD(I, 10); "
                "D = DATEADD(MOD(I, 150) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "IF (J = 0) THEN INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, WARTOSC, "
                "ZAPLATA, DATA_ZAPL, JAKPLACI) VALUES (:K, 2, 'F/' || :K || '/1', '', :D, 1000, 0, :Z0, 3); "
                "ELSE IF (J = 1) THEN INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, JAKPLACI) VALUES (:K, 2, 'F/' || :K || '/1', '', :D, 0, "
                "IIF(MOD(:K, 10) = 0, 950, 400), :D + 10, 3); "
                "ELSE IF (J = 2) THEN INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, JAKPLACI) VALUES (:K, 2, 'F/' || :K || '/2', '', :D, 250, "
                "IIF(MOD(:K, 10) = 0, 250, 0), :D + 5, 1); "
                "ELSE IF (J = 3) THEN INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, JAKPLACI) VALUES (:K, 2, 'F/' || :K || '/3', '', :D, 800, 0, :Z0, 3); "
                "ELSE IF (J = 4) THEN INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, JAKPLACI) VALUES (:K, 2, 'F/' || :K || '/3', '', :D, 0, 800, :D + 3, "
                "3); "
                "ELSE IF (J = 5) THEN INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, JAKPLACI) VALUES (:K, 2, 'K/' || :K, 'F/' || :K || '/1', :D, -50, 0, "
                ":Z0, 3); "
                "ELSE INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, WARTOSC, "
                "ZAPLATA, DATA_ZAPL, JAKPLACI) VALUES (:K, 2, 'F/' || :K || '/' || :J, '', :D, 120, "
                "IIF(MOD(:K, 10) = 0, 120, 0), :D + 7, 3); "
                "I = I + 1; END END"),
            kContractors, kRows, year());
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("potwierdzenia2k-v1.fdb"), build);
}

receivables::confirmations::BulkRequest request() {
    receivables::confirmations::BulkRequest r;
    r.date = QDate(year(), 6, 30);
    return r;
}

// The block's body as a selectable procedure of the same parameters.
QString procedureText() {
    QString text = receivables::confirmations::BulkConfirmationBlock(request());
    text.replace(QStringLiteral("EXECUTE BLOCK ("),
                 QStringLiteral("CREATE OR ALTER PROCEDURE P_BENCH_POTW ("));
    text.replace(QStringLiteral(" = ?"), QString());
    return text;
}

QString literal(const fb::Value& v) {
    if (v.type() == fb::Value::Type::Date) return u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
    return v.toString();
}

struct Session : benchsupport::Session {
    QString copy;
    Session() {
        benchsupport::ResetLoginGlobals();
        copy = OpenCopy(database(), QStringLiteral("potwierdzenia.fdb"));
    }
};

void BM_BulkConfirmationBlock(benchmark::State& state) {
    Session s;
    size_t rows = 0;
    for (auto _ : state)
        rows = receivables::confirmations::RunBulkConfirmations(s.dm.IBDatabaseZORV(), request()).size();
    state.counters["rows"] = static_cast<double>(rows);
}

void isqlBenchmark(benchmark::State& state, bool withProcedure) {
    Session s;
    QString script = QStringLiteral("SET HEADING OFF;\n");
    if (withProcedure) {
        fb::inOwnTransaction(s.dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(s.dm.IBDatabaseZORV(), tr);
            q.setParamCheck(false);
            q.setSql(procedureText());
            q.execute();
        });
        QStringList values;
        for (const fb::Value& v : receivables::confirmations::BulkConfirmationParams(request()))
            values << literal(v);
        script += QStringLiteral("SELECT * FROM P_BENCH_POTW(") + values.join(QStringLiteral(", ")) +
                  QStringLiteral(");\n");
    }
    s.dm.Disconnect();
    benchsupport::MeasureIsqlScript(state, s.folder.path() + QStringLiteral("potwierdzenia.sql"), script,
                                    s.copy);
}

void BM_BulkProcedureThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

// Computation, headings, layout and PDF, as "&Wydruk" does before the preview.
void BM_BulkConfirmationsPdf(benchmark::State& state) {
    using namespace receivables::confirmations;
    Session s;
    const QString pdf = s.folder.path() + QStringLiteral("potwierdzenia.pdf");
    int pages = 0;
    for (auto _ : state) {
        const std::vector<ConfirmationItem> items = RunBulkConfirmations(s.dm.IBDatabaseZORV(), request());
        ConfirmationStyle style;
        style.bulk = true;
        style.layout = ConfirmationLayout::Portrait;
        ConfirmationReport layout(items, ReadBulkHeadings(items, request().date), style);
        QString error;
        if (!report::writePdf(layout, pdf, &error)) state.SkipWithError("PDF not written");
        std::set<int> codes;
        for (const ConfirmationItem& i : items)
            codes.insert(i.kod);
        pages = static_cast<int>(codes.size());
    }
    const double peak = benchsupport::PeakMegabytes();
    state.counters["contractors"] = pages;
    state.counters["peak_MB"] = peak;
}

BENCHMARK(BM_BulkConfirmationBlock)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkProcedureThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkConfirmationsPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
