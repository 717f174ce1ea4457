#pragma once
// The table part of the full structure check, for test databases: the
// definitions loaded, then every table the check ensures, in its order.

#include <QStringList>

namespace core {
class TdmBazaFB;
}
namespace schema {
class TdmStartBazy;
}

namespace testsupport {

// The tables the full structure check ensures by name, in its order: the names
// of CheckedTables sorted, the tables of the year and its neighbours (KARTAS
// Y and Y-1, MAGA Y to Y-2, KAMA Y and Y+1, INW Y, KINW Y, FK_ Y and Y-1, KS_GL
// Y, FKMIES Y, KONTA Y), then MYUSERS.
QStringList structureCheckTables(const schema::TdmStartBazy& start, int year);

// LoadDefinitions, then EnsureTable on dm for every table of
// structureCheckTables, under the options now in force.
void ensureStructureTables(core::TdmBazaFB& dm, schema::TdmStartBazy& start, int year);

} // namespace testsupport
