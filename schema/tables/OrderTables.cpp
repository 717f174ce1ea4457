// Definition group: sales and purchase orders and their side tables.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineOrderTables() {}

} // namespace schema
