// The per-invoice debt balance of 20,000 settlement rows of 2,000 contractors
// printed: the report laid out and written to PDF, and the text printout's
// page files, each with the peak memory of the process; the main list's
// fetch against the same statement with the same values run by isql-fb
// (BM_IsqlAttachOnly gives the start and attach of isql alone).
#include "bench/BenchMain.h"
#include "bench/BenchSession.h"
#include "bench/IsqlRun.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "printing/text/StronaWydruku.h"
#include "receivables/balance/BalanceReports.h"
#include "receivables/balance/BalanceText.h"
#include "receivables/balance/DebtBalance.h"
#include "server/accounting/SettlementProcedures.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContractors = 2000;
constexpr int kRows = 20000;

QDate balanceDate() {
    return QDate(QDate::currentDate().year(), 6, 30);
}

// Rows in fours of one contractor: invoices through the first half of the
// year, one of them paid in part or in full; every tenth contractor has a
// correction that cancels an invoice, and every thirtieth owes nothing, so
// that the zero-balance list has work to do.
void build(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        server::CreateProceduresSettlements(dm, QString::number(QDate::currentDate().year()));
        fb::Database& db = dm.IBDatabaseZORV();
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setParamCheck(false);
            q.setSql(QStringLiteral(
                "EXECUTE BLOCK (NK INTEGER = ?, NR INTEGER = ?, Y INTEGER = ?) AS "
                "DECLARE I INTEGER = 1; DECLARE K INTEGER; DECLARE D DATE; BEGIN "
                "WHILE (I <= NK) DO BEGIN "
                "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR, GRUPA) VALUES (:I, 'Kontrahent ' || :I, 'K' || "
                ":I, "
                "'G' || MOD(:I, 7)); I = I + 1; END "
                "I = 0; "
                "WHILE (I < NR) DO BEGIN "
                "K = MOD(I / 4, NK) + 1; "
                "D = DATEADD(MOD(I / (4 * NK), 180) DAY TO CAST(Y || '-01-01' AS DATE)); "
                "IF (MOD(I, 4) = 3) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, DATA_ZAPL, REJ, FV) VALUES (:K, 2, 'F/' || (:I - 1), :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, 0, "
                "IIF(MOD(:K, 3) = 0, 100, 40), :D + 5, 1, 0); "
                "ELSE IF (MOD(I, 4) = 1 AND MOD(K, 10) = 0) THEN "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, REJ, FV) VALUES (:K, 2, 'K/' || (:I - 1), :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, -100, 0, 1, "
                "0); "
                "ELSE "
                "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, DATA_WPLYWU, ROKMC, TERM_ZAPL, "
                "WARTOSC, "
                "ZAPLATA, REJ, FV) VALUES (:K, 2, 'F/' || :I, :D, :D, "
                "EXTRACT(YEAR FROM :D) || '.' || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), :D + 14, 100, 0, 1, "
                "0); "
                "I = I + 1; END END"));
            q.setParam(0, fb::Value(kContractors));
            q.setParam(1, fb::Value(kRows));
            q.setParam(2, fb::Value(QDate::currentDate().year()));
            q.execute();
        });
    });
}

QString database() {
    return testsupport::databaseBuiltOnce(QStringLiteral("saldo20k-wydruk.fdb"), build);
}

receivables::BalanceChoices choices() {
    receivables::BalanceChoices c;
    c.date = balanceDate();
    return c;
}

struct Session : benchsupport::Session {
    Session() {
        benchsupport::ResetLoginGlobals();
        core::g().IsAdministrator = false; // no statement files
        OpenInPlace(database());
    }
};

void BM_MainListFetch(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    int rows = 0;
    for (auto _ : state) {
        receivables::BalanceChoices c = choices();
        c.omitZeroContractors = false;
        if (!queries.PrepareBalanceQueries(c, 1)) state.SkipWithError("the run stopped");
        queries.QueryDane().fetchAll();
        rows = queries.QueryDane().fetchedCount();
    }
    state.counters["rows"] = rows;
}

void BM_PerInvoiceReportPdf(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    qint64 kilobytes = 0;
    for (auto _ : state) {
        receivables::BalanceChoices c = choices();
        c.omitZeroContractors = false;
        if (!queries.PrepareBalanceQueries(c, 1)) state.SkipWithError("the run stopped");
        receivables::BalanceReportSetup setup;
        setup.choices = c;
        setup.companyName = QStringLiteral("Firma");
        receivables::DebtBalanceReport report(
            setup, receivables::ReadBalanceReportRows(s.dm.IBDatabaseZORV(), queries.QueryDane(), false));
        QString error;
        if (!report::writePdf(report, s.folder.path() + QStringLiteral("saldo.pdf"), &error))
            state.SkipWithError("the PDF was not written");
        kilobytes = static_cast<qint64>(QFile(s.folder.path() + QStringLiteral("saldo.pdf")).size() / 1024);
    }
    state.counters["pdf_kB"] = static_cast<double>(kilobytes);
    state.counters["peak_MB"] = benchsupport::PeakMegabytes();
}

void BM_TextPrintoutPages(benchmark::State& state) {
    Session s;
    receivables::DebtBalanceQueries queries(s.dm.IBDatabaseZORV());
    int lines = 0;
    for (auto _ : state) {
        receivables::BalanceChoices c = choices();
        c.omitZeroContractors = false;
        if (!queries.PrepareBalanceQueries(c, 1)) state.SkipWithError("the run stopped");
        const receivables::BalanceTextLines text = receivables::BuildBalanceText(
            c, receivables::ReadBalanceTextRows(queries.QueryDane(), false), QStringLiteral("Druk"));
        printing::TStronaWydruku w;
        w.DlStr1 = w.DlStr2 = 72;
        w.NazwaPliku = s.folder.path() + QStringLiteral("saldo0");
        w.Naglowek = text.header;
        w.BeginPrint();
        w.WriteHeader();
        for (const QString& line : text.body)
            w.WriteLine(line);
        w.EndPrint();
        lines = static_cast<int>(text.body.size());
    }
    state.counters["lines"] = lines;
    state.counters["peak_MB"] = benchsupport::PeakMegabytes();
}

// A statement with its values written in, for isql.
QString literal(const receivables::BalanceStatement& st) {
    QString text = st.text();
    // Longest names first, so that ":KOD1" is not taken for ":KOD".
    auto params = st.params;
    std::sort(params.begin(), params.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : params) {
        const QString v = value.type() == fb::Value::Type::Date
                              ? u'\'' + value.toDate().toString(Qt::ISODate) + u'\''
                              : value.toString();
        text.replace(u':' + name, v);
    }
    return text;
}

void isqlBenchmark(benchmark::State& state, bool withStatement) {
    testsupport::WorkingFolder wf;
    const QString db = database();
    QString text;
    if (withStatement)
        text = QStringLiteral("SET LIST OFF;\nSET HEADING OFF;\n") +
               literal(receivables::MainStatement(choices(), 2)) + QStringLiteral(";\n");
    benchsupport::MeasureIsqlScript(state, wf.path() + QStringLiteral("saldo.sql"), text, db);
}

void BM_MainListThroughIsql(benchmark::State& state) {
    isqlBenchmark(state, true);
}
void BM_IsqlAttachOnly(benchmark::State& state) {
    isqlBenchmark(state, false);
}

BENCHMARK(BM_MainListFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MainListThroughIsql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IsqlAttachOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PerInvoiceReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextPrintoutPages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The layout measures its texts, which needs a GUI application.
int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks<QGuiApplication>(argc, argv);
}
