#pragma once
// The texts of the production-order procedures, one CREATE OR ALTER
// PROCEDURE statement each, ending in "#": orders with their progress and
// work time, completion, materials and estimates (ProductionOrders.cpp),
// care labels and bundle cards (OrderLabels.cpp) and the raw-material
// stock of an order (RawMaterialStock.cpp).

#include "server/trade/TradeFrame.h"

namespace server::trade {

// Orders of a kind in a date range with progress, work time and, on
// request, the pieces and time left per production stage.
QString P_VZLECPR(const Context& c);
// One order by its key with progress and work time.
QString P_VZLECPR_Paczka(const Context& c);
// Sets the completion date of an order whose products are all delivered.
QString P_CZYZDANE(const Context& c);
// The raw materials planned for an order with their stock.
QString P_POKAZSUR(const Context& c);
// How many pieces of a product the stock allows, into TEMP_ZLEC_ANAL.
QString P_SZACOWANIEZLEC(const Context& c);
// Materials of open orders: by material, for one order, or by order.
QString P_ZLOBRWSK0(const Context& c);

// Label data of every product line of an order package.
QString P_DANEDOETYK(const Context& c);
// Bundle cards of an order package, one per bundle and operation, in TEMP_KAKORD.
QString P_KAKORD(const Context& c);

// Raw materials of an order document with norms, use and available stock:
// the planning form and the machine form (which replaces it when both are made).
QString P_STANZLECSUR_PLANNING(const Context& c);
QString P_STANZLECSUR_MACHINES(const Context& c);
// Raw materials of an order with their norms and used quantities.
QString P_STAN1ZLECSUR(const Context& c);

} // namespace server::trade
