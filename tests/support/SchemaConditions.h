#pragma once
// The conditions of the schema transcription (the `condition` column of
// tests/data/schema) evaluated with the system's own option functions, so that
// a test can tell which tables, columns and indexes an installation profile
// should have, for any profile it switches on.
//
// A condition is a list of items separated by " ; ":
//   when X          the column's or index's own option group
//   table: X        the definition condition of the whole table
//   registry: X     the ensure-table registry handles the name only under X
//   ensured: ...    how the table comes into existence (CheckedTables under X,
//                   full check, not in CheckedTables, on demand only, ...)
//   width: / note:  no condition
// X is an expression of option names: "A", "not A", "A or B", "A, B or C",
// "A and B", "any of A, B, C", "V is 2", "V is above 0", "V is 1 or more",
// "V is exactly 1", "A off".

#include <QString>

namespace testsupport {

// The current value of an option or profile value by its name (booleans as
// 0 or 1). Throws std::invalid_argument for a name the system does not know.
int optionValue(const QString& name);
// An option expression as above. Throws std::invalid_argument when it cannot be read.
bool expressionHolds(const QString& expression);

// Whether the column or index of this condition belongs to the table under the
// options now in force: the "when", "table:" and "registry:" items hold.
bool definedUnderProfile(const QString& condition);
// Whether the structure check's road (CheckedTables, the year tables,
// MYUSERS) creates the table of this condition under the options now in force.
bool createdByStructureCheck(const QString& condition);

} // namespace testsupport
