// The window "Inicjowanie tabel": the table check without ticked boxes, the
// year range, and the dropping of old-year objects, on copies of the template.
#include "admin/windows/fInicjujTabele.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/schema/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>

using schematest::rows;

namespace {

// Drives the window's button handlers directly, with scripted answers to its input prompts, and
// then checks the database catalogue, the stored parameters and the messages shown. Each case sets
// the active month before it creates the window. The catalogue helpers return the names they find
// in the order asked, so a result can be compared with the list of expected names.
class StructureWindow : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QStringList existing(const QString& catalogueSql, const QStringList& names) {
        QStringList found;
        // A name counts as present when the query returns at least one row; the query must take
        // the name as :N.
        for (const QString& n : names)
            if (!rows(db(), catalogueSql, n).isEmpty()) found << n;
        return found;
    }
    QStringList existingTables(const QStringList& names) {
        return existing(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"), names);
    }
};

// The active month is month then year, so "052024" yields the 2024 in the box text and in the
// START_ROK2024 parameter.
TEST_F(StructureWindow, TheTableCheckWithoutTickedBoxesStillGrantsMarksTheYearAndResetsTheSemaphores) {
    core::g().ActiveMonth = QStringLiteral("052024");
    // Both sequences start away from zero, so the "0/0" below can only come from a reset.
    exec(QStringLiteral("ALTER SEQUENCE GEN_SEMAFA RESTART WITH 5"));
    exec(QStringLiteral("ALTER SEQUENCE GEN_SEMAFK RESTART WITH 7"));
    admin::TfmInicjujTabele w;
    // Called by hand because the window is never shown.
    w.FormShow();
    EXPECT_EQ(w.CB2->text(), QStringLiteral("Tabele na rok 2024"));
    w.BitBtn1Click();
    EXPECT_EQ(ui().messages(), QStringList{"Tabele przygotowane"});
    // GEN_ID with a step of 0 reads a sequence without advancing it.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT GEN_ID(GEN_SEMAFA, 0) || '/' || GEN_ID(GEN_SEMAFK, 0) "
                                        "FROM RDB$DATABASE")),
              QStringList{"0/0"});
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("START_ROK2024"), 0, core::ScopeGlobal), 1);
    // A null field name limits the result to grants on the whole table, leaving out column grants.
    // "S" is the select privilege.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT TRIM(RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES WHERE "
                                        "RDB$USER = 'ROLA_SELECT' AND RDB$RELATION_NAME = 'MYUSERS' "
                                        "AND RDB$FIELD_NAME IS NULL")),
              QStringList{"S"});
}

TEST_F(StructureWindow, AYearRangeChecksEachYearAndKeepsTheActiveMonth) {
    core::g().ActiveMonth = QStringLiteral("052024");
    core::g().ActiveYear = QStringLiteral("2024");
    core::ParamStore().SaveActiveMonth(QStringLiteral("052024"));
    admin::TfmInicjujTabele w;

    // A range that starts too early, one that spans too many years, and a text without a number.
    for (const char* bad : {"1999 2000", "2021 2031", "rok"}) {
        // Clearing first leaves only this round's message to compare.
        ui().clear();
        ui().answerInput(QString::fromLatin1(bad));
        w.BitBtn5Click();
        EXPECT_EQ(ui().messages(), QStringList{"Zly rok"}) << bad;
    }
    // The refused range "2021 2031" must not have created tables for its first year.
    EXPECT_EQ(existingTables({"FK_2021"}), QStringList());

    ui().clear();
    ui().answerInput(QStringLiteral("2021 2022"));
    w.BitBtn5Click();
    EXPECT_EQ(ui().messages(), QStringList{"Sprawdzone"});
    // 2021 brings the MAGA tables of the two years before it, while 2022 adds none for earlier
    // years.
    const QStringList made = {"KARTAS2021", "MAGA2021", "MAGA2020", "MAGA2019", "KAMA2021",   "INW2021",
                              "FK_2021",    "KS_GL2021", "FKMIES2021", "KONTA2021", "KARTAS2022", "MAGA2022",
                              "KAMA2022",   "INW2022",   "FK_2022",    "KS_GL2022", "FKMIES2022", "KONTA2022"};
    EXPECT_EQ(existingTables(made), made);
    // The older warehouse tables come only for the first year; the range
    // check makes no neighbouring year of its own.
    EXPECT_EQ(existingTables({"MAGA2018", "KAMA2023", "KINW2021", "FK_2020"}), QStringList());
    // One procedure ending in the year is enough. The name is trimmed because catalogue names may
    // be padded with blanks, and LIKE would then miss the ending.
    for (const char* y : {"2021", "2022"})
        EXPECT_FALSE(rows(db(), QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE TRIM(RDB$PROCEDURE_NAME) "
                                               "LIKE '%' || :N"),
                          QString::fromLatin1(y))
                         .isEmpty())
            << "procedures of " << y;
    // The range covers other years than the active one, so neither the month and year in memory
    // nor the user's stored month may have moved.
    EXPECT_EQ(core::g().ActiveMonth, QStringLiteral("052024"));
    EXPECT_EQ(core::g().ActiveYear, QStringLiteral("2024"));
    EXPECT_EQ(core::ParamStore().ReadString(QStringLiteral("AktywnyMiesiac"), QString(), core::ScopeUser),
              QStringLiteral("052024"));
}

// An object goes only if it is registered in LPROC and its name holds a year up to the one
// entered. With 2019 entered, TRS_2019_X goes despite its suffix and TRS_2020 stays. TRS_ABCD and
// TRS_10_A stay because neither holds a four-digit year, and TRS_2017 because it is not
// registered.
TEST_F(StructureWindow, DroppingAYearTakesOnlyRegisteredObjectsOfThatYearAndOlder) {
    core::g().ActiveMonth = QStringLiteral("052020");
    // The triggers need a table to belong to, and it also lets the final query find them.
    exec(QStringLiteral("CREATE TABLE STARY (K INTEGER)"));
    struct Case {
        const char* name;
        bool registered;
        bool dropped;
    } cases[] = {
        {"TRS_2018", true, true},   {"TRS_2019", true, true},   {"TRS_2019_X", true, true},
        {"TRS_2020", true, false},  {"TRS_ABCD", true, false},  {"TRS_10_A", true, false},
        {"TRS_2017", false, false}, // the sibling program's
    };
    QStringList expectedKept;
    for (const Case& c : cases) {
        const QString trigger = QString::fromLatin1(c.name);
        // Dropping the first two letters turns TRS_2018 into PS_2018, so both kinds of object go
        // through the same name patterns.
        const QString procedure = QStringLiteral("P") + trigger.mid(2);
        exec(QStringLiteral("CREATE TRIGGER %1 FOR STARY BEFORE INSERT AS BEGIN END").arg(trigger));
        exec(QStringLiteral("CREATE PROCEDURE %1 AS BEGIN END").arg(procedure));
        if (c.registered) {
            exec(QStringLiteral("INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES ('MA', 'TR', '%1')").arg(trigger));
            exec(QStringLiteral("INSERT INTO LPROC (KTO, TYP, NAZWA) VALUES ('MA', 'PR', '%1')").arg(procedure));
        }
        if (!c.dropped) expectedKept << trigger << procedure;
    }
    admin::TfmInicjujTabele w;
    ui().answerInput(QStringLiteral("1999"));
    w.BitBtn6Click();
    EXPECT_EQ(ui().messages(), QStringList{"Zly rok"});

    ui().clear();
    ui().answerInput(QStringLiteral("2019"));
    w.BitBtn6Click();
    EXPECT_EQ(ui().messages(), QStringList{"KONIEC"});
    QStringList kept = rows(db(), QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS "
                                                 "WHERE RDB$RELATION_NAME = 'STARY'"));
    // STARTING WITH takes the underscore literally, whereas LIKE would treat it as a wildcard.
    kept += rows(db(), QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                      "WHERE RDB$PROCEDURE_NAME STARTING WITH 'PS_'"));
    // The queries have no fixed order and the expected list alternates triggers and procedures, so
    // both are sorted before comparing.
    kept.sort();
    expectedKept.sort();
    EXPECT_EQ(kept, expectedKept);
}

} // namespace
