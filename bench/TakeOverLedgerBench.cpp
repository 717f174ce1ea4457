// Taking over a DOS ledger month of 50,000 lines against inserting the same
// rows with bound parameters in one transaction, values already in hand.
// Goal: the take-over within 1.5 times the straight inserts.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/dbase/Dbase.h"
#include "takeover/common/TakeOver.h"
#include "takeover/items/Ledger.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// The line number also becomes LP, so the count is bounded by the six digits of that field in the
// month's file.
constexpr int Lines = 50000;

// The year is taken from the clock and goes into the folder name, the table name FK_ plus year,
// and the period. The template must therefore hold a ledger table for the current year.
QString year() {
    return QString::number(QDate::currentDate().year());
}

struct Db : benchsupport::Session {
    Db() {
        benchsupport::ResetStationLoginGlobals();
        core::g().IsAdministrator = true;
        OpenCopy(testsupport::templateDatabase(), QStringLiteral("ledger.fdb"));
        core::g().ActiveMonth = QStringLiteral("05") + year();
        core::g().ActiveYear = year();
    }
};

QDate day(int i) {
    return QDate(QDate::currentDate().year(), 5, 1 + i % 28);
}

// The month's file: lines of ten registers, each with its invoice.
void writeMonth(const QString& folder) {
    const QString y = year();
    // The folder ends in two digits of the year and the file name in one. For 2031 the path is
    // DANE_05.31/FK051.DBF.
    const QString dir = folder + QStringLiteral("DANE_05.") + y.right(2);
    QDir().mkpath(dir);
    dbase::Writer w;
    w.create(dir + QStringLiteral("/FK05") + y.right(1) + QStringLiteral(".DBF"), {},
             {{"NR_PK", 'N', 3, 0},
              {"LP", 'N', 6, 0},
              {"KONTO", 'C', 20, 0},
              {"KWOTA_WN", 'N', 14, 2},
              {"KWOTA_MA", 'N', 14, 2},
              {"TYP_FK", 'N', 1, 0},
              {"NUMFAK", 'C', 20, 0},
              {"TRESC", 'C', 40, 0},
              {"DATA", 'D', 8, 0},
              {"DATAF", 'D', 8, 0},
              {"KOD", 'N', 6, 0},
              {"KOLREJ", 'N', 4, 0},
              {"END", 'N', 1, 0}});
    for (int i = 0; i < Lines; ++i) {
        // A dBase date field holds eight digits, year first, without separators. The same text
        // serves both DATA and DATAF.
        const QByteArray date = day(i).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        w.append({QByteArray::number(i % 10 + 1), QByteArray::number(i), "201-" + QByteArray::number(i % 300),
                  "123.45", "0.00", "1", "FV/" + QByteArray::number(i / 3), "Sprzedaz towarow", date, date,
                  QByteArray::number(i % 500), QByteArray::number(i % 5 + 1), "1"});
    }
    w.finish();
}

// The file is written before timing starts, so the loop measures reading, converting and storing
// but not the making of the data.
void BM_TakeOverLedgerMonth(benchmark::State& state) {
    Db d;
    writeMonth(d.folder.path() + QStringLiteral("DOS/"));
    // Declared after d, the take-over is destroyed before the database module it was built on, so
    // this Db needs no destructor of its own.
    takeover::TakeOver t(d.dm);
    t.FolderText = d.folder.path() + QStringLiteral("DOS/");
    for (auto _ : state)
        if (!takeover::TakeOverLedgerMonth(t, 5)) state.SkipWithError("the take-over failed");
}

void BM_StraightInserts(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    // ROKMC holds the year, a dot and a two-digit month, such as 2031.05. The same text picks the
    // rows to delete and marks the new ones.
    const QString period = year() + QStringLiteral(".05");
    // 12345 with scale 2 is 123.45, the debit amount in the file; the credit side is zero in both.
    const core::Decimal amount(12345, 2), zero(0, 2);
    for (auto _ : state) {
        fb::Transaction tr(db);
        // Only the rows of the benchmark's month are removed, so the other months of the year's
        // table stay as the template has them. It runs in the insert transaction, and its cost
        // counts towards the time.
        fb::execute(db, tr, QStringLiteral("DELETE FROM FK_") + year() + QStringLiteral(" WHERE ROKMC=:P"),
                    {{"P", period}});
        fb::Query q(db, tr);
        // :DF fills three date columns from one bound value. Columns that never vary are literals
        // in the text, which leaves fewer parameters to bind for each row.
        q.setSql(
            QStringLiteral("INSERT INTO FK_") + year() +
            QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NUMFAK, TRESC, DATA, "
                           "DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, KOD, KOL_REJ, KSIEGOWANE, NR_PACZKI, "
                           "NR_PACZKI2) VALUES (:ROKMC, :REJ, :LP, :KONTO, :WN, :MA, '1', :NUMFAK, :TRESC, "
                           ":DATA, :DF, :DF, :DF, :KOD, :KOL, 'T', 0, 0)"));
        // The expressions repeat those of writeMonth, so line i carries the same register,
        // account, invoice and date here as in the file. A change to one loop has to be made in
        // the other too.
        for (int i = 0; i < Lines; ++i) {
            q.setParam(QStringLiteral("ROKMC"), period);
            q.setParam(QStringLiteral("REJ"), i % 10 + 1);
            q.setParam(QStringLiteral("LP"), i);
            q.setParam(QStringLiteral("KONTO"), QStringLiteral("201-") + QString::number(i % 300));
            q.setParam(QStringLiteral("WN"), amount);
            q.setParam(QStringLiteral("MA"), zero);
            q.setParam(QStringLiteral("NUMFAK"), QStringLiteral("FV/") + QString::number(i / 3));
            q.setParam(QStringLiteral("TRESC"), QStringLiteral("Sprzedaz towarow"));
            q.setParam(QStringLiteral("DATA"), day(i));
            q.setParam(QStringLiteral("DF"), day(i));
            q.setParam(QStringLiteral("KOD"), i % 500);
            q.setParam(QStringLiteral("KOL"), 1220);
            q.execute();
        }
        // The commit lies inside the loop, so making the rows permanent is part of the measured
        // time.
        tr.commit();
    }
}

BENCHMARK(BM_TakeOverLedgerMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
