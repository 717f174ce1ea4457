// A sales note of 20,000 rows read into the ledger, the month's balances
// rebuilt after it, against inserting the same 20,000 ledger rows raw with a
// prepared statement and bound values (goal: at most three times as long).
#include "bench/BenchDbMain.h"
#include "bench/WriterCopy.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "ledger/notes/NoteReading.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/writer/WriterFixture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times reading a sales note into the ledger against raw inserts of the same note rows. The
// fixture adds register 10 and fills NOTA_FK on the server, and each benchmark works on its own
// copy. The first hands the note to ReadNote and afterwards counts the ledger lines; the second
// loads the note into memory first, then deletes and inserts the register's rows in one
// transaction per iteration. Register 10 and period() must agree between the fixture, the request
// and the raw SQL, or one side would find no rows.
constexpr int kRows = 20000;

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
                    QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (10, 'Sprzedaż', 'S')"));
        // Documents of two lines each on 500 receivable and 20 revenue accounts.
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        q.setParamCheck(false);
        q.setSql(QStringLiteral(
            "EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, N INTEGER = ?, PDATA DATE = ?) AS\n"
            "DECLARE VARIABLE I INTEGER = 0;\n"
            "BEGIN\n"
            "  WHILE (I < N) DO BEGIN\n"
            "    INSERT INTO NOTA_FK (KLUCZ, TYP, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, "
            "NUMPOFAK,\n"
            "      NR_DOK, NR_DOWODU, TRESC, DATA, KOD, FLAGA) VALUES (0, 2, :PROKMC, 10, :I + 1,\n"
            "      IIF(MOD(:I, 2) = 0, '201-' || LPAD(MOD(:I, 500), 3, '0'), '70' || MOD(:I, 20)),\n"
            "      IIF(MOD(:I, 2) = 0, 100 + MOD(:I, 97), 0), IIF(MOD(:I, 2) = 1, 99 + MOD(:I, 97), 0),\n"
            "      'FV/' || (:I / 2), 'FV/' || (:I / 2), '', 'FV/' || (:I / 2), 'sprzedaż',\n"
            "      DATEADD(MOD(:I, 28) DAY TO :PDATA), MOD(:I, 500), 0);\n"
            "    I = I + 1;\n"
            "  END\n"
            "END"));
        q.setParam(0, period());
        q.setParam(1, kRows);
        // At most 27 days are added to 1 May, so each date stays inside the month that period()
        // names.
        q.setParam(2, QDate(writertest::year().toInt(), 5, 1));
        q.execute();
        q.unprepare();
        tr.commit();
    }
};

void BM_ReadSalesNote(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    // Declared after copy and therefore destroyed before the database it was given.
    core::TdmZapis zapis(copy->dm.IBDatabaseZORV());
    ledger::notes::NoteRequest rq{ledger::notes::NoteKind::Sales, 10, period(), period(), writertest::year()};
    for (auto _ : state) {
        if (!ledger::notes::ReadNote(copy->dm, zapis, rq)) state.SkipWithError("the note was not read");
    }
    // Runs after the loop, so it costs no measured time. The counter shows how many lines the
    // readings left in the ledger, and a reading that wrote too few stands out from the expected
    // 20,000.
    const auto lines =
        fb::readRow(copy->dm.IBDatabaseZORV(), QStringLiteral("SELECT COUNT(*) FROM ") + ledgerTable() +
                                                   QStringLiteral(" WHERE REJ = 10 AND RODZ_REK = 5"));
    state.counters["lines"] = lines ? static_cast<double>(lines->at(0).toInt()) : 0;
}

void BM_RawBoundInserts(benchmark::State& state) {
    auto copy = std::make_unique<Copy>();
    fb::Database& db = copy->dm.IBDatabaseZORV();
    std::vector<std::vector<fb::Value>> rows;
    {
        fb::Transaction tr(db);
        tr.start();
        fb::Query q(db, tr);
        // The column order is a contract with the insert loop, which takes the values by index:
        // r[0] is REJ and r[10] is KOD. A column added here needs the field count of 11 raised as
        // well. No ORDER BY is needed, since LP_REJ travels with its row.
        q.setSql(QStringLiteral(
            "SELECT REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NUMFAK, NUMPOFAK, NR_DOWODU, TRESC, "
            "DATA, KOD FROM NOTA_FK WHERE TYP = 2 AND ROKMC = :R AND REJ = 10"));
        q.setParam(QStringLiteral("R"), period());
        for (q.open(); !q.eof(); q.next()) {
            std::vector<fb::Value> r;
            r.reserve(11);
            for (int i = 0; i < 11; ++i)
                r.push_back(q.field(i));
            rows.push_back(std::move(r));
        }
        q.close();
        tr.commit();
    }
    for (auto _ : state) {
        fb::Transaction tr(db);
        tr.start();
        // Clears the register so that each iteration inserts into the same starting state. The
        // delete shares the transaction with the inserts, so its cost is part of the measured
        // time.
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ") + ledgerTable() + QStringLiteral(" WHERE REJ = 10"));
        fb::Query q(db, tr);
        // Repeated names take one bound value: DATA also fills DATA_FAKTURY and DATA_WPLYWU, and
        // NUMPOFAK also fills NR_DOK.
        q.setSql(QStringLiteral("INSERT INTO ") + ledgerTable() +
                 QStringLiteral(
                     " (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KWOTA_WALUTA, KURS, SYM_WAL, "
                     "TYP_FK, NUMFAK, NUMPOFAK, NR_DOK, NR_DOWODU, TRESC, DATA, DATA_FAKTURY, DATA_WPLYWU, "
                     "KOD, KOMPUTER, NR_PACZKI, WSK, ROBR, SYMBOL_DOK, RODZ_REK) VALUES (0, :ROKMC, :REJ, "
                     ":LP, :KONTO, :WN, :MA, 0, 0, '', '1', :NUMFAK, :NUMPOFAK, :NUMPOFAK, :NRDOW, :TRESC, "
                     ":DATA, :DATA, :DATA, :KOD, 432, 1, 0, 2, 'PK', 5)"));
        // The statement text is set once per iteration and executed 20,000 times with new values.
        for (const auto& r : rows) {
            q.setParam(QStringLiteral("ROKMC"), period());
            q.setParam(QStringLiteral("REJ"), r[0]);
            q.setParam(QStringLiteral("LP"), r[1]);
            q.setParam(QStringLiteral("KONTO"), r[2]);
            q.setParam(QStringLiteral("WN"), r[3]);
            q.setParam(QStringLiteral("MA"), r[4]);
            q.setParam(QStringLiteral("NUMFAK"), r[5]);
            q.setParam(QStringLiteral("NUMPOFAK"), r[6]);
            q.setParam(QStringLiteral("NRDOW"), r[7]);
            q.setParam(QStringLiteral("TRESC"), r[8]);
            q.setParam(QStringLiteral("DATA"), r[9]);
            q.setParam(QStringLiteral("KOD"), r[10]);
            q.execute();
        }
        q.unprepare();
        tr.commit();
    }
}

BENCHMARK(BM_ReadSalesNote)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawBoundInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
