// Taking over 50,000 sales order lines of the older program with their
// headers (the "ZAMOWIENIA" item from dBase files: lines and headers, the
// lines linked to their headers and the headers summed) against
// inserting the same lines and headers with bound parameters in one
// transaction, values already in hand. Goal: within 1.5 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "takeover/common/TakeOver.h"
#include "takeover/items/Orders.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// This should stay a multiple of LinesPerOrder. The header count is the whole quotient, 50000 / 10
// = 5000, so with a remainder the lines of the last, shorter order would have no header in the
// file.
constexpr int Lines = 50000;
constexpr int LinesPerOrder = 10;

// Both the month set as active and the dates of the orders follow the clock through this, which
// keeps them in the same year.
QString year() {
    return QString::number(QDate::currentDate().year());
}

// The date depends on the order and not on the line, so the ten lines of an order and its header
// carry the same day. Order 0 falls on 1 May, order 27 on 28 May and order 28 on 1 May again.
QDate day(int order) {
    return QDate(QDate::currentDate().year(), 5, 1 + order % 28);
}

// The take-over needs an open database, so the constructor makes it after OpenCopy and after the
// active month and year are set. The destructor lets it go while the session's dm still exists.
struct Db : benchsupport::Session {
    std::unique_ptr<takeover::TakeOver> t;
    Db() {
        benchsupport::ResetStationLoginGlobals();
        core::g().IsAdministrator = true;
        OpenCopy(testsupport::templateDatabase(), QStringLiteral("orders.fdb"));
        core::g().ActiveMonth = QStringLiteral("05") + year();
        core::g().ActiveYear = year();
        t = std::make_unique<takeover::TakeOver>(dm);
        t->FolderText = folder.path() + QStringLiteral("DOS/");
        t->Source = takeover::SourceKind::Dbase;
    }
    ~Db() { t.reset(); }
};

// Lines and headers go to two files in one folder. They belong together through KOD, NRDOK and
// DATA, which both loops derive from the order number in the same way; if one loop changed alone,
// the headers would no longer fit their lines.
void writeOrders(const QString& folder) {
    const QString dir = folder + QStringLiteral("ZAMOW");
    QDir().mkpath(dir);
    dbase::Writer lines;
    lines.create(dir + QStringLiteral("/OBR_ZAM.DBF"), {},
                 {{"ASORT", 'C', 10, 0},
                  {"KOD", 'N', 6, 0},
                  {"MAGAZYN", 'C', 3, 0},
                  {"NRDOK", 'C', 15, 0},
                  {"DATA", 'D', 8, 0},
                  {"ILOSC", 'N', 10, 3},
                  {"CENA", 'N', 10, 2},
                  {"RABAT", 'N', 6, 2},
                  {"DATADWP", 'D', 8, 0}});
    for (int i = 0; i < Lines; ++i) {
        const int order = i / LinesPerOrder;
        const QByteArray date = day(order).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        lines.append({"A" + QByteArray::number(i % 2000), QByteArray::number(order % 500), "01",
                      "Z/" + QByteArray::number(order), date, "3", "10.00", "10", date});
    }
    lines.finish();
    dbase::Writer headers;
    headers.create(dir + QStringLiteral("/ZEST_ZAM.DBF"), {},
                   {{"KOD", 'N', 6, 0}, {"NRDOK", 'C', 15, 0}, {"DATA", 'D', 8, 0}, {"DATADWP", 'D', 8, 0}});
    // One header for each order, with no sum in it, because the file has no amount field.
    for (int order = 0; order < Lines / LinesPerOrder; ++order) {
        const QByteArray date = day(order).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        headers.append({QByteArray::number(order % 500), "Z/" + QByteArray::number(order), date, date});
    }
    headers.finish();
}

// The confirmation callback has to be set before the loop, since nobody is there to answer when
// the item asks for its day.
void BM_TakeOverOrders(benchmark::State& state) {
    Db d;
    writeOrders(d.folder.path() + QStringLiteral("DOS/"));
    // The item as the window runs it, its start day (1 January) confirmed.
    d.t->AskDay = [] { return true; };
    for (auto _ : state)
        if (!takeover::TakeOverOrders(*d.t)) state.SkipWithError("the take-over failed");
}

void BM_StraightInserts(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    const QString period = year() + QStringLiteral(".05");
    // The amounts of one line are worked out beforehand: 3.000 pieces at 10.00 with 10 percent off
    // cost 9.00 each, so the line is worth 27.00 and the discount on it is 3.00.
    const core::Decimal quantity(3000, 3), price(1000, 2), percent(1000, 2), after(900, 2), value(2700, 2),
        discount(300, 2);
    for (auto _ : state) {
        fb::Transaction tr(db);
        // Both tables are emptied completely, not just for the month, so each iteration begins
        // with no lines and no headers. The deletes and the inserts share one transaction.
        fb::execute(db, tr, QStringLiteral("DELETE FROM ZAMSPRZ"));
        fb::execute(db, tr, QStringLiteral("DELETE FROM ZZAMSPRZ"));
        fb::Query q(db, tr);
        // :ILOSC fills both quantity columns and :DATA fills three date columns, so a single
        // setParam call serves several places.
        q.setSql(QStringLiteral(
            "INSERT INTO ZAMSPRZ (ROKMC, NR_PACZKI, TYP, KOD, ASORT, MAGAZYN, NR_ZAMOW, DATA, ILOSC, "
            "ILOSC_ZAM, "
            "NRCENY, CENA, PROCENT_UPUSTU, KWOTA_UPUSTU, CENA_UPUST, WARTOSC, TERMIN_DOSTAWY, TERM_ZAPL) "
            "VALUES "
            "(:ROKMC, :P, 1, :KOD, :ASORT, '01', :NR, :DATA, :ILOSC, :ILOSC, '1', :CENA, :PROC, :KWOTA, :PO, "
            ":WARTOSC, :DATA, :DATA)"));
        // Lines and headers have separate queries on the same transaction. Each keeps its own text
        // and parameters while the loop switches between them.
        fb::Query h(db, tr);
        h.setSql(QStringLiteral(
            "INSERT INTO ZZAMSPRZ (NR_PACZKI, ROKMC, TYP, KOD, NR_ZAMOW, DATA, TERMIN_DOSTAWY, "
            "TERM_ZAPL, WARTOSC) VALUES (:P, :ROKMC, 1, :KOD, :NR, :DATA, :DATA, :DATA, :WARTOSC)"));
        for (int i = 0; i < Lines; ++i) {
            const int order = i / LinesPerOrder;
            q.setParam(QStringLiteral("ROKMC"), period);
            // Package numbers begin at 1, so order 0 gets 1. The header below is given the same
            // number, which ties it to its ten lines.
            q.setParam(QStringLiteral("P"), order + 1);
            q.setParam(QStringLiteral("KOD"), order % 500);
            q.setParam(QStringLiteral("ASORT"), QStringLiteral("A") + QString::number(i % 2000));
            q.setParam(QStringLiteral("NR"), QStringLiteral("Z/") + QString::number(order));
            q.setParam(QStringLiteral("DATA"), day(order));
            q.setParam(QStringLiteral("ILOSC"), quantity);
            q.setParam(QStringLiteral("CENA"), price);
            q.setParam(QStringLiteral("PROC"), percent);
            q.setParam(QStringLiteral("KWOTA"), discount);
            q.setParam(QStringLiteral("PO"), after);
            q.setParam(QStringLiteral("WARTOSC"), value);
            q.execute();
            // True for the first line of each order, at i = 0, 10, 20 and so on, so the header is
            // written once, straight after that line.
            if (i % LinesPerOrder == 0) {
                h.setParam(QStringLiteral("P"), order + 1);
                h.setParam(QStringLiteral("ROKMC"), period);
                h.setParam(QStringLiteral("KOD"), order % 500);
                h.setParam(QStringLiteral("NR"), QStringLiteral("Z/") + QString::number(order));
                h.setParam(QStringLiteral("DATA"), day(order));
                // The order's total is a fixed 270.00, ten lines of 27.00. It must be changed by
                // hand when LinesPerOrder or the amounts of a line change.
                h.setParam(QStringLiteral("WARTOSC"), core::Decimal(27000, 2));
                h.execute();
            }
        }
        tr.commit();
    }
}

// Both benchmarks run the same fixed number of times, which keeps their averages comparable.
BENCHMARK(BM_TakeOverOrders)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
