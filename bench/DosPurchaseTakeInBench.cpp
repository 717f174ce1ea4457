// A DOS purchase register file of 20,000 invoices read into the register a
// second time, when nothing changed and nothing is written, against the raw
// look-ups of the same rows (the register row and its settlement rows by
// their keys, prepared once, in one transaction). The goal is within 2 times.
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "takeover/exchange/DosPurchases.h"

#include <QDate>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {

// Generates a dBase register file, loads it into a fresh copy of the template database, and then
// times reading the same file again against plain keyed selects. Session does the setup outside
// the timed loops: it writes the file, registers the shared TdmZapis object and makes the first
// reading that fills the tables. The raw benchmark looks the rows up by keys it works out again
// from the row number, so its formulas must stay the same as those in writeRegisterFile. Both
// benchmarks report items by kRows, which makes their rates comparable.
constexpr int kRows = 20000;
// The 3 is also written out in the file name ZEZAK3.DBF and in the REJESTRY statement of Session;
// change them together.
constexpr int kRegister = 3;

QString year() {
    return QString::number(QDate::currentDate().year());
}

// Year and month in the form 2031.05. The month 05 also stands literally in the folder name, the
// row dates and the active month, and the raw look-up names its neighbours .04 and .06.
QString period() {
    return year() + QStringLiteral(".05");
}

void writeRegisterFile(const QString& dos) {
    // The argument must end with a slash, since the folder name is simply appended: in 2031 this
    // gives DANE_05.31/ below it.
    const QString folder = dos + QStringLiteral("DANE_05.") + year().right(2) + u'/';
    QDir().mkpath(folder);
    // The order here is the order of the values in each row appended below.
    const std::vector<dbase::FieldDef> fields = {
        {"DATA", 'D', 8, 0},        {"DATADWP", 'D', 8, 0},     {"DATAF", 'D', 8, 0},
        {"TERM_ZAP", 'N', 4, 0},    {"KOD", 'N', 6, 0},         {"NUMFAK", 'C', 20, 0},
        {"NUMPOFAK", 'C', 20, 0},   {"DWP", 'C', 20, 0},        {"LP", 'N', 6, 0},
        {"ROBR", 'N', 2, 0},        {"FV", 'N', 3, 0},          {"ANUL", 'N', 2, 0},
        {"WARTOSC", 'N', 12, 2},    {"BEZ_VATU", 'N', 12, 2},   {"PODATEK", 'N', 12, 2},
        {"DOOPODAT", 'N', 12, 2},   {"WAR_22", 'N', 12, 2},     {"VAT_22", 'N', 12, 2},
        {"WAR_07", 'N', 12, 2},     {"VAT_07", 'N', 12, 2},     {"WAR_03", 'N', 12, 2},
        {"VAT_03", 'N', 12, 2},     {"WAR_23", 'N', 12, 2},     {"VAT_23", 'N', 12, 2},
        {"WAR_00", 'N', 12, 2},     {"WAR_ZW", 'N', 12, 2},     {"WAR_BEZPO", 'N', 12, 2},
        {"POTR_BEZP", 'N', 12, 2},  {"WAR_ROZL", 'N', 12, 2},   {"V_DO_ROZL", 'N', 12, 2},
        {"WAR_B_POTR", 'N', 12, 2}, {"VAT_B_POTR", 'N', 12, 2}, {"KWOTA_DOST", 'N', 12, 2},
        {"KOMANIPUL", 'N', 12, 2},  {"POD_IMP", 'N', 12, 2},    {"CLO", 'N', 12, 2},
        {"AKCYZA", 'N', 12, 2},     {"WSK", 'N', 2, 0},         {"OPERATOR", 'C', 12, 0},
        {"KOMPUTER", 'N', 4, 0},    {"JAKPLACI", 'N', 2, 0},    {"FANO", 'N', 2, 0},
        {"TRESC", 'C', 40, 0},
    };
    dbase::Writer w;
    if (!w.create(folder + QStringLiteral("ZEZAK3.DBF"), {}, fields))
        throw std::runtime_error("no register file");
    for (int i = 0; i < kRows; ++i) {
        // Days run from 1 to 28 and start again: i = 27 gives 28, i = 28 gives 01. The text is
        // eight digits, such as 20310501, which fills the D fields.
        const QByteArray day =
            (year() + QStringLiteral("05%1").arg(i % 28 + 1, 2, 10, QChar(u'0'))).toLatin1();
        // Net amounts run from 100.00 to 999.00 and repeat after 900 rows.
        const QByteArray net = QByteArray::number(100 + i % 900) + ".00";
        // Each field starts as "0", which suits the numeric ones. The date and character fields
        // are all set below, and NUMPOFAK is set to an empty text just to remove that zero.
        std::vector<QByteArray> row(fields.size(), "0");
        // Finds the column by name, so the calls below need not follow the field order. A name
        // that matches no field changes nothing and gives no error.
        const auto set = [&](const char* name, const QByteArray& v) {
            for (size_t f = 0; f < fields.size(); ++f)
                if (fields[f].name == name) row[f] = v;
        };
        set("DATA", day);
        set("DATADWP", day);
        set("DATAF", day);
        set("TERM_ZAP", "14");
        set("KOD", QByteArray::number(1 + i % 500));
        set("NUMFAK", "FZ/" + QByteArray::number(i));
        set("NUMPOFAK", "");
        set("DWP", "PZ/" + QByteArray::number(i));
        set("LP", QByteArray::number(i + 1));
        set("ROBR", "1");
        set("FV", "1");
        set("WARTOSC", net);
        set("BEZ_VATU", net);
        set("DOOPODAT", net);
        set("WAR_23", net);
        set("WSK", "7");
        set("OPERATOR", "DOS");
        set("KOMPUTER", "1");
        set("TRESC", "towar");
        if (!w.append(row)) throw std::runtime_error("row not written");
    }
    if (!w.finish()) throw std::runtime_error("register file not finished");
}

// Holds the open database copy, the writer object and the DOS folder for one benchmark. The
// unique_ptr owns the writer, while the global set through setDmZapis gets only a raw pointer, so
// the destructor clears the global before it deletes the object. That happens while the base part,
// whose database the writer was given, still exists.
struct Session : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> zapis;
    QString dos;
    Session() {
        benchsupport::ResetStationLoginGlobals();
        benchsupport::SetActiveMonth(year(), QStringLiteral("05"));
        OpenCopy(testsupport::templateDatabase());
        zapis = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(zapis.get());
        fb::execute(dm.IBDatabaseZORV(),
                    QStringLiteral(
                        "UPDATE OR INSERT INTO REJESTRY (REJ, NAZWA, TYP, IMPDOS) VALUES (3, 'Zakupy', 'Z', "
                        "1) MATCHING (REJ)"));
        dos = folder.path() + QStringLiteral("DOS/");
        writeRegisterFile(dos);
        // The first reading writes every row; the timed ones find them all.
        if (!takeover::exchange::ReadDosPurchaseRegister(dm, *zapis, dos, kRegister))
            throw std::runtime_error("the first reading failed");
    }
    ~Session() {
        core::setDmZapis(nullptr);
        zapis.reset();
    }
};

// The Session stands outside the loop, so neither the file writing nor the first load is timed. No
// iteration count is fixed, so the library may call the function several times while it looks for
// one, and each call repeats that setup.
void BM_RereadUnchangedRegister(benchmark::State& state) {
    Session s;
    for (auto _ : state)
        if (!takeover::exchange::ReadDosPurchaseRegister(s.dm, *s.zapis, s.dos, kRegister))
            state.SkipWithError("the reading failed");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RereadUnchangedRegister)->Unit(benchmark::kMillisecond);

// Opens the same kind of Session, so the tables hold the rows of the first reading. Each iteration
// opens one transaction, prepares two selects and runs both for every invoice. The row counter
// serves only to keep the reading from being optimised away; it is not checked.
void BM_RawLookups(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query row(db, tr), settlements(db, tr);
            row.setSql(
                QStringLiteral("select LP_REJ,KOD,NR_PACZKI,WARTOSC,TERM_ZAPL,DATA_FAKTURY,DATA_WPLYWU,"
                               "DATA_DWP,WAR_05,WAR_06,WAR_03,WAR_22,WAR_07,ANUL,WAR_23,WAR_08 from REJZAK "
                               "WHERE REJ=:REJ AND NUMFAK=:NUMFAK AND KOD=:KOD AND ROKMC=:ROKMC"));
            // Settlement rows are looked for in three months, the invoice's own and the ones
            // either side, so three ROKMC values are bound.
            settlements.setSql(
                QStringLiteral("select KOD,WARTOSC,TERM_ZAPL,DATA_FAKTURY,DATA_WPLYWU,KLUCZ,NETTO,PODATEK "
                               "from ZAPLATY WHERE "
                               "REJ=:REJ AND KOD=:KOD AND NUMFAK=:NUMFAK AND (ROKMC=:ROKMC OR ROKMC=:ROKMC1 "
                               "OR ROKMC=:ROKMC2) "
                               "ORDER BY KLUCZ"));
            // Prepared once before the loop, so the 20,000 rounds pay for running the statements
            // and not for parsing them.
            row.prepare();
            settlements.prepare();
            qint64 found = 0;
            for (int i = 0; i < kRows; ++i) {
                const QString invoice = QStringLiteral("FZ/%1").arg(i);
                // Must match the KOD written to the file: i = 499 gives 500 and i = 500 gives 1
                // again. With another formula the select would miss the rows.
                const int kod = 1 + i % 500;
                fb::bind(row, {{QStringLiteral("REJ"), kRegister},
                               {QStringLiteral("NUMFAK"), invoice},
                               {QStringLiteral("KOD"), kod},
                               {QStringLiteral("ROKMC"), period()}});
                for (row.open(); !row.eof(); row.next())
                    ++found;
                // The cursor is closed before the next round binds new values to the same query.
                row.close();
                fb::bind(settlements, {{QStringLiteral("REJ"), kRegister},
                                       {QStringLiteral("KOD"), kod},
                                       {QStringLiteral("NUMFAK"), invoice},
                                       {QStringLiteral("ROKMC"), period()},
                                       {QStringLiteral("ROKMC1"), year() + QStringLiteral(".04")},
                                       {QStringLiteral("ROKMC2"), year() + QStringLiteral(".06")}});
                for (settlements.open(); !settlements.eof(); settlements.next())
                    ++found;
                settlements.close();
            }
            benchmark::DoNotOptimize(found);
        });
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawLookups)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
