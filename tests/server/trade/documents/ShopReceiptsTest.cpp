// A sales invoice to a company shop becomes a receipt in the shop's
// warehouse: one per warehouse of the invoice's lines, containers left on
// the invoice, lines without a purchase price priced from the card, an
// earlier receipt replaced under its number, the shop's stock cards
// rebuilt; the register's insert trigger numbers and writes it.
#include "schema/procedures/Triggers.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/documents/ScannerAndShopFixture.h"

using stocktest::Case;

namespace shopreceipts_test {

// Cases that list it get their receipt from the trigger when the invoice is inserted; the others
// call the procedure themselves.
const char* const kOption = "CreatesShopReceiptsFromSales";

// Shop 200 (warehouse S1) and customer 201 (no shop); item A at card price 1.50.
const std::vector<const char*> kMasterData = {
    "INSERT INTO KARTOD (KOD, NAZWA, KIER) VALUES (200, 'Sklep firmowy', 'S1')",
    "INSERT INTO KARTOD (KOD, NAZWA, KIER) VALUES (201, 'Odbiorca', '')",
    "INSERT INTO KIERUNKI (KIERUNEK, NAZWA, METODA) VALUES ('S1', 'Sklep', 1)",
    "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, CENA_1) VALUES ('A', 'Towar A', 'kg', 'G1', 1.5)",
};
// Invoice FV/1 (package 10): A from M1 without a purchase price, B from M2
// bought at 3.00, a container from POJ.
const std::vector<const char*> kLines = {
    "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPS, TYPM, ROBR, MAGAZYN, KIERUNEK, ASORT, JM, ILOSC, CENA, "
    "WARTOSC, CENA_ZAKUPU, WART_ZAK, NUMFAK, RODZ_DOK, DATA_DWP, LP, KOD) VALUES (10, '2024.03', 1, 1, 2, "
    "'M1', "
    "'', 'A', 'kg', 2, 5, 10, 0, 0, 'FV/1', 'FV', '2024-03-12', 1, 200)",
    "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPS, TYPM, ROBR, MAGAZYN, KIERUNEK, ASORT, JM, ILOSC, CENA, "
    "WARTOSC, CENA_ZAKUPU, WART_ZAK, NUMFAK, RODZ_DOK, DATA_DWP, LP, KOD) VALUES (10, '2024.03', 1, 1, 2, "
    "'M2', "
    "'', 'B', 'szt', 1, 8, 8, 3, 3, 'FV/1', 'FV', '2024-03-12', 2, 200)",
    "INSERT INTO MAGA2024 (NR_PACZKI, ROKMC, TYPS, TYPM, ROBR, MAGAZYN, KIERUNEK, ASORT, JM, ILOSC, CENA, "
    "WARTOSC, CENA_ZAKUPU, WART_ZAK, NUMFAK, RODZ_DOK, DATA_DWP, LP, KOD) VALUES (10, '2024.03', 1, 1, 2, "
    "'POJ', "
    "'', 'SKRZ', 'szt', 4, 0, 0, 0, 0, 'FV/1', 'FV', '2024-03-12', 3, 200)",
};

// Copies the master data, adds the lines and puts the header insert last; kod is that whole
// statement, not a contractor's number. The order is needed with the option on: the trigger fires
// on the header and works from the lines, so they must be there already.
std::vector<const char*> invoiceTo(const char* kod) {
    std::vector<const char*> rows = kMasterData;
    rows.insert(rows.end(), kLines.begin(), kLines.end());
    rows.push_back(kod);
    return rows;
}
// PACZKA_PW 0 and an empty NR_DOK say that the invoice has no receipt yet. Contractor 200 has S1
// in KIER, which makes it a shop.
const char* const kToShop = "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, KOD, MAGAZYN, NUMFAK, NR_DOK, PACZKA_PW) "
                            "VALUES (10, '2024.03', 200, 'M1', 'FV/1', '', 0)";
const char* const kToCustomer =
    "INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, KOD, MAGAZYN, NUMFAK, NR_DOK, PACZKA_PW) "
    "VALUES (10, '2024.03', 201, 'M1', 'FV/1', '', 0)";

// Lines of package 10 are labelled FV and others by their RODZ_DOK, so the invoice's lines sort
// before the receipts'.
const char* const kAllLines =
    "SELECT IIF(NR_PACZKI = 10, 'FV', RODZ_DOK), ROBR, MAGAZYN, KIERUNEK, ASORT, KOD, "
    "CAST(ILOSC AS NUMERIC(12,3)), CAST(CENA AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), "
    "CAST(CENA_ZAKUPU AS NUMERIC(12,2)), CAST(WART_ZAK AS NUMERIC(12,2)), NUMFAK, NR_DOK FROM MAGA2024 "
    "ORDER BY 1, 3, 5";
// The condition leaves one row of REJSPRZ, so each receipt appears once beside its invoice. The
// IIF turns the link between them into a fixed text, which keeps package numbers out of the
// expected rows.
const char* const kReceipts =
    "SELECT R.MAGAZYN, R.KIERUNEK, R.ROBR, R.RODZ_DOK, R.NUMFAK, R.NR_DOK, CAST(R.ILOSC AS NUMERIC(12,3)), "
    "CAST(R.WARTOSC AS NUMERIC(12,2)), R.KOMPUTER, R.WCZYTANO, R.PACZKA, "
    "IIF(S.PACZKA_PW = R.NR_PACZKI, 'invoice points here', ''), S.NR_DOK FROM REJMAG R, REJSPRZ S "
    "WHERE S.NR_PACZKI = 10 ORDER BY R.KIERUNEK";
const char* const kShopCards = "SELECT MAGAZYN, ASORT, CAST(PRZYCHODY AS NUMERIC(12,3)) FROM KAMA2024 WHERE "
                               "TYPM = 1 AND MAGAZYN = 'S1' ORDER BY ASORT";

class ShopReceipts : public scannertest::ScannerAndShopTest {
protected:
    // Procedures come before the triggers, and a message from either fails the test here, before a
    // receipt is judged against an incomplete set.
    void make() {
        create({server::trade::P_AUTOKAMA, server::trade::PWM_PISZ_PW_ZMAGA});
        schema::CreateRegisterAndStockTriggers(dm(), QStringLiteral("2024"));
        ASSERT_EQ(ui().messages(), QStringList());
    }
};

// The invoice points at one receipt only, yet a rerun with an empty number must replace both: the
// counts stay 2 and 2 and the old number is used again. With the trigger that number comes from
// LICZNIKDOK, where the first invoice leaves the counter PW2024 of M1 at 1. In the case of another
// year's table LICZNIKDOK must stay empty, so no number is used up for a sale without lines in
// MAGA2024.
TEST_F(ShopReceipts, ReceiptsOfInvoicesToShops) {
    // A case gives its title, the options to set, the rows to insert, the calls, a query and the
    // rows expected from it. Traced for the receipt's lines: A has no purchase price, so 2 kg at
    // the card's 1.50 make 3.00; B keeps its own 3.00 for 1 piece; the POJ line yields none. Each
    // source warehouse gets a receipt of 3.00, but PACZKA_PW has room for one package, that of M2.
    const std::vector<Case> cases = {
        {"a customer without a shop warehouse gets no receipt",
         {},
         invoiceTo(kToCustomer),
         {"EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, 'PW/1')"},
         "SELECT (SELECT COUNT(*) FROM MAGA2024), (SELECT COUNT(*) FROM REJMAG), PACZKA_PW FROM REJSPRZ",
         {"3|0|0"}},
        {"two warehouses give two receipts; the invoice points at the second",
         {},
         invoiceTo(kToShop),
         {"EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, 'PW/1')"},
         kReceipts,
         {"S1|M1|1|PW|PW/1|FV/1|2.000|3.00|321|0|10||PW/1",
          "S1|M2|1|PW|PW/1|FV/1|1.000|3.00|321|0|10|invoice points here|PW/1"}},
        {"the receipt's lines: purchase prices, the card's where none; containers stay on the invoice",
         {},
         invoiceTo(kToShop),
         {"EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, 'PW/1')"},
         kAllLines,
         {"FV|2|M1||A|200|2.000|5.00|10.00|1.50|3.00|FV/1|", "FV|2|M2||B|200|1.000|8.00|8.00|3.00|3.00|FV/1|",
          "FV|2|POJ||SKRZ|200|4.000|0.00|0.00|0.00|0.00|FV/1|",
          "PW|1|S1|M1|A|0|2.000|1.50|3.00|1.50|3.00|PW/1|FV/1",
          "PW|1|S1|M2|B|0|1.000|3.00|3.00|3.00|3.00|PW/1|FV/1"}},
        {"a second run replaces the receipt, which keeps its number",
         {},
         invoiceTo(kToShop),
         {"EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, 'PW/1')",
          "EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, '')"},
         "SELECT (SELECT COUNT(*) FROM MAGA2024 WHERE RODZ_DOK = 'PW'), (SELECT COUNT(*) FROM REJMAG), "
         "(SELECT LIST(DISTINCT NUMFAK) FROM REJMAG), (SELECT LIST(DISTINCT NUMFAK) FROM MAGA2024 WHERE "
         "RODZ_DOK = 'PW') FROM RDB$DATABASE",
         {"2|2|PW/1|PW/1"}},
        {"the shop's stock cards are rebuilt from the receipts",
         {},
         invoiceTo(kToShop),
         {"EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, 'PW/1')"},
         kShopCards,
         {"S1|A|2.000", "S1|B|1.000"}},
        {"a receipt the trigger made is replaced by a later run under its number",
         {kOption},
         invoiceTo(kToShop),
         {"EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, '')"},
         "SELECT (SELECT COUNT(*) FROM MAGA2024 WHERE RODZ_DOK = 'PW'), (SELECT COUNT(*) FROM REJMAG), "
         "(SELECT LIST(DISTINCT NUMFAK) FROM REJMAG), (SELECT LIST(DISTINCT NUMFAK) FROM MAGA2024 WHERE "
         "RODZ_DOK = 'PW') FROM RDB$DATABASE",
         {"2|2|PW/M1/0000124|PW/M1/0000124"}},
        {"the trigger of one year leaves a sale whose lines are in another year's table",
         {kOption},
         {kMasterData[0],
          "INSERT INTO MAGA2023 (NR_PACZKI, ROKMC, TYPS, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, "
          "RODZ_DOK, NUMFAK, DATA_DWP) VALUES (10, '2023.12', 1, 1, 2, 'M1', 'A', 2, 'FV', 'FV/1', "
          "'2023-12-28')",
          kToShop},
         {},
         "SELECT (SELECT COUNT(*) FROM REJMAG), (SELECT COUNT(*) FROM LICZNIKDOK), PACZKA_PW FROM REJSPRZ",
         {"0|0|0"}},
        {"inserting the invoice fires the trigger: the receipt numbered from the PW counter",
         {kOption},
         invoiceTo(kToShop),
         {},
         "SELECT DISTINCT R.RODZ_DOK, R.NUMFAK, S.NR_DOK, L.NAZWA, L.MAG, L.LICZNIK FROM REJMAG R, REJSPRZ "
         "S, "
         "LICZNIKDOK L WHERE S.NR_PACZKI = 10 AND L.RDOK = 'PW'",
         {"PW|PW/M1/0000124|PW/M1/0000124|PW2024|M1|1"}},
    };
    // Package 10 returns in case after case, so the expected counts hold only without rows from
    // the case before. MAGA2023 is listed for the case of another year's table, LICZNIKDOK for the
    // trigger's numbers.
    run(cases, [&] { make(); },
        {"REJSPRZ", "MAGA2023", "MAGA2024", "KAMA2024", "REJMAG", "KARTOD", "KIERUNKI", "KARTAS2024",
         "LICZNIKDOK"});
}

// Lines of an earlier receipt that carry two numbers: the invoice cannot
// tell which one its receipt has, and its insert fails with the server's error.
TEST_F(ShopReceipts, AnEarlierReceiptWithTwoNumbersRefusesTheInvoice) {
    // Set before make() and the inserts, so that the trigger writes the first receipts when the
    // header goes in.
    core::setProfileOption(QString::fromLatin1(kOption), true);
    make();
    for (const char* sql : invoiceTo(kToShop))
        exec(QString::fromUtf8(sql));
    // Line B keeps the number it got from the trigger, so the two receipt lines now differ.
    exec(QStringLiteral("UPDATE MAGA2024 SET NUMFAK = 'PW/X' WHERE RODZ_DOK = 'PW' AND ASORT = 'A'"));
    // MIN picks one of the two receipts, since a subquery used as a value may return only one row.
    exec(QStringLiteral("UPDATE REJSPRZ SET PACZKA_PW = (SELECT MIN(NR_PACZKI) FROM REJMAG)"));
    // Moves both lines into the package the invoice points at. Without this step each package
    // would still have a single number and the clash would not arise.
    exec(QStringLiteral(
        "UPDATE MAGA2024 SET NR_PACZKI = (SELECT MIN(NR_PACZKI) FROM REJMAG) WHERE RODZ_DOK = 'PW'"));
    // The empty number makes the procedure look up the earlier one, and there it meets two.
    EXPECT_THROW(exec(QStringLiteral("EXECUTE PROCEDURE PWM_PISZ_PW_ZMAGA2024(10, '')")), std::exception);
    core::clearProfileOverrides();
}

} // namespace shopreceipts_test
