// Ensuring tables through the schema module: the registry of names and
// prefixes, key sequences and insert triggers, per-year index sets, and the
// order in which the definitions are loaded.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QFile>

using namespace schema;
using namespace schematest;

namespace {

// Key column and a few others; enough for every registered shape tested here.
void keyedTable(TDefinicjaTabeli& d, const QString& key = QStringLiteral("KLUCZ")) {
    // Key columns in these tests are added with a last argument of 1 and the other columns with 0.
    // The caller passes the key's name because some registered tables use another one, such as ID
    // for GRUPYGL or KOD for KARTOD.
    d.AddField(key, ftInteger, 0, 1);
    d.AddField(QStringLiteral("NAZWA"), ftString, 30, 0);
    // The index name is left empty for the primary key. The column given here is the one that the
    // primaryKey helper reports back in the tests below.
    d.AddIndex(QString(), key, ixPrimaryKey);
}

// Each test gives the module a definition with Define, asks for a table with EnsureTable, and then
// reads the server's catalogue or inserts rows to see what was made. The definition is stored
// under the table name or, for yearly tables, under the family's prefix, so FK_2024 is built from
// FK_.
class EnsureTable : public testsupport::DbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    // The base class sets up the database first, and the module is created after it. TearDown goes
    // the other way round, so the module never outlives what the base class provides.
    void SetUp() override {
        DbTest::SetUp();
        start_ = std::make_unique<TdmStartBazy>();
    }
    void TearDown() override {
        start_.reset();
        DbTest::TearDown();
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    TdmStartBazy& start() { return *start_; }
    // The table must have a column named KLUCZ. Sorting by it makes the result independent of the
    // order in which the server stores the rows, and rows() returns the numbers as text.
    QStringList keys(const QString& table) {
        return rows(db(), QStringLiteral("SELECT KLUCZ FROM ") + table + QStringLiteral(" ORDER BY 1"));
    }
    std::unique_ptr<TdmStartBazy> start_;
};

// The sequence stands at 0 once the table is made, and the trigger takes the next value, so the
// first row gets 1.
TEST_F(EnsureTable, AGenericTableDrawsItsKeysFromItsOwnSequence) {
    keyedTable(start().Define(QStringLiteral("LICZNIKDOK")));
    start().EnsureTable(QStringLiteral("LICZNIKDOK"));
    EXPECT_EQ(sequenceValue(db(), QStringLiteral("GNKL_LICZNIKDOK")), 0);
    exec(QStringLiteral("INSERT INTO LICZNIKDOK (NAZWA) VALUES ('a')"));
    exec(QStringLiteral("INSERT INTO LICZNIKDOK (KLUCZ, NAZWA) VALUES (77, 'b')")); // the trigger decides
    // The second insert supplied 77, yet the row carries 2: the trigger replaces a given key
    // instead of filling in just the missing ones.
    EXPECT_EQ(keys(QStringLiteral("LICZNIKDOK")), (QStringList{"1", "2"}));

    // Ensuring again keeps the sequence where it stands and the trigger as it was.
    const QStringList before =
        snapshot(db(), QStringLiteral("LICZNIKDOK"), {QStringLiteral("GNKL_LICZNIKDOK")});
    // The snapshot covers the table together with its sequence, so a trigger made differently or a
    // sequence set back would both show up in the comparison.
    start().EnsureTable(QStringLiteral("LICZNIKDOK"));
    EXPECT_EQ(snapshot(db(), QStringLiteral("LICZNIKDOK"), {QStringLiteral("GNKL_LICZNIKDOK")}), before);
    // A sequence put back to 0 by the second call would draw 1 again here and collide with the
    // primary key. The expected 3 shows that numbering went on from 2.
    exec(QStringLiteral("INSERT INTO LICZNIKDOK (NAZWA) VALUES ('c')"));
    EXPECT_EQ(keys(QStringLiteral("LICZNIKDOK")), (QStringList{"1", "2", "3"}));
    // An empty message list means that the whole run stayed silent towards the user. Most tests in
    // this suite end with this check, so a problem that is merely reported still fails them.
    EXPECT_EQ(ui().messages(), QStringList());
}

// The insert trigger of this table does more than number the rows: it also overwrites the archive
// and import flags and the operator, and it fills in the time of entry.
TEST_F(EnsureTable, ASettlementRowIsNeverArchivedWhenWritten) {
    TDefinicjaTabeli& d = start().Define(QStringLiteral("ZAPLATY"));
    keyedTable(d);
    d.AddField(QStringLiteral("WSK_ARCH"), ftInteger, 0, 0);
    d.AddField(QStringLiteral("OPERATOR"), ftString, 4, 0);
    d.AddField(QStringLiteral("DATA_WPISU"), ftDateTime, 0, 0);
    d.AddField(QStringLiteral("WCZYTANO"), ftInteger, 0, 0);
    start().EnsureTable(QStringLiteral("ZAPLATY"));
    start().EnsureTable(QStringLiteral("ZAPLATY")); // a second structure check keeps the same trigger

    // The values are chosen to differ from what the trigger writes: 5, 3 and 'XX' must turn into
    // 0, 0 and the connected user. Zeros here would prove nothing.
    exec(
        QStringLiteral("INSERT INTO ZAPLATY (NAZWA, WSK_ARCH, WCZYTANO, OPERATOR) VALUES ('f', 5, 3, 'XX')"));
    exec(QStringLiteral("INSERT INTO ZAPLATY (NAZWA, WSK_ARCH) VALUES ('g', 1)"));
    // The columns of a row are joined with a bar, so 1|0|0|SYSDBA|1 reads as key 1, both flags
    // cleared, the operator, and 1 for a date that is present. No statement supplied DATA_WPISU.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ, WSK_ARCH, WCZYTANO, OPERATOR, DATA_WPISU IS NOT NULL "
                                        "FROM ZAPLATY ORDER BY 1")),
              (QStringList{"1|0|0|SYSDBA|1", "2|0|0|SYSDBA|1"}));
    // The table was ensured twice, so a count of 1 shows that the second call added no other
    // trigger. The check is an ASSERT because the next line takes the first element, which an
    // empty list does not have.
    ASSERT_EQ(triggers(db(), QStringLiteral("ZAPLATY")).size(), 1);
    EXPECT_TRUE(triggers(db(), QStringLiteral("ZAPLATY")).first().startsWith(QStringLiteral("TRI_ZAPLATY|")));
    EXPECT_EQ(ui().messages(), QStringList());
}

// One definition under the prefix FK_ serves both years. Their keys start above the number stored
// in the version row, and their indexes come from a fixed set for the family.
TEST_F(EnsureTable, AYearlyLedgerContinuesAfterTheVersionRowsValue) {
    TDefinicjaTabeli& d = start().Define(QStringLiteral("FK_"));
    d.AddField(QStringLiteral("KLUCZ"), ftInteger, 0, 1);
    // PACZKA_WB: a default installation keeps the statement batches, and their index with them.
    for (const char* f : {"NR_PACZKI", "NR_PACZKI2", "REJ", "LP_REJ", "KOD", "WCZYTANO", "PACZKA_WB"})
        d.AddField(QString::fromLatin1(f), ftInteger, 0, 0);
    // The index set built for the ledger needs its columns to exist, since the server refuses an
    // index on a column that the table lacks. Dropping a name from these lists can therefore make
    // EnsureTable fail on an index.
    for (const char* f : {"ROKMC", "KONTO", "NR_DOWODU", "NUMFAK"})
        d.AddField(QString::fromLatin1(f), ftString, 20, 0);
    d.AddField(QStringLiteral("DATA"), ftDate, 0, 0);
    d.AddField(QStringLiteral("DATA_FAKTURY"), ftDate, 0, 0);
    d.AddIndex(QString(), QStringLiteral("KLUCZ"), ixPrimaryKey);
    // This index must not reach the server: the family's own set takes the place of what the
    // definition lists. The exact comparison of names further down would fail if it were created.
    d.AddIndex(QStringLiteral("idx_zastapiony"), QStringLiteral("KOD"), ixCaseInsensitive);
    // The row is stored before the tables are ensured, so that the starting value is there when
    // they are made. With 5000 in INIC_GEN_FK, the two inserts below receive 5001 and 5002.
    exec(QStringLiteral(
        "INSERT INTO WERSJA (LP, WERSJABAZY, DATA, INIC_GEN_FK) VALUES (1, 'x', '2024-01-01', 5000)"));

    // The second year is ensured before anything is inserted into the first, so the expected 5001
    // also shows that adding FK_2023 did not shift the numbering of FK_2024.
    start().EnsureTable(QStringLiteral("FK_2024"));
    start().EnsureTable(QStringLiteral("FK_2023"));
    exec(QStringLiteral("INSERT INTO FK_2024 (KOD, WCZYTANO) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO FK_2024 (KOD, WCZYTANO) VALUES (2, 1)"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ, WCZYTANO FROM FK_2024 ORDER BY 1")),
              (QStringList{"5001|0", "5002|0"}));
    EXPECT_EQ(triggers(db(), QStringLiteral("FK_2024")).size(), 1);

    // The two years side by side, each with its own index names.
    const char* suffixes[] = {"FkData",     "FkKod",     "FkKonto",    "FkKontoDF",  "FkKontoData",
                              "FkKontoMce", "FkPaczka",  "FkPaczka2",  "FkPaczkaWB", "FkRR",
                              "FkRej",      "FkRejData", "FkRejDowod", "FkRejLp"};
    for (const char* year : {"2023", "2024"}) {
        // An entry consists of the index name, a bar and the columns, as in idx_KONTA2023|NAZWA.
        // The part before the first bar is enough here.
        QStringList names;
        for (const QString& ix : indexes(db(), QStringLiteral("FK_") + QString::fromLatin1(year)))
            names << ix.section(u'|', 0, 0);
        QStringList expected;
        for (const char* s : suffixes)
            expected << QStringLiteral("idx_") + QString::fromLatin1(year) + QString::fromLatin1(s);
        // The list read from the server is compared as it comes and just the expected one is
        // sorted, so the indexes helper has to return its entries in name order.
        std::sort(expected.begin(), expected.end());
        // The lists must be equal, so a surplus index fails the test just as a missing one does.
        EXPECT_EQ(names, expected) << year;
        EXPECT_EQ(primaryKey(db(), QStringLiteral("FK_") + QString::fromLatin1(year)),
                  QStringLiteral("KLUCZ"));
    }
    EXPECT_EQ(ui().messages(), QStringList());
}

// Index names are unique within a whole Firebird database, not per table, so two years of one
// family can stand side by side only if the year is part of each name.
TEST_F(EnsureTable, EachYearOfAFamilyGetsItsOwnIndexNames) {
    // This definition has no index at all, not even a primary key. Both the key on KONTO and the
    // index on NAZWA that are expected below come from the module.
    TDefinicjaTabeli& k = start().Define(QStringLiteral("KONTA"));
    k.AddField(QStringLiteral("KONTO"), ftString, 20, 1);
    k.AddField(QStringLiteral("NAZWA"), ftString, 50, 0);
    TDefinicjaTabeli& m = start().Define(QStringLiteral("MAGA"));
    keyedTable(m);
    // These columns are needed by the index set of the stock documents. The _KDNF index alone
    // spans eleven of them, from ROKMC to ASORT.
    for (const char* f : {"WCZYTANO", "TYPM", "ROBR", "NR_PACZKI", "KOD", "REJ", "TYPS", "TYPZ", "FANO",
                          "BYLO", "LP", "KOD_VAT", "TYPP", "TRASA_LOG", "PN", "NR_PACZKI2"})
        m.AddField(QString::fromLatin1(f), ftInteger, 0, 0);
    for (const char* f : {"ROKMC", "MAGAZYN", "ASORT", "PARTIA", "NUMFAK", "NR_ZAMOW", "RODZ_DOK", "NR_DOK",
                          "NR_WZ", "NR_ZLEC", "KIERUNEK", "GRUPA_AS"})
        m.AddField(QString::fromLatin1(f), ftString, 20, 0);
    for (const char* f : {"DATA_FAKTURY", "DATA_PART", "DATA_DWP", "DATA_WAZNOSCI"})
        m.AddField(QString::fromLatin1(f), ftDate, 0, 0);

    for (const char* t : {"KONTA2023", "KONTA2024", "MAGA2023", "MAGA2024"})
        start().EnsureTable(QString::fromLatin1(t));

    // The primary key is not among the entries returned by indexes, so this list holds a single
    // one. The key is read separately with primaryKey.
    EXPECT_EQ(indexes(db(), QStringLiteral("KONTA2023")), QStringList{"idx_KONTA2023|NAZWA"});
    EXPECT_EQ(indexes(db(), QStringLiteral("KONTA2024")), QStringList{"idx_KONTA2024|NAZWA"});
    EXPECT_EQ(primaryKey(db(), QStringLiteral("KONTA2024")), QStringLiteral("KONTO"));
    // The stock set is sampled, not compared in full. The three samples cover the three ways the
    // year enters a name: im2023_KDNF, ima2023_R7 and MAGA2023_IDX1.
    for (const char* y : {"2023", "2024"}) {
        const QStringList ix = indexes(db(), QStringLiteral("MAGA") + QString::fromLatin1(y));
        EXPECT_TRUE(ix.contains(
            QStringLiteral("im") + QString::fromLatin1(y) +
            QStringLiteral("_KDNF|ROKMC;TYPZ;TYPS;KOD;DATA_FAKTURY;NUMFAK;MAGAZYN;BYLO;LP;KOD_VAT;ASORT")))
            << y;
        EXPECT_TRUE(ix.contains(QStringLiteral("ima") + QString::fromLatin1(y) +
                                QStringLiteral("_R7|KOD;NUMFAK;ASORT")))
            << y;
        EXPECT_TRUE(ix.contains(QStringLiteral("MAGA") + QString::fromLatin1(y) +
                                QStringLiteral("_IDX1|ROKMC;MAGAZYN;TYPM;ASORT;DATA_DWP")))
            << y;
    }
    // All years of stock documents draw from one sequence: keys stay unique across years.
    exec(QStringLiteral("INSERT INTO MAGA2023 (NAZWA) VALUES ('a')"));
    exec(QStringLiteral("INSERT INTO MAGA2024 (NAZWA) VALUES ('b')"));
    exec(QStringLiteral("INSERT INTO MAGA2023 (NAZWA) VALUES ('c')"));
    // The inserts alternate between the years. With a sequence per table, MAGA2023 would hold 1
    // and 2 and MAGA2024 would hold 1. UNION ALL keeps such a repeated key visible as 1, 1, 2,
    // whereas a plain UNION would merge it away.
    EXPECT_EQ(rows(db(), QStringLiteral(
                             "SELECT KLUCZ FROM MAGA2023 UNION ALL SELECT KLUCZ FROM MAGA2024 ORDER BY 1")),
              (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

// Having a sequence and having a trigger are separate decisions: FAZAL gets a sequence without a
// trigger, while KARTOD gets neither.
TEST_F(EnsureTable, TheRegistryDecidesSequenceAndTrigger) {
    struct Case {
        const char* table;
        const char* keyColumn;
        // The name cannot be derived from the table in every case: KARTAS_BMP uses GNKL_KBMP and
        // MYUSERS uses GEN_IDUZ.
        const char* sequence; // empty: none is made
        bool trigger;
    } cases[] = {
        {"ZZAMSPRZ", "KLUCZ", "GNKL_ZZAMSPRZ", false},
        {"REJWZ", "KLUCZ", "GNKL_REJWZ", false},
        {"REJZAK", "NR_PACZKI", "", false},
        {"KARTOD", "KOD", "", false},
        {"FAZAL", "KLUCZ", "GNKL_FAZAL", false},
        {"KARTAS_BMP", "KLUCZ", "GNKL_KBMP", false},
        {"GRUPYGL", "ID", "GNKL_GRUPYGL", true},
        {"CECHY", "ID_CECHY", "GNKL_CECHY", true},
        {"UPR_KTODGK", "ID_KTODGK", "GNKL_UPR_KTODGK", true},
        {"MYUSERS", "IDUZ", "GEN_IDUZ", false},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromLatin1(c.table);
        keyedTable(start().Define(t), QString::fromLatin1(c.keyColumn));
        start().EnsureTable(t);
        // Finding both columns proves that the table itself was made. Otherwise the cases that
        // expect no sequence and no trigger would pass on a table that does not exist.
        EXPECT_EQ(columnNames(db(), t).size(), 2) << c.table;
        if (*c.sequence) {
            EXPECT_TRUE(sequenceExists(db(), QString::fromLatin1(c.sequence))) << c.table;
        }
        // This matters just for the cases with an empty sequence name: for them, the default name
        // GNKL_ plus the table must not exist. For the others the left side is false and the check
        // passes.
        EXPECT_FALSE(*c.sequence == 0 && sequenceExists(db(), QStringLiteral("GNKL_") + t)) << c.table;
        EXPECT_EQ(triggers(db(), t).size(), c.trigger ? 1 : 0) << c.table;
        if (c.trigger) {
            // The key is left out, so the trigger has to supply it. The table has no other row,
            // and its new sequence gives 1.
            exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (NAZWA) VALUES ('x')"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT ") + QString::fromLatin1(c.keyColumn) +
                             QStringLiteral(" FROM ") + t)
                          .toInt(),
                      1)
                << c.table;
        }
    }
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(EnsureTable, NamesItDoesNotHandleChangeNothing) {
    // Unknown, with a point, under a switched-off option, or with no definition loaded.
    QFile(folder() + QStringLiteral("nieDavuv.dat")).open(QIODevice::WriteOnly);
    // These four do have a definition, so something else must be the reason that they are passed
    // over. ZAPLATY gets none on purpose: it is a registered name, and its missing definition is
    // what stops it.
    for (const char* t : {"NIEZNANA", "DEFBILRA", "KARTA_SK", "KINW2024"})
        keyedTable(start().Define(QString::fromLatin1(t)));
    for (const char* t : {"NIEZNANA", "DEFBILRA", "KARTA_SK", "KINW2024", "ZAPLATY", "X.Y"})
        start().EnsureTable(QString::fromLatin1(t));
    // A table that was not made yields no row, so the empty list covers all five names in one
    // query.
    EXPECT_EQ(rows(db(), QStringLiteral(
                             "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN "
                             "('NIEZNANA','DEFBILRA','KARTA_SK','KINW2024','ZAPLATY')")),
              QStringList());

    // The option switched on lets the loyalty-card table through.
    core::setProfileOption(QStringLiteral("UsesLoyaltyCards"), true);
    // The definition stored earlier is used again and just the option has changed, which shows
    // that the option alone held the table back.
    start().EnsureTable(QStringLiteral("KARTA_SK"));
    EXPECT_EQ(columnNames(db(), QStringLiteral("KARTA_SK")).size(), 2);
}

// INW2024 and INW_KOP are both built from the definition INW, but the copy takes over its columns
// without any key or index.
TEST_F(EnsureTable, AnInventoryCopyHasNoKeyWhateverYearCameBefore) {
    TDefinicjaTabeli& d = start().Define(QStringLiteral("INW"));
    keyedTable(d);
    for (const char* f : {"ROKMC", "MAGAZYN", "ASORT", "LOKALIZACJA", "PARTIA"})
        d.AddField(QString::fromLatin1(f), ftString, 20, 0);
    d.AddField(QStringLiteral("DATA_INW"), ftDate, 0, 0);
    start().EnsureTable(QStringLiteral("INW2024"));
    // The copy is ensured straight after a yearly table by the same module object, so a year, key
    // or index set left over from the previous call would show up on it.
    start().EnsureTable(QStringLiteral("INW_KOP"));
    // The definition names no index besides its primary key. The three counted here are added for
    // the yearly table.
    EXPECT_EQ(indexes(db(), QStringLiteral("INW2024")).size(), 3);
    EXPECT_EQ(primaryKey(db(), QStringLiteral("INW2024")), QStringLiteral("KLUCZ"));
    EXPECT_EQ(columnNames(db(), QStringLiteral("INW_KOP")), columnNames(db(), QStringLiteral("INW2024")));
    EXPECT_EQ(indexes(db(), QStringLiteral("INW_KOP")), QStringList());
    EXPECT_EQ(primaryKey(db(), QStringLiteral("INW_KOP")), QString());
    EXPECT_EQ(ui().messages(), QStringList());
}

// The module is loaded twice, first with default options and then with four switched on, and
// LoadedGroups must give the exact order both times.
TEST(SchemaModule, LoadsTheGroupsInTheirOrderUnderTheirOptions) {
    testsupport::WorkingFolder wf;
    testsupport::resetGlobals();
    const QStringList always = {
        "DefineContractorTables",    "DefineMasterDataTables",    "DefineItemTables",
        "DefineWarehouseWorkTables", "DefineStockMovementTables", "DefineLedgerAndRegisterTables",
        "DefineTransferTables",      "DefineOrderTables",         "DefineComplaintAndTransportTables",
        "DefineRecipeTables",        "DefineProductionTables"};
    {
        // The temporary object creates an empty file and closes it at the end of the statement.
        // While the file exists, DefineBalanceSheetTables is missing from the loaded groups.
        QFile(wf.path() + QStringLiteral("nieDavuv.dat")).open(QIODevice::WriteOnly);
        TdmStartBazy m;
        m.LoadDefinitions();
        EXPECT_EQ(m.LoadedGroups(), always + QStringList{"DefineIndicatorTables"});
        // The file has to go before the second load, which expects the balance sheet group at the
        // end.
        QFile::remove(wf.path() + QStringLiteral("nieDavuv.dat"));
    }
    for (const char* o :
         {"UsesTransportOrders", "UsesCostAccruals", "UsesApparelProduction", "UsesLoyaltyCards"})
        core::setProfileOption(QString::fromLatin1(o), true);
    TdmStartBazy m;
    m.LoadDefinitions();
    // Options insert groups at set places instead of appending them: transport orders come before
    // the contractors and cost accruals right after them. That is why the first common group is
    // written out and always.mid(1) supplies the other ten.
    EXPECT_EQ(m.LoadedGroups(), (QStringList{"DefineTransportOrderTables", "DefineContractorTables",
                                             "DefineCostAccrualTables"} +
                                 always.mid(1) +
                                 QStringList{"DefineApparelTables", "DefineLoyaltyCardTables",
                                             "DefineIndicatorTables", "DefineBalanceSheetTables"}));
    // The options are global and outlive this test, so they are put back for the tests that
    // follow.
    testsupport::resetGlobals();
}

TEST(SchemaModule, EveryCheckedTableHasARegistryEntry) {
    testsupport::WorkingFolder wf;
    testsupport::resetGlobals();
    // The options are set before the module is constructed, because CheckedTables is read right
    // after that, without a call to LoadDefinitions.
    for (const char* o : {"UsesShopListTable",     "UsesOrderNameDictionary", "UsesSlaughterPlantTables",
                          "UsesCostAccruals",      "UsesWholesaleCards",      "IsAgriProcessingProfile",
                          "UsesCatalogueNumbers",  "UsesProductKits",         "UsesEdiXml",
                          "MobileSalesMode",       "UsesFtpOrderLog",         "UsesReplenishmentPlanning",
                          "UsesPoultryAssortment", "UsesApparelProduction",   "UsesLoyaltyCards",
                          "UsesHerdRegister",      "UsesRouteDistribution",   "UsesDimensionedProduction",
                          "UsesTransportOrders",   "UsesSalesAgents",         "UsesPayerTable",
                          "UsesCuttingOrders"})
        core::setProfileOption(QString::fromLatin1(o), true);
    TdmStartBazy m;
    // These two lookups guard the loop below, which would find nothing unknown in an empty list.
    EXPECT_TRUE(m.CheckedTables.contains(QStringLiteral("ZAPLATY")));
    EXPECT_TRUE(m.CheckedTables.contains(QStringLiteral("ZLEC_TR")));
    // Unknown names are collected instead of stopping at the first, so a failure lists every table
    // that lacks an entry.
    QStringList unknown;
    for (const QString& t : m.CheckedTables)
        if (!TdmStartBazy::IsKnownTable(t)) unknown << t;
    EXPECT_EQ(unknown, QStringList());
    testsupport::resetGlobals();
}

} // namespace
