#pragma once
// The routines core::Save composes, private to core/writer: a writer outside
// it reaches them only as a save body, through the save it is given
// (save.refuseClosed, save.lockRegister, save.nextPosition), so that each of
// them runs under the seam's lock timeout, retry and one error channel.
// scripts/check-layering.sh refuses these names elsewhere.

#include "core/writer/RegisterPositions.h"

#include <QString>

namespace core {

// Throws ClosedMonthError when the period ("YYYY.MM") is closed, read in tr.
void EnsureMonthOpen(fb::Database& db, fb::Transaction& tr, const QString& period);

// Locks the register's row in tr (a register without a row locks the version
// row instead). A conflict with a save that ended meanwhile is retried; a row
// held past the transaction's lock timeout throws BusyError.
void LockRegisterRow(fb::Database& db, fb::Transaction& tr, int registerNo);
// Locks the register, then answers the last position + 1 read in tr.
int NextRegisterPosition(fb::Database& db, fb::Transaction& tr, int registerNo, const PositionSource& source);

} // namespace core
