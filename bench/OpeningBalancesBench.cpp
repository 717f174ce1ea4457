// An opening-balance file of 20,000 invoices read into a register (the
// register's rows replaced, a settlement row and a ledger line per invoice),
// against inserting the same rows with bound parameters, prepared once, in
// one transaction. The goal is within 1.5 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "takeover/exchange/OpeningBalances.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// Times reading a dBase file of opening balances into register 30 against raw inserts of
// equivalent rows. The session opens a copy of the template, publishes a writer object through a
// global pointer and creates the file, all before the timed loop. The raw side rebuilds each
// invoice from i with the same formulas as the file writer, so a change to one must be made in the
// other. It replaces the register's rows in both tables within one transaction per iteration.
constexpr int kRows = 20000;
constexpr int kRegister = 30;

QString year() {
    return QString::number(QDate::currentDate().year());
}

QString period() {
    return year() + QStringLiteral(".05");
}

// Cycles through 1 to 28 March, days that exist in any year; i = 901 gives 6 March.
QDate day(int i) {
    return QDate(year().toInt(), 3, i % 28 + 1);
}

// Writes one record per invoice and throws on any failure, so a benchmark never runs on a partial
// file.
void writeBalanceFile(const QString& path) {
    const std::vector<dbase::FieldDef> fields = {
        {"KOD", 'N', 6, 0},        {"NUMFAK", 'C', 20, 0},     {"DATA_FAK", 'D', 8, 0},
        {"DATA_WPLYW", 'D', 8, 0}, {"TERM_ZAPL", 'D', 8, 0},   {"KWOTA_WN", 'N', 12, 2},
        {"KWOTA_MA", 'N', 12, 2},  {"WINIEN_ZAP", 'N', 12, 2}, {"MA_ZAP", 'N', 12, 2}};
    dbase::Writer w;
    if (!w.create(path, {}, fields)) throw std::runtime_error("no balance file");
    for (int i = 0; i < kRows; ++i) {
        const QByteArray d = day(i).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray amount = QByteArray::number(100 + i % 900) + ".00";
        const bool receivable = i % 2 == 0;
        // Values follow the order of the field list, and d fills all three date fields. Even i
        // puts the amount in KWOTA_WN and 10.00 in MA_ZAP; odd i puts it in KWOTA_MA with nothing
        // paid. Invoice F/0 has code 1 and 100.00 on the debit side, F/901 has code 402 and 101.00
        // on the credit side.
        if (!w.append({QByteArray::number(1 + i % 500), "F/" + QByteArray::number(i), d, d, d,
                       receivable ? amount : "0", receivable ? "0" : amount, "0",
                       receivable ? "10.00" : "0"}))
            throw std::runtime_error("row not written");
    }
    if (!w.finish()) throw std::runtime_error("balance file not finished");
}

struct Session : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> zapis;
    QString file;
    Session() {
        benchsupport::ResetStationLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("05"));
        OpenCopy(testsupport::templateDatabase());
        // Created only once the database is open, because it is built on that connection, and then
        // published for code that reaches it through the global pointer.
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(zapis.get());
        file = folder.path() + QStringLiteral("/BO.DBF");
        writeBalanceFile(file);
    }
    // The global pointer is cleared before the object goes, so it never points at a destroyed
    // writer. The base class, which holds the database, is destroyed after both.
    ~Session() {
        core::setDmZapis(nullptr);
        zapis.reset();
    }
};

void BM_ReadOpeningBalances(benchmark::State& state) {
    Session s;
    for (auto _ : state)
        if (!takeover::exchange::ReadOpeningBalances(*s.zapis, s.file, kRegister))
            state.SkipWithError("the reading failed");
    // Reports the rate in invoices per second, though each invoice becomes two database rows. The
    // raw benchmark counts the same way, so the rates compare directly.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadOpeningBalances)->Unit(benchmark::kMillisecond);

void BM_RawInserts(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QString table = QStringLiteral("FK_") + year();
    for (auto _ : state) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // Both tables are emptied for this register first, so repeated iterations do not pile
            // up rows.
            fb::execute(db, tr, QStringLiteral("DELETE FROM ZAPLATY WHERE REJ=:REJ"),
                        {{QStringLiteral("REJ"), kRegister}});
            fb::execute(db, tr, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE REJ=:REJ"),
                        {{QStringLiteral("REJ"), kRegister}});
            fb::Query settlement(db, tr), line(db, tr);
            settlement.setSql(QStringLiteral(
                "INSERT INTO ZAPLATY(ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, "
                "WARTOSC, ZAPLATA, DATA_WPISU) VALUES (:ROKMC, :REJ, :KOD, :ROBR, :NUMFAK, :D, :D, :D, :W, "
                ":Z, "
                ":T)"));
            line.setSql(
                QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, ZLECENIE, DATA, "
                               "DATA_FAKTURY, DATA_WPISU) VALUES (:ROKMC, :REJ, :LP, :KONTO, :WN, :MA, "
                               ":NUMFAK, 'BO', :D, :D, :T)"));
            // Both statements are prepared once per iteration, ahead of the loops, and the inserts
            // then only bind and execute.
            settlement.prepare();
            line.prepare();
            // Taken once, so all rows of an iteration share one entry time.
            const QDateTime now = QDateTime::currentDateTime();
            for (int i = 0; i < kRows; ++i) {
                const bool receivable = i % 2 == 0;
                const int amount = 100 + i % 900;
                const QString invoice = QStringLiteral("F/%1").arg(i);
                // Even i becomes ROBR 2 with a payment of 10, matching the 10.00 in the file; odd
                // i becomes ROBR 1 with no payment. D is bound once and fills three date columns.
                fb::bind(settlement, {{QStringLiteral("ROKMC"), period()},
                                      {QStringLiteral("REJ"), kRegister},
                                      {QStringLiteral("KOD"), 1 + i % 500},
                                      {QStringLiteral("ROBR"), receivable ? 2 : 1},
                                      {QStringLiteral("NUMFAK"), invoice},
                                      {QStringLiteral("D"), day(i)},
                                      {QStringLiteral("W"), amount},
                                      {QStringLiteral("Z"), receivable ? 10 : 0},
                                      {QStringLiteral("T"), now}});
                settlement.execute();
            }
            for (int i = 0; i < kRows; ++i) {
                const bool receivable = i % 2 == 0;
                const int amount = 100 + i % 900;
                // Uses the formulas of the settlement loop again so that line and settlement row
                // agree: i = 0 gives LP_REJ 1, account 200-1 and 100 in KWOTA_WN for invoice F/0.
                fb::bind(line, {{QStringLiteral("ROKMC"), period()},
                                {QStringLiteral("REJ"), kRegister},
                                {QStringLiteral("LP"), i + 1},
                                {QStringLiteral("KONTO"), QStringLiteral("200-%1").arg(1 + i % 500)},
                                {QStringLiteral("WN"), receivable ? amount : 0},
                                {QStringLiteral("MA"), receivable ? 0 : amount},
                                {QStringLiteral("NUMFAK"), QStringLiteral("F/%1").arg(i)},
                                {QStringLiteral("D"), day(i)},
                                {QStringLiteral("T"), now}});
                line.execute();
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawInserts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
