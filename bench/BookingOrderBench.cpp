// Saving 1,000 booking orders of 10 lines through the booking-order save (a
// number of the register's position under its row lock, a package per line,
// the monthly balances), one commit per order, against inserting the same
// ledger rows with bound parameters, also one commit per order.
#include "bench/BenchDbMain.h"
#include "bench/WriterCopy.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "ledger/BookingOrder.h"
#include "tests/support/writer/WriterFixture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the saving of 1,000 ten-line booking orders against bare inserts of the same lines. Both
// benchmarks take their input from order(), so they book the same accounts and amounts, and both
// end a transaction per order. Each pass works on a fresh database copy; making it, preparing the
// orders and removing it happen with the clock stopped. The timed work sits in a block of its own,
// so that the objects using the copy's database are gone before the copy is.
constexpr int kOrders = 1000;
constexpr int kLines = 10;

ledger::TWorkLines order(int n) {
    ledger::TWorkLines lines;
    const QDate day(writertest::year().toInt(), 5, 10);
    for (int i = 0; i < kLines; ++i) {
        ledger::WorkLine l;
        // Even lines debit 400-0, 400-2 up to 400-8; the odd lines of an order all credit the same
        // contractor account. Order 85, for example, credits 201-5.
        l.KONTO = i % 2 == 0 ? QStringLiteral("400-%1").arg(i) : QStringLiteral("201-%1").arg(n % 80);
        // All ten lines carry the same amount, five on each side, so an order balances: order 0
        // has 5 x 1.00 in debit and 5 x 1.00 in credit.
        const core::Money amount = core::Money::fromCents(100 + n);
        (i % 2 == 0 ? l.KWOTA_WN : l.KWOTA_MA) = amount;
        l.NR_DOWODU = QStringLiteral("PK/%1").arg(n);
        l.DATA = l.DATA_FAKTURY = l.DATA_WPLYWU = day;
        l.TRESC = QStringLiteral("polecenie");
        lines.append(l);
    }
    return lines;
}

using Copy = benchsupport::WriterMonthCopy;

void BM_BookingOrderSaves(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>();
        // Built ahead of the clock, so the time covers the saving and not the making of the lines.
        std::vector<ledger::TWorkLines> orders;
        orders.reserve(kOrders);
        for (int n = 0; n < kOrders; ++n)
            orders.push_back(order(n));
        state.ResumeTiming();
        {
            core::TdmZapis zapis(copy->dm.IBDatabaseZORV());
            ledger::SaveRequest rq;
            rq.registerNo = 7;
            rq.bookingDate = QDateTime::currentDateTime();
            for (const ledger::TWorkLines& o : orders) {
                ledger::SaveOutcome out;
                core::Save save(zapis);
                // Each order goes through StartSave, the writing and FinishSave in this order; a
                // false result from FinishSave turns the benchmark into an error instead of a
                // time.
                zapis.StartSave();
                ledger::WriteBookingOrder(save, zapis, rq, o, out, false);
                if (!zapis.FinishSave()) state.SkipWithError("a save failed");
            }
        }
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

void BM_RawLedgerInserts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<Copy>();
        std::vector<ledger::TWorkLines> orders;
        orders.reserve(kOrders);
        for (int n = 0; n < kOrders; ++n)
            orders.push_back(order(n));
        // Month 05 has to agree with the 10 May that order() puts into the lines.
        const QString period = writertest::year() + QStringLiteral(".05");
        state.ResumeTiming();
        {
            fb::Database& db = copy->dm.IBDatabaseZORV();
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            // The three date columns share the one parameter :DATA, which is enough because
            // order() gives a line the same day in all three fields. Register 7 is the one the
            // other benchmark saves to.
            q.setSql(
                QStringLiteral("INSERT INTO FK_") + writertest::year() +
                QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, "
                               "DATA, DATA_FAKTURY, DATA_WPLYWU, TRESC, NR_PACZKI, SYMBOL_DOK) VALUES (0, "
                               ":ROKMC, 7, :LP, :KONTO, :WN, :MA, '1', :DOC, :DATA, :DATA, :DATA, :TRESC, "
                               ":PACZKA, 'PK')"));
            // Runs on across the orders, from 1 to 10,000, and also serves as the package number,
            // so each line gets a package of its own.
            int position = 0;
            for (const ledger::TWorkLines& o : orders) {
                // A new transaction for each order to match the commit per order of the measured
                // side, while the query is set up once and used again in all of them.
                tr.start();
                for (const ledger::WorkLine& l : o.rows()) {
                    q.setParam(QStringLiteral("ROKMC"), period);
                    q.setParam(QStringLiteral("LP"), ++position);
                    q.setParam(QStringLiteral("KONTO"), l.KONTO);
                    q.setParam(QStringLiteral("WN"), l.KWOTA_WN);
                    q.setParam(QStringLiteral("MA"), l.KWOTA_MA);
                    q.setParam(QStringLiteral("DOC"), l.NR_DOWODU);
                    q.setParam(QStringLiteral("DATA"), l.DATA);
                    q.setParam(QStringLiteral("TRESC"), l.TRESC);
                    q.setParam(QStringLiteral("PACZKA"), position);
                    q.execute();
                }
                tr.commit();
            }
            q.unprepare();
        }
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_BookingOrderSaves)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawLedgerInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
