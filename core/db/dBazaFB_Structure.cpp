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
        trDefault_->end();
        if (connected()) {
            const QString name = db_.name();
            const fb::ConnectParams params = db_.params();
            Disconnect();
            db_.attach(name, params);
        }
        trDefault_->start();
        OpenParameterCache();
    } catch (...) {
        // The unattended path never stops the program; the script runner has
        // reported each statement the server refused.
    }
}

} // namespace core
