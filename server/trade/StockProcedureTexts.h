#pragma once
// The texts of the stock-card group's procedures, one CREATE OR ALTER
// PROCEDURE statement each, ending in "#". Names with a year read the stock
// tables of that year.

#include "server/trade/TradeFrame.h"

namespace server::trade {

// ---- warehouse lists and stock levels (WarehouseLists.cpp) ----
// Active warehouses with their sort code (the code cut or left-padded with
// "0" to the warehouse sort width).
QString P_LWYBKIERUNKI(const Context& c);
// The same list, limited to the warehouses of the login's rights.
QString P_LWYBKIERUNKI_PRAWA(const Context& c);
// Free stock of an item (reservations off; a customer's own open ones back on).
QString P_STANKAMA(const Context& c);
// Stock of one price layer or batch.
QString P_STANKAMAP(const Context& c);
// Quantity in the workstations' reservation rows.
QString P_STANREZERWAS(const Context& c);
// Stock of an item and its substitutes per warehouse.
QString P_STANASOP(const Context& c);
// Stock per warehouse over the warehouses added up together.
QString P_RAZEMMAG(const Context& c);

} // namespace server::trade
