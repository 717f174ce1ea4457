#include "core/globals/Globals.h"

namespace core {

Globals& g() {
    static Globals globals;
    return globals;
}

} // namespace core
