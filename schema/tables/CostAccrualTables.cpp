// Definition group: cost accruals (under UsesCostAccruals).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineCostAccrualTables() {}

} // namespace schema
