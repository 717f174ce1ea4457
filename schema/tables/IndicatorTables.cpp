// Definition group: ledger indicator tables.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineIndicatorTables() {}

} // namespace schema
