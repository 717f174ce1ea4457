// The trade groups that the accounting dispatcher runs before its accounts
// group. Their families are not written yet: each group keeps its place in
// the stage and submits nothing.
#include "server/trade/TradeGroups.h"

#include "server/trade/TradeFrame.h"

namespace server {

void CreateProceduresProduction(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    (void)dm;
}

void CreateProceduresMobilePrices(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    (void)dm;
}

void CreateProceduresStock(core::TdmBazaFB& dm, const QString& year) {
    if (!trade::IsYear(year)) return;
    (void)dm;
}

} // namespace server
