#pragma once
// The writer of an editing list: each row the list posts or deletes is
// written by a save of its own, a short read-write read-committed
// transaction on the list's database with the save's lock timeout, repeated
// on an update conflict. The list itself reads in its read-only transaction
// (data::OwnedList), so no read-write transaction outlives one row.
//
// A failure is thrown on, after the rollback, to the code that posted, as
// the statement's own error was when it ran in the list's transaction: the
// row keeps its edits and the window tells the operator as it did.

#include "core/writer/Save.h"
#include "platform/data/DataSet.h"

namespace core {

// The database must outlive the list.
data::DataSet::RowWriter SavedEdits(fb::Database& db, SaveOptions options = {});

} // namespace core
