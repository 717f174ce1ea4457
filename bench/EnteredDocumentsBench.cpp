// The entered-documents printout over 50,000 ledger lines in 20 registers:
// the full preparation (each register's accounts and subtotal rows in the
// temporary database, the lines with their account names, the layout)
// against the raw grouped account query of the same lines. The goal is
// within twice. Each side runs once untimed before it is measured, so that
// both are measured warm: a first run also pays for the engine's page cache
// and the process's fresh memory.
#include "bench/BenchDbMain.h"
#include "bench/BenchModules.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "ledger_reports/documents/EnteredDocuments.h"
#include "platform/db/Statements.h"
#include "tests/support/procs/ProcFixture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Fills a month of ledger lines and times preparing the full printout, a grouped account query and
// a plain read of the lines. Each benchmark opens its own Session on a copy of the generated
// database and passes a lambda to MeasureWarm, which returns the row or line count that the lambda
// produced. That count is then checked, so a run that read too little is reported as an error. The
// fill spreads registers, accounts and amounts by the line number, so the three constants together
// decide the shape of the data.
constexpr int kLines = 50000;
constexpr int kRegisters = 20;
// Because 20 divides 500, an account always meets the same register: line i and line i + 500 agree
// in both. So each register has 25 accounts, and each account has 100 lines.
constexpr int kAccounts = 500;

QString year() {
    return accprocs::templateYear();
}
QString period() {
    return year() + QStringLiteral(".03");
}
// Builds numbers such as 704-123 for a = 123: 123 % 9 + 1 = 7, 123 % 7 = 4 padded to 04, then a
// itself in three digits. The last part keeps the accounts distinct.
QString account(int a) {
    return QStringLiteral("%1%2-%3").arg(a % 9 + 1).arg(a % 7, 2, 10, QChar(u'0')).arg(a, 3, 10, QChar(u'0'));
}

void buildMonth(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            for (int r = 1; r <= kRegisters; ++r)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (:R, :N, 'D', '')"),
                    {{QStringLiteral("R"), r}, {QStringLiteral("N"), QStringLiteral("Rejestr %1").arg(r)}});
            // The first digit of an account runs from 1 to 9, so each group that account() can
            // produce gets its row here.
            for (int g = 1; g <= 9; ++g)
                fb::execute(db, tr,
                            QStringLiteral("INSERT INTO ALGSUM (ZESPOL_KONT, JAK_SUMOWAC) VALUES (:G, 'x+')"),
                            {{QStringLiteral("G"), QString::number(g)}});
            fb::Query m(db, tr);
            m.setSql(QStringLiteral("INSERT INTO FKMIES") + year() +
                     QStringLiteral(" (KONTO, ROKMC, TYP, NAZWA) VALUES (:K, :P, 'B', :N)"));
            // Prepared once and run again for each account with new values; the ledger insert
            // below does the same for its 50,000 lines.
            m.prepare();
            for (int a = 0; a < kAccounts; ++a) {
                m.setParam(QStringLiteral("K"), account(a));
                m.setParam(QStringLiteral("P"), period());
                m.setParam(QStringLiteral("N"), QStringLiteral("Konto %1").arg(a));
                m.execute();
            }
            fb::Query q(db, tr);
            // NR appears twice in the values, so a single setParam fills both NR_DOWODU and
            // NR_DOK.
            q.setSql(
                QStringLiteral("INSERT INTO FK_") + year() +
                QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, NR_DOK, DATA, "
                               "TYP_FK, TRESC) VALUES (:ROKMC, :REJ, :LP, :KONTO, :WN, :MA, :NR, :NR, :DATA, "
                               "'1', 'Polecenie księgowania')"));
            q.prepare();
            for (int i = 0; i < kLines; ++i) {
                q.setParam(QStringLiteral("ROKMC"), period());
                q.setParam(QStringLiteral("REJ"), i % kRegisters + 1);
                q.setParam(QStringLiteral("LP"), i + 1);
                q.setParam(QStringLiteral("KONTO"), account(i % kAccounts));
                // Odd lines carry 12.34 in KWOTA_WN and even ones 12.34 in KWOTA_MA. As 500 is
                // even, an account stays on one side, and its 100 lines sum to 1,234.00 there.
                q.setParam(QStringLiteral("WN"), core::Money::fromCents(i % 2 ? 1234 : 0));
                q.setParam(QStringLiteral("MA"), core::Money::fromCents(i % 2 ? 0 : 1234));
                q.setParam(QStringLiteral("NR"), QStringLiteral("PK/%1").arg(i / 10));
                q.setParam(QStringLiteral("DATA"), QDate(year().toInt(), 3, i % 28 + 1));
                q.execute();
            }
        });
    });
}

struct Session : benchsupport::Session {
    // As a member of the derived struct it is destroyed before the base, and so before the folder
    // it was started with.
    benchsupport::TempDatabase temp;

    Session() {
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("entered_documents_month.fdb"), buildMonth));
        temp = benchsupport::StartTempDatabase(folder.path());
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
    }
};

void BM_EnteredDocumentsPrepared(benchmark::State& state) {
    Session s;
    ledger_reports::documents::Choices c;
    c.wholeMonth = true;
    for (int r = 1; r <= kRegisters; ++r)
        c.registers << r;
    // One full preparation, from the reading to the finished layout. It returns the number of
    // lines so that the work can be checked after the measurement.
    const auto run = [&] {
        size_t lines = 0;
        ledger_reports::documents::FullPrintout p =
            ledger_reports::documents::PrepareFullPrintout(s.dm, *s.temp, c);
        // Counted before the printout is moved into the layout below; after the move its registers
        // can no longer be relied on.
        for (const auto& reg : p.registers)
            lines += reg.lines.rows.size();
        ledger_reports::documents::TfmQRwDokFk layout(std::move(p));
        // Uses the layout's result, so the compiler cannot drop the work of building it.
        benchmark::DoNotOptimize(layout.composite().reports.size());
        return lines;
    };
    const size_t lines = benchsupport::MeasureWarm(state, run);
    if (lines != kLines) state.SkipWithError("not every line was read");
}

void BM_RawGroupedAccounts(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const auto run = [&] {
        int rows = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral("SELECT REJ, KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM FK_") + year() +
                QStringLiteral(" WHERE ROKMC=:P AND TYP_FK='1' GROUP BY REJ, KONTO ORDER BY REJ, KONTO"));
            q.setParam(QStringLiteral("P"), period());
            rows = benchsupport::ReadRows(q);
        });
        return rows;
    };
    const int rows = benchsupport::MeasureWarm(state, run);
    // Only an empty result is refused; the fill gives 500 groups, one for each account, since no
    // account occurs in two registers.
    if (rows == 0) state.SkipWithError("no rows");
}

// The floor under any printout of every line: the same lines read raw,
// unsorted (0) and in the voucher order (1), with no join and no layout.
void BM_RawLines(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // The benchmark argument chooses the variant. The difference between the two times is the cost
    // of the ORDER BY, as the rest of the statement is the same.
    const bool sorted = state.range(0) != 0;
    const auto run = [&] {
        int rows = 0;
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                         "Select F.REJ,F.LP_REJ,F.KONTO,F.KWOTA_WN,F.KWOTA_MA,F.DATA,F.NR_DOWODU,F.NUMFAK,"
                         "F.NR_DOK,F.DATA_FAKTURY,F.DATA_WPLYWU,F.TRESC FROM FK_") +
                     year() + QStringLiteral(" F WHERE ROKMC=:P AND TYP_FK='1'") +
                     (sorted ? QStringLiteral(" ORDER BY F.NR_DOWODU,F.DATA,F.NR_DOK,F.KONTO") : QString()));
            q.setParam(QStringLiteral("P"), period());
            rows = benchsupport::ReadRows(q);
        });
        return rows;
    };
    const int rows = benchsupport::MeasureWarm(state, run);
    if (rows != kLines) state.SkipWithError("not every line was read");
}
// Registers two runs, with argument 0 for unsorted and 1 for sorted, each with three timed
// iterations.
BENCHMARK(BM_RawLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnteredDocumentsPrepared)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawGroupedAccounts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
