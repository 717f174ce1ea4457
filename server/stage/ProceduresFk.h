#pragma once
// The accounting dispatcher of the procedure stage: for one fiscal year it
// (re)creates the accounting stored procedures, the keys, semaphores and
// sequences, and then runs the accounting and trade procedure groups in
// their fixed order.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// year: four digits ("2023"); any other text is refused with "Zly rok" and
// nothing is run. Every statement goes through the script runner
// on its own; a statement the server refuses is reported and the script goes on.
void CreateProceduresFk(core::TdmBazaFB& dm, const QString& year);

} // namespace server
