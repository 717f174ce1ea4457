// The auxiliary step on a database that the structure check has prepared:
// the first price name and the price columns it brings, the invoice-number
// width of the payment-demand work table, the re-keyed sums of the automatic
// posting, the voivodeship dictionary, the key
// scripts of the step's own tables and the mobile sub-step's conditions.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Error.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/ObjectRegistry.h"
#include "tests/schema/tables_trade/TradeSchema.h"
#include "tests/support/Catalogue.h"

#include <QRegularExpression>

using namespace schematest;

namespace {

class AuxiliaryStep : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    void step() {
        schema::TdmStartBazy start;
        start.EnsureAuxiliaryTables(dm());
    }
    bool hasTable(const QString& name) {
        return !rows(db(), QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"), name)
                    .isEmpty();
    }
    // The columns a price name gives a table, in their order.
    QStringList priceColumns(const QString& table) {
        static const QRegularExpression price(
            QStringLiteral("^(CENA|OLDCENA|DATAZMIA|CENAP|ODKIEDY|DOKIEDY)_"));
        QStringList out;
        for (const QString& c : columnNames(db(), table))
            if (price.match(c).hasMatch()) out << c;
        return out;
    }
    // Drops the procedures that read a table, directly or through another
    // procedure, so that the table itself can be dropped and made again.
    void dropProceduresReading(const QString& table) {
        const QString readers =
            QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES "
                           "WHERE RDB$DEPENDENT_TYPE = 5 AND RDB$DEPENDED_ON_NAME = :N");
        QStringList procs = rows(db(), readers, table);
        for (qsizetype i = 0; i < procs.size(); ++i)
            for (const QString& caller : rows(db(), readers, procs[i]))
                if (!procs.contains(caller)) procs << caller;
        // A procedure still called by another is refused; it goes in a later round.
        while (!procs.isEmpty()) {
            const qsizetype before = procs.size();
            for (qsizetype i = procs.size() - 1; i >= 0; --i) {
                try {
                    exec(QStringLiteral("DROP PROCEDURE ") + procs[i]);
                    procs.removeAt(i);
                } catch (const fb::Error&) {
                }
            }
            ASSERT_LT(procs.size(), before) << procs.join(u',').toStdString();
        }
    }
};

TEST_F(AuxiliaryStep, AnEmptyPriceListGetsItsFirstNameAndTheCardOfTheYearItsColumns) {
    core::g().ActiveMonth = QStringLiteral("052031");
    exec(QStringLiteral("DELETE FROM NAZCENY"));
    step();
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT LP, ID, '[' || NAZWA || ']' FROM NAZCENY")),
              QStringList{"1|1|[ CENA 1]"});
    EXPECT_EQ(priceColumns(QStringLiteral("KARTAS2031")), (QStringList{"CENA_1", "OLDCENA_1", "DATAZMIA_1"}));
    EXPECT_TRUE(columnNames(db(), QStringLiteral("TEMP_TBLC2")).contains(QStringLiteral("CENA_1")));

    // A price list that has names is left alone.
    exec(QStringLiteral("UPDATE NAZCENY SET NAZWA = 'Hurtowa'"));
    step();
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT LP, ID, NAZWA FROM NAZCENY")), QStringList{"1|1|Hurtowa"});
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AuxiliaryStep, APriceNameReachesTheCardOfTheYearAndThePriceWorkTable) {
    struct Case {
        bool validityPeriods;
        const char* year;
        QStringList cardColumns;
    } cases[] = {
        {false, "2032", {"CENA_1", "OLDCENA_1", "DATAZMIA_1", "CENA_5", "OLDCENA_5", "DATAZMIA_5"}},
        {true,
         "2033",
         {"CENA_1", "OLDCENA_1", "DATAZMIA_1", "CENAP_1", "ODKIEDY_1", "DOKIEDY_1", "CENA_5", "OLDCENA_5",
          "DATAZMIA_5", "CENAP_5", "ODKIEDY_5", "DOKIEDY_5"}},
    };
    // A price number that cannot name a column is passed over, not allowed to stop the card.
    exec(QStringLiteral("INSERT INTO NAZCENY (ID, LP, NAZWA) VALUES ('5', 2, 'Detal')"));
    exec(QStringLiteral("INSERT INTO NAZCENY (ID, LP, NAZWA) VALUES ('X-', 3, 'Zla')"));
    for (const Case& c : cases) {
        core::setProfileOption(QStringLiteral("UsesPriceValidityPeriods"), c.validityPeriods);
        const QString card = QStringLiteral("KARTAS") + QString::fromLatin1(c.year);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureTable(dm(), card);
        EXPECT_EQ(priceColumns(card), c.cardColumns) << c.year;
    }

    step();
    QStringList work = columnNames(db(), QStringLiteral("TEMP_TBLC2"));
    EXPECT_EQ(work, (QStringList{"MARZA", "VAT", "CENA_1", "CENA_5"}));
    // A price name removed leaves its column where it is.
    exec(QStringLiteral("DELETE FROM NAZCENY WHERE ID <> '1'"));
    step();
    EXPECT_EQ(columnNames(db(), QStringLiteral("TEMP_TBLC2")), work);
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AuxiliaryStep, AnyInvoiceNumberFitsThePaymentDemandWorkTable) {
    const QString corrected = QStringLiteral("FKOR/2024/000123/ODDZ-POLUDNIE/XY"); // 33 characters
    ASSERT_EQ(corrected.size(), 33);
    dropProceduresReading(QStringLiteral("TEMP_WEZWA"));
    for (bool olderBuild : {false, true}) {
        exec(QStringLiteral("DROP TABLE TEMP_WEZWA"));
        if (olderBuild) {
            // The table as an older build made it, with a narrower column and a row.
            exec(QStringLiteral("CREATE TABLE TEMP_WEZWA (KOMPUTER INTEGER, KLUCZ INTEGER, KOD INTEGER, "
                                "NUMFAK VARCHAR(33), NUMPOFAK VARCHAR(20))"));
            exec(QStringLiteral("INSERT INTO TEMP_WEZWA (KOMPUTER, NUMPOFAK) VALUES (7, 'FK/1')"));
        }
        step();
        exec(QStringLiteral("INSERT INTO TEMP_WEZWA (KOMPUTER, NUMPOFAK) VALUES (8, '") + corrected +
             QStringLiteral("')"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUMPOFAK FROM TEMP_WEZWA WHERE KOMPUTER = 8")).toString(),
                  corrected)
            << olderBuild;
        if (olderBuild) {
            EXPECT_EQ(scalar(QStringLiteral("SELECT NUMPOFAK FROM TEMP_WEZWA WHERE KOMPUTER = 7")).toString(),
                      QStringLiteral("FK/1"));
        }
    }
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AuxiliaryStep, TheAutomaticPostingSumsAreKeyedByLoginAlsoOnADatabaseBuiltBefore) {
    const QString key = QStringLiteral(
        "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S "
        "ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = 'TEMP_AUTOKS2' "
        "AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION");
    const QStringList wanted{"KOMPUTER", "KONTO", "KWOTA_WN", "KWOTA_MA"};
    EXPECT_EQ(rows(db(), key), (QStringList{"KOMPUTER", "KONTO"}));
    EXPECT_EQ(columnNames(db(), QStringLiteral("TEMP_AUTOKS2")), wanted);

    // The table as an older build made it, keyed by account, with a row and a
    // run-time procedure of a run left behind that reads it.
    dropProceduresReading(QStringLiteral("TEMP_AUTOKS2"));
    exec(QStringLiteral("DROP TABLE TEMP_AUTOKS2"));
    exec(QStringLiteral("CREATE TABLE TEMP_AUTOKS2 (KONTO VARCHAR(20) NOT NULL, KWOTA_WN NUMERIC(15,4), "
                        "KWOTA_MA NUMERIC(15,4), PRIMARY KEY (KONTO))"));
    exec(QStringLiteral("INSERT INTO TEMP_AUTOKS2 (KONTO, KWOTA_WN) VALUES ('402', 1)"));
    exec(QStringLiteral("CREATE PROCEDURE P_PROCLOGUSR137_4 AS BEGIN DELETE FROM TEMP_AUTOKS2; END"));
    {
        schema::ObjectStage stage(dm());
        step();
    }
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(rows(db(), key), (QStringList{"KOMPUTER", "KONTO"}));
    EXPECT_EQ(columnNames(db(), QStringLiteral("TEMP_AUTOKS2")), wanted);
    // Made again as a global temporary table whose rows end with the connection.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE "
                                        "RDB$RELATION_NAME = 'TEMP_AUTOKS2'")),
              QStringList{"4"});
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                        "'P_PROCLOGUSR137_4'")),
              QStringList());

    // Two logins keep rows of one account; a later check leaves them.
    exec(QStringLiteral("INSERT INTO TEMP_AUTOKS2 (KOMPUTER, KONTO, KWOTA_WN) VALUES (1, '402', 1)"));
    exec(QStringLiteral("INSERT INTO TEMP_AUTOKS2 (KOMPUTER, KONTO, KWOTA_WN) VALUES (2, '402', 2)"));
    step();
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KOMPUTER FROM TEMP_AUTOKS2 ORDER BY 1")),
              (QStringList{"1", "2"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AuxiliaryStep, TheVoivodeshipsAreAddedOnceAndAnExistingOneKeepsItsNameAndNumber) {
    exec(QStringLiteral("DELETE FROM WOJEW"));
    exec(QStringLiteral("INSERT INTO WOJEW (KOD_WOJ, NAZWA, NR, KWOJ) VALUES ('MZ ', 'Mazowsze', 99, 'xx')"));
    step();
    step();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM WOJEW")).toInt(), 16);
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT '[' || KOD_WOJ || ']', NAZWA, NR, KWOJ FROM WOJEW WHERE "
                                        "KOD_WOJ IN ('MZ', 'SL', 'DS', 'ZP') ORDER BY NR")),
              (QStringList{"[DS ]|dolnośląskie|1|02", "[SL ]|śląskie|12|24", "[ZP ]|zachodniopomorskie|16|32",
                           "[MZ ]|Mazowsze|99|14"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AuxiliaryStep, TheStepsOwnKeysComeFromTheirSequencesAndTriggers) {
    // The statement lines' sequence exists before their table (the key procedures
    // make it) and is in use: the new table takes it over as it stands.
    exec(QStringLiteral("ALTER SEQUENCE GNKL_TEMP_WYCIAG RESTART WITH 50"));
    core::setProfileValue(QStringLiteral("StatementBatchMode"), 1);
    step();
    struct Case {
        const char* table;
        const char* trigger;
        const char* insert;
    } cases[] = {
        {"SQL_TEKST", "GNKL_TXT_SQL", "INSERT INTO SQL_TEKST (TYTUL) VALUES ('a')"},
        {"TEMP_WYCIAG", "TRI_BINS_TEMP_WYCIAG", "INSERT INTO TEMP_WYCIAG (KLUCZ, KWOTA) VALUES (900, 1)"},
        {"TEMP_FADOWYCIAGU", "TRI_BINS_TEMP_FADOWYCIAGU",
         "INSERT INTO TEMP_FADOWYCIAGU (KLUCZ) VALUES (900)"},
        {"TEMP_WYCIAG", "TRI_BINS_TEMP_WYCIAG", "INSERT INTO TEMP_WYCIAG (KLUCZ, KWOTA) VALUES (900, 2)"},
        {"TEMP_ANCE", "TRI_TEMP_ANCE", "INSERT INTO TEMP_ANCE (KLUCZ) VALUES (900)"},
        {"TEMP_FASTAN", "TRI_BINS_TEMP_FASTAN", "INSERT INTO TEMP_FASTAN (KLUCZ) VALUES (900)"},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromLatin1(c.table);
        const QStringList trg = triggers(db(), t);
        ASSERT_EQ(trg.size(), 1) << c.table;
        EXPECT_TRUE(trg.first().startsWith(QString::fromLatin1(c.trigger) + u'|')) << c.table;
        exec(QString::fromLatin1(c.insert));
    }
    // A second step refreshes the triggers and restarts no sequence.
    step();
    exec(QStringLiteral("INSERT INTO SQL_TEKST (TYTUL) VALUES ('b')"));
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ FROM SQL_TEKST ORDER BY 1")), (QStringList{"1", "2"}));
    // Statement lines and the invoices matched to them share one sequence: no key twice.
    EXPECT_EQ(rows(db(), QStringLiteral("SELECT KLUCZ FROM TEMP_WYCIAG UNION ALL SELECT KLUCZ FROM "
                                        "TEMP_FADOWYCIAGU ORDER BY 1")),
              (QStringList{"51", "52", "53"}));
    EXPECT_EQ(
        rows(db(), QStringLiteral("SELECT KLUCZ FROM TEMP_ANCE UNION ALL SELECT KLUCZ FROM TEMP_FASTAN")),
        (QStringList{"1", "1"}));

    // The promotion work table draws from the advance-invoice sequence and creates none.
    const qint64 before = sequenceValue(db(), QStringLiteral("GNKL_FAZAL"));
    exec(QStringLiteral("INSERT INTO TEMP_ZDUBGRM (KLUCZ, KOD) VALUES (900, 1)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT KLUCZ FROM TEMP_ZDUBGRM")).toInt(), before + 1);
    EXPECT_FALSE(sequenceExists(db(), QStringLiteral("GNKL_TEMP_ZDUBGRM")));
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AuxiliaryStep, TheMobileTablesFollowTheSalesModeAndTheStockTableSwitch) {
    const QStringList mobile = {"MOB_CENY",  "MOB_KCENY",  "MOB_KAMA",
                                "STANY_FTP", "MOB_WIZYTY", "MOB_TEMPZAM"};
    struct Case {
        int salesMode;
        bool stockTable;
        QStringList present;
    } cases[] = {
        {0, false, {}},
        {0, true, {"MOB_KAMA"}},
        {1, true, mobile},
        {2, false, mobile},
    };
    for (const Case& c : cases) {
        for (const QString& t : mobile)
            if (hasTable(t)) exec(QStringLiteral("DROP TABLE ") + t);
        core::setProfileValue(QStringLiteral("MobileSalesMode"), c.salesMode);
        core::setProfileOption(QStringLiteral("UsesMobileStockTable"), c.stockTable);
        step();
        QStringList present;
        for (const QString& t : mobile)
            if (hasTable(t)) present << t;
        EXPECT_EQ(present, c.present) << c.salesMode << c.stockTable;
    }
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(AuxiliaryStep, TheVatUeTablesExistWhereverTheVatUeWindowIsOffered) {
    struct Case {
        bool offersVatUe;
        bool payerTable;
        bool present;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        if (hasTable(QStringLiteral("TEMP_VAT_UE"))) exec(QStringLiteral("DROP TABLE TEMP_VAT_UE"));
        core::clearProfileOverrides();
        core::setProfileOption(QStringLiteral("OffersVatUeDeclarations"), c.offersVatUe);
        core::setProfileOption(QStringLiteral("UsesPayerTable"), c.payerTable);
        step();
        EXPECT_EQ(hasTable(QStringLiteral("TEMP_VAT_UE")), c.present) << c.offersVatUe << c.payerTable;
        // The window's taxpayer data come from PLATNIK, made by the structure check.
        EXPECT_EQ(schema::TdmStartBazy().CheckedTables.contains(QStringLiteral("PLATNIK")), c.present)
            << c.offersVatUe << c.payerTable;
    }
    core::clearProfileOverrides();
    EXPECT_EQ(ui().messages(), QStringList());
}

} // namespace
