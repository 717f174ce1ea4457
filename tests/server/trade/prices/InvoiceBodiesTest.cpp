// The printable lines of documents: warehouse document lines (delivery notes
// at list prices, containers, names in the customer's language, the
// customer's codes), one line per VAT rate of a register entry, and stock
// lines with their purchase-price layers.
#include "core/params/InstallationProfile.h"
#include "tests/server/trade/prices/PricesTest.h"

using pricestest::PricesTest;

namespace {

// Feeds stock lines and register entries to the procedures that prepare document lines for
// printing, and compares the returned rows as text. SetUp compiles the four procedures and fills
// one item, three customers with different printing needs, and packages 100 to 103. The static
// helpers only build SELECT text, which the tests run through rows(). The last test changes
// profile options and therefore submits P_BODYFA again before it reads from it.
class InvoiceBodies : public PricesTest {
protected:
    void SetUp() override {
        PricesTest::SetUp();
        if (HasFatalFailure()) return;
        const server::trade::Context c = context();
        submit(server::trade::P_BODYFA(c));
        submit(server::trade::P_BODYFAK(c));
        submit(server::trade::P_FKBODYFA(c));
        submit(server::trade::P_BODYDOKMAG(c));
        item("A1", "Towar A", "G1", "szt", "12", "12", d(1, 1), "0");
        // Customer 60 has FDRUK_WZ 3, 61 has language 2, and 62 has his own code and name for A1.
        // The warehouse is named in languages 0 and 2, the item only in 2, since its plain name
        // comes from its card.
        for (const char* sql : {
                 "INSERT INTO KARTOD (KOD, NAZWA, FDRUK_WZ) VALUES (60, 'Wuzetki po cenie', 3)",
                 "INSERT INTO KARTOD (KOD, NAZWA, JEZYK) VALUES (61, 'Kunde', 2)",
                 "INSERT INTO KARTOD (KOD, NAZWA) VALUES (62, 'Własne kody')",
                 "INSERT INTO ASORTWAL (ASORT, KJ, NAZWA) VALUES ('A1', 2, 'Ware A')",
                 "INSERT INTO KIERASWAL (MAGAZYN, KJ, NAZWA) VALUES ('M1', '0', 'Mag 1')",
                 "INSERT INTO KIERASWAL (MAGAZYN, KJ, NAZWA) VALUES ('M1', '2', 'Lager')",
                 "INSERT INTO OBCYAS (KOD, ASORT, KOD_ODB, NAZWA_ODB) VALUES (62, 'A1', '77', 'Nazwa u "
                 "odbiorcy')",
                 "INSERT INTO JM (KOD, SYMBOL, ILMPP, JM2) VALUES ('szt', 'sztuka', 0, 'pcs')",
             })
            exec(QString::fromUtf8(sql));
        // NR_PACZKI, LP, KOD, TYPZ, TYPS, TYPP, FANO, PN, ILOSC, CENA, CENA_NETTO, CENA_BRUTTO,
        // STAWKA_VAT, CZYZVAT, PROCENT_UPUSTU, WARTOSC, WART_BRUTTO, PODATEK
        for (const char* values : {
                 // customer 60 prints delivery notes at list prices
                 "100, 1, 60, 0, 1, 0, 90, 0, 2, 12.30, 9.50, 11.69, 23, 1, 5, 19.00, 23.38, 4.38",
                 "100, 2, 60, 0, 1, 1, 90, 0, 1, 5, 5, 5, 0, 0, 0, 5, 5, 0",
                 "100, 3, 60, 0, 1, 0, 90, 0, -0.5, 0.01, 0.01, 0.01, 0, 0, 0, 0, 0, 0",
                 "100, 4, 60, 0, 1, 0, 0, 0, 1, 10, 9, 11.07, 23, 0, 10, 9, 11.07, 2.07",
                 "100, 5, 60, 0, 1, 0, 0, 92, 3, 10, 10, 12.30, 23, 0, 0, 30, 36.90, 6.90",
                 // a purchase prints its containers
                 "103, 1, 60, 1, 0, 1, 0, 0, 4, 2, 2, 2, 0, 0, 0, 8, 8, 0",
                 // customers 61 and 62
                 "101, 1, 61, 0, 1, 0, 0, 0, 1, 10, 10, 12.30, 23, 0, 0, 10, 12.30, 2.30",
                 "102, 1, 62, 0, 1, 0, 0, 0, 1, 10, 10, 12.30, 23, 0, 0, 10, 12.30, 2.30",
             })
            exec(QStringLiteral("INSERT INTO ") + maga() +
                 QStringLiteral(
                     " (NR_PACZKI, LP, KOD, TYPZ, TYPS, TYPP, FANO, PN, ILOSC, CENA, CENA_NETTO, "
                     "CENA_BRUTTO, STAWKA_VAT, CZYZVAT, PROCENT_UPUSTU, WARTOSC, WART_BRUTTO, PODATEK, "
                     "ASORT, MAGAZYN, TYPM) VALUES (") +
                 QLatin1String(values) + QStringLiteral(", 'A1', 'M1', 0)"));
    }
    static QString body(int package, int customer, int typz, int typs) {
        return QStringLiteral(
                   "SELECT LP, CAST(CNETTO_ORG AS NUMERIC(15,2)), CAST(CENA_NETTO AS NUMERIC(15,2)), "
                   "CAST(CENA_BRUTTO AS NUMERIC(15,2)), ILOSC, WARTOSC, WART_BRUTTO, PODATEK, "
                   "PROCENT_UPUSTU, KWOTA_UPUSTU FROM P_BODYFA") +
               year() +
               QStringLiteral("(%1, %2, %3, %4) ORDER BY LP").arg(package).arg(customer).arg(typz).arg(typs);
    }
    // Reads the package as a sale, typz 0 and typs 1. The text in extra lands directly behind that
    // 1, so it has to bring its own comma, as in ", 2"; left empty, the call has four arguments.
    static QString names(const char* procedure, int package, int customer, const char* extra = "") {
        return QStringLiteral("SELECT NAZWA, NAZWAOBCA, OBCY_ASORT, NJM, NJM2 FROM ") +
               QLatin1String(procedure) + year() +
               QStringLiteral("(%1, %2, 0, 1%3)").arg(package).arg(customer).arg(QLatin1String(extra));
    }
    // The trailing underscore avoids the C++ keyword register. Customer 60 is fixed because the
    // register entries of this test are his.
    static QString register_(int package, int typz, int typs) {
        return QStringLiteral(
                   "SELECT LP, ILOSC, NJM, NRCENY, WARTOSC, PODATEK, STAWKA_VAT, KOD_VAT, "
                   "CAST(CENA_BRUTTO AS NUMERIC(15,2)), WART_BRUTTO, WART_WALUTA FROM P_FKBODYFA") +
               year() + QStringLiteral("(%1, 60, %2, %3) ORDER BY LP").arg(package).arg(typz).arg(typs);
    }
};

TEST_F(InvoiceBodies, LinesReadyForPrinting) {
    // Entry 200 has amounts at two rates and becomes two lines. Entry 201 has none, yet one row
    // numbered 0 comes back, with nulls for the amounts.
    for (const char* sql : {
             "INSERT INTO REJSPRZ (NR_PACZKI, KOD, REJ, NUMFAK, WAR_23, VAT_23, WAR_08, VAT_08) VALUES (200, "
             "60, 1, "
             "'F/1', 100, 23, 50, 4)",
             "INSERT INTO REJSPRZ (NR_PACZKI, KOD, REJ, NUMFAK) VALUES (201, 60, 1, 'F/2')",
             "INSERT INTO REJZAK (NR_PACZKI, KOD, REJ, NUMFAK, WAR_05, VAT_05, WART_WALUTA, NETTO_WALUTA) "
             "VALUES "
             "(300, 60, 2, 'Z/1', 10, 0.5, 0, 2.5)",
         })
        exec(QString::fromUtf8(sql));
    struct Case {
        const char* what;
        QString sql;
        QStringList expected;
    };
    // LP|CNETTO_ORG|CENA_NETTO|CENA_BRUTTO|ILOSC|WARTOSC|WART_BRUTTO|PODATEK|PROCENT_UPUSTU|KWOTA_UPUSTU
    const Case cases[] = {
        {"delivery notes at list prices, no container",
         body(100, 60, 0, 1),
         {
             // 2 x 12.30 gross at 23 %: priced again at the list price
             "1|9.50|10.00|12.30|2.000|20.00|24.60|4.60|0.00|4.60",
             // 0.01 x -0.5 at rate 0: half a cent below zero rounds away from zero
             "3|0.01|0.01|0.01|-0.500|-0.01|-0.01|0.00|0.00|0.01",
             // an invoice line keeps its stored values
             "4|9.00|9.00|11.07|1.000|9.00|11.07|2.07|10.00|1.00",
             // printed with quantity 0
             "5|10.00|10.00|12.30|0.000|30.00|36.90|6.90|0.00|-30.00",
         }},
        {"a purchase prints its container",
         body(103, 60, 1, 0),
         {"1|2.00|2.00|2.00|4.000|8.00|8.00|0.00|0.00|0.00"}},
        {"another customer's delivery note keeps its values",
         body(100, 62, 0, 1).replace(QStringLiteral(" ORDER BY LP"), QStringLiteral(" WHERE LP = 1")),
         {"1|9.50|9.50|11.69|2.000|19.00|23.38|4.38|5.00|5.60"}},
        // NAZWA|NAZWAOBCA|OBCY_ASORT|NJM|NJM2
        {"the customer's language",
         names("P_BODYFA", 101, 61),
         {"Towar A Mag 1|Ware A Lager||sztuka|<null>"}},
        {"the customer's own code and name",
         names("P_BODYFA", 102, 62),
         {"Towar A Mag 1|Nazwa u odbiorcy|77|sztuka|<null>"}},
        {"the customer's code padded in currency bodies",
         names("P_BODYFAK", 102, 62, ", 0"),
         {"Towar A Mag 1|Nazwa u odbiorcy|0000000077|sztuka|<null>"}},
        {"currency bodies in language 2",
         names("P_BODYFAK", 101, 61, ", 2"),
         {"Ware A Lager|Ware A Lager||pcs|<null>"}},
        // LP|ILOSC|NJM|NRCENY|WARTOSC|PODATEK|STAWKA_VAT|KOD_VAT|CENA_BRUTTO|WART_BRUTTO|WART_WALUTA
        {"a sales entry with two rates",
         register_(200, 0, 1),
         {"1|1.000|SZT|1|100.00|23.00|23.00|23|123.00|123.00|0.00",
          "2|1.000|SZT|1|50.00|4.00|8.00|08|54.00|54.00|0.00"}},
        {"a sales entry without amounts",
         register_(201, 0, 1),
         {"0|1.000|SZT|1|<null>|<null>|<null>|<null>|<null>|<null>|0.00"}},
        {"a purchase entry: currency gross from its net",
         register_(300, 1, 0),
         {"1|1.000|SZT|1|10.00|0.50|5.00|05|10.50|10.50|2.50"}},
    };
    // The cases only read, so they share the rows inserted above and do not depend on their order.
    for (const Case& c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.what;
}

// The units of language 2 replace the plain symbols where they are set.
TEST_F(InvoiceBodies, CurrencyBodyTakesTheForeignAmounts) {
    exec(QStringLiteral("UPDATE JM SET JM2 = 'St.' WHERE KOD = 'szt'"));
    // The currency amounts fit together, 2 x 2 = 4 net plus 0.92 tax = 4.92, and differ from the
    // line's plain 10 and 12.30, so a plain amount in the result would be noticed.
    exec(QStringLiteral("UPDATE ") + maga() +
         QStringLiteral(
             " SET CENA_WALUTA = 2.46, CENA_WAL = 2, NETTO_WALUTA = 4, VAT_WALUTA = 0.92, WART_WALUTA = "
             "4.92, ILOSC = 2 WHERE NR_PACZKI = 101"));
    const QString sql =
        QStringLiteral("SELECT NJM, CENA, CENA_NETTO, CENA_BRUTTO, WARTOSC, PODATEK, WART_BRUTTO, RC "
                       "FROM P_BODYFAK") +
        year() + QStringLiteral("(101, 61, 0, 1, %1)");
    EXPECT_EQ(rows(sql.arg(2)), QStringList{QStringLiteral("St.|2.4600|2.0000|2.4600|4.00|0.92|4.92|1")});
    // 33: the gross price from the gross value.
    exec(QStringLiteral("UPDATE ") + maga() +
         QStringLiteral(" SET WART_WALUTA = 4.93 WHERE NR_PACZKI = 101"));
    // 4.93 / 2 = 2.465 becomes 2.47 although CENA_WALUTA is still 2.46, so the price is worked out
    // from the value. The unit is the plain symbol again, as 33 does not select language 2.
    EXPECT_EQ(rows(sql.arg(33)), QStringList{QStringLiteral("sztuka|2.4600|2.0000|2.4700|4.00|0.92|4.93|1")});
}

TEST_F(InvoiceBodies, StockLinesWithTheirLayers) {
    // LP, MAGAZYN, PN, ILOSC, CENA_ZAKUPU, WART_ZAK
    for (const char* values :
         {"1, 'M1', 0, 4, 5.25, 21", "2, 'M1', 0, 4, 7, 28", "3, 'M1', 4, 1, 1, 1", "4, 'M2', 0, 1, 1, 1"})
        exec(QStringLiteral("INSERT INTO ") + maga() +
             QStringLiteral(
                 " (NR_PACZKI, ASORT, TYPM, LP, MAGAZYN, PN, ILOSC, CENA_ZAKUPU, WART_ZAK) VALUES (104, "
                 "'A1', 1, ") +
             QLatin1String(values) + u')');
    const QString line = rows(QStringLiteral("SELECT KLUCZ FROM ") + maga() +
                              QStringLiteral(" WHERE NR_PACZKI = 104 AND LP = 1"))
                             .value(0);
    // The stock line's key goes in as the second value: section() splits "1, 5, 2, 10" at the
    // first comma, which gives layer key 1, then the line, then price 5, quantity 2 and value 10.
    for (const char* values : {"1, 5, 2, 10", "2, 5, 1, 5", "3, 6, 1, 6"})
        exec(QStringLiteral("INSERT INTO FIFORMAGA (KLUCZ, KLUCZMAGA, CENA, ILOSC, WART_ZAK) VALUES (") +
             QString::fromLatin1(values).section(u',', 0, 0) + QStringLiteral(", ") + line + u',' +
             QString::fromLatin1(values).section(u',', 1) + u')');
    EXPECT_EQ(rows(QStringLiteral("SELECT LP, ILOSC, CENA_ZAKUPU, WART_ZAK, NAZWA, NJM FROM P_BODYDOKMAG") +
                   year() + QStringLiteral("(104, 'M1') ORDER BY LP, CENA_ZAKUPU")),
              (QStringList{QStringLiteral("1|3.000|5.00|15.00|Towar A|sztuka"),
                           QStringLiteral("1|1.000|6.00|6.00|Towar A|sztuka"),
                           QStringLiteral("2|4.000|7.00|28.00|Towar A|sztuka")}));
}

} // namespace

// Lines of one goods group and price become one line named by the group's
// own card; the other line options only add their columns.
TEST_F(InvoiceBodies, AggregatedBodyGroupsByGoodsGroup) {
    for (const char* option : {"UsesAggregatedInvoiceBody", "UsesInvoiceLinePayer", "UsesSheetDimensions",
                               "UsesPaddedForeignCodes"})
        core::setProfileOption(QString::fromLatin1(option), true);
    // The options shape the procedure's text when it is built, so the one submitted in SetUp has
    // to be replaced. The new one takes a fifth argument that turns grouping on and may be left
    // out.
    submit(server::trade::P_BODYFA(context()));
    // The card's code has to equal the GRUPA_AS of the lines, here G1, for its name to appear on
    // the grouped line.
    item("G1", "Grupa G1", "G1", "szt", "0", "0", d(1, 1), "0");
    // LP, ILOSC, CENA_NETTO
    for (const char* values : {"1, 1, 10", "2, 2, 10", "3, 1, 20"})
        exec(QStringLiteral("INSERT INTO ") + maga() +
             QStringLiteral(
                 " (NR_PACZKI, KOD, TYPZ, TYPS, TYPP, FANO, PN, CENA, CENA_BRUTTO, STAWKA_VAT, CZYZVAT, "
                 "ASORT, GRUPA_AS, MAGAZYN, TYPM, LP, ILOSC, CENA_NETTO) VALUES (105, 62, 0, 1, 0, 0, 0, "
                 "10, 12.30, 23, 0, 'A1', 'G1', 'M1', 0, ") +
             QLatin1String(values) + u')');
    // The two lines at net 10 become 1 + 2 = 3 pieces: 30.00 net, 6.90 tax, 36.90 gross. The line
    // at 20 stays apart, and its gross of 24.60 follows from the net price and 23 %, not from the
    // stored CENA_BRUTTO of 12.30.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT ASORT, ILOSC, WARTOSC, PODATEK, WART_BRUTTO, NAZWA, PLATNIK, DLUGOSC FROM "
                       "P_BODYFA") +
                   year() + QStringLiteral("(105, 62, 0, 1, 1) ORDER BY WARTOSC")),
              (QStringList{QStringLiteral("G1|1.000|20.00|4.60|24.60|Grupa G1 Mag 1|0|<null>"),
                           QStringLiteral("G1|3.000|30.00|6.90|36.90|Grupa G1 Mag 1|0|<null>")}));
    // Without the aggregation flag the lines come one by one, with the customer's padded code.
    EXPECT_EQ(rows(QStringLiteral("SELECT LP, OBCY_ASORT FROM P_BODYFA") + year() +
                   QStringLiteral("(105, 62, 0, 1) ORDER BY LP")),
              (QStringList{QStringLiteral("1|0000000077"), QStringLiteral("2|0000000077"),
                           QStringLiteral("3|0000000077")}));
    // Ends the four options, so that procedures built by later tests do not pick them up.
    core::clearProfileOverrides();
}
