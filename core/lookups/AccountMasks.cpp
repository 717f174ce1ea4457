/*
 * Builds ledger account numbers from templates by replacing placeholder characters with codes, and
 * reads contractor codes back out of finished accounts. For a contractor, a preset account can
 * take precedence over the template; otherwise markedAccount tries the marker, and its callers
 * fall back to appending the zero-padded code or spreading it over the question marks. Contractor
 * accounts pass through FormatAccountByTemplate before they are returned. Templates and widths
 * come from g() and ParamStore(), the remaining data from database rows, so results depend on the
 * active register and the settings at the time of the call.
 */
#include "core/lookups/AccountMasks.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

namespace core {

namespace {

QHash<QString, fb::Value> registerRow(int registerNo) {
    return LookupRow(QStringLiteral("SELECT * FROM REJESTRY WHERE REJ=:REJ"), QStringLiteral("REJ"),
                     registerNo);
}

QString paddedCode(int code, int width) {
    return PadLeft(RemoveSpaces(QString::number(code)), QStringLiteral("0"), width);
}

// A template with its "X" (and, for customers, "Y") filled and the code appended,
// or with "?" taking the marker; false when the template asks for neither.
bool markedAccount(const QString& tmpl, int code, bool withY, QString& out) {
    const QString marker = ContractorAccountMarker(code);
    const QString padded = paddedCode(code, g().ContractorCodeDigits);
    // X decides first: such a template counts as marked even when the marker is empty.
    if (tmpl.contains(u'X')) {
        out = ReplaceChar(tmpl, u'X', marker) + padded;
        if (withY) {
            // Without a segment value the Y stays in the text, and the caller has to deal with it.
            const QString y = ContractorSegmentY(code);
            if (!y.isEmpty()) out = ReplaceChar(out, u'Y', y);
        }
        return true;
    }
    // This branch tests the marker, not the template. With markers enabled the marker is never
    // empty, so the function then always succeeds, and the callers' own fallbacks run only when
    // markers are off.
    if (!marker.isEmpty()) {
        out = ReplaceChar(tmpl, u'?', marker) + padded;
        return true;
    }
    return false;
}

QString firstXxReplaced(const QString& tmpl, const QString& value) {
    const qsizetype at = tmpl.indexOf(QStringLiteral("XX"));
    // Only the first pair is replaced: "201-XX-XX" with "03" gives "201-03-XX".
    if (at < 0) return tmpl;
    QString s = tmpl;
    s.replace(at, 2, value);
    return s;
}

} // namespace

QString FillMaskChar(QChar maskChar, const QString& mask, const QString& digits) {
    const qsizetype n = mask.count(maskChar);
    if (n == 0) return mask;
    const QString fill = PadLeft(digits, QStringLiteral("0"), static_cast<int>(n));
    QString s = mask;
    qsizetype next = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) == maskChar) s[i] = fill.at(next++);
    return s;
}

QString FillMaskCharB(QChar maskChar, const QString& mask, const QString& digits) {
    return FillMaskChar(maskChar, mask, digits);
}

QString FillQuestionMarks(const QString& mask, qint64 code) {
    return FillMaskChar(u'?', mask, QString::number(code));
}

QString OverlayXyzPositions(const QString& pattern, const QString& source) {
    QString s = pattern;
    // Works position by position and stops at the shorter text; placeholders beyond the source
    // stay. "20X-YZ" over "201-34-5" gives "201-34".
    for (qsizetype i = 0; i < s.size() && i < source.size(); ++i)
        if (s.at(i) == u'X' || s.at(i) == u'Y' || s.at(i) == u'Z') s[i] = source.at(i);
    return s;
}

QString ContractorAccountMarker(int code) {
    // An empty result means that markers are switched off; a contractor with a blank marker field
    // gives "0" instead.
    if (!g().AccountMarkerEnabled) return {};
    const QString m = ContractorRow(code).value(QStringLiteral("WYRKONTA")).toString().trimmed();
    return m.isEmpty() ? QStringLiteral("0") : m.left(1);
}

QString ContractorSegmentY(int code) {
    if (!UsesContractorSegmentY()) return {};
    return ContractorRow(code).value(QStringLiteral("SEG_Y")).toString().trimmed();
}

QString ContractorPresetAccount(int code) {
    // In this mode the contractor's own ledger account is the only source, and the VAT rule below
    // is not reached.
    if (UsesContractorLedgerAccount()) {
        const auto row = LookupRow(QStringLiteral("Select KONTO_FK from KARTOD Where KOD=:KOD"),
                                   QStringLiteral("KOD"), code);
        const QString account = row.value(QStringLiteral("KONTO_FK")).toString().trimmed();
        // An empty account is returned unformatted, because callers take an empty text to mean
        // that there is no preset.
        return account.isEmpty() ? account : FormatAccountByTemplate(account);
    }
    if (ContractorRow(code).value(QStringLiteral("VAT")).toInt() == 9) {
        const QString internal =
            ParamStore().ReadString(QStringLiteral("KontoOdbWewn"), QString(), ScopeGlobal);
        return FormatAccountByTemplate(FillQuestionMarks(internal, code));
    }
    return {};
}

QString ContractorSettlementAccount(int side, int code) {
    const QString preset = ContractorPresetAccount(code);
    if (!preset.isEmpty()) return preset;
    // Side 1 is the supplier and 2 the customer. Any other side leaves the template empty, so the
    // account is built from the code alone.
    const QString tmpl =
        side == 1 ? g().SupplierAccountPrefix : (side == 2 ? g().CustomerAccountPrefix : QString());
    QString account;
    if (!markedAccount(tmpl, code, side == 2, account))
        account = tmpl + paddedCode(code, g().ContractorCodeDigits);
    // A Y that is still unfilled becomes 1 when the fifth character is 6 or 1: "200-1-Y-00042"
    // turns into "200-1-1-00042". The length test must precede at(4).
    if (side == 2 && UsesContractorSegmentY() && account.size() >= 5 &&
        (account.at(4) == u'6' || account.at(4) == u'1'))
        account.replace(u'Y', u'1');
    return FormatAccountByTemplate(account);
}

QString BuildContractorAccount(int code, const QString& accountTemplate) {
    if (UsesContractorLedgerAccount()) {
        const QString preset = ContractorPresetAccount(code);
        if (!preset.isEmpty()) return preset;
    }
    QString account;
    if (!markedAccount(accountTemplate, code, true, account)) {
        if (!accountTemplate.contains(QStringLiteral("??")))
            account = accountTemplate + paddedCode(code, g().ContractorCodeDigits);
        else
            account = FillQuestionMarks(accountTemplate, code);
    }
    // In ledger account mode a preset has already returned above, so a filled value can only come
    // from the VAT rule. Without a preset the places become zeros.
    if (account.contains(u'$')) account = FillMaskChar(u'$', account, ContractorPresetAccount(code));
    return FormatAccountByTemplate(account);
}

QString ContractorAccountWithCode(const QString& account, int code) {
    const auto row = LookupRow(QStringLiteral("SELECT SZER_KODU FROM TKR WHERE KONTO=:KONTO"),
                               QStringLiteral("KONTO"), account);
    // The width kept for exactly this account in TKR goes before the general one.
    const int width = row.isEmpty() ? g().ContractorCodeDigits
                                    : static_cast<int>(row.value(QStringLiteral("SZER_KODU")).toInt());
    return FormatAccountByTemplate(account + paddedCode(code, width));
}

QString InsertCodeIntoAccount(const QString& account, int code) {
    // Shortens the account from the right until TKR knows it, so the longest matching entry wins.
    // That can take one query per character.
    for (qsizetype len = account.size(); len >= 1; --len) {
        const auto row = LookupRow(QStringLiteral("SELECT SZER_KODU, PKWK FROM TKR WHERE KONTO=:KONTO"),
                                   QStringLiteral("KONTO"), account.left(len));
        if (row.isEmpty()) continue;
        const int start = static_cast<int>(row.value(QStringLiteral("PKWK")).toInt());
        const int width = static_cast<int>(row.value(QStringLiteral("SZER_KODU")).toInt());
        // PKWK counts from 1, so a start of 5 keeps four characters. With width 5 and code 42,
        // "201-00000-7" becomes "201-00042".
        const QString built = account.left(std::max(0, start - 1)) + paddedCode(code, width);
        QString result = FormatAccountByTemplate(built);
        // What lay behind the code is put back unformatted; in the example that is "-7", giving
        // "201-00042-7".
        if (account.size() > built.size()) result += account.mid(built.size());
        return result;
    }
    return account;
}

int ContractorCodeFromAccount(const QString& account) {
    const int start =
        static_cast<int>(ParamStore().ReadInteger(QStringLiteral("OdKtoregoZnakuKod"), 5, ScopeGlobal));
    if (start <= 0 || account.isEmpty()) return 0;
    QString digits;
    // The setting counts from 1 and dashes do not use up the width. From position 5 with width 5,
    // "201-00-042" yields "00042", hence 42.
    for (qsizetype i = start - 1; i < account.size() && digits.size() < g().ContractorCodeDigits; ++i)
        if (account.at(i) != u'-') digits += account.at(i);
    bool ok = false;
    const int code = digits.trimmed().toInt(&ok);
    return ok ? code : 0;
}

int ContractorCodeOfAccount(const QString& account) {
    // Here the database procedure decides which code belongs to the account, not the position of
    // the digits as in ContractorCodeFromAccount.
    const auto row =
        LookupRow(QStringLiteral("Select * from P_DANEOKONCIE(:PKONTO)"), QStringLiteral("PKONTO"), account);
    return static_cast<int>(row.value(QStringLiteral("KOD")).toInt());
}

QString ReceivablesAccountTemplate() {
    return g().CustomerAccountPrefix;
}
QString PayablesAccountTemplate() {
    return g().SupplierAccountPrefix;
}
QString EmployeeAccountTemplate() {
    return g().EmployeeAccountPrefix;
}

QString ContractorAccountTemplate(const QString& side) {
    QString tmpl;
    if (side == QStringLiteral("S"))
        tmpl = ParamStore().ReadString(QStringLiteral("KontoOdbiorcy"), QStringLiteral("200-"), ScopeGlobal);
    else if (side == QStringLiteral("Z"))
        tmpl = ParamStore().ReadString(QStringLiteral("KontoDostawcy"), QStringLiteral("201-"), ScopeGlobal);
    else
        return {};
    if (!tmpl.contains(QStringLiteral("XX"))) return tmpl;
    // A register text that is no number converts to 0, and register 0 is looked up.
    const auto reg = registerRow(g().ActiveRegister.trimmed().toInt());
    return firstXxReplaced(
        tmpl, PadLeft(reg.value(QStringLiteral("XX")).toString().trimmed(), QStringLiteral("0"), 2));
}

QString ApplyRegisterCode(const QString& accountTemplate, int registerNo) {
    if (!accountTemplate.contains(QStringLiteral("XX"))) return accountTemplate;
    const auto reg = registerRow(registerNo);
    if (UsesRegisterAccountPrefix()) {
        const QString account = reg.value(QStringLiteral("KONTO")).toString().trimmed();
        // The register's account overwrites the start of the template: "201-05" over
        // "201-XX-00042" gives "201-05-00042". The result is cut to 20 characters.
        if (!account.isEmpty()) return (account + accountTemplate.mid(account.size())).left(20);
    }
    const QString xx = reg.value(QStringLiteral("XX")).toString().trimmed();
    // A register without a code leaves the XX in place, whereas ContractorAccountTemplate pads a
    // blank code to "00".
    if (xx.isEmpty()) return accountTemplate;
    return firstXxReplaced(accountTemplate, PadLeft(xx, QStringLiteral("0"), 2));
}

QString ApplyEmployeeMark(const QString& accountTemplate, int employeeCode) {
    const auto row = LookupRow(QStringLiteral("Select WYROZNIK from PRACOW where KOD=:KOD"),
                               QStringLiteral("KOD"), employeeCode);
    QString mark = row.value(QStringLiteral("WYROZNIK")).toString().trimmed();
    if (mark.isEmpty()) mark = QStringLiteral("00");
    return firstXxReplaced(accountTemplate, PadLeft(mark, QStringLiteral("0"), 2));
}

bool IsSettlementAccount(const QString& account) {
    // Question marks are dropped so that only the part before the code is compared; the employee
    // template is taken unchanged.
    const QStringList templates = {RemoveChar(g().CustomerAccountPrefix, u'?'),
                                   RemoveChar(g().SupplierAccountPrefix, u'?'), g().EmployeeAccountPrefix};
    for (const QString& t : templates) {
        // Copying the account's own characters into X, Y and Z makes those places match anything:
        // "201-XX" over "201-07-00042" becomes "201-07", which the account begins with. The empty
        // test matters because every text starts with an empty one.
        const QString overlaid = OverlayXyzPositions(t, account);
        if (!overlaid.isEmpty() && account.startsWith(overlaid)) return true;
    }
    return AccountKind(account) == QStringLiteral("R");
}

bool CheckAccountLength(const QString& account) {
    // The answer is true when the account is too short, after the message. A required length of 0
    // or less means that nothing is checked.
    const int required = SettlementAccountLength(account);
    if (required > 0 && account.size() < required) {
        interaction().message(QStringLiteral("Za krótkie konto !"));
        return true;
    }
    return false;
}

QString CurrentRegisterAccount() {
    return RegisterFieldOf(g().ActiveRegister.trimmed().toInt(), QStringLiteral("KONTO"));
}

QString CurrentRegisterBalanceAccount() {
    return RegisterFieldOf(g().ActiveRegister.trimmed().toInt(), QStringLiteral("KONTO_SALDO"));
}

} // namespace core
