// Per-year names, register positions, closed months, typed statements and
// saves that never stall another workstation, on the embedded database with a
// second connection where two workstations meet.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/Save.h"
#include "core/writer/detail/SaveRoutines.h"
#include "tests/support/writer/WriterFixture.h"

#include <QDate>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using writertest::WriterTest;
using writertest::year;

// All tests work in March of the fixture's year: period(), day() and the month in prepareCounter()
// must name the same month, or lines and counters would fall into different periods.
class Groundwork : public WriterTest {
protected:
    QString period() const { return year() + QStringLiteral(".03"); }
    QDate day() const { return QDate(year().toInt(), 3, 10); }
    void addRegister(int reg) {
        exec(QStringLiteral(
                 "INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (%1, 'Rejestr %1', 'KK', '100')")
                 .arg(reg));
    }
    // Writes through the transaction of the given writer, so the line is kept or lost together
    // with that writer's save. The caller must therefore be inside a save. Taking the writer as a
    // parameter lets either workstation use it.
    static void insertLine(core::TdmZapis& z, int reg, int position, const QString& period,
                           const QDate& day) {
        fb::execute(
            z.database(), z.IBTRZapis(),
            QStringLiteral("INSERT INTO FK_") + year() +
                QStringLiteral(" (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, "
                               "DATA) VALUES (0, :ROKMC, :REJ, :LP, '100', 1, 0, '1', 'KP/1', :DATA)"),
            {{QStringLiteral("ROKMC"), period},
             {QStringLiteral("REJ"), reg},
             {QStringLiteral("LP"), position},
             {QStringLiteral("DATA"), day}});
    }
    qint64 lines() { return scalar(QStringLiteral("SELECT COUNT(*) FROM FK_") + year()).toInt(); }
    // The request is shared state that NextDocumentNumber works from, so it is emptied before
    // being filled: nothing left by an earlier test can influence the number. One call serves
    // several numbers of the same kind.
    void prepareCounter() {
        core::TDaneLicznika& r = core::DocNumberRequest();
        r = core::TDaneLicznika{};
        r.TYP = QStringLiteral("KP");
        r.RDOK = QStringLiteral("KP");
        r.REJ = 4;
        r.ROK = year().toInt();
        r.MC = 3;
        r.DATA = day();
        r.TYPLICZ = QStringLiteral("R");
    }
    // A second workstation: its own central module and writer on its own connection.
    struct Station {
        // The order of the members matters: they are destroyed in reverse, so the writer goes
        // before the module whose database it uses.
        std::unique_ptr<core::TdmBazaFB> dm;
        std::unique_ptr<core::TdmZapis> zapis;
    };
    Station secondStation() {
        Station s;
        s.dm = std::make_unique<core::TdmBazaFB>();
        // Waiting for the semaphore is replaced by nothing, so a semaphore that is held costs the
        // test no time.
        s.dm->SemaphoreSleep = [](int) {};
        EXPECT_TRUE(s.dm->OpenDatabase(QString(), dbPath(), QString(), false));
        s.zapis = std::make_unique<core::TdmZapis>(s.dm->IBDatabaseZORV());
        return s;
    }
};

TEST_F(Groundwork, CheckedYearNeedsFourDigitsAndItsTable) {
    fb::Database& db = dm().IBDatabaseZORV();
    EXPECT_EQ(core::checkedYear(db, year()), year());
    EXPECT_EQ(core::checkedYear(db, year(), QStringLiteral("KONTA")), year());
    // Each text fails in its own way: a trailing line feed, which a loosely anchored pattern would
    // let through, two digits only, SQL after the year, a proper year without a table, nothing at
    // all, full-width digits that are digits in Unicode but not in ASCII, and a space inside.
    const QString refused[] = {year() + u'\n',         year().right(2), year() + QStringLiteral(" OR 1=1"),
                               QStringLiteral("1999"), QString(),       QStringLiteral("２０２６"),
                               QStringLiteral("20 6")};
    for (const QString& y : refused)
        EXPECT_THROW(core::checkedYear(db, y), std::invalid_argument) << y.toStdString();
    // The overload with a transaction does its check inside the caller's one, and a read-only
    // transaction is enough for it. A table prefix that does not exist is refused even with a good
    // year.
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    EXPECT_EQ(core::checkedYear(db, tr, year()), year());
    EXPECT_THROW(core::checkedYear(db, tr, year(), QStringLiteral("NIEMA_")), std::invalid_argument);
}

// Two workstations save into one register at once, each past a semaphore
// forced open: the register's row lock still gives them different,
// consecutive positions; the one that waited meets the other's commit as a
// lock conflict, retries and succeeds.
TEST_F(Groundwork, TwoStationsGetConsecutivePositions) {
    addRegister(4);
    Station other = secondStation();
    exec(QStringLiteral("SET GENERATOR GEN_SEMAFA TO 1")); // held by a station that is gone
    ASSERT_TRUE(dm().Semaphore(1, 1));
    ASSERT_TRUE(other.dm->Semaphore(1, 1)); // forced open again: both go on

    // The first save takes position 1 and stays open, so it holds the register's row until
    // FinishSave below.
    zapis().StartSave();
    const int first = zapis().NextLinePosition(4, QStringLiteral("KP/1"), day());
    EXPECT_EQ(first, 1);
    insertLine(zapis(), 4, first, period(), day());

    int second = 0;
    std::string failure;
    // The second save needs its own thread because it blocks until the first one ends. Exceptions
    // are caught inside, since one that left the thread function would end the whole program; the
    // text is compared after the join instead.
    std::thread t([&] {
        try {
            other.zapis->StartSave();
            second =
                other.zapis->NextLinePosition(4, QStringLiteral("KP/1"), day()); // waits for the first save
            insertLine(*other.zapis, 4, second, period(), day());
            if (!other.zapis->FinishSave()) failure = "second save did not commit";
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    // Gives the thread time to run into the lock. Should it be slower, it simply finds the first
    // save committed and still gets position 2, so the pause decides only whether the waiting is
    // exercised.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(zapis().FinishSave());
    // The variables second and failure are written by the thread without a lock and may be read
    // only after this join.
    t.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(second, 2);
    // Two different positions in register 4 confirm that both lines were stored and none was
    // numbered twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT LP_REJ) FROM FK_") + year() +
                     QStringLiteral(" WHERE REJ=4"))
                  .toInt(),
              2);

    // A register without a row still serialises (on the version row).
    zapis().StartSave();
    // Register 9 was never added, so there is no row of its own to lock; its numbering begins at
    // 1.
    EXPECT_EQ(zapis().NextLinePosition(9, QStringLiteral("KP/9"), day()), 1);
    EXPECT_TRUE(zapis().FinishSave());
    // Positions of the register tables come through P_LASTLPREJ, under the same lock.
    zapis().StartSave();
    // The register files count apart from the ledger lines: register 4 already has positions 1 and
    // 2 in the ledger, yet its first place in REJZAK is 1.
    EXPECT_EQ(core::NextRegisterPosition(zapis().database(), zapis().IBTRZapis(), 4,
                                         core::RegisterFilePositions(QStringLiteral("REJZAK"), period(), 4)),
              1);
    zapis().IBTRZapis().rollback();
}

TEST_F(Groundwork, RegisterHeldPastTheLockTimeoutIsBusy) {
    addRegister(4);
    Station other = secondStation();
    other.zapis->StartSave();
    // Only the lock is taken and nothing is written, which is already enough to keep the other
    // workstation out until the rollback at the end.
    core::LockRegisterRow(other.zapis->database(), other.zapis->IBTRZapis(), 4);
    zapis().SetLockTimeout(1);
    // The timeout does not come out as an exception: RunSave returns false and the operator gets a
    // single message naming the register.
    EXPECT_FALSE(zapis().RunSave([&] { zapis().NextLinePosition(4, QStringLiteral("KP/1"), day()); }));
    EXPECT_EQ(ui().messages(), QStringList{core::RegisterBusyText(4)});
    other.zapis->IBTRZapis().rollback();
}

TEST_F(Groundwork, ClosedMonthIsRefusedInTheWritingTransaction) {
    addRegister(4);
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period()));
    // The check and the insert share one transaction, so the refusal must leave no line behind.
    EXPECT_FALSE(zapis().RunSave([&](core::Save& save) {
        save.refuseClosed(period());
        insertLine(zapis(), 4, 1, period(), day());
    }));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    // Compared with the literal as well, because a comparison with ClosedMonthText() alone would
    // hold whatever that function returned.
    EXPECT_EQ(ui().messages().first(),
              QStringLiteral("MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE"));
    EXPECT_EQ(lines(), 0);

    // The thrown form stops a save the same way.
    ui().clear();
    // Here the line is written before the check, so the count of 0 below shows that the exception
    // rolled back what the save had already done.
    EXPECT_FALSE(zapis().RunSave([&] {
        insertLine(zapis(), 4, 1, period(), day());
        core::EnsureMonthOpen(zapis().database(), zapis().IBTRZapis(), period());
    }));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(lines(), 0);

    // April is open; another workstation closes it after this one's window opened.
    const QString april = year() + QStringLiteral(".04");
    ui().clear();
    // The first check finds April open. The month is then closed over another connection, and the
    // second check, in the same save, has to see that commit: a check made only at the start would
    // let the line into a closed month.
    EXPECT_FALSE(zapis().RunSave([&](core::Save& save) {
        save.refuseClosed(april);
        insertLine(zapis(), 4, 1, april, QDate(year().toInt(), 4, 2));
        // Only the first attempt closes the month, so a repeated save would not insert the same
        // row again.
        if (save.attempt() == 1) {
            auto second = secondConnection();
            fb::execute(*second, QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES (:P, 1)"),
                        {{QStringLiteral("P"), april}});
        }
        save.refuseClosed(april);
    }));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(lines(), 0);
}

TEST_F(Groundwork, TypedConditionsRunReadOnlyAndAreLogged) {
    addRegister(4);
    addRegister(5);
    QStringList names;
    // Collects the first column into names, which is shared by the calls below and has to be
    // cleared before it is counted again.
    const auto read = [&](fb::Query& q) {
        for (; !q.eof(); q.next())
            names << q.field(0).toString();
    };
    EXPECT_TRUE(core::RunTypedCondition(dm(), QStringLiteral("WARUNEK"),
                                        QStringLiteral("SELECT NAZWA FROM REJESTRY"),
                                        QStringLiteral("REJ > 4"), {}, read));
    EXPECT_EQ(names, QStringList{QStringLiteral("Rejestr 5")});
    EXPECT_TRUE(ui().messages().isEmpty());

    // The first text adds a second statement after the condition; the second also closes the
    // surrounding bracket and turns the rest into a comment. Either must be stopped with exactly
    // one message.
    const QString refused[] = {QStringLiteral("1=1; DELETE FROM REJESTRY"),
                               QStringLiteral("1=1) OR (1=1); DELETE FROM REJESTRY --")};
    for (const QString& c : refused) {
        ui().clear();
        EXPECT_FALSE(core::RunTypedCondition(dm(), QStringLiteral("WARUNEK"),
                                             QStringLiteral("SELECT NAZWA FROM REJESTRY"), c, {}, read))
            << c.toStdString();
        EXPECT_EQ(ui().messages().size(), 1);
    }
    // These are whole statements and not conditions, and they are stopped because the transaction
    // is read-only, which is why the message must contain those words.
    for (const QString& s :
         {QStringLiteral("UPDATE REJESTRY SET NAZWA = 'X'"), QStringLiteral("DELETE FROM REJESTRY"),
          QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA) VALUES (6, 'X')")}) {
        ui().clear();
        EXPECT_FALSE(core::RunTypedStatement(dm(), QStringLiteral("SQL"), s, {}, read)) << s.toStdString();
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("read-only"), Qt::CaseInsensitive))
            << ui().messages().first().toStdString();
    }
    // The two counts cover different changes: the names would show an update, the total a deletion
    // or an added row.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM REJESTRY WHERE NAZWA STARTING WITH 'Rejestr'")).toInt(),
        2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REJESTRY")).toInt(), 2);

    // A long condition is in the change log whole, in consecutive rows.
    QString longCondition = QStringLiteral("REJ > 0");
    // Grows from 7 characters to 316. The Polish letters take more than one byte in UTF-8, so
    // cutting by bytes instead of characters would show, and the differing numbers make a lost or
    // swapped piece visible.
    while (longCondition.size() < 300)
        longCondition += QStringLiteral(" AND NAZWA <> 'ąę%1'").arg(longCondition.size());
    names.clear();
    EXPECT_TRUE(core::RunTypedCondition(dm(), QStringLiteral("DLUGI"),
                                        QStringLiteral("SELECT NAZWA FROM REJESTRY"), longCondition, {},
                                        read));
    EXPECT_EQ(names.size(), 2);
    fb::Database& db = dm().IBDatabaseZORV();
    QStringList rows;
    for (const fb::Value& v : fb::readColumn(
             db, QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA = 'DLUGI' ORDER BY KIEDY")))
        rows << v.toString();
    // Adding 99 before dividing by 100 rounds up: 34 characters of prefix, 316 of condition and 2
    // for the line feed and bracket make 352, which needs 4 rows of at most 100.
    EXPECT_EQ(rows.size(),
              (QStringLiteral("SELECT NAZWA FROM REJESTRY WHERE (").size() + longCondition.size() + 2 + 99) /
                  100);
    // The closing bracket stands on a line of its own, so a line comment at the end of the typed
    // condition cannot swallow it. The pieces must join without a gap in the order of KIEDY.
    EXPECT_EQ(rows.join(QString()),
              QStringLiteral("SELECT NAZWA FROM REJESTRY WHERE (") + longCondition + QStringLiteral("\n)"));
    // The DELETE refused above is logged too, so the log entry does not share the fate of the
    // statement.
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT COUNT(*) FROM COROBIL WHERE OPERACJA = 'SQL' AND OPIS = 'DELETE FROM REJESTRY'"))
            .toInt(),
        1);
}

TEST(TypedCondition, StaysOneExpression) {
    struct Case {
        const char* text;
        bool closed;
    };
    // Brackets inside quotes and comments do not count. Outside them it is not enough that their
    // numbers match: "1=1) or (1=1" has one of each, but the first one closes a bracket the text
    // never opened. A quote or comment still open at the end also fails, since it would run on
    // into the text that follows.
    const Case cases[] = {
        {"saldo>100", true},
        {"(a=1 or b=2) and c=3", true},
        {"nazwa like '%)%'", true},
        {"nazwa = 'O''Brien)'", true},
        {"\"SALDO\">0", true},
        {"a=1 /* ) */", true},
        {"a=1 -- )\n", true},
        {"a=1 -- )\r\n", true},
        {"nazwa = q'{)}'", true},
        {"1=1) or (1=1", false},
        {"1=1)) L UNION SELECT * FROM (SELECT 1 FROM RDB$DATABASE", false},
        {"(1=1", false},
        {"a=1 -- )", false},
        {"a=1 /* )", false},
        {"nazwa = 'abc", false},
        {"nazwa = q'{abc'", false},
        // The server ends a line comment at a carriage return as well.
        {"1=1 --\r) OR (1=1\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::IsSelfContainedCondition(QString::fromUtf8(c.text)), c.closed) << c.text;
}

// Typed text that would reach past its own condition, hold control
// characters or advance a generator (which no read-only transaction takes
// back) is refused with words for the operator; what merely names such words
// in quotes or comments is not.
TEST(TypedCondition, RefusalsSayWhy) {
    const QString notOne = QStringLiteral("Warunek musi być jednym wyrażeniem");
    const QString control = QStringLiteral("niedozwolony znak sterujący");
    const QString generator = QStringLiteral("nie może zmieniać generatorów");
    struct Case {
        QString text;
        QString refusal; // a piece of the refusal; empty: accepted
    };
    // Tab, line feed and the pair \r\n are accepted, while a lone carriage return is refused, as
    // are other control characters even inside a quoted text. Generator words are found across
    // case, spaces and comments, but only as whole words, so MY_GEN_ID and GEN_IDX pass.
    const Case cases[] = {
        {QStringLiteral("(1=0 --\r) OR (1=1\n)"), control},
        {QStringLiteral("1=1 --\r) OR (1=1\n"), control},
        {QStringLiteral("1=1 --\r\n"), QString()},
        {QStringLiteral("a=1\tand\nb=2"), QString()},
        {QStringLiteral("nazwa = 'a\x01'"), control},
        {QStringLiteral("a=1\x1b"), control},
        {QStringLiteral("KOD = GEN_ID(GNKL_KARTOD, 1000)"), generator},
        {QStringLiteral("kod = gen_id (GNKL_KARTOD,1)"), generator},
        {QStringLiteral("KOD < NEXT VALUE FOR GNKL_KARTOD"), generator},
        {QStringLiteral("KOD < next/* */value\nfor GNKL_KARTOD"), generator},
        {QStringLiteral("KOD < NEXT VALUE FOR \"GNKL_KARTOD\""), generator},
        {QStringLiteral("nazwa = 'GEN_ID(G, 1)' -- NEXT VALUE FOR\n"), QString()},
        {QStringLiteral("\"GEN_ID\" = 1 /* GEN_ID */"), QString()},
        {QStringLiteral("MY_GEN_ID = 1 AND GEN_IDX = 2"), QString()},
        {QStringLiteral("1=1) or (1=1"), notOne},
    };
    // Only a piece of each refusal is compared, so its wording may change around that piece; an
    // accepted text must give an empty string.
    for (const Case& c : cases) {
        const QString why = core::TypedConditionRefusal(c.text);
        if (c.refusal.isEmpty())
            EXPECT_TRUE(why.isEmpty()) << c.text.toStdString() << ": " << why.toStdString();
        else
            EXPECT_TRUE(why.contains(c.refusal)) << c.text.toStdString() << ": " << why.toStdString();
    }
}

// A statement run from inside a typed text (EXECUTE STATEMENT) leaves the
// read-only transaction behind, and ON EXTERNAL sends what it reads to
// another server: refused however the words are written; the same words in a
// quoted text, a comment or a longer name are not.
TEST(TypedStatement, DynamicAndExternalStatementsAreRefusedHoweverWritten) {
    const QString refused = QStringLiteral("EXECUTE STATEMENT, ON EXTERNAL");
    struct Case {
        QString text;
        bool refused;
    };
    // The two words count as neighbours whatever blanks, line ends or comments stand between them.
    // The last accepted cases guard against the opposite mistake: XON EXTERNALS contains the
    // letters but not the words, and the ordinary JOIN has an ON followed by something else.
    const Case cases[] = {
        {QStringLiteral(
             "EXECUTE BLOCK RETURNS (W VARCHAR(400)) AS DECLARE S VARCHAR(400); BEGIN "
             "SELECT WARTOSC FROM P_SEKRET('ZAKLADY', '01') INTO :S; "
             "EXECUTE STATEMENT 'SELECT 1 FROM RDB$DATABASE' ON EXTERNAL 'zly.example.pl:/x' || :S "
             "INTO :W; SUSPEND; END"),
         true},
        {QStringLiteral("execute block as begin execute statement 'delete from kartod'; end"), true},
        {QStringLiteral("Execute Statement 'x'"), true},
        {QStringLiteral("EXECUTE/* między */STATEMENT 'x'"), true},
        {QStringLiteral("EXECUTE -- koniec wiersza\nSTATEMENT 'x'"), true},
        {QStringLiteral("EXECUTE\r\n\tSTATEMENT 'x'"), true},
        {QStringLiteral("select 1 from rdb$database where 1 = 1 on external 'h:/b'"), true},
        {QStringLiteral("ON/**/EXTERNAL DATA SOURCE 'h:/b'"), true},
        {QStringLiteral("on\nexternal 'h:/b'"), true},
        {QStringLiteral("SELECT 'EXECUTE STATEMENT' AS T, 'ON EXTERNAL' FROM RDB$DATABASE"), false},
        {QStringLiteral("SELECT 1 FROM RDB$DATABASE /* EXECUTE STATEMENT */ -- ON EXTERNAL\n"), false},
        {QStringLiteral("SELECT \"EXECUTE STATEMENT\" FROM T"), false},
        {QStringLiteral("SELECT EXECUTE_STATEMENT, ON_EXTERNAL, XON EXTERNALS FROM T"), false},
        {QStringLiteral("SELECT K.NAZWA FROM KARTOD K JOIN KIERUNKI ON K.KIERUNEK = KIERUNKI.KIERUNEK"),
         false},
    };
    for (const Case& c : cases) {
        const QString why = core::TypedTextRefusal(c.text);
        // Checked from both sides: a refused text must name this very reason, and an accepted one
        // must give no refusal of any kind.
        EXPECT_EQ(why.contains(refused), c.refused) << c.text.toStdString() << ": " << why.toStdString();
        EXPECT_EQ(why.isEmpty(), !c.refused) << c.text.toStdString();
    }
}

TEST_F(Groundwork, TypedTextThatAdvancesAGeneratorIsRefusedAndLogged) {
    fb::Database& db = dm().IBDatabaseZORV();
    exec(QStringLiteral("CREATE SEQUENCE G_TYPED"));
    // Asking for a step of 0 reads the generator without moving it.
    const auto value = [&] {
        return scalar(QStringLiteral("SELECT GEN_ID(G_TYPED, 0) FROM RDB$DATABASE")).toInt();
    };
    const QString select = QStringLiteral("SELECT NAZWA FROM REJESTRY");
    // Each of the three texts is tried as a condition and again inside a whole statement, which
    // gives the six log rows counted at the end.
    for (const QString& c :
         {QStringLiteral("GEN_ID(G_TYPED, 1000) > 0"), QStringLiteral("NEXT VALUE FOR G_TYPED > 0"),
          QStringLiteral("(1=0 --\r) OR (1=1\n)")}) {
        SCOPED_TRACE(c.toStdString());
        ui().clear();
        EXPECT_FALSE(core::RunTypedCondition(dm(), QStringLiteral("GENERATOR"), select, c, {}, {}));
        ASSERT_EQ(ui().messages().size(), 1);
        // This opening belongs to the refusal of the text itself, so the message shows that the
        // condition was turned down for its wording and not by an error from the server.
        EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Wpisany tekst")))
            << ui().messages().first().toStdString();
        ui().clear();
        EXPECT_FALSE(core::RunTypedStatement(dm(), QStringLiteral("GENERATOR"),
                                             select + QStringLiteral(" WHERE ") + c, {}, {}));
        EXPECT_EQ(ui().messages().size(), 1);
    }
    // A generator is not reset by a rollback, so the 0 shows that none of the texts was ever run;
    // a single GEN_ID call would have left 1000.
    EXPECT_EQ(value(), 0);
    // Each refused text is in the change log all the same.
    EXPECT_EQ(
        fb::readColumn(db, QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA = 'GENERATOR'")).size(),
        6u);
}

// An interaction that lets another workstation act while a message is open.
class WhileMessageOpen : public core::ScriptedInteraction {
public:
    std::function<void()> during;
    // The message is recorded first and the hook runs before the call returns, so whatever the
    // hook does happens while the operator would still be reading.
    void message(const QString& text, const QString& caption, core::MsgIcon icon) override {
        ScriptedInteraction::message(text, caption, icon);
        if (during) during();
    }
};

TEST_F(Groundwork, FailureMessageDoesNotHoldTheCounter) {
    Station other = secondStation();
    // If the failed save still held the counter's row, the other workstation would give up soon
    // and report failure instead of blocking the test.
    other.zapis->SetLockTimeout(1);
    WhileMessageOpen hooked;
    core::setInteraction(&hooked);
    bool otherSaved = false;
    QString otherNumber;
    hooked.during = [&] {
        hooked.during = nullptr;
        prepareCounter();
        otherSaved = other.zapis->RunSave([&] {
            otherNumber =
                other.zapis->NextDocumentNumber(QStringLiteral("KPCNT"), QStringLiteral("KP/[LICZ3]"));
        });
    };
    prepareCounter();
    // The save takes a number first and then fails on the NULL register, so the counter has to be
    // rolled back before the failure is shown.
    const bool saved = zapis().RunSave([&] {
        zapis().NextDocumentNumber(QStringLiteral("KPCNT"), QStringLiteral("KP/[LICZ3]"));
        fb::execute(zapis().database(), zapis().IBTRZapis(),
                    QStringLiteral("INSERT INTO REJESTRY (REJ) VALUES (NULL)"));
    });
    // The hooked interaction is a local object, so the fixture's own one is put back before it
    // goes out of scope.
    core::setInteraction(&ui());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(otherNumber, QStringLiteral("KP/001")); // the failed save gave its number back
    EXPECT_EQ(hooked.messages().size(), 1);
    // Two saves asked for a number but only one was stored, so the counter stands at 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK WHERE NAZWA='KPCNT'")).toInt(), 1);
}

TEST_F(Groundwork, CounterHeldPastTheLockTimeoutIsBusy) {
    Station other = secondStation();
    prepareCounter();
    // The first save commits KP/001, so the counter's row exists and is visible to both; the
    // second then changes that row and stays open to hold it.
    other.zapis->StartSave();
    EXPECT_EQ(other.zapis->NextDocumentNumber(QStringLiteral("KPCNT"), QStringLiteral("KP/[LICZ3]")),
              QStringLiteral("KP/001"));
    ASSERT_TRUE(other.zapis->FinishSave());
    other.zapis->StartSave();
    other.zapis->NextDocumentNumber(QStringLiteral("KPCNT"), QStringLiteral("KP/[LICZ3]")); // holds the row

    zapis().SetLockTimeout(1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(zapis().RunSave(
        [&] { zapis().NextDocumentNumber(QStringLiteral("KPCNT"), QStringLiteral("KP/[LICZ3]")); }));
    // A generous upper limit: the point is that the save gives up by itself, since the other
    // workstation lets go of the row only after these checks.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    EXPECT_EQ(ui().messages(), QStringList{core::CounterBusyText(QStringLiteral("KPCNT"))});
    EXPECT_EQ(ui().messages().first(),
              QStringLiteral(
                  "Licznik dokumentów KPCNT jest zajęty przez inne stanowisko. Spróbuj zapisać ponownie."));
    other.zapis->IBTRZapis().rollback();
}

// An update conflict in the monthly-balance step (another workstation changed
// the same balance row and committed while this save waited) is met by
// repeating the whole save.
TEST_F(Groundwork, UpdateConflictInTheMonthlyBalanceIsRetried) {
    exec(QStringLiteral(
             "INSERT INTO KONTA%1 (KONTO, NAZWA, K_SYNT, RO_KONTA) VALUES ('100', 'Kasa', '100', 'B')")
             .arg(year()));
    const int y = year().toInt();
    // Creates the balance row with 1.00, so that the other workstation has an existing row to
    // change.
    ASSERT_TRUE(zapis().RunSave([&](core::Save& save) {
        save.addToMonthBalance(y, 3, 1, 0, QStringLiteral("100"), core::Money::fromCents(100), core::Money());
    }));

    // The update stays uncommitted in holder, so the next save that touches the row has to wait
    // for it.
    auto second = secondConnection();
    fb::Transaction holder(*second);
    fb::execute(
        *second, holder,
        QStringLiteral("UPDATE FKMIES%1 SET KWOTA_WN = KWOTA_WN + 5 WHERE KONTO = '100' AND ROKMC = :P")
            .arg(year()),
        {{QStringLiteral("P"), period()}});
    std::thread committer([&] {
        // The delay must be long enough for the save below to reach the locked row; if the commit
        // came earlier there would be no conflict and only one attempt.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holder.commit();
    });
    int attempts = 0;
    // The body runs once per attempt, so it may hold only work that a rollback undoes; the counter
    // outside the database is what reveals the repetition.
    const bool saved = zapis().RunSave([&](core::Save& save) {
        ++attempts;
        save.addToMonthBalance(y, 3, 1, 0, QStringLiteral("100"), core::Money::fromCents(200), core::Money());
    });
    // Joined before the checks, because the thread uses holder, which must still exist when it
    // commits.
    committer.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(attempts, 2);
    // The conflict is settled without the operator hearing of it.
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT KWOTA_WN FROM FKMIES%1 WHERE KONTO = '100' AND ROKMC = '%2'")
                         .arg(year(), period()))
                  .toDecimal(),
              *core::Decimal::parse(QStringLiteral("8.00"))); // 1.00 + the other's 5.00 + 2.00
}

} // namespace
