// A contractor's price list: the price of a price number on a date, the
// contractor's and his payer's rules, promotion-table and flyer prices,
// goods groups without discount, stock and reservations; the list of a
// warehouse; and the list price a stock line takes from it.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Triggers.h"
#include "tests/server/trade/prices/PricesTest.h"

#include <QDir>
#include <QFile>

using pricestest::PricesTest;

namespace {

const QString kEmpty = QStringLiteral("'1899-12-30'");

class PriceLists : public PricesTest {
protected:
    void SetUp() override {
        PricesTest::SetUp();
        if (HasFatalFailure()) return;
        item("A1", "Towar A", "G1", "szt", "12", "10", d(5, 15), "8");
        exec(QStringLiteral("UPDATE ") + kartas() + QStringLiteral(" SET OLDCENA_2 = 7, DATAZMIA_2 = ") +
             d(6, 20) + QStringLiteral(" WHERE ASORT = 'A1'"));
        item("N1", "Towar N", "G1", "szt", "30", "30", d(1, 1), "0");
        item("F1", "Towar F", "G1", "szt", "15", "15", d(1, 1), "0");
        item("P1", "Towar P", "G1", "szt", "20", "20", d(1, 1), "0");
        item("R1", "Towar R", "G1", "szt", "30", "30", d(1, 1), "0");
        item("X1", "Towar X", "GB", "szt", "40", "40", d(1, 1), "0");
        const QString year = d(1, 1) + QStringLiteral(", ") + d(12, 31);
        for (const QString& sql : {
                 QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (40, 'Odbiorca z upustem')"),
                 QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (30, 'Odbiorca z ceną')"),
                 QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, PLATNIK) VALUES (45, 'Płaci 40', 40)"),
                 // contractor 40: a general discount of 5 without a period
                 QStringLiteral("INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, OD_DNIA, "
                                "DO_DNIA) VALUES (1, 40, 0, '*', '*', 0, 5, ") +
                     kEmpty + QStringLiteral(", ") + kEmpty + u')',
                 // contractor 30: a price and a discount for P1
                 QStringLiteral("INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, OD_DNIA, "
                                "DO_DNIA) VALUES (2, 30, 0, 'P1', 'G1', 9, 4, ") +
                     year + u')',
                 QStringLiteral(
                     "INSERT INTO CGAZETKA (KLUCZ, TYP, ASORT, OD_DNIA, DO_DNIA, CENA) VALUES (1, 2, "
                     "'F1', ") +
                     d(5, 1) + QStringLiteral(", ") + d(5, 31) + QStringLiteral(", 11)"),
                 QStringLiteral(
                     "INSERT INTO PROMOCJE (ASORT, ID, OD_DNIA, DO_DNIA, CENA) VALUES ('R1', '1', ") +
                     year + QStringLiteral(", 25)"),
                 QStringLiteral(
                     "INSERT INTO GRUPYAS (GRUPA, NAZWA, BEZ_UPUSTU) VALUES ('GB', 'Bez upustu', 1)"),
                 // stock of May in warehouse M1
                 QStringLiteral(
                     "INSERT INTO KAMA%1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                     "VALUES (1, '%1.05', 1, 'M1', 'A1', 10, 5, 3)")
                     .arg(PricesTest::year()),
                 QStringLiteral(
                     "INSERT INTO KAMA%1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                     "VALUES (2, '%1.05', 1, 'M1', 'N1', 1, 0, 0)")
                     .arg(PricesTest::year()),
                 QStringLiteral(
                     "INSERT INTO KAMA%1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) "
                     "VALUES (3, '%1.04', 1, 'M1', 'F1', 1, 0, 0)")
                     .arg(PricesTest::year()),
                 // orders of A1 in M1: another customer's open and completed ones, and 40's own
                 QStringLiteral(
                     "INSERT INTO ZAMSPRZ (KLUCZ, MAGAZYN, ASORT, KOD, WSK, ILOSC_REZMAG) VALUES (1, "
                     "'M1', 'A1', 50, 0, 4)"),
                 QStringLiteral(
                     "INSERT INTO ZAMSPRZ (KLUCZ, MAGAZYN, ASORT, KOD, WSK, ILOSC_REZMAG) VALUES (2, "
                     "'M1', 'A1', 50, 1, 6)"),
                 QStringLiteral(
                     "INSERT INTO ZAMSPRZ (KLUCZ, MAGAZYN, ASORT, KOD, WSK, ILOSC_REZMAG) VALUES (3, "
                     "'M1', 'A1', 40, 0, 3)"),
             })
            exec(sql);
    }
    static QString list(int who, const char* number, const char* item, const char* warehouse = "") {
        return QStringLiteral(
                   "SELECT ASORT, CENA, UPUST, STAN_MAG, REZERWACJA, WSKAZNIK, PROM FROM P_CENNIK") +
               year() + QStringLiteral("(%1, ").arg(who) + d(5, 15) + QStringLiteral(", '1899-12-30', '") +
               QLatin1String(number) + QStringLiteral("', '") + QLatin1String(item) + QStringLiteral("', '") +
               QLatin1String(warehouse) + QStringLiteral("') ORDER BY ASORT");
    }
    static QString warehouseList(int who, const char* item) {
        return QStringLiteral("SELECT ASORT, CENA, UPUST, MAG, STAN_MAG, WSKAZNIK, PROM FROM P_CENNIKMAG") +
               year() + QStringLiteral("(%1, ").arg(who) + d(5, 15) +
               QStringLiteral(", '1899-12-30', '1', '") + QLatin1String(item) +
               QStringLiteral("', 'M1') ORDER BY ASORT");
    }
};

TEST_F(PriceLists, ContractorPriceList) {
    struct Case {
        const char* what;
        QString sql;
        QStringList expected;
    };
    // ASORT|CENA|UPUST|STAN_MAG|REZERWACJA|WSKAZNIK|PROM
    const Case cases[] = {
        {"price 2 changed after the date", list(0, "2", "A1"), {"A1|7.00|0.00|0.000|0.000|1|"}},
        {"price 1 from the day of its change", list(0, "1", "A1"), {"A1|12.00|0.00|0.000|0.000|1|"}},
        {"a general discount", list(40, "1", "N1"), {"N1|30.00|5.00|0.000|0.000|1|"}},
        {"the payer's general discount", list(45, "1", "N1"), {"N1|30.00|5.00|0.000|0.000|1|"}},
        {"a flyer price removes the discount", list(40, "1", "F1"), {"F1|11.00|0.00|0.000|0.000|6|P"}},
        // A contractor price keeps his discount in the list, not for the item alone.
        {"contractor price in the list", list(30, "1", "P%"), {"P1|9.00|4.00|0.000|0.000|3|P"}},
        {"contractor price for the item", list(30, "1", "P1"), {"P1|9.00|0.00|0.000|0.000|4|P"}},
        // Without a contractor the promotion table and the flyer still apply.
        {"no contractor, a flyer", list(0, "1", "F1"), {"F1|11.00|0.00|0.000|0.000|6|P"}},
        {"no contractor, the promotion table", list(0, "1", "R1"), {"R1|25.00|0.00|0.000|0.000|5|P"}},
        {"a goods group without discount", list(40, "1", "X1"), {"X1|40.00|0.00|0.000|0.000|1|"}},
        // Stock of the chosen warehouse in the month of the date; no reservations without the marker.
        {"stock", list(40, "1", "A1", "M1"), {"A1|12.00|5.00|12.000|0.000|1|"}},
        {"no stock in that month", list(40, "1", "F1", "M1"), {"F1|11.00|0.00|0.000|0.000|6|P"}},
        {"an item without a card", list(0, "1", "ZZ"), {"<null>|<null>|0.00|0.000|0.000|1|"}},
        // A pattern matches upper-cased codes and names; the pattern itself is not upper-cased.
        {"a pattern on the name", list(0, "1", "TOWAR N%"), {"N1|30.00|0.00|0.000|0.000|1|"}},
        {"a lower-case pattern", list(0, "1", "towar n%"), {}},
        // The list of a warehouse: its items of the month with their stock.
        {"a warehouse", warehouseList(40, ""), {"A1|12.00|5.00|M1|12.000|1|", "N1|30.00|5.00|M1|1.000|1|"}},
        {"a warehouse for one item", warehouseList(40, "A1"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.what;
    // An empty item code lists every item.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM P_CENNIK") + year() + QStringLiteral("(0, ") +
                   d(5, 15) + QStringLiteral(", '1899-12-30', '1', '', '')")),
              QStringList{QStringLiteral("6")});
}

// The promotion table against the contractor's price, by the installation's rule.
TEST_F(PriceLists, PromotionTableAgainstTheContractorPrice) {
    exec(QStringLiteral("INSERT INTO PROMOCJE (ASORT, ID, OD_DNIA, DO_DNIA, CENA) VALUES ('P1', '2', ") +
         d(1, 1) + QStringLiteral(", ") + d(12, 31) + QStringLiteral(", 8)"));
    struct Case {
        const char* option; // none: the default
        const char* row;
    };
    const Case cases[] = {
        {nullptr, "P1|8.00|0.00|0.000|0.000|5|P"},
        {"PromotionTableYieldsToContractPrice", "P1|9.00|0.00|0.000|0.000|3|P"},
        {"PromotionTableOverridesContractPrice", "P1|8.00|0.00|0.000|0.000|5|P"},
        // The list's shape only gains the shelf-life column.
        {"UsesSecondGroupDiscounts", "P1|8.00|0.00|0.000|0.000|5|P"},
    };
    for (const Case& c : cases) {
        core::clearProfileOverrides();
        if (c.option) core::setProfileOption(QString::fromLatin1(c.option), true);
        submitPriceLists();
        const char* what = c.option ? c.option : "default";
        EXPECT_EQ(rows(list(30, "2", "P%")), QStringList{QString::fromLatin1(c.row)}) << what;
        EXPECT_EQ(rows(warehouseList(30, "")).size(), 2) << what;
    }
    core::clearProfileOverrides();
}

// With the marker file the list reads what other customers' open orders reserve.
TEST_F(PriceLists, ReservationsWithTheMarkerFile) {
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("Ini")));
    QFile marker(folder() + QStringLiteral("Ini/F2Aso.dat"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(server::trade::PriceListReadsReservations());
    submitPriceLists();
    EXPECT_EQ(rows(list(40, "1", "A1", "M1")), QStringList{QStringLiteral("A1|12.00|5.00|12.000|4.000|1|")});
    EXPECT_EQ(rows(list(50, "1", "A1", "M1")), QStringList{QStringLiteral("A1|12.00|0.00|12.000|3.000|1|")});
}

// The list price of a stock line: the line's contractor's price of its price number.
TEST_F(PriceLists, StockLineTakesTheListPrice) {
    core::setProfileOption(QStringLiteral("StoresListPriceOnStockLines"), true);
    core::setProfileOption(QStringLiteral("UsesAutoPriceColumn"), true);
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    start.EnsureTable(dm(), maga());
    ui().clear();
    schema::CreateTriggers(dm(), year());
    EXPECT_EQ(ui().messages(), QStringList());
    item("C1", "Towar C", "G1", "szt", "10", "10", d(1, 1), "0");
    exec(
        QStringLiteral("INSERT INTO RABATY (KLUCZ, KOD, NR_GRP, ASORT, GRUPA, CENA, UPUST, OD_DNIA, DO_DNIA) "
                       "VALUES (3, 31, 0, 'C1', 'G1', 9, 0, ") +
        d(1, 1) + QStringLiteral(", ") + d(12, 31) + u')');
    for (int who : {70, 31})
        exec(QStringLiteral("INSERT INTO ") + maga() +
             QStringLiteral(
                 " (NR_PACZKI, LP, KOD, ASORT, NRCENY, DATA_FAKTURY, TYPZ, TYPS, TYPM, TYPP, MAGAZYN, "
                 "ILOSC) VALUES (1, %1, %1, 'C1', '1', ")
                 .arg(who) +
             d(5, 15) + QStringLiteral(", 0, 1, 0, 0, 'M1', 1)"));
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, CAST(C_AUTO AS NUMERIC(15,2)) FROM ") + maga() +
                   QStringLiteral(" WHERE NR_PACZKI = 1 ORDER BY KOD")),
              (QStringList{QStringLiteral("31|9.00"), QStringLiteral("70|10.00")}));
    core::clearProfileOverrides();
}

} // namespace
