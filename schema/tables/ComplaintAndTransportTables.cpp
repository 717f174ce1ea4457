// Definition group: advance-invoice tables, complaints, vehicles, weighing, containers, classes.
// Each run replaces the definitions through TdmStartBazy::Define.
#include "schema/checks/dStartBazy.h"

namespace schema {

void TdmStartBazy::DefineComplaintAndTransportTables() {}

} // namespace schema
