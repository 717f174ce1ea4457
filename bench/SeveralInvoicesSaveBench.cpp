// One report line paying 500 invoices of a contractor saved through the
// line save (one ledger row, turnover and settlement per invoice, the sum
// row, all in one transaction), against the same ledger rows and settlement
// updates run raw in one transaction. The goal is within 2 times.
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
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "server/stage/ProceduresFk.h"
#include "tests/support/procs/ProcFixture.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// Times WriteLine() on a cash report line that pays 500 seeded invoices, and then the same kind of
// ledger inserts and settlement updates sent as plain SQL. buildInvoices() fills a database once,
// and each iteration opens a copy of it through Session, which also sets the login, month and
// register in the globals of core::g(). The line is filled in and its payment distributed with the
// timer paused, so that only the save is measured. Whether the save succeeded is read back from
// the same globals.
constexpr int kInvoices = 500;

QString year() {
    return accprocs::templateYear();
}
// Lies in March, to match the active month 03 of Session and the .03 in the ROKMC of the raw rows.
QDate reportDate() {
    return QDate(year().toInt(), 3, 10);
}

void buildInvoices(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        benchsupport::PrepareCashRegister(dm, year());
        fb::Database& db = dm.IBDatabaseZORV();
        benchsupport::AddReceiptDocumentKind(db);
        fb::execute(db, QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (5, 'Odbiorca', 0)"));
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // Every invoice is 100 and unpaid, for contractor 5. The day 1 + i % 28 runs from 1 to
            // 28, valid in any February: i = 27 gives 28, i = 28 gives 1. The raw benchmark finds
            // these rows again by the numbers FS/1 to FS/500.
            for (int i = 1; i <= kInvoices; ++i)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, "
                                   "TERM_ZAPL, WARTOSC, ZAPLATA, REJ, WSK_ARCH, NR_PACZKI, ROKMC, "
                                   "JAKPLACI, KONTO) VALUES (5, 2, :N, :D, :D, :D, 100, 0, 1, 0, :P, "
                                   ":R, 0, '201-5')"),
                    {{QStringLiteral("N"), QStringLiteral("FS/%1").arg(i)},
                     {QStringLiteral("D"), QDate(year().toInt(), 2, 1 + i % 28)},
                     {QStringLiteral("P"), i},
                     {QStringLiteral("R"), year() + QStringLiteral(".02")}});
        });
    });
}

// The members are destroyed in reverse order and before the base class: first dane, then temp, and
// only then the base with the dm from which dane was opened.
struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;
    benchsupport::DataModule dane;

    Session() {
        // Replaces the semaphore's sleep with a function that returns at once, so waiting does not
        // add to the measured time.
        dm.SemaphoreSleep = [](int) {};
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("cash_several_invoices.fdb"), buildInvoices));
        // The reset comes before the session number, month and register are set, so that it cannot
        // undo them.
        benchsupport::ResetStationLoginGlobals();
        core::g().SessionNumber = 1;
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        core::g().ActiveRegister = QStringLiteral("3");
        core::g().RegisterKind = QStringLiteral("K");
        temp = benchsupport::StartTempDatabase(folder.path());
        dane = benchsupport::OpenDataModule(dm);
    }
};

void BM_SeveralInvoicesLineSaved(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A new copy for each iteration, because a save marks the invoices as paid and leaves none
        // for a second one.
        Session s;
        cash::TdmRaportKasa reports(s.dm, *s.dane, *s.temp);
        reports.ReportNumber = QStringLiteral("R1");
        reports.ReportDate = reportDate();
        cash::TdmRap1Poz line(s.dm, *s.dane, reports, 1);
        line.FormShow();
        line.F.symbol = QStringLiteral("KP");
        line.F.contractor = QStringLiteral("5");
        line.F.text = QStringLiteral("Wplata");
        line.BtnF3Click();
        // 500 times 10,000 cents is 50,000.00, exactly the sum of the invoices at 100.00 each, so
        // all are paid in full with nothing left over.
        line.DistributePayment(core::Money::fromCents(std::int64_t{kInvoices} * 10000));
        // Checked before the timer resumes: with fewer invoices paid, the save would write fewer
        // rows and the comparison would not hold.
        if (line.Invoices().tag() != kInvoices) {
            state.SkipWithError("the invoices were not all paid");
            return;
        }
        state.ResumeTiming();
        line.WriteLine();
        // WriteLine()'s result is not taken from a return value here; this value in the global
        // FormCommand is what tells a saved line.
        if (core::g().FormCommand != QStringLiteral("BYLANOWAPOZYCJA")) {
            state.SkipWithError("the line was not saved");
            return;
        }
    }
}

void BM_RawLedgerAndSettlements(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Session s;
        fb::Database& db = s.dm.IBDatabaseZORV();
        // One text serves the invoice rows and the closing sum row; what differs between them is
        // passed as parameters. Register 3 is the active register of Session.
        const QString ledger =
            QStringLiteral("INSERT INTO FK_") + year() +
            QStringLiteral(
                " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, NR_DOK, SYMBOL_DOK, "
                "TYP_FK, WSK, NR_PACZKI, NR_PACZKI2, NUMFAK, KOD, ROBR) VALUES (:ROKMC, 3, 1, :KONTO, 0, "
                ":MA, 'R1', :DATA, 'KP/00001', 'KP', :TYP, :WSK, 1, :P, :N, 5, 2)");
        state.ResumeTiming();
        // The whole batch, 500 inserts, 500 updates and the sum row, is one transaction, and its
        // commit falls within the measured time.
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (int i = 1; i <= kInvoices; ++i) {
                const QString number = QStringLiteral("FS/%1").arg(i);
                fb::execute(db, tr, ledger,
                            {{QStringLiteral("ROKMC"), year() + QStringLiteral(".03")},
                             {QStringLiteral("KONTO"), QStringLiteral("201-5")},
                             {QStringLiteral("MA"), core::Money::fromCents(10000)},
                             {QStringLiteral("DATA"), reportDate()},
                             {QStringLiteral("TYP"), QStringLiteral("1")},
                             {QStringLiteral("WSK"), 3},
                             {QStringLiteral("P"), 1000 + i},
                             {QStringLiteral("N"), number}});
                // The update puts the same 1000 + i into NR_PACZKI2 as the ledger row of that
                // invoice: both get 1001 for FS/1. Contractor and number together match one seeded
                // row.
                fb::execute(db, tr,
                            QStringLiteral(
                                "UPDATE ZAPLATY SET ZAPLATA=100, DATA_ZAPL=:D, DOW_ZAPL='3-R1', NR_KASY=3, "
                                "NR_PACZKI2=:P WHERE KOD=5 AND NUMFAK=:N"),
                            {{QStringLiteral("D"), reportDate()},
                             {QStringLiteral("P"), 1000 + i},
                             {QStringLiteral("N"), number}});
            }
            // The sum row carries 50,000.00, the total of the 500 rows above, with a blank
            // account, TYP_FK 0 and WSK 5 where the invoice rows have 1 and 3.
            fb::execute(db, tr, ledger,
                        {{QStringLiteral("ROKMC"), year() + QStringLiteral(".03")},
                         {QStringLiteral("KONTO"), QStringLiteral(" ")},
                         {QStringLiteral("MA"), core::Money::fromCents(std::int64_t{kInvoices} * 10000)},
                         {QStringLiteral("DATA"), reportDate()},
                         {QStringLiteral("TYP"), QStringLiteral("0")},
                         {QStringLiteral("WSK"), 5},
                         {QStringLiteral("P"), 0},
                         {QStringLiteral("N"), QStringLiteral("SUMA WPL:")}});
        });
    }
}

// With one iteration the reported time is that of a single save, not an average.
BENCHMARK(BM_SeveralInvoicesLineSaved)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawLedgerAndSettlements)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
