// The per-invoice debt balance of 20,000 settlement rows of 2,000 contractors
// printed: the report laid out and written to PDF, and the text printout's
// page files, each with the peak memory of the process; the main list's
// fetch against the same statement with the same values run by isql-fb
// (BM_IsqlAttachOnly gives the start and attach of isql alone).
#include "bench/BenchDbMain.h"
#include "bench/BenchMain.h"
#include "bench/BenchSession.h"
#include "bench/DebtBalanceData.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "printing/text/StronaWydruku.h"
#include "receivables/balance/BalanceReports.h"
#include "receivables/balance/BalanceText.h"
#include "receivables/balance/DebtBalance.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Times the debt balance from preparing its lists to using the main one, in three ways: fetching
// it, laying it out as a PDF and writing it as text pages. Each of these benchmarks opens its own
// Session on the same generated database and, inside the timed loop, first calls
// prepareWithZeroContractors, because the reading that follows works on the main list which that
// call prepares. The isql benchmarks leave that path and hand a script to the external program,
// with or without the main statement.
constexpr int kContractors = 2000;
// The fill deals groups of four rows round the contractors: 20,000 rows make 5,000 groups, so
// contractors 1 to 1,000 get three groups (12 rows) and the others two (8 rows).
constexpr int kRows = 20000;

void build(const QString& path) {
    benchsupport::BuildDebtBalanceRows(path, kContractors, kRows);
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("saldo20k-wydruk.fdb"), build);
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        // Set after the reset, so that this value stands whatever the reset assigns.
        core::g().IsAdministrator = false; // no statement files
        OpenInPlace(database());
    }
};

// The balance with the contractors who owe nothing kept, its lists prepared
// as the window prepares them.
receivables::BalanceChoices prepareWithZeroContractors(receivables::DebtBalanceQueries& queries,
                                                       benchmark::State& state) {
    receivables::BalanceChoices c = benchsupport::DebtBalanceChoices();
    // In each group of a contractor whose number divides by 30 the rows come to 100 - 100 + 100 -
    // 100 = 0, so 66 of the 2,000 owe nothing and stay in the lists here.
    c.omitZeroContractors = false;
    // SkipWithError neither throws nor returns: the caller's current iteration runs on, and its
    // loop ends at the next check.
    if (!queries.PrepareBalanceQueries(c, 1)) state.SkipWithError("the run stopped");
    return c;
}

void BM_MainListFetch(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    int rows = 0;
    for (auto _ : state) {
        const receivables::BalanceChoices c = prepareWithZeroContractors(queries, state);
        // Reads the list to its end, so that the count taken next covers the whole result.
        queries.QueryDane().fetchAll();
        rows = queries.QueryDane().fetchedCount();
    }
    state.counters["rows"] = rows;
}

void BM_PerInvoiceReportPdf(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    qint64 kilobytes = 0;
    for (auto _ : state) {
        const receivables::BalanceChoices c = prepareWithZeroContractors(queries, state);
        receivables::BalanceReportSetup setup;
        setup.choices = c;
        setup.companyName = QStringLiteral("Firma");
        receivables::DebtBalanceReport report(
            setup, receivables::ReadBalanceReportRows(s.dm.IBDatabaseZORV(), queries.QueryDane(), false));
        QString error;
        if (!report::writePdf(report, s.folder.path() + QStringLiteral("saldo.pdf"), &error))
            state.SkipWithError("the PDF was not written");
        kilobytes = static_cast<qint64>(QFile(s.folder.path() + QStringLiteral("saldo.pdf")).size() / 1024);
    }
    state.counters["pdf_kB"] = static_cast<double>(kilobytes);
    // A process peak never falls, so it includes whatever ran earlier in the same process; run
    // this benchmark alone to get its own figure.
    state.counters["peak_MB"] = benchsupport::PeakMegabytes();
}

void BM_TextPrintoutPages(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    int lines = 0;
    for (auto _ : state) {
        const receivables::BalanceChoices c = prepareWithZeroContractors(queries, state);
        const receivables::BalanceTextLines text = receivables::BuildBalanceText(
            c, receivables::ReadBalanceTextRows(queries.QueryDane(), false), QStringLiteral("Druk"));
        printing::TStronaWydruku w;
        w.DlStr1 = w.DlStr2 = 72;
        w.NazwaPliku = s.folder.path() + QStringLiteral("saldo0");
        w.Naglowek = text.header;
        // The lengths, file name and header text are set before printing begins; the header goes
        // out before the body lines, and EndPrint comes last.
        w.BeginPrint();
        w.WriteHeader();
        for (const QString& line : text.body)
            w.WriteLine(line);
        w.EndPrint();
        lines = static_cast<int>(text.body.size());
    }
    state.counters["lines"] = lines;
    state.counters["peak_MB"] = benchsupport::PeakMegabytes();
}

void isqlBenchmark(benchmark::State& state, bool withStatement) {
    testsupport::WorkingFolder wf;
    // Asked for before the measurement, so that building the database is not part of the isql
    // time.
    const QString db = database();
    // Stays empty for the attach-only run, whose time can then be subtracted from that of the run
    // with the statement.
    QString text;
    if (withStatement)
        text = QStringLiteral("SET LIST OFF;\nSET HEADING OFF;\n") +
               benchsupport::LiteralBalanceStatement(
                   receivables::MainStatement(benchsupport::DebtBalanceChoices(), 2)) +
               QStringLiteral(";\n");
    benchsupport::MeasureIsqlScript(state, wf.path() + QStringLiteral("saldo.sql"), text, db);
}

void BM_MainListThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_MainListFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MainListThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
// One iteration, so the reported time is a single sample and not a mean of three.
BENCHMARK(BM_PerInvoiceReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextPrintoutPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
