// The save seam over both writer transactions: the writer module's IBTRZapis
// and the ledger datasets' IBTRFK.
#include "core/writer/Save.h"
#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/dFBDane.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "platform/db/TransactionCount.h"
#include "tests/support/writer/WriterFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using core::Money;
using writertest::year;

enum class Model { Writer, Ledger };

std::string modelName(const testing::TestParamInfo<Model>& info) {
    return info.param == Model::Writer ? "IBTRZapis" : "IBTRFK";
}

constexpr int kRegister = 5;

class SaveSeam : public writertest::WriterTest, public testing::WithParamInterface<Model> {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        dm().SemaphoreSleep = [](int) {};
        exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (%1, 'Kasa', 'K', '')")
                 .arg(kRegister));
        dane_ = std::make_unique<core::TdmFBDane>(dm().IBDatabaseZORV());
    }
    void TearDown() override {
        dane_.reset();
        WriterTest::TearDown();
    }
    QString period() const { return year() + QStringLiteral(".03"); }

    std::unique_ptr<core::Save> makeSave(core::SaveOptions options) {
        options.dm = &dm();
        if (GetParam() == Model::Writer) return std::make_unique<core::Save>(zapis(), std::move(options));
        return std::make_unique<core::Save>(dm().IBDatabaseZORV(), dane_->IBTRFK(), std::move(options));
    }

    static core::PositionSource positions(const QString& period) {
        core::PositionSource s;
        s.statements.append({QStringLiteral("SELECT MAX(LP_REJ) FROM FK_") + year() +
                                 QStringLiteral(" WHERE ROKMC=:P AND REJ=:R"),
                             {{QStringLiteral("P"), period}, {QStringLiteral("R"), kRegister}}});
        return s;
    }

    // One cash line of the register: its position, its row and its turnover.
    static void writeLine(core::Save& save, const QString& period, const QString& document, bool turnover) {
        const int lp = save.nextPosition(kRegister, positions(period));
        fb::execute(
            save.database(), save.transaction(),
            QStringLiteral("INSERT INTO FK_") + year() +
                QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, "
                               "NR_DOWODU, DATA) VALUES (:K, :P, :R, :LP, '100', 10, 0, '1', :D, :DATA)"),
            {{QStringLiteral("K"), save.newKey()},
             {QStringLiteral("P"), period},
             {QStringLiteral("R"), kRegister},
             {QStringLiteral("LP"), lp},
             {QStringLiteral("D"), document},
             {QStringLiteral("DATA"), QDate(year().toInt(), 3, 10)}});
        if (turnover)
            save.addToMonthBalance(year(), period, 1, QStringLiteral("100"), Money::fromCents(1000), Money());
    }

    QStringList lines() {
        QStringList out;
        auto db = secondConnection();
        fb::Transaction tr(*db);
        tr.start();
        fb::Query q(*db, tr);
        q.setSql(QStringLiteral("SELECT LP_REJ, NR_DOWODU FROM FK_") + year() +
                 QStringLiteral(" WHERE REJ=5 ORDER BY LP_REJ"));
        for (q.open(); !q.eof(); q.next())
            out << q.field(0).toString() + u'|' + q.field(1).toString().trimmed();
        q.close();
        tr.commit();
        return out;
    }
    qint64 turnover() {
        return scalar(QStringLiteral("SELECT CAST(COALESCE(SUM(KWOTA_WN), 0) * 100 AS INTEGER) FROM FKMIES") +
                      year() + QStringLiteral(" WHERE KONTO='100'"))
            .toInt();
    }
    qint64 semaphore() {
        return scalar(QStringLiteral("SELECT GEN_ID(GEN_SEMAKFK, 0) FROM RDB$DATABASE")).toInt();
    }
    int count(const QString& sql) { return static_cast<int>(scalar(sql).toInt()); }

    std::unique_ptr<core::TdmFBDane> dane_;
};

// A row another workstation changes and commits while the body waits for it:
// the body's update then meets a real update conflict.
struct ConflictingStation {
    std::unique_ptr<fb::Database> db;
    std::unique_ptr<fb::Transaction> tr;
    std::thread committer;
    void holdVersionRow(std::unique_ptr<fb::Database> connection) {
        db = std::move(connection);
        tr = std::make_unique<fb::Transaction>(*db);
        tr->start();
        fb::execute(*db, *tr, QStringLiteral("UPDATE WERSJA SET WERSJABAZY=WERSJABAZY WHERE LP=1"));
        committer = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            tr->commit();
        });
    }
    ~ConflictingStation() {
        if (committer.joinable()) committer.join();
    }
};

TEST_P(SaveSeam, EachWayASaveEnds) {
    struct Case {
        const char* name;
        bool closedMonth = false;
        bool conflictOnce = false;
        bool failAtOnce = false;
        bool releaseFails = false;
        bool refuse = false;
        // A writer routine's failure, logged by the routine: its text (or nothing).
        std::optional<QString> writerFails;
        // Expected:
        bool committed = true;
        int bodyRuns = 1;
        QStringList lines;
        qint64 turnoverCents = 0;
        QStringList messages;
        int releaseLogged = 0;
    };
    const QString conflictText =
        QStringLiteral("Zapis nie powiódł się: te same dane zmieniało w tej chwili inne stanowisko. "
                       "Spróbuj zapisać ponownie.");
    const Case cases[] = {
        {.name = "plain", .lines = {"1|D1"}, .turnoverCents = 1000},
        {.name = "update conflict once, then committed",
         .conflictOnce = true,
         .bodyRuns = 2,
         .lines = {"1|D1"},
         .turnoverCents = 1000},
        {.name = "update conflict in a save that must fail at once",
         .conflictOnce = true,
         .failAtOnce = true,
         .committed = false,
         .messages = {conflictText}},
        {.name = "closed period",
         .closedMonth = true,
         .committed = false,
         .bodyRuns = 0,
         .messages = {core::ClosedMonthText()}},
        {.name = "semaphore not given back",
         .releaseFails = true,
         .lines = {"1|D1"},
         .turnoverCents = 1000,
         .releaseLogged = 1},
        {.name = "business refusal",
         .refuse = true,
         .committed = false,
         .messages = {QStringLiteral("Dokument nie bilansuje się")}},
        {.name = "a writer routine fails with the server's text",
         .writerFails = QStringLiteral("zapis salda zablokowany"),
         .committed = false,
         .messages = {QStringLiteral("zapis salda zablokowany")}},
        {.name = "a writer routine fails with nothing to tell", .writerFails = QString(), .committed = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM FK_") + year());
        exec(QStringLiteral("DELETE FROM FKMIES") + year());
        exec(QStringLiteral("DELETE FROM ENDMCAFK"));
        exec(QStringLiteral("DELETE FROM T_ERROR"));
        exec(QStringLiteral("DELETE FROM COROBIL"));
        exec(QStringLiteral("SET GENERATOR GEN_SEMAKFK TO 0"));
        ui().clear();
        if (c.closedMonth)
            exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period()));

        ConflictingStation other;
        int runs = 0;
        const qint64 keyBefore = dm().NewKey();
        auto save = makeSave({.semaphore = core::RecordSemaphore::Register,
                              .periods = {period()},
                              .failAtOnce = c.failAtOnce});
        const bool committed = save->run([&] {
            ++runs;
            writeLine(*save, period(), QStringLiteral("D1"), true);
            if (c.conflictOnce && runs == 1) {
                other.holdVersionRow(secondConnection());
                fb::execute(save->database(), save->transaction(),
                            QStringLiteral("UPDATE WERSJA SET WERSJABAZY=WERSJABAZY WHERE LP=1"));
            }
            if (c.releaseFails)
                exec(QStringLiteral(
                    "CREATE OR ALTER PROCEDURE P_SEMAKFK (P_ILE INTEGER) RETURNS (NEWID INTEGER) "
                    "AS BEGIN IF (P_ILE < 0) THEN NEWID = 1 / 0; "
                    "NEWID = GEN_ID(GEN_SEMAKFK, P_ILE); END"));
            if (c.refuse) throw core::SaveRefused(QStringLiteral("Dokument nie bilansuje się"));
            if (c.writerFails) throw core::WriteError(*c.writerFails);
        });
        const bool held = save->transaction().active();
        save.reset();
        EXPECT_EQ(committed, c.committed);
        EXPECT_EQ(runs, c.bodyRuns);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(turnover(), c.turnoverCents);
        EXPECT_EQ(ui().messages(), c.messages);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ERROR WHERE OPERACJA='Semafor'")),
                  c.releaseLogged);
        if (!c.releaseFails) EXPECT_EQ(semaphore(), 0);
        // Keys come from the generator inside the save: one per body run, none committed apart.
        EXPECT_EQ(dm().NewKey(), keyBefore + runs + 1);
        // However it ended, the save holds nothing afterwards.
        EXPECT_FALSE(held);
        // The seam logs what it tells; a writer routine has logged its own failure.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE PROGRAM='ZORV' AND OPERACJA='ZAPIS'")),
            c.committed || c.writerFails ? 0 : 1);
        if (c.releaseFails)
            exec(QStringLiteral("CREATE OR ALTER PROCEDURE P_SEMAKFK (P_ILE INTEGER) RETURNS (NEWID INTEGER) "
                                "AS BEGIN NEWID = GEN_ID(GEN_SEMAKFK, P_ILE); END"));
    }
}

// A routine that has told the operator itself abandons the save (by rolling
// the writer's transaction back, or by SaveAbandoned): rolled back, semaphore
// given back, nothing shown a second time.
TEST_P(SaveSeam, ARoutineThatToldTheOperatorEndsTheSaveSilently) {
    auto save = makeSave({.semaphore = core::RecordSemaphore::Register});
    const bool committed = save->run([&] {
        writeLine(*save, period(), QStringLiteral("D1"), false);
        core::interaction().message(QStringLiteral("Zapis przerwany (Z)"));
        if (GetParam() == Model::Writer)
            zapis().AbandonSave();
        else
            throw core::SaveAbandoned();
    });
    save.reset();
    EXPECT_FALSE(committed);
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(semaphore(), 0);
    EXPECT_EQ(ui().messages(), QStringList{"Zapis przerwany (Z)"});
}

// A save whose caller tells the operator itself: a conflict is still
// repeated, then the failure reaches the caller after the rollback, with
// nothing shown and nothing held. A routine deep inside the body finds the
// save by its transaction; outside a save it is refused.
TEST_P(SaveSeam, AFailureThrownToTheCallerComesAfterTheRollback) {
    fb::Transaction& tr = GetParam() == Model::Writer ? zapis().IBTRZapis() : dane_->IBTRFK();
    EXPECT_THROW(core::Save::running(tr), std::logic_error);
    ConflictingStation other;
    int runs = 0;
    auto save = makeSave({.semaphore = core::RecordSemaphore::Register, .throwToCaller = true});
    try {
        save->run([&] {
            ++runs;
            EXPECT_EQ(&core::Save::running(tr), save.get());
            writeLine(core::Save::running(tr), period(), QStringLiteral("D1"), true);
            if (runs == 1) {
                other.holdVersionRow(secondConnection());
                fb::execute(save->database(), tr,
                            QStringLiteral("UPDATE WERSJA SET WERSJABAZY=WERSJABAZY WHERE LP=1"));
            }
            throw core::SaveRefused(QStringLiteral("Dokument nie bilansuje się"));
        });
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const core::SaveRefused& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Dokument nie bilansuje się"));
        EXPECT_FALSE(tr.active());
        EXPECT_EQ(semaphore(), 0);
    }
    save.reset();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(turnover(), 0);
    EXPECT_TRUE(ui().messages().isEmpty());
}

// A workstation holding the register past the lock timeout: the other is
// told in Polish that the register is busy, holds nothing, and saves once
// the first has committed.
TEST_P(SaveSeam, ARegisterHeldPastTheLockTimeoutIsReportedBusyAndSavedAfterwards) {
    fb::TransactionOptions quick;
    quick.lockTimeout = 1;
    if (GetParam() == Model::Writer)
        zapis().SetLockTimeout(1);
    else
        dane_->IBTRFK().setOptions(quick);
    auto holderDb = secondConnection();
    fb::Transaction holder(*holderDb);
    holder.start();
    ASSERT_TRUE(
        fb::exists(*holderDb, holder, QStringLiteral("SELECT REJ FROM REJESTRY WHERE REJ=5 WITH LOCK")));

    auto first = makeSave({.semaphore = core::RecordSemaphore::Register});
    EXPECT_FALSE(first->run([&] { writeLine(*first, period(), QStringLiteral("D1"), true); }));
    first.reset();
    EXPECT_EQ(ui().messages(), QStringList{core::RegisterBusyText(kRegister)});
    EXPECT_EQ(semaphore(), 0);

    holder.commit();
    ui().clear();
    auto second = makeSave({.semaphore = core::RecordSemaphore::Register});
    EXPECT_TRUE(second->run([&] { writeLine(*second, period(), QStringLiteral("D1"), true); }));
    second.reset();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(lines(), QStringList{"1|D1"});
}

// Another workstation saving under the semaphore while this one's save is
// still open: it is told at once (within its lock timeout, without waiting
// out the semaphore's tries) that the register, or the semaphore, is busy;
// the semaphore is not forced open under the running save, which completes,
// and the other saves afterwards on the next position.
TEST_P(SaveSeam, ASaveHeldOpenMakesTheOtherStationBusyAndKeepsItsSemaphore) {
    struct Case {
        int registerNo;
        QString told;
    } cases[] = {{kRegister, core::RegisterBusyText(kRegister)},
                 {0, core::SemaphoreBusyText(int(core::RecordSemaphore::Register))}};
    ASSERT_TRUE(cases[1].told.contains(QStringLiteral("P_SEMAKFK")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registerNo);
        exec(QStringLiteral("DELETE FROM FK_") + year());
        exec(QStringLiteral("DELETE FROM COROBIL"));
        ui().clear();
        auto otherDb = secondConnection();
        core::TdmZapis otherWriter(*otherDb);
        otherWriter.SetLockTimeout(1);
        int sleeps = 0;
        dm().SemaphoreSleep = [&sleeps](int) { ++sleeps; };
        const auto otherSave = [&] {
            core::Save save(
                otherWriter,
                {.semaphore = core::RecordSemaphore::Register, .registerNo = c.registerNo, .dm = &dm()});
            return save.run([&] { writeLine(save, period(), QStringLiteral("D2"), false); });
        };

        auto holder = makeSave({.semaphore = core::RecordSemaphore::Register, .registerNo = c.registerNo});
        const bool held = holder->run([&] {
            writeLine(*holder, period(), QStringLiteral("D1"), false);
            EXPECT_FALSE(otherSave());
            EXPECT_EQ(semaphore(), 1) << "still the holder's alone";
        });
        holder.reset();
        EXPECT_TRUE(held);
        EXPECT_EQ(ui().messages(), QStringList{c.told});
        EXPECT_EQ(sleeps, 0);
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPIS STARTING WITH 'Odblokowanie'")), 0);

        ui().clear();
        EXPECT_TRUE(otherSave());
        EXPECT_EQ(ui().messages(), QStringList());
        EXPECT_EQ(lines(), (QStringList{"1|D1", "2|D2"}));
        EXPECT_EQ(semaphore(), 0);
        dm().SemaphoreSleep = [](int) {};
    }
}

// Two workstations saving into one register at the same time: every
// position is drawn once, without a hole.
TEST_P(SaveSeam, TwoStationsSavingIntoOneRegisterGetEveryPositionOnce) {
    constexpr int kEach = 12;
    struct Station {
        std::unique_ptr<fb::Database> db;
        std::unique_ptr<core::TdmZapis> writer;
        std::unique_ptr<fb::Transaction> ledger;
        QString failure;
    };
    std::vector<Station> stations(2);
    for (Station& s : stations) {
        s.db = secondConnection();
        if (GetParam() == Model::Writer)
            s.writer = std::make_unique<core::TdmZapis>(*s.db);
        else
            s.ledger = std::make_unique<fb::Transaction>(*s.db);
    }
    std::vector<std::thread> threads;
    for (size_t i = 0; i < stations.size(); ++i)
        threads.emplace_back([&, i] {
            Station& s = stations[i];
            for (int n = 0; n < kEach; ++n) {
                core::SaveOptions o;
                o.report = [&s](const std::exception& e) { s.failure = core::SaveFailureText(e); };
                auto save = s.writer ? std::make_unique<core::Save>(*s.writer, o)
                                     : std::make_unique<core::Save>(*s.db, *s.ledger, o);
                const QString document = QStringLiteral("S%1-%2").arg(i).arg(n);
                if (!save->run([&] { writeLine(*save, period(), document, false); })) return;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const Station& s : stations)
        EXPECT_EQ(s.failure, QString());
    QStringList got;
    for (const QString& l : lines())
        got << l.section(u'|', 0, 0);
    QStringList expected;
    for (int n = 1; n <= kEach * 2; ++n)
        expected << QString::number(n);
    EXPECT_EQ(got, expected);
}

// A save under a semaphore commits twice: once for its rows (the semaphore is
// taken and the key drawn in that transaction: generators need no commit of
// their own) and once to give the semaphore back after the rows are seen.
TEST_P(SaveSeam, ASaveUnderASemaphoreCommitsItsRowsAndTheSemaphoresRelease) {
    const quint64 before = fb::transactionsStartedInProcess();
    auto save = makeSave({.semaphore = core::RecordSemaphore::Register});
    EXPECT_TRUE(save->run([&] { writeLine(*save, period(), QStringLiteral("D1"), false); }));
    save.reset();
    // Counted in the program, not by the database's counter: once nothing
    // holds old record versions, the engine's collector numbers transactions too.
    EXPECT_EQ(fb::transactionsStartedInProcess() - before, 2u);
    EXPECT_EQ(semaphore(), 0);
    EXPECT_EQ(lines(), QStringList{"1|D1"});
}

INSTANTIATE_TEST_SUITE_P(BothModels, SaveSeam, testing::Values(Model::Writer, Model::Ledger), modelName);

} // namespace
