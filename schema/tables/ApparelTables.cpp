// Definition group: models, colours, sizes, constructions, cartons, order norms (under
// UsesApparelProduction).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineApparelTables() {}

} // namespace schema
