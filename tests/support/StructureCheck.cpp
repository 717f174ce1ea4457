/*
 * Turns the loaded definitions and a year into an ordered list of table names, then has the
 * start-up module ensure those tables one after another.
 */
#include "tests/support/StructureCheck.h"

#include "schema/checks/dStartBazy.h"

namespace testsupport {

QStringList structureCheckTables(const schema::TdmStartBazy& start, int year) {
    QStringList names = start.CheckedTables;
    std::sort(names.begin(), names.end());
    // With year 2024, y("MAGA", -2) gives MAGA2022.
    auto y = [year](const char* prefix, int delta) {
        return QString::fromLatin1(prefix) + QString::number(year + delta);
    };
    names << y("KARTAS", 0) << y("KARTAS", -1) << y("MAGA", 0) << y("MAGA", -1) << y("MAGA", -2)
          << y("KAMA", 0) << y("KAMA", 1) << y("INW", 0) << y("KINW", 0) << y("FK_", 0) << y("FK_", -1)
          << y("KS_GL", 0) << y("FKMIES", 0) << y("KONTA", 0) << QStringLiteral("MYUSERS");
    return names;
}

void ensureStructureTables(core::TdmBazaFB& dm, schema::TdmStartBazy& start, int year) {
    // Must come first: the list below is taken from start after its definitions are loaded.
    start.LoadDefinitions();
    for (const QString& name : structureCheckTables(start, year))
        start.EnsureTable(dm, name);
}

} // namespace testsupport
