#pragma once
// The names that grid printouts show beside a group value: goods groups
// (GRUPYAS by GRUPA) and routes (TRASY_LOG, TRASY by TRASA).

#include <QString>

namespace printing {

// The name of the value in that dictionary; empty for another table, a
// value it lacks, no connection or a refused read (the value then prints alone).
QString GroupNameOf(const QString& table, const QString& value);

} // namespace printing
