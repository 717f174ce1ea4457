#pragma once
// What the tests of the accounting-side tables expect: the tables of their
// listings in the schema transcription, the columns and indexes each should
// have under the options in force (with the corrections these tests make to
// the transcription), and a fixture on a database as a first start leaves it.

#include "tests/support/SchemaExpected.h"
#include "tests/support/TestDb.h"

#include <QStringList>
#include <vector>

namespace tablesacc {

// The tables of the accounting-side listings, as the transcription writes them
// (per-year tables with <YYYY>, statement tables with <XXXX>).
QStringList accountingTables();

// Tables the transcription leaves to the implementer that the structure
// check creates all the same, with the reason.
struct MadeTable {
    const char* table;
    const char* reason;
};
const std::vector<MadeTable>& madeTables();

// The first column row of a table in the transcription (its table-level
// items); none for a table of madeTables().
QString tableCondition(const QString& written);
// The tables the transcription marks present under the default profile,
// with those of madeTables().
QStringList tablesMarkedPresent(const QStringList& written);

// The columns and indexes the table should have under the options now in
// force, with widths that follow the installation's settings and the
// corrections below applied.
std::vector<testsupport::ExpectedColumn> expectedColumns(const QString& written);
std::vector<testsupport::ExpectedIndex> expectedIndexes(const QString& written);

// Where these tests depart from the transcription: table.column and the type
// they expect instead, with the reason.
struct Correction {
    const char* table;
    const char* column;
    const char* fbType;
    const char* reason;
};
const std::vector<Correction>& corrections();

// Columns the system adds to a transcribed table: each is typed as the
// transcription types likeColumn of the same table.
struct Addition {
    const char* table;
    const char* column;
    const char* likeColumn;
    const char* reason;
    const char* fbType = nullptr; // its own type, when not the like column's
};
const std::vector<Addition>& additions();

// Indexes the system adds to a transcribed table, with the reason.
struct IndexAddition {
    const char* table;
    const char* index;
    const char* columns; // "A;B" in key order
    const char* reason;
};
const std::vector<IndexAddition>& indexAdditions();

// A copy of the bare database (no table but the start-up ones) for each test.
class BareDbTest : public testsupport::DbTest {
protected:
    QString templatePath() override { return testsupport::bareDatabase(); }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
};

} // namespace tablesacc
