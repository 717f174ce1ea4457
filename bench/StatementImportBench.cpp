// Reading an Elixir statement of 10,000 lines, half of them from the bank
// account of a known contractor whose title names one of his open invoices,
// and matching the batch to the invoices; against the same line inserts and
// the same invoice-list reads with bound parameters, values
// already in hand. Goal: the read and match within 2 times the straight work.
// The same for an MT940 statement of 5,000 operations (one ":86:" line of
// ">20"/">31"/">32" marks each), its rows inserted with their posting account.
#include "bank/statements/StatementImport.h"
#include "bank/statements/StatementText.h"
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "server/accounting/DebtorProcedures.h"
#include "tests/support/StructureCheck.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Times the import of two bank statement formats, each against plain inserts and invoice-list
// reads of the same size. A database prepared once holds one contractor with his bank account and
// open invoices; each benchmark works on its own copy of it through Db. The file writers and the
// straight loops draw accounts and titles from account() and title() and compute the same amounts,
// so both sides handle the same data. Even line numbers belong to the known contractor and odd
// ones to nobody, a rule that account(), title() and the straight loops must all follow.
constexpr int Lines = 10000;
constexpr int Invoices = 50;
// Has 26 digits, like the accounts that account() makes up. The database stores it in BENEF for
// contractor 7, which is what ties the even lines to him.
const QString KnownAccount = QStringLiteral("11112222333344445555666677");

int year() {
    return QDate::currentDate().year();
}

QString statementDatabase() {
    // The builder runs for the shared database only, and its changes to the profile are cleared at
    // its end. Db therefore has to set StatementBatchMode again for the run itself.
    return testsupport::databaseBuiltOnce(QStringLiteral("bench_statements.fdb"), [](const QString& path) {
        testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
            // Set before the tables are made, because the option decides their shape.
            core::setProfileValue(QStringLiteral("StatementBatchMode"), 1);
            schema::TdmStartBazy start;
            // The year's tables as the option shapes them (the batch key on the ledger lines).
            testsupport::ensureStructureTables(dm, start, year());
            start.EnsureAuxiliaryTables(dm);
            server::CreateProceduresStatementBooking(dm, QString::number(year()));
            fb::Database& db = dm.IBDatabaseZORV();
            fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
                fb::execute(
                    db, tr,
                    QStringLiteral(
                        "INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY, STATUS) VALUES (7, 'ALFA', 0, 0)"));
                fb::execute(db, tr, QStringLiteral("INSERT INTO BENEF (KOD, RACHUNEK) VALUES (7, :R)"),
                            {{QStringLiteral("R"), KnownAccount}});
                // Numbers the invoices FV/0001/24 to FV/0050/24, the pattern title() writes. Each
                // is worth 1000 with nothing paid, while the largest statement line is 109.99.
                for (int i = 0; i < Invoices; ++i)
                    fb::execute(db, tr,
                                QStringLiteral(
                                    "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA, "
                                    "KONTO) VALUES (7, 2, :N, :D, 1000, 0, '201-7')"),
                                {{QStringLiteral("N"),
                                  QStringLiteral("FV/%1/24").arg(i + 1, 4, 10, QLatin1Char('0'))},
                                 {QStringLiteral("D"), QDate(year(), 3, 1)}});
            });
            core::clearProfileOverrides();
        });
    });
}

// Members are built in this order and destroyed in reverse: path needs the folder, and dm is gone
// before the folder that holds its database file.
struct Db {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    QString path = wf.path() + QStringLiteral("statements.fdb");
    core::TdmBazaFB dm;
    Db() {
        // Comes before the settings below, since building the shared database ends by clearing the
        // profile overrides.
        QFile::copy(statementDatabase(), path);
        // A copy can take over the permissions of its source, so the owner's right to write is set
        // before the database is opened.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::ParamStore().StationNumber = 1;
        core::setDmBazaFB(&dm);
        dm.OpenDatabase(QString(), path, QString(), false);
        core::setProfileValue(QStringLiteral("StatementBatchMode"), 1);
        core::g().ActiveMonth = QStringLiteral("03") + QString::number(year());
        core::g().ActiveYear = QString::number(year());
        core::g().SessionNumber = 4711;
    }
    // Runs before the members are destroyed, so the global pointer is cleared while dm still
    // exists.
    ~Db() { core::setDmBazaFB(nullptr); }
};

QString account(int i) {
    // Each odd line gets an account of its own: 9999 and the line number padded to 22 digits,
    // again 26 in all.
    return i % 2 == 0 ? KnownAccount : QStringLiteral("9999%1").arg(i, 22, 10, QLatin1Char('0'));
}
// The known contractor's lines name one of his invoices; the others name
// none, so that they stay without a contractor as the straight side has them.
QString title(int i) {
    if (i % 2 != 0) return QStringLiteral("OPLATA %1").arg(i);
    // Only even i come here, so the remainder is even and the invoice number odd: i = 0 gives
    // FV/0001/24, i = 48 gives FV/0049/24 and i = 50 starts again at FV/0001/24. The lines thus
    // name 25 of the 50 invoices.
    return QStringLiteral("ZAPLATA FV/%1/24").arg(i % Invoices + 1, 4, 10, QLatin1Char('0'));
}

void writeFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QString date = QDate(year(), 3, 5).toString(QStringLiteral("yyyyMMdd"));
    for (int i = 0; i < Lines; ++i)
        f.write(QStringLiteral("111,%1,%2,1,0,\"%3\",\"\",\"KONTRAHENT %4\",\"\",0,0,\"%5\",\"\"\r\n")
                    .arg(date)
                    .arg(1000 + i)
                    .arg(account(i))
                    .arg(i)
                    .arg(title(i))
                    .toLatin1());
}

void BM_ReadAndMatchElixirFile(benchmark::State& state) {
    Db d;
    bank::statements::StatementImport import(d.dm);
    import.reportNumber = QStringLiteral("WB 1");
    import.reportDate = QDate(year(), 3, 20);
    import.fileType = bank::statements::ElixirFile;
    import.path = d.wf.path() + QStringLiteral("Elixir_bench.txt");
    writeFile(import.path);
    // The file is written once, outside the timing. The batch goes back to 0 before each read, so
    // no round starts with the value the last one left.
    for (auto _ : state) {
        import.batch = 0;
        if (!import.ReadElixirFile()) state.SkipWithError("the read failed");
    }
}

void BM_StraightInsertsAndInvoiceLists(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    // The payment date matches the one in the file and the report date matches import.reportDate.
    const QDate date(year(), 3, 5), report(year(), 3, 20);
    for (auto _ : state) {
        fb::Transaction tr(db);
        tr.start();
        // Clears the previous round's rows in the same transaction, so that the table does not
        // grow from round to round.
        fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_WYCIAG"));
        fb::Query insert(db, tr);
        insert.setSql(QStringLiteral(
            "INSERT INTO "
            "TEMP_WYCIAG(NR_PACZKI,NR_WYCIAGU,LP,DATA,DATA_WPLATY,KOD,KWOTA,NAZWA_BKONTR,RACHUNEK,"
            "TYTULEM,PLIKBANK,KS,STRONA,STATUS) VALUES(1,'WB "
            "1',:LP,:DATA,:DATA_WPLATY,:KOD,:KWOTA,:NAZWA,:RACHUNEK,"
            ":TYTULEM,'bench',0,'111',:STATUS) RETURNING KLUCZ"));
        fb::Query invoices(db, tr);
        invoices.setSql(bank::statements::OpenInvoicesOfContractorSql());
        for (int i = 0; i < Lines; ++i) {
            const bool known = i % 2 == 0;
            insert.setParam(QStringLiteral("LP"), i + 1);
            insert.setParam(QStringLiteral("DATA"), report);
            insert.setParam(QStringLiteral("DATA_WPLATY"), date);
            insert.setParam(QStringLiteral("KOD"), known ? 7 : 0);
            insert.setParam(QStringLiteral("KWOTA"), core::Money::fromCents(1000 + i));
            insert.setParam(QStringLiteral("NAZWA"), QStringLiteral("KONTRAHENT %1").arg(i));
            insert.setParam(QStringLiteral("RACHUNEK"), account(i));
            insert.setParam(QStringLiteral("TYTULEM"), title(i));
            insert.setParam(QStringLiteral("STATUS"), known ? 2 : 0);
            insert.execute();
            // The insert returns its KLUCZ, which is read here and the result closed before the
            // statement is executed for the next line.
            benchmark::DoNotOptimize(insert.field(0));
            insert.close();
            // Lines without a contractor have no invoices to look up, so the list is read 5,000
            // times per round and not 10,000.
            if (!known) continue;
            invoices.setParam(QStringLiteral("PKOD"), 7);
            for (invoices.open(); !invoices.eof(); invoices.next())
                benchmark::DoNotOptimize(invoices.field(5));
            invoices.close();
        }
        tr.commit();
    }
}

// Half of these belong to the known contractor, which makes 2,500 invoice lists per round on the
// straight side.
constexpr int Operations = 5000;

void writeMt940File(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    const QString date = QDate(year(), 3, 5).toString(QStringLiteral("yyMMdd"));
    f.write(":20:TELEREPORTING\r\n");
    // Splits the same 1000 + i hundredths into whole units and two decimals: i = 1234 gives 10 +
    // 12 = 22 and 34, written as 000000000022,34. The date is followed by its own last four
    // digits, month and day.
    for (int i = 0; i < Operations; ++i)
        f.write(QStringLiteral(":61:%1%2CN%3,%4NTRF\r\n:86:020>00PRZELEW>20%5>31%6>32KONTRAHENT %7\r\n")
                    .arg(date, date.right(4))
                    .arg(10 + i / 100, 12, 10, QLatin1Char('0'))
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(title(i), account(i))
                    .arg(i)
                    .toLatin1());
}

void BM_ReadAndMatchMt940File(benchmark::State& state) {
    Db d;
    bank::statements::StatementImport import(d.dm);
    import.reportNumber = QStringLiteral("WB 1");
    import.reportDate = QDate(year(), 3, 20);
    import.fileType = bank::statements::Mt940File;
    import.path = d.wf.path() + QStringLiteral("bench.mt940");
    writeMt940File(import.path);
    for (auto _ : state) {
        import.batch = 0;
        if (!import.ReadMt940File(bank::statements::Mt940File)) state.SkipWithError("the read failed");
    }
}

void BM_StraightMt940InsertsAndInvoiceLists(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    const QDate date(year(), 3, 5), report(year(), 3, 20);
    for (auto _ : state) {
        fb::Transaction tr(db);
        tr.start();
        fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_WYCIAG"));
        fb::Query insert(db, tr);
        // Differs from the Elixir insert by the KONTO column, written here as an empty text.
        insert.setSql(QStringLiteral(
            "INSERT INTO "
            "TEMP_WYCIAG(NR_PACZKI,NR_WYCIAGU,LP,DATA,DATA_WPLATY,KOD,KWOTA,NAZWA_BKONTR,RACHUNEK,"
            "TYTULEM,PLIKBANK,KS,STRONA,STATUS,KONTO) VALUES(1,'WB "
            "1',:LP,:DATA,:DATA_WPLATY,:KOD,:KWOTA,:NAZWA,"
            ":RACHUNEK,:TYTULEM,'bench',0,'111',:STATUS,'') RETURNING KLUCZ"));
        fb::Query invoices(db, tr);
        invoices.setSql(bank::statements::OpenInvoicesOfContractorSql());
        for (int i = 0; i < Operations; ++i) {
            const bool known = i % 2 == 0;
            insert.setParam(QStringLiteral("LP"), i + 1);
            insert.setParam(QStringLiteral("DATA"), report);
            insert.setParam(QStringLiteral("DATA_WPLATY"), date);
            insert.setParam(QStringLiteral("KOD"), known ? 7 : 0);
            insert.setParam(QStringLiteral("KWOTA"), core::Money::fromCents(1000 + i));
            insert.setParam(QStringLiteral("NAZWA"), QStringLiteral("KONTRAHENT %1").arg(i));
            insert.setParam(QStringLiteral("RACHUNEK"), account(i));
            // Puts back the marks that stand before the title in the file's :86: line, so the
            // stored text starts the same way.
            insert.setParam(QStringLiteral("TYTULEM"), QStringLiteral(">00PRZELEW>20") + title(i));
            insert.setParam(QStringLiteral("STATUS"), known ? 2 : 0);
            insert.execute();
            benchmark::DoNotOptimize(insert.field(0));
            insert.close();
            if (!known) continue;
            invoices.setParam(QStringLiteral("PKOD"), 7);
            for (invoices.open(); !invoices.eof(); invoices.next())
                benchmark::DoNotOptimize(invoices.field(5));
            invoices.close();
        }
        tr.commit();
    }
}

// Three fixed rounds each; a round handles the whole statement, so a few are enough to average.
BENCHMARK(BM_ReadAndMatchElixirFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAndMatchMt940File)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightMt940InsertsAndInvoiceLists)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightInsertsAndInvoiceLists)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
