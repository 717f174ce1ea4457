// Marketing bonuses of customers with turnover thresholds, and the order
// proposal for a supplier's items.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/trade/AgentPriceTexts.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/agents/AgentsTest.h"

using agentstest::AgentsTest;

namespace {

class MarketingBonuses : public AgentsTest {
protected:
    void SetUp() override {
        AgentsTest::SetUp();
        if (HasFatalFailure()) return;
        server::CreateProceduresDeliveryAnalysis(dm(), year());
        ASSERT_EQ(ui().messages(), QStringList());
    }
    void customer(int kod, const char* prog1, const char* prog2, const char* proc1, const char* proc2) {
        exec(
            QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PROG1MARK, PROG2MARK, PROC1MARK, PROC2MARK) "
                           "VALUES (%1, 'K%1', %2, %3, %4, %5)")
                .arg(kod)
                .arg(QLatin1String(prog1), QLatin1String(prog2), QLatin1String(proc1), QLatin1String(proc2)));
    }
    // A sales row; fm1 and fm2 are SQL values of the two correction packages.
    void sale(int package, int kod, const QString& date, const char* netto, const char* fm1, const char* fm2,
              int computer = 0, int robr = 2) {
        exec(QStringLiteral(
                 "INSERT INTO REJSPRZ (NR_PACZKI, KOD, ROBR, NUMFAK, DATA_FAKTURY, NETTO, PACZKA_FM1, "
                 "PACZKA_FM2, KOMPUTER) VALUES (%1, %2, %3, 'F/%1', %4, %5, %6, %7, %8)")
                 .arg(package)
                 .arg(kod)
                 .arg(robr)
                 .arg(date, QLatin1String(netto), QLatin1String(fm1), QLatin1String(fm2))
                 .arg(computer));
    }
    QStringList bonuses(const QString& from) {
        exec(QStringLiteral("EXECUTE PROCEDURE P_DaneDoKorMark(%1, %2)").arg(from, day(5, 31)));
        return rows(QStringLiteral("SELECT KOD, WART_MC, WART_KW, PROG1, PROG2, PROC1, PROC2, PROWIZJA_MC, "
                                   "PROWIZJA_KW FROM TEMP_DDFM ORDER BY KOD"));
    }
};

TEST_F(MarketingBonuses, MonthAndPeriodBonusesOverTheirThresholds) {
    // The global percents stand in for a customer's percent of 0.
    exec(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PFLOAT) VALUES ('GLOBAL', "
                        "'PROGI_MARK', 'PROG1PROCENT', 2)"));
    exec(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PFLOAT) VALUES ('GLOBAL', "
                        "'PROGI_MARK', 'PROG2PROCENT', 3)"));
    customer(31, "100", "500", "0", "5");
    sale(1, 31, day(5, 10), "150.25", "0", "0");
    sale(2, 31, day(4, 10), "400", "0", "0");      // the period only
    sale(3, 31, day(5, 12), "50", "0", "0", 618);  // never counted
    sale(4, 31, day(5, 13), "30", "0", "-1");      // left out of both
    sale(5, 31, day(5, 14), "20", "7", "0");       // the month was covered already
    sale(6, 31, day(5, 15), "11", "NULL", "NULL"); // no period package: not the month's
    sale(7, 31, day(3, 31), "1000", "0", "0");     // before the period
    sale(8, 31, day(5, 16), "99", "0", "0", 0, 1); // a purchase row
    // Below both thresholds: a row with bonuses 0.
    customer(32, "1000", "1000", "1", "1");
    sale(9, 32, day(5, 2), "50", "0", "0");
    // No turnover, no row; no threshold, never.
    customer(33, "100", "100", "1", "1");
    customer(34, "0", "100", "1", "1");
    sale(10, 34, day(5, 2), "500", "0", "0");
    // A row of an earlier computation goes.
    exec(QStringLiteral("INSERT INTO TEMP_DDFM (KOD, WART_MC) VALUES (99, 1)"));

    // Month 150.25 x 2% = 3.005 and period 581.25 x 5% = 29.0625: rounded to cents.
    EXPECT_EQ(bonuses(day(4, 1)),
              (QStringList{"31|150.2500|581.2500|100.0000|500.0000|2.0000|5.0000|3.0100|29.0600",
                           "32|50.0000|50.0000|1000.0000|1000.0000|1.0000|1.0000|0.0000|0.0000"}));
    // A period that is the month: month values only.
    EXPECT_EQ(bonuses(day(5, 1)),
              (QStringList{"31|150.2500|0.0000|100.0000|500.0000|2.0000|5.0000|3.0100|0.0000",
                           "32|50.0000|0.0000|1000.0000|1000.0000|1.0000|1.0000|0.0000|0.0000"}));
}

class DeliveryAnalysis : public AgentsTest {
protected:
    void SetUp() override {
        AgentsTest::SetUp();
        if (HasFatalFailure()) return;
        useOptions({"HasDeliveryAnalysis", "UsesReplenishmentPlanning", "UsesGroupStockLimits",
                    "UsesCartonQuantities"},
                   {"GRUPYAS", "ASO_ZAMDOST", "JM", "ZAMSPRZ", "ZAMZAK", "ZZAMZAK"});
        if (HasFatalFailure()) return;
        ensureItemCard();
        ensureWorkTables();
        if (HasFatalFailure()) return;
        server::CreateProceduresDeliveryAnalysis(dm(), year());
        ASSERT_EQ(ui().messages(), QStringList());
    }
    // The item card of the year with the carton and shelf-life columns.
    void ensureItemCard() {
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureTable(dm(), kartas());
    }
    void item(const char* code, const char* group, const char* unit, int inactive, int supplier = 0,
              int market = 0) {
        exec(QStringLiteral("INSERT INTO ") + kartas() +
             QStringLiteral(
                 " (ASORT, NAZWA, GRUPA, JM, NIEAKTYWNY, KG_KARTON, DNIPRZYDAT, KOD_DOST, CZY_RYNEK) "
                 "VALUES ('%1', 'Towar %1', '%2', '%3', %4, 2.5, 30, %5, %6)")
                 .arg(QLatin1String(code), QLatin1String(group), QLatin1String(unit))
                 .arg(inactive)
                 .arg(supplier)
                 .arg(market));
    }
    // A stock line of the year (delta years later) in warehouse mag.
    void line(const QString& date, const char* code, const char* mag, int robr, int typs, int kod,
              const char* qty, const char* value, const char* purchaseValue, const char* price,
              int delta = 0) {
        exec(QStringLiteral("INSERT INTO MAGA") + year(delta) +
             QStringLiteral(" (ROKMC, TYPM, MAGAZYN, ASORT, ROBR, TYPS, KOD, DATA_FAKTURY, ILOSC, WARTOSC, "
                            "WART_ZAK, CENA) VALUES ('%1', 1, '%2', '%3', %4, %5, %6, %7, %8, %9, %10, %11)")
                 .arg(QStringLiteral("%1.05").arg(year(delta)), QLatin1String(mag), QLatin1String(code))
                 .arg(robr)
                 .arg(typs)
                 .arg(kod)
                 .arg(date, QLatin1String(qty), QLatin1String(value), QLatin1String(purchaseValue),
                      QLatin1String(price)));
    }
    void opening(const char* code, const char* qty, const char* value) {
        exec(QStringLiteral("INSERT INTO KAMA") + year() +
             QStringLiteral(
                 " (ROKMC, TYPM, MAGAZYN, ASORT, SP, WART_SP) VALUES ('%1.05', 1, 'M1', '%2', %3, %4)")
                 .arg(year(), QLatin1String(code), QLatin1String(qty), QLatin1String(value)));
    }
    QStringList proposal(int supplier) {
        return rows(
            QStringLiteral(
                "SELECT LP, TRIM(ASORT), JM, JMZ, ZAPAS, ZAPAS_WART, CENA, RD, SP_RD, WSN_RD, RK, SP_RK, "
                "WSN_RK, ZAPAS_RD, ZAPAS_RK, Z_MIN, Z_MAX, KUPIC, KUPIC_WART, ZRD_POZAM, ZRK_POZAM, "
                "ILOSC_ZAM, CENA_ZAM, WARTOSC, ILE_ZAMODB, PROM, WDRODZE, KG_KARTON, TERMIN_P "
                "FROM TEMP_ZADOST WHERE KOD = %1 ORDER BY LP")
                .arg(supplier));
    }
    void analyse(int supplier, const char* item) {
        exec(QStringLiteral("EXECUTE PROCEDURE P_ANALIZADOSTAWY") + year() +
             QStringLiteral("('%1.05', %2, %3, 'M1', '%4')")
                 .arg(year())
                 .arg(supplier)
                 .arg(day(5, 20), QLatin1String(item)));
    }
};

TEST_F(DeliveryAnalysis, TheSuppliersItemsGetStockSalesCoverAndAQuantityToBuy) {
    exec(QStringLiteral(
        "INSERT INTO GRUPYAS (GRUPA, NAZWA, MINIMUM, MAXIMUM, RD, RK) VALUES ('G1', 'G', 5, 20, "
        "10, 20)"));
    exec(QStringLiteral("INSERT INTO JM (KOD, SYMBOL) VALUES ('szt', 'sztuki')"));
    item("A1", "G1", "szt", 0);
    item("B1", "G9", "xx", 0);  // neither a group row nor a unit row
    item("C1", "G1", "szt", 1); // inactive
    for (const char* code : {"A1", "B1", "C1"})
        exec(QStringLiteral("INSERT INTO ASO_ZAMDOST (KOD, ASORT, CZY_RYNEK) VALUES (50, '%1', 0)")
                 .arg(QLatin1String(code)));
    // A1: 10 opening + 20 received - 5 issued = 25 worth 135; sold 20 in the last 10 days.
    opening("A1", "10", "50");
    line(day(5, 5), "A1", "M1", 1, 0, 50, "20", "110", "110", "5.5");
    line(day(5, 15), "A1", "M1", 2, 1, 77, "5", "40", "25", "8");
    line(day(5, 18), "A1", "M2", 2, 1, 77, "15", "120", "75", "8");   // another warehouse: sales only
    line(day(5, 25), "A1", "M1", 1, 0, 51, "100", "900", "900", "9"); // after the day
    line(day(3, 1), "A1", "M3", 1, 0, 50, "1", "4", "4", "4");        // an older purchase price
    exec(QStringLiteral(
             "INSERT INTO ZAMSPRZ (ASORT, TYP, WSK, TERMIN_DOSTAWY, ILOSC) VALUES ('A1', 1, 0, %1, 3)")
             .arg(day(5, 22)));
    exec(QStringLiteral(
             "INSERT INTO ZAMSPRZ (ASORT, TYP, WSK, TERMIN_DOSTAWY, ILOSC) VALUES ('A1', 1, 1, %1, 9)")
             .arg(day(5, 22)));
    exec(QStringLiteral("INSERT INTO RABATY (KOD, ASORT, OD_DNIA, DO_DNIA, CENA) VALUES (1, 'A1', %1, %2, 1)")
             .arg(day(5, 1), noDate()));
    exec(QStringLiteral(
             "INSERT INTO ZZAMZAK (NR_PACZKI, NR_ZAMOW, KOD, TERMIN_DOSTAWY, WSK) VALUES (1, 'ZZ/1', "
             "50, %1, 0)")
             .arg(day(5, 25)));
    exec(QStringLiteral(
        "INSERT INTO ZAMZAK (NR_ZAMOW, ASORT, ILOSC_ZAM, ILOSC_ZREAL) VALUES ('ZZ/1', 'A1', 8, 3)"));
    // B1: 4 in stock worth 8, bought from the supplier last year only.
    opening("B1", "4", "8");
    line(day(11, 3, -1), "B1", "M1", 1, 0, 50, "4", "5", "5", "1.25", -1);
    // A proposal of an earlier run goes.
    exec(QStringLiteral("INSERT INTO TEMP_ZADOST (KOD, LP, ASORT) VALUES (50, 7, 'OLD')"));

    analyse(50, "");
    EXPECT_EQ(
        proposal(50),
        (QStringList{
            // stock 25, price 5.40; 2 a day over 10 days, 1 over 20; cover 12.5 and 25 days;
            // buy 2 x 20 - 25 = 15 at the latest price 5.50
            "1|A1|sztuk|szt|25.0000|135.0000|5.4000|10|2.0000|10.0000|20|1.0000|5.0000|12.5000|25.0000|"
            "5.0000|20.0000|15.0000|65.0000|20.0000|40.0000|15.0000|5.5000|82.5000|3.0000|PROMOCJA|5.0000|"
            "2.5000|30",
            // no sales: nothing to buy, cover 0; the group and unit stay empty
            "2|B1|<null>|xx|4.0000|8.0000|2.0000|<null>|0.0000|0.0000|<null>|0.0000|0.0000|0.0000|0.0000|"
            "<null>|<null>|-4.0000|-8.0000|0.0000|0.0000|0.0000|1.2500|0.0000|0.0000||0.0000|2.5000|30"}));

    // One item added: a supplier without rows starts at 1 and gets the item on its list.
    analyse(60, "A1");
    EXPECT_EQ(proposal(60).value(0).section(u'|', 0, 1), QStringLiteral("1|A1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CZY_RYNEK FROM ASO_ZAMDOST WHERE KOD = 60 AND ASORT = 'A1'")),
              QStringList{QStringLiteral("0")});
    // ... and a supplier with rows continues after its highest.
    analyse(50, "C1");
    EXPECT_EQ(proposal(50).value(2).section(u'|', 0, 1), QStringLiteral("3|C1"));
}

TEST_F(DeliveryAnalysis, TheSupplierListComesFromTheItemsDefaultSuppliers) {
    item("A1", "G1", "szt", 0, 50, 0);
    item("B1", "G1", "szt", 0, 0, 0);
    item("E1", "G1", "szt", 0, 70, 1);
    exec(QStringLiteral("INSERT INTO ASO_ZAMDOST (KOD, ASORT, CZY_RYNEK) VALUES (50, 'A1', 1)"));
    exec(QStringLiteral("EXECUTE PROCEDURE P_INICUJ_ASORTY_DOST"));
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, TRIM(ASORT), CZY_RYNEK FROM ASO_ZAMDOST ORDER BY KOD")),
              (QStringList{"50|A1|0", "70|E1|1"}));
}

TEST_F(DeliveryAnalysis, OnlyTheMarketingProcedureWithoutTheOption) {
    core::clearProfileOverrides();
    EXPECT_EQ(recorded([&] { server::CreateProceduresDeliveryAnalysis(dm(), year()); }),
              QStringList{QStringLiteral("P_DANEDOKORMARK")});
    core::setProfileOption(QStringLiteral("HasDeliveryAnalysis"), true);
    EXPECT_EQ(recorded([&] { server::CreateProceduresDeliveryAnalysis(dm(), year()); }),
              (QStringList{"P_DANEDOKORMARK", "P_ANALIZADOSTAWY" + year(), "P_INICUJ_ASORTY_DOST"}));
}

} // namespace
