/*
 * Turns account text typed into an invoice's decree into an account the entry can use, for the
 * panel fields and for the grid. Text holding X or Y goes through entry::CompleteXYAccount, other
 * text through masterdata::CheckAccount. The panel path only returns a result for its caller to
 * show, while the grid path posts into the row itself.
 */
#include "registers/windows/DecreeAccountEntry.h"

#include "base/interaction/Interaction.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/entry/DecreeChecks.h"

namespace registers {

namespace {

// Case-sensitive: a lower-case x or y does not count as a placeholder.
bool holdsXOrY(const QString& account) {
    return account.contains(u'X') || account.contains(u'Y');
}

} // namespace

PanelAccount EnterPanelAccount(const QString& typed, bool credit) {
    PanelAccount out{false, typed, {}};
    if (typed.trimmed().isEmpty()) {
        out.accepted = true;
        return out;
    }
    core::Interaction& ui = core::interaction();
    if (typed.contains(QLatin1String("--"))) {
        ui.message(QStringLiteral("Nieprawidłowo wpisane konto !!"));
        return out;
    }
    // A true answer from CheckAccountLength refuses the account. Credit text is tested here as
    // typed, before completion; debit text is tested at the end, on the final account.
    if (credit && core::CheckAccountLength(typed.trimmed())) return out;
    if (!holdsXOrY(typed)) {
        out.text = masterdata::CheckAccount(typed);
        out.name = core::AccountNameOrEmpty(out.text);
    } else {
        const QString answer = entry::CompleteXYAccount(typed);
        if (holdsXOrY(answer) || answer.contains(QLatin1String("--"))) {
            ui.message(QStringLiteral("Zle wpisane konto"));
            out.text = typed;
            return out;
        }
        out.text = answer;
    }
    out.accepted = credit || !core::CheckAccountLength(out.text.trimmed());
    return out;
}

QString SuggestDecreeAccount(const QString& typed) {
    QString answer = masterdata::SuggestAccount(typed);
    if (answer.contains(u'#')) {
        // Without a register account the "#" stays in the suggestion.
        const QString registerAccount = core::CurrentRegisterAccount().trimmed();
        if (!registerAccount.isEmpty()) answer = core::FillMaskChar(u'#', answer, registerAccount);
    }
    return answer;
}

void ResolveGridAccount(data::DataSet& rows, int column) {
    if ((column != 2 && column != 3) || rows.recNo() < 0) return;
    // A pending edit is posted first, so the value read below is the row's posted one and write
    // can open an edit of its own.
    if (rows.state() != data::DataSet::State::Browse) rows.post();
    const QString field = column == 2 ? QStringLiteral("KONTO_WN") : QStringLiteral("KONTO_MA");
    QString account = rows.value(field).toString().trimmed();
    if (account.isEmpty()) return;
    const auto write = [&](const QString& value) {
        rows.edit();
        rows.setValue(field, value);
        rows.post();
    };
    if (holdsXOrY(account)) {
        const QString answer = entry::CompleteXYAccount(account);
        if (holdsXOrY(answer)) {
            core::interaction().message(QStringLiteral("Zle konto:") + account);
            return;
        }
        account = answer;
        write(account);
    }
    // Every account begins with an empty pattern.
    if (!account.startsWith(ContractorAccountPattern())) write(masterdata::CheckAccount(account));
}

} // namespace registers
