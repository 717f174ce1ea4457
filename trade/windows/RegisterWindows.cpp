#include "trade/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "printing/windows/fPodglad.h"
#include "trade/blocks/BlocksPrintout.h"
#include "trade/windows/fBlokadySprz.h"
#include "trade/windows/fLSklepy.h"
#include "trade/windows/fSubiekt.h"

namespace trade {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmBlokadySprz"),
                             [](const QVariantList&) { TfmBlokadySprz::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmSubiekt"), [](const QVariantList&) { TfmSubiekt::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmLSklepy"), [](const QVariantList&) { TfmLSklepy::Pokaz(); });
    blocks::BlocksPreview() = [](report::Report& r) { printing::TfmPodglad::Pokaz(r); };
}

} // namespace trade
