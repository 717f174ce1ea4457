// Definition group: balance-sheet definition tables (while financial statements are enabled).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineBalanceSheetTables() {}

} // namespace schema
