// A period cash report of 10,000 lines: the printout's data (rows, balances,
// synthetic sums) prepared as the printouts window prepares it, against the
// raw P_WYDRRK select of the same rows. The goal is within 1.5 times. The
// layout and the PDF of the same report are timed apart.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "bench/CashRegisterData.h"
#include "cash/printouts/CashPrintouts.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "server/stage/ProceduresFk.h"
#include "tests/support/procs/ProcFixture.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks that count lines compare against this, so a change in the data or in a filter
// shows up as an error instead of a faster time.
constexpr int kLines = 10000;
// 10,000 lines don't divide evenly by 30: reports 1 to 10 get 334 lines, the other twenty get 333.
constexpr int kReports = 30;

QString year() {
    return accprocs::templateYear();
}
QString period() {
    return year() + QStringLiteral(".03");
}

// Creates register 3 with its procedures, then spreads the lines over the reports in turn, so
// neighbouring inserts belong to different reports.
void buildMonth(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        benchsupport::PrepareCashRegister(dm, year());
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("INSERT INTO FK_") + year() +
                     QStringLiteral(
                         " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK, WSK, "
                         "TRESC, OPERATOR) VALUES (:ROKMC, 3, :LP, :KONTO, :WN, :MA, :NR, :DATA, '1', 0, "
                         "'Wpłata za fakturę', 'ADAM')"));
            q.prepare();
            for (int i = 0; i < kLines; ++i) {
                const int report = i % kReports;
                q.setParam(QStringLiteral("ROKMC"), period());
                q.setParam(QStringLiteral("LP"), i / kReports + 1);
                // Three synthetic prefixes with up to 97 endings each, so the synthetic sums have
                // something to group: i = 100 gives 201-3.
                q.setParam(QStringLiteral("KONTO"), QStringLiteral("20%1-%2").arg(i % 3).arg(i % 97));
                // With an even number of reports, i and its report index are both odd or both
                // even. So a whole report has its amounts on one side: report 1 only 43.21 in
                // KWOTA_MA, report 2 only 12.34 in KWOTA_WN.
                q.setParam(QStringLiteral("WN"), core::Money::fromCents(i % 2 ? 1234 : 0));
                q.setParam(QStringLiteral("MA"), core::Money::fromCents(i % 2 ? 0 : 4321));
                q.setParam(QStringLiteral("NR"), QString::number(report + 1));
                // Thirty reports share 28 days, so reports 29 and 30 fall on 1 and 2 March
                // together with reports 1 and 2.
                q.setParam(QStringLiteral("DATA"), QDate(year().toInt(), 3, report % 28 + 1));
                q.execute();
            }
        });
    });
}

// Opens a copy of the built month with a temporary database and a data module beside it. Both are
// declared here and not in the base, so they are destroyed before the base's own connection and
// folder.
struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;
    benchsupport::DataModule dane;

    Session() {
        // Building the database once resets the globals: it comes first.
        const QString source =
            testsupport::databaseBuiltOnce(QStringLiteral("cash_printout_month.fdb"), buildMonth);
        benchsupport::ResetStationLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::g().ActiveRegister = QStringLiteral("3");
        core::g().RegisterKind = QStringLiteral("K");
        OpenCopy(source);
        temp = benchsupport::StartTempDatabase(folder.path());
        dane = benchsupport::OpenDataModule(dm);
        // Opening the databases reads the stored active month back; the
        // benchmark's month is the template year's March.
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
    }
};

// Times the whole preparation, each step feeding the next: the summary rows and the opening
// balance fill the report list, running balances are computed over that list, the period's
// balances are read from it, and LoadCashReport takes them with the request. The steps can't
// change places.
void BM_CashReportPrepared(benchmark::State& state) {
    Session s;
    cash::CashPrintouts printouts(s.dm, *s.dane, *s.temp);
    // Has to be set before Request, which is called on this object for the range of the report.
    printouts.WholePeriod = true;
    int lines = 0;
    for (auto _ : state) {
        // The list and its balances, then the rows and the synthetic sums.
        const cash::CashReportRequest r = printouts.Request(4);
        QList<cash::ReportSummaryRow> summary;
        // The summary is declared outside the transaction, as it is still needed after the
        // transaction has ended.
        fb::inOwnTransaction(s.dm.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            summary = cash::ReadReportSummary(s.dm.IBDatabaseZORV(), tr, r.year, r.period, r.registerNo);
        });
        const cash::OpeningBalance opening =
            cash::RegisterOpeningBalance(s.dm.IBDatabaseZORV(), r.year, r.registerAccount, {}, r.period);
        cash::BuildCashReportList(*s.dane, *s.temp, summary, QString(), QDate(), opening, r.from);
        cash::ComputeRunningBalances(s.dane->tblRaporty());
        const cash::CashReportBalances b =
            cash::PeriodBalances(cash::ReportListRows(s.dane->tblRaporty()), r.from, r.to);
        lines = cash::LoadCashReport(s.dm.IBDatabaseZORV(), r, b).lines.size();
    }
    // Checked once after the loop, on the count the last iteration left, so the check costs no
    // measured time.
    if (lines != kLines) state.SkipWithError("not every line was read");
}

// The baseline reads the rows from the stored procedure alone, without balances, sums or a list.
void BM_RawPrintoutSelect(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    int lines = 0;
    for (auto _ : state) {
        // Starts from zero in each iteration; otherwise five passes would add up to 50,000 and
        // fail the check below.
        lines = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // The year is part of the procedure's name and is joined in. The literal 3 is the
            // register made by PrepareCashRegister, and the two dates span the whole of March.
            q.setSql(QStringLiteral("SELECT * FROM P_WYDRRK") + year() +
                     QStringLiteral("(:P, 3, :D1, :D2) WHERE LP_REJ<>0 ORDER BY DATA,LP_REJ,WSK"));
            q.setParam(QStringLiteral("P"), period());
            q.setParam(QStringLiteral("D1"), QDate(year().toInt(), 3, 1));
            q.setParam(QStringLiteral("D2"), QDate(year().toInt(), 3, 31));
            for (q.open(); !q.eof(); q.next()) {
                // One amount per row is converted and handed to DoNotOptimize, so the fetch loop
                // keeps some real work.
                benchmark::DoNotOptimize(q.field(3).toMoney());
                ++lines;
            }
            q.close();
        });
    }
    if (lines != kLines) state.SkipWithError("not every line was read");
}

// The layout and the PDF of the prepared report, reported apart.
void BM_CashReportPdf(benchmark::State& state) {
    Session s;
    cash::CashPrintouts printouts(s.dm, *s.dane, *s.temp);
    printouts.WholePeriod = true;
    const cash::CashReportRequest r = printouts.Request(4);
    // Loading happens before the timed loop, with default balances in place of computed ones: only
    // layout and output are measured here.
    const cash::CashReportData data = cash::LoadCashReport(s.dm.IBDatabaseZORV(), r, {});
    const QString pdf = s.folder.path() + QStringLiteral("report.pdf");
    for (auto _ : state) {
        // A new layout is built for each iteration, so its cost counts together with the PDF's.
        // Each pass writes to the same path.
        cash::TfmQRrkasy layout(r, {}, data, {});
        QString error;
        if (!report::writePdf(layout.composite(), pdf, &error)) state.SkipWithError("PDF not written");
    }
}

// Iteration counts are fixed, so the library doesn't search for its own number of repeats; the PDF
// gets only two.
BENCHMARK(BM_CashReportPrepared)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawPrintoutSelect)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CashReportPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
