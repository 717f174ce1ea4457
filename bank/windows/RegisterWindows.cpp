#include "bank/windows/RegisterWindows.h"

#include "bank/currency/CurrencyPrintouts.h"
#include "bank/windows/fImportujWyciag.h"
#include "bank/windows/fKtoryPlikWybrac.h"
#include "bank/windows/fPolcard.h"
#include "bank/windows/fPotwPozImpWyciag.h"
#include "bank/windows/fPrzypomnijDaneWyciagu.h"
#include "bank/windows/fWycWaluta.h"
#include "bank/windows/frmBank1Wplata.h"
#include "bank/windows/frmBoBank.h"
#include "bank/windows/frmRaportBankowy.h"
#include "bank/windows/frmWydrRapBank.h"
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
    // One statement line settled by hand: the line key, its account, its contractor and the file type.
    core::RegisterMenuWindow(QStringLiteral("TfmPotwPozImpWyciag"),
                             [](const QVariantList& args) { TfmPotwPozImpWyciag::Pokaz(args); });
    // The entry of one inflow or outflow, opened by the currency register window for a new entry
    // (with the line and invoice number of an entry it deleted to enter again).
    core::RegisterMenuWindow(QStringLiteral("TfrmBank1Wplata"),
                             [](const QVariantList& args) { TfrmBank1Wplata::Pokaz(args); });
    // The currency register ("KASA WALUTOWA"); the menu hands over the mode of its new rows.
    core::RegisterMenuWindow(QStringLiteral("TfrmRaportBankowy"),
                             [](const QVariantList& args) { TfrmRaportBankowy::Pokaz(args); });
    // The opening tranches of a currency register month ("Stany waluty", "Bilans waluty").
    core::RegisterMenuWindow(QStringLiteral("TfrmBoBank"),
                             [](const QVariantList& args) { TfrmBoBank::Pokaz(args); });
    // The register's printouts: the period bank report and the currency valuation.
    core::RegisterMenuWindow(QStringLiteral("TfrmWydrRapBank"),
                             [](const QVariantList& args) { TfrmWydrRapBank::Pokaz(args); });
    core::RegisterMenuWindow(QStringLiteral("TfmWycWaluta"),
                             [](const QVariantList& args) { TfmWycWaluta::Pokaz(args); });
}

} // namespace bank
