// The stock-card group: warehouse lists and stock levels, stock-card
// rebuilds, batches, FIFO valuation, stock listings, then the weighing and
// order-realisation groups. Its per-year procedures are always those of the
// fiscal year of the active month.
#include "server/trade/TradeGroups.h"

#include "core/params/InstallationProfile.h"
#include "schema/procedures/BaseProcedures.h"
#include "schema/procedures/ObjectRegistry.h"
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/ProductionProcedureTexts.h"
#include "server/trade/ScannerAndShopTexts.h"
#include "server/trade/StockProcedureTexts.h"

namespace server {

using trade::Context;

namespace {
// The raw-material stock of production orders; the machine form of
// P_STANZLECSUR, made second, replaces the planning form.
void createRawMaterialStock(core::TdmBazaFB& dm, const Context& c) {
    // The machine form replaces the planning one at once: with both options
    // only it is made, so that a repeated stage finds it unchanged.
    const bool machines = core::UsesProductionMachines();
    if (core::UsesProductionPlanning()) {
        if (!machines) trade::Submit(dm, trade::P_STANZLECSUR_PLANNING(c));
        trade::Submit(dm, trade::P_STAN1ZLECSUR(c));
    }
    if (machines) trade::Submit(dm, trade::P_STANZLECSUR_MACHINES(c));
}

// The purchase price number of the moment, empty when the item cards of
// the year have no such price column (the valuations then fall back on the
// last purchase price alone).
QString purchasePriceNumber(core::TdmBazaFB& dm, const Context& c) {
    const QString n = schema::GlobalPriceNumber(dm, QStringLiteral("NrCenyZak"));
    return trade::CardPriceNumbers(dm, c.year, {n}).isEmpty() ? QString() : n;
}

// The older whole-warehouse valuation, kept for the trade program.
void createMonthlyFifoValuation(core::TdmBazaFB& dm, const Context& c) {
    trade::Submit(dm, trade::P_WYCFIFO1M(c, purchasePriceNumber(dm, c)));
}

// The layer keys, then the valuations, which read the purchase price column
// named by the price number of the moment, and the procedures of the
// installations that list batch stock by layers or import orders.
void createFifoValuation(core::TdmBazaFB& dm, const Context& c) {
    const QString purchase = purchasePriceNumber(dm, c);
    if (!schema::GeneratorExists(dm, QStringLiteral("GEN_FIFO")))
        trade::Submit(dm,
                      QStringLiteral("CREATE SEQUENCE GEN_FIFO;#ALTER SEQUENCE GEN_FIFO RESTART WITH 0;#"));
    trade::Submit(dm, trade::P_WYCFIFO1XM(c, purchase));
    trade::Submit(dm, trade::P_WYCFIFO1ASXM(c, purchase));
    trade::Submit(dm, trade::P_WYCENAFIFO1AS(c, purchase));
    trade::Submit(dm, trade::P_WYCFIFO1DOK(c));
    if (core::HasOrderImportProcedures())
        trade::SubmitMembers(dm, c, {{"PWM_STAMI", trade::PWM_STAMI}, {"PWM_IMP", trade::PWM_IMP}});
    if (core::UsesFifoBatchStockListing())
        trade::SubmitMembers(dm, c, {{"P_FIFO_AND_PARTIE3", trade::P_FIFO_AND_PARTIE3}});
}

// The FIFO corrections of the year and of the year before. They read the
// tables of both years, which the first year of use lacks: whatever goes
// wrong there must not stop the group.
void createFifoCorrections(core::TdmBazaFB& dm, const Context& c) {
    try {
        trade::SubmitMembers(dm, c, {{"P_FIFOKOR", trade::P_FIFOKOR}});
        trade::SubmitMembers(dm, Context::forYear(c.previousYear), {{"P_FIFOKOR", trade::P_FIFOKOR}});
    } catch (...) {
    }
}
} // namespace

namespace trade {
void EnsureTicketSequence(core::TdmBazaFB& dm) {
    if (!schema::GeneratorExists(dm, QStringLiteral("GEN_BILET")))
        Submit(dm, QStringLiteral("CREATE SEQUENCE GEN_BILET;#ALTER SEQUENCE GEN_BILET RESTART WITH 0;#"));
}
} // namespace trade

void CreateProceduresStockCards(core::TdmBazaFB& dm, const QString& year) {
    if (!year.isEmpty() && !trade::IsYear(year)) return;
    const QString active = trade::ActiveYear();
    if (!trade::IsYear(active)) return;
    const Context c = Context::forYear(active);

    createRawMaterialStock(dm, c);
    CreateProceduresTradeDocuments(dm, c.year);
    trade::SubmitMembers(dm, c,
                         {{"P_LWYBKIERUNKI", trade::P_LWYBKIERUNKI},
                          {"P_LWYBKIERUNKI_PRAWA", trade::P_LWYBKIERUNKI_PRAWA},
                          {"P_KAMPART1AS_621", trade::P_KAMPART1AS_621},
                          {"P_TESTWZ2", trade::P_TESTWZ2},
                          {"P_RAZEMMAG", trade::P_RAZEMMAG}});
    const bool batchDates = core::DatesBatchesFromBatchNumber();
    trade::SubmitMembers(
        dm, c,
        {{"P_PARTIE1AS_TPDS", core::UsesBestBeforeBatchIssue() ? trade::P_PARTIE1AS_TPDS : nullptr},
         {"PWM_SKLEPY762_", core::UsesCompanyShops() ? trade::PWM_SKLEPY762_ : nullptr},
         {"P_DATAZPARTII", batchDates ? trade::P_DATAZPARTII : nullptr},
         {"P_KAMAPART3_", batchDates ? trade::P_KAMAPART3_ : nullptr}});
    trade::SubmitMembers(dm, c,
                         {{"P_AUTOKAMA", trade::P_AUTOKAMA},
                          {"P_AUTOKAMA1AS", trade::P_AUTOKAMA1AS},
                          {"P_AUTOKAMA1AS1PARTIA", trade::P_AUTOKAMA1AS1PARTIA},
                          {"P_KAMPARTNAPRAWA", trade::P_KAMPARTNAPRAWA},
                          {"P_KAMPART1AS", trade::P_KAMPART1AS},
                          {"P_KAMPART1AS_450", trade::P_KAMPART1AS_450},
                          {"P_STANASOP", trade::P_STANASOP},
                          {"P_STANKAMA", trade::P_STANKAMA},
                          {"P_STANREZERWAS", trade::P_STANREZERWAS},
                          {"P_STANKAMAP", trade::P_STANKAMAP},
                          {"P_AUTOKZAMSPRZ", trade::P_AUTOKZAMSPRZ}});
    createFifoCorrections(dm, c);
    createFifoValuation(dm, c);
    // The stock statement runs the valuation: made after it.
    trade::SubmitMembers(dm, c, {{"P_STKAMA1", trade::P_STKAMA1}});
    createMonthlyFifoValuation(dm, c);
    trade::SubmitMembers(dm, c, {{"P_STKAMA", trade::P_STKAMA}});
    if (core::UsesCatalogueNumbers()) trade::SubmitMembers(dm, c, {{"P_STKAMAFAR", trade::P_STKAMAFAR}});
    CreateProceduresWeighing(dm, c.year);
}

void CreateProceduresWeighing(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    const Context c = Context::forYear(year);
    trade::SubmitMembers(
        dm, c, {{"P_KONTR_DOGRM", trade::P_KONTR_DOGRM}, {"P_WYCMAGA_CEWID", trade::P_WYCMAGA_CEWID}});
    // The order analysis of routes (with weighings under route distribution).
    trade::SubmitMembers(dm, c,
                         {{"P_ANZAMNATRASY", core::UsesRouteDistribution() ? trade::P_ANZAMNATRASY_WEIGHINGS
                                                                           : trade::P_ANZAMNATRASY_ORDERS}});
    if (core::UsesRouteDistribution()) trade::EnsureTicketSequence(dm);
    // Scale labels and kits write their lines through the buffer too.
    const bool buffered =
        core::UsesBufferedStockLines() || core::UsesScaleLabels() || core::UsesProductKits();
    trade::SubmitMembers(dm, c,
                         {{"P_KTOZWAZONY", trade::P_KTOZWAZONY},
                          {"P_KWITWAGOWY", trade::P_KWITWAGOWY},
                          {"P_ZBUFORADOMAGI", buffered ? trade::P_ZBUFORADOMAGI : nullptr}});
    if (core::UsesProductKits())
        trade::SubmitMembers(dm, c, {{"P_ZBUFORADOMAGI_KOMPLET", trade::P_ZBUFORADOMAGI_KOMPLET}});
    CreateProceduresOrderRealisation(dm, year);
}

void CreateProceduresOrderRealisation(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    if (!core::UsesOrderRealisationAnalyses()) return;
    const Context c = Context::forYear(year);
    trade::SubmitMembers(dm, c,
                         {{"P_ANAL_ZAM1439_", trade::P_ANAL_ZAM1439_},
                          {"P_REALWYDAWKI", trade::P_REALWYDAWKI},
                          {"P_REALASOWYD", trade::P_REALASOWYD},
                          {"P_REALASOWYD1", trade::P_REALASOWYD1},
                          {"P_REALASOWYD2", trade::P_REALASOWYD2},
                          {"P_WYSTARCZYSTANU", trade::P_WYSTARCZYSTANU}});
}

} // namespace server
