// The external functions procedures call, declared without hiding the
// server's built-in ones.
#include "schema/procedures/Udfs.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

using namespace schematest;

namespace {

// Reads the external functions a database declares from RDB$FUNCTIONS and compares them by name
// with one fixed list. One test repeats the declaration on a complete database and then calls the
// functions from PSQL, the other restores a single dropped function.
class Udfs : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    QStringList declared() {
        return rows(db(), QStringLiteral("SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS ORDER BY 1"));
    }
};

// Kept in name order, because declared() sorts by name and the list comparison depends on order.
const QStringList kDeclared = {"DIV", "I64ROUND", "LTRIM", "RTRIM", "STRLEN", "SUBSTR", "SUBSTRLEN"};

TEST_F(Udfs, ANewDatabaseHasThemAndTheyAreCallableFromPsql) {
    EXPECT_EQ(declared(), kDeclared); // declared when the database was created
    schema::DeclareStandardUdfs(dm(), true);
    EXPECT_EQ(declared(), kDeclared);
    EXPECT_EQ(ui().messages(), QStringList());

    // SUBSTR takes a start and an end position, SUBSTRLEN a start and a length, so (2, 4) and (2,
    // 3) both give "bcd". I64ROUND takes -12345.5 up to -12345, whereas ROUND takes -2.675 away
    // from zero to -2.68.
    const QStringList r = rows(
        db(),
        QStringLiteral(
            "EXECUTE BLOCK RETURNS (A VARCHAR(20), B INTEGER, C VARCHAR(20), D VARCHAR(20), E VARCHAR(20), "
            "F DOUBLE PRECISION, G NUMERIC(18,4), H NUMERIC(18,2), I NUMERIC(18,2)) AS BEGIN "
            "A = SUBSTR('abcdef', 2, 4); B = STRLEN('abcd'); C = SUBSTRLEN('abcdef', 2, 3); "
            "D = RTRIM('ab  ') || '|'; E = LTRIM('  ab'); F = DIV(7, 2); G = I64ROUND(267.5); "
            "H = ROUND(-2.675, 2); I = I64ROUND(-12345.5) / 100; SUSPEND; END"));
    EXPECT_EQ(r, QStringList{"bcd|4|bcd|ab||ab|3|268.0000|-2.68|-123.45"});
}

TEST_F(Udfs, OnlyTheMissingOneIsDeclared) {
    exec(QStringLiteral("DROP EXTERNAL FUNCTION SUBSTRLEN"));
    EXPECT_FALSE(declared().contains(QStringLiteral("SUBSTRLEN")));
    schema::DeclareStandardUdfs(dm(), false);
    EXPECT_EQ(declared(), kDeclared);
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
