// Reading a per-transaction card settlement file of 20,000 transactions
// (40,001 rows with the totals row) against inserting the same rows with
// bound parameters in one transaction, values already in hand. Goal: the
// read within 2 times the straight inserts.
#include "bank/cards/CardSettlement.h"
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The read gets one TR line per transaction. The straight inserts make two rows of each, a TR and
// a DK, plus one closing row: 2 * 20,000 + 1 = 40,001.
constexpr int Transactions = 20000;

// The option is switched on before EnsureAuxiliaryTables runs, and the overrides are cleared at
// the end of the build. Db therefore has to switch it on again for the benchmark itself.
QString cardsDatabase() {
    return testsupport::databaseBuiltOnce(QStringLiteral("bench_cards.fdb"), [](const QString& path) {
        testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
            core::setProfileOption(QStringLiteral("UsesPolcardImport"), true);
            schema::TdmStartBazy start;
            start.EnsureAuxiliaryTables(dm);
            core::clearProfileOverrides();
        });
    });
}

// The remainder keeps the day between 1 and 28: i = 0 gives 1 March, 27 gives 28 March, 28 starts
// again at 1 March. The month has to stay March, since Db makes that the active month.
QDate day(int i) {
    return QDate(QDate::currentDate().year(), 3, 1 + i % 28);
}

// The order of the members matters. The path is built from wf, so wf must be declared first, and
// since members go in reverse order, dm is destroyed before the scripted interaction and the
// working folder.
struct Db {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    QString path = wf.path() + QStringLiteral("cards.fdb");
    core::TdmBazaFB dm;
    Db() {
        // Each benchmark writes to its own copy, so rows from one don't reach the other through
        // the shared file. The copy takes over the source's permissions, hence the owner's write
        // right is set explicitly before the database is opened.
        QFile::copy(cardsDatabase(), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::ParamStore().StationNumber = 1;
        core::setDmBazaFB(&dm);
        dm.OpenDatabase(QString(), path, QString(), false);
        core::setProfileOption(QStringLiteral("UsesPolcardImport"), true);
        // Month and year are joined without a separator, for example 032025 in 2025, and agree
        // with the dates day() produces.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(QDate::currentDate().year());
        core::g().ActiveYear = QString::number(QDate::currentDate().year());
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while dm
    // still exists.
    ~Db() { core::setDmBazaFB(nullptr); }
};

// Opening for writing alone truncates, so each call leaves a full, fresh file: one HD line, one TM
// line, then a TR line per transaction. The amounts agree with each other, 100.00 less 1.50 being
// 98.50, and the running number i keeps the lines distinct.
void writeFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("HD,ROZLICZENIE\r\nTM,P1,1,2,3,4,5,6,Sklep,Długa,1,00-001,Warszawa\r\n");
    for (int i = 0; i < Transactions; ++i)
        f.write(QStringLiteral("TR,%1,A,%2,P1,5,6,7,100.00,1.50,98.50,11,12,13,14,4111111111111111\r\n")
                    .arg(i)
                    .arg(day(i).toString(QStringLiteral("yyyyMMdd")))
                    .toUtf8());
}

void BM_ReadPerTransactionFile(benchmark::State& state) {
    Db d;
    bank::cards::CardSettlement cards(d.dm.IBDatabaseZORV());
    cards.mode = 2;
    bank::cards::CardReadOptions options;
    options.path = d.wf.path() + QStringLiteral("karty.txt");
    // Writing the file falls in the paused part, so only ReadCsvFile is timed.
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(options.path);
        state.ResumeTiming();
        if (!cards.ReadCsvFile(options)) state.SkipWithError("the read failed");
    }
}

void BM_StraightInserts(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    // The second argument is the number of decimal places: 985000 with 4 is 98.5, the same net
    // amount as in the file, beside 100 gross and 1.5 commission.
    const core::Decimal net(985000, 4), gross(1000000, 4), commission(15000, 4);
    for (auto _ : state) {
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("INSERT INTO TEMP_POLCARD (NR_PACZKI, REJ, TYP, TYP_REK, DATA, KWOTA, "
                                "KWOTA_NALEZ, OBROT, PROWIZJA, "
                                "KWOTA_SUR, KWOTA_TOW, NR_PUNKTU, MIASTO, ADRES, NR_KARTY, PLIK) VALUES (0, "
                                "NULL, :TYP, :TYP_REK, :DATA, "
                                ":KWOTA, :KWOTA, :OBROT, :PROWIZJA, 0, 0, 'P1', '', 'Sklep Długa 1 00-001 "
                                "Warszawa', :NR_KARTY, 'B')"));
        // One prepared text serves both kinds of row. KWOTA occurs twice in it, so a single value
        // fills both KWOTA and KWOTA_NALEZ.
        const auto row = [&](const char* kind, const char* type, const QDate& date) {
            q.setParam(QStringLiteral("TYP"), QString::fromLatin1(kind));
            q.setParam(QStringLiteral("TYP_REK"), QString::fromLatin1(type));
            q.setParam(QStringLiteral("DATA"), date);
            q.setParam(QStringLiteral("KWOTA"), net);
            q.setParam(QStringLiteral("OBROT"), gross);
            q.setParam(QStringLiteral("PROWIZJA"), commission);
            q.setParam(QStringLiteral("NR_KARTY"), QStringLiteral("************1111"));
            q.execute();
        };
        for (int i = 0; i < Transactions; ++i) {
            row("TRANS", "TR", day(i));
            row("TRANS", "DK", day(i));
        }
        // The closing row takes the last transaction's date: 19,999 % 28 is 7, so 8 March.
        row("PRZEL", "PR", day(Transactions - 1));
        // The commit is inside the timed loop. The table isn't emptied between iterations, so the
        // third one starts with 80,002 more rows than the first.
        tr.commit();
    }
}

BENCHMARK(BM_ReadPerTransactionFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
