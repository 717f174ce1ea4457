#pragma once
// The purchase VAT registers of a month taken over into REJZAK (the DOS
// version's "ZEZAK<n>.DBF" of every purchase register, or the later
// version's "REJZAK.DB"), and the per-register files the user picks, taken
// into REJZAK or REJSPRZ.

#include "platform/db/Statements.h"
#include "takeover/items/SalesRegister.h"

#include <QStringList>

namespace takeover {

class TakeOver;

// The values of a row of the purchase insert; the 23 % and 8 % columns only
// where the period has those rates.
fb::Params PurchaseRegisterValues(const TPolaRz& r, const QString& period, bool newVatRates);
// The columns the purchase insert binds: the names of those values.
QStringList PurchaseRegisterColumns(bool newVatRates);
// Binds the row and runs the prepared REJZAK insert (the server's text shown
// when refused).
void WritePurchaseRegisterRow(fb::Query& insert, const TPolaRz& r, const QString& period, bool newVatRates);

// The purchase registers of a month (1 to 13): dBase every existing
// "ZEZAK<n>.DBF", n 1 to 200, of a register whose TYP holds "Z"; Paradox its
// "REJZAK.DB". No file: nothing changes. The month is emptied and refilled
// in one transaction, refused when closed; then, for dBase, the purchase
// packages are linked. Answers false when rolled back.
bool TakeOverPurchaseRegisterMonth(TakeOver& t, int month);

// One register's file of a month for the items "ZEZAKI": kind 1 into REJZAK,
// 2 into REJSPRZ. Rows already there are replaced only when the user agrees.
// Answers false when rolled back.
bool TakeOverRegisterFile(TakeOver& t, int month, int registerNo, int kind);

// The registers of "REJESTRY.DBF" of the data folder whose TYP holds letter,
// as the list offers them: the number right-aligned to three, the name, the TYP.
QStringList RegisterFileChoices(TakeOver& t, QChar letter);

} // namespace takeover
