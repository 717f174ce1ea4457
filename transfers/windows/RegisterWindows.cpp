#include "transfers/windows/RegisterWindows.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/windows/fBank.h"
#include "transfers/windows/fPrzelNK.h"
#include "transfers/windows/fPrzelWK.h"
#include "transfers/windows/fPrzelWyst.h"
#include "transfers/windows/fWybFaDoPrzel.h"
#include "ui/FDoWyboru.h"
#include "ui/fNewWybZlisty.h"

namespace transfers {

void RegisterWindows() {
    TdmPrzelewy::InvoiceChooser() = [] { TfmWybFaDoPrzel::Run(dmPrzelewy()); };
    TdmPrzelewy::ListPicker() = [](const QStringList& items, const QString& caption) {
        QString chosen;
        ui::PickFromList(items, QString(), caption, chosen);
        return chosen;
    };
    TdmPrzelewy::RegisterChooser() = [](data::DataSet& registers) -> std::optional<QList<int>> {
        if (!ui::ChooseManyUnder(registers, QStringLiteral("Dokonaj wyboru rejestrów"),
                                 QStringLiteral("REJ")))
            return std::nullopt;
        QList<int> chosen;
        for (const QString& value : core::dmBazaFB().ChosenValues)
            if (!value.trimmed().isEmpty()) chosen << value.trimmed().toInt();
        return chosen;
    };
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelWyst"),
                             [](const QVariantList&) { TfmPrzelWyst::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelWK"), [](const QVariantList&) { TfmPrzelWK::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmBank"), [](const QVariantList&) { TfmBank::pokaz(); });
    // The payee dialog of the contractor card and the invoice entry: the code
    // (else ChosenContractorCode; 0 for a new payee) and the caption.
    core::RegisterMenuWindow(QStringLiteral("TfmPrzelNK"), [](const QVariantList& args) {
        const int code = args.isEmpty() ? core::g().ChosenContractorCode : args.at(0).toInt();
        TfmPrzelNK::ShowNew(code, args.size() > 1 ? args.at(1).toString() : QString());
    });
}

} // namespace transfers
