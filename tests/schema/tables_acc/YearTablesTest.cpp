// The tables of a year (and of a user statement) built from one definition:
// two years side by side, each with its own key and index names, both as the
// transcription writes the family.
#include "schema/checks/dStartBazy.h"
#include "tests/schema/tables_acc/AccountingSchema.h"
#include "tests/support/Catalogue.h"

using namespace tablesacc;
using testsupport::Catalogue;

namespace {

// Each test starts from its own copy of the bare database, so the tables examined here are those
// its EnsureTable calls make.
class YearTables : public BareDbTest {};

// Index names are unique across a whole Firebird database, so two tables built from one definition
// can coexist only if the placeholder is filled in their index names too.
TEST_F(YearTables, TwoYearsStandSideBySideWithTheirOwnIndexNames) {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    struct Family {
        const char* written;
        const char* first;
        const char* second;
    } families[] = {
        {"FK_<YYYY>", "2023", "2024"},   {"FKMIES<YYYY>", "2023", "2024"}, {"KS_GL<YYYY>", "2023", "2024"},
        {"KONTA<YYYY>", "2023", "2024"}, {"INW<YYYY>", "2023", "2024"},    {"RWM_<XXXX>", "A001", "B002"},
    };
    // The part replaces the placeholder: FK_<YYYY> with 2023 gives FK_2023, RWM_<XXXX> with A001
    // gives RWM_A001.
    for (const Family& f : families)
        for (const char* part : {f.first, f.second})
            start.EnsureTable(dm(), testsupport::fillPlaceholder(QString::fromLatin1(f.written),
                                                                 QString::fromLatin1(part)));
    EXPECT_EQ(ui().messages(), QStringList());

    // Read only after both tables of each family exist, so damage done to the first by making the
    // second would show.
    const Catalogue catalogue = Catalogue::read(db());
    for (const Family& f : families) {
        const QString written = QString::fromLatin1(f.written);
        QStringList indexNames[2];
        int i = 0;
        for (const char* part : {f.first, f.second}) {
            const QString table = testsupport::fillPlaceholder(written, QString::fromLatin1(part));
            // The expected lists are looked up by the written name; the part is passed along to
            // fit them to this table.
            EXPECT_EQ(testsupport::compareTable(catalogue, table, expectedColumns(written),
                                                expectedIndexes(written), QString::fromLatin1(part)),
                      QStringList());
            // Key indexes are skipped, so the name checks below cover the others only. A table
            // without an entry leaves its list empty, and those checks then pass with nothing to
            // compare.
            if (auto ix = catalogue.indexes.find(table); ix != catalogue.indexes.end())
                for (const auto& x : ix->second)
                    if (!x.primaryKey) indexNames[i] << x.name;
            ++i;
        }
        // Named indexes carry their year (or statement): none is shared by the two tables.
        for (const QString& n : indexNames[0])
            EXPECT_FALSE(indexNames[1].contains(n)) << n.toStdString();
        for (const QString& n : indexNames[0])
            EXPECT_TRUE(n.contains(QString::fromLatin1(f.first))) << n.toStdString();
        for (const QString& n : indexNames[1])
            EXPECT_TRUE(n.contains(QString::fromLatin1(f.second))) << n.toStdString();
    }
}

TEST_F(YearTables, ALedgerOfAnOlderBuildGainsThePairedInvoiceColumnAndKeepsItsLines) {
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), QStringLiteral("FK_2023"));
    // The ledger as a build before the paired-invoice column made it, with a line.
    exec(QStringLiteral("ALTER TABLE FK_2023 DROP NR_PKFA"));
    exec(QStringLiteral("INSERT INTO FK_2023 (KLUCZ, REJ, NR_DOWODU) VALUES (1, 40, 'PK/1')"));
    // Stops here if the column is still there, since the second EnsureTable would then prove
    // nothing.
    ASSERT_FALSE(
        schematest::columnNames(db(), QStringLiteral("FK_2023")).contains(QStringLiteral("NR_PKFA")));

    // The same object has already ensured this table once; the call must still look at it again
    // and add the column.
    start.EnsureTable(dm(), QStringLiteral("FK_2023"));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(testsupport::compareTable(Catalogue::read(db()), QStringLiteral("FK_2023"),
                                        expectedColumns(QStringLiteral("FK_<YYYY>")),
                                        expectedIndexes(QStringLiteral("FK_<YYYY>")), QStringLiteral("2023")),
              QStringList());
    // The number has 31 characters; Firebird refuses a value too long for its column, so a
    // narrower column would fail here.
    exec(QStringLiteral("UPDATE FK_2023 SET NR_PKFA = 'FZ/2023/000123/ODDZ-POLUDNIE/XY' WHERE KLUCZ = 1"));
    // Expecting exactly one row also shows that the old line was neither lost nor doubled.
    EXPECT_EQ(schematest::rows(db(), QStringLiteral("SELECT NR_DOWODU, NR_PKFA FROM FK_2023")),
              QStringList{"PK/1|FZ/2023/000123/ODDZ-POLUDNIE/XY"});
}

} // namespace
