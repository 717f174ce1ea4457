#pragma once
// Small lists of the older program: the market groups of contractors with
// their discounts and memberships, the producer list, and the delivery
// routes made from the contractors that are routes. Each empties and refills
// its target in one transaction of its own.

namespace takeover {

class TakeOver;

// "MARK_GR" (dBase): the groups (MARK_LGR.DBF, which the item needs), their
// discounts (MARK_GR.DBF) and the memberships of KART.DBF's GR_MARKET
// ("3;7"), of which only those KGRUPY does not hold yet are added.
bool TakeOverMarketGroups(TakeOver& t);
// "KAPOJ" (dBase): the containers contractors hold (KAPOJ.DBF of the active
// month's folder) as stock rows of warehouse "POJ" on the last day of the
// month before, marked NR_PACZKI -4578 and KOMPUTER 4578; a rerun replaces
// them.
bool TakeOverContainerBalances(TakeOver& t);
// "ORAZ" (one month): the buyer and seller data of single invoices. A dBase
// row belongs to the purchase register row of its period, invoice and date;
// one without it, or whose package already has its data, is left out. The
// tax number stays empty: the older files do not hold it.
bool TakeOverOraz(TakeOver& t, int month);
// "LPRODUC" (dBase; a Paradox source changes nothing).
bool TakeOverProducers(TakeOver& t);
// "TRASY": a route for every contractor whose code is its own route; says "KONIEC".
bool TakeOverRoutes(TakeOver& t);

} // namespace takeover
