#include "base/interaction/Interaction.h"
#include "base/interaction/windows/QtInteraction.h"

namespace core {

namespace {
Interaction* g_current = nullptr;
}

Interaction& interaction() {
    if (g_current) return *g_current;
    static QtInteraction qt;
    return qt;
}

void setInteraction(Interaction* ui) { g_current = ui; }

} // namespace core
