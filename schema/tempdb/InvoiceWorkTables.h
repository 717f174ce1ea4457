#pragma once
// The work tables of invoice entry in the per-user temporary database: the
// invoice header being entered (TEMP_RZAK) and the decree lines of a
// document (TEMP_DEKR5). One definition each, for every caller that
// prepares them.

#include "base/model/DefinicjaTabeli.h"

namespace schema {

// invoiceNumberLength: the declared length of the invoice-number domain.
TDefinicjaTabeli TempRzakDefinition(int invoiceNumberLength);
TDefinicjaTabeli TempDekr5Definition();

} // namespace schema
