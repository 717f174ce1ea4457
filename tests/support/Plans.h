#pragma once
// Plans of the statements a save runs, read from the server: the guard that
// no save reads a table that grows with the company's history from end to end.
//
// A statement's plan is asked of the server by preparing it. Firebird 3
// answers a procedure call with one line for the call and nothing of its
// body, so each procedure reached (named in a statement, or called by
// another procedure or a trigger, as RDB$DEPENDENCIES records) is prepared
// again as an EXECUTE BLOCK with the same parameters, declarations and body,
// whose plan lists every statement of the body. A trigger is prepared the
// same way, its NEW and OLD columns turned into block parameters of the
// columns' types. Every trigger of each table a statement writes is read.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Whether a table grows with the company's history: registers, ledger lines
// and their monthly balances, settlements, cash, currency and bank lines,
// transfers, notes, stock documents and movements, change logs.
bool growsWithHistory(const QString& table);

// The tables a detailed plan reads by a full scan.
QStringList fullScans(const QString& detailedPlan);
// The indexes a detailed plan walks from end to end (an order taken from an
// index without bounds): the whole table is visited in that order.
QStringList fullIndexScans(const QString& detailedPlan);

// The procedure (trigger) as an EXECUTE BLOCK whose plan is that of its body.
QString procedureAsBlock(fb::Database& db, fb::Transaction& tr, const QString& procedure);
QString triggerAsBlock(fb::Database& db, fb::Transaction& tr, const QString& trigger);

// The statements, the bodies of the procedures they reach and of the
// triggers of the tables they write, with those of the procedures these
// call in turn: each full scan of a table that grows with history, as
// "object: TABLE", and each walk of such a table's whole index, as
// "object: TABLE (index NAME)" (the object is the statement's text or "procedure NAME",
// "trigger NAME"). A statement, procedure or trigger the server refuses to
// prepare is named with the server's text. visited, when given, gets the
// label of every statement, procedure and trigger read.
QStringList historyScans(fb::Database& db, fb::Transaction& tr, const QStringList& statements,
                         QStringList* visited = nullptr);

} // namespace testsupport
