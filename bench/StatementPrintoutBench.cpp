// The balance-sheet printout of 400 stored rows (both sides, amounts on
// every row) laid out and written to PDF, and the e-financial statement XML
// of the same rows (each coded on both sides), against reading the same
// BILRAWYN rows raw.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "statements/engine/EStatement.h"
#include "statements/engine/StatementPrintout.h"

#include <QDate>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times three uses of one stored balance sheet: laying it out as a PDF, turning it into statement
// XML and simply reading its rows. The rows are written by build into a shared database that
// Session opens, and the benchmarks find them by the type BIL and the period from report(). The
// codes in E_SPR1 and E_SPR2 must match the code list of the XML benchmark, so the two are changed
// together.
constexpr int kRows = 400;

QString year() {
    return QString::number(QDate::currentDate().year());
}

QString report() {
    return year() + QStringLiteral(".12");
}

void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // The row number drives all the variety: the letters A to D repeat every four rows,
            // every fifth row is bold and every seventh has CIEN1 set. The right side takes the
            // left side's two amounts in reverse order, and both DRUK flags are 1, so the raw
            // query's filter keeps each row.
            for (int r = 1; r <= kRows; ++r)
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO BILRAWYN (KLUCZ, WERSJA, TYPRAP, ROKMC, NRRAP, LP, ID1, OPIS1, "
                        "KWOTA1_1, KWOTA1_2, ID2, OPIS2, KWOTA2_1, KWOTA2_2, BOLD1, BOLD2, CIEN1, CIEN2, "
                        "DRUK1, DRUK2, E_SPR1, E_SPR2) VALUES (:L, '', 'BIL', :R, :R, :L, :ID, 'Pozycja "
                        "aktywów', "
                        ":A, :B, :ID, 'Pozycja pasywów', :B, :A, :BOLD, 0, :CIEN, 0, 1, 1, :E1, :E2)"),
                    {{QStringLiteral("L"), r},
                     {QStringLiteral("R"), report()},
                     {QStringLiteral("ID"), QString(QChar(u'A' + r % 4))},
                     {QStringLiteral("A"), 1234.56 * r},
                     {QStringLiteral("B"), 98.7 * r},
                     {QStringLiteral("BOLD"), r % 5 == 0 ? 1 : 0},
                     {QStringLiteral("CIEN"), r % 7 == 0 ? 1 : 0},
                     {QStringLiteral("E1"), QStringLiteral("Aktywa_A_%1").arg(r)},
                     {QStringLiteral("E2"), QStringLiteral("Pasywa_A_%1").arg(r)}});
        });
    });
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        // Opened in place and not copied, so a benchmark added here must not change the data. The
        // file name states the row count and the coding; keep it in step with kRows and build.
        OpenInPlace(
            testsupport::databaseBuiltOnce(QStringLiteral("statement-printout-400-coded.fdb"), build));
        benchsupport::SetActiveMonth(year(), QStringLiteral("12"));
    }
};

void BM_BalanceSheetPdf(benchmark::State& state) {
    Session s;
    QTemporaryDir dir;
    statements::PrintRequest r;
    r.type = QStringLiteral("BIL");
    r.report = report();
    r.description = QStringLiteral("sporządzony na dzień 31.12.") + year();
    r.activeMonth = QDate(year().toInt(), 12, 1);
    for (auto _ : state) {
        // Built anew in each round, so its construction is timed together with the layout and the
        // writing. The same PDF is overwritten each time in a folder that is removed at the end.
        statements::TfmQrFkBilans printout(s.dm, r);
        QString error;
        if (!report::writePdf(printout.layout(), dir.filePath(QStringLiteral("bilans.pdf")), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
}

void BM_MicroStatementXml(benchmark::State& state) {
    Session s;
    statements::EStatementRequest r;
    r.period = report();
    r.from = QDate(year().toInt(), 1, 1);
    r.to = QDate(year().toInt(), 12, 31);
    r.drawnUp = r.to;
    r.nip = QStringLiteral("5260250274");
    // arg replaces both %1 marks at once, so each pass adds the left and the right code of one
    // row, 800 lines in all.
    for (int i = 1; i <= kRows; ++i)
        r.codeList += QStringLiteral("BIL;Aktywa_A_%1\nBIL;Pasywa_A_%1\n").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(statements::BuildEStatementXml(s.dm.IBDatabaseZORV(), r).size());
}

void BM_RawRows(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        // Summing one column makes use of each fetched row. KWOTA1_2 holds 98.7 * r, so 400 rows
        // add up to about 7,915,740.
        double total = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral("SELECT * FROM BILRAWYN WHERE TYPRAP = :T AND NRRAP = :R AND (DRUK1 = 1 OR "
                               "DRUK2 = 1) ORDER BY LP"));
            q.setParam(QStringLiteral("T"), QStringLiteral("BIL"));
            q.setParam(QStringLiteral("R"), report());
            for (q.open(); !q.eof(); q.next())
                total += q.field(QStringLiteral("KWOTA1_2")).toDouble();
            // Closed inside the callback, while the transaction that the query runs in is still at
            // hand.
            q.close();
        });
        benchmark::DoNotOptimize(total);
    }
}

// Each round covers all 400 rows; the PDF gets three rounds, the other two benchmarks five.
BENCHMARK(BM_BalanceSheetPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MicroStatementXml)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawRows)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
