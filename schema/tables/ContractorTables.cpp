// Definition group: contractors, addresses, mail, notes, delivery places, contracts, shops, offers,
// commissions, surveys.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineContractorTables() {}

} // namespace schema
