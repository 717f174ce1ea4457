// Issues and transfers made on the server from a dispatch order's weighings
// and from a packing batch's cartons: numbered from the document counters,
// lines valued at the evidence price where the weighing has none, stock
// cards and register headers written, the sources marked; a statement that
// fails leaves neither the document nor its number behind.
#include "schema/procedures/BaseProcedures.h"
#include "tests/server/trade/documents/ScannerAndShopFixture.h"

using stocktest::Case;

namespace scannerdocuments_test {

// Goods A (kg, group G1, evidence price 2.50) and B (evidence price 4.00);
// dispatch order 1 of 10 March for customer 100 (recipient 101), route 5,
// order Z1, with three weighings waiting and one documented already.
const std::vector<const char*> kOrder = {
    "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, CENA_5) VALUES ('A', 'Towar A', 'kg', 'G1', 2.5)",
    "INSERT INTO KARTAS2024 (ASORT, NAZWA, JM, GRUPA, CENA_5) VALUES ('B', 'Towar B', 'szt', 'G2', 4)",
    "INSERT INTO RODZDOK (RODZ_DOK, NAZWA, ROBR) VALUES ('WZ', 'Wydanie', 2)",
    "INSERT INTO DYSPONENT (NR_PACZKI, DATA, NR_ZAMOW, TRASA, KOD, KODP, STATUS) "
    "VALUES (1, '2024-03-10', 'Z1', 5, 100, 101, 3)",
    "INSERT INTO WAZENIA (KLUCZ, DATA, TRASA, KOD, NR_ZAMOW, STATUS, ASORT, CENA, UPUST, ILOSC) "
    "VALUES (1, '2024-03-10', 5, 100, 'Z1', 3, 'A', 3, 0, 2)",
    "INSERT INTO WAZENIA (KLUCZ, DATA, TRASA, KOD, NR_ZAMOW, STATUS, ASORT, CENA, UPUST, ILOSC) "
    "VALUES (2, '2024-03-10', 5, 100, 'Z1', 3, 'A', 3, 0, 1.5)",
    "INSERT INTO WAZENIA (KLUCZ, DATA, TRASA, KOD, NR_ZAMOW, STATUS, ASORT, CENA, UPUST, ILOSC) "
    "VALUES (3, '2024-03-10', 5, 100, 'Z1', 3, 'B', 0, 0, 10)",
    "INSERT INTO WAZENIA (KLUCZ, DATA, TRASA, KOD, NR_ZAMOW, STATUS, ASORT, CENA, UPUST, ILOSC) "
    "VALUES (4, '2024-03-10', 5, 100, 'Z1', 4, 'A', 3, 0, 7)",
    "INSERT INTO ZAMSPRZ (KLUCZ, KOD, NR_ZAMOW, ASORT, DATA, ILOSC) VALUES (1, 100, 'Z1', 'A', '2024-03-10', "
    "4)",
    "INSERT INTO ZZAMSPRZ (NR_PACZKI, KOD, NR_ZAMOW, DATA) VALUES (1, 100, 'Z1', '2024-03-10')",
};
// The last number drawn for WZ in warehouse A in 2024. The next draw stores 42 and gives
// WZ/00042/24: five digits, then the year in two.
const char* const kCounterAt41 = "INSERT INTO LICZNIKDOK (ROK, NAZWA, RDOK, REJ, MAG, LICZNIK, TYP, TYPLICZ) "
                                 "VALUES (2024, 'WZ2024', 'WZ', 0, 'A', 41, 'M', 'R')";

// Packing batch 7: item A twice on 5 March, item B on 6 March, customer 100.
const std::vector<const char*> kCartons = {
    "INSERT INTO KARTONY (KLUCZ, NR_PACZKI, ROKMC, KOD, DATA, ASORT, ILOSC) "
    "VALUES (1, 7, '2024.03', 100, '2024-03-05', 'A', 2)",
    "INSERT INTO KARTONY (KLUCZ, NR_PACZKI, ROKMC, KOD, DATA, ASORT, ILOSC) "
    "VALUES (2, 7, '2024.03', 100, '2024-03-05', 'A', 3)",
    "INSERT INTO KARTONY (KLUCZ, NR_PACZKI, ROKMC, KOD, DATA, ASORT, ILOSC) "
    "VALUES (3, 7, '2024.03', 100, '2024-03-06', 'B', 1)",
};

// Takes the rows by value, so the shared lists stay unchanged. The additions go at the end, which
// the case with UPDATE DYSPONENT relies on: the order must be there before its date can be set.
std::vector<const char*> with(std::vector<const char*> rows, std::initializer_list<const char*> more) {
    rows.insert(rows.end(), more);
    return rows;
}

// With kOrder the header sums the three waiting weighings: 2 + 1.5 + 10 = 13.5 in quantity and
// 10.50 + 40.00 = 50.50 in value. KOD is the recipient 101, not the customer 100.
const char* const kHeaders =
    "SELECT NUMFAK, ROKMC, DATA_DWP, RODZ_DOK, NR_DOK, NR_ZAMOW, ROBR, MAGAZYN, KIERUNEK, KOD, "
    "CAST(ILOSC AS NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)), KOMPUTER FROM REJMAG ORDER BY ROBR DESC";
// CENA is the price charged and CENA_EWID the evidence price. For A they differ, 3.00 and 2.50,
// and the value follows CENA: 3.5 * 3 = 10.50. B was weighed at price 0, so both show 4.00.
const char* const kLines =
    "SELECT LP, ROBR, MAGAZYN, KIERUNEK, ASORT, JM, GRUPA_AS, CAST(ILOSC AS NUMERIC(12,3)), "
    "CAST(CENA AS NUMERIC(12,2)), CAST(CENA_EWID AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), NUMFAK, "
    "KOMPUTER FROM MAGA2024 ORDER BY ROBR DESC, LP";

class ScannerDocuments : public scannertest::ScannerAndShopTest {
protected:
    // Used for each case of the table test, and called directly by the two tests that do not go
    // through run().
    void make() { create({server::trade::P_ZAPIS_MMSKANER, server::trade::P_ZAPIS_MMKARTON}); }
};

// Weighings 1 and 2 share item, price and discount and become one line of 3.5. Weighing 4 already
// has status 4, so its 7 is left out and its NUMFAK stays empty. In the transfer with a stock card
// for A already in warehouse B, the receipts grow from 2 to 5.5 and the opening 1 stays; that card
// keeps its empty unit, while the new cards take theirs from the goods.
TEST_F(ScannerDocuments, DocumentsFromWeighingsAndCartons) {
    // The carton cases pick kOrder[0] and kOrder[1] by position, so the two goods must stay first
    // in that list. Cartons 1 and 2 merge into 5 of A at 2.50 = 12.50, and with B at 4.00 the
    // header holds 16.50, dated 6 March, the later of the two carton dates. The MM case writes two
    // headers but draws one number, so the counter reads 1.
    const std::vector<Case> cases = {
        {"an order without a document date is documented on its own date; a weighing priced 0 at the "
         "evidence price; the counter at 41 gives 42",
         {},
         with(kOrder, {kCounterAt41}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', '')"},
         kHeaders,
         {"WZ/00042/24|2024.03|10.03.2024|WZ|Z1|Z1|2|A|B|101|13.500|50.50|444"}},
        {"the lines: weighings of one item, price and discount summed",
         {},
         with(kOrder, {kCounterAt41}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', '')"},
         kLines,
         {"1|2|A|B|A|kg|G1|3.500|3.00|2.50|10.50|WZ/00042/24|444",
          "2|2|A|B|B|szt|G2|10.000|4.00|4.00|40.00|WZ/00042/24|444"}},
        {"the counter stores the number drawn",
         {},
         with(kOrder, {kCounterAt41}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', '')"},
         "SELECT NAZWA, MAG, LICZNIK FROM LICZNIKDOK WHERE RDOK = 'WZ'",
         {"WZ2024|A|42"}},
        {"a warehouse without a counter starts one at 1, dated by the document",
         {},
         kOrder,
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', '')"},
         "SELECT R.NUMFAK, L.ROK, L.NAZWA, L.RDOK, L.REJ, L.MAG, L.MC, L.DATA, L.LICZNIK, L.TYP, L.TYPLICZ "
         "FROM REJMAG R, LICZNIKDOK L",
         {"WZ/00001/24|2024|WZ2024|WZ|0|A|3|10.03.2024|1|M|R"}},
        {"a number given is taken as it is and no counter moves",
         {},
         with(kOrder, {kCounterAt41}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', 'WZ/RĘCZNY')"},
         "SELECT (SELECT NUMFAK FROM REJMAG), LICZNIK FROM LICZNIKDOK",
         {"WZ/RĘCZNY|41"}},
        {"an order with a document date of its own",
         {},
         with(kOrder, {"UPDATE DYSPONENT SET DATA_WZ = '2024-04-02'"}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', '')"},
         "SELECT NUMFAK, ROKMC, DATA_DWP FROM REJMAG",
         {"WZ/00001/24|2024.04|02.04.2024"}},
        {"a transfer: two headers pointing at each other, the receiving one for the customer",
         {},
         kOrder,
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'MM', '')"},
         "SELECT R.ROBR, R.MAGAZYN, R.KIERUNEK, R.KOD, IIF(R.NR_PACZKI2 = O.NR_PACZKI AND O.NR_PACZKI2 = "
         "R.NR_PACZKI, 'paired', 'apart'), CAST(R.WARTOSC AS NUMERIC(12,2)), "
         "(SELECT COUNT(*) FROM MAGA2024 M WHERE M.NR_PACZKI = R.NR_PACZKI AND M.ROBR = R.ROBR AND "
         "M.MAGAZYN = R.MAGAZYN) FROM REJMAG R JOIN REJMAG O ON O.NR_PACZKI <> R.NR_PACZKI ORDER BY R.ROBR "
         "DESC",
         {"2|A|B|101|paired|50.50|2", "1|B|A|100|paired|50.50|2"}},
        {"a transfer: A's cards issue, B's cards receive",
         {},
         with(kOrder, {"INSERT INTO KAMA2024 (ROKMC, TYPM, MAGAZYN, ASORT, PARTIA, SP, PRZYCHODY, ROZCHODY) "
                       "VALUES ('2024.03', 1, 'B', 'A', 'P', 1, 2, 0)"}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'MM', '')"},
         "SELECT MAGAZYN, ASORT, CAST(SP AS NUMERIC(12,3)), CAST(PRZYCHODY AS NUMERIC(12,3)), "
         "CAST(ROZCHODY AS NUMERIC(12,3)), PARTIA, JM FROM KAMA2024 ORDER BY MAGAZYN, ASORT",
         {"A|A|0.000|0.000|3.500|P|kg", "A|B|0.000|0.000|10.000|P|szt", "B|A|1.000|5.500|0.000|P|",
          "B|B|0.000|10.000|0.000|P|szt"}},
        {"the weighings, the dispatch order and the sales order are marked with the number",
         {},
         kOrder,
         {"EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', '')"},
         "SELECT 'W', ILOSC, STATUS, NUMFAK FROM WAZENIA UNION ALL SELECT 'D', NR_PACZKI, STATUS, NUMFAK "
         "FROM "
         "DYSPONENT UNION ALL SELECT 'Z', ILOSC, WSK, NUMFAK || ' ' || DATA_FAKTURY || ' ' || "
         "CAST(ILOSC_ZREAL AS NUMERIC(12,3)) FROM ZAMSPRZ UNION ALL SELECT 'H', NR_PACZKI, WSK, NUMFAK FROM "
         "ZZAMSPRZ ORDER BY 1, 2",
         {"D|1.0000|4|WZ/00001/24", "H|1.0000|1|WZ/00001/24", "W|1.5000|4|WZ/00001/24",
          "W|2.0000|4|WZ/00001/24", "W|7.0000|4|", "W|10.0000|4|WZ/00001/24",
          "Z|4.0000|1|WZ/00001/24 2024-03-10 3.500"}},
        {"cartons: lines at the evidence price per item, date and customer; the batch gets the document",
         {},
         with(kCartons, {kOrder[0], kOrder[1]}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMKARTON('2024.03', 'A', 'B', 7, 'WZ')"},
         "SELECT 'line', LP, ROBR, ASORT, DATA_DWP, CAST(ILOSC AS NUMERIC(12,3)), CAST(WARTOSC AS "
         "NUMERIC(12,2)), NUMFAK FROM MAGA2024 UNION ALL SELECT 'header', 0, ROBR, KOD, DATA_DWP, "
         "CAST(ILOSC AS NUMERIC(12,3)), CAST(WARTOSC AS NUMERIC(12,2)), NUMFAK FROM REJMAG UNION ALL "
         "SELECT 'carton', KLUCZ, IIF(PACZKA_FA = (SELECT NR_PACZKI FROM REJMAG), 1, 0), ASORT, DATA, ILOSC, "
         "0, NUMFAK FROM KARTONY ORDER BY 1, 2",
         {"carton|1|1|A|05.03.2024|2.0000|0.00|WZ/00001/24",
          "carton|2|1|A|05.03.2024|3.0000|0.00|WZ/00001/24",
          "carton|3|1|B|06.03.2024|1.0000|0.00|WZ/00001/24",
          "header|0|2|100|06.03.2024|6.0000|16.50|WZ/00001/24",
          "line|1|2|A|05.03.2024|5.0000|12.50|WZ/00001/24", "line|2|2|B|06.03.2024|1.0000|4.00|WZ/00001/24"}},
        {"cartons: the counter of the period's year and month, undated",
         {},
         with(kCartons, {kOrder[0], kOrder[1]}),
         {"EXECUTE PROCEDURE P_ZAPIS_MMKARTON('2024.03', 'A', 'B', 7, 'MM')"},
         "SELECT ROK, NAZWA, MC, DATA, LICZNIK, (SELECT COUNT(*) FROM REJMAG) FROM LICZNIKDOK",
         {"2024|MM2024|3|<null>|1|2"}},
    };
    // The tables the cases fill and those the documents are written to. LICZNIKDOK matters for the
    // cases that expect 00001: a counter left over from another case would give a higher number.
    run(cases, [&] { make(); },
        {"MAGA2024", "KAMA2024", "REJMAG", "KARTAS2024", "RODZDOK", "DYSPONENT", "WAZENIA", "ZAMSPRZ",
         "ZZAMSPRZ", "KARTONY", "LICZNIKDOK"});
}

// The document is written in the caller's transaction: a statement that
// fails at the end (here the register header) takes the lines, the stock
// cards and the drawn number back with it.
TEST_F(ScannerDocuments, AFailedStatementLeavesNoDocumentAndNoNumber) {
    // This test makes its procedures and rows itself, since it needs a trigger in place between
    // the setup and the call.
    make();
    for (const char* sql : kOrder)
        exec(QString::fromUtf8(sql));
    // A counter that exists beforehand makes a lost rollback visible: 42 instead of 41.
    exec(QString::fromLatin1(kCounterAt41));
    // The exception has to exist before the trigger that names it can be created.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_REJMAG 'register refused'"));
    // Refuses any header insert, so the procedure fails inside its own work and not on its
    // arguments.
    exec(QStringLiteral("CREATE TRIGGER TRI_TEST_REJMAG FOR REJMAG ACTIVE BEFORE INSERT AS BEGIN EXCEPTION "
                        "E_TEST_REJMAG; END"));
    // The error must reach the caller; a procedure that swallowed it would return normally with
    // the document half written.
    EXPECT_THROW(exec(QStringLiteral("EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', 1, 'WZ', '')")),
                 std::exception);
    // No lines and no stock cards remain. The one weighing with status 4 is the one kOrder inserts
    // that way; had the marking survived there would be 4.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT (SELECT COUNT(*) FROM MAGA2024), (SELECT COUNT(*) FROM KAMA2024), "
                            "(SELECT COUNT(*) FROM WAZENIA WHERE STATUS = 4), LICZNIK FROM LICZNIKDOK")),
        QStringList{QStringLiteral("0|0|1|41")});
}

} // namespace scannerdocuments_test

namespace scannerdocuments_test {
namespace {

// Two workstations document two orders of one warehouse at once: the
// counter row the first raised stays locked until it commits, so the second
// is refused as a counter conflict instead of taking the same number, and
// its repeat after the commit draws the next one.
TEST_F(ScannerDocuments, TwoDocumentsAtOnceNeverShareANumber) {
    // The procedures, the orders and the counter must be in place before both transactions start,
    // as each of them works on the same counter row.
    make();
    for (const char* sql : kOrder)
        exec(QString::fromUtf8(sql));
    exec(QString::fromLatin1(kCounterAt41));
    // Order 2 uses the same route, date and customer but its own number Z2, for which there are no
    // weighings. It still gets a header and a number, which is all this test compares.
    exec(QStringLiteral("INSERT INTO DYSPONENT (NR_PACZKI, DATA, NR_ZAMOW, TRASA, KOD, KODP, STATUS) "
                        "VALUES (2, '2024-03-10', 'Z2', 5, 100, 101, 3)"));
    // The second workstation needs a connection of its own, so that the two transactions meet in
    // the database as those of separate clients would.
    std::unique_ptr<fb::Database> other = secondConnection();
    fb::TransactionOptions noWait;
    // Both transactions run in this one thread. If the second waited for the lock, the call would
    // block and the first could never reach its commit; without waiting the conflict is reported
    // at once.
    noWait.wait = false;
    fb::Transaction first(dm().IBDatabaseZORV()), second(*other, noWait);
    // Runs the procedure in the transaction passed in and leaves commit or rollback to the caller,
    // which is what keeps the first draw open while the second is tried.
    const auto document = [](fb::Database& db, fb::Transaction& tr, int order) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("EXECUTE PROCEDURE P_ZAPIS_MMSKANER2024('A', 'B', %1, 'WZ', '')").arg(order));
        q.execute();
        // Releases the statement before the caller ends the transaction. When execute() throws
        // this line is skipped and q is cleaned up as it goes out of scope.
        q.unprepare();
    };
    first.start();
    // Started before the first draw, so the two transactions truly overlap.
    second.start();
    // Draws 42 and stays uncommitted, holding the counter row.
    document(dm().IBDatabaseZORV(), first, 1);
    try {
        document(*other, second, 2);
        // Reached only if the second draw went through. It records a failure without leaving the
        // test, so the steps below still run.
        ADD_FAILURE() << "the second draw was not refused";
    } catch (const fb::Error& e) {
        // Any fb::Error lands here, so the type alone proves little; the check makes sure that it
        // is the counter conflict and not, say, a faulty statement.
        EXPECT_TRUE(schema::IsCounterConflict(e)) << e.what();
    }
    // The refused transaction is ended first, so that the same object can be started afresh and
    // see the counter as committed.
    second.rollback();
    // Frees the counter row and makes 42 visible to transactions started from now on.
    first.commit();
    second.start();
    // The same call as the refused one, now drawing 43.
    document(*other, second, 2);
    second.commit();
    // Each order has exactly one header, so the refused attempt left none behind, and the numbers
    // follow each other without a gap.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_ZAMOW, NUMFAK FROM REJMAG ORDER BY NUMFAK")),
              (QStringList{QStringLiteral("Z1|WZ/00042/24"), QStringLiteral("Z2|WZ/00043/24")}));
    // One row at 43: the counter moved twice for three attempts and no second counter was started.
    EXPECT_EQ(rows(QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK")), QStringList{QStringLiteral("43")});
}

} // namespace
} // namespace scannerdocuments_test
