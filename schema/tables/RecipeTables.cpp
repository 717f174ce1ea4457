// Definition group: norms and recipes.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineRecipeTables() {}

} // namespace schema
