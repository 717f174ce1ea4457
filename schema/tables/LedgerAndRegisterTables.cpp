// Definition group: VAT registers and register documents, settlements,
// interest and histories, the yearly ledger and balances, posting notes,
// decree templates, statement definitions, stocktaking (the stock groups this
// group builds on are run before it by the loader).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"
#include "schema/tables/AccountingTables.h"

namespace schema {

void TdmStartBazy::DefineLedgerAndRegisterTables() {
    tables::defineVatRegisterTables(*this);
    tables::defineSettlementTables(*this);
    tables::defineLedgerTables(*this);
}

} // namespace schema
