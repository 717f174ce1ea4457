#include "statements/windows/DefinitionWindowParts.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"

namespace statements {

fb::Database& definitionDatabase() {
    return core::dmBazaFB().IBDatabaseZORV();
}

void showDefinitionError(const std::exception& e) {
    if (!core::IsDatabaseError(e)) throw;
    core::interaction().message(core::ErrorText(e));
}

} // namespace statements
