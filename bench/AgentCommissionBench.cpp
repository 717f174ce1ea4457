// The commission due by P_AKWIROZLICZ over 100,000 paid settlement items of
// 50 agents (50,000 invoices paid in two parts), against the same grouped
// SELECT of the paid items alone. Goal: the computation within 2 times.
//
// The least any procedure of this result costs: one that only reads the
// period's payments with their agents, sorts them as P_AKWIROZLICZ does and
// returns each one (BM_SortedPaymentsThroughBareProcedure). The grouped
// SELECT returns one row an invoice, the procedure one a payment, and each
// row a procedure returns passes its loop and its SUSPEND. The commission
// needs the invoice's register row and its own item's percent on top of that:
// BM_PaymentsWithRegisterRowsThroughBareProcedure joins the register rows
// alone. On this data the bare procedure takes about twice the grouped
// SELECT, and about three times with the register rows joined.
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/BenchSession.h"
#include "bench/LedgerFixture.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/ScriptSubmission.h"
#include "server/accounting/AgentCommission.h"
#include "server/accounting/SettlementSql.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

constexpr int kAgents = 50;
constexpr int kInvoices = 50000;
const QDate kFrom(2024, 1, 1), kTo(2024, 6, 30);

// The agents' tables and procedures are made under the agents' option; the
// rows are written once per build of the test databases, with asynchronous
// writes and a large page cache, and the defaults given back before use.
void build(const QString& path) {
    benchsupport::BuildFilledCopy(
        path,
        [](core::TdmBazaFB& dm) {
            core::setProfileValue(QStringLiteral("UsesSalesAgents"), 1);
            schema::TdmStartBazy start;
            start.LoadDefinitions();
            for (const char* t : {"AKWIZYTOR", "AKWIOKR", "KARTOD", "ZAPLATY", "REJSPRZ"})
                start.EnsureTable(dm, QString::fromLatin1(t));
            server::CreateProceduresAgentCommission(dm);
            core::clearProfileOverrides();
        },
        [&](fb::Database& db, fb::Transaction& tr) {
            fb::execute(
                db, tr,
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO AKWIZYTOR (ID) VALUES ('A' || :I); I = I + 1; END "
                    "INSERT INTO AKWIOKR (DNI_OD, DNI_DO, DNI_ZWLOKI, MNOZNIK) VALUES (0, 14, 3, 1); "
                    "INSERT INTO AKWIOKR (DNI_OD, DNI_DO, DNI_ZWLOKI, MNOZNIK) VALUES (15, 30, 7, 1); END")
                    .arg(kAgents));
            // Each invoice: its register row, its own item with the percent, and two payments,
            // the second one sometimes late.
            fb::execute(db, tr,
                        QStringLiteral(
                            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D DATE; DECLARE A VARCHAR(4); "
                            "DECLARE K INTEGER; BEGIN WHILE (I < %1) DO BEGIN "
                            "D = DATEADD(MOD(:I, 170) DAY TO DATE '2024-01-01'); A = 'A' || MOD(:I, %2); "
                            "K = 1 + MOD(:I, 5000); "
                            "INSERT INTO REJSPRZ (NR_PACZKI, AKWIZYTOR, KOD, ROBR, NUMFAK, DATA_FAKTURY, "
                            "TERM_ZAPL, WARTOSC, "
                            "NETTO, FANO) VALUES (:I + 1, :A, :K, 2, 'F/' || :I, :D, :D + 14, 123, 100, 0); "
                            "INSERT INTO ZAPLATY (AKWIZYTOR, KOD, KOD2, ROBR, NUMFAK, DATA_FAKTURY, "
                            "TERM_ZAPL, WARTOSC, "
                            "ZAPLATA, PROCENT, WSK_ARCH) VALUES (:A, :K, 0, 2, 'F/' || :I, :D, :D + 14, 123, "
                            "0, 2.5, 0); "
                            "INSERT INTO ZAPLATY (AKWIZYTOR, KOD, KOD2, ROBR, NUMFAK, DATA_FAKTURY, "
                            "TERM_ZAPL, WARTOSC, "
                            "ZAPLATA, DATA_ZAPL, DOW_ZAPL, WSK_ARCH) VALUES (:A, :K, 0, 2, 'F/' || :I, :D, "
                            ":D + 14, 0, 61.5, "
                            ":D + 5, 'KP/' || :I, 0); "
                            "INSERT INTO ZAPLATY (AKWIZYTOR, KOD, KOD2, ROBR, NUMFAK, DATA_FAKTURY, "
                            "TERM_ZAPL, WARTOSC, "
                            "ZAPLATA, DATA_ZAPL, DOW_ZAPL, WSK_ARCH) VALUES (:A, :K, 0, 2, 'F/' || :I, :D, "
                            ":D + 14, 0, 61.5, "
                            ":D + 10 + MOD(:I, 12), 'KW/' || :I, 0); "
                            "I = I + 1; END END")
                            .arg(kInvoices)
                            .arg(kAgents));
        });
}

struct Database : benchsupport::Session {
    Database() {
        benchsupport::ResetLoginGlobals();
        OpenCopy(testsupport::databaseBuiltOnce(QStringLiteral("agent-commission-100k.fdb"), build));
        // The procedures of this build, not those of the build that filled the rows.
        core::setProfileValue(QStringLiteral("UsesSalesAgents"), 1);
        server::CreateProceduresAgentCommission(dm);
        core::clearProfileOverrides();
        schema::SubmitScript(dm, bareProcedure(false) + QStringLiteral("#\n"));
        schema::SubmitScript(dm, bareProcedure(true) + QStringLiteral("#\n"));
        if (!ui.messages().isEmpty()) throw std::runtime_error(ui.messages().join(u'\n').toStdString());
    }
    // The payments of the period sorted and returned as P_AKWIROZLICZ returns
    // them, with nothing computed; withRegister joins the register row of
    // each payment's invoice (BENCH_PAYMENTS_WITH_REGISTER), else nothing is
    // looked up (BENCH_SORTED_PAYMENTS).
    static QString bareProcedure(bool withRegister) {
        return server::settlements::WithTypes(
            QStringLiteral(
                "CREATE OR ALTER PROCEDURE %1 (PDATA1 DATE, PDATA2 DATE)\n"
                "RETURNS (ID VARCHAR(4), KOD DOM_INT, DATA_FAKTURY DATE, NUMFAK {NRFA}, NETTO "
                "NUMERIC(10,2),\n"
                "  BRUTTO NUMERIC(10,2), ZAPLATA NUMERIC(10,2), DATA_ZAPL DATE, DOW_ZAPL {NRFA}, DNI "
                "DOM_INT,\n"
                "  TERM_ZAPL DATE, PROWIZJA NUMERIC(10,2))\n"
                "AS\n"
                "BEGIN\n"
                "  FOR SELECT A.ID, Z.KOD, Z.DATA_FAKTURY, Z.NUMFAK, Z.TERM_ZAPL, Z.ZAPLATA, "
                "Z.DATA_ZAPL, Z.DOW_ZAPL%2\n"
                "      FROM ZAPLATY Z JOIN AKWIZYTOR A ON A.ID || '' = Z.AKWIZYTOR || ''%3\n"
                "      WHERE Z.ROBR = 2 AND Z.DATA_ZAPL BETWEEN :PDATA1 AND :PDATA2 AND Z.ZAPLATA <> 0\n"
                "      ORDER BY A.ID, Z.KOD, Z.NUMFAK, Z.DATA_FAKTURY, Z.DATA_ZAPL, Z.KLUCZ\n"
                "      INTO :ID, :KOD, :DATA_FAKTURY, :NUMFAK, :TERM_ZAPL, :ZAPLATA, :DATA_ZAPL, "
                ":DOW_ZAPL%4\n"
                "  DO SUSPEND;\n"
                "END")
                .arg(withRegister ? QStringLiteral("BENCH_PAYMENTS_WITH_REGISTER")
                                  : QStringLiteral("BENCH_SORTED_PAYMENTS"),
                     withRegister ? QStringLiteral(", R.WARTOSC, R.NETTO") : QString(),
                     withRegister ? QStringLiteral("\n      LEFT JOIN REJSPRZ R ON R.NUMFAK = Z.NUMFAK AND "
                                                   "R.KOD = Z.KOD AND R.DATA_FAKTURY = Z.DATA_FAKTURY")
                                  : QString(),
                     withRegister ? QStringLiteral(", :BRUTTO, :NETTO") : QString()));
    }
    fb::Database& db() { return dm.IBDatabaseZORV(); }
};

// Reads every row of a statement over the period, once an iteration.
void readEveryRow(benchmark::State& state, const QString& sql) {
    Database d;
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rows = benchsupport::CountRowsOf(d.db(), sql,
                                             {{QStringLiteral("D1"), kFrom}, {QStringLiteral("D2"), kTo}}));
    state.counters["rows"] = rows;
}

void BM_CommissionByProcedure(benchmark::State& state) {
    readEveryRow(state, QStringLiteral("SELECT * FROM P_AKWIROZLICZ(:D1, :D2)"));
}

void BM_GroupedPaymentsAlone(benchmark::State& state) {
    readEveryRow(state, QStringLiteral("SELECT AKWIZYTOR, KOD, NUMFAK, DATA_FAKTURY, SUM(ZAPLATA) FROM "
                                       "ZAPLATY WHERE ROBR = 2 AND ZAPLATA <> 0 AND DATA_ZAPL BETWEEN "
                                       ":D1 AND :D2 GROUP BY AKWIZYTOR, KOD, NUMFAK, DATA_FAKTURY "
                                       "ORDER BY AKWIZYTOR, KOD, NUMFAK"));
}

void BM_SortedPaymentsThroughBareProcedure(benchmark::State& state) {
    readEveryRow(state, QStringLiteral("SELECT * FROM BENCH_SORTED_PAYMENTS(:D1, :D2)"));
}

void BM_PaymentsWithRegisterRowsThroughBareProcedure(benchmark::State& state) {
    readEveryRow(state, QStringLiteral("SELECT * FROM BENCH_PAYMENTS_WITH_REGISTER(:D1, :D2)"));
}

BENCHMARK(BM_CommissionByProcedure)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GroupedPaymentsAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortedPaymentsThroughBareProcedure)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaymentsWithRegisterRowsThroughBareProcedure)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
