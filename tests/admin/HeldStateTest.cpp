// A repeated structure check runs only the grants, revokes and exceptions
// that would change the catalogue, and reads the catalogue once for its table
// walk; whatever was changed by hand since the last check is still put back.
#include "admin/windows/fInicjujTabele.h"
#include "core/db/ScriptText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "schema/procedures/Grants.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

using schematest::rows;

namespace {

// Tests the filters that drop grants, revokes and exceptions already in force, then a whole
// structure check on a database altered by hand. The filter tests are pure text: a script and a
// set of held rights go in, and the statements left are compared after SplitScript. The database
// test records a probe for each object, makes all the changes, runs one check and expects each
// probe to read as before. Together they hold both sides: a filter that drops too much fails to
// repair, and one that drops too little runs statements for nothing.
QStringList kept(const QString& script, const QSet<QString>& held) {
    return core::SplitScript(schema::WithoutHeldGrants(script, held));
}

// The working role's rights on a table it only reads: everything taken, then
// reading (and on MYUSERS the operator's own columns) given back.
TEST(HeldGrants, ARevokeAndTheGrantsAfterItAreLeftOutOnlyWhenTheyLeaveWhatIsHeld) {
    const QString lproc = QStringLiteral("REVOKE ALL ON LPROC FROM ROLA_SELECT;#\n"
                                         "GRANT SELECT ON LPROC TO ROLA_SELECT;#\n");
    const QString myUsers = QStringLiteral("REVOKE ALL ON MYUSERS FROM ROLA_SELECT;#\n"
                                           "GRANT SELECT ON MYUSERS TO ROLA_SELECT;#\n"
                                           "GRANT UPDATE (KOMUNIKAT, DATAHAS) ON MYUSERS TO ROLA_SELECT;#\n");
    // Split by the same function as the filtered script, so expected and actual statements compare
    // equal whatever the separators were.
    const QStringList allOfLproc = core::SplitScript(lproc), allOfMyUsers = core::SplitScript(myUsers);
    // A held right is written object/grantee/right. A plus after the letter marks the grant
    // option, and brackets name the one column the right covers.
    struct Case {
        const char* what;
        const QString& script;
        QSet<QString> held;
        // The statements expected to be left. An empty list means the revoke and its grants would
        // end in exactly what is held, so none of them needs to run.
        QStringList runs;
    } cases[] = {
        {"reading only", lproc, {"LPROC/ROLA_SELECT/S", "LPROC/ADMINISTRATOR/I"}, {}},
        {"an older grant gave more", lproc, {"LPROC/ROLA_SELECT/S", "LPROC/ROLA_SELECT/I"}, allOfLproc},
        {"reading with the grant option", lproc, {"LPROC/ROLA_SELECT/S+"}, allOfLproc},
        {"a column update on a read-only table",
         lproc,
         {"LPROC/ROLA_SELECT/S", "LPROC/ROLA_SELECT/U(NAZWA)"},
         allOfLproc},
        {"nothing held: nothing to take", lproc, {}, {allOfLproc[1]}},
        {"reading and the columns",
         myUsers,
         {"MYUSERS/ROLA_SELECT/S", "MYUSERS/ROLA_SELECT/U(KOMUNIKAT)", "MYUSERS/ROLA_SELECT/U(DATAHAS)"},
         {}},
        {"a column missing",
         myUsers,
         {"MYUSERS/ROLA_SELECT/S", "MYUSERS/ROLA_SELECT/U(KOMUNIKAT)"},
         allOfMyUsers},
        {"another column too",
         myUsers,
         {"MYUSERS/ROLA_SELECT/S", "MYUSERS/ROLA_SELECT/U(KOMUNIKAT)", "MYUSERS/ROLA_SELECT/U(DATAHAS)",
          "MYUSERS/ROLA_SELECT/U(USRADMIN)"},
         allOfMyUsers},
        {"the update of the whole table",
         myUsers,
         {"MYUSERS/ROLA_SELECT/S", "MYUSERS/ROLA_SELECT/U", "MYUSERS/ROLA_SELECT/U(KOMUNIKAT)",
          "MYUSERS/ROLA_SELECT/U(DATAHAS)"},
         allOfMyUsers},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kept(c.script, c.held), c.runs) << c.what;
}

TEST(HeldGrants, SchemaRightsAreJudgedByTheCataloguesNamesOfTheirKinds) {
    // The kind of object is held under a catalogue name, and the letter gives the right: C for
    // create, L for alter, O for drop. SEQUENCE in a statement is matched with SQL$GENERATORS.
    const QSet<QString> held = {"SQL$TABLES/ADMINISTRATOR/C", "SQL$TABLES/ADMINISTRATOR/L",
                                "SQL$PROCEDURES/ADMINISTRATOR/O", "SQL$GENERATORS/ADMINISTRATOR/C"};
    // The last four fail to match in different ways: another right on a kind that is held (CREATE
    // PROCEDURE against O, DROP ANY TABLE against C and L), a kind not held at all (VIEW), and
    // another role.
    struct Case {
        const char* statement;
        bool runs;
    } cases[] = {
        {"GRANT CREATE TABLE TO ROLE ADMINISTRATOR", false},
        {"GRANT ALTER ANY TABLE TO ROLE ADMINISTRATOR", false},
        {"GRANT DROP ANY PROCEDURE TO ROLE ADMINISTRATOR", false},
        {"GRANT CREATE SEQUENCE TO ROLE ADMINISTRATOR", false},
        {"GRANT CREATE PROCEDURE TO ROLE ADMINISTRATOR", true},
        {"GRANT DROP ANY TABLE TO ROLE ADMINISTRATOR", true},
        {"GRANT CREATE VIEW TO ROLE ADMINISTRATOR", true},
        {"GRANT CREATE TABLE TO ROLE ROLA_SELECT", true},
    };
    // Each script holds a single statement, so the size is 1 when it is kept and 0 when it is left
    // out.
    for (const Case& c : cases)
        EXPECT_EQ(kept(QString::fromLatin1(c.statement) + QStringLiteral(";#\n"), held).size(),
                  c.runs ? 1 : 0)
            << c.statement;
}

TEST(UnchangedExceptions, AreLeftOutAndEveryOtherStatementIsKept) {
    // E_B carries a doubled apostrophe in SQL while the held text has a single one, so the filter
    // must undo the quoting before comparing. Otherwise E_B would look changed at each check.
    const QString script = QStringLiteral("CREATE OR ALTER EXCEPTION E_A 'Tylko administrator'#\n"
                                          "CREATE OR ALTER EXCEPTION E_B 'Operator''a dane'#\n"
                                          "CREATE OR ALTER EXCEPTION E_C 'Nowa'#\n"
                                          "GRANT USAGE ON EXCEPTION E_A TO PUBLIC#\n");
    // E_A and E_B match the script and are left out. E_C is held with another text, so its
    // statement stays.
    const QHash<QString, QString> held = {{QStringLiteral("E_A"), QStringLiteral("Tylko administrator")},
                                          {QStringLiteral("E_B"), QStringLiteral("Operator'a dane")},
                                          {QStringLiteral("E_C"), QStringLiteral("Stara")}};
    EXPECT_EQ(
        core::SplitScript(schema::WithoutUnchangedExceptions(script, held)),
        (QStringList{"CREATE OR ALTER EXCEPTION E_C 'Nowa'", "GRANT USAGE ON EXCEPTION E_A TO PUBLIC"}));
    // With no exceptions held, as in a new database, the three definitions and the grant all stay.
    EXPECT_EQ(core::SplitScript(schema::WithoutUnchangedExceptions(script, {})).size(), 4);
}

// Sets up a database whose structure check does its real work: the data module's hooks are pointed
// at the schema's grant function and at the window's CheckStructure. probe() returns a query's
// rows as strings, so a state before and after can be compared as plain lists.
class RepeatCheck : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::LoadActiveMonth();
        dm().GrantTableRightsHook = schema::GrantTableRights;
        dm().StructureCheckHook = admin::TfmInicjujTabele::CheckStructure;
    }
    QStringList probe(const char* sql) { return rows(dm().IBDatabaseZORV(), QString::fromLatin1(sql)); }
};

// Each change by hand since the last check is undone by the next one.
TEST_F(RepeatCheck, PutsBackWhatWasChangedByHand) {
    // Each probe must read just what its change alters and give its rows in a fixed order, or the
    // comparison would say nothing. The changes go both ways, rights added and rights taken,
    // because an extra right needs a revoke and a missing one a grant. MYUSERS gets both at once:
    // update is revoked and an update right on USRADMIN is added.
    struct Case {
        const char* change;
        const char* probe;
    } cases[] = {
        {"GRANT INSERT, DELETE ON LPROC TO ROLA_SELECT",
         "SELECT RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'LPROC' "
         "AND RDB$USER = 'ROLA_SELECT' ORDER BY 1"},
        {"REVOKE SELECT ON PRAWA_ID FROM ROLA_SELECT",
         "SELECT RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'PRAWA_ID' "
         "AND RDB$USER = 'ROLA_SELECT' ORDER BY 1"},
        {"REVOKE UPDATE ON MYUSERS FROM ROLA_SELECT",
         "SELECT RDB$PRIVILEGE || COALESCE(' ' || TRIM(RDB$FIELD_NAME), '') FROM RDB$USER_PRIVILEGES "
         "WHERE RDB$RELATION_NAME = 'MYUSERS' AND RDB$USER = 'ROLA_SELECT' ORDER BY 1"},
        {"GRANT UPDATE (USRADMIN) ON MYUSERS TO ROLA_SELECT",
         "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'MYUSERS' "
         "AND RDB$USER = 'ROLA_SELECT' AND RDB$FIELD_NAME = 'USRADMIN'"},
        {"REVOKE GRANT OPTION FOR ALL ON KARTOD FROM ADMINISTRATOR",
         "SELECT RDB$PRIVILEGE || RDB$GRANT_OPTION FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = "
         "'KARTOD' "
         "AND RDB$USER = 'ADMINISTRATOR' ORDER BY 1"},
        {"REVOKE CREATE TABLE FROM ROLE ADMINISTRATOR",
         "SELECT RDB$PRIVILEGE FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'SQL$TABLES' "
         "AND RDB$USER = 'ADMINISTRATOR' ORDER BY 1"},
        {"REVOKE EXECUTE ON PROCEDURE P_MOJ_SEKRET FROM PUBLIC",
         "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'P_MOJ_SEKRET' AND RDB$USER = "
         "'PUBLIC'"},
        {"GRANT SELECT ON SEKRETY TO ROLA_SELECT",
         "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'SEKRETY' AND RDB$USER = "
         "'ROLA_SELECT'"},
        {"REVOKE USAGE ON EXCEPTION E_ADRES_HTTPS FROM PUBLIC",
         "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'E_ADRES_HTTPS' AND RDB$USER = "
         "'PUBLIC'"},
        {"CREATE OR ALTER EXCEPTION E_SEKRETY_ADMIN 'Każdy może'",
         "SELECT CAST(RDB$MESSAGE AS VARCHAR(200) CHARACTER SET OCTETS) FROM RDB$EXCEPTIONS "
         "WHERE RDB$EXCEPTION_NAME = 'E_SEKRETY_ADMIN'"},
        {"UPDATE WOJEW SET KWOJ = '99' WHERE KOD_WOJ = (SELECT MIN(KOD_WOJ) FROM WOJEW)",
         "SELECT KOD_WOJ || ':' || KWOJ FROM WOJEW ORDER BY 1"},
        // The table walk answers from one reading of the catalogue until its first statement runs.
        {"ALTER TABLE KAS_RAB DROP STATUS", "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                            "RDB$RELATION_NAME = 'KAS_RAB' AND RDB$FIELD_NAME = 'STATUS'"},
        {"DROP INDEX \"idx_NRWZ_MOBIL2\"",
         "SELECT COUNT(*) FROM RDB$INDICES WHERE UPPER(RDB$INDEX_NAME) = 'IDX_NRWZ_MOBIL2'"},
        {"DELETE FROM LPROC WHERE KTO = 'MA' AND TYP = 'TB' AND NAZWA = 'SLOW_KASY'",
         "SELECT COUNT(*) FROM LPROC WHERE KTO = 'MA' AND TYP = 'TB' AND NAZWA = 'SLOW_KASY'"},
        {"EXECUTE BLOCK AS DECLARE N VARCHAR(63); BEGIN "
         "SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = "
         "'SLOW_KASY' "
         "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' INTO N; "
         "EXECUTE STATEMENT 'ALTER TABLE SLOW_KASY DROP CONSTRAINT ' || N; END",
         "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = 'SLOW_KASY' "
         "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"},
    };
    // All probes are read before the first change, so that one change cannot slip into the
    // recorded state of another case.
    std::vector<QStringList> before;
    for (const Case& c : cases)
        before.push_back(probe(c.probe));
    // Read as UTF-8 because one exception text has Polish letters; the probes are plain ASCII and
    // go through Latin-1.
    for (const Case& c : cases)
        exec(QString::fromUtf8(c.change));
    // Proves that each change took effect. A change that did nothing would pass the last loop
    // without testing anything, so the test stops here.
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_NE(probe(cases[i].probe), before[i]) << "the change did not take: " << cases[i].change;

    core::g().UpgradeMarker = 7777;
    // One check has to undo all the changes together, finishing without a message to the user.
    dm().ReinitializeTables();
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Tabele i procedury przygotowane"));
    // EXPECT rather than ASSERT, so a single run names all the changes that were not put back.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(probe(cases[i].probe), before[i]) << "not put back: " << cases[i].change;
}

} // namespace
