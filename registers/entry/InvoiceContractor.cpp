// The contractor of the invoice being entered: the contractor field (code,
// NIP and PESEL searches, one-off contractor), the kind and payment form the
// contractor gives, its settlement account in the decree and its bank
// accounts.
#include "registers/entry/InvoiceEntry.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "masterdata/ContractorBankAccounts.h"
#include "masterdata/ContractorCheck.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/entry/DecreeChecks.h"
#include "registers/entry/InvoiceKinds.h"
#include "taxid/NipService.h"

namespace registers::entry {

// The order of the tests matters. A leading plus forces a NIP search and drops the dashes, so
// "+12-34" searches for "1234". Otherwise a text starting with a digit is judged by length: 11
// characters mean PESEL, tested first because they would also pass the test for more than 9.
// Anything left is a code, including an empty text when one-off contractors are not allowed.
ContractorText ClassifyContractorText(const QString& text, bool oneOffAllowed) {
    const QString t = text.trimmed();
    if ((t.isEmpty() || t == u"0") && oneOffAllowed) return {ContractorText::OneOff, {}};
    if (t.startsWith(u'+')) return {ContractorText::NipSearch, t.mid(1).remove(u'-')};
    if (!t.isEmpty() && t.at(0).isDigit()) {
        if (t.size() == 11) return {ContractorText::PeselSearch, t};
        if (t.size() > 9 || t.contains(u'-')) return {ContractorText::NipSearch, t};
    }
    return {ContractorText::Code, t};
}

// Returns where the focus goes next: the kind box once a contractor is accepted, or the contractor
// field when the user must try again. One-off contractors are settled here, and ordinary codes go
// on to ApplyContractor.
ContractorFocus InvoiceEntry::EnterContractor(const QString& text) {
    core::Globals& g = core::g();
    const bool oneOffAllowed =
        core::ParamStore().ReadBool(QStringLiteral("Mozna0KodDoRejzak"), true, core::ScopeGlobal);
    const ContractorText typed = ClassifyContractorText(text, oneOffAllowed);
    switch (typed.kind) {
    case ContractorText::OneOff: {
        // A cancelled edit, or no handler set, empties KOD so that no half-entered one-off
        // contractor remains in the header.
        if (!EditOneOffContractor || !EditOneOffContractor()) {
            header.set(QStringLiteral("KOD"), QString());
            return ContractorFocus::Contractor;
        }
        InvoiceContractorCode = 0;
        // When an invoice being corrected already had contractor 0, its stored payment form and
        // kind are kept. In every other case the defaults below replace them.
        const bool takesOver = mode != Correcting || LoadedContractorCode.trimmed() != u"0";
        header.set(QStringLiteral("KOD"), QStringLiteral("0"));
        // Without a NIP the one-off contractor gets kind 8, with one kind 1.
        const int kind = header.text(QStringLiteral("NIP")).trimmed().isEmpty() ? 8 : 1;
        if (takesOver) {
            header.set(QStringLiteral("JAKPLACI"), 1);
            header.set(QStringLiteral("FV"), kind);
        }
        kindItems = InvoiceKindItems(RegisterKindCopy);
        kindItem = KindItemFor(kind, InvoiceCorrectionKind);
        // Read back from the header and not taken from kind, because FV keeps its stored value
        // when takesOver is false.
        InvoiceKindCode = static_cast<int>(header.value(QStringLiteral("FV")).toInt());
        InicjujKontoKontrahenta(0);
        return ContractorFocus::KindBox;
    }
    case ContractorText::PeselSearch:
    case ContractorText::NipSearch: {
        // The list receives its search text and command through these globals. Both are cleared
        // after the call whether or not something was picked, so they cannot leak into a later use
        // of the list.
        g.SharedText = typed.search;
        g.FormCommand = typed.kind == ContractorText::PeselSearch ? QStringLiteral("SZUKPESEL")
                                                                  : QStringLiteral("SZUKNIP");
        if (SearchContractorList && SearchContractorList()) {
            // The pick only fills KOD and the focus stays on the contractor field; the
            // contractor's data are applied on the code path, through ApplyContractor.
            header.set(QStringLiteral("KOD"), QString::number(g.PickedCode));
            g.CurrentContractorCode = 0;
        }
        g.SharedText.clear();
        g.FormCommand.clear();
        return ContractorFocus::Contractor;
    }
    case ContractorText::Code:
        break;
    }
    const int code = masterdata::CheckContractorCode(typed.search, QStringLiteral("2"));
    // Only -1 opens the list for finding a contractor; 0 and other negative results just leave the
    // user in the field.
    if (code == -1) {
        if (FindContractorList) FindContractorList(typed.search, QStringLiteral("2"));
        return ContractorFocus::Contractor;
    }
    if (code <= 0) return ContractorFocus::Contractor;
    return ApplyContractor(code);
}

ContractorFocus InvoiceEntry::ApplyContractor(int code) {
    InvoiceContractorCode = code;
    // The contractor's data must be read before the lines below, which take the payment form, the
    // EU flag and the kind from them.
    const bool found = ReadContractor(code);
    header.set(QStringLiteral("KOD"), QString::number(code));
    InvoiceCorrectionKind = static_cast<int>(header.value(QStringLiteral("FANO")).toInt());
    // A contractor without a payment form gets form 1. An EU contractor gets kind 7 whatever its
    // own kind says.
    const int payment = contractor.jakPlaci.toInt() == 0 ? 1 : contractor.jakPlaci.toInt();
    const int kind = contractor.eu ? 7 : contractor.vat;
    kindItems = InvoiceKindItems(RegisterKindCopy, contractor.eu);
    // Correcting an invoice without changing its contractor keeps the stored payment form and
    // kind: loaded code "123" and code 123 change nothing, while 124 brings in the new
    // contractor's values.
    if (mode != Correcting || LoadedContractorCode.trimmed() != QString::number(code)) {
        header.set(QStringLiteral("JAKPLACI"), payment);
        header.set(QStringLiteral("FV"), kind);
    }
    InvoiceKindCode = static_cast<int>(header.value(QStringLiteral("FV")).toInt());
    kindItem = KindItemFor(kind, InvoiceCorrectionKind);
    // Called after kindItem is set, because SettlementField depends on it to choose the decree
    // row.
    InicjujKontoKontrahenta(code);
    // The check for inactive contractors is skipped on corrections, so an invoice of a contractor
    // that is now inactive can still be corrected.
    if (mode == Correcting || !found) return ContractorFocus::KindBox;
    if (contractor.inactive) {
        core::interaction().message(
            QStringLiteral("Ten kontrahent jest nieaktywny !\rNie można wprowadzać faktury "));
        return ContractorFocus::Contractor;
    }
    return ContractorFocus::KindBox;
}

// Names the POLE_REJ value of the decree row that carries the settlement with the contractor. The
// test looks at kindItem, not at the FV code, and also needs the contractor's EU flag.
QString InvoiceEntry::SettlementField() const {
    if (purchase() && kindItem == 7 && !contractor.eu) return QStringLiteral("KWOTA_DOSTAWCY");
    return QStringLiteral("WARTOSC");
}

// Two sources are possible: the account built from the code by the pattern, or the ledger account
// stored with the contractor, which wins when the installation uses it and it is not empty.
void InvoiceEntry::InicjujKontoKontrahenta(int code) {
    const QString field = SettlementField();
    QString account = core::BuildContractorAccount(code, ContractorAccountPattern());
    // An "XX" left in the built account stands for the register and is filled from the active one.
    if (account.contains(QLatin1String("XX")))
        account = core::ApplyRegisterCode(account, core::g().ActiveRegister.trimmed().toInt());
    QString preset;
    if (core::UsesContractorLedgerAccount()) {
        const auto row = fb::readRow(db_, QStringLiteral("Select KONTO_FK from KARTOD where KOD=:KOD"),
                                     {{QStringLiteral("KOD"), code}});
        if (row) preset = row->at(0).toString().trimmed();
    }
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (!rows.active()) return;
    // The contractor is credited on a purchase and debited on a sale, hence the MA or the WN side.
    const QString side = purchase() ? QStringLiteral("KONTO_MA") : QStringLiteral("KONTO_WN");
    const auto isField = [&] { return rows.value(QStringLiteral("POLE_REJ")).toString().trimmed() == field; };
    if (!preset.isEmpty()) {
        // With a stored account every row is visited: each settlement row takes it, and accounts
        // on either side that contain "$" are masks filled from it.
        for (rows.first(); !rows.eof(); rows.next()) {
            rows.edit();
            if (isField()) rows.setValue(side, preset);
            for (const char* column : {"KONTO_WN", "KONTO_MA"}) {
                const QString value = rows.value(QLatin1String(column)).toString();
                if (value.contains(u'$'))
                    rows.setValue(QLatin1String(column), core::FillMaskCharB(u'$', value, preset));
            }
            rows.post();
        }
    } else {
        // The built account goes only to the first settlement row; masks with "$" are left alone
        // here.
        for (rows.first(); !rows.eof(); rows.next())
            if (isField()) {
                rows.edit();
                rows.setValue(side, account);
                rows.post();
                break;
            }
    }
    rows.first();
}

QStringList InvoiceEntry::LoadContractorBankAccounts(int code) {
    return masterdata::OfferedBankAccounts(db_, code);
}

// A text of exactly 26 characters is looked up as a bank account number, anything else in the box
// makes the NIP the key. An empty result means that accounts were stored or that a database error
// was already shown; otherwise the service's answer is returned for display.
QString InvoiceEntry::CheckWhiteList(const QString& boxText, const QString& nip, int code) {
    const bool byAccount = boxText.size() == 26;
    QString answer;
    try {
        answer = taxid::CallNipService(byAccount ? boxText : nip,
                                       byAccount ? QStringLiteral("iKONTO") : QStringLiteral("iNIP"));
    } catch (const taxid::ServiceError& e) {
        // The error text takes the place of the answer and goes through the same parsing, so it is
        // returned to the caller when no accounts come out of it.
        answer = e.text();
    }
    try {
        if (!taxid::StoreContractorBankAccounts(taxid::AnswerLines(answer), code).isEmpty()) return {};
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
        return {};
    }
    return answer;
}

bool InvoiceEntry::CheckDecreeBalance(bool askedByButton) {
    BalanceCheckInput in;
    in.rows = CheckedRowsOf(core::dmFBDane().TblRzVat());
    in.sales = !purchase();
    in.invoiceKindCode = InvoiceKindCode;
    in.contractorCode = InvoiceContractorCode;
    in.askedByButton = askedByButton;
    // The namespace is spelled out because this method has the same name and would hide the free
    // function.
    return registers::entry::CheckDecreeBalance(in);
}

} // namespace registers::entry
