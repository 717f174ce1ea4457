// Renumbering a purchase register month of 10,000 documents with 40,000
// decree lines (separate numbering, by date of receipt), against the same
// UPDATE statements run straight on Firebird with bound values in one
// transaction, the order read beforehand. Goal: within 1.5 times the raw time.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "registers/removal/RegisterMoves.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Four ledger lines for each of these make the 40,000 lines.
constexpr int kDocuments = 10000;
constexpr int kLinesPerDocument = 4;

// Current year, used for the period and for the name of the ledger table, which the template must
// already hold.
QString year() {
    return QString::number(QDate::currentDate().year());
}
QString period() {
    return year() + QStringLiteral(".03");
}

// Positions are written backwards, so document 1 starts at 10,000 and the numbering has real moves
// to make. MOD(I * 7, 28) yields just 0, 7, 14 and 21, so the documents share four receipt dates
// and the invoice number decides within a date. Multiples of 50 get FV 8 and multiples of 20 get
// FANO 1, which spreads the documents over several numbering passes.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Zakupy', 'Z')"));
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral(
                    "EXECUTE BLOCK (N INTEGER = ?, L INTEGER = ?, P VARCHAR(7) = ?, D DATE = ?) AS "
                    "DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN "
                    "WHILE (I <= N) DO BEGIN "
                    "INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, FV, FANO, ROBR, "
                    "ANUL, DATA_WPLYWU, WARTOSC) VALUES (:I, :P, 5, :N - :I + 1, 1, 'FV/' || :I, "
                    "IIF(MOD(:I, 50) = 0, 8, 1), IIF(MOD(:I, 20) = 0, 1, 0), 2, 0, "
                    "DATEADD(MOD(:I * 7, 28) DAY TO :D), 123); "
                    "J = 1; WHILE (J <= L) DO BEGIN "
                    "INSERT INTO FK_") +
                year() +
                QStringLiteral(" (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, NR_PACZKI, KOD) "
                               "VALUES (:P, 5, :N - :I + 1, '401', 1, 0, 'FV/' || :I, :I, 1); "
                               "J = J + 1; END "
                               "I = I + 1; END END"));
            // The question marks are bound by position as N, L, P and D; the colon names in the
            // text are variables of the block.
            q.setParamCheck(false);
            q.setParam(0, fb::Value(kDocuments));
            q.setParam(1, fb::Value(kLinesPerDocument));
            q.setParam(2, period());
            q.setParam(3, QDate(QDate::currentDate().year(), 3, 1));
            q.execute();
        });
    });
}

// The writer module works on the database of dm, so it is made after the opening and, as a member
// of the derived struct, destroyed before dm.
struct Session : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> zapis;
    explicit Session(const QString& path) {
        benchsupport::ResetLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        OpenInPlace(path);
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
    }
};

// Both benchmarks work on this one open database, so each iteration finds the numbers left by the
// one before it.
Session& session() {
    static Session s(testsupport::databaseBuiltOnce(QStringLiteral("renumeracja10k.fdb"), build));
    return s;
}

// Kind, register and period have to match what the build wrote. Separate numbering is what the raw
// benchmark imitates with its list of passes.
registers::removal::RenumberRequest request() {
    registers::removal::RenumberRequest r;
    r.kind = QStringLiteral("Z");
    r.registerNo = 5;
    r.period = period();
    r.year = year();
    r.order = registers::removal::RenumberOrder::InvoiceDate;
    r.separate = true;
    return r;
}

void BM_Renumber(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        // The confirmation is scripted anew for each run, since there is nobody to give it.
        s.ui.answer(core::Answer::Yes);
        if (!registers::removal::Renumber(*s.zapis, request())) state.SkipWithError("renumbering failed");
    }
}
BENCHMARK(BM_Renumber)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same passes: the order read by one select per pass, then the register
// and ledger updates with bound values, in one transaction.
void BM_RawUpdates(benchmark::State& state) {
    Session& s = session();
    fb::Database& db = s.dm.IBDatabaseZORV();
    // With the built data three of these find rows: 9,400 documents in the first, 200 with FV 8,
    // and 400 with FANO 1 whose FV is not 8. Together that is all 10,000; the other passes cost a
    // select and update nothing.
    const QStringList passes{QStringLiteral(" AND FANO=0 AND FV<>3 AND FV<>9 AND FV<>8 AND FV<>111"),
                             QStringLiteral(" AND FV=3"),
                             QStringLiteral(" AND FV=8"),
                             QStringLiteral(" AND FANO<>0 AND FV<>3 AND FV<>9 AND FV<>8 AND FV<>111"),
                             QStringLiteral(" AND FV=9"),
                             QStringLiteral(" AND FV=111")};
    for (auto _ : state) {
        fb::Transaction tr(db);
        tr.start();
        // Both updates keep their text for the whole transaction and only get new values per
        // document, so the statement text is not set 10,000 times.
        fb::Query reg(db, tr), ledger(db, tr);
        reg.setSql(QStringLiteral("UPDATE REJZAK SET LP_REJ=:LP WHERE NR_PACZKI=:P"));
        // Package, register, month and invoice number together pick the four ledger lines of one
        // document, so one execution moves all four.
        ledger.setSql(QStringLiteral("UPDATE FK_") + year() +
                      QStringLiteral(" SET LP_REJ=:LP WHERE NR_PACZKI=:P AND REJ=:REJ AND ROKMC=:ROKMC AND "
                                     "NUMFAK=:NUMFAK"));
        for (const QString& pass : passes) {
            // The whole order is read and the query closed before the first update, so no cursor
            // is open on REJZAK while its rows change. The sort does not use LP_REJ, which is why
            // a repeated iteration arrives at the same numbers.
            QList<std::pair<qint64, QString>> order;
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                         "SELECT NR_PACZKI, NUMFAK FROM REJZAK WHERE ROKMC=:ROKMC AND REJ=5 AND FV<>111") +
                     pass + QStringLiteral(" ORDER BY DATA_WPLYWU,NUMFAK"));
            q.setParam(QStringLiteral("ROKMC"), period());
            for (q.open(); !q.eof(); q.next())
                order.append({q.field(0).toInt(), q.field(1).toString()});
            q.close();
            // Starts again in every pass, so the 200 documents with FV 8 get 1 to 200 although the
            // first pass has used those numbers too.
            int lp = 0;
            for (const auto& [package, number] : order) {
                ++lp;
                reg.setParam(QStringLiteral("LP"), lp);
                reg.setParam(QStringLiteral("P"), package);
                reg.execute();
                ledger.setParam(QStringLiteral("LP"), lp);
                ledger.setParam(QStringLiteral("P"), package);
                ledger.setParam(QStringLiteral("REJ"), 5);
                ledger.setParam(QStringLiteral("ROKMC"), period());
                ledger.setParam(QStringLiteral("NUMFAK"), number);
                ledger.execute();
            }
        }
        // One commit covers all passes, so register and ledger never show a partly renumbered
        // month to others.
        tr.commit();
    }
}
BENCHMARK(BM_RawUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
