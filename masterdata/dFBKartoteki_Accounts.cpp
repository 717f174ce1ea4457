// Account templates (SZABLONY): an account laid into the template of its
// longest prefix, and the template lengths; and what the core's look-ups and
// the writer read through the master-data module (MasterDataLinks).
#include "masterdata/dFBKartoteki.h"

#include "core/globals/Globals.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"

namespace masterdata {

// Finds an account's template by trying ever shorter beginnings of it in tblSzablony and taking
// the first that has a row; the empty beginning comes last. The text found is kept in
// lastTemplate_, and LayAccountIntoTemplate, which reads no data, builds the new account from it.
// The look-ups open their dataset when it is closed, leave it open and move its current row.
// installLinks hands such methods to the core as callbacks that hold this module, so removeLinks
// has to run before the module goes away.
QString LayAccountIntoTemplate(const QString& account, const QString& tmpl, bool separatorsOnly, bool force) {
    const bool applies = force || (!account.isEmpty() && !tmpl.isEmpty() && tmpl.size() >= account.size());
    if (!applies) return account;
    QString result;
    if (separatorsOnly) {
        // Only a forced call gets here with an account longer than its template; the surplus is
        // cut before the separators go in.
        const QString a = account.size() > tmpl.size() ? account.left(tmpl.size()) : account;
        int p = 0; // template position, 1-based once advanced
        for (const QChar c : a) {
            ++p;
            // With template "###-##", "20112" becomes "201-12": the fourth character meets the
            // separator, so "-" is written first and p also steps over the place the character
            // takes. A "-" typed at that spot is written once. The bound on p matters because
            // inserted separators can carry it past the template's end.
            if (p <= tmpl.size() && tmpl[p - 1] == u'-') {
                result += u'-';
                if (c != u'-') {
                    result += c;
                    ++p;
                }
            } else {
                result += c;
            }
        }
        return result;
    }
    QString digits = account;
    digits.remove(u'-');
    result = tmpl;
    int next = 0;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (result[i] == u'-') continue;
        // With template "###-##", "201-1" gives the characters "2011" and the result "201-10".
        // Characters beyond the last place are dropped.
        result[i] = next < digits.size() ? digits[next++] : u'0';
    }
    return result;
}

const QString* TdmFBKartoteki::templateOfPrefix(const QString& prefix) {
    data::DataSet& ds = dataset(QStringLiteral("tblSzablony"));
    if (!ds.active()) Open(QStringLiteral("tblSzablony"));
    data::LocateOptions o;
    o.caseInsensitive = true;
    if (!ds.locate(QStringLiteral("KONTO"), {fb::Value(prefix)}, o)) return nullptr;
    // The pointer returned leads into this one member, so the next look-up overwrites the text;
    // use it before calling again.
    lastTemplate_ = ds.value(QStringLiteral("SZABLON")).toString();
    return &lastTemplate_;
}

bool TdmFBKartoteki::ApplyTemplateOfPrefix(QString& account, int prefixLength, bool separatorsOnly,
                                           bool force) {
    const QString* tmpl = templateOfPrefix(account.left(prefixLength));
    if (!tmpl) return false;
    account = LayAccountIntoTemplate(account, *tmpl, separatorsOnly, force);
    return true;
}

QString TdmFBKartoteki::FormatAccountByTemplate(const QString& account) {
    QString result = account;
    if (result.isEmpty()) return result;
    const bool noPadding = core::g().NoAccountPadding;
    // The search stops at the first beginning that has a template, even when the account comes
    // back unchanged because it is longer than that template. Until then result is still the
    // account as given, so the shorter beginnings are taken from the original text.
    for (int l = static_cast<int>(account.size()); l >= 0; --l)
        if (ApplyTemplateOfPrefix(result, l, noPadding, noPadding)) break;
    return result.trimmed();
}

QString TdmFBKartoteki::CompleteAccountByTemplate(const QString& account) {
    QString work = account;
    if (work.isEmpty()) return work;
    const bool separatorsOnly = !core::PadsAccountsWhileTyping();
    // Forced, unlike FormatAccountByTemplate when it pads, so an account longer than its template
    // is laid out too.
    for (int l = static_cast<int>(account.size()); l >= 0; --l)
        if (ApplyTemplateOfPrefix(work, l, separatorsOnly, true)) break;
    return work;
}

int TdmFBKartoteki::AccountTemplateLength(const QString& account) {
    for (int l = static_cast<int>(account.size()); l >= 0; --l)
        if (const QString* tmpl = templateOfPrefix(account.left(l)))
            return static_cast<int>(tmpl->trimmed().size());
    return 0;
}

int TdmFBKartoteki::SettlementAccountLength(const QString& account) {
    return account.startsWith(QStringLiteral("20")) ? AccountTemplateLength(account) : 0;
}

QString TdmFBKartoteki::RegisterField(int registerNo, const QString& fieldName) {
    data::DataSet& ds = dataset(QStringLiteral("IBTblRejestry"));
    if (!ds.active()) Open(QStringLiteral("IBTblRejestry"));
    // An unknown column answers empty before the row is searched, so value() is asked only for a
    // field that exists.
    if (ds.fieldIndex(fieldName.trimmed()) < 0) return {};
    if (!ds.locate(QStringLiteral("REJ"), {fb::Value(registerNo)})) return {};
    return ds.value(fieldName.trimmed()).toString();
}

QString TdmFBKartoteki::CashDocumentPattern(const QString& symbol) {
    data::DataSet& ds = dataset(QStringLiteral("IBtblDok_Kasy"));
    if (!ds.active()) Open(QStringLiteral("IBtblDok_Kasy"));
    data::LocateOptions o;
    o.caseInsensitive = true;
    if (!ds.locate(QStringLiteral("SYMBOL"), {fb::Value(symbol.trimmed())}, o)) return {};
    return ds.value(QStringLiteral("WZOR")).toString().trimmed();
}

namespace {
// The module whose links are installed: a module going away clears only its own.
const TdmFBKartoteki* linkedModule = nullptr;
} // namespace

void TdmFBKartoteki::installLinks() {
    // The module installed last owns the links; an earlier one then fails the test in removeLinks
    // and leaves them alone.
    linkedModule = this;
    core::MasterDataLinks& l = core::masterDataLinks();
    l.formatAccountByTemplate = [this](const QString& a) { return FormatAccountByTemplate(a); };
    l.settlementAccountLength = [this](const QString& a) { return SettlementAccountLength(a); };
    l.cashDocumentPattern = [this](const QString& s) { return CashDocumentPattern(s); };
    l.registerField = [this](int rej, const QString& f) { return RegisterField(rej, f); };
    l.contractorRow = [this](int kod) { return ContractorRow(kod); };
}

void TdmFBKartoteki::removeLinks() {
    if (linkedModule != this) return;
    linkedModule = nullptr;
    core::masterDataLinks() = core::MasterDataLinks{};
}

void TdmFBKartoteki::StartUp() {
    core::LoadAccountPrefixes();
}

} // namespace masterdata
