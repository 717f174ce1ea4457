// Purchase invoices saved one by one through the invoice save into a register
// that already holds 0, 2,500, 25,000 and 100,000 invoices of the year (with
// their ledger lines and settlements), against the same register, ledger and
// settlement rows written raw with the monthly balances updated by bound
// statements, one commit per invoice in both, on copies of the same database.
// Reports the milliseconds per invoice of each, wall and CPU, and their
// ratios. Goal: the save within twice the raw rows at every size, and no
// growth with the size.
#include "bench/BenchMain.h"
#include "bench/BenchSession.h"
#include "bench/RegisterFill.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/entry/InvoiceEntry.h"
#include "registers/save/InvoiceSave.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

constexpr int kInvoices = 300;

// Milliseconds of CPU this process has used (the embedded engine's included).
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Per invoice: the wall time and the CPU time (milliseconds); zeros when an invoice was not saved.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

QString year() {
    return QString::number(QDate::currentDate().year());
}

template <int Size> void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Zakupy', 'Z')"));
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO FZAPL (JAKPLACI, OPIS, SZ) VALUES (12, 'Przelew', 2)"));
            for (int kod = 1; kod <= 2; ++kod)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA_SKR, NAZWA) VALUES (:K, 'K', 'Dostawca')"),
                    {{QStringLiteral("K"), kod}});
        });
        benchsupport::FillPurchaseRegister(db, year(), Size);
    });
}

QString database(int size) {
    const QString file = QStringLiteral("faktury_historia_%1.fdb").arg(size);
    switch (size) {
    case 0:
        return testsupport::databaseBuiltOnce(file, build<0>);
    case 2500:
        return testsupport::databaseBuiltOnce(file, build<2500>);
    case 25000:
        return testsupport::databaseBuiltOnce(file, build<25000>);
    case 100000:
        return testsupport::databaseBuiltOnce(file, build<100000>);
    default:
        throw std::invalid_argument("size");
    }
}

struct Session : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> zapis;
    Session(const QString& source, const QString& name) {
        benchsupport::ResetLoginGlobals();
        core::Globals& g = core::g();
        g.UserLogin = QStringLiteral("SYSDBA");
        g.RegisterKind = QStringLiteral("Z");
        g.ActiveRegister = QStringLiteral("5");
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        dm.SemaphoreSleep = [](int) {};
        OpenCopy(source, name);
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
    }
};

std::vector<registers::save::SaveRow> decree() {
    const auto row = [](const char* column, const char* wn, const char* ma, const char* amount, int kol) {
        registers::save::SaveRow r;
        r.poleRej = QLatin1String(column);
        r.kontoWn = QLatin1String(wn);
        r.kontoMa = QLatin1String(ma);
        r.kwota = *core::Money::parse(QLatin1String(amount));
        r.kolRej = kol;
        return r;
    };
    return {row("WARTOSC", "", "202-1", "123", 1), row("NETTO", "401", "", "100", 2),
            row("WAR_23", "", "", "100", 3), row("VAT_23", "221", "", "23", 4)};
}

// The cost of an invoice saved through the invoice save.
Cost saveInvoices(const QString& source) {
    Session s(source, QStringLiteral("zapis.fdb"));
    registers::entry::InvoiceEntry entry(s.dm.IBDatabaseZORV());
    entry.ReadSettings();
    const std::vector<registers::save::SaveRow> rows = decree();
    const QDate day(year().toInt(), 3, 10);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    for (int i = 1; i <= kInvoices; ++i) {
        entry.mode = registers::entry::InvoiceEntry::NewInvoice;
        entry.header.clear();
        entry.header.set(QStringLiteral("KOD"), QStringLiteral("1"));
        entry.header.set(QStringLiteral("NUMFAK"), QStringLiteral("FV/") + QString::number(i));
        entry.header.set(QStringLiteral("DATA_FAKTURY"), day);
        entry.header.set(QStringLiteral("DATA_WPLYWU"), day);
        entry.header.set(QStringLiteral("TERM_ZAPL"), day);
        entry.header.set(QStringLiteral("JAKPLACI"), QStringLiteral("12"));
        entry.purchaseDate = day;
        registers::save::InvoiceSave save(s.dm, *s.zapis, entry);
        save.kindText = QStringLiteral("FAKTURA VAT");
        save.kindItem = 0;
        save.rows = rows;
        if (save.Save().outcome != registers::save::SaveResult::Saved) return {};
    }
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6 / kInvoices, (cpuMs() - cpu) / kInvoices};
}

// The cost of the same rows written raw.
Cost writeRaw(const QString& source, int size) {
    Session s(source, QStringLiteral("raw.fdb"));
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString period = year() + QStringLiteral(".03");
    const QDate day(year().toInt(), 3, 10);
    const struct {
        const char *konto, *wn, *ma;
    } lines[] = {{"202-1", "0", "123"}, {"401", "100", "0"}, {"221", "23", "0"}, {"221", "0", "0"}};
    // The filled register holds this many invoices in March already.
    const int before = size / 12 + (size % 12 >= 2 ? 1 : 0);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    for (int n = 1; n <= kInvoices; ++n) {
        fb::Transaction tr(db);
        tr.start();
        const fb::Params head = {{QStringLiteral("P"), 1000000 + n},
                                 {QStringLiteral("R"), period},
                                 {QStringLiteral("LP"), before + n},
                                 {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
                                 {QStringLiteral("D"), day}};
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, NR_PACZKI2, ROKMC, ROKMCFK, REJ, LP_REJ, KOD, "
                           "ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, WARTOSC, NETTO, WAR_23, VAT_23, FV, "
                           "FANO, KOMPUTER, RF, WSK, ANUL, JAKPLACI) VALUES (:P, 0, :R, :R, 5, :LP, 1, 1, "
                           ":F, :D, :D, 123, 100, 100, 23, 1, 0, 1, 2, 0, 0, 12)"),
            head);
        for (const auto& l : lines) {
            fb::execute(
                db, tr,
                QStringLiteral("INSERT INTO FK_") + year() +
                    QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, "
                                   "NUMFAK, DATA, KOD, NR_PACZKI, ROBR, SYMBOL_DOK) VALUES (:R, 5, :LP, "
                                   ":K, :WN, :MA, '1', :F, :F, :D, 1, :P, 1, 'PK')"),
                {{QStringLiteral("R"), period},
                 {QStringLiteral("LP"), before + n},
                 {QStringLiteral("K"), QString::fromLatin1(l.konto)},
                 {QStringLiteral("WN"), *core::Decimal::parse(QLatin1String(l.wn))},
                 {QStringLiteral("MA"), *core::Decimal::parse(QLatin1String(l.ma))},
                 {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
                 {QStringLiteral("D"), day},
                 {QStringLiteral("P"), 1000000 + n}});
            const fb::Params balance = {{QStringLiteral("K"), QString::fromLatin1(l.konto)},
                                        {QStringLiteral("R"), period},
                                        {QStringLiteral("WN"), *core::Decimal::parse(QLatin1String(l.wn))},
                                        {QStringLiteral("MA"), *core::Decimal::parse(QLatin1String(l.ma))}};
            if (fb::execute(db, tr,
                            QStringLiteral("UPDATE FKMIES") + year() +
                                QStringLiteral(" SET KWOTA_WN=KWOTA_WN+:WN, KWOTA_MA=KWOTA_MA+:MA WHERE "
                                               "KONTO=:K AND ROKMC=:R"),
                            balance) == 0)
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO FKMIES") + year() +
                        QStringLiteral(" (KONTO, ROKMC, KWOTA_WN0, KWOTA_MA0, KWOTA_WN, KWOTA_MA) VALUES "
                                       "(:K, :R, 0, 0, :WN, :MA)"),
                    balance);
        }
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, "
                           "WARTOSC, NETTO, PODATEK, ZAPLATA, NR_PACZKI2, KONTO, FV, FANO) VALUES (:P, :R, "
                           "5, 1, 1, :F, :D, 123, 100, 23, 0, :P, '202-1', 1, 0)"),
            {{QStringLiteral("P"), 1000000 + n},
             {QStringLiteral("R"), period},
             {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
             {QStringLiteral("D"), day}});
        tr.commit();
    }
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6 / kInvoices, (cpuMs() - cpu) / kInvoices};
}

void BM_InvoiceSaveAtRegisterSize(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const QString source = database(size);
    Cost saved, raw;
    for (auto _ : state) {
        saved = saveInvoices(source);
        if (saved.wall == 0) {
            state.SkipWithError("an invoice was not saved");
            return;
        }
        raw = writeRaw(source, size);
    }
    // Wall time follows the disk's load (a commit waits for its writes);
    // the CPU time is the work of the save itself.
    state.counters["register"] = size;
    state.counters["save_ms"] = saved.wall;
    state.counters["raw_ms"] = raw.wall;
    state.counters["ratio"] = saved.wall / raw.wall;
    state.counters["save_cpu_ms"] = saved.cpu;
    state.counters["raw_cpu_ms"] = raw.cpu;
    state.counters["cpu_ratio"] = saved.cpu / raw.cpu;
}
BENCHMARK(BM_InvoiceSaveAtRegisterSize)
    ->Arg(0)
    ->Arg(2500)
    ->Arg(25000)
    ->Arg(100000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
