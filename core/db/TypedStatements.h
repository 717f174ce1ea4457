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
// The same rows written in the caller's transaction of the main connection,
// for work whose log belongs with it: they stand or fall with that work.
void LogLongText(TdmBazaFB& dm, fb::Transaction& tr, const QString& operation, const QString& text,
                 int rowWidth = 100);
// LogLongText for a statement about to be read: a log that cannot be
// written does not stop the read it records.
void LogStatementToRead(TdmBazaFB& dm, const QString& operation, const QString& sql);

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
// Why typed text may not run as typed, in words for the operator; empty when
// it may. Refused: a control character other than a tab or a line end (a line
// feed, or a carriage return before one), and a generator advanced (GEN_ID,
// NEXT VALUE FOR), which no read-only transaction takes back. Quoted texts,
// quoted names and comments do not count. RunTypedStatement refuses such text.
QString TypedTextRefusal(const QString& text);

// Whether a typed condition stays one expression when it is put between
// parentheses: its parentheses close only what it opened, outside quoted
// texts, quoted names and comments, and every quote and comment ends. A line
// comment ends at a line feed or a carriage return, as the server ends it.
bool IsSelfContainedCondition(const QString& text);

// Why a typed condition may not run: TypedTextRefusal, or the text does not
// stay one expression. Empty when it may.
QString TypedConditionRefusal(const QString& condition);

// For a statement that holds condition between parentheses of its own: when
// TypedConditionRefusal refuses the condition, logs the statement all the
// same, shows the refusal and answers true; false when it may run.
bool RefusedTypedCondition(TdmBazaFB& dm, const QString& operation, const QString& sql,
                           const QString& condition);

// A typed condition put after the system's own select:
// select + " WHERE (" + condition + "\n)", the line break ending a line comment
// of the condition. A condition TypedConditionRefusal refuses is logged and
// refused with its words.
bool RunTypedCondition(TdmBazaFB& dm, const QString& operation, const QString& select,
                       const QString& condition, const fb::Params& params,
                       const std::function<void(fb::Query&)>& read);

} // namespace core
