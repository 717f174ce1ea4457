/*
 * Answers from a document code the rate, the register and, for sales, the kind and EU status that
 * importSpx writes. The functions keep no state and only compare text. Sales and purchases have
 * lists of their own, so one code can differ: I1 has no rate in sales but Rate23 in purchases.
 */
#include "vat/imports/SpxRules.h"

namespace vat::imports {

bool CodeOccursIn(const QString& code, const QString& list) {
    const QString c = code.trimmed();
    return !c.isEmpty() && list.contains(c);
}

namespace {

bool equals(const QString& code, const char* text) {
    return code.trimmed() == QLatin1String(text);
}

} // namespace

SpxRate SpxSalesRate(const QString& code) {
    if (CodeOccursIn(code, QStringLiteral("A3,C1,F7,G7"))) return SpxRate::Rate23;
    if (equals(code, "F2")) return SpxRate::Rate08;
    if (CodeOccursIn(code, QStringLiteral("EF"))) return SpxRate::NotTaxed;
    if (equals(code, "F1")) return SpxRate::Rate05;
    if (CodeOccursIn(code, QStringLiteral("U1"))) return SpxRate::Rate00;
    return SpxRate::None;
}

SpxRate SpxPurchaseRate(const QString& code) {
    if (CodeOccursIn(code, QStringLiteral("F3,G3,G7,F7,I1,K1,J1,M1,"))) return SpxRate::Rate23;
    if (equals(code, "F2")) return SpxRate::Rate08;
    if (CodeOccursIn(code, QStringLiteral("F0,F9"))) return SpxRate::NotTaxed;
    if (equals(code, "F1")) return SpxRate::Rate05;
    return SpxRate::None;
}

SpxSalesKind SpxSalesKindOf(const QString& code, const QString& nip) {
    // Starts from register 2, kind 1 and status 0. The D0, D1 and B1 rules replace all three
    // values, the others only the register.
    SpxSalesKind k;
    const bool withNip = !nip.trimmed().isEmpty();
    if (CodeOccursIn(code, QStringLiteral("EF,U1"))) k.reg = 11;
    if (CodeOccursIn(code, QStringLiteral("D0,D1"))) k = {21, 7, 1};
    if (CodeOccursIn(code, QStringLiteral("B1"))) k = {22, 7, 2};
    if (CodeOccursIn(code, QStringLiteral("I1"))) k.reg = 23;
    // "K1v1" and "K1v2" name their register whole; a plain "K1" or "L1" follows the NIP.
    if (equals(code, "K1v1") || (CodeOccursIn(code, QStringLiteral("K1,L1")) && !withNip)) k.reg = 27;
    if (equals(code, "K1v2") || (CodeOccursIn(code, QStringLiteral("K1,L1")) && withNip)) k.reg = 29;
    // Code X5 gives -2, and so does a blank code. The two negations cannot cancel out, because a
    // blank code has no X.
    if (code.toUpper().contains(u'X')) k.reg = -k.reg;
    if (code.trimmed().isEmpty()) k.reg = -k.reg;
    return k;
}

int SpxPurchaseRegister(const QString& code) {
    int reg = 1;
    // No listed code stands in both lists: G3 gives 40, F3 gives 42, and an unlisted code such as
    // Z9 keeps 1.
    if (!code.trimmed().isEmpty() && QStringLiteral("G3,G7,J1,L1,N1,").contains(code)) reg = 40;
    if (!code.trimmed().isEmpty() && QStringLiteral("F1,F2,F3,F7,I1,K1,M1").contains(code)) reg = 42;
    return reg;
}

} // namespace vat::imports
