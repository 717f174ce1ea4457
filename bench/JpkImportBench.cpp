// The JPK import's writing stage and posting of 5,000 rows of 2,000
// contractors against inserting the same register rows, ledger lines and
// settlement rows with bound parameters in one transaction. Goal: within 3
// times the straight inserts.
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "taxid/Library.h"
#include "tests/support/TestDb.h"
#include "vat/jpk/JpkFile.h"
#include "vat/jpk/JpkImport.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// One import row stands for five inserts in BM_StraightInserts: a register row, three ledger lines
// and a settlement row, so 5,000 rows make 25,000 inserts an iteration. Both sides take their row
// number, contractor, invoice number and day from the same index, which keeps the two loads alike;
// a change to one generator needs the same change in the other.
constexpr int Rows = 5000;
// With i % Contractors the first 1,000 contractors come up three times and the other 1,000 twice,
// so the import meets both new and repeated contractors.
constexpr int Contractors = 2000;

// The month, the invoice dates, the active year and the FK_ table name are derived from this one
// value, so the rows fall in the ledger table that the straight inserts name.
int year() {
    return QDate::currentDate().year();
}

QString period() {
    return QStringLiteral("%1.05").arg(year());
}

// The members are destroyed in reverse order, so the folder that holds the database file goes
// last, after the data modules that work on it. The globals hold plain pointers to these members,
// so only one Db may be alive at a time.
struct Db {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    QString path = wf.path() + QStringLiteral("jpk.fdb");
    core::TdmBazaFB dm;
    std::unique_ptr<core::TdmZapis> zapis;
    taxid::FileAnswerLibrary nip{QStringLiteral("qvNip.dll"), wf.path() + QStringLiteral("nip")};
    Db() {
        QFile::copy(testsupport::templateDatabase(), path);
        // QFile::copy carries the template's permissions over to the copy, so write access is set
        // explicitly before the database is opened.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::ParamStore().StationNumber = 1;
        core::setDmBazaFB(&dm);
        dm.OpenDatabase(QString(), path, QString(), false);
        // The month comes first here, as in 052024, while period() puts the year first, as in
        // 2024.05.
        core::g().ActiveMonth = QStringLiteral("05") + QString::number(year());
        core::g().ActiveYear = QString::number(year());
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(zapis.get());
        taxid::setNipLibrary(&nip);
        fb::Database& db = dm.IBDatabaseZORV();
        // The key also serves as LP and KOL_REJ, so template 1 is the first position of register
        // 5, template 2 the second and so on. An empty account leaves that side of the line
        // unused.
        const auto tmpl = [&db](int key, const char* field, const char* wn, const char* ma) {
            fb::execute(
                db,
                QStringLiteral("INSERT INTO RSVAT (KLUCZ, REJ, LP, POLE_REJ, KONTO_WN, KONTO_MA, KOL_REJ, "
                               "EDYCJA) VALUES (:K, 5, :K, :P, :WN, :MA, :K, 'T')"),
                {{QStringLiteral("K"), key},
                 {QStringLiteral("P"), field},
                 {QStringLiteral("WN"), wn},
                 {QStringLiteral("MA"), ma}});
        };
        // These three templates answer to the three ledger lines of BM_StraightInserts: the gross
        // on the debit side of a 201 account with a five-character ending, the net on the credit
        // side of 700 and the tax on the credit side of 221.
        tmpl(1, "WARTOSC", "201-?????", "");
        tmpl(2, "NETTO", "", "700");
        tmpl(3, "PODATEK", "", "221");
    }
    // The global pointers are cleared before the objects they point to go away: zapis is reset by
    // hand once its pointer is null, while nip and dm follow as members after this body.
    ~Db() {
        taxid::setNipLibrary(nullptr);
        core::setDmZapis(nullptr);
        zapis.reset();
        core::setDmBazaFB(nullptr);
    }
};

// The index is padded to nine digits behind a 9, which gives ten characters: row 2001 wraps to
// contractor 1 and yields 9000000001.
QString nipOf(int i) {
    return QStringLiteral("9%1").arg(i % Contractors, 9, 10, QLatin1Char('0'));
}

QStringList fileLines() {
    QStringList lines;
    for (int i = 0; i < Rows; ++i) {
        vat::jpk::JpkRow r;
        r.clear();
        r.kind = QStringLiteral("S");
        r.number = QString::number(i + 1);
        r.contractor = nipOf(i);
        r.name = QStringLiteral("Kontrahent %1").arg(i % Contractors);
        // Contractors is a multiple of 100, so a repeated contractor keeps its address: rows 150
        // and 2150 are both contractor 150 at number 50.
        r.address = QStringLiteral("Warszawa 00-950 Długa %1").arg(i % 100);
        r.document = QStringLiteral("FV/%1").arg(i + 1);
        // The remainder keeps the day between 1 and 28, inside the from and to dates of the import
        // settings; row 28 starts again on the 1st.
        r.firstDate = QDate(year(), 5, 1 + i % 28).toString(Qt::ISODate);
        // The two amounts match the net and vat that the straight inserts bind.
        r.k[19] = QStringLiteral("100.00");
        r.k[20] = QStringLiteral("23.00");
        // The register numbers must agree with salesRegister and purchaseRegister in the settings
        // of both import benchmarks, and 5 also with the RSVAT templates.
        lines << vat::jpk::CsvLine(r, 5, 6);
    }
    return lines;
}

void BM_WriteAndPost(benchmark::State& state) {
    // The database and the lines are made before the loop, so the time covers WriteRegisters
    // alone, without the file copy or the building of the CSV lines.
    Db d;
    const QStringList lines = fileLines();
    vat::jpk::WriteSettings s;
    s.salesRegister = 5;
    s.purchaseRegister = 6;
    s.from = QDate(year(), 5, 1);
    s.to = QDate(year(), 5, 31);
    for (auto _ : state)
        if (!vat::jpk::WriteRegisters(lines, s)) state.SkipWithError("the import failed");
}

// The register rows and contractors alone, posting off.
void BM_WriteOnly(benchmark::State& state) {
    Db d;
    const QStringList lines = fileLines();
    vat::jpk::WriteSettings s;
    s.salesRegister = 5;
    s.purchaseRegister = 6;
    // This setting is the one difference from BM_WriteAndPost, so the gap between the two times is
    // the cost of posting.
    s.withoutPosting = true;
    s.from = QDate(year(), 5, 1);
    s.to = QDate(year(), 5, 31);
    for (auto _ : state)
        if (!vat::jpk::WriteRegisters(lines, s))
            state.SkipWithError(d.ui.messages().join(u'\n').toUtf8().constData());
}

void BM_StraightInserts(benchmark::State& state) {
    Db d;
    fb::Database& db = d.dm.IBDatabaseZORV();
    // The values are given as whole numbers with four decimal places: 1000000 is 100.0000, and the
    // gross of 123 is the net of 100 plus the tax of 23.
    const core::Decimal net(1000000, 4), vat(230000, 4), gross(1230000, 4);
    for (auto _ : state) {
        fb::Transaction tr(db);
        // The statements are built anew in each iteration because they belong to its transaction;
        // setting their SQL is therefore timed, but happens once for 5,000 rows.
        fb::Query reg(db, tr), fk(db, tr), zap(db, tr);
        // Names such as :D and :NET occur more than once in the SQL but are bound once. KOMPUTER
        // 499 marks the rows of this benchmark, so the deletes after the commit can find them.
        reg.setSql(
            QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, DATA_FAKTURY, "
                           "DATA_WPLYWU, WARTOSC, NETTO, PODATEK, WAR_23, VAT_23, KOMPUTER) VALUES "
                           "(:P, :ROKMC, 5, :LP, :KOD, :N, :D, :D, :B, :NET, :V, :NET, :V, 499)"));
        fk.setSql(QStringLiteral("INSERT INTO FK_%1 (ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, "
                                 "NUMFAK, DATA, KOD, KOMPUTER, NR_PACZKI, ROBR) VALUES "
                                 "(:ROKMC, 5, :LP, :K, :WN, :MA, '1', :N, :D, :KOD, 499, :P, 2)")
                      .arg(year()));
        zap.setSql(
            QStringLiteral("INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, ROBR, NUMFAK, DATA_FAKTURY, "
                           "WARTOSC, NETTO, PODATEK, KOMPUTER) VALUES "
                           "(:P, :ROKMC, 5, :KOD, 2, :N, :D, :B, :NET, :V, 499)"));
        for (int i = 0; i < Rows; ++i) {
            const QString number = QStringLiteral("FV/%1").arg(i + 1);
            const QDate date(year(), 5, 1 + i % 28);
            const int kod = 1 + i % Contractors;
            fb::bind(reg, {{QStringLiteral("P"), i + 1},
                           {QStringLiteral("ROKMC"), period()},
                           {QStringLiteral("LP"), i + 1},
                           {QStringLiteral("KOD"), kod},
                           {QStringLiteral("N"), number},
                           {QStringLiteral("D"), date},
                           {QStringLiteral("B"), gross},
                           {QStringLiteral("NET"), net},
                           {QStringLiteral("V"), vat}});
            reg.execute();
            // Writes one ledger line of the current invoice. The lambda takes the row's number,
            // date and contractor by reference, so a call passes only what differs: the account
            // and the two sides, with a default Decimal for the empty one.
            const auto line = [&](const QString& account, const core::Decimal& wn, const core::Decimal& ma) {
                fb::bind(fk, {{QStringLiteral("ROKMC"), period()},
                              {QStringLiteral("LP"), i + 1},
                              {QStringLiteral("K"), account},
                              {QStringLiteral("WN"), wn},
                              {QStringLiteral("MA"), ma},
                              {QStringLiteral("N"), number},
                              {QStringLiteral("D"), date},
                              {QStringLiteral("KOD"), kod},
                              {QStringLiteral("P"), i + 1}});
                fk.execute();
            };
            line(QStringLiteral("201-%1").arg(kod, 5, 10, QLatin1Char('0')), gross, core::Decimal());
            line(QStringLiteral("700"), core::Decimal(), net);
            line(QStringLiteral("221"), core::Decimal(), vat);
            fb::bind(zap, {{QStringLiteral("P"), i + 1},
                           {QStringLiteral("ROKMC"), period()},
                           {QStringLiteral("KOD"), kod},
                           {QStringLiteral("N"), number},
                           {QStringLiteral("D"), date},
                           {QStringLiteral("B"), gross},
                           {QStringLiteral("NET"), net},
                           {QStringLiteral("V"), vat}});
            zap.execute();
        }
        // The commit stands before the pause so that its cost counts, and before the deletes
        // because they run outside this transaction and must see the committed rows.
        tr.commit();
        state.PauseTiming();
        // Emptying the three tables keeps one iteration's rows out of the next, and the time of it
        // stays out of the result.
        fb::execute(db, QStringLiteral("DELETE FROM REJSPRZ WHERE KOMPUTER=499"));
        fb::execute(db, QStringLiteral("DELETE FROM FK_%1 WHERE KOMPUTER=499").arg(year()));
        fb::execute(db, QStringLiteral("DELETE FROM ZAPLATY WHERE KOMPUTER=499"));
        state.ResumeTiming();
    }
}

// The iteration count is fixed at three for all the benchmarks here, so the library does not
// search for one by repeating these long runs.
BENCHMARK(BM_WriteAndPost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StraightInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
