// The change log, the error log, the invoice-change log and the generated
// change-history triggers.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/core/params/ParamsFixture.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace core;

namespace {

// Runs the logging calls of dm() and the history triggers it generates against a real Firebird
// database, then reads the log tables back with SQL. SetUp makes the log tables and sets the
// active month; a test then logs through dm(), or changes rows of a table it made itself, and
// compares what was recorded. Because logRows empties LOG_TBL after reading, each check sees the
// rows logged since the previous one. Trigger tests depend on order: the table, then
// CreateChangeLogTriggers, then the changes to log. Answers to the pick windows are queued before
// the call that opens them.
class ChangeLog : public paramstest::ParamsDbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    void SetUp() override {
        ParamsDbTest::SetUp();
        createLogTables();
        // The month is held as MMYYYY. LogInvoiceChange writes it the other way round, so "032024"
        // is expected as "2024.03" in ROKMC.
        g().ActiveMonth = QStringLiteral("032024");
    }
    // LOG_TBL rows as "POLE:OLD_WARTOSC>WARTOSC/TYP", nulls shown as "~".
    QStringList logRows() {
        QStringList rows;
        fb::Transaction tr(dm().IBDatabaseZORV());
        tr.start();
        fb::Query q(dm().IBDatabaseZORV(), tr);
        // One update can log several columns. Sorting by column name makes the expected lists
        // independent of the order in which the trigger wrote them.
        q.setSql(
            QStringLiteral("SELECT TABELA, POLE_KLUCZ, KLUCZ, POLE, OLD_WARTOSC, WARTOSC, TYP FROM LOG_TBL "
                           "ORDER BY POLE, OLD_WARTOSC"));
        auto text = [&q](const char* f) {
            // The "~" keeps a null apart from an empty string, which is what the checks of cleared
            // values rest on.
            const fb::Value& v = q.field(QString::fromLatin1(f));
            return v.isNull() ? QStringLiteral("~") : v.toString();
        };
        // A change of MIASTO from Łódź to null in record 7 reads "KARTOTEKA.KOD=7
        // MIASTO:Łódź>~/1".
        for (q.open(); !q.eof(); q.next())
            rows << text("TABELA") + u'.' + text("POLE_KLUCZ") + u'=' + text("KLUCZ") + u' ' + text("POLE") +
                        u':' + text("OLD_WARTOSC") + u'>' + text("WARTOSC") + u'/' + text("TYP");
        // The reader closes and commits before the delete below touches the rows it has just read.
        q.close();
        tr.commit();
        exec(QStringLiteral("DELETE FROM LOG_TBL"));
        return rows;
    }
};

// Checks which texts are cut and which are kept whole: the OPIS of an operation and the OPERACJA
// of an error go from 150 characters to 100, while the description of an error keeps its full
// length.
TEST_F(ChangeLog, LogsKeepWhatTheirColumnsHold) {
    // The logging calls take no operator argument; this global supplies the OPERATOR column of
    // both COROBIL and LOG_NAKT.
    g().DbUserName = QStringLiteral("JKOWALSKI");
    dm().LogOperation(QStringLiteral("FK"), QStringLiteral("FAKTURA"), QString(150, u'x'));
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT OPERATOR || '|' || PROGRAM || '|' || OPERACJA || '|' || CHAR_LENGTH(OPIS) "
                         "FROM COROBIL"))
                  .toString(),
              QStringLiteral("JKOWALSKI|FK|FAKTURA|100"));

    // A non-ASCII letter, so the comparison below also shows that the text survives the character
    // set conversion both ways.
    const QString longText = QString(300, u'ż');
    dm().LogError(QString(150, u'o'), longText);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT PROGRAM || '|' || CHAR_LENGTH(OPERACJA) FROM T_ERROR")).toString(),
        QStringLiteral("FK3.0 SQL|100"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OPIS FROM T_ERROR")).toString(),
              longText); // the whole description
    EXPECT_FALSE(scalar(QStringLiteral("SELECT KIEDY FROM T_ERROR")).isNull());

    // The argument order differs from the column order: 2 goes to REJ, 1001 to KOD, "P/12" to
    // NPRZEL and "FV 1/2024" to NUMFAK.
    dm().LogInvoiceChange(QStringLiteral("REJZAK"), QStringLiteral("zmiana kwoty"), QDate(2024, 3, 4), 2,
                          1001, QStringLiteral("P/12"), QStringLiteral("FV 1/2024"));
    // Joining the columns with || also catches a column left unfilled, since one null operand
    // makes the whole SQL result null. ROKMC and STATUS are not passed in; the call supplies them
    // itself.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT OPERATOR || '|' || TABELA || '|' || OPIS || '|' || KOD || '|' || REJ || '|' "
                         "|| DATA_FAKTURY || '|' || NUMFAK || '|' || NPRZEL || '|' || ROKMC || '|' || STATUS "
                         "FROM LOG_NAKT"))
                  .toString(),
              QStringLiteral("JKOWALSKI|REJZAK|zmiana kwoty|1001|2|2024-03-04|FV 1/2024|P/12|2024.03|1"));
}

// A log write that fails must neither throw into the caller nor show a message, whether its table
// is gone or a value does not fit.
TEST_F(ChangeLog, AFailedLogWriteIsSilent) {
    exec(QStringLiteral("DROP TABLE COROBIL"));
    exec(QStringLiteral("DROP TABLE T_ERROR"));
    dm().LogOperation(QStringLiteral("FK"), QStringLiteral("X"), QStringLiteral("y"));
    dm().LogError(QStringLiteral("X"), QStringLiteral("y"));
    // Unlike the long descriptions above, a 30-character table name is not cut to fit: the insert
    // fails and LOG_NAKT stays empty.
    dm().LogInvoiceChange(QString(30, u't'), QString(), QDate(), 0, 0, QString(),
                          QString()); // too wide for TABELA
    EXPECT_TRUE(ui().log().empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOG_NAKT")).toInt(), 0);
    // The log's own transaction is usable again afterwards.
    exec(QStringLiteral("CREATE TABLE COROBIL (OPERATOR VARCHAR(12), KIEDY TIMESTAMP, PROGRAM VARCHAR(8), "
                        "OPERACJA VARCHAR(20), OPIS VARCHAR(150))"));
    // The same call that failed above now succeeds. A count of exactly 1 also shows that the
    // failed entry was not kept back and written later.
    dm().LogOperation(QStringLiteral("FK"), QStringLiteral("X"), QStringLiteral("y"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM COROBIL")).toInt(), 1);
}

// Follows one record through updates and a delete. The log has narrower columns than the table, so
// the trigger has to cut values itself; an overflow inside it would make the user's own update
// fail.
TEST_F(ChangeLog, HistoryTriggersLogClearedAndLongValuesAndTheUpdateSucceeds) {
    // The columns cover the separate cases: NAZWA can exceed the 200 characters the log keeps,
    // UWAGI is a text blob, the last name is longer than the log's POLE, and ZDJECIE, WYBOR,
    // WCZYTANO, OLDCENA_1 and UPRAWNIENI are expected to be skipped.
    exec(QStringLiteral(
        "CREATE TABLE KARTOTEKA (KOD INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(300), "
        "MIASTO VARCHAR(40), LIMIT_KR NUMERIC(15,2), DATA_UM DATE, UWAGI BLOB SUB_TYPE TEXT, "
        "ZDJECIE BLOB SUB_TYPE BINARY, WYBOR INTEGER, WCZYTANO INTEGER, OLDCENA_1 NUMERIC(15,2), "
        "UPRAWNIENI VARCHAR(250), KOLUMNA_O_BARDZO_DLUGIEJ_NAZWIE INTEGER)"));
    // The columns not listed here start as null, which is why the long-named column is later
    // logged as "~>5".
    exec(QStringLiteral("INSERT INTO KARTOTEKA (KOD, NAZWA, MIASTO, LIMIT_KR, DATA_UM, UWAGI) "
                        "VALUES (7, 'Firma', 'Łódź', 100.5, '2024-01-31', 'krótko')"));
    // The padded lower-case name is deliberate: the logged rows say KARTOTEKA and KOD, so both
    // names are normalised before they are used.
    ASSERT_TRUE(dm().CreateChangeLogTriggers(QStringLiteral(" kartoteka "), QStringLiteral("kod")));
    EXPECT_TRUE(ui().log().empty()) << ui().messages().join(u'\n').toStdString();

    // A value cleared to null, a value set from null, and an unchanged one.
    exec(
        QStringLiteral("UPDATE KARTOTEKA SET MIASTO = NULL, DATA_UM = NULL, LIMIT_KR = 100.5 WHERE KOD = 7"));
    // Two rows for three assigned columns: LIMIT_KR got the value it already had. The two that are
    // logged need a null-aware comparison, because a plain <> against null is never true in SQL.
    EXPECT_EQ(logRows(), QStringList({QStringLiteral("KARTOTEKA.KOD=7 DATA_UM:2024-01-31>~/1"),
                                      QStringLiteral("KARTOTEKA.KOD=7 MIASTO:Łódź>~/1")}));
    exec(QStringLiteral("UPDATE KARTOTEKA SET MIASTO = 'Kraków' WHERE KOD = 7"));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("KARTOTEKA.KOD=7 MIASTO:~>Kraków/1")});

    // A value longer than the log's column is logged cut; the user's own update goes through.
    const QString longName = QString(250, u'N') + QStringLiteral("koniec");
    exec(QStringLiteral("UPDATE KARTOTEKA SET NAZWA = '%1' WHERE KOD = 7").arg(longName));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZWA FROM KARTOTEKA WHERE KOD = 7")).toString(), longName);
    // The new name has 250 + 6 = 256 characters. The table keeps them all, while the log holds the
    // first 200, so "koniec" does not appear in it.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("KARTOTEKA.KOD=7 NAZWA:Firma>") + longName.left(200) +
                                     QStringLiteral("/1")});

    // Long texts, a long column name; the columns the log skips.
    exec(QStringLiteral("UPDATE KARTOTEKA SET UWAGI = '%1', KOLUMNA_O_BARDZO_DLUGIEJ_NAZWIE = 5, WYBOR = 1, "
                        "WCZYTANO = 1, OLDCENA_1 = 2, UPRAWNIENI = 'JA', ZDJECIE = 'xyz' WHERE KOD = 7")
             .arg(QString(300, u'u')));
    // Seven columns were set and two are logged. The column name is cut to 20 characters,
    // "KOLUMNA_O_BARDZO_DLU", and the 300-character text to 200.
    EXPECT_EQ(logRows(), QStringList({QStringLiteral("KARTOTEKA.KOD=7 KOLUMNA_O_BARDZO_DLU:~>5/1"),
                                      QStringLiteral("KARTOTEKA.KOD=7 UWAGI:krótko>") + QString(200, u'u') +
                                          QStringLiteral("/1")}));

    exec(QStringLiteral("DELETE FROM KARTOTEKA WHERE KOD = 7"));
    // A delete leaves one row for the whole record, not one per column: the key column with its
    // old value, the word "skasowane" and type 2 where updates have 1.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("KARTOTEKA.KOD=7 KOD:7>skasowane/2")});
}

// Two records differ in REJ, 0 and 3. In this table neither an update nor a delete of the record
// with REJ 0 may reach the log.
TEST_F(ChangeLog, TheLedgerTableOfTheYearSkipsRegisterZero) {
    exec(QStringLiteral(
        "CREATE TABLE FK_2024 (KLUCZ INTEGER NOT NULL PRIMARY KEY, REJ INTEGER, KONTO VARCHAR(20))"));
    exec(QStringLiteral("INSERT INTO FK_2024 VALUES (1, 0, '100')"));
    exec(QStringLiteral("INSERT INTO FK_2024 VALUES (2, 3, '100')"));
    ASSERT_TRUE(dm().CreateChangeLogTriggers(QStringLiteral("FK_2024"), QStringLiteral("KLUCZ")));
    // Without a WHERE both records change, so the single logged row proves that the trigger
    // filtered the other one out.
    exec(QStringLiteral("UPDATE FK_2024 SET KONTO = '201-00001'"));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("FK_2024.KLUCZ=2 KONTO:100>201-00001/1")});
    exec(QStringLiteral("DELETE FROM FK_2024"));
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("FK_2024.KLUCZ=2 KLUCZ:2>skasowane/2")});
}

// The list of a pick window: its dataset, the marks or the current row set
// on the named POLE rows, and the button pressed.
int pick(QDialog& d, const QStringList& fields, const char* button) {
    // The function returns a value, so it cannot use ASSERT; it records the failure with EXPECT
    // and leaves before using a missing grid.
    auto* grid = d.findChild<widgets::DBGrid*>();
    EXPECT_NE(grid, nullptr);
    if (!grid) return QDialog::Rejected;
    data::DataSet& ds = *grid->dataSet();
    for (const QString& f : fields) {
        EXPECT_TRUE(ds.locate(QStringLiteral("POLE"), {fb::Value(f)})) << f.toStdString();
        // In the single-record window the row that locate made current is already the choice. The
        // other window takes its answer from the marks, so each located row is marked.
        if (d.objectName() != u"TfmWyborRekordu") ds.setMarked(true);
    }
    auto* b = d.findChild<QPushButton*>(QString::fromLatin1(button));
    EXPECT_NE(b, nullptr) << button;
    if (b) b->click();
    return d.result();
}

// With an empty key name two windows open in turn, first for the columns to follow and then for
// the key. Cancelling either one must leave the table without triggers.
TEST_F(ChangeLog, WithoutAKeyColumnTheAdministratorPicksTheColumnsAndTheKey) {
    exec(QStringLiteral("CREATE TABLE SLOWNIK (ID INTEGER NOT NULL, OPIS VARCHAR(20), CENA NUMERIC(15,2), "
                        "KTO_AKT VARCHAR(12), UPRAWNIENI VARCHAR(250))"));
    exec(QStringLiteral("INSERT INTO SLOWNIK (ID, OPIS, CENA, KTO_AKT) VALUES (4, 'stary', 1, 'JA')"));
    // These hooks are how dm() reaches the windows; the next test leaves them out and gets a
    // refusal instead.
    dm().ChooseManyHook = ui::ChooseMany;
    dm().PickRecordHook = ui::PickRecord;
    // A marker value: the call may use this global for its own lists but must put it back, which
    // is checked after the triggers are made.
    g().PickListQuery = QStringLiteral("DRUKPRZEL");
    QStringList offered, keyOffered;
    QString caption, keyCaption;
    auto listOf = [](QDialog& d) {
        QStringList names;
        data::DataSet& ds = *d.findChild<widgets::DBGrid*>()->dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            names << ds.value(QStringLiteral("POLE")).toString();
        // Sorted so that the expected lists do not depend on the order of rows in the window. The
        // loop leaves the dataset at its end, and pick then moves it with locate.
        names.sort();
        return names;
    };
    auto tick = [&](const QStringList& fields, const char* button) {
        // The answer runs later, when the window opens, so the fields and the button are copied.
        // The captions and lists are captured by reference because the test reads them afterwards.
        ui().answerModal([&, fields, button](QDialog& d) {
            caption = d.windowTitle();
            offered = listOf(d);
            return pick(d, fields, button);
        });
    };
    auto key = [&](const QString& field, const char* button) {
        ui().answerModal([&, field, button](QDialog& d) {
            keyCaption = d.windowTitle();
            keyOffered = listOf(d);
            return pick(d, {field}, button);
        });
    };
    // Firebird stores unquoted names in upper case, hence 'SLOWNIK' although the calls pass
    // "slownik".
    auto triggers = [this] {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'SLOWNIK'"))
            .toInt();
    };

    // A cancel in either window makes nothing.
    tick({}, "btnWybierz"); // nothing ticked: the list closes with Cancel
    EXPECT_FALSE(dm().CreateChangeLogTriggers(QStringLiteral("slownik"), QString()));
    EXPECT_EQ(caption, QStringLiteral("Dla których pól założyć śledzenie poprawek"));
    // UPRAWNIENI is missing here but is offered as a key below: the columns that are not followed
    // are left out of the first list, KTO_AKT excepted.
    EXPECT_EQ(offered, (QStringList{"CENA", "ID", "KTO_AKT", "OPIS"}));
    tick({QStringLiteral("OPIS")}, "btnWybierz");
    key(QStringLiteral("ID"), "btnRezygnuj");
    EXPECT_FALSE(dm().CreateChangeLogTriggers(QStringLiteral("slownik"), QString()));
    EXPECT_EQ(keyCaption, QStringLiteral("Jakie pole jest polem kluczowym ?"));
    EXPECT_EQ(keyOffered, (QStringList{"CENA", "ID", "KTO_AKT", "OPIS", "UPRAWNIENI"}));
    EXPECT_EQ(triggers(), 0);
    // Three answers were queued for the two calls. None left over means that each expected window
    // really opened.
    EXPECT_EQ(ui().pendingReplies(), 0);

    // The ticked columns are followed, keyed by the picked column; KTO_AKT is never followed.
    tick({QStringLiteral("OPIS"), QStringLiteral("KTO_AKT")}, "btnWybierz");
    key(QStringLiteral("ID"), "btnWybierz");
    ASSERT_TRUE(dm().CreateChangeLogTriggers(QStringLiteral("slownik"), QString()))
        << ui().messages().join(u'\n').toStdString();
    // The number does not follow the ticks: OPIS is the one column followed, yet there are two
    // triggers.
    EXPECT_EQ(triggers(), 2);
    EXPECT_EQ(g().PickListQuery, QStringLiteral("DRUKPRZEL")); // the caller's modes stay
    exec(QStringLiteral("UPDATE SLOWNIK SET OPIS = 'nowy', CENA = 2, KTO_AKT = 'TY' WHERE ID = 4"));
    // CENA changed too, but it was not ticked.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("SLOWNIK.ID=4 OPIS:stary>nowy/1")});
    exec(QStringLiteral("DELETE FROM SLOWNIK"));
    // The key is logged on a delete even though ID was not among the ticked columns.
    EXPECT_EQ(logRows(), QStringList{QStringLiteral("SLOWNIK.ID=4 ID:4>skasowane/2")});
}

// Each refusal must come back as false, with no trigger made and no message shown.
TEST_F(ChangeLog, TriggersNeedPlainNamesAndAChoiceWithoutAKeyColumn) {
    exec(QStringLiteral("CREATE TABLE SLOWNIK (ID INTEGER, OPIS VARCHAR(20))"));
    // No pick windows: nothing to choose with.
    EXPECT_FALSE(dm().CreateChangeLogTriggers(QStringLiteral("SLOWNIK"), QString()));
    // The name is refused as a whole; the valid table name at its start is not picked out and
    // used.
    EXPECT_FALSE(
        dm().CreateChangeLogTriggers(QStringLiteral("SLOWNIK; DROP TABLE LOG_TBL"), QStringLiteral("ID")));
    EXPECT_FALSE(dm().CreateChangeLogTriggers(QStringLiteral("NIE_MA_TAKIEJ"), QStringLiteral("ID")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = 'SLOWNIK'"))
                  .toInt(),
              0);
    EXPECT_TRUE(ui().log().empty());
}

} // namespace
