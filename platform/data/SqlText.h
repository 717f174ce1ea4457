#pragma once
// Reading the ORDER BY clause of a statement held as lines. The keyword is
// recognised as a keyword: inside a name (ZORDER, ORDER_NO), quoted text,
// a comment or a parenthesised sub-select it does not count.

#include <QStringList>

namespace data {

struct SqlPos {
    int line = -1;   // index of the line, -1 when not found
    int column = -1; // position of the "O" of ORDER in that line
    bool found() const { return line >= 0; }
};

// Where the statement's own ORDER BY begins.
SqlPos findOrderBy(const QStringList& lines);

// The statement without its ORDER BY clause: the line holding the keyword
// keeps the text before it (and is dropped when nothing but blanks is left);
// the lines after it are dropped. Lines without the clause come back as they are.
QStringList withoutOrderBy(const QStringList& lines);

// The statement's own ORDER BY clause as one line ("ORDER BY NAZWA DESC"),
// its lines joined by blanks; empty when there is none.
QString orderByClause(const QStringList& lines);

// The entries of the ORDER BY list, each the first word of its item
// ("NAZWA DESC" gives NAZWA); empty when there is no ORDER BY.
QStringList orderByEntries(const QStringList& lines);

// A name as it may be written into a statement: plain identifiers as they
// are, anything else in double quotes with inner quotes doubled.
QString quotedName(const QString& name);

} // namespace data
