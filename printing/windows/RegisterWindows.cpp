#include "printing/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "printing/windows/Faktdruk.h"
#include "printing/windows/fUstDruk.h"

namespace printing {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("ShowPrinterCodesSetup"), [](const QVariantList&) { ui::TfmUstDruk::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("ShowActivePrinterChoice"), [](const QVariantList&) { ui::TFaktdruk::Pokaz(); });
}

} // namespace printing
