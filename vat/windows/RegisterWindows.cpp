/*
 * Ties window names to the code that opens them, so that a caller holding only a name and a list
 * of arguments can open a window without including its header. It also fills two hooks, one for
 * exporting a data set to a spreadsheet and one for printing the VAT register on a text printer.
 * Running it opens nothing: the lambdas capture nothing and do their work when they are called
 * later.
 */
#include "vat/windows/RegisterWindows.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "printing/windows/fViewTxtWydruk.h"
#include "vat/printout/RegisterPrintout.h"
#include "vat/text/RegisterText.h"
#include "vat/windows/fAFZ_KK.h"
#include "vat/windows/fAnalFaPz.h"
#include "vat/windows/fArbigo.h"
#include "vat/windows/fImpJpk.h"
#include "vat/windows/fKSeF.h"
#include "vat/windows/fRozlVatu.h"
#include "vat/windows/fVat27.h"
#include "vat/windows/fVatUE.h"
#include "vat/windows/fWydrRejVatRR.h"
#include "vat/windows/fWydrRejZak.h"
#include "vat/windows/fWydrRozlVatu.h"
#include "vat/windows/fWydrZestFa.h"
#include "vat/windows/fZatwDoPop.h"
#include "vat/windows/fZleDlugi.h"
#include "vat/windows/fimpDKV.h"

namespace vat {

void RegisterWindows() {
    // The hook is an assignable function, so code that calls it needs no dependency on the export
    // window.
    SpreadsheetExport() = [](data::DataSet& ds) { ui::TfmNowyXLS::Pokaz(ds); };
    core::RegisterMenuWindow(QStringLiteral("TfmWydrRejZak"), [](const QVariantList& args) {
        // Without arguments the window gets "Z"; otherwise the first argument is passed on as text
        // and further ones are ignored. The emptiness check has to come first, as first() must not
        // be called on an empty list.
        TfmWydrRejZak::pokaz(args.isEmpty() ? QStringLiteral("Z") : args.first().toString());
    });
    core::RegisterMenuWindow(QStringLiteral("TfmRozlVatu"),
                             [](const QVariantList&) { TfmRozlVatu::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWydrRozlVatu"),
                             [](const QVariantList&) { TfmWydrRozlVatu::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfimpDKV"), [](const QVariantList&) { TfimpDKV::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmArbigo"), [](const QVariantList&) { TfmArbigo::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmImpJpk"), [](const QVariantList&) { TfmImpJpk::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKSeF"), [](const QVariantList&) { TfmKSeF::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmZatwDoPop"),
                             [](const QVariantList&) { TfmZatwDoPop::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWydrZestFa"),
                             [](const QVariantList&) { TfmWydrZestFa::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmZleDlugi"),
                             [](const QVariantList&) { TfmZleDlugi::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAFZ_KK"), [](const QVariantList&) { TfmAFZ_KK::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAnalFaPz"),
                             [](const QVariantList&) { TfmAnalFaPz::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmVatUE"), [](const QVariantList&) { TfmVatUE::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmVat27"), [](const QVariantList&) { TfmVat27::Pokaz(); });
    // The register on a text printer: the page files in the text preview, condensed.
    TextPrinterPrintout() = [](const RegisterChoices& c, const RegisterSelection& s) {
        // On false the user has already been told why, so it ends silently and leaves the globals
        // alone.
        if (!PrintRegisterAsText(core::dmBazaFB().IBDatabaseZORV(), c, s)) return;
        // The viewer is opened without arguments, so the page files and the number go through the
        // globals and must be set before Pokaz().
        core::g().PrintoutFiles = RegisterTextPreviewFiles();
        core::g().SharedInteger = 1;
        ui::TfmViewTxtWydruk::Pokaz();
    };
    core::RegisterMenuWindow(QStringLiteral("TfmWydrRejVatRR"),
                             [](const QVariantList&) { TfmWydrRejVatRR::Pokaz(); });
}

} // namespace vat
