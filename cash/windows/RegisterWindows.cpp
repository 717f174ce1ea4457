/*
 * Ties the cash windows to names the menu can open them by, each name with a callback that shows
 * its window. It also fills two hooks of TdmRaportKasa, so code holding only that class can open
 * the line windows.
 */
#include "cash/windows/RegisterWindows.h"

#include "cash/reports/dRaportKasa.h"
#include "cash/windows/fDokKasy.h"
#include "cash/windows/fRap1poz.h"
#include "cash/windows/fRapKasa.h"
#include "cash/windows/fView1Kasy.h"
#include "cash/windows/fViewKasa.h"
#include "cash/windows/fWydrukiKasy.h"
#include "core/menu/MenuWindows.h"

namespace cash {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmRaportKasa"),
                             [](const QVariantList&) { TfmRaportKasa::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmDok_kasy"),
                             [](const QVariantList&) { TfmDok_kasy::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmViewKasa"),
                             [](const QVariantList&) { TfmViewKasa::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("ShowCashPrintouts"), [](const QVariantList& args) {
        // With no arguments 4 is passed; a first argument of 2 passes 2, and one that does not
        // convert to a number passes 0.
        TfmWydrukiKasy::ShowCashPrintouts(args.isEmpty() ? 4 : args.first().toInt());
    });
    TdmRaportKasa::ShowReportLineEntry() = [](int mode) { TfmRap1Poz::ShowReportLineEntry(mode); };
    TdmRaportKasa::ShowOnePositionView() = [] { TfmView1Kasy::Pokaz(); };
}

} // namespace cash
