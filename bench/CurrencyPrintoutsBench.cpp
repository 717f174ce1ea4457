// A month of 5,000 currency register entries: the bank report's work table
// filled (the entry rows, each outflow's tranches, the FIFO values, the
// inserts into the temporary database) against the same two selects run by
// isql-fb (BM_IsqlAttachOnly gives isql's start and attach alone), and the
// report with differences laid out and written to PDF with the peak memory
// of the process.
#include "bank/currency/CurrencyPrintouts.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Builds one month of register entries and times the two stages of the bank report over it:
// collecting the rows into the temporary work table, and laying that table out as a PDF. The
// report stages work on a private copy opened by Session, while the isql runs attach to the built
// file itself. request() supplies the same account, period and dates to both stages, and they have
// to agree with what build() inserts, or the report finds no rows.
constexpr int kEntries = 5000;
const QString kAccount = QStringLiteral("132-EUR");

int year() {
    return QDate::currentDate().year();
}
QString period() {
    return QString::number(year()) + QStringLiteral(".03");
}

// Every third entry an outflow paid from two tranches; the others inflows.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, KONTO_WAL, SYM_WAL) "
                                       "VALUES (20, 'Rachunek EUR', 'KW', '131-1', '132-EUR', 'EUR')"));
            fb::Query q(db, tr);
            q.setParamCheck(false);
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (N INTEGER = ?, P VARCHAR(7) = ?, Y INTEGER = ?, K VARCHAR(20) = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE D DATE; DECLARE R INTEGER; BEGIN "
                "WHILE (I <= N) DO BEGIN "
                "D = DATEADD(MOD(I, 28) DAY TO CAST(Y || '-03-01' AS DATE)); "
                "R = IIF(MOD(I, 3) = 0, 2, 1); "
                "INSERT INTO BANKWAL (KLUCZ, ROKMC, REJ, NR_PACZKI, DATA, KOD, KONTO, NR_DOWODU, LP, "
                "NR_FAKTURY, "
                "WART_WALUTA, SYM_WAL, KURS_NBP, KURS_BANKU, WART_PLN, KONTO_WAL, ROBR, TYP, NPARTIA, "
                "KURS_FA, "
                "ROZNICA_KURS) VALUES (:I, :P, 20, :I, :D, MOD(:I, 97) + 1, '202-' || MOD(:I, 97), "
                "'WB ' || MOD(:I, 28), :I, 'FV/' || :I, 100 + MOD(:I, 50), 'EUR', 4.2, 4.3, "
                "(100 + MOD(:I, 50)) * 4.3, :K, :R, 2, :I, 4.25, 0.5); "
                "IF (R = 2) THEN BEGIN "
                "INSERT INTO BANKWAL (KLUCZ, ROKMC, REJ, NR_PACZKI, DATA, WART_WALUTA, SYM_WAL, KURS_NBP, "
                "KURS_BANKU, WART_PLN, KONTO_WAL, ROBR, TYP, NPARTIA) VALUES (:I + 100000, :P, 20, :I, :D, "
                "60, "
                "'EUR', 4.1, 4.15, 249, :K, 2, 0, :I - 1); "
                "INSERT INTO BANKWAL (KLUCZ, ROKMC, REJ, NR_PACZKI, DATA, WART_WALUTA, SYM_WAL, KURS_NBP, "
                "KURS_BANKU, WART_PLN, KONTO_WAL, ROBR, TYP, NPARTIA) VALUES (:I + 200000, :P, 20, :I, :D, "
                "40 + MOD(:I, 50), 'EUR', 4.0, 4.05, 162, :K, 2, 0, :I - 2); END "
                "I = I + 1; END END"));
            // Bound by position, in the order of the block's header: N, P, Y, K.
            q.setParam(0, kEntries);
            q.setParam(1, period());
            q.setParam(2, year());
            q.setParam(3, kAccount);
            q.execute();
        });
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("currency_printouts_month.fdb"), build);
}

bank::CurrencyPrintRequest request() {
    bank::CurrencyPrintRequest r;
    r.period = period();
    r.account = kAccount;
    r.registerName = QStringLiteral("Rachunek EUR");
    r.companyName = QStringLiteral("Firma");
    r.from = QDate(year(), 3, 1);
    r.to = QDate(year(), 3, 31);
    return r;
}

struct Session : benchsupport::Session {
    // A member of the derived struct is destroyed before the base, so the temporary database goes
    // before the folder it was started in.
    benchsupport::TempDatabase temp;

    Session() {
        benchsupport::ResetLoginGlobals();
        core::g().UserId = 1;
        benchsupport::SetActiveMonth(QString::number(year()), QStringLiteral("03"));
        core::g().BankAccountCurrency = kAccount;
        OpenCopy(database());
        temp = benchsupport::StartTempDatabase(folder.path());
    }
};

void BM_FillWorkTable(benchmark::State& state) {
    Session s;
    // Kept outside the loop so that the check after it can tell a real measurement from one that
    // filled the table with nothing.
    size_t rows = 0;
    for (auto _ : state) {
        const auto r = bank::BankReportRows(s.dm.IBDatabaseZORV(), request());
        rows = r.size();
        bank::FillBankReportTable(*s.temp, r);
    }
    if (rows == 0) state.SkipWithError("no rows");
}

void isql(benchmark::State& state, bool withSelect) {
    testsupport::WorkingFolder wf;
    // Fetched before measuring starts, so a first-time build of the database is not counted as
    // isql's time.
    const QString db = database();
    QString text;
    if (withSelect) {
        const QString p = period();
        // The first select returns the 5,000 entries, inflows and outflows alike, and the second
        // the 3,332 tranche rows, which TYP = 0 with ROBR = 2 sets apart. %1 is the period in
        // both, %2 the year of the closing date.
        text = QStringLiteral("SELECT * FROM BANKWAL WHERE ROKMC='%1' AND (ROBR=1 OR (ROBR=2 AND TYP<>0)) "
                              "AND DATA<='%2-03-31' AND KONTO_WAL='132-EUR' ORDER BY NR_PACZKI;\n"
                              "SELECT * FROM BANKWAL WHERE ROKMC='%1' AND TYP=0 AND ROBR=2 AND "
                              "KONTO_WAL='132-EUR' ORDER BY DATA;\n")
                   .arg(p)
                   .arg(year());
    }
    benchsupport::MeasureIsqlScript(state, wf.path() + QStringLiteral("select.sql"), text, db);
}

void BM_IsqlSelect(benchmark::State& state) {
    // Subtracting the attach-only time from this one leaves the cost of the two selects and their
    // output.
    isql(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isql(state, false);
}

void BM_RenderBankReport(benchmark::State& state) {
    Session s;
    const bank::CurrencyPrintRequest r = request();
    // The work table is filled once, ahead of the loop, so the passes measure just the layout and
    // the writing of the PDF. Each pass writes to the same file name.
    bank::FillBankReportTable(*s.temp, bank::BankReportRows(s.dm.IBDatabaseZORV(), r));
    bank::CurrencyTotals totals;
    for (auto _ : state) {
        bank::TfmQRWydrRB layout(*s.temp, r, totals);
        QString error;
        if (!report::writePdf(layout.composite(), s.folder.path() + QStringLiteral("rb.pdf"), &error))
            state.SkipWithError("no PDF");
    }
    // The peak belongs to the whole process and never falls, so it includes whatever ran earlier.
    // For the report's own figure, run this benchmark alone with a filter.
    state.counters["peak_MB"] = benchsupport::PeakMegabytes();
}

BENCHMARK(BM_FillWorkTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IsqlSelect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RenderBankReport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
