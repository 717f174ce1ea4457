// Rights of the roles on the registered tables, as the server records and
// enforces them.
#include "schema/procedures/Grants.h"
#include "core/globals/Globals.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

using namespace schema;
using namespace schematest;

namespace {

// The fixture works with two connections: the main one, which makes the tables and grants the
// rights, and jan_, which a test opens through asOperator to find out what the server lets an
// operator do.
class Grants : public testsupport::DbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    void SetUp() override {
        DbTest::SetUp();
        // The module is needed just for making the tables, so it is local to the set-up. The
        // tables have to exist before a test calls GrantTableRights, as rights can be given only
        // on existing objects.
        TdmStartBazy start;
        TDefinicjaTabeli& u = start.Define(QStringLiteral("MYUSERS"));
        u.AddField(QStringLiteral("IDUZ"), ftInteger, 0, 1);
        u.AddField(QStringLiteral("LOGUZ"), ftString, 20, 0);
        u.AddField(QStringLiteral("USRADMIN"), ftInteger, 1, 0);
        u.AddField(QStringLiteral("KOMUNIKAT"), ftInteger, 0, 0);
        u.AddField(QStringLiteral("DATAHAS"), ftDate, 0, 0);
        u.AddIndex(QString(), QStringLiteral("IDUZ"), ixPrimaryKey);
        // Each of these tables stands for a different treatment: rights that are read only, an
        // ordinary business table, and two logs with their own limits.
        for (const char* t : {"PRAWA_USER", "KARTOD", "LOG_TBL", "LOG_NAKT"}) {
            TDefinicjaTabeli& d = start.Define(QString::fromLatin1(t));
            d.AddField(QStringLiteral("KLUCZ"), ftInteger, 0, 1);
            d.AddField(QStringLiteral("OPIS"), ftString, 20, 0);
            if (QLatin1String(t) ==
                QLatin1String("PRAWA_USER")) { // a granted right is stamped by its key trigger
                d.AddField(QStringLiteral("DATA_WPISU"), ftDateTime, 0, 0);
                d.AddField(QStringLiteral("OPERATOR"), ftString, 12, 0);
            }
        }
        for (const char* t : {"MYUSERS", "PRAWA_USER", "KARTOD", "LOG_TBL", "LOG_NAKT"})
            start.EnsureTable(dm(), QString::fromLatin1(t));
        exec(QStringLiteral("CREATE TABLE OBCA (KLUCZ INTEGER)")); // the sibling program's, not registered
        // The row gives the later updates something to hit. USRADMIN starts at 0 and KOMUNIKAT at
        // 1, so a change to either can be seen.
        exec(
            QStringLiteral("INSERT INTO MYUSERS (IDUZ, LOGUZ, USRADMIN, KOMUNIKAT) VALUES (1, 'JAN', 0, 1)"));
        // Without membership in the role, the server would not let JAN connect under it and would
        // leave him with NONE. The grant therefore comes before the first connection.
        exec(QStringLiteral("GRANT ROLA_SELECT TO JAN"));
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // Table rights of a role (column rights apart): privilege letters in order, with "+" for the grant
    // option.
    QString tableRights(const QString& role, const QString& table) {
        // The letters are sorted and joined, so a full set with grant option reads D+,I+,R+,S+,U+:
        // delete, insert, references, select and update. A role without rights on the table gives
        // an empty string. The table name is bound to :N.
        const QStringList r =
            rows(db(),
                 QStringLiteral("SELECT TRIM(RDB$PRIVILEGE) || IIF(RDB$GRANT_OPTION = 1, '+', '') "
                                "FROM RDB$USER_PRIVILEGES WHERE RDB$USER = '") +
                     role +
                     QStringLiteral("' AND RDB$RELATION_NAME = :N AND RDB$FIELD_NAME IS NULL "
                                    "ORDER BY 1"),
                 table);
        return r.join(u',');
    }
    // Runs one statement as operator JAN under the working role; the error text, empty when it ran.
    QString asOperator(const QString& sql) {
        // The connection is opened on the first call and then kept, so the user and role stay the
        // same for every later statement of the test.
        if (!jan_.isAttached())
            jan_.attach(dbPath(),
                        fb::ConnectParams{QStringLiteral("JAN"), QString(), QStringLiteral("ROLA_SELECT")});
        try {
            // Each statement has its own transaction, committed just when it succeeds, so a
            // refused statement leaves nothing behind for the next one.
            fb::Transaction tr(jan_);
            fb::Query q(jan_, tr);
            q.setSql(sql);
            q.execute();
            q.unprepare();
            tr.commit();
            return {};
        } catch (const fb::Error& e) {
            // Callers take an empty string as success, so an error that carries no text must still
            // return something.
            return e.text().isEmpty() ? QStringLiteral("error") : e.text();
        }
    }
    // The operator's connection is closed before the base class tears down the database. This also
    // runs in the tests that never opened it.
    void TearDown() override {
        jan_.detach();
        DbTest::TearDown();
    }
    fb::Database jan_;
};

TEST_F(Grants, TheWorkingRoleWritesBusinessTablesAndOnlyReadsUsersAndRights) {
    GrantTableRights(dm());

    // The rights text must match exactly, so a right too many fails as surely as one too few. An
    // empty string means that the role holds nothing on that table, as with OBCA, which is not
    // registered.
    struct Case {
        const char* role;
        const char* table;
        const char* rights;
    } cases[] = {
        {"ROLA_SELECT", "KARTOD", "D,I,S,U"},
        {"ROLA_SELECT", "MYUSERS", "S"},
        {"ROLA_SELECT", "PRAWA_USER", "S"},
        {"ROLA_SELECT", "LPROC", "S"},
        {"ROLA_SELECT", "LOG_TBL", "I,S"},
        {"ROLA_SELECT", "LOG_NAKT", "I,S,U"},
        {"ROLA_SELECT", "OBCA", ""},
        {"ADMINISTRATOR", "KARTOD", "D+,I+,R+,S+,U+"},
        {"ADMINISTRATOR", "MYUSERS", "D+,I+,R+,S+,U+"},
        {"ADMINISTRATOR", "LOG_TBL", "I+,S+"}, // history is not changed, not even by an administrator
        {"ADMINISTRATOR", "OBCA", ""},
        {"ROLA_STARTOWA", "MYUSERS", "S"},
        {"ROLA_STARTOWA", "KARTOD", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tableRights(QString::fromLatin1(c.role), QString::fromLatin1(c.table)),
                  QString::fromLatin1(c.rights))
            << c.role << " " << c.table;

    // The table-wide right on MYUSERS is reading alone. What the working role may do beyond that
    // is recorded per column, and tableRights leaves those rows out, so they are read here.
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = "
                                  "'ROLA_SELECT' AND RDB$RELATION_NAME = 'MYUSERS' AND RDB$FIELD_NAME IS NOT "
                                  "NULL ORDER BY 1")),
        (QStringList{"DATAHAS", "KOMUNIKAT"}));
    // No admin option anywhere, and the working role cannot hand its rights on.
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$GRANT_OPTION = 2 OR "
                                  "(RDB$USER = 'ROLA_SELECT' AND RDB$GRANT_OPTION <> 0)")),
        QStringList{"0"});
    // The administrator role may change the schema without being the owner.
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'ADMINISTRATOR' "
                                  "AND RDB$RELATION_NAME = 'SQL$TABLES' AND RDB$PRIVILEGE IN ('C', 'L')")),
        QStringList{"2"});
    // Every procedure is executable by everybody.
    EXPECT_EQ(rows(db(), QStringLiteral(
                             "SELECT COUNT(*) FROM RDB$PROCEDURES P WHERE NOT EXISTS (SELECT 1 FROM "
                             "RDB$USER_PRIVILEGES G WHERE G.RDB$USER = 'PUBLIC' AND G.RDB$PRIVILEGE = 'X' "
                             "AND G.RDB$RELATION_NAME = P.RDB$PROCEDURE_NAME)")),
              QStringList{"0"});
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(Grants, TheServerEnforcesThemOnAnOperator) {
    // The sequence and the exception are created before the rights are granted, since Firebird
    // checks a usage right on both and GrantTableRights can cover just what already exists.
    exec(QStringLiteral("CREATE SEQUENCE GEN_PROBA"));
    exec(QStringLiteral("CREATE EXCEPTION E_PROBA 'proba'"));
    GrantTableRights(dm());
    // The two updates of MYUSERS hit the same row and differ in the column alone: KOMUNIKAT is
    // among the columns granted to the role and USRADMIN is not.
    struct Case {
        const char* sql;
        bool allowed;
    } cases[] = {
        {"INSERT INTO KARTOD (KLUCZ, OPIS) VALUES (1, 'a')", true},
        {"UPDATE MYUSERS SET KOMUNIKAT = 0 WHERE LOGUZ = 'JAN'", true},
        {"UPDATE MYUSERS SET USRADMIN = 1 WHERE LOGUZ = 'JAN'", false},
        {"DELETE FROM MYUSERS", false},
        {"INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES ('MA', 'TB', 'OBCA')", false},
        {"INSERT INTO LOG_TBL (OPIS) VALUES ('x')", true},
        {"DELETE FROM LOG_TBL", false},
        {"SELECT * FROM OBCA", false},
        {"GRANT SELECT ON KARTOD TO PUBLIC", false},
        {"SELECT GEN_ID(GEN_PROBA, 1) FROM RDB$DATABASE", true},
    };
    // The operator really works under the working role (the server falls back to NONE otherwise).
    asOperator(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    // This reads through jan_ directly, which works because the call above has already attached
    // it. Under the role NONE, the refusals below would prove nothing about ROLA_SELECT.
    EXPECT_EQ(rows(jan_, QStringLiteral(
                             "SELECT TRIM(CURRENT_USER) || '/' || TRIM(CURRENT_ROLE) FROM RDB$DATABASE")),
              QStringList{"JAN/ROLA_SELECT"});
    for (const auto& c : cases)
        EXPECT_EQ(asOperator(QString::fromLatin1(c.sql)).isEmpty(), c.allowed) << c.sql;
    // The value is read over the main connection and must still be the 0 from the set-up, so the
    // refused update really changed nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USRADMIN FROM MYUSERS WHERE IDUZ = 1")).toInt(), 0);
    // The operator may raise the system's exceptions: he gets their text, not a refusal.
    EXPECT_TRUE(
        asOperator(QStringLiteral("EXECUTE BLOCK AS BEGIN EXCEPTION E_PROBA; END")).contains(u"proba"));
}

// Both halves compare with what a full run gives: D,I,S,U for the working role on KARTOD and S for
// the starting role on MYUSERS.
TEST_F(Grants, NothingIsGrantedByANonAdministratorOrWithoutTheRegistry) {
    core::g().IsAdministrator = false;
    GrantTableRights(dm());
    EXPECT_EQ(tableRights(QStringLiteral("ROLA_SELECT"), QStringLiteral("KARTOD")), QString());

    // The flag is switched back on first, so that the dropped procedure is the one remaining
    // reason for granting nothing.
    core::g().IsAdministrator = true;
    exec(QStringLiteral("DROP PROCEDURE P_MOJETBL"));
    GrantTableRights(dm());
    EXPECT_EQ(tableRights(QStringLiteral("ROLA_SELECT"), QStringLiteral("KARTOD")), QString());
    // The starting role is checked as well, which shows that the run stopped before any role was
    // served, not just before the working role.
    EXPECT_EQ(tableRights(QStringLiteral("ROLA_STARTOWA"), QStringLiteral("MYUSERS")), QString());
}

} // namespace
