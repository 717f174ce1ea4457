/*
 * Lets the user pick the firm's own bank or a contractor's account. The first choice is left as
 * the current row of the bank table, the second is written to the caller's string.
 */
#include "masterdata/windows/BankChoices.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "masterdata/ContractorBankAccounts.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "ui/FDoWyboru.h"
#include "ui/fWyborRekordu.h"

namespace masterdata {

void ChooseOwnBank(int contractorOwnBank) {
    // When nothing is asked, the table stays on the row where the caller left it.
    if (!AlwaysAsksOwnBank() && contractorOwnBank != 0) return;
    data::DataSet& banks = dmFBKartoteki().dataset(QStringLiteral("IBTblNaszBank"));
    data::Field* number = banks.findField(QStringLiteral("NR_BANK"));
    // The bank number is hidden only during the choice; its earlier visibility is put back at the
    // end.
    const bool shown = number && number->visible;
    if (number) number->visible = false;
    core::Globals& g = core::g();
    // FormCommand is shared, so the caller's command is kept and restored after the choice.
    const QString command = g.FormCommand;
    g.FormCommand = QStringLiteral("NASZBANK");
    if (!ui::PickRecord(banks, QStringLiteral("Wybór banku"))) banks.first();
    g.FormCommand = command;
    if (number) number->visible = shown;
}

void ChooseContractorBankAccount(int code, QString& account) {
    account.clear();
    const QStringList accounts = OfferedBankAccounts(core::dmBazaFB().IBDatabaseZORV(), code);
    if (accounts.isEmpty()) {
        core::interaction().message(QStringLiteral("Kontrahent nie ma przypisanych kont bankowych"));
    } else if (accounts.size() == 1) {
        account = accounts.first();
        core::interaction().message(QStringLiteral("Kontrahent ma tylko jedno konto bankowe:") + account);
    } else {
        ui::PickFromList(accounts, QString(), QStringLiteral("Które konto bankowe wybierasz ?"), account);
    }
}

} // namespace masterdata
