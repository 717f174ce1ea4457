// A dBase table of 100,000 rows imported into a table of the database (read,
// names mapped, texts converted, every row bound and inserted in one save),
// against inserting the same rows with bound parameters in one transaction.
// Goal: within 1.5 times the straight inserts.
#include "admin/import/TableImport.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "core/writer/dZapis.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times an import from a dBase file against plain bound inserts of the same generated rows. The
// row functions code, name, day and amount feed both sides: ImportSession writes them to the file
// once, and BM_StraightRows calls them again inside its timed loop. Each iteration starts from an
// emptied IMP_BENCH, with the emptying left out of the time.
constexpr int Rows = 100000;

QByteArray code(int i) {
    return QByteArray("T") + QByteArray::number(i);
}
QByteArray name(int i) {
    return QByteArray("Towar numer ") + QByteArray::number(i);
}
// The offsets run from 0 to 364, so the dates go from 1 January to 30 December 2024 and i = 365
// starts again at 1 January.
QDate day(int i) {
    return QDate(2024, 1, 1).addDays(i % 365);
}
// Adding 10 keeps the decimals at two digits: i = 1234 gives 234 and 10 + 64, hence 234.74.
// Without it a remainder of 5 would be written as .5 and read as 50 hundredths.
QByteArray amount(int i) {
    return QByteArray::number(i % 1000) + QByteArray(".") + QByteArray::number(10 + i % 90);
}

struct ImportSession : benchsupport::Session {
    std::unique_ptr<core::TdmZapis> writer;
    QString file = folder.path() + QStringLiteral("towary.dbf");
    ImportSession() {
        benchsupport::ResetStationLoginGlobals();
        OpenCopy(testsupport::templateDatabase());
        writer = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(writer.get());
        fb::execute(dm.IBDatabaseZORV(),
                    QStringLiteral("CREATE TABLE IMP_BENCH (KOD VARCHAR(10), NAZWA "
                                   "VARCHAR(40), DATA_FAKTURY DATE, KWOTA NUMERIC(15,2))"));
        dbase::Writer w;
        // A dBase field name holds at most 10 characters, so DATA_FAKTURY is cut to DATA_FAKTU and
        // the import has to match the short name to the column.
        w.create(
            file, {},
            {{"KOD", 'C', 10, 0}, {"NAZWA", 'C', 40, 0}, {"DATA_FAKTU", 'D', 8, 0}, {"KWOTA", 'N', 12, 2}});
        for (int i = 0; i < Rows; ++i)
            w.append({code(i), name(i), day(i).toString(QStringLiteral("yyyyMMdd")).toLatin1(), amount(i)});
        if (!w.finish()) throw std::runtime_error("the table was not written");
    }
    ~ImportSession() {
        // The global pointer is cleared first so that it never points to a destroyed writer. The
        // writer then goes while the database of the base class still exists.
        core::setDmZapis(nullptr);
        writer.reset();
    }
    void empty() { fb::execute(dm.IBDatabaseZORV(), QStringLiteral("DELETE FROM IMP_BENCH")); }
};

void BM_ImportDbf(benchmark::State& state) {
    ImportSession s;
    // The generated texts are plain ASCII, which Mazovia leaves as it is, so the import stores the
    // same letters that BM_StraightRows binds.
    const admin::TableImportRequest r{s.file, QStringLiteral("IMP_BENCH"), {}, admin::SourceLetters::Mazovia};
    for (auto _ : state) {
        state.PauseTiming();
        s.empty();
        state.ResumeTiming();
        if (!admin::ImportDesktopTable(*s.writer, r, {})) state.SkipWithError("the import failed");
    }
}

void BM_StraightRows(benchmark::State& state) {
    ImportSession s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    for (auto _ : state) {
        state.PauseTiming();
        s.empty();
        state.ResumeTiming();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query insert(db, tr);
            // The SQL is set once and only the values change from row to row, so the loop measures
            // binding and inserting rather than repeated statement setup.
            insert.setSql(QStringLiteral("INSERT INTO IMP_BENCH (KOD, NAZWA, DATA_FAKTURY, KWOTA) VALUES "
                                         "(:KOD, :NAZWA, :DATA, :KWOTA)"));
            for (int i = 0; i < Rows; ++i) {
                // The parse result is dereferenced without a test, which relies on amount giving a
                // valid number for every i.
                fb::bind(insert,
                         {{QStringLiteral("KOD"), QString::fromLatin1(code(i))},
                          {QStringLiteral("NAZWA"), QString::fromLatin1(name(i))},
                          {QStringLiteral("DATA"), day(i)},
                          {QStringLiteral("KWOTA"), *core::Decimal::parse(QString::fromLatin1(amount(i)))}});
                insert.execute();
            }
        });
    }
}

BENCHMARK(BM_ImportDbf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StraightRows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
