#pragma once
// The texts of the warehouse turnover statements, one CREATE OR ALTER
// PROCEDURE statement each, ending in "#". Each reads the stock tables of
// the context's year and carries the year in its name.

#include "server/trade/TradeFrame.h"

namespace server::trade {

// Stock lines of a period by one of three dates, with product and contractor data.
QString P_VOBRMAGA(const Context& c);
// Stock lines of a period by document date, optionally limited to hours of entry.
QString P_VOMAGA(const Context& c);
// The same lines named by their product group, for sums per group.
QString P_VOMAGAGRAS(const Context& c);
// Sales with margin, purchases and stock of a warehouse per product group.
QString P_RGRUPAMI_JPM(const Context& c);
// Quantities and values over months and quarters: net values, gross values,
// and net values by the line's goods group.
QString P_MAGAMC(const Context& c);
QString P_MAGAMCBR(const Context& c);
QString P_MAGATG(const Context& c);
// The products and outside rows of one substitute number with their stock.
QString P_ZAMKARTAS(const Context& c);
// Net and gross prices of a month's gross-priced lines without a discount.
QString P_NAPRAWCN(const Context& c);

} // namespace server::trade
