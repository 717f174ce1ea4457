/*
 * Ties window names to callbacks, so that other code can open a window by its name without knowing
 * its class. A callback receives the opener's argument list; TfmFTP alone reads it, the others
 * ignore it.
 */
#include "trade/windows/RegisterWindows.h"

#include "base/interaction/Interaction.h"
#include "core/menu/MenuWindows.h"
#include "trade/blocks/BlocksPrintout.h"
#include "trade/shops/ShopTurnovers.h"
#include "trade/windows/fBlokadySprz.h"
#include "trade/windows/fDaneTRAVIK.h"
#include "trade/windows/fFTP.h"
#include "trade/windows/fLSklepy.h"
#include "trade/windows/fSklepy762.h"
#include "trade/windows/fSubiekt.h"

#include <QApplication>

namespace trade {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmBlokadySprz"),
                             [](const QVariantList&) { TfmBlokadySprz::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmSubiekt"), [](const QVariantList&) { TfmSubiekt::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmLSklepy"), [](const QVariantList&) { TfmLSklepy::Pokaz(); });
    // Arguments: the FTP address, the FTP folder, the local folder, and a QString* for the path downloaded.
    core::RegisterMenuWindow(QStringLiteral("TfmFTP"), [](const QVariantList& a) {
        const QString got =
            TfmFTP::Pokaz(a.value(0).toString(), a.value(1).toString(), a.value(2).toString());
        // The path goes back through the opener's pointer, which must still be valid when the
        // window returns. With fewer than four arguments value(3) is an empty variant, the pointer
        // is null and the path is dropped.
        if (auto* answer = static_cast<QString*>(a.value(3).value<void*>())) *answer = got;
    });
    // Modal: made for one use and gone when it closes.
    core::RegisterMenuWindow(QStringLiteral("TfmDaneTRAVIK"), [](const QVariantList&) {
        // The dialog lives on the stack, so it is destroyed as the lambda ends.
        TfmDaneTRAVIK w(QApplication::activeWindow());
        core::interaction().execModal(w);
    });
    core::RegisterMenuWindow(QStringLiteral("TfmSklepy762"),
                             [](const QVariantList&) { TfmSklepy762::Pokaz(); });
}

} // namespace trade
