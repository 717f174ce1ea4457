// "Historia logowań": the login log read under the log's own account, the
// administrator's unblocking and deletions, and what an ordinary user may
// not do.
#include "admin/logs/LoginHistory.h"
#include "admin/windows/fHistLogin.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"
#include "tests/support/typing/Typing.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Drives the login history window against a second database, LBAZA.GDB, which the fixture creates
// in the test's folder and points the program's parameters to. Tests write log and block rows
// straight through log_, act on the window by keys and buttons, then read the tables back through
// log_ instead of trusting the grid. The change log is checked in the main database. Users start
// as the administrator SYSDBA; a test for an ordinary user changes the globals before it creates
// the window.
class LoginHistoryTest : public testsupport::DbTest {
protected:
    // The parameters are written before any window exists, since the tests expect the window to
    // find the log from them. The tables are made by SYSDBA and granted to the LBAZA account.
    void SetUp() override {
        DbTest::SetUp();
        core::ParamStore().WriteValue(QStringLiteral("SerwerBazy"), QString(), core::KindString,
                                      core::ScopeIni);
        core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazy"), folder(), core::KindString,
                                      core::ScopeIni);
        log_.create(folder() + QStringLiteral("LBAZA.GDB"),
                    fb::CreateParams{QStringLiteral("SYSDBA"), QString()});
        for (const char* sql :
             {"CREATE TABLE LOGINY (LOG_WIN VARCHAR(128), LOGIN VARCHAR(20), DATA_WPISU TIMESTAMP, "
              "KOMENTARZ VARCHAR(60), NAZWA_KOMP VARCHAR(16), PROGRAM VARCHAR(5))",
              "CREATE TABLE BLOKADA (LOGIN VARCHAR(20), BLOKADA_FK INTEGER, DATA_BLOK DATE, DATA_ODBLOK "
              "DATE, "
              "LOGIN_ODBLOK VARCHAR(20))",
              "GRANT ALL ON LOGINY TO LBAZA", "GRANT ALL ON BLOKADA TO LBAZA"})
            fb::execute(log_, QString::fromUtf8(sql));
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().IsAdministrator = true;
    }
    // The log's file lies in the test's folder, so its connection is closed before the base class
    // tears down.
    void TearDown() override {
        log_.detach();
        DbTest::TearDown();
    }
    // Leaves the comment, computer and program columns null. Values go in as parameters, so a name
    // such as O'Brien needs no quoting.
    void entry(const QString& user, const QString& login, const QDateTime& at) {
        fb::execute(log_,
                    QStringLiteral("INSERT INTO LOGINY (LOG_WIN, LOGIN, DATA_WPISU) VALUES (:W, :L, :T)"),
                    {{QStringLiteral("W"), fb::Value(user)},
                     {QStringLiteral("L"), fb::Value(login)},
                     {QStringLiteral("T"), fb::Value(at)}});
    }
    // Nulls come back as empty text, so a row never unblocked reads "ANNA|0|" with nothing after
    // the last bar.
    QStringList logRows(const char* sql) {
        return schematest::rows(log_, QString::fromUtf8(sql))
            .replaceInStrings(QStringLiteral("<null>"), QString());
    }
    // The text is placed in an SQL literal as it is, so a caller must double its apostrophes, and
    // a percent sign or underscore in it would act as a wildcard.
    int changeLogRows(const QString& like) {
        return int(scalar(QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPIS LIKE '%") + like +
                          QStringLiteral("%'"))
                       .toInt());
    }
    // Leaves the window's data set standing on the row that matches both user and time, since one
    // user can have several entries. When none matches the test is marked failed but goes on, with
    // the data set at its end.
    void chooseRow(admin::TfmHistLogin& w, const QString& user, const QDateTime& at) {
        data::DataSet& ds = w.history().dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.value(QStringLiteral("LOG_WIN")).toString().trimmed() == user &&
                ds.value(QStringLiteral("DATA_WPISU")).toDateTime() == at)
                return;
        ADD_FAILURE() << "no row " << user.toStdString();
    }
    fb::Database log_;
};

TEST_F(LoginHistoryTest, AnOrdinaryUserSeesTheLogButNeitherDeletesNorUnblocks) {
    const QDateTime t(QDate(2024, 5, 6), QTime(8, 0));
    entry(QStringLiteral("jan"), QStringLiteral("JAN"), t);
    fb::execute(log_, QStringLiteral("INSERT INTO BLOKADA (LOGIN, BLOKADA_FK) VALUES ('JAN', 1)"));
    core::g().IsAdministrator = false;
    core::g().DbUserName = QStringLiteral("JAN");
    // Created with new because the window is expected to delete itself on closing; the QPointer
    // turns null when that happens.
    QPointer<admin::TfmHistLogin> window = new admin::TfmHistLogin;
    admin::TfmHistLogin& w = *window;
    typing::activate(&w);
    EXPECT_FALSE(w.lbBlad->isVisible());
    EXPECT_EQ(w.history().dataSet().recordCount(), 1);
    EXPECT_FALSE(w.btnKasuj->isVisible());

    chooseRow(w, QStringLiteral("jan"), t);
    // The key press has to reach the grid, so the focus is set first. Otherwise the row could
    // survive just because the key went elsewhere.
    w.DBGrid1->view()->setFocus();
    typing::press(Qt::Key_Delete, Qt::NoModifier, &w);
    EXPECT_EQ(logRows("SELECT COUNT(*) FROM LOGINY"), QStringList{QStringLiteral("1")});

    // The second button switches the same data set from the logins to the blocked accounts.
    typing::click(w.RG1->button(1));
    EXPECT_EQ(w.history().dataSet().value(QStringLiteral("LOGIN")).toString().trimmed(),
              QStringLiteral("JAN"));
    // Triggered directly, so the refusal must come from the action itself and not only from a menu
    // that hides it.
    w.mOdblokuj->trigger();
    EXPECT_EQ(logRows("SELECT BLOKADA_FK FROM BLOKADA"), QStringList{QStringLiteral("1")});
    typing::pressButton(QStringLiteral("Wyjscie"), &w);
    // Lets pending events run, so that a deletion put off until the event loop is done before the
    // pointer is checked.
    typing::settle();
    EXPECT_TRUE(window.isNull());
}

TEST_F(LoginHistoryTest, UnblockingWritesOnlyForABlockedAccount) {
    fb::execute(log_, QStringLiteral("INSERT INTO BLOKADA (LOGIN, BLOKADA_FK) VALUES ('ANNA', 0)"));
    fb::execute(log_, QStringLiteral("INSERT INTO BLOKADA (LOGIN, BLOKADA_FK) VALUES ('JAN', 1)"));
    admin::TfmHistLogin w;
    typing::activate(&w);
    typing::click(w.RG1->button(1));
    data::DataSet& ds = w.history().dataSet();
    // LOGINY is empty in this test, so ANNA can only be found among the accounts in BLOKADA.
    ASSERT_TRUE(ds.locate(QStringLiteral("LOGIN"), {fb::Value(QStringLiteral("ANNA"))}));
    w.mOdblokuj->trigger();
    // ANNA has BLOKADA_FK 0, so unblocking her must write neither a log entry nor an unblocking
    // name, and JAN's row stays as it was.
    EXPECT_EQ(logRows("SELECT COUNT(*) FROM LOGINY"), QStringList{QStringLiteral("0")});
    EXPECT_EQ(logRows("SELECT LOGIN, BLOKADA_FK, LOGIN_ODBLOK FROM BLOKADA ORDER BY LOGIN"),
              (QStringList{QStringLiteral("ANNA|0|"), QStringLiteral("JAN|1|")}));

    ASSERT_TRUE(ds.locate(QStringLiteral("LOGIN"), {fb::Value(QStringLiteral("JAN"))}));
    w.mOdblokuj->trigger();
    EXPECT_EQ(logRows("SELECT LOGIN, BLOKADA_FK, LOGIN_ODBLOK, DATA_ODBLOK FROM BLOKADA WHERE LOGIN = 'JAN'"),
              QStringList{QStringLiteral("JAN|0|SYSDBA|") +
                          QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))});
    // The entry names the one who unblocked in LOG_WIN and the freed account in LOGIN.
    EXPECT_EQ(logRows("SELECT LOG_WIN, LOGIN, KOMENTARZ FROM LOGINY"),
              QStringList{QStringLiteral("SYSDBA|JAN|Odblokowanie konta przez SYSDBA")});
}

TEST_F(LoginHistoryTest, TheDefaultConditionDeletesTheChosenDayRange) {
    const QDate d(2024, 5, 6);
    // Four entries around the edges of 6 May: 23:59 the day before, midnight, noon, and midnight
    // of the next day. The condition takes the lower edge and leaves out the upper one, so B and C
    // go while A and D stay.
    entry(QStringLiteral("a"), QStringLiteral("A"), QDateTime(d.addDays(-1), QTime(23, 59)));
    entry(QStringLiteral("b"), QStringLiteral("B"), QDateTime(d, QTime(0, 0)));
    entry(QStringLiteral("c"), QStringLiteral("C"), QDateTime(d, QTime(12, 0)));
    entry(QStringLiteral("d"), QStringLiteral("D"), QDateTime(d.addDays(1), QTime(0, 0)));
    admin::TfmHistLogin w;
    typing::activate(&w);
    ASSERT_TRUE(w.btnKasuj->isVisible());
    QStringList titles;
    // Builds a handler that runs later, when the date dialog opens. It copies the text, which
    // would be gone by then, but keeps a reference to titles, which outlives both dialogs.
    auto typeDate = [&](const QString& text) {
        return typing::inDialog([&titles, text](QDialog& dlg) {
            titles << dlg.windowTitle();
            typing::activate(&dlg);
            typing::retype(text, &dlg);
            typing::enter(&dlg);
            typing::pressButton(QStringLiteral("Zatwierdź"), &dlg);
        });
    };
    // The answers are queued in the order the questions come: the condition, the dates for D1 and
    // D2, then the confirmation. All must be waiting before the button is pressed.
    ui().answerInput(QStringLiteral("DATA_WPISU>=:D1 AND DATA_WPISU<:D2"));
    ui().answerModal(typeDate(d.toString(QStringLiteral("dd.MM.yyyy"))));
    ui().answerModal(typeDate(d.addDays(1).toString(QStringLiteral("dd.MM.yyyy"))));
    ui().answer(core::Answer::Yes);
    typing::pressButton(QStringLiteral("Kasuj"), &w);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Data wpisu (D1)"), QStringLiteral("Data wpisu (D2)")}));
    EXPECT_EQ(logRows("SELECT LOGIN FROM LOGINY ORDER BY DATA_WPISU"),
              (QStringList{QStringLiteral("A"), QStringLiteral("D")}));
    EXPECT_EQ(w.history().dataSet().recordCount(), 2);
    // The change log keeps the condition with its parameter names, not the dates put in for them.
    EXPECT_EQ(changeLogRows(QStringLiteral("DATA_WPISU>=:D1 AND DATA_WPISU<:D2")), 1);
}

TEST_F(LoginHistoryTest, TheDeleteKeyRemovesOnlyTheRowItStandsOn) {
    // Two rows share the user and two share the time, so deleting by either one alone would take a
    // row too many. The apostrophe in O'Brien would also break a condition built without escaping
    // it.
    const QDateTime t1(QDate(2024, 5, 6), QTime(8, 0)), t2(QDate(2024, 5, 7), QTime(8, 0));
    entry(QStringLiteral("O'Brien"), QStringLiteral("OB"), t1);
    entry(QStringLiteral("O'Brien"), QStringLiteral("OB"), t2);
    entry(QStringLiteral("Kowalski"), QStringLiteral("KO"), t1);
    admin::TfmHistLogin w;
    typing::activate(&w);
    chooseRow(w, QStringLiteral("O'Brien"), t1);
    w.DBGrid1->view()->setFocus();
    ui().answer(core::Answer::Yes);
    typing::press(Qt::Key_Delete, Qt::NoModifier, &w);
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować ten rekord ?")));
    // The day tells the two O'Brien rows apart: the one of the 6th is gone, the one of the 7th
    // stays.
    EXPECT_EQ(
        logRows("SELECT LOG_WIN, EXTRACT(DAY FROM DATA_WPISU) FROM LOGINY ORDER BY LOG_WIN, DATA_WPISU"),
        (QStringList{QStringLiteral("Kowalski|6"), QStringLiteral("O'Brien|7")}));
}

TEST_F(LoginHistoryTest, ATypedConditionNarrowsTheListAndGoesToTheChangeLog) {
    const QDateTime t(QDate(2024, 5, 6), QTime(8, 0));
    entry(QStringLiteral("a"), QStringLiteral("JAN"), t);
    entry(QStringLiteral("b"), QStringLiteral("ANNA"), t);
    admin::TfmHistLogin w;
    typing::activate(&w);
    typing::focusOn(QStringLiteral("edWarunek"), &w);
    typing::type(QStringLiteral("LOGIN = 'JAN'"), &w);
    typing::enter(&w);
    EXPECT_EQ(w.history().dataSet().recordCount(), 1);
    // The doubled apostrophes are only for the helper's SQL literal; the logged text holds LOGIN =
    // 'JAN' as typed.
    EXPECT_EQ(changeLogRows(QStringLiteral("LOGIN = ''JAN''")), 1);
}

TEST_F(LoginHistoryTest, AFailedConnectionIsShownInTheWindow) {
    // Replaces the folder set in SetUp with one that is never created, before the window is made.
    // The window must still open, show the error in its label and leave the data set closed.
    core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazy"), folder() + QStringLiteral("brak/"),
                                  core::KindString, core::ScopeIni);
    admin::TfmHistLogin w;
    typing::activate(&w);
    EXPECT_TRUE(w.lbBlad->isVisible());
    EXPECT_TRUE(w.lbBlad->text().startsWith(QStringLiteral("Brak połączenia z bazą historii logowań")));
    EXPECT_FALSE(w.history().dataSet().active());
}

} // namespace
