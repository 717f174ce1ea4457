// The layers of an item with their kits, the batch to issue from, a layer's
// issues given a new purchase document, and the batch lists of poultry lines.
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::Case;
using stocktest::StockTest;

namespace {

// Fixture that adds the kit, serial number, substitute and batch list structures to the common
// stock database before the cases run. A case reads in order: its title, the profile options it
// runs under, the rows inserted first, the statements executed after them, the query, and the rows
// that query must give.
class BatchesAndKits : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the table work below would go on over a database that was not prepared.
        if (HasFatalFailure()) return;
        // Kits and serial numbers are tables of the installations that keep them;
        // so are the substitutes, which the turnover statements list with them.
        core::setProfileOption(QStringLiteral("UsesProductKits"), true);
        // Both options are set before the definitions are loaded and are cleared again once the
        // tables exist, so the cases start from the options they name themselves.
        core::setProfileOption(QStringLiteral("UsesCatalogueNumbers"), true);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        // The year's cards and lines get the columns the whole stock group reads under them.
        for (const char* table :
             {"KOMPLETY", "NRSERYJNY", "ZAMIENNIKI", "ASO_POLKI", "MAGA2024", "KARTAS2024"})
            start.EnsureTable(dm(), QString::fromLatin1(table));
        core::clearProfileOverrides();
        // The batch list of a poultry line.
        addColumn(QStringLiteral("MAGA2024"), QStringLiteral("RPARTIE"),
                  QStringLiteral("BLOB SUB_TYPE TEXT"));
        // A message collected while the structure was made is fatal here. GoogleTest then skips
        // the test body, and the cases do not run against incomplete tables.
        ASSERT_EQ(ui().messages(), QStringList());
    }
};

// Stock 12 of item A in March; receipts of 5 (newest), 4 and 10 (oldest).
const char* const kStock12[] = {
    "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY) "
    "VALUES ('2024.03', 1, 'M1', 'A', 'P', 12, 0, 0)",
    "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
    "VALUES ('2024.03', 1, 1, 'M1', 'A', 5, '2024-03-10', 'NOWA')",
    "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
    "VALUES ('2024.02', 1, 1, 'M1', 'A', 4, '2024-02-10', 'SREDNIA')",
    "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, PARTIA) "
    "VALUES ('2024.01', 1, 1, 'M1', 'A', 10, '2024-01-10', 'STARA')",
};

TEST_F(BatchesAndKits, LayersKitsBatchesAndBatchLists) {
    // The two layers carry their kit in different ways. P7/K12 has it in the batch name after the
    // slash, while P8 finds it in KOMPLETY, where K20 has WSK 1 and K21 has WSK 0, and K21 is the
    // one expected. P8 also gives the stock of the second case: 4 + 1 - 2 = 3.
    const char* const kit[] = {
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, DATA, CENA, SP, PRZYCHODY, "
        "ROZCHODY) "
        "VALUES ('2024.03', 2, 'M1', 'A', 'P7/K12', 'PZ1', '2024-03-01', 2, 1, 0, 0)",
        "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, DATA, CENA, SP, PRZYCHODY, "
        "ROZCHODY) "
        "VALUES ('2024.03', 2, 'M1', 'A', 'P8', 'PZ2', '2024-03-02', 3, 4, 1, 2)",
        "INSERT INTO KOMPLETY (KLUCZ, ASORT, KOMPLET, MAGAZYN, PARTIA, WSK) VALUES (1, 'A', 'K20', 'M1', "
        "'P8', 1)",
        "INSERT INTO KOMPLETY (KLUCZ, ASORT, KOMPLET, MAGAZYN, PARTIA, WSK) VALUES (2, 'A', 'K21', 'M1', "
        "'P8', 0)",
        "INSERT INTO NRSERYJNY (KLUCZ, ASORT, PARTIA, NR_SERYJNY) VALUES (1, 'A', 'P8', 'SN-8')",
    };
    // Entries are separated by semicolons and their fields by colons. H1:Z1:2.5:7:20240305 must
    // come back as Z1, H1, 2.500, 05.03.2024 and code 7. The second entry has quantity 0, so it
    // must not appear, and the blanks around its fields test the trimming.
    const char* const poultry =
        "INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, DATA_DWP, RPARTIE) "
        "VALUES ('2024.03', 1, 1, 'M1', 'A', 3.5, '2024-03-07', "
        "'H1:Z1:2.5:7:20240305; H2 : Z2:0:7:20240306;H3:Z3:1:8:20240307')";
    // The stock of 12 is laid on the receipts from the newest back: 5 and 4 are held whole, which
    // leaves 3 of the oldest 10. A request for 2 fits into those 3 and gets STARA; a request for 5
    // does not and gets SREDNIA with the full 5. Under allocation the quantity is capped by the
    // receipt, so 7 gives 5 of NOWA. For the new purchase document 0.333 x 2.50 = 0.8325 is stored
    // as 0.83; it prints as 0.830 because the UNION gives both halves three decimals.
    const std::vector<Case> cases = {
        {"a batch of a kit names its kit; another takes the kit of its active kit row",
         {"UsesProductKits"},
         {kit[0], kit[1], kit[2], kit[3]},
         {},
         "SELECT PARTIA, KOMPLET, DOK_ZAK, CAST(SP AS NUMERIC(12,3)) FROM P_PARTIEKAMY2024('2024.03', 'M1', "
         "'A') "
         "ORDER BY PARTIA",
         {"P7/K12|K12|PZ1|1.000", "P8|K21|PZ2|4.000"}},
        {"a batch already in a kit is not offered for a kit",
         {"UsesCatalogueNumbers"},
         {kit[0], kit[1], kit[4]},
         {},
         "SELECT PARTIA, NR_SERYJNY, '[' || KOMPLET || ']', CAST(STAN AS NUMERIC(12,3)) "
         "FROM P_PARTIE_WLOZKOMPLET2024('2024.03', 'M1')",
         {"P8|SN-8|[]|3.000"}},
        {"the oldest batch the stock holds, asked for 2",
         {"PicksOldestStockedBatch"},
         {kStock12[0], kStock12[1], kStock12[2], kStock12[3]},
         {},
         "SELECT PARTIA, CAST(ILOSCP AS NUMERIC(12,3)) FROM PWM_DAJPARTIE('2024.03', 'M1', 'A', 2)",
         {"STARA|2.000"}},
        {"asked for 5, more than the oldest batch still holds: the last batch that fitted",
         {"PicksOldestStockedBatch"},
         {kStock12[0], kStock12[1], kStock12[2], kStock12[3]},
         {},
         "SELECT PARTIA, CAST(ILOSCP AS NUMERIC(12,3)) FROM PWM_DAJPARTIE('2024.03', 'M1', 'A', 5)",
         {"SREDNIA|5.000"}},
        {"by allocation: the newest receipt, the one after it when one is skipped",
         {"ListsStockByBatchAllocation"},
         {kStock12[0], kStock12[1], kStock12[2], kStock12[3]},
         {},
         "SELECT PARTIA, CAST(ILOSCP AS NUMERIC(12,3)) FROM PWM_DAJPARTIE('2024.03', 'M1', 'A', 7) UNION ALL "
         "SELECT PARTIA, CAST(ILOSCP AS NUMERIC(12,3)) FROM PWM_DAJPARTIE('2024.03', 'M1', 'A', 3, 1)",
         {"NOWA|5.000", "SREDNIA|3.000"}},
        {"no stock: no batch",
         {"PicksOldestStockedBatch"},
         {kStock12[1]},
         {},
         "SELECT PARTIA FROM PWM_DAJPARTIE('2024.03', 'M1', 'A', 2)",
         {}},
        {"the issues of a layer get the new purchase document and price",
         {},
         {"INSERT INTO MAGA2024 (ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2, DATA_DWP, PARTIA, "
          "DOK_ZAK, "
          "CENA_ZAKUPU) VALUES ('2024.03', 1, 2, 'M1', 'A', 0.333, 0, '2024-03-05', 'W', 'OLD', 1)",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, CENA, SP, PRZYCHODY, "
          "ROZCHODY) "
          "VALUES ('2024.03', 2, 'M1', 'A', 'W', 'NEW', 2.5, 1, 0, 0)",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, DOK_ZAK, CENA, SP, PRZYCHODY, "
          "ROZCHODY) "
          "VALUES ('2024.03', 2, 'M1', 'A', 'W', 'OLD', 1, 0, 0, 0.333)"},
         {"EXECUTE PROCEDURE P_WPISZCZAKDOSPRZ2024('2024.03', 'M1', 'A', 'W', 'NEW', 'OLD', 2.50)"},
         "SELECT 'line', DOK_ZAK, CAST(CENA_ZAKUPU AS NUMERIC(12,2)), CAST(WART_ZAK AS NUMERIC(12,2)) FROM "
         "MAGA2024 "
         "UNION ALL SELECT 'layer', DOK_ZAK, CAST(CENA AS NUMERIC(12,2)), CAST(ROZCHODY AS NUMERIC(12,3)) "
         "FROM KAMA2024 ORDER BY 1, 2",
         {"layer|NEW|2.50|0.333", "layer|OLD|1.00|0.333", "line|NEW|2.50|0.830"}},
        {"a poultry batch list: entries of a quantity, blanks dropped",
         {},
         {poultry},
         {},
         "SELECT P.PARTIA_ZAK, P.PARTIA_HDI, P.ILOSC, P.DATA, P.KOD FROM MAGA2024 M "
         "JOIN P_GETPART1352024(M.KLUCZ) P ON 1 = 1",
         {"Z1|H1|2.500|05.03.2024|7", "Z3|H3|1.000|07.03.2024|8"}},
    };
    // The same four stock rows give different batches under PicksOldestStockedBatch and
    // ListsStockByBatchAllocation, so a case is only meaningful together with its option list. The
    // tables named at the end are the ones the cases insert into.
    run(cases,
        [&] {
            // The stock group is made for the year 2024, which is also the suffix of the tables
            // and procedures named in the SQL above. P_GETPART135 is then made separately for the
            // poultry case.
            server::CreateProceduresStock(dm(), QStringLiteral("2024"));
            create({server::trade::P_GETPART135});
        },
        {"KAMA2024", "MAGA2024", "KOMPLETY", "NRSERYJNY"});
}

} // namespace
