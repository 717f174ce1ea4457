// Definition group: production orders and plans, machines, carcass-breakdown tables.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineProductionTables() {}

} // namespace schema
