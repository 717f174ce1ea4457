// Definition group: item tables, prices, promotions, item attributes and the yearly item file (KARTAS).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineItemTables() {}

} // namespace schema
