// Definition group: the yearly stock movements (KAMA) and KM_FTP.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineStockMovementTables() {}

} // namespace schema
