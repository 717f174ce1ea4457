// The product card view: the product table's own columns typed from the
// catalogue, the stock of one warehouse and the latest certificate in place
// of the stored ones, made only where the goods list reads it.
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::StockTest;

namespace {

// Each test finishes its own setup and then calls make(), since the procedure is created from the
// tables as they stand at that moment. SetUp leaves two products whose stored stock and
// certificate are recognisable, so a result shows whether a value was stored or worked out.
class ProductCardView : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this check the
        // inserts below would run on a half-made database.
        if (HasFatalFailure()) return;
        // The columns cover the type cases the first test checks, and they must exist before
        // make() reads the catalogue.
        for (const auto& [column, type] :
             {std::pair{"CENA_T", "NUMERIC(15,4)"}, std::pair{"ILE_I", "INTEGER"},
              std::pair{"ILE_S", "SMALLINT"}, std::pair{"DATA_TS", "TIMESTAMP"},
              std::pair{"UWAGI_MEMO", "BLOB SUB_TYPE TEXT"}})
            addColumn(QStringLiteral("KARTAS2024"), QString::fromLatin1(column), QString::fromLatin1(type));
        // The stored 99 must never reach a result; the stock has to come from KAMA2024.
        exec(QStringLiteral("INSERT INTO KARTAS2024 (ASORT, NAZWA, ZAPAS, ATEST, UWAGI_MEMO) VALUES "
                            "('A', 'Pręt', 99, 'STARY', 'notatka')"));
        exec(QStringLiteral(
            "INSERT INTO KARTAS2024 (ASORT, NAZWA, ZAPAS, ATEST) VALUES ('B', 'Blacha', 99, 'STARY')"));
        // Product A holds 10 + 5 - 3 = 12 in warehouse 01.
        exec(QStringLiteral("INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                            "VALUES ('2024.03', 1, '01', 'A', 10, 5, 3)"));
        // B has stock only in warehouse 02, so a view of 01 must show it with 0.0000 and not drop
        // it.
        exec(QStringLiteral("INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                            "VALUES ('2024.03', 1, '02', 'B', 5, 0, 0)"));
    }
    void make() {
        server::trade::CreateProcedureStockCardView(dm(), QStringLiteral("2024"));
        ASSERT_EQ(ui().messages(), QStringList());
    }
    const QString view = QStringLiteral("SELECT ASORT, NAZWA, ZAPAS, ATEST, REZERWACJA FROM "
                                        "P_VKARTAS2024('2024.03', '01', 0) ORDER BY ASORT");
};

TEST_F(ProductCardView, ColumnsTypedFromTheCatalogue) {
    // No certificate table here: the stored certificate stays.
    make();
    // The catalogue pads names with blanks and stores scale as a negative number, hence TRIM and
    // the minus sign. Parameter type 1 selects the outputs. NUMERIC(15,4) comes out as
    // NUMERIC(10,4), and a timestamp as a plain date.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT TRIM(P.RDB$PARAMETER_NAME), CASE WHEN TRIM(P.RDB$FIELD_SOURCE) = 'DOM_INT' THEN "
            "'DOM_INT' WHEN F.RDB$FIELD_TYPE = 12 THEN 'DATE' WHEN F.RDB$FIELD_TYPE = 261 THEN 'BLOB ' || "
            "F.RDB$FIELD_SUB_TYPE WHEN F.RDB$FIELD_TYPE = 37 THEN 'VARCHAR(' || F.RDB$CHARACTER_LENGTH || "
            "')' ELSE 'NUMERIC(' || F.RDB$FIELD_PRECISION || ',' || (-F.RDB$FIELD_SCALE) || ')' END "
            "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
            "WHERE P.RDB$PROCEDURE_NAME = 'P_VKARTAS2024' AND P.RDB$PARAMETER_TYPE = 1 AND "
            "P.RDB$PARAMETER_NAME IN ('ATEST', 'CENA_T', 'ILE_I', 'ILE_S', 'DATA_TS', 'UWAGI_MEMO', "
            "'REZERWACJA', 'ZAPAS') ORDER BY 1")),
        (QStringList{"ATEST|VARCHAR(85)", "CENA_T|NUMERIC(10,4)", "DATA_TS|DATE", "ILE_I|DOM_INT",
                     "ILE_S|DOM_INT", "REZERWACJA|NUMERIC(12,3)", "UWAGI_MEMO|BLOB 1",
                     "ZAPAS|NUMERIC(10,4)"}));
    EXPECT_EQ(rows(view), (QStringList{"A|Pręt|12.0000|STARY|0.000", "B|Blacha|0.0000|STARY|0.000"}));
}

TEST_F(ProductCardView, StockOfTheWarehouseAndLatestCertificate) {
    exec(QStringLiteral("CREATE TABLE ATESTY (ASORT VARCHAR(20) NOT NULL, DATA DATE, ATEST VARCHAR(40), "
                        "OPIS VARCHAR(30))"));
    exec(QStringLiteral("INSERT INTO ATESTY VALUES ('A', '2024-01-10', 'A/1', 'partia 1')"));
    // The later date wins over January's. The trailing blanks are cut before date, number and
    // description are joined with two spaces.
    exec(QStringLiteral("INSERT INTO ATESTY VALUES ('A', '2024-03-05', 'A/2  ', 'partia 7 ')"));
    // A blank certificate text keeps the stored one.
    exec(QStringLiteral("INSERT INTO ATESTY VALUES ('B', '2024-03-05', '  ', 'bez numeru')"));
    make();
    EXPECT_EQ(rows(view),
              (QStringList{"A|Pręt|12.0000|2024-03-05  A/2  partia 7|0.000", "B|Blacha|0.0000|STARY|0.000"}));
}

TEST_F(ProductCardView, MadeWhereTheGoodsListReadsIt) {
    for (const bool on : {false, true}) {
        core::setProfileOption(QStringLiteral("UsesGoodsViewProcedure"), on);
        const QStringList heads = recorded([&] { server::CreateProceduresDiscounts(dm(), year()); });
        EXPECT_EQ(heads.contains(QStringLiteral("P_VKARTAS") + year()), on) << on;
    }
    // EXPECT_EQ does not end the test, so the override is cleared even after a mismatch and cannot
    // reach later tests.
    core::clearProfileOverrides();
}

} // namespace
