#pragma once
// A purchase register with history: invoices already saved into register 5
// over the twelve months of a year, each with its four ledger lines and its
// settlement row, written by one EXECUTE BLOCK per batch on the server. The
// benchmarks of saves measure at several register sizes on databases filled
// by it.

#include "platform/db/Database.h"

#include <QString>

namespace benchsupport {

// Package numbers of the filled invoices start above this one, clear of the
// packages that saves draw and that raw baselines use.
constexpr int kFilledPackageBase = 500000000;

// Adds count invoices of year to register 5 (their ledger lines to FK_ + year,
// their settlement rows to ZAPLATY), spread over the months: invoice i goes
// to month i mod 12 + 1 at the next position of that month. The register
// holds no other rows of that year and register when this is called.
void FillPurchaseRegister(fb::Database& db, const QString& year, int count);

} // namespace benchsupport
