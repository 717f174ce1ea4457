// The procedure stage with its trade groups compiles on the server for the
// template's year and the year before, under the default profile and under
// two profiles with every option the trade texts read.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/stage/AllProcedures.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/TradeTest.h"
#include "tests/support/StructureCheck.h"

using tradetest::TradeTest;

namespace {

using Profile = std::vector<std::pair<const char*, int>>;

// Every option the trade texts read, with the widest codes.
const Profile kWidestCodes = {
    {"UsesLongProductCodes", 1}, {"InvoiceNumberWidthFromDomain", 1}, {"UsesCatalogueNumbers", 1},
    {"UsesProductKits", 1},      {"UsesRouteDistribution", 1},        {"WarehouseCodeWidth", 8},
    {"GoodsGroupCodeWidth", 4},
};
// The same options with the middle warehouse width.
const Profile kMiddleCodes = {
    {"UsesLongProductCodes", 1}, {"InvoiceNumberWidthFromDomain", 1}, {"UsesCatalogueNumbers", 1},
    {"UsesProductKits", 1},      {"UsesRouteDistribution", 1},        {"WarehouseCodeWidth", 4},
    {"GoodsGroupCodeWidth", 4},
};

class TradeStage : public TradeTest {
protected:
    // The tables of the year before that the structure check of the template's year does not make.
    void ensurePreviousYearTables(schema::TdmStartBazy& start) {
        for (const char* prefix : {"KAMA", "INW", "KINW", "KS_GL", "FKSUREJ", "FKMIES", "KONTA"})
            start.EnsureTable(dm(), QString::fromLatin1(prefix) + year(-1));
    }
    void runStageForTwoYears() {
        for (const QString& y : {year(), year(-1)})
            server::CreateAllProcedures(dm(), y);
        EXPECT_EQ(ui().messages(), QStringList());
        const QStringList procedures =
            rows(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"));
        QStringList expected = {QStringLiteral("P_MC_FKWIND"),
                                QStringLiteral("P_NAPRAWAFIFOWALUTA") + year(),
                                QStringLiteral("P_NAPRAWAFIFOWALUTA") + year(-1),
                                QStringLiteral("P_LWYBKIERUNKI"),
                                QStringLiteral("P_LWYBKIERUNKI_PRAWA"),
                                QStringLiteral("P_STANREZERWAS")};
        for (const char* prefix : {"P_RAZEMMAG", "P_STANASOP", "P_STANKAMA", "P_STANKAMAP"})
            expected << QString::fromLatin1(prefix) + year();
        for (const QString& p : expected)
            EXPECT_TRUE(procedures.contains(p)) << p.toStdString();
        // The stock-card group works for the active year only.
        for (const char* prefix : {"P_RAZEMMAG", "P_STANASOP", "P_STANKAMA", "P_STANKAMAP"})
            EXPECT_FALSE(procedures.contains(QString::fromLatin1(prefix) + year(-1))) << prefix;
        EXPECT_EQ(rows(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_BILET'")),
                  QStringList{QStringLiteral("1")});
    }
    // The width of a character parameter of a procedure in the catalogue.
    QString parameterLength(const QString& procedure, const QString& parameter) {
        return rows(QStringLiteral(
                        "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F "
                        "ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE WHERE P.RDB$PROCEDURE_NAME = '") +
                    procedure + QStringLiteral("' AND P.RDB$PARAMETER_NAME = '") + parameter + u'\'')
            .value(0);
    }
};

TEST_F(TradeStage, CompilesForTwoYearsUnderTheDefaultProfile) {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    ensurePreviousYearTables(start);
    ui().clear();
    // The template holds the stage of this year already: this is its second run.
    runStageForTwoYears();
}

class TradeStageMaximal : public TradeStage, public ::testing::WithParamInterface<const Profile*> {
protected:
    QString templatePath() override { return testsupport::bareDatabase(); }
};

TEST_P(TradeStageMaximal, CompilesForTwoYears) {
    for (const auto& [name, value] : *GetParam())
        core::setProfileValue(QString::fromLatin1(name), value);
    // The type texts follow the profile as at a start of the program.
    core::LoadInstallationProfile(folder() + QStringLiteral("profil.ini"));
    dm().Disconnect();
    ASSERT_TRUE(dm().OpenDatabase(QString(), dbPath(), QString(), false));
    schema::TdmStartBazy start;
    testsupport::ensureStructureTables(dm(), start, year().toInt());
    start.EnsureAuxiliaryTables(dm());
    ensurePreviousYearTables(start);
    ASSERT_EQ(ui().messages(), QStringList());
    runStageForTwoYears();
    EXPECT_EQ(parameterLength(QStringLiteral("P_STANKAMAP") + year(), QStringLiteral("PASORT")),
              QStringLiteral("25"));
}

INSTANTIATE_TEST_SUITE_P(Profiles, TradeStageMaximal, ::testing::Values(&kWidestCodes, &kMiddleCodes),
                         [](const ::testing::TestParamInfo<const Profile*>& info) {
                             return std::string(info.param == &kWidestCodes ? "WidestCodes" : "MiddleCodes");
                         });

TEST_F(TradeStage, ItemCodesFollowTheLongProductCodes) {
    for (const bool longCodes : {true, false}) {
        core::setProfileOption(QStringLiteral("UsesLongProductCodes"), longCodes);
        core::LoadInstallationProfile(folder() + QStringLiteral("profil.ini"));
        server::CreateProceduresStockCards(dm());
        EXPECT_EQ(parameterLength(QStringLiteral("P_STANKAMAP") + year(), QStringLiteral("PASORT")),
                  longCodes ? QStringLiteral("25") : QStringLiteral("20"));
    }
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
