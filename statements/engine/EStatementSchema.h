#pragma once
// The ministry's published schemas of the e-financial statement (structures
// of 2018-07-09), built into the program: the code list of each pattern is
// made from them, and a file is checked against them before it is written.
// Nothing is ever fetched: every schema address resolves to the built-in copy.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace statements {

// The published address of the root schema a pattern's file must satisfy
// ("MIKRO": revision 1-2; "MALA", "INNA": revision 1-0).
QString EStatementSchemaAddress(const QString& pattern);

// The items of the pattern's balance sheet and income statement as
// "BIL;" + code and "RWP;" + code, one a line.
QString EStatementCodeList(const QString& pattern);

// The list of the code-mapping tab: a head line holding "*" for the balance
// sheet and for the income statement, then code + ";" + the schema's own
// description of each item.
QStringList EStatementCodeLines(const QString& pattern);

// What keeps the document from the pattern's schema, named in Polish as the
// user enters it (one problem a line); empty when the document is valid.
QStringList EStatementProblems(const QByteArray& xml, const QString& pattern);

} // namespace statements
