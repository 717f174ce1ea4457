// The unattended structure check of the central module and the reconnection
// that follows it, so that the session sees the objects the check made.
#include "core/db/dBazaFB.h"

#include "core/globals/Globals.h"

namespace core {

void TdmBazaFB::ReinitializeTables() {
    // Cleared first, so that a check that fails is not repeated at the next
    // show of the main window; the next start on an older database asks again.
    g().UpgradeMarker = 0;
    try {
        if (StructureCheckHook) StructureCheckHook(*this);
    } catch (...) {
        // The unattended path never stops the program; the script runner has
        // reported each statement the server refused.
    }
    try {
        trDefault_->end();
        // A new database is filled with forced writes off; from this
        // reconnection on, every commit reaches the disk again. It is made
        // also after a failed check, so that the setting is never left off.
        if (connected()) reattach(1);
        trDefault_->start();
        OpenParameterCache();
    } catch (...) {
    }
}

} // namespace core
