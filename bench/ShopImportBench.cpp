// An EDI++ shop file of 10,000 sales invoices read and booked (customers,
// register rows, ledger lines by the register's template and settlements),
// against inserting the same register, ledger and settlement rows with bound
// parameters in one transaction. Goal: within 3 times the straight inserts.
#include "base/types/Win1250.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "trade/shopimport/ShopBooking.h"
#include "trade/shopimport/ShopImport.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Times a bulk sales import through the application's own reader and booking code and, as a
// yardstick, hand-written inserts of matching rows. Both benchmarks build a ShopSession, which
// opens a database copy, installs the global writer, adds register 201 with its posting template
// and writes the invoice file; only the work inside the benchmark loops is timed. The two sides
// stay comparable because they share Documents, Customers, the March date and the amounts 100 + 23
// = 123, so a change to one side's data needs the same change on the other.
constexpr int Documents = 10000;
constexpr int Customers = 500;

QString year() {
    return QString::number(QDate::currentDate().year());
}

// Joins 60 fields with commas. Fields not set here stay empty but keep their comma, so that each
// value holds its position. Text values carry their own quotation marks; amounts and dates have
// none.
QString header(int i) {
    QStringList f(60);
    f[0] = QStringLiteral("\"FS\"");
    f[4] = QStringLiteral("\"FS %1\"").arg(i);
    f[6] = f[4];
    // The remainder spreads the invoices over 500 customers, 20 each: i = 1, 501 and 1001 all give
    // K1. The name and f[17] use the same remainder, so a customer's data agree on each of his
    // invoices.
    f[11] = QStringLiteral("\"K%1\"").arg(i % Customers);
    f[13] = QStringLiteral("\"Odbiorca %1\"").arg(i % Customers);
    // Adding 10000000 keeps the number at ten digits whatever the customer: remainder 7 gives
    // 5210000007.
    f[17] = QStringLiteral("\"52%1\"").arg(10000000 + i % Customers);
    // Midnight of 10 March as yyyyMMddhhmmss, inside the 1 to 31 March range of both requests
    // below.
    f[21] = year() + QStringLiteral("0310000000");
    f[22] = f[21];
    f[27] = QStringLiteral("100.00");
    f[28] = QStringLiteral("23.00");
    f[29] = QStringLiteral("123.00");
    f[34] = f[21];
    return f.join(u',');
}

// The globals are reset before this constructor fills them in, and the writer is made after
// OpenCopy because it is given the opened database.
struct ShopSession : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> writer;
    QString file = folder.path() + QStringLiteral("sklep.epp");
    ShopSession() {
        benchsupport::ResetStationLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("03"));
        // The same 41 is passed to ReadEppFile and set in the booking request; change all three
        // together.
        core::g().SessionNumber = 41;
        core::setProfileOption(QStringLiteral("OffersShopDataImport"), true);
        OpenCopy(testsupport::templateDatabase());
        schema::TdmStartBazy start;
        start.EnsureDocumentImportTables(dm);
        writer = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(writer.get());
        fb::Database& db = dm.IBDatabaseZORV();
        fb::execute(
            db, QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (201, 'S', 'S', '')"));
        int lp = 0;
        for (const auto& [field, wn, ma] : {std::tuple{"WARTOSC", "201-????", ""},
                                            std::tuple{"NETTO", "", "730"}, std::tuple{"PODATEK", "", "221"}})
            fb::execute(db,
                        QStringLiteral("INSERT INTO RSVAT (REJ, LP, POLE_REJ, KONTO_WN, KONTO_MA, EDYCJA) "
                                       "VALUES (201, :LP, :P, :WN, :MA, 'T')"),
                        {{QStringLiteral("LP"), ++lp},
                         {QStringLiteral("P"), QString::fromLatin1(field)},
                         {QStringLiteral("WN"), QString::fromLatin1(wn)},
                         {QStringLiteral("MA"), QString::fromLatin1(ma)}});
        // Four lines per document after the [INFO] line make 1 + 4 * 10000 = 40001 lines. The one
        // content line repeats the net and tax amounts of its header.
        QStringList lines{QStringLiteral("[INFO]")};
        for (int i = 1; i <= Documents; ++i)
            lines << QStringLiteral("[NAGLOWEK]") << header(i) << QStringLiteral("[ZAWARTOSC]")
                  << QStringLiteral("\"23\",23,100.00,23.00");
        // The file object is local to the constructor, so its data are flushed and closed before a
        // benchmark reads the path.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(core::encodeWin1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    ~ShopSession() {
        // The global pointer is cleared before the writer is destroyed, so that it never dangles.
        // The base class's dm, whose database the writer was given, is destroyed after both.
        core::setDmZapis(nullptr);
        writer.reset();
        core::clearProfileOverrides();
    }
    QString period() const { return year() + QStringLiteral(".03"); }
};

void BM_ReadAndBookShopFile(benchmark::State& state) {
    ShopSession s;
    // The register, receipt customer, dates and switches are repeated in the booking request
    // below; keep the two in step.
    trade::shopimport::ImportRequest r;
    r.salesRegister = 201;
    r.receiptCustomer = 5007;
    r.purchase = r.cash = r.stock = false;
    r.from = QDate(QDate::currentDate().year(), 3, 1);
    r.to = QDate(QDate::currentDate().year(), 3, 31);
    trade::shopimport::BookingRequest b;
    b.session = 41;
    b.period = s.period();
    b.year = year();
    b.from = r.from;
    b.to = r.to;
    b.fileName = QStringLiteral("sklep.epp");
    b.salesRegister = 201;
    b.receiptCustomer = 5007;
    b.purchase = b.cash = b.stock = false;
    for (auto _ : state) {
        const auto read = trade::shopimport::ReadEppFile(s.dm.IBDatabaseZORV(), 41, s.file, r, false);
        // A document count other than 10,000 ends the condition early, so a short read is reported
        // without being booked.
        if (read.documents != Documents || !trade::shopimport::BookShopImport(*s.writer, b))
            state.SkipWithError("the import failed");
    }
}

void BM_StraightRows(benchmark::State& state) {
    ShopSession s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    const QDate date(QDate::currentDate().year(), 3, 10);
    // Declared outside the loop so that the numbers go on rising: the first round uses 1000001 to
    // 1010000, the second 1010001 to 1020000.
    qint64 package = 1000000;
    for (auto _ : state) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // The three statements get their SQL once and are then only rebound, for 10,000
            // register, 30,000 ledger and 10,000 settlement rows per round.
            fb::Query reg(db, tr), line(db, tr), pay(db, tr);
            reg.setSql(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, ROBR, "
                                      "NUMFAK, DATA_FAKTURY, DATA_WPLYWU, "
                                      "DATA_DWP, DATA_POP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, "
                                      "WAR_23, VAT_23, KOMPUTER, "
                                      "KTO_POTW, FV, RF) VALUES (:P, :R, 201, :LP, :K, 2, :N, :D, :D, :D, "
                                      ":D, :W, :D, 123, 100, 23, 100, "
                                      "23, 333, 'sklep.epp', 1, 1)"));
            // The table name holds the year and cannot be a bound parameter, so it is joined into
            // the text.
            line.setSql(
                QStringLiteral("INSERT INTO FK_") + year() +
                QStringLiteral(
                    " (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, NUMFAK, ZLECENIE, "
                    "DATA, "
                    "DATA_FAKTURY, DATA_WPLYWU, TERM_ZAPL, DATA_WPISU, KOD, KOMPUTER, NR_PACZKI, ROBR, "
                    "SYMBOL_DOK) "
                    "VALUES (:R, 201, :LP, :KONTO, :WN, :MA, '1', :N, :N, 'sklep.epp', :D, :D, :D, :D, :W, "
                    ":K, "
                    "333, "
                    ":P, 2, 'PK')"));
            pay.setSql(QStringLiteral(
                "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, PLIKBANK, DATA_FAKTURY, "
                "DATA_WPLYWU, DATA_DWP, DATA_WPISU, TERM_ZAPL, WARTOSC, NETTO, PODATEK, ZAPLATA, KONTO, "
                "KOMPUTER, "
                "FV) VALUES (:P, :R, 201, :K, 2, :N, 'sklep.epp', :D, :D, :D, :W, :D, 123, 100, 23, 0, "
                ":KONTO, "
                "333, 1)"));
            for (int i = 1; i <= Documents; ++i) {
                const QString number = QStringLiteral("FS %1").arg(i);
                // Codes run from 1 to 500, never 0: i = 499 gives 500 with account 201-0500, and i
                // = 500 gives 1 with account 201-0001.
                const int code = 1 + i % Customers;
                const QString account = QStringLiteral("201-%1").arg(code, 4, 10, QLatin1Char('0'));
                ++package;
                const QDateTime now = QDateTime::currentDateTime();
                // One invoice's ledger lines, on the accounts of the session's template: debit 123
                // equals credit 100 + 23.
                const struct {
                    QString konto;
                    int wn, ma;
                } sides[] = {
                    {account, 123, 0}, {QStringLiteral("730"), 0, 100}, {QStringLiteral("221"), 0, 23}};
                for (const auto& side : sides) {
                    fb::bind(line, {{QStringLiteral("R"), s.period()},
                                    {QStringLiteral("LP"), i},
                                    {QStringLiteral("KONTO"), side.konto},
                                    {QStringLiteral("WN"), side.wn},
                                    {QStringLiteral("MA"), side.ma},
                                    {QStringLiteral("N"), number},
                                    {QStringLiteral("D"), date},
                                    {QStringLiteral("W"), now},
                                    {QStringLiteral("K"), code},
                                    {QStringLiteral("P"), package}});
                    line.execute();
                }
                fb::bind(reg, {{QStringLiteral("P"), package},
                               {QStringLiteral("R"), s.period()},
                               {QStringLiteral("LP"), i},
                               {QStringLiteral("K"), code},
                               {QStringLiteral("N"), number},
                               {QStringLiteral("D"), date},
                               {QStringLiteral("W"), now}});
                reg.execute();
                fb::bind(pay, {{QStringLiteral("P"), package},
                               {QStringLiteral("R"), s.period()},
                               {QStringLiteral("K"), code},
                               {QStringLiteral("N"), number},
                               {QStringLiteral("D"), date},
                               {QStringLiteral("W"), now},
                               {QStringLiteral("KONTO"), account}});
                pay.execute();
            }
        });
    }
}

// The fixed count of two keeps the library from choosing its own number of rounds, each of which
// handles all 10,000 invoices.
BENCHMARK(BM_ReadAndBookShopFile)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StraightRows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
