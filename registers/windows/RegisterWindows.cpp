#include "registers/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "masterdata/windows/BankChoices.h"
#include "registers/entry/DecreeChecks.h"
#include "registers/printouts/PrintInvoice.h"
#include "registers/windows/fDaneAdresoweFaktury.h"
#include "registers/windows/fNotaDavUz.h"
#include "registers/windows/fSumy4i5Fa.h"
#include "registers/windows/fSzablonyKontRejestru.h"
#include "registers/windows/fTest2Dekr.h"
#include "registers/windows/fVRejZakDekrety.h"
#include "registers/windows/fViewNotaDavUz.h"
#include "registers/windows/fViewRejZak.h"
#include "registers/windows/fViewRzVat.h"
#include "registers/windows/fWprFaktura.h"

namespace registers {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmViewRzVat"),
                             [](const QVariantList&) { TfmViewRzVat::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmSzablonyKontRejestru"),
                             [](const QVariantList&) { TfmSzablonyKontRejestru::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmViewRejZak"),
                             [](const QVariantList&) { TfmViewRejZak::Pokaz(); });
    // Opened by the register browser (0 new, 1 the current row) and by the
    // cash reports with CallerContext 10.
    core::RegisterMenuWindow(QStringLiteral("TfmWprFaktura"), [](const QVariantList& args) {
        TfmWprFaktura::pokaz(args.isEmpty() ? 0 : args.first().toInt());
    });
    core::RegisterMenuWindow(QStringLiteral("TfmNotaDavUz"),
                             [](const QVariantList&) { TfmNotaDavUz::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmViewNotaDavUz"),
                             [](const QVariantList&) { TfmViewNotaDavUz::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmVRejZakDekrety"),
                             [](const QVariantList&) { TfmVRejZakDekrety::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmTest2Dekr"),
                             [](const QVariantList&) { TfmTest2Dekr::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmDaneAdresoweFaktury"),
                             [](const QVariantList&) { TfmDaneAdresoweFaktury::Pokaz(); });
    // The invoice of a packet (packet number, kind "S" or "Z"): the browser's
    // "&Drukuj fakturę", the save's question and the packet printouts.
    core::RegisterMenuWindow(QStringLiteral("PrintInvoice"), [](const QVariantList& args) {
        printouts::PrintInvoice(args.value(0).toInt(), args.value(1).toString());
    });
    printouts::OwnBankChoice() = [](int ownBank) { masterdata::ChooseOwnBank(ownBank); };
    // The window of sums of the balance check under "BILANS490".
    entry::SetBalanceWindow(&TfmSumy4i5Fa::Run);
}

} // namespace registers
