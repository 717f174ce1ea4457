#pragma once
// What the table-listing tests share: reading the transcription's conditions
// and width rules, the catalogue snapshot a second run must leave unchanged,
// and the default-profile cross-check.

#include "tests/support/SchemaExpected.h"

#include <QStringList>
#include <vector>

namespace fb {
class Database;
}

namespace testsupport {

// The items of a transcription condition (separated by " ; ").
QStringList conditionItems(const QString& condition);

// The width a rule of the definitions gives under the settings in force.
int ruleWidth(const QString& rule);
// A text column sized by a rule, not by a domain, follows the settings.
void applyWidthRule(ExpectedColumn& c);

// The table-level items ("table:", "registry:", "ensured:") of a table's
// condition in the transcription; throws for a table it does not hold.
QString tableLevelCondition(const QString& written);

// Appends the column, or one column per loaded-flag number where the name
// holds "<N>" (WCZYT1 .. WCZYTn).
void appendExpanded(const ExpectedColumn& c, std::vector<ExpectedColumn>& out);

// Columns, indexes and triggers of the given tables, sorted.
QStringList tablesSnapshot(fb::Database& db, const QStringList& tables);
// "sequence NAME=value" for each named sequence.
QStringList sequenceValues(fb::Database& db, const QStringList& sequences);
// The names of all user sequences.
QStringList userSequences(fb::Database& db);

// Of the written tables, those the transcription marks present under the
// default profile, and those the structure check creates under the options in
// force (by `condition`, the table-level condition of a written table); sorted.
QStringList tablesMarkedPresent(const QStringList& written);
QStringList tablesCreatedByStructureCheck(const QStringList& written, QString (*condition)(const QString&));

} // namespace testsupport
