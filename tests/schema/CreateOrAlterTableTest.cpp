// The create-or-alter table engine on an embedded database: new tables,
// upgrades that only add, and failures that do not stop an upgrade.
#include "base/model/DefinicjaTabeli.h"
#include "core/db/dBazaFB.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

using namespace schema;
using namespace schematest;

namespace {

// Each test describes a table in a TDefinicjaTabeli, hands it to CreateOrAlterTable with an
// optional script, and reads the outcome back from the database's own catalogue. Most tests call
// the engine again on the same table, because a check of an existing table takes another path than
// the creation of a new one. Besides columns, indexes and keys they look at the table's entry in
// LPROC and at the messages shown to the user. The messages matter because a refused statement is
// reported there while the upgrade goes on.
class CreateOrAlterTable : public testsupport::DbTest {
protected:
    // These tests make their own tables: they start without the schema's tables.
    QString templatePath() override { return testsupport::bareDatabase(); }

protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // Counts the table's entries in LPROC: 0 for a table that was not made, and still 1 after
    // repeated checks. The name is pasted into the SQL as it stands, so it must hold no
    // apostrophe.
    int registered(const QString& table) {
        return static_cast<int>(
            scalar(QStringLiteral("SELECT COUNT(*) FROM LPROC WHERE KTO='MA' AND TYP='TB' AND NAZWA='") +
                   table + QStringLiteral("'"))
                .toInt());
    }
};

// The starting shape, with no primary key. Letter case is mixed on purpose: "Nazwa" and the index
// field "nazwa" have to end up as the one column NAZWA, while the index name keeps its small
// letters.
TDefinicjaTabeli sampleV1() {
    TDefinicjaTabeli d;
    d.AddField(QStringLiteral("KLUCZ"), ftInteger, 0, 0); // a key field left unmarked, as some definitions do
    d.AddField(QStringLiteral("Nazwa"), ftString, 40, 1);
    d.AddField(QStringLiteral("NAZWA_CD"), ftString, 20, 0);
    d.AddField(QStringLiteral("KWOTA"), ftCurrency, 0, 0);
    d.AddField(QStringLiteral("DATA"), ftDate, 0, 0);
    d.AddField(QStringLiteral("FLAGA"), ftBoolean, 0, 0);
    d.AddField(QStringLiteral("GRUPA"), ftString, 3, 0);
    d.AddIndex(QStringLiteral("idx_Proba1"), QStringLiteral("nazwa"), ixCaseInsensitive);
    return d;
}

TDefinicjaTabeli sampleV2() {
    TDefinicjaTabeli d;
    // The key is listed before the field it names, so the order of AddIndex and AddField calls
    // must not matter.
    d.AddIndex(QString(), QStringLiteral("KLUCZ"), ixPrimaryKey);
    const TDefinicjaTabeli v1 = sampleV1();
    // The named v1 keeps the definition alive while the loop walks its fields. Only fields are
    // carried over, so idx_Proba1 has to be declared again below.
    for (const Tpole& f : v1.Fields())
        d.AddField(f.Name, f.FieldType, f.Size, f.Required);
    d.AddField(QStringLiteral("OPIS"), ftString, 30, 0);
    d.AddField(QStringLiteral("STATUS"), ftInteger, 0, 1); // required, added to a table with rows
    d.AddField(QStringLiteral("DATA_ZM"), ftDate, 0, 1);
    d.AddIndex(QStringLiteral("idx_Proba1"), QStringLiteral("NAZWA"), ixCaseInsensitive);
    d.AddIndex(QStringLiteral("idx_Proba2"), QStringLiteral("OPIS;STATUS"), ixCaseInsensitive);
    return d;
}

// Three runs on one table: the first creates it, the second adds what the larger definition brings
// while the rows stay, and the third must find nothing left to do.
TEST_F(CreateOrAlterTable, CreatesThenAddsOnlyWhatIsMissingAndThenChangesNothing) {
    // The script brings the sequence GNKL_PROBA and the trigger that fills KLUCZ, which is why the
    // inserts below leave the key out and still get 1 and 2.
    const QString keyScript = TdmStartBazy::KeyScript(QStringLiteral("PROBA"));
    dm().CreateOrAlterTable(QStringLiteral("PROBA"), sampleV1(), keyScript);

    // Each entry reads name, domain, type code, size or scale, required flag, default and
    // collation. KWOTA, for example, has scale -4 and so keeps four decimals. The required NAZWA
    // gets no default, while the optional texts default to an empty string.
    EXPECT_EQ(columns(db(), QStringLiteral("PROBA")),
              (QStringList{"KLUCZ|DOM_INT|8|0|0|DEFAULT 0|", "NAZWA||37|40|1|<null>|PXW_PLK",
                           "NAZWA_CD||37|20|0|DEFAULT ''|PXW_PLK", "KWOTA|DOM_FLOAT|16|-4|0|DEFAULT 0|",
                           "DATA||12|0|0|<null>|", "FLAGA||7|0|0|DEFAULT 0|",
                           "GRUPA|DOM_GRAS|37|3|0|DEFAULT ''|"}));
    EXPECT_EQ(indexes(db(), QStringLiteral("PROBA")), QStringList{"idx_Proba1|NAZWA"});
    // A field called KLUCZ is not enough to make a key; only an ixPrimaryKey entry does, and the
    // first definition has none.
    EXPECT_EQ(primaryKey(db(), QStringLiteral("PROBA")), QString());
    EXPECT_EQ(registered(QStringLiteral("PROBA")), 1);
    const QStringList firstColumns = columns(db(), QStringLiteral("PROBA"));

    exec(QStringLiteral("INSERT INTO PROBA (NAZWA, KWOTA) VALUES ('Łódź', 12.5)"));
    exec(QStringLiteral("INSERT INTO PROBA (NAZWA, KWOTA) VALUES ('Kraków', 7)"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ, NAZWA FROM PROBA ORDER BY KLUCZ")),
              (QStringList{"1|Łódź", "2|Kraków"}));

    // Second run: the new columns, the new index and the primary key; rows kept.
    dm().CreateOrAlterTable(QStringLiteral("PROBA"), sampleV2(), keyScript);
    const QStringList cols = columns(db(), QStringLiteral("PROBA"));
    ASSERT_EQ(cols.size(), 10);
    // The six columns from NAZWA to GRUPA must be untouched. The first is left out because the new
    // primary key turns its required flag from 0 to 1.
    EXPECT_EQ(cols.mid(1, 6), firstColumns.mid(1, 6));
    EXPECT_EQ(cols[0], QStringLiteral("KLUCZ|DOM_INT|8|0|1|DEFAULT 0|")); // made required for the key
    // A text column added later is expected without the PXW_PLK collation that NAZWA received when
    // the table was created.
    EXPECT_EQ(cols[7], QStringLiteral("OPIS||37|30|0|DEFAULT ''|"));
    // Only the first five parts are compared, so the default and the collation of the required
    // columns are left open here.
    EXPECT_EQ(cols[8].section(u'|', 0, 4), QStringLiteral("STATUS||8|0|1"));
    EXPECT_EQ(cols[9].section(u'|', 0, 4), QStringLiteral("DATA_ZM||12|0|1"));
    // An index made together with its table keeps the case of its name; one added to an existing
    // table ends up in capitals, so idx_Proba2 is found as IDX_PROBA2.
    EXPECT_EQ(indexes(db(), QStringLiteral("PROBA")),
              (QStringList{"IDX_PROBA2|OPIS;STATUS", "idx_Proba1|NAZWA"}));
    EXPECT_EQ(primaryKey(db(), QStringLiteral("PROBA")), QStringLiteral("KLUCZ"));
    // Old rows need a value in the new required columns and get 0 and 30.12.1899. The optional
    // OPIS stays null in them, since in Firebird a default of a newly added nullable column
    // applies only to later inserts.
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT KLUCZ, NAZWA, KWOTA, STATUS, DATA_ZM, OPIS FROM PROBA ORDER BY 1")),
        (QStringList{"1|Łódź|12.5000|0|30.12.1899|<null>", "2|Kraków|7.0000|0|30.12.1899|<null>"}));
    // The sequence was not restarted: the next key follows the rows.
    exec(QStringLiteral("INSERT INTO PROBA (NAZWA) VALUES ('Gdańsk')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT KLUCZ FROM PROBA WHERE NAZWA='Gdańsk'")).toInt(), 3);

    // Third run: nothing changes, the trigger is written with the same text.
    const QStringList before = snapshot(db(), QStringLiteral("PROBA"), {QStringLiteral("GNKL_PROBA")});
    dm().CreateOrAlterTable(QStringLiteral("PROBA"), sampleV2(), keyScript);
    EXPECT_EQ(snapshot(db(), QStringLiteral("PROBA"), {QStringLiteral("GNKL_PROBA")}), before);
    EXPECT_EQ(registered(QStringLiteral("PROBA")), 1);
    EXPECT_EQ(ui().messages(), QStringList());
}

// One definition mixes several additions that cannot work with one that can. The existing rows,
// the good index IDX_PROBA2 and the key trigger have to come through whatever happens to the
// others.
TEST_F(CreateOrAlterTable, AFailingStatementDoesNotStopTheRestOfTheUpgrade) {
    exec(QStringLiteral("CREATE TABLE INNA (A INTEGER)"));
    exec(QStringLiteral("CREATE INDEX IDX_WSPOLNY ON INNA (A)"));
    exec(QStringLiteral(
        "CREATE TABLE PROBA2 (KLUCZ INTEGER NOT NULL, NR INTEGER, OPIS VARCHAR(10), PRIMARY KEY (KLUCZ))"));
    // Both rows hold 5 in NR, so the values could not serve as the primary key the definition asks
    // for.
    exec(QStringLiteral("INSERT INTO PROBA2 (KLUCZ, NR, OPIS) VALUES (1, 5, 'a')"));
    exec(QStringLiteral("INSERT INTO PROBA2 (KLUCZ, NR, OPIS) VALUES (2, 5, 'b')"));

    TDefinicjaTabeli d;
    d.AddIndex(QString(), QStringLiteral("NR"), ixPrimaryKey); // the table keeps its key on KLUCZ
    d.AddField(QStringLiteral("KLUCZ"), ftInteger, 0, 1);
    d.AddField(QStringLiteral("NR"), ftInteger, 0, 0);
    d.AddField(QStringLiteral("OPIS"), ftString, 10, 0);
    d.AddField(QStringLiteral("NOWA"), ftString, 5, 0);
    // The new columns go in as one addition, so this field takes the valid NOWA down with it and
    // the table keeps its three columns.
    d.AddField(QStringLiteral("ZLA"), 4, 0, 0); // no type: the whole addition is refused
    // Index names are unique in the whole database, and this one belongs to INNA. It is passed
    // over without a message: the three expected ones come from the columns, IDX_BRAK and the
    // trigger.
    d.AddIndex(QStringLiteral("IDX_WSPOLNY"), QStringLiteral("OPIS"),
               ixCaseInsensitive); // name taken elsewhere
    d.AddIndex(QStringLiteral("IDX_BRAK"), QStringLiteral("NIEMA"), ixCaseInsensitive); // refused
    d.AddIndex(QStringLiteral("IDX_PROBA2"), QStringLiteral("OPIS;NR"), ixCaseInsensitive);
    // The script below holds only the trigger part for the key, so the sequence that trigger uses
    // has to exist beforehand.
    exec(QStringLiteral("CREATE SEQUENCE GNKL_PROBA2"));
    // A trigger the server refuses only at commit must not take the next statement down with it.
    const QString script =
        QStringLiteral("CREATE OR ALTER TRIGGER TRI_ZLY FOR PROBA2 ACTIVE BEFORE INSERT AS "
                       "BEGIN NEW.NR = GEN_ID(GNKL_BRAK, 1); END;#\n") +
        TdmStartBazy::KeyTriggerScript(QStringLiteral("PROBA2"));
    // The script carries two triggers parted by "#", since the semicolons inside their bodies
    // cannot mark where a statement ends.
    dm().CreateOrAlterTable(QStringLiteral("PROBA2"), d, script);

    EXPECT_EQ(columnNames(db(), QStringLiteral("PROBA2")), (QStringList{"KLUCZ", "NR", "OPIS"}));
    EXPECT_EQ(indexes(db(), QStringLiteral("PROBA2")), QStringList{"IDX_PROBA2|OPIS;NR"});
    EXPECT_EQ(indexes(db(), QStringLiteral("INNA")), QStringList{"IDX_WSPOLNY|A"});
    EXPECT_EQ(primaryKey(db(), QStringLiteral("PROBA2")), QStringLiteral("KLUCZ"));
    ASSERT_EQ(triggers(db(), QStringLiteral("PROBA2")).size(), 1); // the key trigger, not the refused one
    EXPECT_TRUE(triggers(db(), QStringLiteral("PROBA2")).first().startsWith(QStringLiteral("TRI_PROBA2|")));
    EXPECT_EQ(registered(QStringLiteral("PROBA2")), 1);
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ, NR, OPIS FROM PROBA2 ORDER BY 1")),
              (QStringList{"1|5|a", "2|5|b"}));
    // The addition, the index and the refused trigger were reported.
    EXPECT_EQ(ui().messages().size(), 3) << ui().messages().join(u'\n').toStdString();
}

// For an existing table a field without a type costs only the addition, but a new table is not
// made at all, not even with its valid fields.
TEST_F(CreateOrAlterTable, AFieldWithoutTypeStopsANewTable) {
    TDefinicjaTabeli d;
    d.AddField(QStringLiteral("KLUCZ"), ftInteger, 0, 1);
    d.AddField(QStringLiteral("ZLE"), 8, 0, 0);
    d.AddIndex(QString(), QStringLiteral("KLUCZ"), ixPrimaryKey);
    dm().CreateOrAlterTable(QStringLiteral("PROBA3"), d, TdmStartBazy::KeyScript(QStringLiteral("PROBA3")));

    EXPECT_EQ(ui().messages(), QStringList{"Nie jest zdefiniowany typ pola dla :ZLE  w tabeli PROBA3"});
    EXPECT_TRUE(columns(db(), QStringLiteral("PROBA3")).isEmpty());
    // Creating a sequence does not need the table, so its absence shows that the script was not
    // run at all, rather than run and failed.
    EXPECT_FALSE(sequenceExists(db(), QStringLiteral("GNKL_PROBA3")));
    EXPECT_EQ(registered(QStringLiteral("PROBA3")), 0);
}

TEST_F(CreateOrAlterTable, NewTableShapesByIndexList) {
    // The cases are no index at all, an index without a key, and a key together with an index on
    // the same column. The key is told by its kind: its name, even with a leading space, does not
    // matter and is not among the named indexes.
    struct Case {
        const char* table;
        std::vector<std::pair<const char*, quint8>> indexes; // name, kind; fields are always "A"
        const char* pk;
        QStringList named;
    } cases[] = {
        {"BEZ_KLUCZA", {}, "", {}},
        {"TYLKO_INDEKS", {{"ix_Tylko", ixCaseInsensitive}}, "", {"ix_Tylko|A"}},
        {"KLUCZ_Z_NAZWA",
         {{" PK_PARTIE_D", ixPrimaryKey}, {"ix_Klucz", ixCaseInsensitive}},
         "A",
         {"ix_Klucz|A"}},
    };
    for (const auto& c : cases) {
        TDefinicjaTabeli d;
        // The field is not marked as required, yet Firebird accepts only NOT NULL columns in a
        // primary key, so the engine has to make it required in the last case.
        d.AddField(QStringLiteral("A"), ftInteger, 0, 0);
        d.AddField(QStringLiteral("B"), ftString, 5, 0);
        // The index field is passed as a small "a" and must still find column A.
        for (const auto& [name, kind] : c.indexes)
            d.AddIndex(QString::fromLatin1(name), QStringLiteral("a"), kind);
        const QString t = QString::fromLatin1(c.table);
        dm().CreateOrAlterTable(t, d, QString());
        EXPECT_EQ(columnNames(db(), t), (QStringList{"A", "B"})) << c.table;
        EXPECT_EQ(primaryKey(db(), t), QString::fromLatin1(c.pk)) << c.table;
        EXPECT_EQ(indexes(db(), t), c.named) << c.table;
    }
    EXPECT_EQ(ui().messages(), QStringList());
}

// The script is empty, so the first row comes from the engine itself, which knows the table by its
// name. The second call finds the table in place and must not add the row again.
TEST_F(CreateOrAlterTable, ANewPriceNameTableGetsItsFirstPrice) {
    TDefinicjaTabeli d;
    d.AddField(QStringLiteral("LP"), ftInteger, 0, 1);
    d.AddField(QStringLiteral("ID"), ftString, 2, 1);
    d.AddField(QStringLiteral("NAZWA"), ftString, 20, 0);
    d.AddIndex(QString(), QStringLiteral("ID"), ixPrimaryKey);
    dm().CreateOrAlterTable(QStringLiteral("NAZCENY"), d, QString());
    dm().CreateOrAlterTable(QStringLiteral("NAZCENY"), d, QString());
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT LP, ID, NAZWA FROM NAZCENY")), QStringList{"1|1|CENA_1"});
}

// Some added columns carry a marker that asks for a fix-up afterwards. Five different markers
// arrive in one upgrade here, and the results show that each has run and not just the first or
// last one.
TEST_F(CreateOrAlterTable, FixUpsOfEveryAddedMarkerRun) {
    exec(QStringLiteral("CREATE TABLE KARTOD (KOD INTEGER NOT NULL, NAZWA VARCHAR(20), PRIMARY KEY (KOD))"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (1, 'Alfa')"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (2, 'Beta')"));
    // Procedures the INFO column makes obsolete, and some that only look alike.
    for (const char* p : {"P_TSPRZ1", "P_TSPRZ_X", "P_BODYFA", "PXTSPRZ1", "P_TSPR"})
        exec(QStringLiteral("CREATE PROCEDURE ") + QString::fromLatin1(p) + QStringLiteral(" AS BEGIN END"));

    TDefinicjaTabeli d;
    d.AddField(QStringLiteral("KOD"), ftInteger, 0, 1);
    d.AddField(QStringLiteral("NAZWA"), ftString, 20, 0);
    d.AddField(QStringLiteral("GMINA"), ftString, 30, 0);     // marker 5
    d.AddField(QStringLiteral("SORT_ZAM"), ftInteger, 0, 0);  // marker 5
    d.AddField(QStringLiteral("KTO_PLACI"), ftInteger, 0, 0); // marker 55
    d.AddField(QStringLiteral("FAPDF"), ftInteger, 0, 0);     // marker 551
    d.AddField(QStringLiteral("FAKILKAWZ"), ftInteger, 0, 0); // marker 553
    d.AddField(QStringLiteral("INFO"), ftString, 10, 0);      // marker 552
    d.AddIndex(QString(), QStringLiteral("KOD"), ixPrimaryKey);
    dm().CreateOrAlterTable(QStringLiteral("KARTOD"), d, QString());

    // Without the fix-ups all the added columns would be null in the old rows. The number columns
    // become 0, while GMINA shares marker 5 with SORT_ZAM and still stays null.
    EXPECT_EQ(
        rows(db(), QStringLiteral(
                       "SELECT KOD, SORT_ZAM, KTO_PLACI, FAPDF, FAKILKAWZ, GMINA FROM KARTOD ORDER BY 1")),
        (QStringList{"1|0|0|0|0|<null>", "2|0|0|0|0|<null>"}));
    EXPECT_EQ(rows(db(), QStringLiteral(
                             "SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE "
                             "RDB$PROCEDURE_NAME IN ('P_TSPRZ1','P_TSPRZ_X','P_BODYFA','PXTSPRZ1','P_TSPR') "
                             "ORDER BY 1")),
              (QStringList{"PXTSPRZ1", "P_TSPR"}));

    // No column added, no fix-up: a NULL written later stays.
    exec(QStringLiteral("UPDATE KARTOD SET SORT_ZAM = NULL WHERE KOD = 1"));
    dm().CreateOrAlterTable(QStringLiteral("KARTOD"), d, QString());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT SORT_ZAM FROM KARTOD WHERE KOD = 1")).isNull());
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace

namespace {

// The key covers two columns, parted by a semicolon in the order they take in the key. KWOTA_WN
// and the index are what the older table in the test below lacks.
TDefinicjaTabeli statementRows() {
    TDefinicjaTabeli d;
    d.AddIndex(QString(), QStringLiteral("KOMPUTER;KONTO"), ixPrimaryKey);
    d.AddField(QStringLiteral("KOMPUTER"), ftInteger, 0, 1);
    d.AddField(QStringLiteral("KONTO"), ftString, 20, 1);
    d.AddField(QStringLiteral("KLUCZYK"), ftInteger, 0, 0);
    d.AddField(QStringLiteral("KWOTA_WN"), ftFloat, 0, 0);
    d.AddIndex(QStringLiteral("idx_TWFK1"), QStringLiteral("KLUCZYK"), ixCaseInsensitive);
    return d;
}

} // namespace

// The statement's work rows live in a global temporary table: a database made
// before keeps a table of the database, which the check remakes (its rows are
// only work rows), while a second connection never sees the first one's rows.
TEST_F(CreateOrAlterTable, ConnectionWorkTableIsGlobalTemporaryAndAnOlderSharedOneIsRemade) {
    // Firebird keeps the kind of a table in this column: 0 is an ordinary table, 4 a global
    // temporary one whose rows outlive a commit.
    const QString kind = QStringLiteral(
        "SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TEMP_WYDRFK1'");
    // An upgrade that only adds columns could not change the kind of this table, so it has to be
    // dropped and created anew.
    exec(QStringLiteral("CREATE TABLE TEMP_WYDRFK1 (KOMPUTER INTEGER NOT NULL, KONTO VARCHAR(20) NOT NULL, "
                        "KLUCZYK INTEGER, PRIMARY KEY (KOMPUTER, KONTO))"));
    // This row shows whether the table was really remade: after the check, the query for KONTO
    // must come back empty.
    exec(QStringLiteral("INSERT INTO TEMP_WYDRFK1 (KOMPUTER, KONTO) VALUES (3, '100')"));
    ASSERT_EQ(rows(db(), kind), QStringList{"0"});

    dm().CreateOrAlterTable(QStringLiteral("TEMP_WYDRFK1"), statementRows(), QString());
    EXPECT_EQ(rows(db(), kind), QStringList{"4"}); // rows kept until the connection ends
    EXPECT_EQ(columnNames(db(), QStringLiteral("TEMP_WYDRFK1")),
              (QStringList{"KOMPUTER", "KONTO", "KLUCZYK", "KWOTA_WN"}));
    EXPECT_EQ(indexes(db(), QStringLiteral("TEMP_WYDRFK1")), QStringList{"idx_TWFK1|KLUCZYK"});
    EXPECT_EQ(primaryKey(db(), QStringLiteral("TEMP_WYDRFK1")), QStringLiteral("KOMPUTER;KONTO"));
    // Remaking the table must still leave exactly one entry in LPROC.
    EXPECT_EQ(registered(QStringLiteral("TEMP_WYDRFK1")), 1);
    EXPECT_TRUE(rows(db(), QStringLiteral("SELECT KONTO FROM TEMP_WYDRFK1")).isEmpty());

    // Committed rows stay for this connection and a repeat check keeps them.
    exec(QStringLiteral("INSERT INTO TEMP_WYDRFK1 (KOMPUTER, KONTO, KWOTA_WN) VALUES (7, '201', 12.5)"));
    // The table is already of kind 4, so it must not be remade now; doing so would lose the row
    // for computer 7.
    dm().CreateOrAlterTable(QStringLiteral("TEMP_WYDRFK1"), statementRows(), QString());
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KOMPUTER, KONTO, KWOTA_WN FROM TEMP_WYDRFK1")),
              QStringList{"7|201|12.5000"});

    // Both connections share the table's definition, but Firebird keeps the rows of a global
    // temporary table apart for each connection, even after a commit.
    EXPECT_TRUE(rows(*secondConnection(), QStringLiteral("SELECT KONTO FROM TEMP_WYDRFK1")).isEmpty());

    // Any other work table stays a table of the database.
    dm().CreateOrAlterTable(QStringLiteral("TEMP_PROBA"), statementRows(), QString());
    // The definition is the same as before, so the choice of a temporary table hangs on the
    // table's name and not on its fields, and the TEMP_ prefix alone is not enough.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS "
                                        "WHERE RDB$RELATION_NAME = 'TEMP_PROBA'")),
              QStringList{"0"});
}
