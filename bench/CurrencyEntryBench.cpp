// Saving 1,000 outflows of a currency register, each taken from three
// tranches and paying one invoice, against inserting the same BANKWAL,
// ZAPLATY and FK_ rows with bound parameters; one commit per entry both.
// Goal: the saves within 2 times the straight inserts. The month repair that
// follows each save is measured apart, over fewer entries.
#include "bank/currency/CurrencyEntry.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Prepares a currency register with three opening tranches and a thousand unpaid invoices, then
// times the same outflows booked through the program's save, through the save with its month
// repair, and through hand-written statements. Each pass builds a fresh Db with the timer paused,
// because a booked outflow pays its invoice and draws on the tranches, and a second pass over the
// same data would start from another state. outflow(i) describes entry i in the terms of the rows
// Db inserts, so the two have to be changed together.
constexpr int Entries = 1000;
constexpr int Register = 20;

int year() {
    return QDate::currentDate().year();
}
QDate day(int d) {
    return QDate(year(), 3, d);
}
QString period() {
    return QStringLiteral("%1.03").arg(year());
}
// Text that does not parse gives a default Decimal instead of an error, so a typing mistake in a
// literal would go unnoticed here.
core::Decimal amount(const char* text) {
    return core::Decimal::parse(QString::fromLatin1(text)).value_or(core::Decimal());
}

struct Db {
    // Members are destroyed in reverse order, so the folder is declared first and outlives the
    // database opened inside it.
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    core::TdmBazaFB dm;
    std::unique_ptr<core::TdmZapis> zapis;
    Db() {
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().UserLogin = QStringLiteral("SYSDBA");
        core::ParamStore().StationNumber = 1;
        benchsupport::OpenCopyOf(dm, testsupport::templateDatabase(),
                                 wf.path() + QStringLiteral("entry.fdb"));
        // An empty function replaces the semaphore's sleep, so that no waiting time is mixed into
        // the measured saves.
        dm.SemaphoreSleep = [](int) {};
        // The two month formats differ: ActiveMonth is the month followed by the year with no
        // separator, while period(), stored in ROKMC, is the year, a dot and the month.
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
        core::g().ActiveYear = QString::number(year());
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, KONTO, KONTO_WAL, SYM_WAL) "
                                       "VALUES (:R, 'EUR', '131-1', '132-EUR', 'EUR')"),
                        {{QStringLiteral("R"), Register}});
            // Three opening tranches that cover every outflow.
            for (int t = 1; t <= 3; ++t)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO BANKWAL (ROKMC, REJ, ROBR, TYP, NPARTIA, NR_PACZKI, DATA, "
                                   "KONTO_WAL, WART_WALUTA, KURS_NBP, KURS_BANKU, LP) VALUES (:P, :R, 1, 1, "
                                   ":T, :T, :D, '132-EUR', 100000, :K, :K, 0)"),
                    {{QStringLiteral("P"), period()},
                     {QStringLiteral("R"), Register},
                     {QStringLiteral("T"), t},
                     {QStringLiteral("D"), day(t)},
                     {QStringLiteral("K"), amount("4.30")}});
            // One unpaid purchase invoice per outflow.
            for (int i = 0; i < Entries; ++i)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA, "
                                   "WART_WALUTA, ZAPLATA_WALUTA, KURS) VALUES (7, 1, :N, :D, 129, 0, 30, 0, "
                                   "4.30)"),
                    {{QStringLiteral("N"), QStringLiteral("FZ/%1").arg(i)}, {QStringLiteral("D"), day(1)}});
        });
        // Created once the copy is open and filled, as it works on that same database.
        zapis = std::make_unique<core::TdmZapis>(db);
    }
    ~Db() {
        // The writer goes first because it was built on dm's database; the global pointer is then
        // cleared while dm still exists.
        zapis.reset();
        core::setDmBazaFB(nullptr);
    }
};

bank::CurrencyEntry outflow(int i) {
    bank::CurrencyEntry e;
    bank::BankRow& r = e.record;
    r.ROBR = 2;
    r.TYP = bank::TypeEntry;
    r.REJ = Register;
    r.KONTO_WAL = QStringLiteral("132-EUR");
    r.SYM_WAL = QStringLiteral("EUR");
    // Fifty entries share one document number: entries 0 to 49 are 'WB 1' and entry 999 is 'WB
    // 20'.
    r.NR_DOWODU = QStringLiteral("WB %1").arg(i / 50 + 1);
    r.DATA = r.DATA_FAKTURY = day(10);
    // Packet numbers start at 100000, clear of the numbers 1 to 3 that the opening tranches use.
    r.NR_PACZKI = 100000 + i;
    r.KOD = 7;
    r.KONTO = QStringLiteral("202-7");
    r.KURS_NBP = r.KURS_BANKU = amount("4.30");
    r.WART_WALUTA = amount("30");
    // 30 at the rate of 4.30 is 129, the same value the invoice row carries, so the payment
    // settles it in full.
    r.WART_PLN = amount("129");
    e.accounts.RegisterLedgerAccount = QStringLiteral("131-1");
    // The tranches repeat the number, date, rate and amount of the opening rows in Db. Each gives
    // 10, which makes up the 30 of the entry; over 1,000 entries a tranche gives 10,000 of its
    // 100,000.
    for (int t = 1; t <= 3; ++t) {
        bank::Tranche tr;
        tr.NPARTIA = t;
        tr.DATA = day(t);
        tr.KURS_NBP = amount("4.30");
        tr.WART_WALUTA = amount("100000");
        tr.ZAPLATA_WAL = amount("10");
        e.tranches.push_back(tr);
    }
    // The totals are computed from the tranche list, so this has to follow the loop that fills it.
    e.fifo = bank::ComputeFifoTotals(e.tranches);
    bank::InvoiceChoiceRow inv;
    inv.NR_FAKTURY = QStringLiteral("FZ/%1").arg(i);
    inv.DATA_FAKTURY = day(1);
    inv.ROBR = 1;
    inv.WART_WALUTA = inv.SALDO_WALUTA = amount("30");
    inv.KURS_FA = amount("4.30");
    e.invoices = {inv};
    // Zero is the position of the one invoice in the list above.
    e.marked = {0};
    e.SelectionConfirmed = true;
    r.NR_FAKTURY = inv.NR_FAKTURY;
    r.KURS_FA = inv.KURS_FA;
    return e;
}

// The save's own unit of work: checks, semaphore, position, settlement,
// ledger lines and register rows, one commit per entry.
void BM_SaveOutflows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Db d;
        QStringList log;
        state.ResumeTiming();
        for (int i = 0; i < Entries; ++i) {
            bank::CurrencyEntry e = outflow(i);
            // WriteEntry() is the save without the month repair; the benchmark below calls
            // SaveEntry() for both. The first failure ends the batch, since the time of a partial
            // one would mean nothing.
            if (bank::WriteEntry(d.dm, *d.zapis, e, {}, log).outcome != bank::SaveOutcome::Saved) {
                state.SkipWithError("a save failed");
                break;
            }
        }
    }
}

// The same with the month repair and the log that follow every save, for
// the first state.range(0) entries: the repair re-allocates the whole month.
void BM_SaveOutflowsWithRepair(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Db d;
        QStringList log;
        state.ResumeTiming();
        // The argument must not exceed Entries, because Db creates one invoice for each index
        // below that number.
        for (int i = 0; i < state.range(0); ++i) {
            bank::CurrencyEntry e = outflow(i);
            if (bank::SaveEntry(d.dm, *d.zapis, e, {}, log).outcome != bank::SaveOutcome::Saved) {
                state.SkipWithError("a save failed");
                break;
            }
        }
    }
}

void BM_StraightInserts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Db d;
        fb::Database& db = d.dm.IBDatabaseZORV();
        const QString fk = QStringLiteral("FK_") + QString::number(year());
        state.ResumeTiming();
        for (int i = 0; i < Entries; ++i) {
            fb::Transaction tr(db);
            // These values are the same in all four register rows of an entry; each row copies
            // them and adds its own type, tranche and amount.
            const fb::Params common{{QStringLiteral("P"), period()},
                                    {QStringLiteral("R"), Register},
                                    {QStringLiteral("K"), 100000 + i},
                                    {QStringLiteral("LP"), i + 1}};
            // Row 0 is the entry itself, with type 2 and amount 30. Rows 1 to 3 are its tranches,
            // with type 0, the row number as NPARTIA and 10 each, so they add up to the entry.
            for (int row = 0; row < 4; ++row) {
                fb::Params p = common;
                p.append({QStringLiteral("T"), row == 0 ? 2 : 0});
                p.append({QStringLiteral("N"), row == 0 ? 1 : row});
                p.append({QStringLiteral("W"), amount(row == 0 ? "30" : "10")});
                fb::execute(db, tr,
                            QStringLiteral(
                                "INSERT INTO BANKWAL (ROKMC, REJ, ROBR, TYP, NPARTIA, NR_PACZKI, LP, DATA, "
                                "KONTO_WAL, WART_WALUTA, WART_PLN, KURS_NBP, KURS_BANKU) VALUES (:P, :R, 2, "
                                ":T, :N, :K, :LP, CURRENT_DATE, '132-EUR', :W, 0, 4.30, 4.30)"),
                            p);
            }
            // Invoice numbers are unique in the built data, so the number alone finds the one row
            // to settle.
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=129, ZAPLATA_WALUTA=30, KURS_ZAPLATA=4.30, "
                               "NR_PACZKI2=:K WHERE NUMFAK=:N"),
                {{QStringLiteral("K"), 100000 + i}, {QStringLiteral("N"), QStringLiteral("FZ/%1").arg(i)}});
            for (const char* account : {"202-7", "132-EUR", "131-1"})
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO ") + fk +
                        QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, "
                                       "NR_PACZKI, WSK) VALUES (:P, :R, :LP, :A, 129, 0, 'WB', CURRENT_DATE, "
                                       ":K, 0)"),
                    {{QStringLiteral("P"), period()},
                     {QStringLiteral("R"), Register},
                     {QStringLiteral("LP"), i + 1},
                     {QStringLiteral("A"), QString::fromLatin1(account)},
                     {QStringLiteral("K"), 100000 + i}});
            // One commit per entry, as in the save; a single commit for the whole batch would make
            // this side look far cheaper.
            tr.commit();
        }
    }
}

// One iteration is a whole batch, so the time has to be divided by the number of entries: 5,000 ms
// here would be 5 ms per entry. The repair run covers 100 entries, so its total compares with the
// other two only after that division.
BENCHMARK(BM_SaveOutflows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StraightInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveOutflowsWithRepair)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
