#include "server/stage/AllProcedures.h"

#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "schema/procedures/BaseProcedures.h"
#include "schema/procedures/ObjectRegistry.h"
#include "server/stage/ProceduresFk.h"

namespace server {

void CreateAllProcedures(core::TdmBazaFB& dm, QString year) {
    if (year.isEmpty()) year = core::ParamStore().ActiveMonth().mid(2, 4);
    schema::ObjectStage stage(dm);
    // The catalogue as the stage finds it, for the existence checks.
    schema::LoadProcedureNames(dm);
    schema::LoadGeneratorNames(dm);
    schema::CreateBaseProcedures(dm, year);
    if (!schema::IsYearText(year)) return; // refused above
    CreateProceduresFk(dm, year);
}

} // namespace server
