#pragma once
// "Przelewy,Benef (DB)": the bank transfer orders with their invoice lists
// and the payee book of the older program, each step in one transaction of
// its own that empties and refills its tables.

#include "platform/db/Statements.h"

#include <QString>

namespace takeover {

class TakeOver;

// Runs the prepared look-up (parameter KOD) and tells whether the KOD that
// came back is the code.
bool CodeExists(fb::Query& lookup, qint64 code);

// The transfers dated from the day the user chooses ("Od jakiego dnia
// doczytać przelewy"); the transfers replaced free their invoices (NPRZEL of
// the settlement rows cleared, their invoice lists deleted) in the same
// transaction. False when the write was rolled back.
bool TakeOverTransfers(TakeOver& t);
// The payee book; the first row of a code wins.
bool TakeOverPayees(TakeOver& t);

} // namespace takeover
