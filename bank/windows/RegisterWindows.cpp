#include "bank/windows/RegisterWindows.h"

#include "bank/windows/fPolcard.h"
#include "bank/windows/frmBank1Wplata.h"
#include "core/menu/MenuWindows.h"

namespace bank {

void RegisterWindows() {
    // The card settlement window; the cash report hands its number over as the first argument.
    core::RegisterMenuWindow(QStringLiteral("TfmPolcard"),
                             [](const QVariantList& args) { TfmPolcard::Pokaz(args); });
    // The entry of one inflow or outflow, opened by the currency register window for a new entry
    // (with the line and invoice number of an entry it deleted to enter again).
    core::RegisterMenuWindow(QStringLiteral("TfrmBank1Wplata"),
                             [](const QVariantList& args) { TfrmBank1Wplata::Pokaz(args); });
}

} // namespace bank
