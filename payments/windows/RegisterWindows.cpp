/*
 * Connects window names to the code that opens them. RegisterWindows hands the menu registry a
 * name and a small function for each window, and that function calls the window class's own static
 * opening method. The functions receive a list of arguments, which all but the one for
 * TfmWprPotrac1Fa ignore. The registration has to run before a menu item or another window asks
 * for one of these names.
 */
#include "payments/windows/RegisterWindows.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "payments/windows/fAnaKNP.h"
#include "payments/windows/fDiagKasa.h"
#include "payments/windows/fFaDoArch.h"
#include "payments/windows/fFaPoterm.h"
#include "payments/windows/fFkWind.h"
#include "payments/windows/fLimityNal.h"
#include "payments/windows/fRejZakWind.h"
#include "payments/windows/fTop30.h"
#include "payments/windows/fTransfer1.h"
#include "payments/windows/fViewZaplaty.h"
#include "payments/windows/fWprPotrac1Fa.h"
#include "payments/windows/fWprPotracRR.h"
#include "payments/windows/fWydrPotraceniaRR.h"
#include "payments/windows/fWydrRoznice.h"
#include "payments/windows/fWydrZapl.h"
#include "payments/windows/fZatwDoPlacenia.h"

namespace payments {

// The lambdas capture nothing and the window calls sit inside their bodies, so registering builds
// no window and needs no open database.
void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmViewZaplaty"),
                             [](const QVariantList&) { TfmViewZaplaty::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmZatwDoPlacenia"),
                             [](const QVariantList&) { TfmZatwDoPlacenia::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmFaDoArch"),
                             [](const QVariantList&) { TfmFaDoArch::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmDiagKasa"),
                             [](const QVariantList&) { TfmDiagKasa::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmRejZakWind"),
                             [](const QVariantList&) { TfmRejZakWind::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWydrZapl"),
                             [](const QVariantList&) { TfmWydrZapl::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAnaKNP"), [](const QVariantList&) { TfmAnaKNP::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmTransfer1"),
                             [](const QVariantList&) { TfmTransfer1::Pokaz(); });
    // The deduction of the invoice just saved, or of the package and register given.
    core::RegisterMenuWindow(QStringLiteral("TfmWprPotrac1Fa"), [](const QVariantList& args) {
        // The globals are read when the window is opened, not when it is registered, so the
        // defaults follow the package and register current at that moment.
        const core::Globals& g = core::g();
        // Each argument falls back on its own. With no arguments both values come from the
        // globals; with the single argument 12 the package is 12 and the register is still the
        // active one; a second argument replaces the register too. Text that is not a whole number
        // becomes 0, as toInt gives no error here.
        TfmWprPotrac1Fa::Pokaz(!args.isEmpty() ? args.at(0).toInt() : g.CurrentInvoicePackage,
                               args.size() > 1 ? args.at(1).toInt() : g.ActiveRegister.trimmed().toInt());
    });
    core::RegisterMenuWindow(QStringLiteral("TfmWprPotracRR"),
                             [](const QVariantList&) { TfmWprPotracRR::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWydrPotraceniaRR"),
                             [](const QVariantList&) { TfmWydrPotraceniaRR::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWydrRoznice"),
                             [](const QVariantList&) { TfmWydrRoznice::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmTop30"), [](const QVariantList&) { TfmTop30::ShowModal(); });
    core::RegisterMenuWindow(QStringLiteral("TfmFaPoterm"),
                             [](const QVariantList&) { TfmFaPoterm::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmLimityNal"),
                             [](const QVariantList&) { TfmLimityNal::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmFkWind"), [](const QVariantList&) { TfmFkWind::pokaz(); });
}

} // namespace payments
