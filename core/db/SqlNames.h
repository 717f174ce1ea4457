#pragma once
// Checks for names that must be written into statement text (tables,
// sequences, procedures): only plain identifiers (fb::isPlainIdentifier) pass.

#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace core {

// Throws std::invalid_argument when the name is not a plain identifier.
const QString& checkedIdentifier(const QString& name);
// The year of a per-year name: exactly four ASCII digits whose table
// tablePrefix + year the database holds (read in the caller's transaction,
// or in one of its own). Throws std::invalid_argument otherwise.
QString checkedYear(fb::Database& db, fb::Transaction& tr, const QString& year,
                    const QString& tablePrefix = QStringLiteral("FK_"));
QString checkedYear(fb::Database& db, const QString& year,
                    const QString& tablePrefix = QStringLiteral("FK_"));
// A comma-separated list of plain column names (for a select list; with
// directions, for an ORDER BY: each name may be followed by ASC or DESC),
// given back as "A,B DESC". Anything else throws std::invalid_argument.
QString checkedColumnList(const QString& list, bool withDirections = false);

} // namespace core
