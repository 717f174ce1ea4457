/*
 * Hands the transfer dialogs to code that must open them without naming their classes. Two kinds
 * of link are made in one pass: chooser hooks of TdmPrzelewy and of printing are assigned a
 * lambda, and openers are registered with core under a text name. No window is opened here; the
 * lambdas run later, so RegisterWindows has to be called before a hook or a name is first used.
 * Openers get their arguments as a list of variants and choose defaults for the ones left out.
 */
#include "transfers/windows/RegisterWindows.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "export/windows/fNowyXLS.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/TransferPrint.h"
#include "transfers/printing/TransferSummary.h"
#include "transfers/windows/fBank.h"
#include "transfers/windows/fExportDoBanku.h"
#include "transfers/windows/fPoprawPrzelew.h"
#include "transfers/windows/fPrzelDruk.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelPrzeg.h"
#include "transfers/windows/fPrzelWK.h"
#include "transfers/windows/fPrzelWyst.h"
#include "transfers/windows/fPrzelZest.h"
#include "transfers/windows/fWybFaDoPrzel.h"
#include "transfers/windows/fZestPBank.h"
#include "ui/FDoWyboru.h"
#include "ui/fNewWybZlisty.h"

namespace transfers {

void RegisterWindows() {
    // dmPrzelewy() is called inside the lambda, so the data module is fetched when the chooser
    // runs and not during registration.
    TdmPrzelewy::InvoiceChooser() = [] { TfmWybFaDoPrzel::Run(dmPrzelewy()); };
    TdmPrzelewy::ListPicker() = [](const QStringList& items, const QString& caption) {
        // Returned just as PickFromList leaves it, so the caller gets an empty string when nothing
        // was put in.
        QString chosen;
        ui::PickFromList(items, QString(), caption, chosen);
        return chosen;
    };
    // The two empty outcomes differ: nullopt means the choice was not confirmed, an empty list
    // means it was confirmed but held no usable value.
    TdmPrzelewy::RegisterChooser() = [](data::DataSet& registers) -> std::optional<QList<int>> {
        if (!ui::ChooseManyUnder(registers, QStringLiteral("Dokonaj wyboru rejestrów"),
                                 QStringLiteral("REJ")))
            return std::nullopt;
        QList<int> chosen;
        // The choice comes back through ChosenValues, which is shared through core, so it is read
        // at once, before another chooser can replace it. Blank entries are skipped and the rest
        // trimmed: " 12 ", "" and "7" give 12 and 7.
        for (const QString& value : core::dmBazaFB().ChosenValues)
            if (!value.trimmed().isEmpty()) chosen << value.trimmed().toInt();
        return chosen;
    };
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelWyst"),
                             [](const QVariantList&) { TfmPrzelWyst::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelWK"), [](const QVariantList&) { TfmPrzelWK::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmBank"), [](const QVariantList&) { TfmBank::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmExportDoBanku"),
                             [](const QVariantList&) { TfmExportDoBanku::pokaz(); });
    // "Wydruk przelewów" and "Zatwierdzanie przelewów" (their rows set the
    // mode text); the archive entry opens it with 2.
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelDruk"), [](const QVariantList& args) {
        // The size is tested first because at(0) is not allowed on an empty list; no argument
        // opens the ordinary window through pokaz().
        if (!args.isEmpty() && args.at(0).toInt() == printing::ArchiveMode)
            TfmPrzelDruk::pokaz1();
        else
            TfmPrzelDruk::pokaz();
    });
    core::RegisterMenuWindow(QStringLiteral("TdmPrzelewy.ShowArchiveTransfers"),
                             [](const QVariantList&) { dmPrzelewy().ShowArchiveTransfers(); });
    // The browsers of issued and archived transfers, and the full correction
    // (the key, else EditedLineKey; the browse mode, issued by default).
    core::RegisterMenuWindow(QStringLiteral("TdmPrzelewy.ShowIssuedTransfers"),
                             [](const QVariantList&) { dmPrzelewy().ShowIssuedTransfers(); });
    core::RegisterMenuWindow(QStringLiteral("TdmPrzelewy.ShowArchivedTransfers"),
                             [](const QVariantList&) { dmPrzelewy().ShowArchivedTransfers(); });
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelPrzeg"), [](const QVariantList& args) {
        TfmPrzelPrzeg::Pokaz(args.isEmpty() ? IssuedTransfers : args.at(0).toInt());
    });
    core::RegisterMenuWindow(QStringLiteral("TfmPoprawPrzelew"), [](const QVariantList& args) {
        // The list holds the key first and the mode second, while Run takes them the other way
        // round. {57} becomes Run(IssuedTransfers, 57), and an empty list becomes
        // Run(IssuedTransfers, 0).
        TfmPoprawPrzelew::Run(args.size() > 1 ? args.at(1).toInt() : IssuedTransfers,
                              args.isEmpty() ? 0 : args.at(0).toInt());
    });
    printing::VariantChooser() = [] { return TfmJakiVariantPrzel::Run(); };
    printing::SummarySpreadsheet() = [](data::DataSet& ds) { ui::TfmNowyXLS::Pokaz(ds); };
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelZest"),
                             [](const QVariantList&) { TfmPrzelZest::pokaz(); });
    // The bank summary of the export window: the file, the operator and the own bank.
    core::RegisterMenuWindow(QStringLiteral("TfmZestPBank"),
                             [](const QVariantList& args) { TfmZestPBank::pokaz(args); });
    // The payee dialog of the contractor card and the invoice entry: the code
    // (else ChosenContractorCode; 0 for a new payee) and the caption.
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelNK"), [](const QVariantList& args) {
        // Only a missing argument falls back to ChosenContractorCode, read at the moment of
        // opening; an explicit 0 is passed on as 0.
        const int code = args.isEmpty() ? core::g().ChosenContractorCode : args.at(0).toInt();
        TfmPrzelNK::ShowNew(code, args.size() > 1 ? args.at(1).toString() : QString());
    });
}

} // namespace transfers
