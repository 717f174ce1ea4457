// Shared statements and single-value reads, lists, work rows, the parameter
// cache and the text templates of the central module.
#include "base/types/DateText.h"
#include "core/db/ScriptText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Exercises the shared calls of TdmBazaFB on a small table T: single-value reads, plain and
// confirmed statements, the list query, clearing of work rows, the parameter cache and the text
// templates. Each test acts through dm() and mostly checks the outcome with a separate read of the
// database or of a file. Session, user, station and date range come from globals and parameters,
// so a test sets them before the call that uses them. A second fixture at the end works on the
// full schema and sums stock cards.
class SharedQueries : public testsupport::DbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    // The base set-up goes first because exec needs an open database. The single row belongs to
    // KOMPUTER 7, which the work row test later takes as its session number.
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (ID INTEGER, S VARCHAR(40), D DATE, KOMPUTER INTEGER)"));
        exec(QStringLiteral("INSERT INTO T VALUES (1, 'jeden', '2026-01-31', 7)"));
    }
};

// Three outcomes are kept apart: a value, a statement that finds no row, and a statement that
// cannot run.
TEST_F(SharedQueries, SingleValueReadsAnswerNeutralValuesOnFailure) {
    const QString noRow = QStringLiteral("SELECT ID, S, D FROM T WHERE ID = 99");
    const QString bad = QStringLiteral("SELEC ID FROM T");
    EXPECT_EQ(dm().QueryInteger(QStringLiteral("SELECT ID FROM T"), QStringLiteral("ID")), 1);
    // The field is asked for in lower case although the column is S, so field names are found
    // without regard to case.
    EXPECT_EQ(dm().QueryString(QStringLiteral("SELECT S FROM T"), QStringLiteral("s")),
              QStringLiteral("jeden"));
    EXPECT_EQ(dm().QueryDate(QStringLiteral("SELECT D FROM T"), QStringLiteral("D")), QDate(2026, 1, 31));
    EXPECT_TRUE(dm().QueryExists(QStringLiteral("SELECT 1 FROM T")));

    EXPECT_EQ(dm().QueryInteger(noRow, QStringLiteral("ID")), 0);
    EXPECT_EQ(dm().QueryString(noRow, QStringLiteral("S")), QString());
    // A missing row gives the zero date, whereas a failed statement, further down, gives today's
    // date. Code that relies on either must not treat them as one case.
    EXPECT_EQ(dm().QueryDate(noRow, QStringLiteral("D")), ZeroDate());
    EXPECT_FALSE(dm().QueryExists(noRow));

    EXPECT_EQ(dm().QueryInteger(bad, QStringLiteral("ID")), 0);
    EXPECT_EQ(dm().QueryFloat(bad, QStringLiteral("ID")), 0.0);
    EXPECT_EQ(dm().QueryDate(bad, QStringLiteral("ID")), QDate::currentDate());
    EXPECT_FALSE(dm().QueryExists(bad));
    // The statement is good but has no such field, and the answer is the same 0 as for a failure.
    EXPECT_EQ(dm().QueryInteger(QStringLiteral("SELECT ID FROM T"), QStringLiteral("NIE_MA")), 0);
    EXPECT_TRUE(ui().log().empty()); // nothing is shown
}

TEST_F(SharedQueries, DateRangeParametersAreBoundWhereTheTextNamesThem) {
    g().RangeDateFrom = QDate(2026, 3, 1);
    g().RangeDateTo = QDate(2026, 3, 31);
    // The caller passes no values: ExecSQL finds :D1 and :D2 in the text and fills them from the
    // global range.
    dm().ExecSQL(QStringLiteral("INSERT INTO T (ID, D) VALUES (2, :D1)"));
    dm().ExecSQL(QStringLiteral("INSERT INTO T (ID, D) VALUES (3, :D2)"));
    dm().ExecSQL(QStringLiteral("INSERT INTO T (ID, D) VALUES (4, :PDATASZUK)")); // no binding for statements
    EXPECT_EQ(scalar(QStringLiteral("SELECT D FROM T WHERE ID = 2")).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT D FROM T WHERE ID = 3")).toDate(), QDate(2026, 3, 31));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT D FROM T WHERE ID = 4")).isNull());
    // T now holds 31 January, 1 March, 31 March and a NULL date. A count of 2 means that reads,
    // unlike statements, do get a value for this name, and that it lies after 31 January and no
    // later than 1 March. Left unbound as NULL, it would match nothing.
    EXPECT_EQ(dm().QueryInteger(QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE D >= :PDATASZUK"),
                                QStringLiteral("N")),
              2);
}

TEST_F(SharedQueries, AFailedStatementIsRolledBackSilently) {
    // The engine takes one statement at a time, so two joined by a semicolon fail together.
    dm().ExecSQL(QStringLiteral("UPDATE T SET S = 'zmiana'; UPDATE NIE_MA SET X = 1"));
    // The text has 51 characters and the column takes 40, so the insert fails and the row count
    // stays at 1.
    dm().ExecSQL(QStringLiteral(
        "INSERT INTO T (ID, S) VALUES (5, 'bardzo długi tekst, który nie mieści się w kolumnie')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
    EXPECT_TRUE(ui().log().empty());
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("sql.sql"))); // the administrator's copy
}

TEST_F(SharedQueries, ConfirmedStatementsAskBeforeDeleting) {
    struct Case {
        const char* sql;
        // An empty answer means that no question may be asked at all, which is the case for
        // statements that do not delete.
        std::optional<Answer> answer;
        bool result;
        qint64 rowsAfter;
        // The cases share one table, so their order matters: the delete that empties T must come
        // last. Deleting where nothing matches still answers true, so the result tells that the
        // statement ran, not that rows went. The failed INSERT is the only case with a message.
        int messages;
    } cases[] = {
        {"UPDATE T SET S = 'x'", std::nullopt, true, 1, 0},
        {"delete from t", Answer::No, false, 1, 0},
        {"delete from t where id = 99", Answer::Yes, true, 1, 0},
        {"INSERT INTO T (ID, S) VALUES (9, '中')", std::nullopt, false, 1, 1},
        {"delete from t", Answer::Yes, true, 0, 0},
    };
    for (const auto& c : cases) {
        ui().clear();
        // An answer is queued only where a question is expected.
        if (c.answer) ui().answer(*c.answer);
        EXPECT_EQ(dm().ExecSQLConfirmed(QString::fromUtf8(c.sql), QStringLiteral("wszystkie wiersze")),
                  c.result)
            << c.sql;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), c.rowsAfter) << c.sql;
        const QStringList questions = ui().texts(ScriptedInteraction::Kind::Question);
        EXPECT_EQ(questions.size(), c.answer ? 1 : 0) << c.sql;
        if (c.answer) {
            // The question carries the description given by the caller on its second line, not the
            // SQL text.
            EXPECT_EQ(
                questions.first(),
                QStringLiteral(
                    "Czy na pewno skasować? \nwszystkie wiersze\nOperacji nie będzie można odwołać !!!"));
        }
        EXPECT_EQ(ui().messages().size(), c.messages) << c.sql;
    }
}

TEST_F(SharedQueries, TheListKeepsItsOrderByOnALineOfItsOwn) {
    EXPECT_EQ(core::ListSqlLines(QStringLiteral("SELECT * FROM T")),
              QStringList{QStringLiteral("SELECT * FROM T")});
    // The break falls right before ORDER BY, and the first line keeps its trailing space.
    EXPECT_EQ(core::ListSqlLines(QStringLiteral("SELECT * FROM T ORDER BY ID")),
              QStringList({QStringLiteral("SELECT * FROM T "), QStringLiteral("ORDER BY ID")}));
    const QString longOrder =
        QStringLiteral("ORDER BY ID, S, D, KOMPUTER, ID DESC, S DESC, D DESC, KOMPUTER DESC");
    // The query comes back by reference and stays with the module, so it is not for the caller to
    // destroy.
    fb::Query& q = dm().OpenList(QStringLiteral("SELECT * FROM T ") + longOrder);
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.sql().split(u'\n').last(), longOrder); // kept whole, not cut inside "DESC"
    EXPECT_EQ(q.field(QStringLiteral("ID")).toInt(), 1);
}

TEST_F(SharedQueries, WorkRowsAreDeletedOnlyForTheirOwner) {
    exec(QStringLiteral("INSERT INTO T (ID, KOMPUTER) VALUES (2, 3)"));
    exec(QStringLiteral("INSERT INTO T (ID, KOMPUTER) VALUES (3, 12)"));
    // The rows belong to 7, 3 and 12. Session 7 matches only row 1 and user 3 only row 2, so each
    // call must remove exactly one row and row 3 outlasts both.
    g().SessionNumber = 7;
    g().UserId = 3;
    dm().DeleteOwnRows(QStringLiteral("T"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(ID) FROM T")).toString(), QStringLiteral("2,3"));
    dm().DeleteCurrentUserRows(QStringLiteral("T"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(ID) FROM T")).toString(), QStringLiteral("3"));
    dm().DeleteOwnRows(QStringLiteral("T WHERE 1=1 OR KOMPUTER"));
    dm().DeleteAllRows(QStringLiteral("T"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
}

TEST_F(SharedQueries, LeavingTheProgramClearsTheLoginsWorkRowsUnlessKept) {
    exec(QStringLiteral("CREATE TABLE TEMP_WEZWA (KOMPUTER INTEGER, NUMFAK VARCHAR(33))"));
    exec(QStringLiteral("CREATE TABLE REZERWAS (KOMPUTER INTEGER, ILOSC NUMERIC(15,4))"));
    for (int round = 0; round < 2; ++round) {
        const bool keep = round == 1;
        // The temporary QFile creates the file and closes it again within this line. Its presence
        // is what makes the second round keep the rows.
        if (keep) QFile(folder() + QStringLiteral("bdestr.dat")).open(QIODevice::WriteOnly);
        // Starts each round with the same two rows. REZERWAS needs no such step, as the first
        // round ends with it empty.
        exec(QStringLiteral("DELETE FROM TEMP_WEZWA"));
        exec(QStringLiteral("INSERT INTO TEMP_WEZWA VALUES (41, 'moje')"));
        exec(QStringLiteral("INSERT INTO TEMP_WEZWA VALUES (42, 'cudze')"));
        exec(QStringLiteral("INSERT INTO REZERWAS VALUES (5, 1)"));
        // The two tables name their owner differently: TEMP_WEZWA is matched by the session, 41,
        // and REZERWAS by the user, 5. Row 42 belongs to another session and must survive in both
        // rounds.
        g().SessionNumber = 41;
        g().UserId = 5;
        {
            // The cleaning happens in the destructor, so the inner block has to end before the
            // rows are counted.
            TdmBazaFB leaving;
            ASSERT_TRUE(leaving.OpenDatabase(QString(), dbPath(), QString(), false));
        } // the module's end cleans up
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT LIST(NUMFAK) FROM (SELECT NUMFAK FROM TEMP_WEZWA ORDER BY NUMFAK)"))
                .toString(),
            keep ? QStringLiteral("cudze,moje") : QStringLiteral("cudze"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM REZERWAS")).toInt(), keep ? 1 : 0);
    }
    // Makes the fixture's module the current one again, since the module opened in the loop no
    // longer exists.
    setDmBazaFB(dm_.get());
}

TEST_F(SharedQueries, ParameterRowsAreWrittenUpperCasedAndReadWithoutRegardToCase) {
    dm().WriteParamString(QStringLiteral("GLOBAL"), QStringLiteral("FK"), QStringLiteral("MojParametr"),
                          QStringLiteral("  wartość "));
    // The same name in another case must hit the row just written, not add a second one. Text and
    // integer are kept side by side in that row, so both can be read back below.
    dm().WriteParamInteger(QStringLiteral("GLOBAL"), QStringLiteral("FK"), QStringLiteral("mojparametr"), 5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PARAMETRY")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM PARAMETRY")).toString(),
              QStringLiteral("MOJPARAMETR"));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT PCZAS FROM PARAMETRY")).isNull());

    dm().OpenParameterCache();
    // The value was written with spaces around it and comes back trimmed. A default, as in the
    // read of BRAK, is returned with its spaces intact.
    EXPECT_EQ(dm().ReadParamString(QStringLiteral("global"), QStringLiteral("fk"),
                                   QStringLiteral("mojparametr"), {}),
              QStringLiteral("wartość"));
    EXPECT_EQ(dm().ReadParamInteger(QStringLiteral("GLOBAL"), QStringLiteral("FK"),
                                    QStringLiteral("MOJPARAMETR"), 0),
              5);
    EXPECT_EQ(dm().ReadParamString(QStringLiteral("GLOBAL"), QStringLiteral("FK"), QStringLiteral("BRAK"),
                                   QStringLiteral(" dom ")),
              QStringLiteral(" dom "));
    EXPECT_EQ(dm().ReadParamDate(QStringLiteral("GLOBAL"), QStringLiteral("FK"),
                                 QStringLiteral("MOJPARAMETR"), QDate(2000, 1, 1)),
              ZeroDate()); // the row exists; its date was never set

    // Another workstation's write is seen once the cache is reopened.
    auto other = secondConnection();
    {
        fb::Transaction tr(*other);
        fb::Query q(*other, tr);
        q.setSql(QStringLiteral("UPDATE PARAMETRY SET PINTEGER = 9"));
        q.execute();
        // The statement is released before the commit, while its transaction is still active.
        q.unprepare();
        tr.commit();
    }
    // The new value 9 is already committed, yet the read still gives 5 because it is served from
    // the cache. Only reopening the cache brings in the change.
    EXPECT_EQ(dm().ReadParamInteger(QStringLiteral("GLOBAL"), QStringLiteral("FK"),
                                    QStringLiteral("MOJPARAMETR"), 0),
              5);
    dm().OpenParameterCache();
    EXPECT_EQ(dm().ReadParamInteger(QStringLiteral("GLOBAL"), QStringLiteral("FK"),
                                    QStringLiteral("MOJPARAMETR"), 0),
              9);
}

TEST_F(SharedQueries, TextTemplatesAreWrittenToTheWorkstationAndUserFiles) {
    exec(QStringLiteral("CREATE TABLE MTEKSTY (NR DOM_INT NOT NULL, TYP VARCHAR(4), TEKST DOM_MEMO, LP "
                        "DOM_INT, WSK DOM_INT)"));
    exec(QStringLiteral("INSERT INTO MTEKSTY (NR, TYP, TEKST) VALUES (1, 'A', '{\\rtf1 Zażółć}')"));
    exec(QStringLiteral("INSERT INTO MTEKSTY (NR, TYP, TEKST) VALUES (2, 'A', NULL)"));
    exec(QStringLiteral("INSERT INTO MTEKSTY (NR, TYP, TEKST) VALUES (3, '', 'linia 1' || ASCII_CHAR(13) || "
                        "ASCII_CHAR(10) || 'linia 2')"));
    g().UserId = 4;
    ParamStore().StationNumber = 2;
    // The names carry the numbers set just above: station 2 gives ST2.RTF and user 4 gives
    // STUSR4.RTF.
    const QString station = dm().StationTemplateFile();
    const QString user = dm().UserTemplateFile();
    EXPECT_TRUE(station.endsWith(QStringLiteral("tempZORV/ST2.RTF")));
    EXPECT_TRUE(user.endsWith(QStringLiteral("tempZORV/STUSR4.RTF")));
    auto read = [](const QString& f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };

    // Number 0 writes no file at all, unlike a template that is missing or has no text.
    dm().SaveTextToRtfFile(0, QString());
    EXPECT_EQ(read(station), QByteArray("<none>"));
    dm().SaveTextToRtfFile(1, QStringLiteral("A"));
    // The file holds Windows-1250 text, one byte for each letter: ż, ó, ł and ć become BF, F3, B3
    // and E6.
    EXPECT_EQ(read(station), QByteArray("{\\rtf1 Za\xbf\xf3\xb3\xe6}"));
    dm().SaveTextToRtfFile(2, QString());
    // A template whose text is NULL replaces the earlier content with a single line end.
    EXPECT_EQ(read(station), QByteArray("\r\n"));
    dm().SaveTextToRtfFile(1, QStringLiteral("B")); // only under another variant: the empty case
    EXPECT_EQ(read(station), QByteArray("\r\n"));
    dm().SaveUserTextToRtfFile(2, QStringLiteral("A"));
    // For the same NULL text the user's file is created with no bytes, where the station's file
    // gets a line end.
    EXPECT_EQ(read(user), QByteArray());

    QString text;
    dm().ReadText(1, text);
    EXPECT_EQ(text, QStringLiteral("{\\rtf1 Zażółć}"));
    // The variable still holds the first template, so this shows that an unknown number clears it
    // rather than leaving old text.
    dm().ReadText(99, text);
    EXPECT_TRUE(text.isEmpty());
    QStringList lines;
    dm().LoadTextLines(3, lines);
    // The text is split at the CR LF pair, and neither character remains in the lines.
    EXPECT_EQ(lines, QStringList({QStringLiteral("linia 1"), QStringLiteral("linia 2")}));
    EXPECT_TRUE(ui().messages().isEmpty());
}

} // namespace

// On the full schema: the stock cards are a table of the year.
class StockLevelTest : public testsupport::DbTest {};

TEST_F(StockLevelTest, SumsTheItemCardsOfTheActiveMonth) {
    const QString year = QString::number(QDate::currentDate().year());
    const QString kama = QStringLiteral("KAMA") + year;
    // The active month is written month first without a separator, such as 032026, while the cards
    // store year, dot and month, such as 2026.03. StockLevel has to turn one into the other to
    // find the cards.
    g().ActiveMonth = QStringLiteral("03") + year;
    // Two item cards of the month (one per key), a batch card and another month's card that must not count.
    exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                        "VALUES (1, '%2.03', 1, 'M1', 'JABLKA', 10, 5, 2.5)")
             .arg(kama, year));
    // The small receipt of 0.1235 gives the total a fourth decimal, which makes the rounding
    // visible. Both arguments are filled in one pass, so "%2.03" becomes the year followed by
    // ".03".
    exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                        "VALUES (2, '%2.03', 1, 'M1', 'JABLKA', 0, 0.1235, 0)")
             .arg(kama, year));
    // This card differs from the counted ones in TYPM, and its 100 would stand out in the sum at
    // once.
    exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                        "VALUES (3, '%2.03', 2, 'M1', 'JABLKA', 100, 0, 0)")
             .arg(kama, year));
    exec(QStringLiteral("INSERT INTO %1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                        "VALUES (4, '%2.04', 1, 'M1', 'JABLKA', 100, 0, 0)")
             .arg(kama, year));

    // Each card adds its SP plus receipts less issues: 10 + 5 - 2.5 is 12.5, and 0 + 0.1235 - 0 is
    // 0.1235. Together they make 12.6235, which is rounded to three decimals as 12.624.
    EXPECT_DOUBLE_EQ(dm().StockLevel(1, QStringLiteral("M1"), QString(), QString(), QStringLiteral("JABLKA")),
                     12.624);
    // A store without cards has a level of zero.
    EXPECT_DOUBLE_EQ(dm().StockLevel(1, QStringLiteral("M2"), QString(), QString(), QStringLiteral("JABLKA")),
                     0.0);
}
