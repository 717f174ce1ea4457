// Taking over 50,000 items with three price columns against inserting the
// same rows with bound parameters in one transaction, values already in hand.
// Goal: the take-over within 1.5 times the straight inserts.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "takeover/common/TakeOver.h"
#include "takeover/common/Writing.h"
#include "takeover/items/Items.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// Both benchmarks loop to this count, so the file and the inserted rows stay equal in number.
// Codes run from A0 to A49999, at most six characters, which fits the ten-wide ASORT field.
constexpr int Items = 50000;
// A year the template does not hold: its items table is made with the price
// columns of the price names below.
const QString kYear = QStringLiteral("2031");

// Each benchmark builds its own Db, so neither sees the other's rows. The take-over is built on
// the session's dm, hence it is created after OpenCopy and dropped before the base class is torn
// down.
struct Db : benchsupport::Session {
    std::unique_ptr<takeover::TakeOver> t;
    Db() {
        benchsupport::ResetStationLoginGlobals();
        core::g().IsAdministrator = true;
        OpenCopy(testsupport::templateDatabase(), QStringLiteral("items.fdb"));
        core::g().ActiveMonth = QStringLiteral("05") + kYear;
        core::g().ActiveYear = kYear;
        fb::Database& db = dm.IBDatabaseZORV();
        // The price names are cleared first so that exactly the ids 1 to 3 remain. This has to
        // come before EnsureYearTables, which makes the 2031 items table with one set of price
        // columns for each name.
        fb::execute(db, QStringLiteral("DELETE FROM NAZCENY"));
        for (int p = 1; p <= 3; ++p)
            fb::execute(db, QStringLiteral("INSERT INTO NAZCENY (ID, LP, NAZWA) VALUES (:ID, :ID, 'Cena')"),
                        {{QStringLiteral("ID"), QString::number(p)}});
        t = std::make_unique<takeover::TakeOver>(dm);
        t->FolderText = folder.path() + QStringLiteral("DOS/");
        takeover::EnsureYearTables(*t, kYear, {QStringLiteral("KARTAS")});
    }
    ~Db() { t.reset(); }
};

// The folder is joined to the directory name without a separator, so it must end in a slash, as
// FolderText does.
void writeItems(const QString& folder) {
    const QString dir = folder + QStringLiteral("ROK") + kYear;
    QDir().mkpath(dir);
    dbase::Writer w;
    // The field order here is the order in which the values of each appended row must stand.
    // Numbers are handed over as text, so "10.00" goes into a field of width 12 with two decimals.
    w.create(dir + QStringLiteral("/ASOR_.DBF"), {},
             {{"ASORT", 'C', 10, 0},
              {"NAZWA", 'C', 40, 0},
              {"JM", 'C', 3, 0},
              {"PKWIU", 'C', 20, 0},
              {"GRUPA", 'N', 3, 0},
              {"PPO", 'N', 3, 0},
              {"PRZELICZ", 'N', 10, 4},
              {"CENA_1", 'N', 12, 2},
              {"CENA_2", 'N', 12, 2},
              {"CENA_3", 'N', 12, 2}});
    for (int i = 0; i < Items; ++i)
        w.append({"A" + QByteArray::number(i), "Towar " + QByteArray::number(i), "szt", "15.11.12", "7", "23",
                  "1", "10.00", "11.00", "12.00"});
    w.finish();
}

// Writing the file is setup and stays outside the timed loop. The iterations read that same file
// again into the same database.
void BM_TakeOverItems(benchmark::State& state) {
    Db d;
    writeItems(d.folder.path() + QStringLiteral("DOS/"));
    d.t->Source = takeover::SourceKind::Dbase;
    for (auto _ : state)
        if (!takeover::TakeOverItems(*d.t)) state.SkipWithError("the take-over failed");
}

void BM_StraightInserts(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    // A Decimal is given as its digits and its scale: 10000 with scale 4 is 1.0000, and 1100 with
    // scale 2 is 11.00. These match the PRZELICZ and CENA values written to the file.
    const core::Decimal one(10000, 4), p1(1000, 2), p2(1100, 2), p3(1200, 2), zero(0, 2);
    for (auto _ : state) {
        fb::Transaction tr(db);
        // The delete shares the transaction with the inserts and is timed with them. Without it
        // the rows of each iteration would pile up on those of the one before.
        fb::execute(db, tr, QStringLiteral("DELETE FROM KARTAS") + kYear);
        fb::Query q(db, tr);
        // The statement text is set once for each transaction and only parameter values change
        // between rows. :Z stands in three places, the old prices, but is set by one call.
        q.setSql(
            QStringLiteral("INSERT INTO KARTAS") + kYear +
            QStringLiteral(" (ASORT, NAZWA, JM, PKWIU, GRUPA, KOD_VAT, STAWKA_VAT, PRZELICZ, CENA_1, "
                           "OLDCENA_1, CENA_2, OLDCENA_2, CENA_3, OLDCENA_3, WYBOR, NIEAKTYWNY) VALUES "
                           "(:ASORT, :NAZWA, 'szt', '15.11.12', '007', '23', 23, :P, :C1, :Z, :C2, :Z, :C3, "
                           ":Z, 0, 0)"));
        for (int i = 0; i < Items; ++i) {
            q.setParam(QStringLiteral("ASORT"), QStringLiteral("A") + QString::number(i));
            q.setParam(QStringLiteral("NAZWA"), QStringLiteral("Towar ") + QString::number(i));
            q.setParam(QStringLiteral("P"), one);
            q.setParam(QStringLiteral("C1"), p1);
            q.setParam(QStringLiteral("C2"), p2);
            q.setParam(QStringLiteral("C3"), p3);
            q.setParam(QStringLiteral("Z"), zero);
            q.execute();
        }
        tr.commit();
    }
}

// A fixed count stops the library from choosing its own number of iterations, which would be
// costly at 50,000 rows each.
BENCHMARK(BM_TakeOverItems)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
