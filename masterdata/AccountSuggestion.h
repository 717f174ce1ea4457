#pragma once
// What the account check and the account suggestion ask of the database:
// the conditions of the account list, the server's rules for settlement
// accounts (P_DANEOKONCIE, kept in AccountInfo), the tax offices, and the
// settlement account built from a chosen contractor's code.

#include "platform/data/FieldFilter.h"

#include <QString>

namespace core {
class TdmBazaFB;
class TdmFBDane;
struct TDaneOkoncie;
} // namespace core
namespace data {
class DataSet;
}

namespace masterdata {

class TdmFBKartoteki;

// Accounts whose name contains the text, whatever its case.
data::FieldFilter AccountsWithNameContaining(const QString& text);
// Accounts whose number begins with the text.
data::FieldFilter AccountsBeginningWith(const QString& beginning);

// The chart dataset opened on no account, ready for a new one.
void OpenChartForNewAccount(core::TdmFBDane& dane);

// What the server's rules say of a typed account (kind, code, code position,
// code width, name, pattern), kept in AccountInfo; all zero when it says nothing.
void ClassifyAccount(core::TdmBazaFB& dm, const QString& account);

// The tax offices (URZEDY) in the module's general-purpose list, on the code.
data::DataSet& OpenTaxOffices(TdmFBKartoteki& md, int code);

// The contractor's settlement account before template completion: the typed
// beginning up to the code position, the contractor's account marker and its
// code padded with "0" to codeDigits, by the pattern the rules gave.
QString ContractorSettlementAccount(const QString& typed, const core::TDaneOkoncie& rules, int code,
                                    const QString& marker, int codeDigits);

// The employee's settlement account before template completion. A pattern
// without "X": the employee-advance account with the code and the employee's
// mark when it shares the typed account's first three characters, else the
// typed beginning up to the code position and the code padded with "0" to the
// rules' width. A pattern with "X": the typed beginning, extended by the
// pattern with the employee's mark, up to the code position, and the code.
QString EmployeeSettlementAccount(const QString& typed, const core::TDaneOkoncie& rules, int code,
                                  const QString& advanceAccount);

} // namespace masterdata
