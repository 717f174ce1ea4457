// The trigger stage as a whole: every text compiles on the server for two
// fiscal years under the default and a maximal profile, a second run changes
// nothing, and the login-number sequence.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Triggers.h"
#include "tests/schema/triggers/TriggersFixture.h"
#include "tests/support/StructureCheck.h"

#include <QRegularExpression>

using namespace triggertest;

namespace {

// Runs schema::CreateTriggers against a real database and compares the server's own catalogue with
// lists of expected triggers. Failures inside the stage show up as user messages, so the tests
// clear ui() before a run and expect it to be empty after.
class TriggerStage : public TriggerDb {
protected:
    // Each entry is the trigger name, a blank and its table, the form in which the expected lists
    // are written. A null system flag counts as a user trigger.
    QStringList userTriggers() {
        return rows(QStringLiteral(
            "SELECT TRIM(RDB$TRIGGER_NAME) || ' ' || TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    }
    // The per-year tables the stage reads, for a year the template lacks.
    void ensureYearTables(schema::TdmStartBazy& start, const QString& y) {
        // The stage puts triggers on these tables, so a second year needs all five before
        // CreateTriggers is called for it.
        for (const char* prefix : {"FK_", "KONTA", "KARTAS", "MAGA", "KAMA"})
            start.EnsureTable(dm(), QString::fromLatin1(prefix) + y);
    }
    // Checks only that the expected entries are present. Further triggers do not fail it, so the
    // tests that care about extra ones look for them separately.
    void expectTriggers(const QStringList& expected) {
        const QStringList present = userTriggers();
        for (const QString& e : expected)
            EXPECT_TRUE(present.contains(e)) << e.toStdString();
    }
};

QStringList yearTriggers(const QString& y) {
    // The leading blank belongs to the text: name and table are joined without another separator
    // and must match the entries of userTriggers().
    const QString fk = QStringLiteral(" FK_") + y, maga = QStringLiteral(" MAGA") + y;
    // The year follows the full table name here, giving TRI_FK_2024 for 2024, while the trigger
    // names below drop the underscore, as in TRI_UPDFK2024.
    return {QStringLiteral("TRI_FK_") + y + fk,
            QStringLiteral("TRI_UPDFK") + y + fk,
            QStringLiteral("TRI_BUPDFK") + y + fk,
            QStringLiteral("TRI_BIFK") + y + fk,
            QStringLiteral("TRI_UPDKONTA") + y + QStringLiteral(" KONTA") + y,
            QStringLiteral("TRI_ADELKONTA") + y + QStringLiteral(" KONTA") + y,
            QStringLiteral("TR_INSMG") + y + maga,
            QStringLiteral("TRI_BIMAGA") + y + maga,
            QStringLiteral("TRI_AIMAG") + y + maga,
            QStringLiteral("TR_MG") + y + maga,
            QStringLiteral("TRI_ADMAG") + y + maga,
            QStringLiteral("TR_UPKARTAS") + y + QStringLiteral(" KARTAS") + y,
            QStringLiteral("TRHUPD_KARTAS") + y + QStringLiteral(" KARTAS") + y};
}

const QStringList& fixedTriggers() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Callers that add year lists work on a copy.
    static const QStringList l = [] {
        QStringList r;
        const char* pairs[][2] = {
            {"TRI_UPDREJZAK", "REJZAK"},       {"TRI_ADELREJZAK", "REJZAK"},
            {"TRI_BIREJZAK", "REJZAK"},        {"TRI_BUPD_REJZAK", "REJZAK"},
            {"TRI_UPDREJSPRZ", "REJSPRZ"},     {"TRI_ADELREJSPRZ", "REJSPRZ"},
            {"TRI_BIREJSPRZ", "REJSPRZ"},      {"TRI_BUPD_REJSPRZ", "REJSPRZ"},
            {"TRI_BIREJMAG", "REJMAG"},        {"TRI_ZAPLATY", "ZAPLATY"},
            {"TRI_UPDZAPLATY", "ZAPLATY"},     {"TR_UPDZAPLATY", "ZAPLATY"},
            {"TRI_ADELZAPLATY", "ZAPLATY"},    {"TRI_LOG_TBL", "LOG_TBL"},
            {"TRI_ADELNAZCENY", "NAZCENY"},    {"TRI_UPDNAZCENY", "NAZCENY"},
            {"TRI_ADELPROMOCJE", "PROMOCJE"},  {"TRI_UPDPROMOCJE", "PROMOCJE"},
            {"TRI_ADELKARTOD", "KARTOD"},      {"TRI_UPDKARTOD", "KARTOD"},
            {"TRI_DEL_KARTOD", "KARTOD"},      {"TRI_UPDBENEF", "BENEF"},
            {"TRI_ADELBENEF", "BENEF"},        {"TRI_UPDRABATY", "RABATY"},
            {"TRI_ADELRABATY", "RABATY"},      {"TRI_UPDPRAWA_USER", "PRAWA_USER"},
            {"TRI_PRAWA_USER", "PRAWA_USER"},  {"TRI_UPDOBCYAS", "OBCYAS"},
            {"TRI_ADELOBCYAS", "OBCYAS"},      {"TRI_MYUSERS", "MYUSERS"},
            {"TRI_UPDPARAMETRY", "PARAMETRY"}, {"TRI_BIZZAMSPRZ", "ZZAMSPRZ"},
            {"TRI_BIZZAMZAK", "ZZAMZAK"},      {"TRI_UPDZAMSPRZ", "ZAMSPRZ"},
            {"TRI_ADELZAMSPRZ", "ZAMSPRZ"},    {"TRI_BIZLEC_PR", "ZLEC_PR"},
            {"TRI_BIZLEC_WG", "ZLEC_WG"},      {"TRI_BIZLEC_OBR", "ZLEC_OBR"},
            {"TRI_BIZLEC_MAGP", "ZLEC_MAGP"},  {"TRHUPD_REJESTRY", "REJESTRY"},
            {"TRHADEL_REJESTRY", "REJESTRY"},  {"TRHUPD_ETYKIETY", "ETYKIETY"},
            {"TRHUPD_STVAT", "STVAT"},         {"TRHUPD_Z_REKLA", "Z_REKLA"},
        };
        for (const auto& p : pairs)
            r << QString::fromLatin1(p[0]) + u' ' + QString::fromLatin1(p[1]);
        return r;
    }();
    return l;
}

// Every trigger option on, with the table options the triggers read. Options
// that choose between two texts are run once each way (variant).
void switchMaximal(int variant) {
    const char* on[] = {"UsesCatalogueNumbers",
                        "UsesPlantIds",
                        "UsesLoyaltyCards",
                        "CopiesSalesAgentToSettlements",
                        "UsesChangeQueue",
                        "UsesEdiXml",
                        "MirrorsGeneralDiscount",
                        "UsesProductKits",
                        "UsesDispatchBoard",
                        "DispatchCarriesDocumentNumber",
                        "StoresCardPriceOnStockLines",
                        "UsesStockCardPrice",
                        "LogsPriceNineChanges",
                        "UsesContractorOwnerData",
                        "ImportsProductionTasks",
                        "UsesAutoPriceColumn",
                        "UsesWeighingGateTables",
                        "UsesReplenishmentPlanning"};
    // These only add triggers or columns, so they stay on in both variants.
    for (const char* o : on)
        core::setProfileOption(QString::fromLatin1(o), true);
    // These two options hold a number instead of a yes or no, so they are set through the value
    // call.
    core::setProfileValue(QStringLiteral("UsesSalesAgents"), 1);
    core::setProfileValue(QStringLiteral("MobileSalesMode"), 1);
    // All four choices flip together: variant 0 takes the one text of each and variant 1 the
    // other. Two runs therefore compile both sides of every choice, though not each combination of
    // them.
    const bool a = variant == 0;
    core::setProfileOption(QStringLiteral("UsesWarehouseBatches"), a);
    core::setProfileOption(QStringLiteral("DispatchKeepsOrderDate"), a);
    core::setProfileOption(QStringLiteral("MatchesRegisteredPriceByValue"), a);
    core::setProfileOption(QStringLiteral("MatchesPurchasePriceByValue"), a);
}

TEST_F(TriggerStage, CompilesForTwoYearsUnderTheDefaultProfile) {
    // The second year is the one before the fixture's, so for 2024 it is 2023.
    const QString y1 = year(), y2 = QString::number(year().toInt() - 1);
    schema::TdmStartBazy start;
    // The definitions are loaded before ensureYearTables asks the same object to make tables.
    start.LoadDefinitions();
    ensureYearTables(start, y2);
    // Anything reported while the tables were made is dropped, so the check below speaks for the
    // triggers alone.
    ui().clear();
    // Both years run before anything is checked, so a second run that removed or renamed triggers
    // of the first year would show. The shared triggers go through the stage twice.
    for (const QString& y : {y1, y2})
        schema::CreateTriggers(dm(), y);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    expectTriggers(fixedTriggers() + yearTriggers(y1) + yearTriggers(y2));
    // The options that are off leave their triggers out.
    const QStringList present = userTriggers();
    // The pattern is tied to the start of the entry and ends with the blank before the table name,
    // so a longer trigger name that begins the same way is not taken for the absent one.
    for (const char* absent : {"TRI_AINSRABATY", "TRI_BDELRABATY", "TRI_AINSREJSPRZ", "TRI_BIZAPLATY",
                               "TRI_AIZZAM", "TRI_AINSKARTOD_KQ", "TRI_UPDKARTA_SK", "TRI_AINS_ABACO"})
        EXPECT_TRUE(
            present.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(absent) + u' ')).isEmpty())
            << absent;
    // The sequences are checked separately because they do not appear in the trigger list.
    for (const char* seq :
         {"GEN_PEF", "GEN_LOG_FK", "GEN_KAS_RAB", "GEN_RAB_KLCENTR", "GEN_HIST", "GEN_REJZAK"})
        EXPECT_TRUE(schematest::sequenceExists(db(), QString::fromLatin1(seq))) << seq;
    EXPECT_TRUE(schema::TriggersWaitingForTradeProcedures(y1).isEmpty());
}

TEST_F(TriggerStage, CompilesForTwoYearsUnderAMaximalProfile) {
    const QString y1 = year(), y2 = QString::number(year().toInt() - 1);
    // The table imported production tasks arrive in; the outside program makes it.
    exec(QStringLiteral(
        "CREATE TABLE ABACO (NR_ZADANIA VARCHAR(33), NAZWA_ZADANIA VARCHAR(100), TYP VARCHAR(4), "
        "SKAD VARCHAR(3), DOKAD VARCHAR(3), DATA_DOK DATE, CZAS TIMESTAMP, MASA NUMERIC(15,4), "
        "ASORT_A VARCHAR(20), CENA NUMERIC(15,4), PARTIA VARCHAR(33))"));
    // Both variants run on the same database. The second has to replace the texts the first left
    // behind, not only create them on empty ground.
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant);
        // Switched before the tables are ensured, because the options also decide which columns
        // the triggers will find. The other way round a trigger could name a column that is not
        // there.
        switchMaximal(variant);
        schema::TdmStartBazy start;
        // Brings the tables of the first year up to the profile just set. The second year gets its
        // own in the next step.
        testsupport::ensureStructureTables(dm(), start, y1.toInt());
        ensureYearTables(start, y2);
        ui().clear();
        for (const QString& y : {y1, y2})
            schema::CreateTriggers(dm(), y);
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
        // The yearly queue triggers carry the year in the middle of the name, as in
        // TRI_AINSKARTAS2024_KQ. One is checked in each year, which shows that both years got
        // theirs.
        expectTriggers(
            fixedTriggers() + yearTriggers(y1) + yearTriggers(y2) +
            QStringList{QStringLiteral("TRI_AINSRABATY RABATY"), QStringLiteral("TRI_BDELRABATY RABATY"),
                        QStringLiteral("TRI_AINSREJSPRZ REJSPRZ"), QStringLiteral("TRI_UPDKARTA_SK KARTA_SK"),
                        QStringLiteral("TRI_BUPDKARTA_SK KARTA_SK"), QStringLiteral("TRI_BIZAPLATY ZAPLATY"),
                        QStringLiteral("TRI_AIZZAM ZZAMSPRZ"), QStringLiteral("TRI_AUZZAM ZZAMSPRZ"),
                        QStringLiteral("TR_ADZZAM ZZAMSPRZ"), QStringLiteral("TRI_AINS_ABACO ABACO"),
                        QStringLiteral("TRI_AINSKARTOD_KQ KARTOD"), QStringLiteral("TRI_KGRUPY_KQ KGRUPY"),
                        QStringLiteral("TRI_UPDZZAMSPRZ_KQ ZZAMSPRZ"),
                        QStringLiteral("TRI_ADELETYKIETY_KQ ETYKIETY"),
                        QStringLiteral("TRI_AINSKARTAS") + y1 + QStringLiteral("_KQ KARTAS") + y1,
                        QStringLiteral("TRI_ADELKARTAS") + y2 + QStringLiteral("_KQ KARTAS") + y2});
        // Takes back every override, so variant 1 starts from the default profile and nothing set
        // here reaches a later test.
        core::clearProfileOverrides();
    }
}

TEST_F(TriggerStage, TheShopReceiptTriggerWaitsOnlyForItsProcedure) {
    // Both options are needed: the first asks for the receipt trigger, and the second makes the
    // stock-line trigger read the price list.
    core::setProfileOption(QStringLiteral("CreatesShopReceiptsFromSales"), true);
    core::setProfileOption(QStringLiteral("StoresListPriceOnStockLines"), true);
    const QString y = year();
    // The list price of the stock lines reads the price list, which the
    // procedure stage has made by now; so does the shop receipt.
    EXPECT_EQ(schema::TriggersWaitingForTradeProcedures(y), QStringList());
    // A database whose receipt procedure is missing gets no trigger and no refusal.
    ui().clear();
    schema::CreateTriggers(dm(), y);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // The filter looks for the name anywhere in an entry, so a variant with a longer name would be
    // caught too.
    EXPECT_TRUE(userTriggers().filter(QStringLiteral("TRI_REJSPRZ_PW")).isEmpty());
    // The stock-line trigger is there although the receipt trigger was left out, so the missing
    // procedure does not stop the rest of the stage.
    EXPECT_TRUE(userTriggers().contains(QStringLiteral("TRI_BIMAGA") + y + QStringLiteral(" MAGA") + y));
}

TEST_F(TriggerStage, ASecondRunChangesNothing) {
    // The template ran the stage once; guarded objects keep their text, the others get the same.
    exec(QStringLiteral(
        "CREATE OR ALTER TRIGGER TRI_UPDPARAMETRY FOR PARAMETRY ACTIVE AFTER UPDATE POSITION 1 AS "
        "BEGIN END"));
    // Hash and length stand in for the trigger text, which keeps each entry on one short line and
    // still shows a changed body. Type and position are compared too, and the sequence values are
    // added because a run could reset them without touching any trigger.
    const auto state = [this] {
        QStringList s =
            rows(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
                                "HASH(RDB$TRIGGER_SOURCE), CHAR_LENGTH(RDB$TRIGGER_SOURCE) FROM RDB$TRIGGERS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        for (const char* seq : {"GEN_PEF", "GEN_LOG_FK", "GEN_HIST", "GEN_REJZAK"})
            s << QString::fromLatin1(seq) + u'=' +
                     QString::number(schematest::sequenceValue(db(), QString::fromLatin1(seq)));
        return s;
    };
    // Moves the sequence on by 5, so a second run that made it anew or set it back would change
    // the recorded value.
    exec(QStringLiteral("SELECT GEN_ID(GEN_HIST, 5) FROM RDB$DATABASE"));
    // Taken after the planted trigger and the moved sequence, so both belong to the state that has
    // to survive.
    const QStringList before = state();
    schema::CreateTriggers(dm(), year());
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    // The empty body of TRI_UPDPARAMETRY must still be there, so an existing trigger of this kind
    // is not overwritten.
    EXPECT_EQ(state(), before);
}

TEST_F(TriggerStage, ALoginNumberSequenceIsMadeOnceAndKeepsItsValue) {
    // The template's start made it and drew its login number: as before any login.
    exec(QStringLiteral("DROP SEQUENCE GEN_LWPMA"));
    schema::EnsureSessionSequence(dm());
    // A new sequence hands out 1 first, so the first login gets number 1 and not 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NEXT VALUE FOR GEN_LWPMA FROM RDB$DATABASE")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NEXT VALUE FOR GEN_LWPMA FROM RDB$DATABASE")).toInt(), 2);
    // The sequence exists now and stands at 2. The next number must be 3, because starting again
    // at 1 would give two logins the same number.
    schema::EnsureSessionSequence(dm());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NEXT VALUE FOR GEN_LWPMA FROM RDB$DATABASE")).toInt(), 3);
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(TriggerStage, AYearThatIsNotFourDigitsMakesNothingAndAYearWithoutTablesOnlyItsSharedTriggers) {
    // Removed so that the stage has something visible to do: a run that accepted a bad year would
    // bring this trigger back and change the list.
    exec(QStringLiteral("DROP TRIGGER TRI_UPDREJZAK"));
    const QStringList before = userTriggers();
    // One text is too short, one has a letter among the digits, and one starts with four good
    // digits and goes on with SQL. The year becomes part of table names in the statements, so the
    // whole text must be checked and not just its start.
    for (const char* bad : {"24", "2024; DROP TABLE KARTOD", "20x4"})
        schema::CreateTriggers(dm(), QString::fromLatin1(bad));
    EXPECT_EQ(userTriggers(), before);
    // A well-formed year for which no tables were made. The shared triggers are still created, the
    // yearly ones are passed over, and neither is reported as an error.
    schema::CreateTriggers(dm(), QStringLiteral("1999"));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    QStringList expected = before + QStringList{QStringLiteral("TRI_UPDREJZAK REJZAK")};
    // The added entry stands at the end of the expected list, while the server sorts by its own
    // rules. Sorting both lists the same way leaves only their content to compare.
    expected.sort();
    QStringList present = userTriggers();
    present.sort();
    EXPECT_EQ(present, expected);
}

} // namespace
