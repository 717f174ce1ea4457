// The trade groups that the accounting dispatcher runs before its accounts
// group. A family not written yet keeps its place in the stage and submits
// nothing.
#include "server/trade/TradeGroups.h"

#include "core/params/InstallationProfile.h"
#include "server/trade/AgentPriceTexts.h"
#include "server/trade/ProductionProcedureTexts.h"
#include "server/trade/ScannerAndShopTexts.h"
#include "server/trade/StockProcedureTexts.h"
#include "server/trade/TurnoverProcedureTexts.h"

namespace server {

void CreateProceduresProduction(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    using namespace trade;
    const Context c = Context::forYear(year);
    const bool model = core::UsesModelColourSize();
    // The loyalty-card check.
    SubmitMembers(dm, c, {{"P_VERIFY_KSK", core::UsesLoyaltyCards() ? P_VERIFY_KSK : nullptr}});
    // Production orders, their materials and estimates.
    SubmitMembers(dm, c,
                  {{"P_VZLECPR", model ? P_VZLECPR : nullptr},
                   {"P_VZLECPR_Paczka", model ? P_VZLECPR_Paczka : nullptr},
                   {"P_CZYZDANE", model ? P_CZYZDANE : nullptr},
                   {"P_POKAZSUR", model ? P_POKAZSUR : nullptr},
                   {"P_SZACOWANIEZLEC", model ? P_SZACOWANIEZLEC : nullptr},
                   {"P_ZLOBRWSK0", model || core::ListsOrderMaterialBalances() ? P_ZLOBRWSK0 : nullptr}});
    // Care labels and bundle cards.
    SubmitMembers(dm, c,
                  {{"P_DANEDOETYK", model && !core::OmitsOrderLabelData() ? P_DANEDOETYK : nullptr},
                   {"P_KAKORD", model ? P_KAKORD : nullptr}});
    // Stock documents from scanned weighings and from cartons.
    const bool scanner = core::UsesScannerTransferDocuments() && !core::IsMultiDatabaseGroup();
    SubmitMembers(dm, c,
                  {{"P_ZAPIS_MMSKANER", scanner ? P_ZAPIS_MMSKANER : nullptr},
                   {"P_ZAPIS_MMKARTON", scanner ? P_ZAPIS_MMKARTON : nullptr}});
}

void CreateProceduresMobilePrices(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    using namespace trade;
    const Context c = Context::forYear(year);
    const bool mobile = core::MobileSalesMode() > 0;
    SubmitMembers(
        dm, c,
        {{"P_CENYAKWI", mobile ? P_CENYAKWI : nullptr},
         {"P_ZAKWIDOKARTODA", mobile && core::UpdatesAgentFromSettlements() ? P_ZAKWIDOKARTODA : nullptr},
         {"P_VIEWPROM", core::UsesWholesaleCards() ? P_VIEWPROM : nullptr}});
}

namespace {
// The monthly turnover statements, which the stock group runs last.
void createMonthlyTurnovers(core::TdmBazaFB& dm, const trade::Context& c) {
    trade::SubmitMembers(dm, c, {{"P_MAGAMCBR", trade::P_MAGAMCBR}, {"P_MAGATG", trade::P_MAGATG}});
    if (core::UsesCatalogueNumbers()) trade::SubmitMembers(dm, c, {{"P_ZAMKARTAS", trade::P_ZAMKARTAS}});
}
} // namespace

void CreateProceduresStock(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    using namespace trade;
    const Context c = Context::forYear(year);
    const bool kits = core::UsesProductKits(), poultry = core::UsesPoultryAssortment();
    // Batches, layers and kits. Both batch pickers carry one name: with both
    // options the allocation one, made second, is the one that stays.
    SubmitMembers(
        dm, c,
        {{"P_WPISZCZAKDOSPRZ", P_WPISZCZAKDOSPRZ},
         {"P_PARTIEKAMY", P_PARTIEKAMY},
         {"P_PARTIE_WLOZKOMPLET", core::UsesCatalogueNumbers() ? P_PARTIE_WLOZKOMPLET : nullptr},
         {"P_VKOMPLETY", kits ? P_VKOMPLETY : nullptr},
         {"P_VKOMPLETYPOZ", kits ? P_VKOMPLETYPOZ : nullptr},
         {"PWM_DAJPARTIE", core::PicksOldestStockedBatch() ? PWM_DAJPARTIE_OLDEST : nullptr},
         {"PWM_DAJPARTIE", core::ListsStockByBatchAllocation() ? PWM_DAJPARTIE_ALLOCATION : nullptr},
         {"P_GETPART135", poultry ? P_GETPART135 : nullptr},
         {"P_GETPART135_PACZKA", poultry ? P_GETPART135PACZKA : nullptr},
         {"P_JAKIEPART135", poultry ? P_JAKIEPART135 : nullptr}});
    // Stock level views.
    CreateStockViews(dm, c);
    // Returnable containers.
    SubmitMembers(dm, c,
                  {{"P_SALDO_OPAKOWAN", P_SALDO_OPAKOWAN},
                   {"P_STANPOJ", P_STANPOJ},
                   {"P_ZWROTPOJ", P_ZWROTPOJ},
                   {"P_ZWROTPOJK2_", P_ZWROTPOJK2_},
                   {"P_KAPOJ", P_KAPOJ},
                   {"P_KAPOJEM", P_KAPOJEM},
                   {"P_KAPOJ_A", P_KAPOJ_A},
                   {"P_KAPOJZ_A", P_KAPOJZ_A},
                   {"P_OBRPOJEM", P_OBRPOJEM},
                   {"P_VKARTOTEKAPOJ", P_VKARTOTEKAPOJ},
                   {"P_VKARTOTEKAPOJ_ZAKUP", P_VKARTOTEKAPOJ_ZAKUP},
                   {"P_DOWYDR_ZWRWYDPOJNATRASE", P_DOWYDR_ZWRWYDPOJNATRASE}});
    // The shop receipt from a sales invoice.
    SubmitMembers(
        dm, c, {{"PWM_PISZ_PW_ZMAGA", core::CreatesShopReceiptsFromSales() ? PWM_PISZ_PW_ZMAGA : nullptr}});
    // Turnover statements.
    SubmitMembers(dm, c,
                  {{"P_VOBRMAGA", P_VOBRMAGA},
                   {"P_VOMAGA", P_VOMAGA},
                   {"P_VOMAGAGRAS", P_VOMAGAGRAS},
                   {"P_RGRUPAMI_JPM", P_RGRUPAMI_JPM},
                   {"P_MAGAMC", P_MAGAMC},
                   {"P_NAPRAWCN", P_NAPRAWCN}});
    createMonthlyTurnovers(dm, c);
}

} // namespace server
