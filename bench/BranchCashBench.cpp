// A branch cash file of 20,000 rows taken over into the ledger of the active
// month (the previous take-over removed, every line inserted, the half of
// them that pay a contractor's invoice booked on its settlement row, the
// month's balances rebuilt), against inserting the same ledger rows raw with
// bound parameters (goal: at most three times as long).
#include "bench/BenchDbMain.h"
#include "bench/WriterCopy.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/BranchTakeOver.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "tests/support/writer/WriterFixture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the take-over of a branch cash file against raw inserts of the same ledger rows.
// cashRows(), invoiceOf() and dayOf() derive everything from the row index, so the file, the
// invoices it pays and the raw rows agree without sharing any stored data. Copy lays down the
// invoices and writes the file before the clock starts. Both benchmarks keep one copy for their
// two passes, so the second pass finds the rows of the first and has to remove them.
constexpr int kRows = 20000;
constexpr int kRegister = 31;

QString period() {
    return writertest::year() + QStringLiteral(".05");
}

// The days go from 1 to 28 and start again: row 27 falls on 28 May, row 28 on 1 May. The two rows
// of a pair therefore lie on neighbouring days, except where the count starts again between pairs.
QDate dayOf(int i) {
    return QDate(writertest::year().toInt(), 5, i % 28 + 1);
}

// Pairs of a contractor's payment on 201-<kod> and the cash account's line.
struct Row {
    QString account;
    core::Money debit, credit;
    int kod;
};

std::vector<Row> cashRows() {
    std::vector<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        // i / 2 is the number of the pair, so both of its rows get the same amount, from 100.00 to
        // 196.00 in whole steps. Pair 97 (rows 194 and 195) is back at 100.00.
        const core::Money amount = core::Money::fromCents(10000 + (i / 2 % 97) * 100);
        // Contractors 1 to 500 take turns, which gives each of them 20 of the 10,000 payments. The
        // cash account's row carries 0, as it belongs to no contractor.
        const int kod = i / 2 % 500 + 1;
        if (i % 2 == 0)
            rows.push_back({QStringLiteral("201-%1").arg(kod), {}, amount, kod});
        else
            rows.push_back({QStringLiteral("100"), amount, {}, 0});
    }
    return rows;
}

// Both rows of a pair get the same number: rows 6 and 7 give FV/3. The numbers FV/0 to FV/9999 are
// not repeated within the file.
QByteArray invoiceOf(int i) {
    return QByteArray("FV/") + QByteArray::number(i / 2);
}

struct Copy : benchsupport::WriterMonthCopy {
    QString filePath;
    Copy() {
        fb::Database& db = dm.IBDatabaseZORV();
        // The head office's invoices that the payments settle.
        fb::Transaction tr(db);
        tr.start();
        fb::Query inv(db, tr);
        inv.setSql(
            QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA) VALUES "
                           "(:KOD, 2, :NUMFAK, :DATA, :WARTOSC, 0)"));
        const std::vector<Row> rows = cashRows();
        // Steps by two to visit the payment rows alone. The invoice takes its contractor, number,
        // date and value from the payment row, so each payment matches one invoice and covers it
        // in full.
        for (int i = 0; i < kRows; i += 2) {
            inv.setParam(QStringLiteral("KOD"), rows[i].kod);
            inv.setParam(QStringLiteral("NUMFAK"), QString::fromLatin1(invoiceOf(i)));
            inv.setParam(QStringLiteral("DATA"), dayOf(i));
            inv.setParam(QStringLiteral("WARTOSC"), rows[i].credit);
            inv.execute();
        }
        inv.unprepare();
        // Committed here, so the invoices are in the database before a benchmark starts its own
        // transactions.
        tr.commit();

        // The 05 in the name is the same month as in period() and dayOf().
        filePath = dir.path() + QStringLiteral("/KASA05.dbf");
        dbase::Writer w;
        w.create(filePath, {},
                 {{"NR_PK", 'N', 3, 0},     {"DATA", 'D', 8, 0},       {"LP", 'N', 6, 0},
                  {"KONTO", 'C', 20, 0},    {"KWOTA_WN", 'N', 12, 2},  {"KWOTA_MA", 'N', 12, 2},
                  {"TYP_FK", 'N', 2, 0},    {"NR_DOWODU", 'C', 20, 0}, {"NUMFAK", 'C', 20, 0},
                  {"NUMPOFAK", 'C', 20, 0}, {"NRDOK", 'C', 20, 0},     {"DATAF", 'D', 8, 0},
                  {"DATA_ZAPL", 'D', 8, 0}, {"TERMZAPLA", 'D', 8, 0},  {"DATA_WPISU", 'D', 8, 0},
                  {"TRESC", 'C', 40, 0},    {"KOD", 'N', 6, 0},        {"OPERATOR", 'C', 12, 0},
                  {"WSK", 'N', 2, 0},       {"ROBR", 'N', 2, 0},       {"SYMBOL_DOK", 'C', 5, 0},
                  {"REJ", 'N', 3, 0},       {"KOMPUTER", 'N', 4, 0}});
        int i = 0;
        for (const Row& r : rows) {
            const QByteArray date = dayOf(i).toString(QStringLiteral("yyyyMMdd")).toLatin1();
            // The 23 values go by position and must stay in the order of the fields given to
            // create(). Dates are the eight digits a dBase D field holds. The row text is split
            // into two literals because a hex escape takes in all hex digits that follow, and the
            // letter a is one of them.
            w.append({"31",
                      date,
                      QByteArray::number(i + 1),
                      r.account.toLatin1(),
                      r.debit.toString().toLatin1(),
                      r.credit.toString().toLatin1(),
                      "1",
                      QByteArray("KP/") + QByteArray::number(i / 2),
                      invoiceOf(i),
                      "",
                      "",
                      date,
                      date,
                      date,
                      date,
                      QByteArray("wp\xb3"
                                 "ata"),
                      QByteArray::number(r.kod),
                      "KASJER",
                      "0",
                      "2",
                      "KP",
                      "31",
                      "3"});
            ++i;
        }
        w.finish();
    }
};

void BM_TakeOverCash(benchmark::State& state) {
    // Declared first and so destroyed last: zapis works on the database this copy holds.
    auto copy = std::make_unique<Copy>();
    core::TdmZapis zapis(copy->dm.IBDatabaseZORV());
    ledger::notes::NoteEntry entry;
    entry.ROBR = ledger::notes::kBranchCash;
    entry.REJ = kRegister;
    for (auto _ : state)
        if (!ledger::notes::TakeOverCash(copy->dm, zapis, entry, copy->filePath))
            state.SkipWithError("the cash file was not taken over");
}

void BM_RawLedgerInserts(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    fb::Database& db = copy->dm.IBDatabaseZORV();
    const std::vector<Row> rows = cashRows();
    const QString table = QStringLiteral("FK_") + writertest::year();
    for (auto _ : state) {
        fb::Transaction tr(db);
        tr.start();
        // Clears the register as the take-over does, so the second pass does not pile its rows on
        // top of the first. The delete and the 20,000 inserts share one transaction and one
        // commit.
        fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE REJ = 31"));
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("INSERT INTO ") + table +
                 QStringLiteral(
                     " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, "
                     "TYP_FK, NR_DOWODU, NUMFAK, TRESC, DATA, DATA_FAKTURY, DATA_WPLYWU, KOD, KOMPUTER, "
                     "OPERATOR, WSK, ROBR, SYMBOL_DOK, RODZ_REK) VALUES (:ROKMC, 31, :LP, :KONTO, :WN, "
                     ":MA, 0, 0, '', '1', :NRDOW, :NUMFAK, 'wpłata', :DATA, :DATA, :DATA, :KOD, 666, "
                     "'KASJER', 0, 2, 'KP', 0)"));
        // The row's index in cashRows(), counted from 0, because invoiceOf() and dayOf() expect it
        // so; the position stored is one higher, as in the file. It must go up after the row is
        // bound.
        int lp = 0;
        for (const Row& r : rows) {
            q.setParam(QStringLiteral("ROKMC"), period());
            q.setParam(QStringLiteral("LP"), lp + 1);
            q.setParam(QStringLiteral("KONTO"), r.account);
            q.setParam(QStringLiteral("WN"), r.debit);
            q.setParam(QStringLiteral("MA"), r.credit);
            q.setParam(QStringLiteral("NRDOW"), QStringLiteral("KP/") + QString::number(lp / 2));
            q.setParam(QStringLiteral("NUMFAK"), QString::fromLatin1(invoiceOf(lp)));
            q.setParam(QStringLiteral("DATA"), dayOf(lp));
            q.setParam(QStringLiteral("KOD"), r.kod);
            q.execute();
            ++lp;
        }
        q.unprepare();
        tr.commit();
    }
}

BENCHMARK(BM_TakeOverCash)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RawLedgerInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
