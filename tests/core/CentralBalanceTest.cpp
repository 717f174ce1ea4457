// The contractor's open invoices read from a central database.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Builds a second database file beside the test's own and has the contractor's open invoices read
// from it, with the name and address for the title taken from the local KARTOD table. A handler
// put in place of the result window records the title and the invoices it is given. The central
// address comes from a queued input reply the first time and from the stored parameter afterwards.
class CentralBalance : public testsupport::DbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(QStringLiteral(
            "CREATE TABLE KARTOD (KOD INTEGER, NAZWA VARCHAR(40), MIEJSCE VARCHAR(30), ULICA VARCHAR(30), "
            "NR_DOMU VARCHAR(10), NR_LOKALU VARCHAR(10))"));
        exec(QStringLiteral("INSERT INTO KARTOD VALUES (17, 'Hurtownia', 'Łódź', 'Polna', '5', '2')"));
        central = folder() + QStringLiteral("centrala.fdb");
        fb::Database db;
        fb::CreateParams cp;
        cp.user = QStringLiteral("SYSDBA");
        db.create(central, cp);
        // Every statement is committed on its own, because a table has to be committed before rows
        // can be inserted into it or rights granted on it.
        auto run = [&db](const char* sql) {
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            q.setSql(QString::fromUtf8(sql));
            q.execute();
            q.unprepare();
            tr.commit();
        };
        run("CREATE TABLE ZAPLATY (KOD INTEGER, NUMFAK VARCHAR(33), DATA_FAKTURY DATE, TERM_ZAPL DATE, ROBR "
            "INTEGER, "
            "WARTOSC NUMERIC(15,4), ZAPLATA NUMERIC(15,4), WSK_ARCH INTEGER)");
        // For contractor 17 only FA/1 stays open: 100 charged in one row less 40 paid in another
        // leaves 60. FA/2 is paid in full, FA/3 carries WSK_ARCH 9 and FA/4 belongs to contractor
        // 18.
        run("INSERT INTO ZAPLATY VALUES (17, 'FA/1', '2026-01-02', '2026-01-16', 2, 100, 0, 0)");
        run("INSERT INTO ZAPLATY VALUES (17, 'FA/1', '2026-01-02', '2026-01-16', 2, 0, 40, 0)");
        run("INSERT INTO ZAPLATY VALUES (17, 'FA/2', '2026-01-05', '2026-01-19', 2, 50, 50, 0)");
        run("INSERT INTO ZAPLATY VALUES (17, 'FA/3', '2026-01-07', '2026-01-21', 2, 80, 0, 9)");
        run("INSERT INTO ZAPLATY VALUES (18, 'FA/4', '2026-01-07', '2026-01-21', 2, 80, 0, 0)");
        // The reading account of the central database.
        run("CREATE ROLE ADMINISTRATOR");
        run("GRANT SELECT ON ZAPLATY TO ROLE ADMINISTRATOR");
        run("GRANT ADMINISTRATOR TO USER SALDA");
        // The title is copied here because InfoMessage is emptied once the call is over, and the
        // rows are read while the query is still open.
        dm().ShowCentralBalanceWindow = [this](fb::Query& q) {
            shownTitle = g().InfoMessage;
            for (; !q.eof(); q.next())
                shown << q.field(QStringLiteral("NUMFAK")).toString() + u'=' +
                             q.field(QStringLiteral("SALDO_FA")).toMoney().toString();
        };
    }
    QString central;
    QString shownTitle;
    QStringList shown;
};

TEST_F(CentralBalance, ShowsOpenInvoicesAndRemembersTheAddress) {
    ui().answerInput(central);
    dm().ShowCentralBalance(QStringLiteral("17"));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("FA/1=60.00")});
    EXPECT_EQ(shownTitle, QStringLiteral("Hurtownia Łódź Polna 5 2"));
    EXPECT_TRUE(g().InfoMessage.isEmpty());
    // The central database is attached only for the reading and released before the call returns.
    EXPECT_FALSE(dm().IBDbCentrala().isAttached());
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT PSTRING FROM PARAMETRY WHERE LOKALIZACJA = 'GLOBAL' AND SEKCJA = 'LACZ_LAPTOP' "
                   "AND NAZWA = 'BAZACENTRALA'"))
            .toString(),
        central);

    // Next time the stored address is used without asking.
    ui().clear();
    // The handler appends to the list, so it is emptied to count the second reading alone.
    shown.clear();
    dm().ShowCentralBalance(QStringLiteral("17"));
    EXPECT_TRUE(ui().texts(ScriptedInteraction::Kind::Input).isEmpty());
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(CentralBalance, TwoFailedAddressesEndWithoutTheWindow) {
    // Neither file exists. Each attempt gives one message, and after the second the call ends
    // without asking for a third address or showing the window.
    ui().answerInput(folder() + QStringLiteral("nie_ma.fdb"));
    ui().answerInput(folder() + QStringLiteral("tez_nie.fdb"));
    dm().ShowCentralBalance(QStringLiteral("17"));
    EXPECT_EQ(ui().messages().size(), 2);
    EXPECT_EQ(ui().texts(ScriptedInteraction::Kind::Input).size(), 2);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(shownTitle.isEmpty());

    ui().clear();
    // A cancelled question ends the call quietly, with no error message.
    ui().answerInput(std::nullopt); // cancelled
    dm().ShowCentralBalance(QStringLiteral("17"));
    EXPECT_TRUE(ui().messages().isEmpty());
}

} // namespace
