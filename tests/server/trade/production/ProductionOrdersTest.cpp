// Production orders of a made-to-model installation: the completion date,
// the estimate of how many pieces the stock allows, progress and work time
// per stage, and the raw materials of an order with their stock.
#include "tests/server/trade/production/ProductionFixture.h"

using productiontest::ProductionTest;

namespace {

// An order is one ZLEC_PR header and any number of ZLEC_WG product lines, tied by the order number
// and the package number; the tests must give both the same values in each.
class ProductionOrders : public ProductionTest {
protected:
    // The package number is given by the test, so the header is inserted without a generated
    // KLUCZ. The opening date is a month and day that date() puts into the fixture's year.
    void order(int key, const char* number, const char* dataO = "05-02") {
        insert(
            "ZLEC_PR", QStringLiteral("NR_PACZKI, RODZAJ, WSK_ARCH, WSK_END, NR_ZLEC, DATA_O"),
            QStringLiteral("%1, 'ZP', 0, 0, '%2', %3").arg(key).arg(QString::fromLatin1(number), date(dataO)),
            false);
    }
    // Quantities and the day go into the statement unquoted, so the default day is a real SQL NULL
    // and a given one must already be a quoted literal, as date() returns it.
    void product(int key, const char* number, const char* asort, const char* ordered, const char* delivered,
                 const QString& day = QStringLiteral("NULL")) {
        insert(
            "ZLEC_WG",
            QStringLiteral("NR_PACZKI, RODZAJ, WSK_END, NR_ZLEC, ASORT_WG, ILOSC, ILOSC_ZDANA, DATA, DATA_O"),
            QStringLiteral("%1, 'ZP', 0, '%2', '%3', %4, %5, %6, %7")
                .arg(key)
                .arg(QString::fromLatin1(number), QString::fromLatin1(asort), QString::fromLatin1(ordered),
                     QString::fromLatin1(delivered), day, date("05-02")));
    }
    // The cast drops the time of day, so only the date is compared.
    QStringList completion() {
        return rows(QStringLiteral("SELECT NR_ZLEC, CAST(DATA_ZW AS DATE) FROM ZLEC_PR ORDER BY NR_ZLEC"));
    }
};

TEST_F(ProductionOrders, CompletionDateIsTheLastFullDeliveryOfEveryProduct) {
    create({server::trade::P_CZYZDANE});
    // Z/1: two products delivered in full on 3 and 7 May, one of them over two lines.
    order(1, "Z/1");
    product(1, "Z/1", "A", "10", "10", date("05-03"));
    // Neither line of B is even by itself, with 1 of 4 and 9 of 6 delivered. Only the sums agree,
    // 10 of 10, so the check has to be made per product and not per line.
    product(1, "Z/1", "B", "4", "1", date("05-05"));
    product(1, "Z/1", "B", "6", "9", date("05-07"));
    // Z/2: one product delivered only in part.
    order(2, "Z/2");
    // A date set beforehand shows what the procedure does with an unfinished order: B has 8 of 10,
    // and 30 April is still there afterwards.
    exec(QStringLiteral("UPDATE ZLEC_PR SET DATA_ZW = %1 WHERE NR_ZLEC = 'Z/2'").arg(date("04-30")));
    product(2, "Z/2", "A", "10", "10", date("05-03"));
    product(2, "Z/2", "B", "10", "8", date("05-07"));
    // Z/3: no products at all.
    order(3, "Z/3");
    for (const char* z : {"Z/1", "Z/2", "Z/3"})
        exec(QStringLiteral("EXECUTE PROCEDURE P_CZYZDANE('ZP', '%1')").arg(QString::fromLatin1(z)));
    // Z/1 takes the later of its products' last days, 7 May. Z/3 has nothing to deliver and shows
    // the zero date, 30.12.1899, instead of a day in the year.
    EXPECT_EQ(completion(),
              (QStringList{"Z/1|07.05." + year(), "Z/2|30.04." + year(), QStringLiteral("Z/3|30.12.1899")}));
}

TEST_F(ProductionOrders, EstimateTakesTheWeakestPositionAndMarksAlternatives) {
    create({server::trade::P_SZACOWANIEZLEC});
    // A norm of batch 10: 20 m of fabric A or B at position 1, 30 buttons at position 2.
    exec(
        QStringLiteral("INSERT INTO LNORMY (NR_NORMY, RODZAJ, ASORT, ILOSC) VALUES (7, 'ZP', 'SUKNIA', 10)"));
    // Norm quantities are for the whole batch, so 20 for 10 pieces is 2 per piece and 30 is 3. TKA
    // and TKB share LP 1, which makes them alternatives and sets BOLD on both their rows.
    insert("NORMY", QStringLiteral("RODZAJ, NR_NORMY, LP, ASORT, ILOSC, ETAP, MAGAZYN"),
           QStringLiteral("'ZP', 7, 1, 'TKA', 20, 'K', 'M1'"));
    insert("NORMY", QStringLiteral("RODZAJ, NR_NORMY, LP, ASORT, ILOSC, ETAP, MAGAZYN"),
           QStringLiteral("'ZP', 7, 1, 'TKB', 20, 'K', 'M1'"));
    insert("NORMY", QStringLiteral("RODZAJ, NR_NORMY, LP, ASORT, ILOSC, ETAP, MAGAZYN"),
           QStringLiteral("'ZP', 7, 2, 'GUZ', 30, 'S', 'M1'"));
    // Each material names itself in ASORTP. The red variant names TKA there too, and so its stock
    // is counted with that of TKA: 70 + (20 + 10) = 100.
    for (const char* a : {"TKA", "TKB", "GUZ"})
        item(a, QStringLiteral("ASORTP"), QStringLiteral("'%1'").arg(QString::fromLatin1(a)));
    // Fabric A is also stocked under a colour variant made from it.
    item("TKA-RED", QStringLiteral("ASORTP"), QStringLiteral("'TKA'"));
    stock("M1", "TKA", "70");
    stock("M1", "TKA-RED", "20", "10");
    stock("M1", "TKB", "50");
    stock("M1", "GUZ", "60");
    stock("M2", "GUZ", "1000"); // another warehouse
    // Another open order plans 40 m of fabric A; a row of another workstation stays.
    insert("ZLEC_OBR", QStringLiteral("RODZAJ, NR_ZLEC, TYPAS, ROBR, ASORT, ILOSC"),
           QStringLiteral("'ZP', 'Z/9', 2, 1, 'TKA', 40"));
    exec(QStringLiteral("INSERT INTO TEMP_ZLEC_ANAL (KOMPUTER, TYP, ASORT, LP) VALUES (8, 1, 'X', 0)"));
    // Runs the estimate for workstation 7 and reads its rows back from the shared table. Each
    // material allows its available stock divided by the use per piece: under method 2, 100 / 2 =
    // 50, 50 / 2 = 25 and 60 / 3 = 20. The product's row, TYP 1, gets the smallest, 20. INNE_ZLEC
    // shows the 40 planned elsewhere under either method, but only method 1 subtracts it, leaving
    // 60 / 2 = 30.
    auto estimate = [&](int method) {
        exec(QStringLiteral("EXECUTE PROCEDURE P_SZACOWANIEZLEC%1('ZP', 'SUKNIA', %2, NULL, 7, %3)")
                 .arg(year(), month())
                 .arg(method));
        return rows(QStringLiteral("SELECT TYP, ASORT, LP, TRIM(ETAP), CAST(ILOSC AS NUMERIC(12,3)), "
                                   "CAST(STAN_MAG AS NUMERIC(12,3)), "
                                   "CAST(INNE_ZLEC AS NUMERIC(12,3)), CAST(STAN_DYSP AS NUMERIC(12,3)), "
                                   "CAST(DO_ZLEC AS NUMERIC(12,3)), BOLD "
                                   "FROM TEMP_ZLEC_ANAL WHERE KOMPUTER = 7 ORDER BY TYP, LP, ASORT"));
    };
    // Method 2 takes the stock alone: 100 m of A, 50 m of B, 60 buttons.
    EXPECT_EQ(estimate(2), (QStringList{"1|SUKNIA|0||10.000|0.000|0.000|0.000|20.000|0",
                                        "2|TKA|1|K|2.000|100.000|40.000|100.000|50.000|1",
                                        "2|TKB|1|K|2.000|50.000|0.000|50.000|25.000|1",
                                        "2|GUZ|2|S|3.000|60.000|0.000|60.000|20.000|0"}));
    // Method 1 leaves what other orders plan: 60 m of A; run again, it replaces its rows.
    EXPECT_EQ(estimate(1).value(1), QStringLiteral("2|TKA|1|K|2.000|100.000|40.000|60.000|30.000|1"));
    // One product row and three material rows for workstation 7, plus the row of workstation 8.
    // Without the replacement two runs would leave nine.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TEMP_ZLEC_ANAL")), QStringList{"5"});
}

TEST_F(ProductionOrders, StagePairsAreFilledOnlyOnRequest) {
    create({server::trade::P_VZLECPR, server::trade::P_VZLECPR_Paczka});
    item("SUKNIA", QStringLiteral("GRUPA"), QStringLiteral("'G1'"));
    // LC is the work time of one piece: 10 ordered give a planned time of 5.00, and 4 delivered
    // give 2.00 in CZAS_POZ.
    exec(QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA, LC) VALUES ('G1', 'Suknie', 0.5)"));
    order(1, "Z/1");
    order(2, "Z/2", "06-02"); // outside the range
    product(1, "Z/1", "SUKNIA", "10", "4");
    // The two P records are added up, so the zero one changes nothing. The Y record must not lower
    // any of the stage pairs.
    const struct {
        const char *stage, *pieces;
    } records[] = {{"K", "10"}, {"P", "6"}, {"P", "0"}, {"Y", "3"}};
    for (const auto& r : records)
        insert("ZLEC_MAGP", QStringLiteral("RODZAJ, TYP, NR_ZLEC, ASORT, PRZYCHOD, NR_DOK, OPERATOR"),
               QStringLiteral("'ZP', '%1', 'Z/1', 'SUKNIA', %2, 'R', 'op'")
                   .arg(QString::fromLatin1(r.stage), QString::fromLatin1(r.pieces)));
    // Six stages, each a pair of pieces still to do and the time they need.
    const QString stages =
        QStringLiteral("ILP_KRO, CZASP_KRO, ILP_MKRO, CZASP_MKRO, ILP_PRO, CZASP_PRO, ILP_BRA, CZASP_BRA, "
                       "ILP_PAK, CZASP_PAK, ILP_MPAK, CZASP_MPAK");
    // Only the last argument differs between the calls. With 0 all stage columns stay zero, which
    // here means not computed rather than finished; with 1 sewing shows 10 - 6 = 4 pieces and 4 *
    // 0.5 = 2.00 of time.
    auto list = [&](int dowydr) {
        return rows(QStringLiteral("SELECT NR_ZLEC, ILOSC_ZLEC, ILOSC_ZDANO, WSK1, CZAS_PLAN, CZAS_POZ, ") +
                    stages +
                    QStringLiteral(" FROM P_VZLECPR('ZP', 0, %1, %2, 0, %3)")
                        .arg(date("05-01"), date("05-31"))
                        .arg(dowydr));
    };
    EXPECT_EQ(list(0),
              QStringList{
                  "Z/1|10.00|4.00|1|5.00|2.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"});
    // Cutting done for all ten; sewing six; the other stages untouched.
    EXPECT_EQ(
        list(1),
        QStringList{
            "Z/1|10.00|4.00|1|5.00|2.00|0.00|0.00|10.00|5.00|4.00|2.00|10.00|5.00|10.00|5.00|10.00|5.00"});
    // The package form takes no date range and must agree with the list on the columns they share.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_ZLEC, ILOSC_ZLEC, ILOSC_ZDANO, WSK1, CZAS_PLAN, CZAS_POZ FROM "
                                  "P_VZLECPR_Paczka(1, 'ZP', 0)")),
              QStringList{"Z/1|10.00|4.00|1|5.00|2.00"});
}

TEST_F(ProductionOrders, RawMaterialsOfAnOrderShowTheirStock) {
    create({server::trade::P_POKAZSUR});
    // The expected colour NA matches the sixth and seventh characters of TKANINA01, as the card
    // itself sets none. NICI has only four characters and gets an empty colour.
    item("TKANINA01", QStringLiteral("NAZWA, JM"), QStringLiteral("'Tkanina len', 'm'"));
    // The warehouse stock is opening plus receipts less issues: 10 + 5 - 2 = 13.
    stock("M1", "TKANINA01", "10", "5", "2");
    const QString cols =
        QStringLiteral("NR_PACZKI, RODZAJ, NR_ZLEC, TYPAS, ROBR, MAGAZYN, ASORT_WG, ASORT, ILOSC, ETAP, LP");
    insert("ZLEC_OBR", cols, QStringLiteral("1, 'ZP', 'Z/1', 2, 1, 'M1', 'SUKNIA', 'TKANINA01', 4, 'K', 1"));
    // NICI has neither a card nor stock. Its row must still appear, with null name and unit and
    // zero stocks, so a missing card may not drop a material from the order.
    insert("ZLEC_OBR", cols, QStringLiteral("1, 'ZP', 'Z/1', 2, 1, 'M1', 'SUKNIA', 'NICI', 1, 'S', 2"));
    insert("ZLEC_OBR", cols,
           QStringLiteral("1, 'ZP', 'Z/1', 2, 2, 'M1', 'SUKNIA', 'TKANINA01', 3, 'K', 1")); // taken
    // This record feeds the second stock column, STAN_MP: 5 - 1.5 = 3.5. It names no order, so the
    // balance does not depend on one.
    insert("ZLEC_MAGP", QStringLiteral("RODZAJ, TYP, ASORT, PRZYCHOD, ROZCHOD, NR_DOK, OPERATOR"),
           QStringLiteral("'ZP', 'Y', 'TKANINA01', 5, 1.5, 'R', 'op'"));
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT ASORT, KOLOR, ILOSC, ETAP, STAN_MAG, STAN_MP, NAZWA, JM FROM P_POKAZSUR") +
                   year() + QStringLiteral("(1, %1) ORDER BY LP").arg(month())),
              (QStringList{"TKANINA01|NA|4.000|K|13.000|3.500|Tkanina len|m",
                           "NICI||1.000|S|0.000|0.000|<null>|<null>"}));
}

TEST_F(ProductionOrders, MaterialBalancesOfOpenOrders) {
    create({server::trade::P_ZLOBRWSK0});
    // TK is given no ASORTP, yet the results show it as its own parent, next to TK-R, which names
    // TK.
    item("TK", QStringLiteral("NAZWA, JM"), QStringLiteral("'Len', 'm'"));
    item("TK-R", QStringLiteral("ASORTP, NAZWA, JM"), QStringLiteral("'TK', 'Len czerwony', 'm'"));
    item("SUKNIA", QStringLiteral("NAZWA"), QStringLiteral("'Suknia'"));
    stock("M1", "TK", "10");
    stock("M1", "TK-R", "4");
    // ROBR tells planned rows (1) from taken ones (2), and WSK_END 1 marks a closed order.
    const QString cols =
        QStringLiteral("RODZAJ, NR_ZLEC, TYPAS, ROBR, WSK_END, ASORT, ILOSC, DATA_O, TERMIN");
    // Z/1 plans 8 and has taken 5; Z/2 plans 3; Z/3 is closed; the product line is no material.
    insert("ZLEC_OBR", cols,
           QStringLiteral("'ZP', 'Z/1', 2, 1, 0, 'TK', 8, %1, %2").arg(date("05-02"), date("05-20")));
    insert("ZLEC_OBR", cols,
           QStringLiteral("'ZP', 'Z/1', 2, 2, 0, 'TK', 5, %1, %2").arg(date("05-02"), date("05-20")));
    insert("ZLEC_OBR", cols,
           QStringLiteral("'ZP', 'Z/2', 2, 1, 0, 'TK', 3, %1, %2").arg(date("05-03"), date("05-25")));
    // The quantity is large so that a closed order slipping into the sums would be seen at once.
    insert("ZLEC_OBR", cols,
           QStringLiteral("'ZP', 'Z/3', 2, 1, 1, 'TK', 100, %1, %2").arg(date("05-03"), date("05-25")));
    insert("ZLEC_OBR", cols,
           QStringLiteral("'ZP', 'Z/1', 1, 1, 0, 'SUKNIA', 1, %1, %2").arg(date("05-02"), date("05-20")));
    // The caller leaves the product out of the materials.
    exec(QStringLiteral("INSERT INTO TEMP_SPRZ (KOMPUTER, KLUCZ, ASORT) VALUES (7, 1, 'SUKNIA')"));
    // The first argument picks the kind of list, and an empty material or order means no choice.
    // For Z/1, method 2 gives 8 planned, 5 taken and 3 left on TK's row; TK-R, the same material
    // in another colour, gets zeros so that the sums are not counted twice. Method 3 returns other
    // columns of interest and is therefore queried separately below: Z/2 has taken nothing, so all
    // 3 are left.
    auto balances = [&](int method, const char* material, const char* order) {
        return rows(QStringLiteral(
                        "SELECT ASORT, ASORTP, NAZWA, ILOSC_NOR, ILOSC_POB, ROZNICA, NR_ZLEC, STAN_MAG FROM "
                        "P_ZLOBRWSK0%1(%2, 'ZP', '%3', '%4', 'M1', %5, 7)")
                        .arg(year())
                        .arg(method)
                        .arg(QString::fromLatin1(material), QString::fromLatin1(order), month()));
    };
    // Without an order the planned and taken amounts stay zero, although Z/1 and Z/2 are open.
    // Stock is kept per card here, 10 and 4, and not joined under the parent as in the estimate.
    EXPECT_EQ(balances(1, "", ""), (QStringList{"TK|TK|Len|0.000|0.000|0.000||10.000",
                                                "TK-R|TK|Len czerwony|0.000|0.000|0.000||4.000"}));
    // One order: the first product carries the sums.
    EXPECT_EQ(balances(2, "", "Z/1"), (QStringList{"TK|TK|Len|8.000|5.000|3.000|Z/1|10.000",
                                                   "TK-R|TK|Len czerwony|0.000|0.000|0.000|Z/1|4.000"}));
    // One material: a row per open order with its dates.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_ZLEC, DATA_O, TERMIN, ILOSC_NOR, ILOSC_POB, ROZNICA, ASORT FROM "
                                  "P_ZLOBRWSK0%1(3, 'ZP', 'TK', '', 'M1', %2, 7) ORDER BY NR_ZLEC")
                       .arg(year(), month())),
              (QStringList{"Z/1|02.05." + year() + "|20.05." + year() + "|8.000|5.000|3.000|",
                           "Z/2|03.05." + year() + "|25.05." + year() + "|3.000|0.000|3.000|"}));
}

} // namespace
