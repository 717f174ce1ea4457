#pragma once
// Checks for names that must be written into statement text (tables,
// sequences, procedures): only plain identifiers pass.

#include <QString>

namespace core {

bool isPlainIdentifier(const QString& name);
// Throws std::invalid_argument when the name is not a plain identifier.
const QString& checkedIdentifier(const QString& name);
// A comma-separated list of plain column names (for a select list; with
// directions, for an ORDER BY: each name may be followed by ASC or DESC),
// given back as "A,B DESC". Anything else throws std::invalid_argument.
QString checkedColumnList(const QString& list, bool withDirections = false);
// The zero date (30.12.1899) that stands for a missing date.
QDate ZeroDate();

} // namespace core
