// A register month of 20,000 lines in 60 reports: the reports module loads
// the list and verifies every report, against the same P_RKASA1REJ select and
// P_VER1RAP calls run raw on the connection. The goal is within 1.5 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "bench/CashRegisterData.h"
#include "cash/reports/dRaportKasa.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "platform/db/Statements.h"
#include "server/stage/ProceduresFk.h"
#include "tests/support/procs/ProcFixture.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Spread over 60 reports, this gives 334 lines to reports 1 to 20 and 333 to the rest, as 20,000
// is 333 * 60 + 20.
constexpr int kLines = 20000;
constexpr int kReports = 60;

QString year() {
    return accprocs::templateYear();
}
// Used both for the rows' ROKMC and for the PROKMC argument of the procedures, which must agree
// for the raw side to find the month.
QString period() {
    return year() + QStringLiteral(".03");
}

// Register 3 and the year's procedures have to exist before the raw benchmark can call them, so
// they are made first; the ledger rows follow in one transaction.
void buildMonth(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        benchsupport::PrepareCashRegister(dm, year());
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("INSERT INTO FK_") + year() +
                     QStringLiteral(
                         " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK, WSK) "
                         "VALUES (:ROKMC, 3, :LP, '201', :WN, :MA, :NR, :DATA, '1', 0)"));
            q.prepare();
            for (int i = 0; i < kLines; ++i) {
                const int report = i % kReports;
                q.setParam(QStringLiteral("ROKMC"), period());
                q.setParam(QStringLiteral("LP"), i / kReports + 1);
                // As 60 is even, the parity of i is also that of the report index. Odd-numbered
                // reports therefore hold only KWOTA_MA amounts of 43.21, even-numbered ones only
                // KWOTA_WN amounts of 12.34.
                q.setParam(QStringLiteral("WN"), core::Money::fromCents(i % 2 ? 1234 : 0));
                q.setParam(QStringLiteral("MA"), core::Money::fromCents(i % 2 ? 0 : 4321));
                q.setParam(QStringLiteral("NR"), QString::number(report + 1));
                // The date depends on the report alone, so grouping by DATA and NR_DOWODU gives
                // exactly 60 groups. Several reports share a day: three on each of 1 to 4 March,
                // two on each of the other days up to the 28th.
                q.setParam(QStringLiteral("DATA"), QDate(year().toInt(), 3, report % 28 + 1));
                q.execute();
            }
        });
    });
}

// The globals name register 3 of kind K, the one the build created. They are set before the copy,
// the temporary database and the data module are opened, in that order.
struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;
    benchsupport::DataModule dane;

    Session() {
        // Building the database once resets the globals: it comes first.
        const QString source = testsupport::databaseBuiltOnce(QStringLiteral("cash_month.fdb"), buildMonth);
        benchsupport::ResetStationLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::g().ActiveRegister = QStringLiteral("3");
        core::g().RegisterKind = QStringLiteral("K");
        OpenCopy(source);
        temp = benchsupport::StartTempDatabase(folder.path());
        dane = benchsupport::OpenDataModule(dm);
    }
};

// The module is made anew in each iteration, so its construction and destruction are timed as well
// and no list is carried over from the pass before. The list has to be loaded before the reports
// can be verified.
void BM_CashReportsLoadAndVerify(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        cash::TdmRaportKasa module(s.dm, *s.dane, *s.temp);
        module.LoadReportList();
        if (!module.VerifyReports(false)) state.SkipWithError("verification failed");
    }
}

// The baseline makes the same two kinds of call without the module: one grouped select for the
// list, then one P_VER1RAP call for each report found, 60 in all.
void BM_RawSelectAndVerify(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query list(db, tr);
            // The year is part of the procedure name and is joined in; the period and the register
            // are bound as its arguments.
            list.setSql(QStringLiteral("SELECT DATA,NR_DOWODU,SUM(KWOTA_MA),SUM(KWOTA_WN),Max(lp_rej) FROM "
                                       "P_RKASA1REJ") +
                        year() + QStringLiteral("(:PROKMC,:PREJ) GROUP BY DATA,NR_DOWODU ORDER BY DATA"));
            list.setParam(QStringLiteral("PROKMC"), period());
            list.setParam(QStringLiteral("PREJ"), 3);
            // The dates and numbers are collected first, so the list's cursor is closed before the
            // verifying calls begin in the same transaction.
            QList<std::pair<QDate, QString>> reports;
            for (list.open(); !list.eof(); list.next())
                reports.append({list.field(0).toDate(), list.field(1).toString()});
            list.close();
            // One query object serves every report; only its parameters change between calls. The
            // literal '100' is the account PrepareCashRegister gives the register.
            fb::Query verify(db, tr);
            verify.setSql(QStringLiteral("SELECT IREKORD FROM P_VER1RAP") + year() +
                          QStringLiteral("(:PROKMC,:PREJ,:PDOWOD,:PDATA,'100','1')"));
            for (const auto& [date, number] : reports) {
                verify.setParam(QStringLiteral("PROKMC"), period());
                verify.setParam(QStringLiteral("PREJ"), 3);
                verify.setParam(QStringLiteral("PDOWOD"), number);
                verify.setParam(QStringLiteral("PDATA"), date);
                // IREKORD isn't looked at, so this side measures the calls and not their verdict.
                // The query is closed each time so that it can be opened again with the next
                // report's values.
                verify.open();
                verify.close();
            }
        });
    }
}

// Both sides run five times, a fixed number, so their averages rest on equally many passes.
BENCHMARK(BM_CashReportsLoadAndVerify)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawSelectAndVerify)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
