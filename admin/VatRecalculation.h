#pragma once
// An administrator's repair of the month's VAT.

#include "platform/db/Database.h"

namespace admin {

// The 23 % and 8 % VAT of the active period's registers recomputed from
// their net amounts (sales rows only where the 4 % columns hold amounts),
// one commit per register; null exchange differences of the payments zeroed
// where the installation asks for it.
void RecalculateVat23And8(fb::Database& db);

} // namespace admin
