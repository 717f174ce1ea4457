#pragma once
// What the server plans for a statement, and the statements a routine
// prepares: for tests that keep statements off full scans of large tables.

#include "platform/db/Database.h"

#include <QString>
#include <functional>

namespace fb {

// The plan the server chooses for sql (named parameters allowed; nothing is
// run). The short form is "PLAN (R ORDER IDX)", one per cursor; the detailed
// one names each table with its access ("Table "REJZAK" as "R" Full Scan").
// A block reports the plans of all its statements; a called procedure is one
// line, without the plans of its body. With namedParams false the text goes
// to the server as it is (a block whose body names its variables ":X").
QString statementPlan(Database& db, Transaction& tr, const QString& sql, bool detailed = false,
                      bool namedParams = true);

// Called with the database and the text of every statement the access layer
// prepares (none when empty): lets a test collect the statements a routine
// runs. Not for the program's own use.
using PrepareTrace = std::function<void(Database& db, const QString& sql)>;
void setPrepareTrace(PrepareTrace trace);

} // namespace fb
