#pragma once
// A contractor's bank accounts as the windows offer them: the payee account
// of BENEF first, then those of BENEF_KD by priority, highest first.

#include <QStringList>

namespace fb {
class Database;
}

namespace masterdata {

// The accounts trimmed, blank ones and repeats left out.
QStringList OfferedBankAccounts(fb::Database& db, int code);

// "CzyPytacOBank" of section "SPRZEDAZ": the own bank is always asked for.
bool AlwaysAsksOwnBank();

} // namespace masterdata
