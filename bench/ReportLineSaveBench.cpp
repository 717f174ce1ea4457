// 2,000 report lines saved one by one through the line save (semaphore,
// line number under the register's lock, KP number, row and turnover, one
// transaction each), against the same rows inserted raw, one commit each.
// The goal is within 3 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchSession.h"
#include "bench/CashRegisterData.h"
#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "platform/db/Statements.h"
#include "server/stage/ProceduresFk.h"
#include "tests/support/procs/ProcFixture.h"

#include <benchmark/benchmark.h>

namespace {

// One iteration saves all of these, so the reported time has to be divided by 2,000 to get the
// cost of a line.
constexpr int kLines = 2000;

QString year() {
    return accprocs::templateYear();
}
// Lies in March, the month that the session makes active and that the raw rows carry as their
// period.
QDate reportDate() {
    return QDate(year().toInt(), 3, 10);
}

void buildRegister(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        benchsupport::PrepareCashRegister(dm, year());
        fb::Database& db = dm.IBDatabaseZORV();
        benchsupport::AddReceiptDocumentKind(db);
    });
}

// The semaphore's sleep is replaced by a function that returns at once, so waiting does not enter
// the measured time. Register 3 of kind K is the one the raw inserts write to as well. The data
// module is opened last, when the globals and the database are in place.
struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;
    benchsupport::DataModule dane;

    Session() {
        dm.SemaphoreSleep = [](int) {};
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("cash_line_register.fdb"), buildRegister));
        // Building the database once resets the globals: they are set after it.
        benchsupport::ResetStationLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::g().ActiveRegister = QStringLiteral("3");
        core::g().RegisterKind = QStringLiteral("K");
        temp = benchsupport::StartTempDatabase(folder.path());
        dane = benchsupport::OpenDataModule(dm);
    }
};

// The copy, the login and the report are set up while the clock is stopped, and each iteration
// starts on a fresh copy without lines from an earlier one.
void BM_ReportLinesSaved(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Session s;
        cash::TdmRaportKasa reports(s.dm, *s.dane, *s.temp);
        reports.ReportNumber = QStringLiteral("R1");
        reports.ReportDate = reportDate();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i) {
            // Every line gets its own object and goes through the same order: FormShow first, then
            // the fields, then WriteLine. Setting the fields before FormShow would risk losing
            // them to whatever it prepares.
            cash::TdmRap1Poz line(s.dm, *s.dane, reports, 1);
            line.FormShow();
            line.F.symbol = QStringLiteral("KP");
            // Amounts rise by one cent, from 10.00 to 29.99, the same as in the raw inserts.
            line.F.receipt = core::Money::fromCents(1000 + i);
            line.F.account = QStringLiteral("740");
            line.F.text = QStringLiteral("Wplata");
            line.WriteLine();
            // The outcome is read from this global. Any other value ends the benchmark with an
            // error, so a time for fewer than 2,000 saved lines is not reported.
            if (core::g().FormCommand != QStringLiteral("BYLANOWAPOZYCJA")) {
                state.SkipWithError("a line was not saved");
                return;
            }
        }
    }
}

// Inserts into the ledger table alone. The line, document and package numbers all come from the
// loop counter, so nothing has to be looked up: the first row gets KP/00001 and the last KP/02000.
void BM_RawInserts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Session s;
        fb::Database& db = s.dm.IBDatabaseZORV();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i)
            fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO FK_") + year() +
                        QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                                       "NR_DOK, SYMBOL_DOK, TYP_FK, WSK, NR_PACZKI, NR_PACZKI2) VALUES "
                                       "(:ROKMC, 3, :LP, '740', 0, :MA, 'R1', :DATA, :NR, 'KP', '1', 0, "
                                       ":P, :P)"),
                    {{QStringLiteral("ROKMC"), year() + QStringLiteral(".03")},
                     {QStringLiteral("LP"), i + 1},
                     {QStringLiteral("MA"), core::Money::fromCents(1000 + i)},
                     {QStringLiteral("DATA"), reportDate()},
                     {QStringLiteral("NR"), QStringLiteral("KP/%1").arg(i + 1, 5, 10, QLatin1Char('0'))},
                     {QStringLiteral("P"), i + 1}});
            });
    }
}

// A single iteration is enough because it already holds 2,000 saves, and each further one would
// need another copy of the database.
BENCHMARK(BM_ReportLinesSaved)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
