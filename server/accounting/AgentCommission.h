#pragma once
// The sales-agent group: an agent's invoices with their payments, the
// commission percent each agent earns over a period, and the commission due
// on the payments of a period. The procedures carry no year.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// Creates the group under UsesSalesAgents; without it, nothing.
void CreateProceduresAgentCommission(core::TdmBazaFB& dm);

namespace agents {
QString P_AKWI1FA();
QString P_AKWIPROW();
QString P_AKWIROZLICZ();
} // namespace agents

} // namespace server
