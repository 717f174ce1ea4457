#pragma once
// The text of scripts and statements as the runners and the shared list send it.

#include <QString>
#include <QStringList>

namespace core {

// The statements of a script: each one ends at a "#".
QStringList SplitScript(const QString& script);
// The statement a stage sends for a procedure or trigger: the text and
// its signature comment. Other statements come back unchanged.
QString SignedStatement(const QString& statement);
// The statement text as the shared list query sets it: the ORDER BY clause on a line of its own.
QStringList ListSqlLines(const QString& sql);
// The procedure that takes and releases the document semaphore of a kind.
QString SemaphoreProcedure(int kind);

} // namespace core
