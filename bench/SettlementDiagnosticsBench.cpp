// The cash check of the settlement diagnostics ("VKASA") over 10,000 cash and
// bank ledger lines of a month, half of them paid by settlement items,
// against one raw query joining the same lines to ZAPLATY.
// Goal: the check within 3 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "payments/diagnostics/SettlementDiagnostics.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times CheckCashPayments over seeded ledger lines and, for comparison, a plain join of the same
// lines to their payments. Database seeds a copy of the template with lines in month 03 of the
// current year and gives each odd-numbered line a matching ZAPLATY item. The expected counts
// follow from that seeding: the check must list the 5,000 even lines, the join must return all
// 10,000. Each benchmark seeds once, before its loop, so the seeding is not timed.
constexpr int kLines = 10000;

// The ledger table's name (FK_ and the year), the ROKMC values and the dates all come from this,
// so they agree with the active month set in Database.
QString year() {
    return QString::number(QDate::currentDate().year());
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = true;
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        OpenCopy(testsupport::templateDatabase());
        fb::Database& db = this->db();
        const QDate day(year().toInt(), 3, 10);
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // Clears registers 10 and 11 first, so that rows the template may hold under these
            // numbers do not stand beside the two inserted next.
            fb::execute(db, tr, QStringLiteral("DELETE FROM REJESTRY WHERE REJ IN (10, 11)"));
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (10, 'Kasa', 'K')"));
            fb::execute(db, tr,
                        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (11, 'Bank', 'KB')"));
            // Both statements are set once and only bound again for each row. The year is joined
            // into the text because a table name cannot be a parameter.
            fb::Query line(db, tr);
            line.setSql(
                QStringLiteral("INSERT INTO FK_") + year() +
                QStringLiteral(" (KLUCZ, ROKMC, REJ, KONTO, KOD, ROBR, KWOTA_WN, KWOTA_MA, NUMFAK, DATA, "
                               "DATA_FAKTURY, DATA_ZAPL, NR_DOWODU, WSK) VALUES (:K, :R, :REJ, '201', :KOD, "
                               "2, 0, :KWOTA, :N, :D, :D, :D, 'KP', 0)"));
            fb::Query item(db, tr);
            item.setSql(
                QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, ROKMC, DATA_FAKTURY, DATA_ZAPL, "
                               "NR_KASY, WARTOSC, ZAPLATA) VALUES (:KOD, 2, :N, :R, :D, :D, :REJ, :KWOTA, "
                               ":KWOTA)"));
            for (int i = 1; i <= kLines; ++i) {
                const fb::Params p{{QStringLiteral("K"), 100000 + i},
                                   {QStringLiteral("R"), year() + QStringLiteral(".03")},
                                   {QStringLiteral("REJ"), i % 2 ? 10 : 11},
                                   {QStringLiteral("KOD"), 100 + i % 50},
                                   {QStringLiteral("KWOTA"), 10 + i % 90},
                                   {QStringLiteral("N"), QStringLiteral("FV/%1").arg(i)},
                                   {QStringLiteral("D"), day}};
                fb::bind(line, p);
                line.execute();
                if (i % 2 == 0) continue;
                // Takes the line's parameters by position, leaving out p[0], the key, for which
                // this statement has no place. Reordering p would break this. KWOTA fills both
                // WARTOSC and ZAPLATA, so the item is paid in full.
                fb::bind(item, {p[1], p[2], p[3], p[4], p[5], p[6]});
                item.execute();
            }
            line.unprepare();
            item.unprepare();
        });
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

void BM_CashCheck(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        data::DataSet result;
        payments::diagnostics::CheckCashPayments(d.db(), result, {});
        // Only lines without an item may be listed: 10,000 / 2 = 5,000.
        if (result.fetchedCount() != kLines / 2) state.SkipWithError("the check lists not every unpaid line");
    }
}

void BM_RawJoinOfTheLinesToTheirPayments(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        fb::Transaction tr(d.db(), fb::ReadOnlyOptions());
        fb::Query q(d.db(), tr);
        // The left join keeps the even lines, with a null ZAPLATA. Each seeded invoice number
        // occurs once, so no line is doubled and the count stays at kLines.
        q.setSql(QStringLiteral("SELECT L.KOD, L.NUMFAK, L.KWOTA_WN, L.KWOTA_MA, Z.ZAPLATA FROM FK_") +
                 year() +
                 QStringLiteral(
                     " L LEFT JOIN ZAPLATY Z ON Z.NUMFAK = L.NUMFAK AND Z.KOD = L.KOD AND Z.DATA_ZAPL = "
                     "L.DATA_ZAPL WHERE L.ROKMC = :R AND L.REJ IN (10, 11) AND L.KONTO LIKE '20%'"));
        q.setParam(QStringLiteral("R"), year() + QStringLiteral(".03"));
        int n = 0;
        for (q.open(); !q.eof(); q.next())
            ++n;
        q.unprepare();
        tr.commit();
        if (n != kLines) state.SkipWithError("the join does not hold every line");
    }
}

BENCHMARK(BM_CashCheck)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawJoinOfTheLinesToTheirPayments)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
