#pragma once
// What the tests of the trade-side tables expect: the tables of their listings
// in the schema transcription, the columns and indexes each should have under
// the options in force (with the corrections these tests make to the
// transcription), the road a new database takes to them, and the fixtures.

#include "tests/support/SchemaExpected.h"
#include "tests/support/TestDb.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace schema {
class TdmStartBazy;
}

namespace tablestrade {

constexpr int kYear = 2024;

// The tables of the trade-side listings, as the transcription writes them
// (per-year tables with <YYYY>).
QStringList tradeTables();
// Those of them that the auxiliary step makes (not the transport-order definitions).
QStringList auxiliaryTables();

// The table-level items of a table's condition in the transcription.
QString tableCondition(const QString& written);

// The columns and indexes the table should have under the options now in
// force, with widths following the installation's settings and the
// corrections below applied.
std::vector<testsupport::ExpectedColumn> expectedColumns(const QString& written);
std::vector<testsupport::ExpectedIndex> expectedIndexes(const QString& written);

// Where these tests depart from the transcription, with the reason.
struct Correction {
    const char* table;
    const char* item;    // a column or an index name as transcribed
    const char* becomes; // the column or index name the system uses
    const char* reason;
};
// The item of a correction that changes the kind of a table, not a column.
inline constexpr const char* kTableKind = "<TABLE KIND>";
// The kinds such a correction names: a global temporary table whose rows end
// with the transaction, and one whose rows end with the connection.
inline constexpr const char* kTransactionRows = "GLOBAL TEMPORARY ON COMMIT DELETE ROWS";
inline constexpr const char* kConnectionRows = "GLOBAL TEMPORARY ON COMMIT PRESERVE ROWS";
const std::vector<Correction>& corrections();
// A required column the system puts in front of a transcribed table's
// columns, and a primary key it gives in place of the transcribed one.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* fbType;
    const char* reason;
};
const std::vector<AddedColumn>& addedColumns();
// A transcribed column the system makes wider, with its type.
struct WidenedColumn {
    const char* table;
    const char* column;
    const char* fbType;
    const char* reason;
};
const std::vector<WidenedColumn>& widenedColumns();
struct ChangedKey {
    const char* table;
    const char* columns; // "A;B"
    const char* reason;
};
const std::vector<ChangedKey>& changedKeys();

// A work table that no transcribed Part defines and the system makes, with
// its columns in order and why; each is a global temporary table.
struct MadeWorkTable {
    const char* table;
    const char* columns; // "A;B"
    const char* reason;
};
const std::vector<MadeWorkTable>& madeWorkTables();

// The road of a new database: the first start's tables (the price names among
// them, with their first row), then the full structure check's tables of the
// year and the auxiliary step.
void firstStartTables(core::TdmBazaFB& dm, schema::TdmStartBazy& start);
void structureCheckWithAuxiliaryStep(core::TdmBazaFB& dm, schema::TdmStartBazy& start);

// The database names a transcribed table gets on the road for kYear.
QStringList roadNames(const QString& written);

// Everything a run may change about the given tables: columns, indexes,
// triggers; and the values of all sequences.
QStringList snapshot(fb::Database& db, const QStringList& tables);

// The options of a profile that the trade listings test.
using Switches = std::vector<std::pair<const char*, int>>;
// Every option and value the trade listings test, switched off.
const Switches& allOff();
// Every one of them on (values at their largest), widths of the installation unchanged.
const Switches& maximal();
void applySwitches(const Switches& s);

// A copy of the bare database (the start-up tables only) for each test.
class BareDbTest : public testsupport::DbTest {
protected:
    QString templatePath() override { return testsupport::bareDatabase(); }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
};

} // namespace tablestrade
