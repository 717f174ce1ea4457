// Which order, route and weighing procedures the groups make under the
// installation's options, and that the server takes every text made.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

class OrderGroups : public TradeTest {
protected:
    void TearDown() override {
        core::clearProfileOverrides();
        TradeTest::TearDown();
    }
    // The pricing group's heads after the promotion checks (steps 6 to 11).
    QStringList pricingTail() {
        const QStringList heads = recorded([&] { server::CreateProceduresDiscounts(dm(), year()); });
        return heads.mid(heads.indexOf(QStringLiteral("P_KONTROLAPROMOCJI2")) + 1);
    }
    // The stock statement's members, made between steps 8 and 10.
    QStringList statement() {
        return recorded([&] { server::CreateProceduresStockStatement(dm(), year()); });
    }
    static void set(std::initializer_list<const char*> options, bool on) {
        for (const char* o : options)
            core::setProfileOption(QString::fromLatin1(o), on);
    }
};

const std::initializer_list<const char*> kPricingOptions = {
    "UsesLongProductCodes", "UsesScaleReceipts",         "UsesMultiPlantMode",
    "UsesSheetDimensions",  "UsesAggregatedInvoiceBody", "UsesWeighingBatchInvoices"};

TEST_F(OrderGroups, PricingGroupMembersFollowTheirOptions) {
    const QString y = year();
    const QStringList step11Off = {
        QStringLiteral("P_GRM_WPISZDOCENNIKA"), QStringLiteral("P_WYKONCZ_ZAMOWIENIE") + y,
        QStringLiteral("P_BODYFA") + y,         QStringLiteral("P_BODYFAK") + y,
        QStringLiteral("P_FKBODYFA") + y,       QStringLiteral("P_BODYDOKMAG") + y,
        QStringLiteral("P_POZDOFAZB") + y};
    // Every option off: nothing from steps 6 to 8 and 10, seven members of step 11.
    set(kPricingOptions, false);
    EXPECT_EQ(pricingTail(), statement() + step11Off);

    // Every option on: the optional stock procedures in their order, the batches of weighed notes.
    set({"UsesLongProductCodes", "UsesScaleReceipts", "UsesMultiPlantMode", "UsesWeighingBatchInvoices"},
        true);
    QStringList step11On = step11Off;
    step11On.insert(2, QStringLiteral("P_PARTDORF4"));
    EXPECT_EQ(pricingTail(),
              QStringList({QStringLiteral("P_APOZIOM") + y, QStringLiteral("P_WAGAZAPISPZ") + y,
                           QStringLiteral("DELPACZKAMAGI") + y}) +
                  statement() + step11On);

    // Invoicing from the scale: its exceptions where missing, then its procedures, before step 11.
    for (const char* option : {"UsesAggregatedInvoiceBody", "UsesSheetDimensions"}) {
        set(kPricingOptions, false);
        set({option}, true);
        const QStringList scale = {QStringLiteral("E_ZAPISFA1"),
                                   QStringLiteral("E_ZAPISFA2"),
                                   QStringLiteral("E_ZAPISFA3"),
                                   QStringLiteral("P_ZAPISFAVORLIN") + y,
                                   QStringLiteral("P_ANULFAKTURA") + y,
                                   QStringLiteral("P_INFOZZAMSPRZ"),
                                   QStringLiteral("P_DOXLS")};
        // Sheet installations also maintain their orders of sheet goods.
        const QStringList sheets = QLatin1String(option) == QLatin1String("UsesSheetDimensions")
                                       ? QStringList{QStringLiteral("PWM_TEKTURY") + y}
                                       : QStringList();
        EXPECT_EQ(pricingTail(), statement() + scale + sheets + step11Off) << option;
    }
}

TEST_F(OrderGroups, OrderAnalysesOnlyWhereTheInstallationUsesThem) {
    const QStringList analyses = {QStringLiteral("P_ANAL_ZAM1439_") + year(),
                                  QStringLiteral("P_REALWYDAWKI"),
                                  QStringLiteral("P_REALASOWYD"),
                                  QStringLiteral("P_REALASOWYD1"),
                                  QStringLiteral("P_REALASOWYD2"),
                                  QStringLiteral("P_WYSTARCZYSTANU") + year()};
    EXPECT_EQ(recorded([&] { server::CreateProceduresOrderRealisation(dm(), year()); }), QStringList());
    set({"UsesOrderRealisationAnalyses"}, true);
    EXPECT_EQ(recorded([&] { server::CreateProceduresOrderRealisation(dm(), year()); }), analyses);
    const QStringList weighing = recorded([&] { server::CreateProceduresWeighing(dm(), year()); });
    EXPECT_EQ(weighing.mid(weighing.size() - analyses.size()), analyses);
}

TEST_F(OrderGroups, TheServerTakesEveryTextOfTheTemplatesYear) {
    set({"UsesOrderRealisationAnalyses", "UsesScaleReceipts", "UsesMultiPlantMode",
         "UsesWeighingBatchInvoices"},
        true);
    // The daily realisation reads last year's stock as well: not the first year of use.
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const char* table : {"KAMA", "KARTAS"})
        start.EnsureTable(dm(), QString::fromLatin1(table) + year(-1));
    // The route analysis in the variant of the installation: five parameters with weighings, four without.
    const QString params =
        QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = "
                       "'P_ANZAMNATRASY' AND RDB$PARAMETER_TYPE = 0");
    set({"UsesRouteDistribution"}, false);
    server::CreateProceduresWeighing(dm(), year());
    EXPECT_EQ(rows(params), QStringList{QStringLiteral("4")});
    set({"UsesRouteDistribution"}, true);
    server::CreateProceduresStockCards(dm(), year());
    EXPECT_EQ(rows(params), QStringList{QStringLiteral("5")});
    // Sheet installations size their order and stock lines.
    for (const QString& table :
         {QStringLiteral("ZAMSPRZ"), QStringLiteral("MAGA") + year(), QStringLiteral("MAGA") + year(-1)})
        for (const char* column : {"DLUGOSC", "SZEROKOSC"})
            if (rows(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' AND "
                                    "RDB$FIELD_NAME = '%2'")
                         .arg(table, QString::fromLatin1(column)))
                    .isEmpty())
                exec(QStringLiteral("ALTER TABLE %1 ADD %2 NUMERIC(15,4)")
                         .arg(table, QString::fromLatin1(column)));
    // An exception the sibling program made with its own text keeps it.
    exec(QStringLiteral("CREATE EXCEPTION E_ZAPISFA1 'Brak ceny'"));
    for (const char* option : {"UsesAggregatedInvoiceBody", "UsesSheetDimensions"}) {
        set({"UsesAggregatedInvoiceBody", "UsesSheetDimensions"}, false);
        set({option}, true);
        server::CreateProceduresDiscounts(dm(), year());
        EXPECT_EQ(ui().messages(), QStringList()) << option;
    }
    // (The catalogue's message column is read back only for the text without Polish letters.)
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TRIM(RDB$EXCEPTION_NAME), IIF(RDB$EXCEPTION_NAME = 'E_ZAPISFA1', "
                            "RDB$MESSAGE, '') FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME STARTING WITH "
                            "'E_ZAPISFA' ORDER BY 1")),
        (QStringList{QStringLiteral("E_ZAPISFA1|Brak ceny"), QStringLiteral("E_ZAPISFA2|"),
                     QStringLiteral("E_ZAPISFA3|")}));
    for (const QString& name :
         {QStringLiteral("P_AUTOKZAMSPRZ") + year(), QStringLiteral("P_KONTR_DOGRM"),
          QStringLiteral("P_REALWYDAWKI"), QStringLiteral("P_WYSTARCZYSTANU") + year(),
          QStringLiteral("P_WAGAZAPISPZ") + year(), QStringLiteral("DELPACZKAMAGI") + year(),
          QStringLiteral("P_PARTDORF4"), QStringLiteral("P_WYKONCZ_ZAMOWIENIE") + year(),
          QStringLiteral("P_POZDOFAZB") + year(), QStringLiteral("P_ZAPISFAVORLIN") + year(),
          QStringLiteral("P_ANULFAKTURA") + year(), QStringLiteral("P_INFOZZAMSPRZ"),
          QStringLiteral("P_DOXLS"), QStringLiteral("PWM_TEKTURY") + year()})
        EXPECT_EQ(
            rows(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1'").arg(name)),
            QStringList{QStringLiteral("1")})
            << name.toStdString();
}

} // namespace
