// Returnable containers: what a customer still owes allocated to the newest
// issues, balances by contractor and item, the card with its running
// balance, delivery places, and the statement kept per workstation.
#include "tests/server/trade/stock/StockFixture.h"

using stocktest::StockTest;

namespace {

// A container line of March 2024 for contractor 1 and crates "SKR".
std::string lineCb(int key, int typp, int robr, int quantity, const char* date, const char* number,
                   int rf = 0, int kod2 = 0) {
    // Chained arg() calls fill the lowest remaining number each time, so the calls follow the
    // placeholders, not the parameter list: rf goes in before quantity, and kod2 before number. %5
    // occurs twice, which puts the quantity into both ILOSC and ILOSC2. ROBR 2 is an issue and 1 a
    // return. ROKMC is fixed at March, so a line meant to be earlier differs only by its date.
    return QStringLiteral(
               "INSERT INTO MAGA2024 (KLUCZ, ROKMC, TYPM, TYPP, KOD, KOD2, ROBR, RF, MAGAZYN, ASORT, "
               "ILOSC, ILOSC2, ILOSC3, CENA, DATA_DWP, NUMFAK, NR_DOK) VALUES (%1, '2024.03', 1, %2, 1, "
               "%7, %3, %4, 'M1', 'SKR', %5, %5, 0, 2, '%6', '%8', 'DOT')")
        .arg(key)
        .arg(typp)
        .arg(robr)
        .arg(rf)
        .arg(quantity)
        .arg(QString::fromLatin1(date))
        .arg(kod2)
        .arg(QString::fromLatin1(number))
        .toStdString();
}

// Fixture that keeps four container lines of one customer as SQL text and makes the container
// procedures for each test. The tests either take the lines through with(), adding their own, or
// pick single ones by index when the balance has to come out differently.
class ContainerBalances : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        if (HasFatalFailure()) return;
        // Issued 10 on 1 March (A), 5 on 5 March (B), 8 returned on 10 March;
        // 10 more on an invoice made from the delivery notes, which repeats them.
        lines = {lineCb(1, 1, 2, 10, "2024-03-01", "A"), lineCb(2, 1, 2, 5, "2024-03-05", "B"),
                 lineCb(3, 1, 1, 8, "2024-03-10", "Z"), lineCb(4, 1, 2, 10, "2024-03-11", "F", 4)};
    }
    // Handed to run() as a callback, so the tests in this class work with the same set of
    // procedures.
    void make() {
        create({server::trade::P_SALDO_OPAKOWAN, server::trade::P_STANPOJ, server::trade::P_ZWROTPOJ,
                server::trade::P_KAPOJ, server::trade::P_KAPOJ_A, server::trade::P_VKARTOTEKAPOJ,
                server::trade::P_KAPOJEM, server::trade::P_KAPOJZ_A, server::trade::P_ZWROTPOJK2_,
                server::trade::P_OBRPOJEM, server::trade::P_VKARTOTEKAPOJ_ZAKUP,
                server::trade::P_DOWYDR_ZWRWYDPOJNATRASE});
    }
    // Returns pointers into the fixture's lines and into the strings passed in, without copying
    // the text. Both must outlive the cases, so callers pass addresses of named strings, and lines
    // must not be changed while a result is in use.
    std::vector<const char*> with(std::initializer_list<const std::string*> more) const {
        std::vector<const char*> v;
        for (const std::string& l : lines)
            v.push_back(l.c_str());
        for (const std::string* l : more)
            v.push_back(l->c_str());
        return v;
    }
    // Filled in SetUp and only read afterwards. Index 0 is issue A, 1 is issue B, 2 is the return
    // and 3 is the invoice, which alone has RF 4.
    std::vector<std::string> lines;
};

TEST_F(ContainerBalances, BalancesOfACustomer) {
    // Two additions to the basic lines: a return of 12, more than issue A gave out, and an issue
    // of 3 that has TYPP 2 instead of 1.
    const std::string over1 = lineCb(5, 1, 1, 12, "2024-03-12", "Z2"),
                      type2 = lineCb(6, 2, 2, 3, "2024-03-12", "T2");
    // Leaves out issue B and the return of 8, so 10 issued stand against 12 returned. The invoice
    // stays in to show that it does not cover the difference.
    const std::vector<const char*> overReturned = {lines[0].c_str(), over1.c_str(), lines[3].c_str()};
    // Without the repeating invoice, 10 + 5 - 8 = 7 are owed. The newest issue B takes its full 5
    // and A the remaining 2. Up to 7 March nothing has come back, so both issues stand whole and
    // the balance is 15. With 12 returned the balance is 10 - 12 = -2: the allocation lists no
    // issue, while the balance query shows -2, or 1 once the issue of 3 of the second kind is
    // counted.
    const std::vector<stocktest::Case> cases = {
        {"what is owed lies on the newest issues",
         {},
         with({}),
         {},
         "SELECT ASORT, NR_DOK, DATA, ILOSC, STAN FROM P_SALDO_OPAKOWAN2024(1, '2024-03-31', 1)",
         {"SKR|B|05.03.2024|5.0|7.0", "SKR|A|01.03.2024|2.0|7.0"}},
        {"all contractors the same way",
         {},
         with({}),
         {},
         "SELECT KOD, NR_DOK, ILOSC FROM P_SALDO_OPAKOWAN2024(0, '2024-03-31', 2)",
         {"1|B|5.0", "1|A|2.0"}},
        {"the date cuts the lines off",
         {},
         with({}),
         {},
         "SELECT NR_DOK, ILOSC, STAN FROM P_SALDO_OPAKOWAN2024(1, '2024-03-07', 1)",
         {"B|5.0|15.0", "A|10.0|15.0"}},
        {"more returned than issued is owed nowhere",
         {},
         overReturned,
         {},
         "SELECT NR_DOK FROM P_SALDO_OPAKOWAN2024(1, '2024-03-31', 1)",
         {}},
        {"the balance of both lineCb kinds shows the surplus",
         {},
         {lines[0].c_str(), over1.c_str(), lines[3].c_str(), type2.c_str()},
         {},
         "SELECT KOD, ASORT, STAN FROM P_STANPOJ2024(1, '2024-03-31')",
         {"1|SKR|1.00"}},
        {"without the second kind",
         {},
         overReturned,
         {},
         "SELECT KOD, ASORT, STAN FROM P_STANPOJ2024(1, '2024-03-31')",
         {"1|SKR|-2.00"}},
    };
    run(cases, [&] { make(); }, {"MAGA2024"});
}

TEST_F(ContainerBalances, BalancesByItem) {
    // PAL is returnable but has no movements, so it tests the empty row. FOL is not returnable and
    // must be missing from the result. Only SKR gets a card, hence a name.
    const std::vector<const char*> items = {
        "INSERT INTO KODYPOJ (ASORT, CZY_ZWR) VALUES ('SKR', 1)",
        "INSERT INTO KODYPOJ (ASORT, CZY_ZWR) VALUES ('PAL', 1)",
        "INSERT INTO KODYPOJ (ASORT, CZY_ZWR) VALUES ('FOL', 0)",
        "INSERT INTO KARTAS2024 (ASORT, NAZWA) VALUES ('SKR', 'Skrzynka')",
    };
    // The item rows are appended to the container lines in a named vector, which the three cases
    // then share.
    std::vector<const char*> setup = with({});
    setup.insert(setup.end(), items.begin(), items.end());
    // The first argument of P_KAPOJ selects the kind of list: 3 gives a row for each returnable
    // item, 2 a range of contractors. In the range the opening balance of 10 is issue A, dated
    // before 5 March. The last case derives the opening balance from the closing one: 7 - 15 + 8 =
    // 0.
    const std::vector<stocktest::Case> cases = {
        {"one row per returnable item, empty where never received",
         {},
         setup,
         {},
         "SELECT KOD, ASORT, NAZWAPOJ, STAN, SP FROM P_KAPOJ2024(3, 1, 1, '2024-03-01', '2024-03-31')",
         {"1|PAL|<null>|<null>|<null>", "1|SKR|Skrzynka|7.00|<null>"}},
        {"a range of contractors with the movements of the period",
         {},
         setup,
         {},
         "SELECT KOD, ASORT, SP, WYDANO, ZWROCONO, STAN FROM P_KAPOJ2024(2, 1, 9, '2024-03-05', "
         "'2024-03-31')",
         {"1|SKR|10.00|15.00|8.00|7.00"}},
        {"all contractors with the opening balance worked back",
         {},
         setup,
         {},
         "SELECT KOD, ASORT, SP, WYDANO, ZWROCONO, STAN FROM P_KAPOJEM2024('2024-03-05', '2024-03-31')",
         {"1|SKR|0.00|15.00|8.00|7.00"}},
    };
    run(cases, [&] { make(); }, {"MAGA2024", "KODYPOJ", "KARTAS2024"});
}

TEST_F(ContainerBalances, CardAndDeliveryPlaces) {
    // The return ZW1 has a lower key than the issue WZ1 of the same day, so neither key nor
    // insertion order can produce the expected sequence. The line of 20 February counts as opening
    // balance because of its date.
    const std::string opening = lineCb(1, 1, 2, 1, "2024-02-20", "WZ0"),
                      back3 = lineCb(2, 1, 1, 3, "2024-03-05", "ZW1"),
                      out4 = lineCb(3, 1, 2, 4, "2024-03-05", "WZ1"),
                      placed = lineCb(4, 1, 2, 2, "2024-03-06", "WZ2", 0, 77),
                      unplaced = lineCb(5, 1, 2, 1, "2024-03-07", "WZ3");
    // The place's key is drawn on insert; it is set to the one the lineCb names.
    const char* const place = "INSERT INTO MDOSTAWY (KOD, NR) VALUES (1, 3)";
    // Has no WHERE clause, which is enough while the table holds a single place. It must come
    // after the insert in the setup lists.
    const char* const placeKey = "UPDATE MDOSTAWY SET KLUCZ = 77";
    // The running balance is 1 + 4 = 5 after the issue and 5 - 3 = 2 after the return; the other
    // order would pass through -2. A last argument of 0 takes the lines of any place, and 77 only
    // those of that place. WZ3, read after WZ2, must show place 0, which fails if the number 3 is
    // carried over from the row before.
    const std::vector<stocktest::Case> cases = {
        {"issues before returns on one day, from the opening balance",
         {},
         {opening.c_str(), back3.c_str(), out4.c_str()},
         {},
         "SELECT LP, DATA_DWP, NR_DOK, WYDANO, ZWROCONO, STAN FROM "
         "P_KAPOJ2024A(1, 'SKR', '2024-03-01', '2024-03-31', 0)",
         {"1|05.03.2024|WZ1|4.00|0.00|5.00", "2|05.03.2024|ZW1|0.00|3.00|2.00"}},
        {"the card shows the delivery place's number",
         {},
         {placed.c_str(), unplaced.c_str(), place, placeKey},
         {},
         "SELECT NR_DOK, NR, KOD2 FROM P_KAPOJ2024A(1, 'SKR', '2024-03-01', '2024-03-31', 0)",
         {"WZ2|3|3", "WZ3|0|0"}},
        {"a lineCb without a place after one with a place",
         {},
         {placed.c_str(), unplaced.c_str(), place, placeKey},
         {},
         "SELECT NR_WZ, NR FROM P_ZWROTPOJ2024(1) ORDER BY NR_WZ",
         {"WZ2|3", "WZ3|0"}},
        {"the card of a delivery place",
         {},
         {placed.c_str(), unplaced.c_str(), place, placeKey},
         {},
         "SELECT NR_DOK, STAN FROM P_KAPOJ2024A(1, 'SKR', '2024-03-01', '2024-03-31', 77)",
         {"WZ2|2.00"}},
    };
    run(cases, [&] { make(); }, {"MAGA2024", "MDOSTAWY"});
}

TEST_F(ContainerBalances, RouteListOfADay) {
    // Two returns on route 5 referring to delivery note WZ7, whose invoice names shop 9.
    const char* const back =
        "INSERT INTO MAGA2024 (ROKMC, TYPM, TYPP, KOD, KOD2, ROBR, MAGAZYN, ASORT, ILOSC, "
        "ILOSC2, ILOSC3, DATA_FAKTURY, TRASA_LOG, NUMFAK, NR_DOK) VALUES ('2024.03', 1, 1, 1, "
        "0, 1, 'M1', 'SKR', %1, %2, %3, '2024-03-12', 5, 'ZW1', 'WZ7')";
    // The three values are the total, the good and the damaged pieces: 3 = 2 + 1 and 2 = 2 + 0.
    // They add up to the expected 5, 4 and 1.
    const std::string first = QString::fromLatin1(back).arg(3).arg(2).arg(1).toStdString(),
                      second = QString::fromLatin1(back).arg(2).arg(2).arg(0).toStdString();
    // The return lines name contractor 1 and no place. The shop is reached through their NR_DOK,
    // WZ7, which matches NUMFAK of the invoice row, whose KOD2 is 9, and KARTOD supplies the short
    // name.
    const std::vector<const char*> setup = {
        first.c_str(), second.c_str(),
        "INSERT INTO REJSPRZ (NR_PACZKI, ROBR, KOD, KOD2, NUMFAK, DATA_FAKTURY) VALUES (1, 2, 1, 9, 'WZ7', "
        "'2024-03-12')",
        "INSERT INTO KARTOD (KOD, NAZWA, NAZWA_SKR) VALUES (9, 'Sklep przy rynku', 'Sklep')"};
    // The last argument is the direction. With 1 the two returns are summed into one row; with 2
    // nothing is found, as both lines have ROBR 1.
    const std::vector<stocktest::Case> cases = {
        {"summed, the returns go to the shop the invoice names",
         {},
         setup,
         {},
         "SELECT KOD, ASORT, NAZWA_SKR, NR_DOK, RAZEM, DOBRE, USZKODZONE, DOTYCZY, NR_BILETU FROM "
         "P_DOWYDR_ZWRWYDPOJNATRASE2024(5, '2024-03-12', 1, 1)",
         {"9|SKR|Sklep|WZ7|5.0|4.00|1.0|ZW1|0"}},
        {"issues of the day are none",
         {},
         setup,
         {},
         "SELECT KOD FROM P_DOWYDR_ZWRWYDPOJNATRASE2024(5, '2024-03-12', 1, 2)",
         {}},
    };
    run(cases, [&] { make(); }, {"MAGA2024", "REJSPRZ", "KARTOD"});
}

TEST_F(ContainerBalances, StatementPerWorkstation) {
    // One issue before the period: the opening balance of March is 2.
    const std::string before = lineCb(7, 1, 2, 2, "2024-02-10", "WZ9");
    // Reads the whole stored statement without a filter, so rows doubled by the repeated run or
    // left from another workstation would show up.
    const char* const statement =
        "SELECT KOMPUTER, KOD, ASORT, SP, WYDANO, ZWROCONO, STAN FROM TSTPOJ ORDER BY KOMPUTER";
    // The third argument is the workstation. For March 2 + 15 - 8 = 9, and the period ending on 10
    // March gives the same, because only the invoice of 11 March lies beyond it and that one is
    // not counted. Running workstation 1 again after 2 also shows that replacing its rows leaves
    // those of 2 in place.
    const std::vector<stocktest::Case> cases = {
        {"two workstations' statements stay apart",
         {},
         with({&before}),
         {"EXECUTE PROCEDURE P_VKARTOTEKAPOJ2024('2024-03-01', '2024-03-31', 1, 0)",
          "EXECUTE PROCEDURE P_VKARTOTEKAPOJ2024('2024-03-01', '2024-03-10', 2, 0)",
          // run again, the first one's rows are replaced, not doubled
          "EXECUTE PROCEDURE P_VKARTOTEKAPOJ2024('2024-03-01', '2024-03-31', 1, 0)"},
         statement,
         {"1|1|SKR|2.0000|15.0000|8.0000|9.0000", "2|1|SKR|2.0000|15.0000|8.0000|9.0000"}},
    };
    // TSTPOJ is listed because the procedure under test writes its statement there.
    run(cases, [&] { make(); }, {"MAGA2024", "TSTPOJ"});
}

} // namespace
