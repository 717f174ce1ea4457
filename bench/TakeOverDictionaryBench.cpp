// A bank list of 100,000 rows in a DBF file taken over into NASZBANK through
// the desktop-table layer (read, mapped, the table emptied and every row
// inserted in one transaction), against deleting and inserting the same rows
// with bound parameters, values already in hand. Goal: within 1.5 times.
#include "bench/BenchDatabase.h"
#include "bench/BenchDbMain.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "takeover/common/TakeOver.h"
#include "takeover/items/Dictionaries.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// Times taking over a bank list from a file against writing equal rows directly. Each benchmark
// opens its own Copy of the template; the first also writes the DBF file there before its loop and
// reads it again in each iteration. Both sides clear NASZBANK inside the timed part, so every
// iteration after the first pays for deleting 100,000 rows as well as inserting them.
constexpr int kRows = 100000;

QString name(int i) {
    return QStringLiteral("Bank nr %1").arg(i);
}

// The number is padded with zeros to 26 digits, so i = 42 gives PL, 24 zeros and 42. These 28
// characters fit the 40 of NR_RACH.
QString account(int i) {
    return QStringLiteral("PL%1").arg(i, 26, 10, QChar(u'0'));
}

// Members are destroyed in reverse order, so dm goes before the working folder that holds its
// database file.
struct Copy {
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    core::TdmBazaFB dm;
    Copy() {
        core::g().ActiveMonth = QStringLiteral("05") + QString::number(QDate::currentDate().year());
        core::g().ActiveYear = QString::number(QDate::currentDate().year());
        benchsupport::OpenCopyOf(dm, testsupport::templateDatabase(),
                                 wf.path() + QStringLiteral("bench.fdb"));
    }
    // Runs before dm is destroyed, so the global pointer is not left on a dead object.
    ~Copy() { core::setDmBazaFB(nullptr); }
};

void BM_TakeOverBankList(benchmark::State& state) {
    Copy copy;
    dbase::Writer w;
    // LP is six digits wide and the last row number, 100000, just fills it. Raising kRows above
    // 999,999 would need a wider field.
    w.create(copy.wf.path() + QStringLiteral("NASZEBA.DBF"), {},
             {{"LP", 'N', 6, 0}, {"NAZWABANKU", 'C', 40, 0}, {"NR_RACH", 'C', 40, 0}});
    for (int i = 1; i <= kRows; ++i)
        w.append({QByteArray::number(i), name(i).toLatin1(), account(i).toLatin1()});
    w.finish();
    takeover::TakeOver t(copy.dm);
    t.FolderText = copy.wf.path();
    for (auto _ : state) {
        // Any result but Written marks the benchmark as failed, with the collected messages as the
        // reason.
        if (takeover::TakeOverDictionary(t, 16) != takeover::DictionaryResult::Written)
            state.SkipWithError(copy.ui.messages().join(u'\n').toStdString().c_str());
    }
}

void BM_BoundInserts(benchmark::State& state) {
    Copy copy;
    fb::Database& db = copy.dm.IBDatabaseZORV();
    for (auto _ : state) {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
            // The delete shares the transaction with the inserts, so the old rows and their
            // replacements are committed together.
            fb::execute(db, tr, QStringLiteral("Delete from NASZBANK"));
            fb::Query q(db, tr);
            q.setSql(QStringLiteral(
                "INSERT INTO NASZBANK (NR, NAZWA, KONTO, NR_BANK, ID_EXP, SC_EXP, FAKTOR, IDENT) "
                "VALUES (:NR, :NAZWA, :KONTO, :NR_BANK, :ID_EXP, :SC_EXP, :FAKTOR, :IDENT)"));
            // Prepared once before the loop, so the 100,000 executions reuse one statement.
            q.prepare();
            for (int i = 1; i <= kRows; ++i) {
                q.setParam(QStringLiteral("NR"), i);
                q.setParam(QStringLiteral("NAZWA"), name(i));
                q.setParam(QStringLiteral("KONTO"), account(i));
                // The file has no source for this column or the four after it, so they get the
                // same value in every row but are still bound each time.
                q.setParam(QStringLiteral("NR_BANK"), QString());
                q.setParam(QStringLiteral("ID_EXP"), QString());
                q.setParam(QStringLiteral("SC_EXP"), QString());
                q.setParam(QStringLiteral("FAKTOR"), 0);
                q.setParam(QStringLiteral("IDENT"), QString());
                q.execute();
            }
        });
    }
}

BENCHMARK(BM_TakeOverBankList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BoundInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunDatabaseBenchmarks(argc, argv);
}
