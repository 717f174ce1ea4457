// Definition group: loyalty cards (under UsesLoyaltyCards).
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineLoyaltyCardTables() {}

} // namespace schema
