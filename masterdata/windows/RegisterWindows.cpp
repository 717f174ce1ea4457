#include "masterdata/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "masterdata/windows/fEkranKontrFB.h"
#include "masterdata/windows/fFZAPL.h"
#include "masterdata/windows/fGminy.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fNowyKod.h"
#include "masterdata/windows/fObrMagaKontr.h"
#include "masterdata/windows/fPlanKont.h"
#include "masterdata/windows/fPojazdy.h"
#include "masterdata/windows/fSlowKartod.h"
#include "masterdata/windows/fWykazGRupAso.h"
#include "masterdata/windows/fWykazPrac.h"
#include "masterdata/windows/fWykazRejestrow.h"
#include "masterdata/windows/fWykazyDlg.h"
#include "masterdata/windows/fWykazyFB.h"

namespace masterdata {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmWykazGRupAso"),
                             [](const QVariantList&) { TfmWykazGRupAso::Run(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWykazyFB"),
                             [](const QVariantList&) { TfmWykazyFB::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWykazRejestrow"),
                             [](const QVariantList&) { TfmWykazRejestrow::Pokaz(); });
    // "Wykaz samochodów" of the booking-order window.
    core::RegisterMenuWindow(QStringLiteral("TfmPojazdy"), [](const QVariantList&) { TfmPojazdy::Pokaz(); });
    // "Wykaz pracowników" passes the mode: 0 the list, 1 pick mode.
    core::RegisterMenuWindow(QStringLiteral("PickEmployee"),
                             [](const QVariantList& args) { PickEmployee(args.value(0).toInt()); });
    core::RegisterMenuWindow(QStringLiteral("TfmFZAPL"), [](const QVariantList&) { TfmFZAPL::Run(); });
    core::RegisterMenuWindow(QStringLiteral("TfmGminy"), [](const QVariantList&) { TfmGminy::Run(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWykazyDlg"),
                             [](const QVariantList&) { TfmWykazyDlg::Run(); });
    core::RegisterMenuWindow(QStringLiteral("TfmSlowKartod"),
                             [](const QVariantList&) { TfmSlowKartod::Run(); });
    // The menu row passes the search value, the search field and the mode.
    core::RegisterMenuWindow(QStringLiteral("TfmKontrahent"), [](const QVariantList& args) {
        TfmKontrahent::Pokaz(args.value(0).toString(), args.value(1).toString(), args.value(2).toString());
    });
    // "Wykaz kont" passes the mode (2) and no filter.
    core::RegisterMenuWindow(QStringLiteral("TfmPlanKont"), [](const QVariantList& args) {
        TfmPlanKont::Pokaz(args.value(0, 2).toInt(), args.value(1).toString());
    });
    // The contractor list opens these by name: the code of a new contractor,
    // then the card in the mode it passes (1 new, 2 edit).
    core::RegisterMenuWindow(QStringLiteral("TfmNowyKod"), [](const QVariantList&) { TfmNowyKod::Run(); });
    // The turnover of the contractor on which the shared contractor query stands
    // (the list's "Obroty kontrahenta" and the receivables windows).
    core::RegisterMenuWindow(QStringLiteral("TfmObrMagaKontr"),
                             [](const QVariantList&) { TfmObrMagaKontr::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmEkranKontrFB"),
                             [](const QVariantList& args) { TfmEkranKontrFB::Pokaz(args.value(0).toInt()); });
}

} // namespace masterdata
