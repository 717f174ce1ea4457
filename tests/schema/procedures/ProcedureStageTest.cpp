// The procedure stage compiles on the server for two fiscal years, under the
// default profile and under a profile with every option its texts read, and
// a second run changes nothing.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/LedgerViewProcedures.h"
#include "server/stage/AllProcedures.h"
#include "tests/schema/procedures/ProcTest.h"
#include "tests/support/StructureCheck.h"

using proctest::ProcDbTest;

namespace {

// Every option and width the procedure texts read, on; the tables are made
// under the same switches.
const std::vector<std::pair<const char*, int>> kMaximal = {
    {"ListsCostTypesOnLedgerDocument", 1},
    {"IsAgriProcessingProfile", 1}, // the second and third cost types of ledger lines
    {"UsesAgeBandedReceivableLimits", 1},
    {"UsesWebShopColumns", 1},
    {"AccountNameWidth", 130},
    {"DescriptionWidth", 400},
    {"GoodsGroupCodeWidth", 4},
    {"WarehouseCodeWidth", 8},
};

class ProcedureStage : public ProcDbTest {
protected:
    // The tables of the year before that the structure check of the template's year does not make.
    void ensurePreviousYearTables(schema::TdmStartBazy& start) {
        const int previous = QDate::currentDate().year() - 1;
        for (const char* prefix : {"KAMA", "INW", "KINW", "KS_GL", "FKSUREJ", "FKMIES", "KONTA"})
            start.EnsureTable(dm(), QString::fromLatin1(prefix) + QString::number(previous));
    }
    // The stage for this year and the year before; every object must be in the catalogue.
    void runStageForTwoYears() {
        const QString years[] = {year(), QString::number(year().toInt() - 1)};
        for (const QString& y : years)
            server::CreateAllProcedures(dm(), y);
        EXPECT_EQ(ui().messages(), QStringList());
        const QStringList procedures =
            rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"));
        for (const QString& y : years) {
            QList<schema::ProcedureText> expected = schema::BaseProcedureTexts(y);
            expected += schema::LedgerViewProcedureTexts(y);
            for (const schema::ProcedureText& p : expected)
                EXPECT_TRUE(procedures.contains(p.name)) << p.name.toStdString();
        }
        EXPECT_EQ(
            one(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VPRAWA_USER'")),
            QStringLiteral("1"));
    }
};

TEST_F(ProcedureStage, CompilesForTwoYearsUnderTheDefaultProfile) {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    ensurePreviousYearTables(start);
    ui().clear();
    // The template holds the stage of this year already: this is its second run.
    runStageForTwoYears();
}

class ProcedureStageMaximal : public ProcedureStage {
protected:
    QString templatePath() override { return testsupport::bareDatabase(); }
};

TEST_F(ProcedureStageMaximal, CompilesForTwoYearsUnderTheMaximalProfile) {
    for (const auto& [name, value] : kMaximal)
        core::setProfileValue(QString::fromLatin1(name), value);
    schema::TdmStartBazy start;
    testsupport::ensureStructureTables(dm(), start, QDate::currentDate().year());
    start.EnsureAuxiliaryTables(dm());
    ensurePreviousYearTables(start);
    ASSERT_EQ(ui().messages(), QStringList());
    runStageForTwoYears();
    // The options shaped the texts that were compiled.
    EXPECT_EQ(
        one(QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F "
                           "ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = "
                           "'P_VFKRD_NRD") +
            year() + QStringLiteral("' AND P.RDB$PARAMETER_NAME = 'TRESC'")),
        QStringLiteral("400"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = "
                                 "'P_VFKRD_NRD") +
                  year() + QStringLiteral("' AND RDB$PARAMETER_NAME IN ('RO_KO', 'RO_KO1', 'RO_KO2')")),
              QStringLiteral("3"));
}

TEST_F(ProcedureStage, ViewIsMadeOnceAndRegisteredInARegistrationRun) {
    // The template has the view: a second run leaves it and reports nothing.
    schema::CreateViewVPrawaUser(dm());
    EXPECT_EQ(ui().messages(), QStringList());

    core::g().ScriptMode = 9;
    exec(QStringLiteral("DROP VIEW VPRAWA_USER"));
    schema::CreateViewVPrawaUser(dm());
    core::g().ScriptMode = 0;
    EXPECT_EQ(
        one(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VPRAWA_USER'")),
        QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT KTO, TYP, NAZWA FROM LPROC WHERE NAZWA = 'VPRAWA_USER'")),
              QStringList{QStringLiteral("MA|PR|VPRAWA_USER")});
}

TEST_F(ProcedureStage, AYearThatIsNotFourDigitsBuildsNothing) {
    const QStringList before =
        rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES ORDER BY 1"));
    for (const char* bad : {"24", "2024; DROP TABLE KARTOD", "20x4"}) {
        ui().clear();
        server::CreateAllProcedures(dm(), QString::fromLatin1(bad));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zly rok")}) << bad;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES ORDER BY 1")), before);
}

} // namespace
