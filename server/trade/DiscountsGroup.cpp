// The pricing and sales group and the stock statement it runs: discounts,
// promotions, prices, document numbering, sales blocks, invoice bodies and
// order completion, with the reconciliation and VAT-register procedures of
// the accounting side in their places.
#include "server/trade/TradeGroups.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/TransferProcedures.h"
#include "server/accounting/VatRegisterProcedures.h"
#include "server/trade/AgentPriceTexts.h"
#include "server/trade/DiscountProcedureTexts.h"
#include "server/trade/OrderProcedureTexts.h"
#include "server/trade/PriceProcedureTexts.h"
#include "server/trade/ScannerAndShopTexts.h"
#include "server/trade/StockProcedureTexts.h"
#include "server/trade/TradeFrame.h"

#include <exception>

namespace server {

using trade::Context;

namespace {
// The marketing data and the delivery analysis.
void createMarketingCorrections(core::TdmBazaFB& dm, const Context& c) {
    CreateProceduresDeliveryAnalysis(dm, c.year);
}

// The installations that invoice straight from the scale.
void createInstallationOrderProcedures(core::TdmBazaFB& dm, const Context& c) {
    trade::EnsureException(dm, QStringLiteral("E_ZAPISFA1"), trade::E_ZAPISFA1());
    trade::EnsureException(dm, QStringLiteral("E_ZAPISFA2"), trade::E_ZAPISFA2());
    trade::EnsureException(dm, QStringLiteral("E_ZAPISFA3"), trade::E_ZAPISFA3());
    trade::SubmitMembers(dm, c,
                         {{"P_ZAPISFAVORLIN", trade::P_ZAPISFAVORLIN},
                          {"P_ANULFAKTURA", trade::P_ANULFAKTURA},
                          {"P_INFOZZAMSPRZ", trade::P_INFOZZAMSPRZ},
                          {"P_DOXLS", trade::P_DOXLS}});
    if (core::UsesSheetDimensions()) trade::SubmitMembers(dm, c, {{"PWM_TEKTURY", trade::PWM_TEKTURY}});
}

// The price numbers for the card-price branches; none when the price names
// cannot be read.
QStringList priceNumbers(core::TdmBazaFB& dm) {
    try {
        return trade::LoadAllPriceNumbers(dm);
    } catch (const std::exception&) {
        return {};
    }
}
} // namespace

void CreateProceduresDiscounts(core::TdmBazaFB& dm, QString year) {
    if (year.isEmpty()) year = trade::ActiveYear();
    if (!trade::IsYear(year)) return;
    const Context c = Context::forYear(year);

    CreateProceduresReconciliation(dm, year);
    createMarketingCorrections(dm, c);
    // Discounts and prices: P_UPUST, P_CENNIK and P_CENNIKMAG execute
    // P_UPUSTKOD and P_UPUSTGRM, which come first.
    const QStringList prices = priceNumbers(dm);
    trade::SubmitMembers(dm, c, {{"P_UPUST_TSPRZ", trade::P_UPUST_TSPRZ}});
    trade::Submit(dm, trade::P_UPUSTKOD(c, prices));
    trade::SubmitMembers(dm, c,
                         {{"P_UPUSTGRM", trade::P_UPUSTGRM},
                          {"P_CENNIKGRUPY_MARK", trade::P_CENNIKGRUPY_MARK},
                          {"P_UPUST", trade::P_UPUST},
                          {"P_CENNIK_GRP", trade::P_CENNIK_GRP},
                          {"P_RODZAJUPUSTU", trade::P_RODZAJUPUSTU},
                          {"P_CENAPROM", trade::P_CENAPROM},
                          {"P_CPROMOCJA", trade::P_CPROMOCJA},
                          {"P_VIEWGRUPY", trade::P_VIEWGRUPY}});
    // The goods list of master data reads the product card view under the same option.
    if (core::UsesGoodsViewProcedure()) trade::CreateProcedureStockCardView(dm, year);
    // These read the card's price columns by name.
    const QStringList cardPrices = trade::CardPriceNumbers(dm, year, prices);
    trade::Submit(dm, trade::P_CENAKARTAS(c, cardPrices));
    trade::Submit(dm, trade::P_CENNIK(c, cardPrices, trade::PriceListReadsReservations()));
    trade::Submit(dm, trade::P_CENNIKMAG(c, cardPrices));
    CreateProceduresVatRegisters(dm, year);
    trade::SubmitMembers(dm, c,
                         {{"P_BLFA", trade::P_BLFA},
                          {"P_USTALNUMFAK", trade::P_USTALNUMFAK},
                          {"P_RABATY", trade::P_RABATY},
                          {"P_XRABATY", trade::P_XRABATY},
                          {"P_KONTROLAPROMOCJI", trade::P_KONTROLAPROMOCJI},
                          {"P_KONTROLAPROMOCJI2", trade::P_KONTROLAPROMOCJI2}});
    if (core::UsesLongProductCodes()) trade::SubmitMembers(dm, c, {{"P_APOZIOM", trade::P_APOZIOM}});
    if (core::UsesScaleReceipts()) trade::SubmitMembers(dm, c, {{"P_WAGAZAPISPZ", trade::P_WAGAZAPISPZ}});
    if (core::UsesMultiPlantMode()) trade::SubmitMembers(dm, c, {{"DELPACZKAMAGI", trade::DELPACZKAMAGI}});
    CreateProceduresStockStatement(dm, year);
    if (core::UsesSheetDimensions() || core::UsesAggregatedInvoiceBody())
        createInstallationOrderProcedures(dm, c);
    trade::SubmitMembers(dm, c,
                         {{"P_GRM_WPISZDOCENNIKA", trade::P_GRM_WPISZDOCENNIKA},
                          {"P_WYKONCZ_ZAMOWIENIE", trade::P_WYKONCZ_ZAMOWIENIE},
                          {"P_PARTDORF4", core::UsesWeighingBatchInvoices() ? trade::P_PARTDORF4 : nullptr},
                          {"P_BODYFA", trade::P_BODYFA}});
    if (core::UsesForeignCurrencies()) trade::SubmitMembers(dm, c, {{"P_BODYFAK", trade::P_BODYFAK}});
    trade::SubmitMembers(dm, c,
                         {{"P_FKBODYFA", trade::P_FKBODYFA},
                          {"P_BODYDOKMAG", trade::P_BODYDOKMAG},
                          {"P_POZDOFAZB", trade::P_POZDOFAZB}});
}

void CreateProceduresStockStatement(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    const Context c = Context::forYear(year);
    // The stock statement itself runs the FIFO valuation, so the stock-card
    // group makes it after that (CreateProceduresStockCards).
    trade::SubmitMembers(
        dm, c, {{"P_NAPRAWAREJSPRZ", trade::P_NAPRAWAREJSPRZ}, {"P_NAPRAWAREJZAK", trade::P_NAPRAWAREJZAK}});
}

} // namespace server
