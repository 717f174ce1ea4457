#pragma once
// Conditions and statements typed by operators (free conditions, user
// reports, the statement console). Running them is the feature, so they run
// as typed, under the operator's own account and roles, but always in a
// read-only transaction: a typed UPDATE or DELETE is refused by the server.
// The whole text goes to the change log first.

#include "platform/db/Statements.h"

#include <QString>
#include <functional>

namespace core {

class TdmBazaFB;

// Writes text to the change log (COROBIL) as operation, in consecutive rows
// of at most rowWidth characters when it is longer, in one transaction; the
// rows' times rise in the order of the pieces.
void LogLongText(TdmBazaFB& dm, const QString& operation, const QString& text, int rowWidth = 100);

// Runs a typed statement in a read-only transaction of the main connection
// and hands the open cursor to read. A refusal of the server (a statement that
// does not prepare, a write) is shown through the interaction layer with the
// server's text; answers whether it ran.
bool RunTypedStatement(TdmBazaFB& dm, const QString& operation, const QString& sql, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read);
// The same where the window names the refusal in words of its own: the
// message refusalText under refusalCaption with the error icon.
bool RunTypedStatement(TdmBazaFB& dm, const QString& operation, const QString& sql, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read, const QString& refusalText,
                       const QString& refusalCaption);
// A typed condition put after the system's own select: select + " WHERE (" + condition + ")".
bool RunTypedCondition(TdmBazaFB& dm, const QString& operation, const QString& select,
                       const QString& condition, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read);

} // namespace core
