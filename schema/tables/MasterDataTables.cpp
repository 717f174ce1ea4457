// Definition group: users and rights, logs, dictionaries, registers, cash documents, chart of accounts and
// ledger book of the year, fiscal years, price names and discounts, VAT rates, banks and currency rates,
// routes, warehouses, texts, printout definitions, counters.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"
// ---- accounting side: texts, logs, users, rights, registers, chart of accounts ----
#include "schema/tables/AccountingTables.h"
// ---- end of accounting side ----
// ---- trade side: dictionaries, prices and warehouses ----
#include "schema/tables/TableBuilder.h"
#include "schema/tables/TradeTables.h"
// ---- end of trade side ----

namespace schema {

void TdmStartBazy::DefineMasterDataTables() {
    // ---- accounting side: texts, logs, users, rights, registers, chart of accounts ----
    tables::defineTextUserAndRightsTables(*this);
    tables::defineRegisterAndAccountTables(*this);
    // ---- end of accounting side ----
    // ---- trade side: dictionaries, prices and warehouses ----
    {
        ModuleTables trade(*this);
        defineTradeDictionaryTables(trade);
        definePriceAndWarehouseTables(trade);
    }
    // ---- end of trade side ----
}

} // namespace schema
