// Definition group: VAT registers, settlements, interest, the yearly ledger (FK_), balances (FKMIES),
// inventory, notes, decree templates, statement definitions, histories.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineLedgerAndRegisterTables() {}

} // namespace schema
