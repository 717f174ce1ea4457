// A DBF posting note of 20,000 rows read into the ledger of the active month
// (the earlier reading reversed and removed, each line inserted with its
// monthly balance), against deleting and inserting the same ledger rows raw
// with one balance-procedure call per row (goal: at most 1.5 times as long).
#include "bench/BenchDbMain.h"
#include "bench/WriterCopy.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/OtherSystemNotes.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/StoredProc.h"
#include "platform/dbase/Dbase.h"
#include "tests/support/writer/WriterFixture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Must stay even: two neighbouring rows make one document, so an odd count would leave the last
// document without its revenue line.
constexpr int kRows = 20000;
// The SQL texts below write this number as a literal 30, both where the register is created and
// where its ledger rows are deleted and inserted, so a change here has to be made there too.
constexpr int kRegister = 30;

QString period() {
    return writertest::year() + QStringLiteral(".05");
}

QString ledgerTable() {
    return QStringLiteral("FK_") + writertest::year();
}

// One ledger line. noteRows() fills one of the two amounts and leaves the other
// default-constructed.
struct Row {
    QString account;
    core::Money debit, credit;
};

// Pairs of a receivable of 500 accounts and a revenue of 20.
std::vector<Row> noteRows() {
    std::vector<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        // The i / 2 gives both lines of a pair the same amount, so debit equals credit in each
        // document. Rows 10 and 11 share i / 2 = 5 and get 10500 cents, 105.00; the amounts run
        // from 100.00 to 196.00 and start again after 97 pairs.
        const core::Money amount = core::Money::fromCents(10000 + (i / 2 % 97) * 100);
        // Even rows debit the receivable and odd rows credit the revenue. Row 10 gives 201-005,
        // padded to three digits, and row 11 gives 705 without padding; row 39 gives 7019.
        if (i % 2 == 0)
            rows.push_back({QStringLiteral("201-%1").arg(i / 2 % 500, 3, 10, QChar(u'0')), amount, {}});
        else
            rows.push_back({QStringLiteral("70%1").arg(i / 2 % 20), {}, amount});
    }
    return rows;
}

// Adds register 30 and the note file to the month copy. The file lies in the copy's own directory,
// so each benchmark reads its own.
struct Copy : benchsupport::WriterMonthCopy {
    QString notePath;
    Copy() {
        fb::execute(dm.IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (30, 'Noty', 'D')"));
        notePath = dir.path() + QStringLiteral("/NOTA05.dbf");
        dbase::Writer w;
        // The append below gives its values by position, so this field order and the order there
        // must change together.
        w.create(notePath, {},
                 {{"KONTO", 'C', 20, 0},
                  {"KWOTA_WN", 'N', 12, 2},
                  {"KWOTA_MA", 'N', 12, 2},
                  {"TRESC", 'C', 40, 0},
                  {"NR_DOWODU", 'C', 20, 0},
                  {"DATA", 'D', 8, 0},
                  {"KOD", 'N', 6, 0}});
        int i = 0;
        for (const Row& r : noteRows()) {
            // The date is built as a yyyymmdd number: for the year 2024 row 30 gives 20240000 +
            // 500 + 2 + 1 = 20240503. The day stays within 1 to 28. It follows i and not i / 2, so
            // the two lines of a document fall on different days, as they do in the raw case.
            w.append({r.account.toLatin1(), r.debit.toString().toLatin1(), r.credit.toString().toLatin1(),
                      "sprzeda\xa7", QByteArray("FV/") + QByteArray::number(i / 2),
                      QByteArray::number(writertest::year().toInt() * 10000 + 500 + i % 28 + 1),
                      QByteArray::number(i / 2 % 500)});
            ++i;
        }
        w.finish();
    }
};

void BM_ReadDbfNote(benchmark::State& state) {
    // The copy is made once, outside the loop, so from the second iteration on the reading meets
    // the ledger rows of the one before.
    auto copy = std::make_unique<Copy>();
    core::TdmZapis zapis(copy->dm.IBDatabaseZORV());
    ledger::notes::NoteEntry entry;
    entry.KLUCZ = 1;
    entry.REJ = kRegister;
    for (auto _ : state) {
        // A new table object each time puts opening the file inside the measured time. When open
        // fails, ReadNote is not called.
        core::LocalTable note;
        if (!note.open(copy->notePath) || !ledger::notes::ReadNote(copy->dm, zapis, entry, note))
            state.SkipWithError("the note was not read");
    }
}

void BM_RawInsertsWithBalances(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    fb::Database& db = copy->dm.IBDatabaseZORV();
    const std::vector<Row> rows = noteRows();
    for (auto _ : state) {
        // The delete, the inserts and the balance calls share one transaction, so an iteration
        // pays for a single commit.
        fb::Transaction tr(db);
        tr.start();
        // Clears the rows of the previous iteration, so the ledger holds one set of the note's
        // lines at each commit.
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ") + ledgerTable() + QStringLiteral(" WHERE REJ = 30"));
        fb::Query q(db, tr);
        // The text is set once and the loop just binds new values. DATA occurs three times in the
        // text but is bound once, by name.
        q.setSql(QStringLiteral("INSERT INTO ") + ledgerTable() +
                 QStringLiteral(
                     " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, "
                     "TYP_FK, NR_DOWODU, TRESC, DATA, DATA_FAKTURY, DATA_WPLYWU, KOD, KOMPUTER, "
                     "NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RODZ_REK) VALUES (:ROKMC, 30, :LP, :KONTO, :WN, "
                     ":MA, 0, 0, '', '1', :NRDOW, 'sprzedaż', :DATA, :DATA, :DATA, :KOD, 1, 1, 0, 0, "
                     "'PK', 5)"));
        fb::StoredProc sp(db, tr);
        sp.setName(QStringLiteral("P_AKTUFKMIES") + writertest::year());
        int lp = 0;
        for (const Row& r : rows) {
            q.setParam(QStringLiteral("ROKMC"), period());
            q.setParam(QStringLiteral("LP"), lp + 1);
            q.setParam(QStringLiteral("KONTO"), r.account);
            q.setParam(QStringLiteral("WN"), r.debit);
            q.setParam(QStringLiteral("MA"), r.credit);
            q.setParam(QStringLiteral("NRDOW"), QStringLiteral("FV/") + QString::number(lp / 2));
            q.setParam(QStringLiteral("DATA"), QDate(writertest::year().toInt(), 5, lp % 28 + 1));
            q.setParam(QStringLiteral("KOD"), lp / 2 % 500);
            q.execute();
            sp.setParam(QStringLiteral("PKONTO"), r.account);
            sp.setParam(QStringLiteral("PROKMC"), period());
            sp.setParam(QStringLiteral("PROBR"), 1);
            // The procedure gets its amounts as decimals with four places, unlike the insert,
            // which binds the Money values themselves.
            sp.setParam(QStringLiteral("PWN"), r.debit.toDecimal().rescaled(4));
            sp.setParam(QStringLiteral("PMA"), r.credit.toDecimal().rescaled(4));
            sp.setParam(QStringLiteral("PDODAJ"), 1);
            sp.execute();
            ++lp;
        }
        q.unprepare();
        tr.commit();
    }
}

BENCHMARK(BM_ReadDbfNote)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsertsWithBalances)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
