// The turnover statements over a few stock lines of the template's year:
// months and quarters, contractor addresses for every date kind, hours of
// entry, net prices of gross-priced lines, and margins per product group.
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "server/trade/TradeFrame.h"
#include "server/trade/TurnoverProcedureTexts.h"
#include "tests/server/trade/TradeTest.h"

using tradetest::TradeTest;

namespace {

// Builds stored procedures of the trade module in a test database and checks, as text, the rows
// they return. SetUp creates them for the fixture's year, so a test only has to insert stock lines
// and cards and then select from a procedure or execute it. Rows come back as strings with their
// columns joined by bars, so the number of decimals and the order of rows are part of what is
// checked. The substitutes test builds one more procedure itself, because it first needs a profile
// option and extra tables.
class TurnoverStatements : public TradeTest {
protected:
    // The base set-up runs first because the year and the data module are used right after it. A
    // fatal assertion there only returns from the base function, so the failure has to be asked
    // for here before going on.
    void SetUp() override {
        TradeTest::SetUp();
        if (HasFatalFailure()) return;
        const server::trade::Context c = server::trade::Context::forYear(year());
        // Each entry is a function that takes the year's context and returns the text to submit,
        // so a further procedure is covered by adding its builder to the list.
        for (auto build : {server::trade::P_VOBRMAGA, server::trade::P_VOMAGA, server::trade::P_VOMAGAGRAS,
                           server::trade::P_RGRUPAMI_JPM, server::trade::P_MAGAMC, server::trade::P_NAPRAWCN})
            server::trade::Submit(dm(), build(c));
        // A message shown while the procedures were being created stops the test here: after a
        // fatal failure in SetUp GoogleTest does not run the test body.
        ASSERT_EQ(ui().messages(), QStringList());
    }
    // A stock line of the year: the columns and values given, a key of its own.
    void line(const QString& columns, const QString& values) {
        // The order of the arg calls matters. Year and columns go in together, the key then takes
        // %3, the lowest marker left, and the values go in last, so a percent sign inside them is
        // not taken for a marker. Any %1 of the caller's own must therefore be filled in before
        // the call.
        exec(QStringLiteral("INSERT INTO MAGA%1 (KLUCZ, %2) VALUES (%3, %4)")
                 .arg(year(), columns)
                 .arg(++key_)
                 .arg(values));
    }
    // The quotes are part of the result: "09-15" becomes a complete SQL literal with the fixture's
    // year in front, ready to be put into a list of values or arguments.
    QString date(const char* monthDay) const {
        return QStringLiteral("'%1-%2'").arg(year(), QString::fromLatin1(monthDay));
    }
    // The year is part of the procedure's name, so it is appended before the bracket. The result
    // stands after FROM, as these procedures return rows.
    QString call(const char* procedure, const QString& args) const {
        return QString::fromLatin1(procedure) + year() + QStringLiteral("(") + args + QStringLiteral(")");
    }
    // GoogleTest makes a new fixture object for each test, so keys start at 1 every time. They
    // rise in the order of insertion, which the price repair test relies on when it sorts by
    // KLUCZ.
    int key_ = 0;
};

TEST_F(TurnoverStatements, MonthlyTurnoverFillsTheMonthAndItsQuarter) {
    // This line and the next differ only in quantity and value, so they must come back as one row:
    // 4 + 1 = 5 pieces and 40.50 + 10 = 50.50.
    line(
        QStringLiteral("ROBR, TYPZ, TYPS, FANO, KOD, ASORT, MAGAZYN, KIERUNEK, DATA_FAKTURY, ILOSC, WARTOSC"),
        QStringLiteral("2, 0, 1, 0, 7, 'A1', 'M1', 'M1', %1, 4, 40.50").arg(date("09-15")));
    line(
        QStringLiteral("ROBR, TYPZ, TYPS, FANO, KOD, ASORT, MAGAZYN, KIERUNEK, DATA_FAKTURY, ILOSC, WARTOSC"),
        QStringLiteral("2, 0, 1, 0, 7, 'A1', 'M1', 'M1', %1, 1, 10").arg(date("09-15")));
    // Another day of the same quarter is a row of its own; a contractor
    // outside the range does not count.
    line(
        QStringLiteral("ROBR, TYPZ, TYPS, FANO, KOD, ASORT, MAGAZYN, KIERUNEK, DATA_FAKTURY, ILOSC, WARTOSC"),
        QStringLiteral("2, 0, 1, 0, 7, 'A1', 'M1', 'M1', %1, 2, 20").arg(date("07-01")));
    line(
        QStringLiteral("ROBR, TYPZ, TYPS, FANO, KOD, ASORT, MAGAZYN, KIERUNEK, DATA_FAKTURY, ILOSC, WARTOSC"),
        QStringLiteral("2, 0, 1, 0, 99, 'A1', 'M1', 'M1', %1, 2, 20").arg(date("09-15")));
    // The group columns of the result, G1 and H, come from this card; the stock lines themselves
    // carry no group.
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, GRUPA, GRUPA2) VALUES ('A1', 'G1', 'H')").arg(year()));
    // Sorting by I_07 puts the September row first, since its July quantity is 0 and that of the
    // other row is 2. Both dates lie in the third quarter, so IK_03 repeats the quantity of the
    // month, 5 and 2, while IK_02 and I_10 stay at zero.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ILOSC, WARTOSC, I_07, I_09, W_09, IK_03, WK_03, IK_02, I_10, GRUPA_AS, "
                            "GRUPA_AS2, KWARTAL FROM ") +
             call("P_MAGAMC", QStringLiteral("2, ") + date("01-01") + QStringLiteral(", ") + date("12-31") +
                                  QStringLiteral(", 1, 50")) +
             QStringLiteral(" ORDER BY I_07")),
        (QStringList{"5.000|50.50|0.000|5.000|50.500|5.000|50.500|0.000|0.000|G1|H|",
                     "2.000|20.00|2.000|0.000|0.000|2.000|20.000|0.000|0.000|G1|H|"}));
}

TEST_F(TurnoverStatements, LineListingBuildsTheStreetForEveryDateKind) {
    // The trailing blank in 'Firma ' is deliberate: the joined name must have exactly one space
    // between its two parts.
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, NAZWA2, ULICA, NR_DOMU, NR_LOKALU, REGION) "
                        "VALUES (5, 'Firma ', 'Sp. z o.o.', 'Długa', '5', '3', 2)"));
    // A flat number of one blank counts as none, so the street ends after the house number without
    // " m ". NAZWA2 and REGION are left out, and the result must still show the name and a region
    // of 0.
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, ULICA, NR_DOMU, NR_LOKALU) VALUES (6, 'Bez lokalu', "
                        "'Krótka', '1', ' ')"));
    // The factor 0.5 gives the second quantity of the A1 line: 4 * 0.5 = 2.000. The A9 line has no
    // card and therefore no factor, so its own 7 stays.
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, NAZWA2, GRUPA, PRZELICZ) VALUES ('A1', 'Mąka ', "
                        "'typ 450', '', 0.5)")
             .arg(year()));
    // All three dates of a line on 10 May; a line of another direction; a line without product.
    const QString cols = QStringLiteral(
        "ROBR, KOD, ASORT, DATA_DWP, DATA_FAKTURY, DATA_WPLYWU, ILOSC, ILOSC2, WARTOSC, WART_ZAK");
    const QString may10 = date("05-10");
    // One arg call fills all three %1 markers, so the three dates are equal. The expected profit
    // is value less purchase value: 100 - 60 = 40 here and 10 - 12 = -2 for the next line.
    line(cols, QStringLiteral("2, 5, 'A1', %1, %1, %1, 4, 0, 100, 60").arg(may10));
    line(cols, QStringLiteral("2, 6, 'A9', %1, %1, %1, 1, 7, 10, 12").arg(may10));
    line(cols, QStringLiteral("1, 5, 'A1', %1, %1, %1, 1, 0, 10, 10").arg(may10));
    // With equal dates in every line, each date kind must give the same rows. The kind is printed
    // on failure to show which branch of the procedure differs.
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_EQ(rows(QStringLiteral(
                           "SELECT KOD, ULICA, NAZWAODB, REGION, NAZWAASO, GRUPA_AS, ZYSK, ILOSC2 FROM ") +
                       call("P_VOBRMAGA",
                            QStringLiteral("%1, 2, ").arg(kind) + may10 + QStringLiteral(", ") + may10) +
                       QStringLiteral(" ORDER BY KOD")),
                  (QStringList{"5|Długa 5 m 3|Firma Sp. z o.o.|2|Mąka typ 450|000|40.00|2.000",
                               // no flat number; no product: the group "000", the second quantity kept
                               "6|Krótka 1|Bez lokalu|0||000|-2.00|7.000"}))
            << kind;
    // A date kind outside 1 to 3 gives an empty result and not an error.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ") +
                   call("P_VOBRMAGA", QStringLiteral("4, 2, ") + may10 + QStringLiteral(", ") + may10)),
              QStringList{"0"});
}

TEST_F(TurnoverStatements, HourFilterKeepsTheLinesEnteredWithinTheHours) {
    struct Entry {
        const char* dwp;     // document date
        const char* entered; // time of entry
    };
    // The entries sit on both sides of the limits 8 and 12. The last hour counts in full, so
    // 12:59:00 is in and 13:00:00 is out. The fifth was entered a day after its document date,
    // which tells filtering by entry from filtering by document.
    const Entry entries[] = {{"05-02", "05-02 07:59:59"},
                             {"05-02", "05-02 08:00:00"},
                             {"05-02", "05-02 12:59:00"},
                             {"05-02", "05-02 13:00:00"},
                             {"05-02", "05-03 09:00:00"}};
    for (const Entry& e : entries)
        line(QStringLiteral("ROBR, ASORT, DATA_DWP, DATA_WPISU, ILOSC, CENA_EWID"),
             QStringLiteral("1, 'A1', %1, '%2-%3', 1, 2.5")
                 .arg(date(e.dwp), year(), QString::fromLatin1(e.entered)));
    const QString may2 = date("05-02");
    // The hours argument holds a switch and the first and last hour. EXTRACT gives numbers without
    // leading zeros, so 08:00 reads "8:0", and the value is 1 * 2.5 = 2.50.
    auto entered = [&](const char* procedure, const QString& hours) {
        return rows(
            QStringLiteral(
                "SELECT EXTRACT(DAY FROM DATA_WPISU) || ' ' || EXTRACT(HOUR FROM DATA_WPISU) || ':' || "
                "EXTRACT(MINUTE FROM DATA_WPISU), WART_EWID FROM ") +
            call(procedure,
                 QStringLiteral("1, ") + may2 + QStringLiteral(", ") + may2 + QStringLiteral(", ") + hours) +
            QStringLiteral(" ORDER BY DATA_WPISU"));
    };
    // With the switch on, the entry of 3 May at 9:00 is missing although its hour fits: here the
    // day range is applied to the date of entry.
    EXPECT_EQ(entered("P_VOMAGA", QStringLiteral("1, 8, 12")), (QStringList{"2 8:0|2.50", "2 12:59|2.50"}));
    // With the switch off the hours are ignored and the range is applied to the document date, so
    // all five lines come back, the one entered on 3 May included.
    EXPECT_EQ(entered("P_VOMAGA", QStringLiteral("0, 8, 12")).size(), 5);
    // By the document date: the entry on 3 May counts by its hour, 9.
    EXPECT_EQ(entered("P_VOMAGAGRAS", QStringLiteral("1, 8, 12")),
              (QStringList{"2 8:0|2.50", "2 12:59|2.50", "3 9:0|2.50"}));
}

TEST_F(TurnoverStatements, NetPriceRepairTouchesGrossLinesWithoutDiscountOnly) {
    const QString cols =
        QStringLiteral("ROKMC, CZYZVAT, PROCENT_UPUSTU, CENA, STAWKA_VAT, CENA_NETTO, CENA_BRUTTO");
    // The month is written as year, dot and two digits, the form ROKMC holds and the procedure
    // takes as its argument.
    const QString month = year() + QStringLiteral(".05");
    // The net price is the gross price divided by one plus the rate: 123.00 / 1.23 = 100.00. Both
    // target columns start at 0, so the expected 100.00 and 123.00 can only come from the repair.
    line(cols, QStringLiteral("'%1', 1, 0, 123.00, 23, 0, 0").arg(month));
    line(cols, QStringLiteral("'%1', 1, 0, -10.25, 5, 0, 0").arg(month)); // -9.7619... and a negative price
    // At a rate of 100 the divisor is 2, so 0.21 / 2 = 0.105 must become 0.11. The value has no
    // exact binary form, so a change to floating-point arithmetic could tip it to 0.10.
    line(cols,
         QStringLiteral("'%1', 1, 0, 0.21, 100, 0, 0").arg(month)); // exactly 0.105: half away from zero
    // This line and the two after it start with 1 in both price columns, so 1.00 in the result
    // shows that the repair left them alone.
    line(cols, QStringLiteral("'%1', 1, 5, 123.00, 23, 1, 1").arg(month));     // discounted
    line(cols, QStringLiteral("'%1', 0, 0, 123.00, 23, 1, 1").arg(month));     // priced net
    line(cols, QStringLiteral("'%1.06', 1, 0, 123.00, 23, 1, 1").arg(year())); // another month
    exec(QStringLiteral("EXECUTE PROCEDURE P_NAPRAWCN%1('%2')").arg(year(), month));
    // The cast fixes the text at two decimals, and sorting by key returns the lines in the order
    // they were inserted above.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT CAST(CENA_NETTO AS NUMERIC(12,2)), CAST(CENA_BRUTTO AS NUMERIC(12,2)) FROM MAGA") +
             year() + QStringLiteral(" ORDER BY KLUCZ")),
        (QStringList{"100.00|123.00", "-9.76|-10.25", "0.11|0.21", "1.00|1.00", "1.00|1.00", "1.00|1.00"}));
}

TEST_F(TurnoverStatements, GroupSetsGiveMarginPurchasesAndStock) {
    const QString y = year();
    // The group is stored with a trailing blank and must still find the name entered for 'G1'
    // below. G2 gets no name, so its rows show an empty one.
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, GRUPA) VALUES ('A1', 'G1 ')").arg(y));
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, GRUPA) VALUES ('B1', 'G2')").arg(y));
    exec(QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA) VALUES ('G1', 'Pieczywo')"));
    const QString cols = QStringLiteral(
        "MAGAZYN, TYPM, TYPS, TYPZ, ROBR, ROKMC, DATA_DWP, ASORT, ILOSC, WARTOSC, WART_BRUTTO, "
        "WART_ZAK, PODATEK");
    const QString m = QStringLiteral("'%1.05'").arg(y);
    // Sales of G1: 150 gross against 100 + 23 bought; G2 given away bought at nothing;
    // an item without a card falls into the empty group, its purchase value a negative half cent.
    line(cols, QStringLiteral("'M1', 1, 1, 0, 2, %1, %2, 'A1', 3, 120, 150, 100, 23").arg(m, date("05-10")));
    // With a purchase value of 0 there is nothing to divide by, so the margin is 12.00 but its
    // percentage is given as 0.00.
    line(cols, QStringLiteral("'M1', 1, 1, 0, 2, %1, %2, 'B1', 1, 10, 12, 0, 0").arg(m, date("05-10")));
    // The half cent is rounded away from zero, -10.005 to -10.01. The margin is then 0 + 10.01 =
    // 10.01, and 10.01 / -10.01 gives -100.00 percent.
    line(cols, QStringLiteral("'M1', 1, 1, 0, 2, %1, %2, 'X9', 1, 0, 0, -10.005, 0").arg(m, date("05-11")));
    // A purchase (a receipt of the month too), and lines of another warehouse and after the range.
    line(cols, QStringLiteral("'M1', 1, 0, 1, 1, %1, %2, 'A1', 5, 50, 61.5, 50, 11.5").arg(m, date("05-05")));
    line(cols, QStringLiteral("'M2', 1, 1, 0, 2, %1, %2, 'A1', 1, 1, 1, 1, 0").arg(m, date("05-10")));
    // The month of this line is the one asked for, so only the last day, 20 May, keeps it out of
    // the sales and the issues.
    line(cols, QStringLiteral("'M1', 1, 1, 0, 2, %1, %2, 'A1', 1, 1, 1, 1, 0").arg(m, date("05-25")));
    // This monthly balance supplies the opening stock of 10 pieces worth 80.
    exec(QStringLiteral("INSERT INTO KAMA%1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, WART_SP) "
                        "VALUES (1, %2, 1, 'M1', 'A1', 10, 80)")
             .arg(y, m));
    // There is no ORDER BY, so the sequence of the sets is checked too. A row fills only the
    // columns of its own set and leaves the others at zero. For G1 sales give 150 - 123 = 27 and
    // 27 / 123 = 21.95 percent. Issues carry a minus sign, so adding up the stock rows of G1 gives
    // 10 + 5 - 3 = 12 pieces worth 80 + 50 - 100 = 30.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT GRUPA, NAZWA, ILOSC_S, WART_BRUTTO, WART_ZAKBR, MARZA, PR_MARZY, ILOSC_Z, WZAK_BR, "
                 "ILOSC_M, WART_MAG FROM P_RGRUPAMI_JPM") +
             y + QStringLiteral("(%1, %2, %3, 'M1')").arg(m, date("05-01"), date("05-20"))),
        (QStringList{// sales
                     "||1.000|0.00|-10.01|10.01|-100.00|0.000|0.00|0.000|0.00",
                     "G1|Pieczywo|3.000|150.00|123.00|27.00|21.95|0.000|0.00|0.000|0.00",
                     "G2||1.000|12.00|0.00|12.00|0.00|0.000|0.00|0.000|0.00",
                     // purchases
                     "G1|Pieczywo|0.000|0.00|0.00|0.00|0.00|5.000|61.50|0.000|0.00",
                     // opening stock, receipts and issues of the month up to the last day
                     "G1|Pieczywo|0.000|0.00|0.00|0.00|0.00|0.000|0.00|10.000|80.00",
                     "G1|Pieczywo|0.000|0.00|0.00|0.00|0.00|0.000|0.00|5.000|50.00",
                     "||0.000|0.00|0.00|0.00|0.00|0.000|0.00|-1.000|10.01",
                     "G1|Pieczywo|0.000|0.00|0.00|0.00|0.00|0.000|0.00|-3.000|-100.00",
                     "G2||0.000|0.00|0.00|0.00|0.00|0.000|0.00|-1.000|0.00"}));
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(TurnoverStatements, SubstitutesWithShelvesProducersAndStock) {
    // The option stays on while the definitions are loaded, the tables ensured and the procedure
    // built. It has to be set before all three.
    core::setProfileOption(QStringLiteral("UsesCatalogueNumbers"), true);
    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const QString& t :
         {QStringLiteral("KARTAS") + year(), QStringLiteral("ZAMIENNIKI"), QStringLiteral("ASO_POLKI")})
        start.EnsureTable(dm(), t);
    server::trade::Submit(dm(), server::trade::P_ZAMKARTAS(server::trade::Context::forYear(year())));
    // The override is cleared before the assertion below, because a failing ASSERT leaves the
    // function at once and would carry the option into later tests.
    core::clearProfileOverrides();
    ASSERT_EQ(ui().messages(), QStringList());
    const QString y = year();
    // The card names a shelf of its own, 'stara', but the result must show R1, the shelf entered
    // for the site in ASO_POLKI.
    exec(
        QStringLiteral("INSERT INTO KARTAS%1 (ASORT, NAZWA, JM, NR_KAT, ZAMIENNIK, TABLICA, KOD_PROD, POLKA) "
                       "VALUES ('A1', 'Filtr', 'szt', 'K-1', 'Z100', 'T1', 'P1', 'stara')")
            .arg(y));
    // Producer PX is not in LPRODUC. The item must still be listed, with a null producer name, and
    // not be dropped by the join.
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, ZAMIENNIK, KOD_PROD) VALUES ('A2', 'Z100', 'PX')")
             .arg(y));
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, ZAMIENNIK) VALUES ('A3', 'Z200')").arg(y));
    exec(QStringLiteral("INSERT INTO LPRODUC (KOD_PROD, NAZWA) VALUES ('P1', 'Bosch')"));
    exec(QStringLiteral(
        "INSERT INTO ASO_POLKI (KLUCZ, ASORT, ZAKLAD, POLKA, NR_BUD) VALUES (1, 'A1', '01', 'R1', 'B2')"));
    // A second shelf of the same item at site 02. The call asks for site 01, so neither R9 nor a
    // second row for A1 may appear.
    exec(QStringLiteral(
        "INSERT INTO ASO_POLKI (KLUCZ, ASORT, ZAKLAD, POLKA, NR_BUD) VALUES (2, 'A1', '02', 'R9', 'B9')"));
    // Stock is opening balance plus receipts less issues, 5 + 2 - 1 = 6. The 100 pieces in M2
    // below must not be added, as the call names M1.
    exec(QStringLiteral(
             "INSERT INTO KAMA%1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) VALUES "
             "(1, '%1.05', 1, 'M1', 'A1', 5, 2, 1)")
             .arg(y));
    exec(QStringLiteral(
             "INSERT INTO KAMA%1 (KLUCZ, ROKMC, TYPM, MAGAZYN, ASORT, SP, PRZYCHODY, ROZCHODY) VALUES "
             "(2, '%1.05', 1, 'M2', 'A1', 100, 0, 0)")
             .arg(y));
    exec(QStringLiteral("INSERT INTO ZAMIENNIKI (KLUCZ, ZAMIENNIK, ASORT, NR_KAT, KOD_PROD) VALUES (1, "
                        "'Z100', '', 'OBC-1', 'P1')"));
    // This entry names A1, which is already listed from its card, so it must not give another row.
    // The entry before it does give one, with the catalogue number OBC-1.
    exec(QStringLiteral("INSERT INTO ZAMIENNIKI (KLUCZ, ZAMIENNIK, ASORT, NR_KAT, KOD_PROD) VALUES (2, "
                        "'Z100', 'A1', 'K-1', 'P1')"));
    // The number goes in as %2 and the year fills both %1 markers, the one in the procedure's name
    // and the one in the month.
    auto substitutes = [&](const char* number) {
        return rows(
            QStringLiteral(
                "SELECT ASORT, NAZWA, JM, NR_KAT, ZAMIENNIK, POLKA, TABLICA, NR_BUD, KOD_PROD, NAZWA_PROD, "
                "STAN_MAG FROM P_ZAMKARTAS%1('%2', '%1.05', 'M1', '01')")
                .arg(y, QString::fromLatin1(number)));
    };
    EXPECT_EQ(substitutes("Z100"),
              (QStringList{"A1|Filtr|szt|K-1|Z100|R1|T1|B2|P1|Bosch|6.000", "A2||||Z100||||PX|<null>|0.000",
                           "|||OBC-1|Z100||||P1|Bosch|0.000"}));
    EXPECT_EQ(substitutes(""), QStringList());
}

} // namespace
