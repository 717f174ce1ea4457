// The pricing and sales group and the stock statement it runs: discounts,
// promotions, prices, document numbering, sales blocks, invoice bodies and
// order completion, with the reconciliation and VAT-register procedures of
// the accounting side in their places.
#include "server/trade/TradeGroups.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/TransferProcedures.h"
#include "server/accounting/VatRegisterProcedures.h"
#include "server/trade/TradeFrame.h"

namespace server {

using trade::Context;

namespace {
// Families whose procedures are not written yet: empty until then.
void createMarketingCorrections(core::TdmBazaFB&, const Context&) {}
void createInstallationOrderProcedures(core::TdmBazaFB&, const Context&) {}
} // namespace

void CreateProceduresDiscounts(core::TdmBazaFB& dm, QString year) {
    if (year.isEmpty()) year = trade::ActiveYear();
    if (!trade::IsYear(year)) return;
    const Context c = Context::forYear(year);

    CreateProceduresReconciliation(dm, year);
    createMarketingCorrections(dm, c);
    // Discounts and prices: P_UPUST, P_CENNIK and P_CENNIKMAG execute
    // P_UPUSTKOD and P_UPUSTGRM, which come first.
    trade::SubmitMembers(dm, c,
                         {{"P_UPUST_TSPRZ"},
                          {"P_UPUSTKOD"},
                          {"P_UPUSTGRM"},
                          {"P_CENNIKGRUPY_MARK"},
                          {"P_UPUST"},
                          {"P_CENNIK_GRP"},
                          {"P_RODZAJUPUSTU"},
                          {"P_CENAPROM"},
                          {"P_CPROMOCJA"},
                          {"P_VIEWGRUPY"},
                          {"P_VKARTAS"},
                          {"P_CENAKARTAS"},
                          {"P_CENNIK"},
                          {"P_CENNIKMAG"}});
    CreateProceduresVatRegisters(dm, year);
    trade::SubmitMembers(dm, c,
                         {{"P_BLFA"},
                          {"P_USTALNUMFAK"},
                          {"P_RABATY"},
                          {"P_XRABATY"},
                          {"P_KONTROLAPROMOCJI"},
                          {"P_KONTROLAPROMOCJI2"}});
    if (core::UsesLongProductCodes()) trade::SubmitMembers(dm, c, {{"P_APOZIOM"}});
    if (core::UsesScaleReceipts()) trade::SubmitMembers(dm, c, {{"P_WAGAZAPISPZ"}});
    if (core::UsesMultiPlantMode()) trade::SubmitMembers(dm, c, {{"DELPACZKAMAGI"}});
    CreateProceduresStockStatement(dm, year);
    createInstallationOrderProcedures(dm, c);
    trade::SubmitMembers(dm, c,
                         {{"P_GRM_WPISZDOCENNIKA"}, {"P_WYKONCZ_ZAMOWIENIE"}, {"P_PARTDORF4"}, {"P_BODYFA"}});
    if (core::UsesForeignCurrencies()) trade::SubmitMembers(dm, c, {{"P_BODYFAK"}});
    trade::SubmitMembers(dm, c, {{"P_FKBODYFA"}, {"P_BODYDOKMAG"}, {"P_POZDOFAZB"}});
}

void CreateProceduresStockStatement(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    const Context c = Context::forYear(year);
    trade::SubmitMembers(dm, c, {{"P_STKAMA1"}, {"P_NAPRAWAREJSPRZ"}, {"P_NAPRAWAREJZAK"}});
}

} // namespace server
