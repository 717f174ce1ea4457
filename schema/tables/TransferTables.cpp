// Definition group: transfers, beneficiaries, payers, statement layouts, invoice statuses.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineTransferTables() {}

} // namespace schema
