// Definition group: stock work tables, reservations, batches, printout definitions of transport notes, logs.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineWarehouseWorkTables() {}

} // namespace schema
