#pragma once
// The texts of the price lists that sales agents, delivery routes and
// wholesale cards work with (AgentPrices.cpp), and of the marketing-bonus
// data and the supplier order proposal (DeliveryAnalysis.cpp). Each is one
// CREATE OR ALTER PROCEDURE statement ending in "#".

#include "server/trade/TradeFrame.h"

namespace server::trade {

// ---- agent and mobile prices (AgentPrices.cpp) ----
// The special prices and discounts of an agent's (or a route's) customers on
// a day; stamps each customer's general discount on KARTOD as it goes.
QString P_CENYAKWI(const Context& c);
// Stamps the agent or route on the customers found in the settlements.
QString P_ZAKWIDOKARTODA(const Context& c);
// The promotions of a customer and of its groups as a printable list.
QString P_VIEWPROM(const Context& c);

// ---- marketing bonuses and the delivery analysis (DeliveryAnalysis.cpp) ----
// Month and period bonuses of the customers with turnover thresholds, into TEMP_DDFM.
QString P_DaneDoKorMark(const Context& c);
// The order proposal for a supplier's items, into TEMP_ZADOST.
QString P_ANALIZADOSTAWY(const Context& c);
// The supplier-item list ASO_ZAMDOST from the items' default suppliers.
QString P_INICUJ_ASORTY_DOST(const Context& c);

} // namespace server::trade

namespace core {
class TdmBazaFB;
}

namespace server {
// The marketing-bonus procedure, and under HasDeliveryAnalysis the two
// delivery-analysis procedures, for the year (four digits).
void CreateProceduresDeliveryAnalysis(core::TdmBazaFB& dm, const QString& year);
} // namespace server
