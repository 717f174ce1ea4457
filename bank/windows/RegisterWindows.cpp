#include "bank/windows/RegisterWindows.h"

#include "bank/windows/fImportujWyciag.h"
#include "bank/windows/fKtoryPlikWybrac.h"
#include "bank/windows/fPolcard.h"
#include "bank/windows/fPrzypomnijDaneWyciagu.h"
#include "core/menu/MenuWindows.h"

namespace bank {

void RegisterWindows() {
    // The card settlement window; the cash report hands its number over as the first argument.
    core::RegisterMenuWindow(QStringLiteral("TfmPolcard"),
                             [](const QVariantList& args) { TfmPolcard::Pokaz(args); });
    // The statement import and its two dialogs; the cash report hands its
    // values over through the globals.
    core::RegisterMenuWindow(QStringLiteral("TfmKtoryPlikWybrac"),
                             [](const QVariantList& args) { TfmKtoryPlikWybrac::Pokaz(args); });
    core::RegisterMenuWindow(QStringLiteral("TfmPrzypomnijDaneWyciagu"),
                             [](const QVariantList& args) { TfmPrzypomnijDaneWyciagu::Pokaz(args); });
    core::RegisterMenuWindow(QStringLiteral("TfmImportujWyciag"),
                             [](const QVariantList& args) { TfmImportujWyciag::Pokaz(args); });
}

} // namespace bank
