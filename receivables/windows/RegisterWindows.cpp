#include "receivables/windows/RegisterWindows.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/menu/MenuWindows.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "receivables/statements/StatementPrintouts.h"
#include "receivables/windows/fAnaleznosci.h"
#include "receivables/windows/fBP1Kontr.h"
#include "receivables/windows/fDrukPotwSaldoHurt.h"
#include "receivables/windows/fKPPLATY.h"
#include "receivables/windows/fListaDluznikow.h"
#include "receivables/windows/fNotyNaliczanie.h"
#include "receivables/windows/fNotyParametry.h"
#include "receivables/windows/fNotyWystawianie.h"
#include "receivables/windows/fPotSald.h"
#include "receivables/windows/fSaldoDlug.h"
#include "receivables/windows/fTrescFa.h"
#include "receivables/windows/fWindyWFA.h"

namespace receivables {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("ShowDebtBalance"),
                             [](const QVariantList&) { ShowDebtBalance(); });
    // The menu rows set the side (g().RegisterKind) before opening it.
    core::RegisterMenuWindow(QStringLiteral("TfmNotyNaliczanie"),
                             [](const QVariantList&) { TfmNotyNaliczanie::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("ShowInterestNotes"),
                             [](const QVariantList&) { TfmNotyWystawianie::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmNotyParametry"),
                             [](const QVariantList&) { TfmNotyParametry::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmWindyWFA"),
                             [](const QVariantList&) { TfmWindyWFA::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAnaleznosci"),
                             [](const QVariantList&) { TfmAnaleznosci::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKPPLATY"), [](const QVariantList& args) {
        TfmKPPLATY::pokaz(args.isEmpty() ? kSetOffPrepayments : args.first().toInt());
    });
    // The payment balance opens on ChosenContractorCode and the balance
    // inputs the caller set; a caller outside this library may hand the
    // contractor, the side and the currency request as arguments instead.
    core::RegisterMenuWindow(QStringLiteral("TfmBP1Kontr"), [](const QVariantList& args) {
        contractor::BalanceInputs& in = contractor::balanceInputs();
        if (!args.empty()) core::g().ChosenContractorCode = args[0].toInt();
        if (args.size() > 1) in.SettlementSide = args[1].toInt();
        if (args.size() > 2) in.BalanceCurrencyRequest = args[2].toInt();
        TfmBP1Kontr::Pokaz();
    });
    // The invoice: the contractor, the number and the date as arguments, and
    // whether its payments are shown (with the contractor of the invoice's
    // row, when it is another one); without arguments (the callers of other
    // subsystems) from ChosenContractorCode, ExportFileName and RangeDateFrom.
    core::RegisterMenuWindow(QStringLiteral("TfmTrescFa"), [](const QVariantList& args) {
        if (args.size() < 3) {
            TfmTrescFa::Pokaz();
            return;
        }
        const int kod = args[0].toInt();
        const QString numfak = args[1].toString();
        const QDate date = args[2].toDate();
        std::optional<TfmTrescFa::Payments> payments;
        if (args.value(3).toBool())
            payments = TfmTrescFa::Payments{args.size() > 4 ? args[4].toInt() : kod, date, numfak};
        TfmTrescFa::ShowModal(kod, numfak, date, payments);
    });
    // The confirmations: on ChosenContractorCode and the balance inputs.
    core::RegisterMenuWindow(QStringLiteral("TFpotsald"), [](const QVariantList&) { TFpotsald::pokaz(); });
    // "Bilans płatniczy kontrahenta": the menu row sets RegisterKind and ChosenContractorCode.
    core::RegisterMenuWindow(QStringLiteral("TfmListaDluznikow"),
                             [](const QVariantList&) { TfmListaDluznikow::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmDrukPotwSaldoHurt"),
                             [](const QVariantList&) { TfmDrukPotwSaldoHurt::Pokaz(); });
    // The letter of this login's TEMP_PSALDO rows, filled by the caller:
    // contractor code, date, identification line ("Konto:" + account), layout
    // (0 "Poziomy", 1 "Pionowy"), top margin in millimetres.
    core::RegisterMenuWindow(QStringLiteral("TfmQrPotwSalda"), [](const QVariantList& args) {
        ConfirmationLetter l;
        l.kod = args.value(0).toInt();
        l.date = args.value(1).toDate();
        l.identification = args.value(2).toString();
        l.layoutChoice = args.value(3).toInt();
        if (args.size() > 4) l.topMarginMm = args.value(4).toDouble();
        try {
            PrintConfirmationLetter(l);
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            core::interaction().message(core::ErrorText(e));
        }
    });
}

} // namespace receivables
