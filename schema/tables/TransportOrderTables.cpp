// Definition group: transport orders (under UsesTransportOrders).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineTransportOrderTables() {}

} // namespace schema
