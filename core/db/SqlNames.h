#pragma once
// Checks for names that must be written into statement text (tables,
// sequences, procedures): only plain identifiers pass.

#include <QString>

namespace core {

bool isPlainIdentifier(const QString& name);
// Throws std::invalid_argument when the name is not a plain identifier.
const QString& checkedIdentifier(const QString& name);
// The zero date (30.12.1899) that stands for a missing date.
QDate ZeroDate();

} // namespace core
