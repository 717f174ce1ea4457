// A global automat of 20 rules run over a register month of 50,000 ledger
// lines on 2,000 accounts, against the raw grouped SELECT of the same month
// read by the client (goal: at most five times as long).
#include "bench/BenchDbMain.h"
#include "bench/BenchRows.h"
#include "bench/WriterCopy.h"
#include "core/globals/Globals.h"
#include "core/writer/Save.h"
#include "ledger/automat/AutomaticPosting.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/writer/WriterFixture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Two benchmarks work on the same month of ledger lines: one lets the automat read register 20 and
// post to register 30, the other has the client fetch the sums of register 20 per account. Each
// builds its own Copy before its timing loop, so the fill is not measured and the select never
// meets rows the automat wrote. Copy adds the registers and rules first, then the lines in one
// block run on the server. The id B20, both register numbers and the May period must agree between
// the fill, the call and the queries.
constexpr int kLines = 50000;
constexpr int kAccounts = 2000;

// With a four-digit year this is seven characters, such as 2024.05, which just fits the VARCHAR(7)
// parameter of the fill block.
QString period() {
    return writertest::year() + QStringLiteral(".05");
}

QString ledgerTable() {
    return QStringLiteral("FK_") + writertest::year();
}

struct Copy : benchsupport::WriterMonthCopy {
    Copy() {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::execute(db,
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (20, 'Dodatkowy', 'D')"));
        fb::execute(db, QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (30, 'Wyniki', 'D')"));
        // Accounts 40000 to 41999; the third digit picks the rules that read them.
        for (int k = 0; k < 10; ++k) {
            // Each pass adds two rules for one third digit. For k = 3 they are 50 percent of WN
            // from 4_3$_ to 53$, and 100 percent of SA from 4_3__ to 493.
            const QString d = QString::number(k);
            addRule(db, QStringLiteral("4_") + d + QStringLiteral("$_"), QStringLiteral("WN"), 50,
                    QStringLiteral("5") + d + u'$', QStringLiteral("WN"));
            addRule(db, QStringLiteral("4_") + d + QStringLiteral("__"), QStringLiteral("SA"), 100,
                    QStringLiteral("49") + d, QStringLiteral("SA"));
        }
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        // The names with colons in the block are its own variables, so they must not be taken for
        // query parameters; the four values are bound by position, in the order of the question
        // marks.
        q.setParamCheck(false);
        // Every account gets 25 lines, and as 2,000 is even, an account has amounts on one side
        // only. Line I = 2001 goes to account 40001 with KWOTA_MA 7 + 43 = 50, dated 14 May. The
        // day offset stays below 28, so no line leaves the month.
        q.setSql(QStringLiteral(
                     "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, N INTEGER = ?, A INTEGER = ?, "
                     "PDATA DATE = ?) AS\n"
                     "DECLARE VARIABLE I INTEGER = 0;\n"
                     "BEGIN\n"
                     "  WHILE (I < N) DO BEGIN\n"
                     "    INSERT INTO %1 (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK,\n"
                     "      NR_DOWODU, DATA, RODZ_REK) VALUES (0, :PROKMC, 20, :I + 1,\n"
                     "      '4' || LPAD(MOD(:I, :A), 4, '0'), IIF(MOD(:I, 2) = 0, 10 + MOD(:I, 97), 0),\n"
                     "      IIF(MOD(:I, 2) = 1, 7 + MOD(:I, 89), 0), '1', 'PK/' || :I,\n"
                     "      DATEADD(MOD(:I, 28) DAY TO :PDATA), 0);\n"
                     "    I = I + 1;\n"
                     "  END\n"
                     "END")
                     .arg(ledgerTable()));
        q.setParam(0, period());
        q.setParam(1, kLines);
        q.setParam(2, kAccounts);
        q.setParam(3, QDate(writertest::year().toInt(), 5, 1));
        q.execute();
        q.unprepare();
        tr.commit();
    }

    static void addRule(fb::Database& db, const QString& skad, const QString& co, int procent,
                        const QString& dokad, const QString& strona) {
        fb::execute(db,
                    QStringLiteral("INSERT INTO AUTO_FK (TYP, ID, REJ, LP, SKAD, CO, PROCENT, DOKAD, STRONA) "
                                   "VALUES ('A', 'B20', 0, 0, :SKAD, :CO, :PROCENT, :DOKAD, :STRONA)"),
                    {{QStringLiteral("SKAD"), skad},
                     {QStringLiteral("CO"), co},
                     {QStringLiteral("PROCENT"), procent},
                     {QStringLiteral("DOKAD"), dokad},
                     {QStringLiteral("STRONA"), strona}});
    }
};

void BM_GlobalAutomatOverRegisterMonth(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    fb::Database& db = copy->dm.IBDatabaseZORV();
    ledger::automat::RunContext context;
    context.period = period();
    context.year = writertest::year();
    context.automatId = QStringLiteral("B20");
    // Computed once before the loop, so its cost is not in the measured time; it needs automatId,
    // which is set just above.
    context.prefixes = ledger::automat::AccountPrefilter(db, context.automatId);
    context.session = 1;
    ledger::automat::RegisterCall call;
    call.PREJ = 20;
    call.PDATA = QDate(writertest::year().toInt(), 5, 31);
    call.PRejWyniku = 30;
    for (auto _ : state) {
        // All rounds share one copy and each commits inside the measured time, so later rounds
        // start from what the earlier ones left.
        fb::Transaction tr(db);
        core::Save save(db, tr);
        tr.start();
        ledger::automat::RunRegisterCall(save, context, call);
        tr.commit();
    }
    const auto lines = fb::readRow(db, QStringLiteral("SELECT COUNT(*) FROM ") + ledgerTable() +
                                           QStringLiteral(" WHERE REJ = 30 AND RODZ_REK = 8"));
    state.counters["lines"] = lines ? static_cast<double>(lines->at(0).toInt()) : 0;
}

void BM_RawGroupedSelect(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    fb::Database& db = copy->dm.IBDatabaseZORV();
    for (auto _ : state) {
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        // All generated lines have TYP_FK 1, so the filter keeps the whole fill and the result is
        // one row for each of the 2,000 accounts.
        q.setSql(QStringLiteral("SELECT KONTO, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM ") + ledgerTable() +
                 QStringLiteral(" WHERE ROKMC = :ROKMC AND REJ = 20 AND TYP_FK = '1' GROUP BY KONTO"));
        q.setParam(QStringLiteral("ROKMC"), period());
        const int accounts = benchsupport::CountRows(q);
        benchmark::DoNotOptimize(accounts);
        tr.commit();
    }
}

BENCHMARK(BM_GlobalAutomatOverRegisterMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawGroupedSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
