// Warehouse lists and stock levels on a small stock of the template's year,
// and the batch stock that the central module reads through them.
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "server/trade/StockProcedureTexts.h"
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

// Builds one small stock whose rows differ in one or two columns each, so that a wrong filter in a
// procedure changes an expected number or list. Both tests read the same rows: the first through
// SQL, the second through the central module.
class WarehouseLists : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // statements below would run on a database that may not be open.
        if (HasFatalFailure()) return;
        // Codes longer than the sort width of 3: the warehouse column and the
        // lists' code type are widened on this copy.
        const QString pk =
            rows(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                "WHERE RDB$RELATION_NAME = 'KIERUNKI' AND "
                                "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"))
                .value(0);
        // The constraint name is looked up because it can be a generated one; an empty name means
        // there is no key to drop. The key is not created again, so the warehouse codes inserted
        // below have to stay distinct by themselves.
        if (!pk.isEmpty()) exec(QStringLiteral("ALTER TABLE KIERUNKI DROP CONSTRAINT ") + pk);
        exec(QStringLiteral("ALTER TABLE KIERUNKI ALTER KIERUNEK TYPE VARCHAR(8)"));
        // Only the two list procedures are submitted again with the wider code type. The stock
        // procedures stay as the template has them, which is why the cases call them with
        // one-character warehouse codes.
        server::trade::Context c = server::trade::Context::forYear(year());
        c.types.warehouseCode = QStringLiteral("VARCHAR(8)");
        c.types.warehouseSortWidth = 3;
        server::trade::Submit(dm(), server::trade::P_LWYBKIERUNKI(c));
        server::trade::Submit(dm(), server::trade::P_LWYBKIERUNKI_PRAWA(c));

        const QString kama = QStringLiteral("KAMA") + year();
        const QString kartas = QStringLiteral("KARTAS") + year();
        const QString p = period();
        // Warehouse 5 is inactive but names user 1 and has CZY_RAZEM 1, so it would show up if the
        // activity filter were lost. K has CZY_RAZEM 1 and stock of A1, but its WSK is 'K' and the
        // summing case expects it to be absent. Of the reservations of A1 only the 3 pieces with
        // STATUS 0 count for customer 100; the 50 with STATUS 1 must not. The two REZERWAS rows
        // differ in batch and workstation and add up to 5.5.
        for (const char* sql : {
                 "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, METODA, PARTIE, RN, NIEAKTYWNY, UPRAWNIENI, "
                 "CZY_RAZEM) "
                 "VALUES ('7', 'Siedem', 'M', 1, 0, 0, 0, ';11;12;', 1)",
                 "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, METODA, PARTIE, RN, NIEAKTYWNY, UPRAWNIENI, "
                 "CZY_RAZEM) "
                 "VALUES ('1234', 'Długi kod', 'M', 0, 1, 0, 0, ';1;', 0)",
                 "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, NIEAKTYWNY, UPRAWNIENI, CZY_RAZEM) "
                 "VALUES ('5', 'Nieczynny', 'M', 1, ';1;', 1)",
                 "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, NIEAKTYWNY, CZY_RAZEM) VALUES ('3', 'Trzy', "
                 "'M', 0, 0)",
                 "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, WSK, NIEAKTYWNY, CZY_RAZEM) VALUES ('K', "
                 "'Kierunek', 'K', 0, 1)",
                 "INSERT INTO MYUSERS (IDUZ, LOGUZ, USRADMIN) VALUES (1, 'JAN', 0)",
                 "INSERT INTO MYUSERS (IDUZ, LOGUZ, USRADMIN) VALUES (2, 'ADAM', 1)",
                 "INSERT INTO REZERWACJA (KLUCZ, KOD, STATUS, MAGAZYN, ASORT, ILOSC) VALUES (1, 100, 0, '7', "
                 "'A1', 3)",
                 "INSERT INTO REZERWACJA (KLUCZ, KOD, STATUS, MAGAZYN, ASORT, ILOSC) VALUES (2, 100, 1, '7', "
                 "'A1', 50)",
                 "INSERT INTO REZERWACJA (KLUCZ, KOD, STATUS, MAGAZYN, ASORT, ILOSC) VALUES (3, 200, 0, '7', "
                 "'S1', 7)",
                 "INSERT INTO REZERWAS (MAGAZYN, ASORT, PARTIA, KOMPUTER, ILOSC) VALUES ('7', 'A1', 'P1', 1, "
                 "2)",
                 "INSERT INTO REZERWAS (MAGAZYN, ASORT, PARTIA, KOMPUTER, ILOSC) VALUES ('7', 'A1', 'P2', 2, "
                 "3.5)",
             })
            exec(QString::fromUtf8(sql));
        // S1 and S2 share the substitute key K1, while A1 has NULL there and so stands alone. The
        // values are pasted into the statement as SQL text, quotes and NULL included.
        for (const char* values :
             {"'A1', 'Towar A', 'szt', NULL, 'uwagi A'", "'S1', 'Zamiennik 1', 'kg', 'K1', NULL",
              "'S2', 'Zamiennik 2', 'kg', 'K1', 'atest 2'"})
            exec(QStringLiteral("INSERT INTO ") + kartas +
                 QStringLiteral(" (ASORT, NAZWA, JM, ASORTP, ATEST) VALUES (") + QString::fromUtf8(values) +
                 u')');
        // KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY, REZERWACJA
        const QString other = year() + QStringLiteral(".04");
        // Rows 4 and 5 have the same warehouse, item and batch and differ in TYPM; the expected
        // 12.5 shows that the 100 of TYPM 3 is not added. Row 8 comes to 1 + 1 - 2 = 0, the zero
        // stock that the substitutes case leaves out. Row 9 carries the month before and no %1, so
        // arg leaves its text as it is.
        for (const QString& values :
             {QStringLiteral("1, '%1', 1, '7', 'A1', NULL, 10, 5, 2, 4"),
              QStringLiteral("2, '%1', 1, '3', 'A1', NULL, 6, 0, 0, 0"),
              QStringLiteral("3, '%1', 1, 'K', 'A1', NULL, 1, 0, 0, 0"),
              QStringLiteral("4, '%1', 2, '7', 'A1', 'P1', 12.5, 0, 0, 0"),
              QStringLiteral("5, '%1', 3, '7', 'A1', 'P1', 100, 0, 0, 0"),
              QStringLiteral("6, '%1', 1, '7', 'S1', NULL, 2, 0, 0, 0"),
              QStringLiteral("7, '%1', 1, '3', 'S2', NULL, 3, 0, 0, 0"),
              QStringLiteral("8, '%1', 1, '7', 'S2', NULL, 1, 1, 2, 0"),
              QStringLiteral("9, '") + other + QStringLiteral("', 1, '7', 'A1', NULL, 50, 0, 0, 0")})
            exec(QStringLiteral("INSERT INTO ") + kama +
                 QStringLiteral(
                     " (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY, REZERWACJA) "
                     "VALUES (") +
                 values.arg(p) + u')');
    }
    // The form stored in ROKMC, year first; the global active month names the same May with the
    // month first. The two must agree for the central module to find these rows.
    QString period() const { return year() + QStringLiteral(".05"); }
    // A block that gives the single value of an executable procedure as a row.
    static QString executed(const QString& procedure, const QString& args) {
        // SUSPEND is what turns the returned value into a row that can be fetched. NUMERIC(9,3)
        // fixes three decimals, so 9 reads as "9.000", and a NULL result still gives one row,
        // "<null>", not an empty list. The arguments go in as SQL text, so callers quote them.
        return QStringLiteral("EXECUTE BLOCK RETURNS (STAN NUMERIC(9,3)) AS BEGIN EXECUTE PROCEDURE ") +
               procedure + u' ' + args + QStringLiteral(" RETURNING_VALUES :STAN; SUSPEND; END");
    }
};

// The cases only read, so their order does not matter and a new one can go anywhere in the table.
TEST_F(WarehouseLists, ListsAndStockLevels) {
    const QString y = year();
    const QString p = u'\'' + period() + u'\'';
    const QString stanKama = QStringLiteral("P_STANKAMA") + y;
    const QString stanKamaP = QStringLiteral("P_STANKAMAP") + y;
    const QString all = QStringLiteral("SELECT KIERUNEK, KIERSORT FROM ");
    // The order is that of text, so 1234 comes before 3. The administrator cases expect this same
    // list, which means that warehouses without a rights list are visible to them too.
    const QStringList everyActive = {QStringLiteral("1234|123"), QStringLiteral("3|003"),
                                     QStringLiteral("7|007"), QStringLiteral("K|00K")};
    struct Case {
        const char* what;
        QString sql;
        QStringList expected;
    };
    // Free stock starts at 10 + 5 - 2 - 4 = 9. Customer 100 gets the own open 3 back, which makes
    // 12; customer 200 has reserved only S1, so A1 stays at 9. The per-warehouse and summed lists
    // ignore reservations and show 13 for the same row.
    const Case cases[] = {
        // Active warehouses only; the sort code cut or padded with "0" to 3 characters.
        {"every active warehouse", all + QStringLiteral("P_LWYBKIERUNKI ORDER BY 1"), everyActive},
        {"the columns of a warehouse",
         QStringLiteral(
             "SELECT KIERUNEK, NAZWA, WSK, METODA, PARTIE, RN FROM P_LWYBKIERUNKI WHERE KIERUNEK = '1234'"),
         {QStringLiteral("1234|Długi kod|M|0|1|0")}},
        {"a login without a user row", all + QStringLiteral("P_LWYBKIERUNKI_PRAWA('NIKT') ORDER BY 1"), {}},
        {"the database administrator's login in any case",
         all + QStringLiteral("P_LWYBKIERUNKI_PRAWA('sysdba') ORDER BY 1"), everyActive},
        // User 1 is named in ";1;" but not in ";11;12;".
        {"a user by the rights list",
         all + QStringLiteral("P_LWYBKIERUNKI_PRAWA('JAN') ORDER BY 1"),
         {QStringLiteral("1234|123")}},
        {"an administrator user", all + QStringLiteral("P_LWYBKIERUNKI_PRAWA('ADAM') ORDER BY 1"),
         everyActive},
        // 10 + 5 - 2, less the 4 reserved; the other period does not count.
        {"free stock without a customer",
         executed(stanKama, p + QStringLiteral(", '7', 'A1', 0")),
         {QStringLiteral("9.000")}},
        {"free stock with the customer's own open reservation",
         executed(stanKama, p + QStringLiteral(", '7', 'A1', 100")),
         {QStringLiteral("12.000")}},
        {"free stock of a customer with reservations of other items",
         executed(stanKama, p + QStringLiteral(", '7', 'A1', 200")),
         {QStringLiteral("9.000")}},
        {"free stock of an item without a row",
         executed(stanKama, p + QStringLiteral(", '7', 'ZZ', 100")),
         {QStringLiteral("<null>")}},
        {"a price layer",
         executed(stanKamaP, p + QStringLiteral(", '7', 'A1', 'P1'")),
         {QStringLiteral("12.500")}},
        {"an unknown layer",
         executed(stanKamaP, p + QStringLiteral(", '7', 'A1', 'P9'")),
         {QStringLiteral("<null>")}},
        {"the workstations' reservations",
         executed(QStringLiteral("P_STANREZERWAS"), QStringLiteral("'7', 'A1'")),
         {QStringLiteral("5.500")}},
        {"no reservation rows",
         executed(QStringLiteral("P_STANREZERWAS"), QStringLiteral("'3', 'A1'")),
         {QStringLiteral("<null>")}},
        // Without a substitute key: the item's own stock per warehouse.
        {"an item's stock per warehouse",
         QStringLiteral("SELECT MAG, ASORT, NAZWA, JM, STAN, UWAGI FROM P_STANASOP") + y + u'(' + p +
             QStringLiteral(", 'A1') ORDER BY 1"),
         {QStringLiteral("3|A1|Towar A|szt|6.000|uwagi A"), QStringLiteral("7|A1|Towar A|szt|13.000|uwagi A"),
          QStringLiteral("K|A1|Towar A|szt|1.000|uwagi A")}},
        // Every item of the substitute key, each with its own name; a zero stock is left out.
        {"an item with its substitutes",
         QStringLiteral("SELECT MAG, ASORT, NAZWA, JM, STAN, UWAGI FROM P_STANASOP") + y + u'(' + p +
             QStringLiteral(", 'S2') ORDER BY 2, 1"),
         {QStringLiteral("7|S1|Zamiennik 1|kg|2.000|<null>"),
          QStringLiteral("3|S2|Zamiennik 2|kg|3.000|atest 2")}},
        {"an item that is not on the list",
         QStringLiteral("SELECT * FROM P_STANASOP") + y + u'(' + p + QStringLiteral(", 'ZZ')"),
         {}},
        // Item rows of the warehouses added up together only.
        {"warehouses added up together",
         QStringLiteral("SELECT MAG, STAN FROM P_RAZEMMAG") + y + u'(' + p +
             QStringLiteral(", 'A1') ORDER BY 1"),
         {QStringLiteral("7|13.000")}},
    };
    // A failed case prints its description and the loop goes on, so one run shows every mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.what;
    EXPECT_EQ(ui().messages(), QStringList());
}

// The calls pass no period: the result follows the global active month, which SetUp sets to May
// before each test.
TEST_F(WarehouseLists, CentralModuleReadsTheStockOfABatch) {
    // The same layer as in the SQL case, 12.5 from the row with TYPM 2; the number is exact in
    // binary, so a plain comparison is enough.
    EXPECT_EQ(dm().StockLevel(3, QStringLiteral("7"), QString(), QStringLiteral("P1"), QStringLiteral("A1")),
              12.5);
    // The procedure answers NULL for this batch, as the unknown layer case shows, while the
    // module's caller gets 0.
    EXPECT_EQ(dm().StockLevel(3, QStringLiteral("7"), QString(), QStringLiteral("P9"), QStringLiteral("A1")),
              0);
    // Another active month of the year: no row of that period.
    core::g().ActiveMonth = QStringLiteral("06") + year();
    // The arguments equal those of the first call, so the drop from 12.5 to 0 can come only from
    // the changed month.
    EXPECT_EQ(dm().StockLevel(3, QStringLiteral("7"), QString(), QStringLiteral("P1"), QStringLiteral("A1")),
              0);
}

} // namespace
