#include "bank/windows/RegisterWindows.h"

#include "bank/windows/fPolcard.h"
#include "core/menu/MenuWindows.h"

namespace bank {

void RegisterWindows() {
    // The card settlement window; the cash report hands its number over as the first argument.
    core::RegisterMenuWindow(QStringLiteral("TfmPolcard"),
                             [](const QVariantList& args) { TfmPolcard::Pokaz(args); });
}

} // namespace bank
