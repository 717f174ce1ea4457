#pragma once
// The rules of the SPX document codes: which rate columns a line's amounts
// go to, and the register, document kind and EU status of a register row.

#include <QString>

namespace vat::imports {

// The rate columns of a line.
enum class SpxRate { None, Rate23, Rate08, Rate05, Rate00, NotTaxed };

// A code occurs in a list when the trimmed code is not empty and is part of the list's text.
bool CodeOccursIn(const QString& code, const QString& list);

SpxRate SpxSalesRate(const QString& code);
SpxRate SpxPurchaseRate(const QString& code);

struct SpxSalesKind {
    int reg = 2, fv = 1, statusUe = 0;
};
// The register, kind and EU status of a sales row by its code and the customer's NIP.
SpxSalesKind SpxSalesKindOf(const QString& code, const QString& nip);
// The purchase register of a code.
int SpxPurchaseRegister(const QString& code);

} // namespace vat::imports
