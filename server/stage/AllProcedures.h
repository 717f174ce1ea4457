#pragma once
// The entry of the procedure stage: the base procedures, then everything the
// accounting builder runs after them (its procedures, the ledger and rights
// procedures and views, the triggers and the grants).

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// Year: four digits; empty means the calendar year of the active month. Each
// statement reports its own failure through the script runner.
void CreateAllProcedures(core::TdmBazaFB& dm, QString year = {});

} // namespace server
