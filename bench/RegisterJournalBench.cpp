// The register journal of 50,000 ledger lines: its preparation (the work row
// in the temporary database, the earlier months and the journal's lines with
// their monthly-balance kinds) against fetching the same lines raw. The goal
// is within 1.5 times. The layout and the PDF of the same journal are timed
// apart.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "ledger_reports/printouts/Journals.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "tests/support/procs/ProcFixture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// With 500 accounts used in turn, each account gets 100 lines.
constexpr int kLines = 50000;
constexpr int kAccounts = 500;

QString year() {
    return accprocs::templateYear();
}
QString period() {
    return year() + QStringLiteral(".03");
}

// Fills March of the template year in register 7. FKMIES and the ledger table carry the year in
// their names, so both must exist in the template for that year. Accounts and lines go in by one
// transaction, and each insert is prepared once and then rebound for every row.
void buildMonth(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::execute(
            db, QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (7, 'PK', 'D', '')"));
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query m(db, tr);
            m.setSql(QStringLiteral("INSERT INTO FKMIES") + year() +
                     QStringLiteral(" (KONTO, ROKMC, TYP, NAZWA) VALUES (:K, :P, :T, :N)"));
            m.prepare();
            for (int a = 0; a < kAccounts; ++a) {
                // Two digits are a minimum width: account 7 becomes 407 and account 123 becomes
                // 4123. The ledger lines below build their account by the same pattern; the two
                // must stay alike, or lines would have no monthly-balance row.
                m.setParam(QStringLiteral("K"), QStringLiteral("4%1").arg(a, 2, 10, QChar(u'0')));
                m.setParam(QStringLiteral("P"), period());
                // Ten of the 500 accounts (0, 50, ... 450) get kind P, the rest B.
                m.setParam(QStringLiteral("T"), a % 50 == 0 ? QStringLiteral("P") : QStringLiteral("B"));
                m.setParam(QStringLiteral("N"), QStringLiteral("Konto %1").arg(a));
                m.execute();
            }
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("INSERT INTO FK_") + year() +
                     QStringLiteral(
                         " (ROKMC, REJ, LP_REJ, LP_DZIENNIK, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                         "TYP_FK, WSK, TRESC) VALUES (:ROKMC, 7, :LP, :LP, :KONTO, :WN, :MA, :NR, :DATA, "
                         "'1', 0, 'Polecenie księgowania')"));
            q.prepare();
            // Odd lines carry 12.34 on the debit side and even ones on the credit side, so the
            // month balances. Ten lines in a row share a document number, and the day stays
            // between 1 and 28. The line number, starting at 1, is also the journal position by
            // which the raw benchmark sorts.
            for (int i = 0; i < kLines; ++i) {
                q.setParam(QStringLiteral("ROKMC"), period());
                q.setParam(QStringLiteral("LP"), i + 1);
                q.setParam(QStringLiteral("KONTO"),
                           QStringLiteral("4%1").arg(i % kAccounts, 2, 10, QChar(u'0')));
                q.setParam(QStringLiteral("WN"), core::Money::fromCents(i % 2 ? 1234 : 0));
                q.setParam(QStringLiteral("MA"), core::Money::fromCents(i % 2 ? 0 : 1234));
                q.setParam(QStringLiteral("NR"), QStringLiteral("PK/%1").arg(i / 10));
                q.setParam(QStringLiteral("DATA"), QDate(year().toInt(), 3, i % 28 + 1));
                q.execute();
            }
        });
    });
}

// The temporary database is placed in the session's folder, and as a member of the derived struct
// it is released before the base class members.
struct Session : benchsupport::Session {
    benchsupport::TempDatabase temp;

    Session() {
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("register_journal_month.fdb"), buildMonth));
        temp = benchsupport::StartTempDatabase(folder.path());
        // Opening the databases reads the stored active month back; the benchmark's month is March.
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
    }
};

// Every account but each fiftieth is a balance account.
constexpr int kPrinted = kLines - kLines / 50;

// Prepares the journal anew in each pass on the same pair of databases. Line i belongs to account
// i mod 500, so the lines of kind P accounts are those where i is a multiple of 50: 1,000 of them,
// which leaves 49,000 expected.
void BM_RegisterJournalPrepared(benchmark::State& state) {
    Session s;
    size_t lines = 0;
    for (auto _ : state) {
        const ledger_reports::printouts::RegisterJournal j =
            ledger_reports::printouts::PrepareRegisterJournal(
                s.dm.IBDatabaseZORV(), *s.temp, 7, ledger_reports::printouts::JournalRange::Current(false));
        lines = j.lines.rows.size();
    }
    // Checked outside the loop, so the check is not timed; a wrong count marks the result as an
    // error instead of reporting a time for less work.
    if (lines != kPrinted) state.SkipWithError("not every line was read");
}

// Reads the ledger table alone, without looking at the kind of account, so it expects all 50,000
// lines and not the 49,000 of the prepared journal.
void BM_RawJournalLines(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT * FROM FK_") + year() +
                     QStringLiteral(" WHERE ROKMC=:P AND REJ=7 AND TYP_FK='1' ORDER BY LP_DZIENNIK"));
            // The month is bound, while the year in the table name has to be part of the text.
            q.setParam(QStringLiteral("P"), period());
            lines = benchsupport::ReadRows(q);
        });
    }
    if (lines != kLines) state.SkipWithError("not every line was read");
}

// The layout and the PDF of the prepared journal, reported apart.
void BM_RegisterJournalPdf(benchmark::State& state) {
    Session s;
    // Prepared once ahead of the loop, which keeps the database work out of the measured time.
    const ledger_reports::printouts::RegisterJournal j = ledger_reports::printouts::PrepareRegisterJournal(
        s.dm.IBDatabaseZORV(), *s.temp, 7, ledger_reports::printouts::JournalRange::Current(false));
    const QString pdf = s.folder.path() + QStringLiteral("journal.pdf");
    for (auto _ : state) {
        // Made inside the loop on purpose: building the layout is part of what is timed. Each pass
        // writes to the same PDF path.
        ledger_reports::printouts::TfmQRdziennik layout(j);
        QString error;
        if (!report::writePdf(layout.composite(), pdf, &error)) state.SkipWithError("PDF not written");
    }
}

// Fixed iteration counts stop the library from repeating these long runs until its own time goal
// is met.
BENCHMARK(BM_RegisterJournalPrepared)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawJournalLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegisterJournalPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
