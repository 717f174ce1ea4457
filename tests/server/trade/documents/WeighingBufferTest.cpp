// The scales' buffer: whose weighings wait, the lines of one ticket, and a
// buffered line written into the stock documents, joining the open document
// of the same data or starting a new one; kits also keep their price layer.
#include "tests/server/trade/documents/ScannerAndShopFixture.h"

using stocktest::Case;

namespace weighingbuffer_test {

// Everything but five values is fixed, and the value must fit the price of 2.5: 4 units make 10.
// The 1 after the quantity is the amount in the second unit, and direction 2 makes an issue. The
// call fits only without kits: under UsesProductKits the procedure takes two more arguments, a kit
// and a key, so that case writes its call out.
QByteArray line(const char* number, const char* date, const char* quantity, const char* value,
                const char* direction = "1") {
    return QStringLiteral(
               "EXECUTE PROCEDURE P_ZBUFORADOMAGI2024('2024.03', 100, 'A', %5, 0, 'M1', 'M9', %3, 1, "
               "2.5, 2, %4, '%2', NULL, '%1', 'D1', 'Z1', 'PZ', 'T1', 'B', 'P', 'WAGOWY1', 'P7')")
        .arg(QString::fromLatin1(number), QString::fromLatin1(date), QString::fromLatin1(quantity),
             QString::fromLatin1(value), QString::fromLatin1(direction))
        .toUtf8();
}

// Kept at namespace scope because the cases store constData() pointers, which would dangle if they
// came from a temporary. The first two agree in number, date and direction and so share a
// document; the third differs in date, the fourth in number and direction.
const QByteArray kFirst = line("PZ/1", "2024-03-20", "4", "10"),
                 kSecond = line("PZ/1", "2024-03-20", "2", "5"),
                 kOtherDate = line("PZ/1", "2024-03-21", "1", "2.5"),
                 kIssue = line("WZ/1", "2024-03-20", "3", "7.5", "2");

// Subtracting the smallest package makes the first document 0 whatever numbers were handed out.
// Headers show 0 where lines have LP, and 'header' sorts before 'line', so the order is fixed. The
// last field differs by kind: for a line, 00/P7/T1/WAGO is KOD_VAT, PARTIA, NR_TATU and OPERATOR,
// which keeps four characters of WAGOWY1.
const char* const kDocuments =
    "SELECT 'header', NR_PACZKI - (SELECT MIN(NR_PACZKI) FROM REJMAG), 0, DATA_DWP, CAST(ILOSC AS "
    "NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)), KOMPUTER, NR_DOK || '/' || NR_ZAMOW FROM REJMAG "
    "UNION ALL SELECT 'line', NR_PACZKI - (SELECT MIN(NR_PACZKI) FROM REJMAG), LP, DATA_DWP, "
    "CAST(ILOSC AS NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)), KOMPUTER, KOD_VAT || '/' || PARTIA || '/' "
    "|| NR_TATU || '/' || OPERATOR FROM MAGA2024 ORDER BY 1, 2, 3";

// Weighings of contractor 100 on ticket K1 netting to 0.0005, of 101 on K2
// by operator 7, of 102 already written, of 103 of another kind.
const std::vector<const char*> kScale = {
    "INSERT INTO KARTOD (KOD, NAZWA) VALUES (101, 'Dostawca 101')",
    "INSERT INTO WAGA (KLUCZ, DATA, TYP, WSK, KOD, NRDOK, KODW, ASORT, ILOSC, CENA, UPUST) "
    "VALUES (1, '2024-03-20', 1, 0, 100, 'K1', 7, 'A', 10, 2, 0)",
    "INSERT INTO WAGA (KLUCZ, DATA, TYP, WSK, KOD, NRDOK, KODW, ASORT, ILOSC, CENA, UPUST) "
    "VALUES (2, '2024-03-20', 1, 0, 100, 'K1', 7, 'A', -9.9995, 2, 0)",
    "INSERT INTO WAGA (KLUCZ, DATA, TYP, WSK, KOD, NRDOK, KODW, ASORT, ILOSC, CENA, UPUST) "
    "VALUES (3, '2024-03-20', 1, 0, 101, 'K2', 7, 'B', 5.5, 3, 1)",
    "INSERT INTO WAGA (KLUCZ, DATA, TYP, WSK, KOD, NRDOK, KODW, ASORT, ILOSC, CENA, UPUST) "
    "VALUES (4, '2024-03-20', 1, 0, 101, 'K2', 8, 'C', 1, 3, 1)",
    "INSERT INTO WAGA (KLUCZ, DATA, TYP, WSK, KOD, NRDOK, KODW, ASORT, ILOSC, CENA, UPUST) "
    "VALUES (5, '2024-03-20', 1, 1, 102, 'K3', 7, 'A', 4, 2, 0)",
    "INSERT INTO WAGA (KLUCZ, DATA, TYP, WSK, KOD, NRDOK, KODW, ASORT, ILOSC, CENA, UPUST) "
    "VALUES (6, '2024-03-20', 2, 0, 103, 'K4', 7, 'A', 4, 2, 0)",
};

// Takes the list by value, so kScale stays as it is for the other cases; the added statement comes
// after the rows it changes.
std::vector<const char*> with(std::vector<const char*> rows, const char* more) {
    rows.push_back(more);
    return rows;
}

class WeighingBuffer : public scannertest::ScannerAndShopTest {
protected:
    void SetUp() override {
        ScannerAndShopTest::SetUp();
        // Without this check a failure in the base setup would be followed by changes to tables
        // that may not be there.
        if (HasFatalFailure()) return;
        // The columns of kits, slaughter dates and scale groups.
        addColumn(QStringLiteral("MAGA2024"), QStringLiteral("KOMPLET"), QStringLiteral("VARCHAR(20)"));
        // The two WAGA columns are there whether or not their options are on; with the options off
        // P_KWITWAGOWY returns today's date and 0 for them.
        addColumn(QStringLiteral("WAGA"), QStringLiteral("DATAUBOJU"), QStringLiteral("DATE"));
        addColumn(QStringLiteral("WAGA"), QStringLiteral("GRUPAZ"), QStringLiteral("INTEGER"));
    }
    // Has to run after the case's options are set: they decide the parameters of P_ZBUFORADOMAGI
    // and whether its kit twin is made.
    void make() {
        create({server::trade::P_KTOZWAZONY, server::trade::P_KWITWAGOWY, server::trade::P_ZBUFORADOMAGI});
        if (core::UsesProductKits()) create({server::trade::P_ZBUFORADOMAGI_KOMPLET});
    }
};

// On the scale rows, contractor 100 has 10 and -9.9995, together 0.0005, and drops out; 102 has
// WSK 1 and 103 has TYP 2, so neither answers a call for type 1. Ticket K2 remains with two rows,
// 5.5 by operator 7 and 1 by operator 8. In both ticket procedures 0 as the last argument takes in
// both operators, while 7 or 8 narrows the result to one.
TEST_F(WeighingBuffer, BufferedLinesAndTickets) {
    // In the card case receipts start at 1 and take 4 and 2 to reach 7, the issue of 3 is kept
    // apart, and the second unit counts 1 per movement: 2 received, 1 issued. The opening SP stays
    // 1. The kit procedure moves two cards, TYPM 1 under P and TYPM 2 under P7 and DZ/9, while the
    // plain procedure under the same option makes no TYPM 2 card and leaves RF at 0.
    const std::vector<Case> cases = {
        {"two lines of the same document: one header, lines 1 and 2, summed value and quantity",
         {},
         {"INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA) VALUES ('A', 'Towar A', 'kg', 'G1')"},
         {kFirst.constData(), kSecond.constData()},
         kDocuments,
         {"header|0|0|20.03.2024|6.000|15.00|888|D1/Z1", "line|0|1|20.03.2024|4.000|10.00|888|00/P7/T1/WAGO",
          "line|0|2|20.03.2024|2.000|5.00|888|00/P7/T1/WAGO"}},
        {"the same number on another date, or issued, starts a new document",
         {},
         {},
         {kFirst.constData(), kOtherDate.constData(), kIssue.constData()},
         "SELECT NUMFAK, DATA_DWP, ROBR, CAST(ILOSC AS NUMERIC(12,3)), (SELECT MAX(LP) FROM MAGA2024 M WHERE "
         "M.NR_PACZKI = R.NR_PACZKI) FROM REJMAG R ORDER BY NR_PACZKI",
         {"PZ/1|20.03.2024|1|4.000|1", "PZ/1|21.03.2024|1|1.000|1", "WZ/1|20.03.2024|2|3.000|1"}},
        {"the item's card takes receipts and issues with the second unit",
         {},
         {"INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA) VALUES ('A', 'Towar A', 'kg', 'G1')",
          "INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY) "
          "VALUES ('2024.03', 1, 'M1', 'A', 'P', 1, 1, 0)"},
         {kFirst.constData(), kIssue.constData(), kSecond.constData()},
         "SELECT TYPM, CAST(SP AS NUMERIC(12,3)), CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS "
         "NUMERIC(12,3)), CAST(PILOSC2 AS NUMERIC(12,3)), CAST(RILOSC2 AS NUMERIC(12,3)) FROM KAMA2024",
         {"1|1.000|7.000|3.000|2.000|1.000"}},
        {"a missing card row is made with the movement",
         {},
         {"INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA) VALUES ('A', 'Towar A', 'kg', 'G1')"},
         {kIssue.constData()},
         "SELECT TYPM, PARTIA, DATA, CAST(CENA AS NUMERIC(12,2)), JM, GRUPA_AS, CAST(PRZYCHODY AS "
         "NUMERIC(12,3)), CAST(ROZCHODY AS NUMERIC(12,3)), CAST(RILOSC2 AS NUMERIC(12,3)) FROM KAMA2024",
         {"1|P|20.03.2024|2.50|kg|G1|0.000|3.000|1.000"}},
        {"kits: the line keeps its kit and key, the price layer takes the receipt",
         {"UsesProductKits"},
         {},
         {"EXECUTE PROCEDURE P_ZBUFORADOMAGI_KOMPLET2024('2024.03', 100, 'A', 1, 0, 'M1', 'M9', 4, 0, 2.5, "
          "2, 10, "
          "'2024-03-20', NULL, 'PZ/1', 'D1', 'DZ/9', 'Z1', 'KPL1', 55, 'PZ', '', '', '', 'JAN', 'P7', 'ZL1')",
          "EXECUTE PROCEDURE P_ZBUFORADOMAGI_KOMPLET2024('2024.03', 100, 'A', 2, 0, 'M1', 'M9', 1, 0, 2.5, "
          "2, 2.5, "
          "'2024-03-21', NULL, 'WZ/1', 'D1', 'DZ/9', 'Z1', 'KPL1', 56, 'WZ', '', '', '', 'JAN', 'P7', "
          "'ZL1')"},
         "SELECT 'card', TYPM, PARTIA, DOK_ZAK, CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS "
         "NUMERIC(12,3)) FROM KAMA2024 UNION ALL SELECT 'line', RF, KOMPLET, DOK_ZAK, KLUCZYK, KOD_VAT FROM "
         "MAGA2024 ORDER BY 1, 2, 5",
         {"card|1|P||4.000|1.000", "card|2|P7|DZ/9|4.000|1.000", "line|1|KPL1|DZ/9|55.000|",
          "line|1|KPL1|DZ/9|56.000|"}},
        {"with kits the buffered line carries its kit and key",
         {"UsesProductKits"},
         {},
         {"EXECUTE PROCEDURE P_ZBUFORADOMAGI2024('2024.03', 100, 'A', 1, 0, 'M1', 'M9', 4, 0, 2.5, 2, 10, "
          "'2024-03-20', NULL, 'PZ/1', 'D1', 'Z1', 'KPL2', 77, 'PZ', '', '', '', 'JAN', 'P7')"},
         "SELECT KOMPLET, KLUCZYK, RF, KOD_VAT, (SELECT COUNT(*) FROM KAMA2024 WHERE TYPM = 2) FROM MAGA2024",
         {"KPL2|77|0|00|0"}},
        {"waiting weighings: a ticket netting to 0.0005 is left out",
         {},
         kScale,
         {},
         "SELECT KOD, NAZWA, NRDOK, ILOSC FROM P_KTOZWAZONY(1, 0) ORDER BY KOD, ILOSC",
         {"101|Dostawca 101|K2|1.000", "101|Dostawca 101|K2|5.500"}},
        {"waiting weighings of one scale operator",
         {},
         kScale,
         {},
         "SELECT KOD, NRDOK, ILOSC FROM P_KTOZWAZONY(1, 8)",
         {"101|K2|1.000"}},
        {"a ticket's lines: without slaughter dates today's date stands in",
         {},
         kScale,
         {},
         "SELECT NRDOK, ASORT, ILOSC, CENA, UPUST, KODW, IIF(DATAUBOJU = CURRENT_DATE, 'today', "
         "'other'), GRUPAZ FROM P_KWITWAGOWY(101, 1, 0) ORDER BY KODW",
         {"K2|B|5.500|3.00|1.00|7|today|0", "K2|C|1.000|3.00|1.00|8|today|0"}},
        {"a ticket's lines of one scale operator",
         {},
         kScale,
         {},
         "SELECT NRDOK, ASORT FROM P_KWITWAGOWY(101, 1, 7)",
         {"K2|B"}},
        {"a ticket's lines with their slaughter date and scale group",
         {"UsesSlaughterDate", "UsesScaleGroupColumn"},
         with(kScale, "UPDATE WAGA SET DATAUBOJU = '2024-03-18', GRUPAZ = 4"),
         {},
         "SELECT NRDOK, ASORT, DATAUBOJU, GRUPAZ FROM P_KWITWAGOWY(101, 1, 7)",
         {"K2|B|18.03.2024|4"}},
    };
    // The cases reuse the same numbers and contractors, so a row left over from one would be
    // joined or added up by the next; a case that writes to another table needs it in this list.
    run(cases, [&] { make(); }, {"MAGA2024", "KAMA2024", "REJMAG", "KARTAS2024", "WAGA", "KARTOD"});
}

} // namespace weighingbuffer_test
