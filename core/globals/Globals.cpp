/*
 * Hands out references to function-local statics, so every caller shares the same values.
 */
#include "core/globals/Globals.h"
#include "core/globals/PrintSettings.h"

namespace core {

Globals& g() {
    static Globals globals;
    return globals;
}

bool& DuplexPrinting() {
    static bool duplex = false;
    return duplex;
}

} // namespace core
