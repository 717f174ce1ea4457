#include "trade/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "printing/windows/fPodglad.h"
#include "trade/blocks/BlocksPrintout.h"
#include "trade/windows/fBlokadySprz.h"

namespace trade {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmBlokadySprz"),
                             [](const QVariantList&) { TfmBlokadySprz::Pokaz(); });
    blocks::BlocksPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
}

} // namespace trade
