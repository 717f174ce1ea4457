// The unsettled-invoice statement (kind 1) over 200,000 settlement rows of
// 2,000 contractors, opened and read to its end as the statements window
// reads it, against the bare grouped statement with its values written in,
// fetched by isql-fb. The isql run includes starting the program and
// attaching; BM_IsqlAttachOnly gives that part alone.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "receivables/statements/InvoiceStatements.h"
#include "server/accounting/SettlementProcedures.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContractors = 2000;
// Rows come in pairs of invoice and payment, so this makes 100,000 invoices, 50 for each
// contractor. It should stay even, or the last invoice has no payment row.
constexpr int kRows = 200000;

int year() {
    return QDate::currentDate().year();
}

// Both the data set benchmark and the isql script take their choices from here, so they run the
// same statement with the same values.
receivables::InvoiceStatementChoices choices() {
    receivables::InvoiceStatementChoices c;
    c.kind = 1;
    c.date1 = QDate(year(), 1, 1);
    // Invoice dates run from 1 January to 179 days later, 28 or 29 June, so the range covers every
    // invoice. Payments are dated 20 days after the invoice and can fall in July, past this end.
    c.date2 = QDate(year(), 6, 30);
    return c;
}

// The statement with its values written in, for isql.
QString literalText(const receivables::InvoiceStatement& st) {
    QString text = st.sql;
    // A copy, because the sort must not reorder the parameters of the statement passed in.
    auto params = st.params;
    // Longer names first, so that :mData1 is not taken for :mData.
    std::sort(params.begin(), params.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : params) {
        // Dates need quotes and a cast, so 30 June of 2024 becomes CAST('2024-06-30' AS DATE).
        // Other values are written bare, which suits numbers; a text value would need quotes added
        // here.
        const QString literal = value.type() == fb::Value::Type::Date
                                    ? QStringLiteral("CAST('") + value.toDate().toString(Qt::ISODate) +
                                          QStringLiteral("' AS DATE)")
                                    : value.toString();
        // Replaces every occurrence, whatever its letter case, since a parameter may stand in the
        // text more than once.
        text.replace(u':' + name, literal, Qt::CaseInsensitive);
    }
    // isql runs a statement only when it meets the terminator.
    return text + QStringLiteral(";\n");
}

// 100,000 invoices through the first half of the year in three registers,
// each followed by its payment row: every fifth paid in full, the others in part.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresSettlements(dm, QString::number(year()));
        fb::Database& db = dm.IBDatabaseZORV();
        benchsupport::RunFillBlock(
            db,
            QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, ULICA, NR_DOMU) VALUES (:I, 'Kontrahent ' || :I, "
                "'K' || :I, 'Ulica', :I); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I / 2, NK) + 1; "
                "D = DATEADD(MOD(I / 2, 180) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "INSERT INTO ZAPLATY (KOD, ROBR, REJ, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, NETTO, PODATEK, ZAPLATA, ROZNICA_KURS, DATA_ZAPL) VALUES (:K, 2, 1 + MOD(:I / 2, "
                "3), "
                "'F/' || (:I / 2), :D, :D, EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, "
                "'0'), "
                ":D + 14, IIF(MOD(:I, 2) = 0, 100, 0), IIF(MOD(:I, 2) = 0, 81.30, 0), IIF(MOD(:I, 2) = 0, "
                "18.70, 0), "
                "IIF(MOD(:I, 2) = 1, IIF(MOD(:I / 2, 5) = 0, 100, 40), 0), 0, "
                "IIF(MOD(:I, 2) = 1, :D + 20, CAST('1899-12-30' AS DATE))); "
                "I = I + 1; END END"),
            kContractors, kRows, year());
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("invoicestatements200k-v2.fdb"), build);
}

// Opens the shared database in place instead of copying it, which holds only as long as its user
// just reads. BM_UnsettledStatement does so in a read-only transaction.
struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        OpenInPlace(database());
    }
};

void BM_UnsettledStatement(benchmark::State& state) {
    Session s;
    fb::Database& db = s.dm.IBDatabaseZORV();
    // Built once before the loop, so composing the text is not measured; applying, opening and
    // fetching are.
    const receivables::InvoiceStatement st = receivables::UnsettledInvoicesStatement(choices());
    int lines = 0;
    for (auto _ : state) {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        data::DataSet ds;
        ds.setDatabase(&db, &tr);
        st.applyTo(ds);
        ds.open();
        // Fetches to the last row, because isql also reads the whole result; stopping after the
        // open would compare unequal work.
        ds.fetchAll();
        lines = ds.recordCount();
        // The data set works on tr through a pointer, so it is closed before the transaction ends.
        ds.close();
        tr.commit();
    }
    // Shows how many lines the last iteration read; a zero here would mean the timing covered an
    // empty result.
    state.counters["lines"] = lines;
}

// Both variants use the same script path and database and differ only in the script's text, so the
// gap between their times is the statement itself. database() is called before measuring starts,
// which keeps a first build out of the timing.
void isqlBenchmark(benchmark::State& state, bool withStatement) {
    testsupport::WorkingFolder wf;
    const QString db = database();
    benchsupport::MeasureIsqlScript(
        state, wf.path() + QStringLiteral("statement.sql"),
        withStatement ? literalText(receivables::UnsettledInvoicesStatement(choices())) : QString(), db);
}

void BM_BareStatementThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_UnsettledStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareStatementThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
// Subtract this time from BM_BareStatementThroughIsql to get the figure to hold against
// BM_UnsettledStatement, which attaches before its loop.
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
