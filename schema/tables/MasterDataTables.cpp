// Definition group: users and rights, logs, dictionaries, registers, cash documents, chart of accounts and
// ledger book of the year, fiscal years, price names and discounts, VAT rates, banks and currency rates,
// routes, warehouses, texts, printout definitions, counters.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineMasterDataTables() {}

} // namespace schema
