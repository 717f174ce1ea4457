// Invoices and delivery notes written from a customer's weighings on a route,
// and their cancellation, in the template's year.
#include "server/trade/OrderProcedureTexts.h"
#include "tests/server/trade/TradeTest.h"
#include "tests/support/ConcurrentDraws.h"

#include <algorithm>
#include <stdexcept>

using tradetest::TradeTest;

namespace {

// Runs the Firebird procedures that turn a customer's weighings into an invoice, cancel it, look
// up order information and list batch stock. An invoicing test writes customer 7, then a weighing
// of his, then invoices it, because the procedure works from rows already in the tables. Results
// are read back as text joined by bars from the stock lines, the sales register and the weighings.
// A weighing starts at status 3, and the tests follow its status and document number through
// invoicing, failure and cancellation.
class WeighingInvoices : public TradeTest {
protected:
    void SetUp() override {
        TradeTest::SetUp();
        if (HasFatalFailure()) return;
        const server::trade::Context c = server::trade::Context::forYear(year());
        // Firebird resolves an exception's name while it compiles a procedure, so both exceptions
        // exist before the first procedure is submitted.
        server::trade::EnsureException(dm(), QStringLiteral("E_ZAPISFA1"), server::trade::E_ZAPISFA1());
        server::trade::EnsureException(dm(), QStringLiteral("E_ZAPISFA2"), server::trade::E_ZAPISFA2());
        server::trade::Submit(dm(), server::trade::P_ZAPISFAVORLIN(c));
        server::trade::Submit(dm(), server::trade::P_ANULFAKTURA(c));
        server::trade::Submit(dm(), server::trade::P_INFOZZAMSPRZ(c));
        server::trade::Submit(dm(), server::trade::P_DOXLS(c));
        ASSERT_EQ(ui().messages(), QStringList());
        // Price number 1 becomes the only one defined, so a customer created with number 9 has
        // none to match.
        exec(QStringLiteral("DELETE FROM NAZCENY"));
        exec(QStringLiteral("INSERT INTO NAZCENY (ID, NAZWA, CZYVAT) VALUES ('1', 'Netto', 0)"));
        exec(y("INSERT INTO KARTAS$Y (ASORT, NAZWA, GRUPA, JM, KOD_VAT, STAWKA_VAT, TYPASORT) "
               "VALUES ('S', 'Schab', 'G1', 'kg', '23', 23, 0)"));
        exec(y("INSERT INTO KARTAS$Y (ASORT, NAZWA, GRUPA, JM, KOD_VAT, STAWKA_VAT, TYPASORT) "
               "VALUES ('SK', 'Skrzynka', 'G9', 'szt', '23', 23, 1)"));
        exec(QStringLiteral("INSERT INTO KODYPOJ (ASORT, NAZWA, CZY_ZWR) VALUES ('SK', 'Skrzynka', 1)"));
        exec(QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA, PROC_NADW) VALUES ('G1', 'Mięso', 2)"));
    }
    // $Y: the template's year; $D: 15 May of it.
    QString y(const char* sql) {
        return QString::fromUtf8(sql)
            .replace(QStringLiteral("$Y"), year())
            .replace(QStringLiteral("$D"), year() + QStringLiteral("-05-15"));
    }
    // Customer 7 of VAT kind vat, deposit mode deposit and price number nrceny.
    void customer(int vat, const char* deposit, const char* nrceny = "1") {
        // Qt fills placeholders by number, not by position: arg(vat) takes %1, then the two-string
        // arg() puts the deposit mode into %2 and the price number into %3.
        exec(QStringLiteral(
                 "INSERT INTO KARTOD (KOD, NAZWA, VAT, KIER, PLATNIK, JAKPLACI, TERM_ZAPL, NRCENY, "
                 "STATUS_UE, MAKAUCJE, TRASA, SORT_FA, SORT_WZ) VALUES (7, 'Odbiorca', %1, 'M1', 0, 1, "
                 "7, '%3', 0, '%2', 5, 0, 0)")
                 .arg(vat)
                 .arg(QString::fromLatin1(deposit), QString::fromLatin1(nrceny)));
    }
    void weighed(const char* item, const char* ilosc, int sztuki = 0, const char* container = "") {
        exec(y("INSERT INTO WAZENIA (DATA, TRASA, KOD, MAGAZYN, NR_ZAMOW, STATUS, ASORT, CENA, UPUST, ILOSC, "
               "SZTUKI, KOD_POJ) VALUES ('$D', 1, 7, 'M1', 'Z1', 3, '%1', 5, 0, %2, %3, '%4')")
                 .arg(QString::fromLatin1(item), QString::fromLatin1(ilosc))
                 .arg(sztuki)
                 .arg(QString::fromLatin1(container)));
    }
    // The 3 before the order number is the highest weighing status the call accepts; warehouse M1,
    // customer 7 and order Z1 are those weighed() writes.
    void invoice() {
        exec(y("EXECUTE PROCEDURE P_ZAPISFAVORLIN$Y('$Y.05', 'M1', 3, 1, 7, 0, 'FV/1', '$D', '$D', '$D', 3, "
               "'Z1')"));
    }
    QStringList lines() {
        return rows(
            y("SELECT ASORT, TYPASORT, CAST(ILOSC AS NUMERIC(12,3)), CAST(ILOSC3 AS NUMERIC(12,3)), "
              "CAST(CENA AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), CAST(PODATEK AS NUMERIC(12,2)), "
              "KOD_VAT, RODZ_DOK, KOMPUTER, LP FROM MAGA$Y ORDER BY LP"));
    }
    QStringList document() {
        return rows(QStringLiteral("SELECT LP_REJ, NUMFAK, ROBR, CAST(NETTO AS NUMERIC(12,2)), "
                                   "CAST(PODATEK AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), "
                                   "CAST(WAR_23 AS NUMERIC(12,2)), ANUL FROM REJSPRZ"));
    }
    // A null column would be printed as a marked null, so "3|" means a weighing at status 3 whose
    // NUMFAK is an empty text.
    QStringList weighings() {
        return rows(QStringLiteral("SELECT STATUS, NUMFAK FROM WAZENIA ORDER BY KLUCZ"));
    }
};

TEST_F(WeighingInvoices, ChargedForTheWeightCutToTenths) {
    customer(1, "W");
    weighed("S", "10.04");
    invoice();
    // 10.04 is cut to 10.0, so the net is 10 x 5 = 50.00, the tax at 23 % is 11.50 and the
    // register's gross is 61.50.
    EXPECT_EQ(lines(), QStringList{"S|0|10.000|0.000|5.00|50.00|11.50|23|SP|444|1"});
    EXPECT_EQ(document(), QStringList{"1|FV/1|2|50.00|11.50|61.50|50.00|0"});
    EXPECT_EQ(weighings(), QStringList{"4|FV/1"});
    // The stock lines are written as not yet processed (0), never left empty.
    EXPECT_EQ(rows(y("SELECT WSK FROM MAGA$Y")), QStringList{"0"});
    // The stock total takes the issue; the customer owes the gross.
    EXPECT_EQ(
        rows(y("SELECT CAST(ROZCHODY AS NUMERIC(12,3)) FROM KAMA$Y WHERE ROKMC = '$Y.05' AND ASORT = 'S'")),
        QStringList{"10.000"});
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, CAST(WARTOSC AS NUMERIC(12,2)), KOMPUTER FROM ZAPLATY")),
              QStringList{"7|61.50|444"});
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(WeighingInvoices, InternalCustomerPaysNoOverweight) {
    customer(9, "W");
    weighed("S", "100");
    invoice();
    // Group G1 has PROC_NADW 2: of the 100 weighed, 98 is charged and 2 goes to ILOSC3. 98 x 5 =
    // 490.00, and 23 % of that is 112.70.
    EXPECT_EQ(lines(), QStringList{"S|0|98.000|2.000|5.00|490.00|112.70|23|SP|444|1"});
    // An internal customer's invoice makes no settlement item unless the installation collects them.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), QStringList{"0"});
}

TEST_F(WeighingInvoices, ReturnableContainersByDepositMode) {
    struct Case {
        const char* mode;
        QStringList lines;
    };
    const Case cases[] = {
        {"W", {"S|0|10.000|0.000|5.00|50.00|11.50|23|SP|444|1"}},
        {"0",
         {"S|0|10.000|0.000|5.00|50.00|11.50|23|SP|444|1", "SK|1|10.000|0.000|0.00|0.00|0.00|NP|SP|444|2"}},
    };
    customer(1, "W");
    for (const Case& k : cases) {
        // Each case issues FV/1 again and compares all stock lines, so the rows of the case before
        // have to go first.
        for (const char* t : {"ZAPLATY", "HISTFA", "REJSPRZ", "WAZENIA"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        exec(y("DELETE FROM MAGA$Y"));
        exec(QStringLiteral("UPDATE KARTOD SET MAKAUCJE = '%1' WHERE KOD = 7")
                 .arg(QString::fromLatin1(k.mode)));
        weighed("S", "10", 10, "SK");
        invoice();
        // Ten pieces in SK add a second line in mode 0, with quantity 10, price 0 and VAT code NP.
        // In mode W the goods line stands alone.
        EXPECT_EQ(lines(), k.lines) << k.mode;
    }
}

TEST_F(WeighingInvoices, AMissingPriceNumberWritesNothing) {
    customer(1, "W", "9");
    weighed("S", "10");
    try {
        invoice();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Nie jest określony numer ceny")))
            << e.what();
    }
    // The exception undoes the whole call: no stock line, no register entry, and the weighing
    // keeps status 3 without a number.
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(document(), QStringList());
    EXPECT_EQ(weighings(), QStringList{"3|"});
}

TEST_F(WeighingInvoices, CancellationRestoresTheWeighings) {
    customer(1, "W");
    weighed("S", "10");
    invoice();
    // A production receipt made with the document: its 4 were received.
    exec(y("UPDATE REJSPRZ SET PACZKA_PW = 900"));
    exec(y("INSERT INTO MAGA$Y (NR_PACZKI, ROKMC, TYPM, ROBR, MAGAZYN, ASORT, ILOSC, ILOSC2) "
           "VALUES (900, '$Y.05', 1, 1, 'M1', 'S', 4, 0)"));
    // The stock total is set by hand to match the inserted receipt, so that the cancellation has 4
    // to take back.
    exec(y("UPDATE KAMA$Y SET PRZYCHODY = 4 WHERE ROKMC = '$Y.05' AND ASORT = 'S'"));
    exec(y("EXECUTE PROCEDURE P_ANULFAKTURA$Y(7, '$D', 'FV/1')"));
    EXPECT_EQ(weighings(), QStringList{"3|"});
    // The register entry is not deleted: it keeps its position and number, its amounts fall to
    // zero and ANUL becomes 1.
    EXPECT_EQ(document(), QStringList{"1|FV/1|2|0.00|0.00|0.00|0.00|1"});
    EXPECT_EQ(rows(y("SELECT CAST(PRZYCHODY AS NUMERIC(12,3)), CAST(ROZCHODY AS NUMERIC(12,3)) FROM KAMA$Y "
                     "WHERE ROKMC = '$Y.05' AND ASORT = 'S'")),
              QStringList{"0.000|0.000"});
    EXPECT_EQ(rows(y("SELECT NR_PACZKI, TYPS, TYPM FROM MAGA$Y ORDER BY NR_PACZKI")).size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), QStringList{"0"});
}

TEST_F(WeighingInvoices, OrderInformationOfADocumentOrAnOrder) {
    exec(QStringLiteral(
        "INSERT INTO ZZAMSPRZ (NR_PACZKI, NR_ZAMOW, KOD, INFO1, INFO2, INFO3, NR_DOK, AWIZACJA) "
        "VALUES (100, 'Z1', 7, 'rampa 2', 'po 6:00', 'chłodnia', 'D/1', 'A1')"));
    exec(QStringLiteral(
        "INSERT INTO ZZAMSPRZ (NR_PACZKI, NR_ZAMOW, KOD, INFO1) VALUES (101, 'Z1', 8, 'inny')"));
    exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, LP_REJ, KOD, NUMFAK, NR_ZAMOW) "
                        "VALUES (500, '2024.05', 3, 1, 7, 'FV/9', 'Z1')"));
    const QString q = QStringLiteral("SELECT INFO1, INFO2, INFO3, NR_DOK, AWIZACJA FROM P_INFOZZAMSPRZ(%1)");
    // A positive number names a document: 500 leads through customer 7 and order Z1 to row 100,
    // although customer 8 has a Z1 too. A negative one names the order itself: -101 reads row 101.
    EXPECT_EQ(rows(q.arg(500)), QStringList{QStringLiteral("rampa 2|po 6:00|chłodnia|D/1|A1")});
    EXPECT_EQ(rows(q.arg(-101)), QStringList{QStringLiteral("inny||||")});
}

// The invoicing call returns the package number of its document, and the block reads LP_REJ with
// it, so each draw yields one register position.
TEST_F(WeighingInvoices, ConnectionsInvoicingIntoOneRegisterGetTheirOwnPositions) {
    customer(1, "W");
    weighed("S", "10");
    // Status 4 accepted as well: every call invoices the same weighings again.
    const QString sql =
        y("EXECUTE BLOCK RETURNS (L INTEGER) AS DECLARE P INTEGER; DECLARE N INTEGER; BEGIN "
          "EXECUTE PROCEDURE P_ZAPISFAVORLIN$Y('$Y.05', 'M1', 3, 1, 7, 0, 'FV/1', '$D', '$D', "
          "'$D', 4, 'Z1') RETURNING_VALUES :P, :N; "
          "SELECT LP_REJ FROM REJSPRZ WHERE NR_PACZKI = :P INTO :L; SUSPEND; END");
    constexpr int kStations = 4;
    constexpr int kDraws = 3;
    std::vector<std::unique_ptr<fb::Database>> stations;
    stations.reserve(kStations);
    for (int i = 0; i < kStations; ++i)
        stations.push_back(secondConnection());
    // Read committed lets a transaction see positions that other connections have committed
    // meanwhile; a snapshot would keep showing it the older state.
    const testsupport::ConcurrentDraws r =
        testsupport::DrawConcurrently(stations, sql, kDraws, fb::Isolation::ReadCommitted);
    EXPECT_EQ(r.failures, QStringList());
    QList<int> all;
    for (const QStringList& d : r.drawn)
        for (const QString& n : d)
            all << n.toInt();
    // Which connection gets through first is not fixed, so the positions are sorted before the
    // comparison with 1 to 4 x 3 = 12. A position drawn twice or left out breaks the equality.
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int k = 1; k <= kStations * kDraws; ++k)
        expected << k;
    EXPECT_EQ(all, expected);
}

TEST_F(WeighingInvoices, BatchStockOfSheetGoods) {
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR) VALUES (45, 'Drukarnia', 'Druk')"));
    // Stock is SP + PRZYCHODY - ROZCHODY, with 5 in and 3 out: T1 has 10 + 5 - 3 = 12, T2 and T3
    // have 3, and T4 starts at -2, comes to 0 and is not listed.
    const char* const batch =
        "INSERT INTO KAMA$Y (ROKMC, TYPM, MAGAZYN, ASORT, DATA, CENA, SP, PRZYCHODY, ROZCHODY, "
        "PARTIA) VALUES ('$Y.05', 2, 'M1', '%1', '$D', 2, %2, 5, 3, '%3')";
    exec(y(batch).arg(QStringLiteral("T1"), QStringLiteral("10"), QStringLiteral("1200/125_45c7")));
    // No width and grammage, an unreadable one, and a batch without stock.
    exec(y(batch).arg(QStringLiteral("T2"), QStringLiteral("1"), QStringLiteral("BEZ")));
    exec(y(batch).arg(QStringLiteral("T3"), QStringLiteral("1"), QStringLiteral("x/y_zc")));
    exec(y(batch).arg(QStringLiteral("T4"), QStringLiteral("-2"), QStringLiteral("1000/90_45c")));
    // Batch 1200/125_45c7 gives width 1200, grammage 125 and contractor 45, shown by his
    // NAZWA_SKR. The length agrees with 12 / (1.2 x 0.125) = 80. T2 and T3 keep their stock but
    // get zeros and no name.
    EXPECT_EQ(
        rows(y("SELECT LP, ASORT, SZER, GRAM, CAST(SK AS NUMERIC(12,3)), NAZWA, DLUG FROM "
               "P_DOXLS('$Y.05', 'M1')")),
        (QStringList{"1|T1|1200|125|12.000|Druk|80", "2|T2|0|0|3.000|<null>|0", "3|T3|0|0|3.000|<null>|0"}));
}

} // namespace
