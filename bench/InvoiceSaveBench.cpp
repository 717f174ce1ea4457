// 10,000 purchase invoices of four decree lines saved one by one through the
// invoice save, against the same register, ledger and settlement rows
// inserted straight with the monthly balances updated by bound statements,
// one commit per invoice in both. Goal: the save within twice the raw time.
#include "bench/BenchMain.h"
#include "bench/BenchSession.h"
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
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInvoices = 10000;

QString year() {
    return QString::number(QDate::currentDate().year());
}

void build(const QString& path) {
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
    });
}

struct Session : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> zapis;
    explicit Session(const QString& source) {
        benchsupport::ResetLoginGlobals();
        core::Globals& g = core::g();
        g.UserLogin = QStringLiteral("SYSDBA");
        g.RegisterKind = QStringLiteral("Z");
        g.ActiveRegister = QStringLiteral("5");
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        dm.SemaphoreSleep = [](int) {};
        // Each benchmark saves into a copy of its own.
        OpenCopy(source, QStringLiteral("zapis.fdb"));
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

void BM_InvoiceSave(benchmark::State& state) {
    Session s(testsupport::databaseBuiltOnce(QStringLiteral("faktury_zapis.fdb"), build));
    registers::entry::InvoiceEntry entry(s.dm.IBDatabaseZORV());
    entry.ReadSettings();
    const std::vector<registers::save::SaveRow> rows = decree();
    const QDate day(year().toInt(), 3, 10);
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            entry.mode = registers::entry::InvoiceEntry::NewInvoice;
            entry.header.clear();
            entry.header.set(QStringLiteral("KOD"), QStringLiteral("1"));
            entry.header.set(QStringLiteral("NUMFAK"), QStringLiteral("FV/") + QString::number(++n));
            entry.header.set(QStringLiteral("DATA_FAKTURY"), day);
            entry.header.set(QStringLiteral("DATA_WPLYWU"), day);
            entry.header.set(QStringLiteral("TERM_ZAPL"), day);
            entry.header.set(QStringLiteral("JAKPLACI"), QStringLiteral("12"));
            entry.purchaseDate = day;
            registers::save::InvoiceSave save(s.dm, *s.zapis, entry);
            save.kindText = QStringLiteral("FAKTURA VAT");
            save.kindItem = 0;
            save.rows = rows;
            if (save.Save().outcome != registers::save::SaveResult::Saved) {
                state.SkipWithError("an invoice was not saved");
                return;
            }
        }
    }
    state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_InvoiceSave)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RawInvoiceRows(benchmark::State& state) {
    Session s(testsupport::databaseBuiltOnce(QStringLiteral("faktury_zapis.fdb"), build));
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString period = year() + QStringLiteral(".03");
    const QDate day(year().toInt(), 3, 10);
    const struct {
        const char *konto, *wn, *ma;
    } lines[] = {{"202-1", "0", "123"}, {"401", "100", "0"}, {"221", "23", "0"}, {"221", "0", "0"}};
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            ++n;
            fb::Transaction tr(db);
            tr.start();
            fb::execute(db, tr,
                        QStringLiteral(
                            "INSERT INTO REJZAK (NR_PACZKI, NR_PACZKI2, ROKMC, ROKMCFK, REJ, LP_REJ, KOD, "
                            "ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, WARTOSC, NETTO, WAR_23, VAT_23, FV, "
                            "FANO, KOMPUTER, RF, WSK, ANUL, JAKPLACI) VALUES (:P, 0, :R, :R, 5, :LP, 1, 1, "
                            ":F, :D, :D, 123, 100, 100, 23, 1, 0, 1, 2, 0, 0, 12)"),
                        {{QStringLiteral("P"), 1000000 + n},
                         {QStringLiteral("R"), period},
                         {QStringLiteral("LP"), n},
                         {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
                         {QStringLiteral("D"), day}});
            for (const auto& l : lines) {
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO FK_") + year() +
                        QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, "
                                       "NUMFAK, DATA, KOD, NR_PACZKI, ROBR, SYMBOL_DOK) VALUES (:R, 5, :LP, "
                                       ":K, :WN, :MA, '1', :F, :F, :D, 1, :P, 1, 'PK')"),
                    {{QStringLiteral("R"), period},
                     {QStringLiteral("LP"), n},
                     {QStringLiteral("K"), QString::fromLatin1(l.konto)},
                     {QStringLiteral("WN"), *core::Decimal::parse(QLatin1String(l.wn))},
                     {QStringLiteral("MA"), *core::Decimal::parse(QLatin1String(l.ma))},
                     {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
                     {QStringLiteral("D"), day},
                     {QStringLiteral("P"), 1000000 + n}});
                const fb::Params balance = {
                    {QStringLiteral("K"), QString::fromLatin1(l.konto)},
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
            fb::execute(db, tr,
                        QStringLiteral(
                            "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, "
                            "WARTOSC, NETTO, PODATEK, ZAPLATA, NR_PACZKI2, KONTO, FV, FANO) VALUES (:P, :R, "
                            "5, 1, 1, :F, :D, 123, 100, 23, 0, :P, '202-1', 1, 0)"),
                        {{QStringLiteral("P"), 1000000 + n},
                         {QStringLiteral("R"), period},
                         {QStringLiteral("F"), QStringLiteral("R/") + QString::number(n)},
                         {QStringLiteral("D"), day}});
            tr.commit();
        }
    }
    state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_RawInvoiceRows)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks<QCoreApplication>(argc, argv);
}
