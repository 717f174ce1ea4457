// The price lists of sales agents and routes, the agent stamped from the
// settlements, and a customer's promotions for printing.
#include "core/params/InstallationProfile.h"
#include "server/trade/TradeGroups.h"
#include "tests/server/trade/agents/AgentsTest.h"

using agentstest::AgentsTest;

namespace {

// Runs each test with the sales agent options on and the price list procedures made under them.
// The options are read when the procedures are created, so a test that changes an option has to
// call make() again before it reads a list; otherwise it would still query the procedures of the
// earlier options.
class AgentPrices : public AgentsTest {
protected:
    void SetUp() override {
        AgentsTest::SetUp();
        // A failed ASSERT in a called function leaves only that function, so the failure has to be
        // asked for here before the next step builds on it.
        if (HasFatalFailure()) return;
        useOptions(
            {"MobileSalesMode=1", "UsesSalesAgents=1", "UpdatesAgentFromSettlements", "UsesWholesaleCards"},
            {"KARTOD", "ZAPLATY", "REJSPRZ", "GRUPYAS"});
        if (HasFatalFailure()) return;
        make();
    }
    // Creates the procedures under the options now on, and may be called again within a test. An
    // error reaches the test as a message of the user interface, so the list of messages must stay
    // empty.
    void make() {
        server::CreateProceduresMobilePrices(dm(), year());
        ASSERT_EQ(ui().messages(), QStringList());
    }
    // A payer of 0 means that the customer pays for itself. UPUST starts at 0, so that a general
    // discount stamped later by a price list shows up as a change.
    void customer(int kod, const char* agent, int payer, int route) {
        exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, AKWIZYTOR, PLATNIK, TRASA, UPUST) "
                            "VALUES (%1, 'K%1', '%2', %3, %4, 0)")
                 .arg(kod)
                 .arg(QLatin1String(agent))
                 .arg(payer)
                 .arg(route));
    }
    // A discount row; from and to are SQL date literals.
    void discount(int kod, int group, const char* item, const char* g1, const char* g2, const QString& from,
                  const QString& to, const char* price, const char* percent, const char* mark = "") {
        // The dates go in without quotes because they are SQL expressions, which also lets a
        // caller pass NULL. The last eight values are filled in by one call, so a percent sign
        // inside one of them cannot be taken for a placeholder of the next.
        exec(QStringLiteral("INSERT INTO RABATY (KOD, NR_GRP, ASORT, GRUPA, GRUPA2, OD_DNIA, DO_DNIA, CENA, "
                            "UPUST, ZNACZNIK) VALUES (%1, %2, '%3', '%4', '%5', %6, %7, %8, %9, '%10')")
                 .arg(kod)
                 .arg(group)
                 .arg(QLatin1String(item), QLatin1String(g1), QLatin1String(g2), from, to,
                      QLatin1String(price), QLatin1String(percent), QLatin1String(mark)));
    }
    // With the option ListsAgentPricesByRoute on, the first argument carries a route number
    // instead of an agent. An all of 1 goes with an empty agent and lists the customers of every
    // agent.
    QStringList prices(const QString& agent, const QString& date, int all = 0) {
        return rows(
            QStringLiteral("SELECT KOD, TRIM(ASORT), CENA, UPUST, WSK_PROM FROM P_CENYAKWI") + year() +
            QStringLiteral("('%1', %2, %3, %4) ORDER BY KOD, ASORT").arg(agent, date, noDate()).arg(all));
    }
    // The agent's customers: 11 pays for itself, 12 through its payer 13 of
    // another agent; 14 belongs to another agent.
    void agentsCustomers() {
        customer(11, "A1", 0, 7);
        customer(12, "A1", 13, 7);
        customer(13, "B2", 0, 8);
        customer(14, "B2", 0, 8);
        // The date 1899-12-30 stands for no date: as a start it sets no lower bound, as an end no
        // upper one.
        const QString open = noDate();
        discount(11, 0, "X1", "", "", open, open, "9.50", "0");          // valid on every day
        discount(11, 0, "X2", "", "", day(5, 1), day(5, 10), "0", "5");  // ended
        discount(11, 0, "X2", "", "", day(5, 1), open, "0", "7");        // open end
        discount(11, 0, "X3", "", "", day(6, 1), day(6, 30), "3", "0");  // not yet
        discount(11, 0, "*", "G1", "", open, open, "0", "4");            // item group
        discount(11, 0, "*", "G2", "", open, open, "0", "6");            // a group without discounts
        discount(11, 0, "*", "", "H1", day(5, 1), day(5, 31), "0", "2"); // second item group
        discount(13, 0, "X4", "", "", open, open, "4", "0");             // the payer's price
        discount(12, 0, "*", "*", "", day(5, 1), open, "0", "3");        // general discount
        discount(14, 0, "X9", "", "", open, open, "1", "0");             // another agent's customer
        // This flag keeps the 6 percent of group G2 out of the expected lists, although its row is
        // valid on every day.
        exec(QStringLiteral("INSERT INTO GRUPYAS (GRUPA, NAZWA, BEZ_UPUSTU) VALUES ('G2', 'Bez', 1)"));
        // Customer groups: 12's own and its payer's.
        exec(QStringLiteral("INSERT INTO KGRUPY (KOD, NR) VALUES (12, 5)"));
        exec(QStringLiteral("INSERT INTO KGRUPY (KOD, NR) VALUES (13, 6)"));
        // A row with KOD 0 is meant for the customer group in NR_GRP. Customer 12 gets X5 through
        // its own group 5 and X6 through group 6 of its payer 13.
        discount(0, 5, "X5", "", "", open, open, "8", "9");
        discount(0, 6, "X6", "", "", open, open, "6", "0");
    }
};

TEST_F(AgentPrices, AnAgentsCustomersGetTheirApplyingPricesAndDiscounts) {
    agentsCustomers();
    // An item group is listed as * and its code, a second item group as ** and its code. On 15 May
    // the 5 percent of X2 has ended on the 10th and the open-ended 7 percent remains, while X3
    // starts only in June. The general 3 percent of customer 12 gets no line here, as it goes to
    // the customer's card.
    const QStringList may = {"11|**H1|0.00|2.00|P", "11|*G1|0.00|4.00|P", "11|X1|9.50|0.00|P",
                             "11|X2|0.00|7.00|P",   "12|X4|4.00|0.00|P",  "12|X5|8.00|0.00|P",
                             "12|X6|6.00|0.00|P"};
    EXPECT_EQ(prices(QStringLiteral("A1"), day(5, 15)), may);
    // Years before, only the rows valid on every day apply.
    EXPECT_EQ(prices(QStringLiteral("A1"), QStringLiteral("DATE '2001-01-01'")),
              (QStringList{"11|*G1|0.00|4.00|P", "11|X1|9.50|0.00|P", "12|X4|4.00|0.00|P",
                           "12|X5|8.00|0.00|P", "12|X6|6.00|0.00|P"}));
    // Reading the list stamped the general discount on the customer and its payer.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, UPUST FROM KARTOD WHERE KOD BETWEEN 11 AND 14 ORDER BY KOD")),
              (QStringList{"11|0.0000", "12|3.0000", "13|3.0000", "14|0.0000"}));
    // Every customer: the other agent's too.
    const QStringList all = prices(QString(), day(5, 15), 1);
    // Only single rows are looked for, and the joined list is printed on failure to show what came
    // instead.
    EXPECT_TRUE(all.contains(QStringLiteral("14|X9|1.00|0.00|P"))) << all.join(u' ').toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("13|X6|6.00|0.00|P"))) << all.join(u' ').toStdString();
}

TEST_F(AgentPrices, OptionsChooseRoutesAndTheCustomersOwnGroups) {
    agentsCustomers();
    // By route: route 7 holds 11 and 12, whatever their agent.
    core::setProfileOption(QStringLiteral("ListsAgentPricesByRoute"), true);
    // The procedure has to be made again to take the route as its first argument.
    make();
    // The same seven rows as for agent A1 on this day: four of customer 11 and three of customer
    // 12.
    EXPECT_EQ(prices(QStringLiteral("7"), day(5, 15)).size(), 7);
    // Route 8 holds 13 and 14. The list is sorted by customer and then item, so X4 of customer 13
    // comes before its X6 and before X9 of customer 14.
    EXPECT_EQ(prices(QStringLiteral("8"), day(5, 15)).first(), QStringLiteral("13|X4|4.00|0.00|P"));
    // The customer's own groups only: 12 no longer gets its payer's group price.
    core::clearProfileOverrides();
    // Clearing dropped every override, the choice by route included, so the sales agent options
    // are set again and 'A1' means an agent once more. No table is named, as SetUp has already
    // made them.
    useOptions({"MobileSalesMode=1", "UsesSalesAgents=1", "LimitsCustomerGroupsToCustomer"}, {});
    make();
    const QStringList own = prices(QStringLiteral("A1"), day(5, 15));
    EXPECT_TRUE(own.contains(QStringLiteral("12|X5|8.00|0.00|P")));
    EXPECT_FALSE(own.contains(QStringLiteral("12|X6|6.00|0.00|P")));
    // Every customer: the payer's groups count again.
    EXPECT_TRUE(prices(QString(), day(5, 15), 1).contains(QStringLiteral("12|X6|6.00|0.00|P")));
}

TEST_F(AgentPrices, TheAgentIsStampedOnTheCustomersOfItsSettlements) {
    customer(11, "", 0, 0);
    customer(12, "", 0, 0);
    customer(14, "", 0, 3);
    exec(QStringLiteral(
        "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, AKWIZYTOR, TRASA) VALUES (11, 2, 'F/1', 'A1', 3)"));
    // A second settlement without a route must not undo what the first one gives: in mode 2
    // customer 11 is still stamped with 3.
    exec(QStringLiteral(
        "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, AKWIZYTOR, TRASA) VALUES (11, 2, 'F/2', 'A1', 0)"));
    exec(QStringLiteral(
        "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, AKWIZYTOR, TRASA) VALUES (12, 2, 'F/3', 'B2', 0)"));
    // This settlement has a route but no agent, so customer 14 stays blank in the first run and is
    // stamped only by route.
    exec(QStringLiteral(
        "INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, AKWIZYTOR, TRASA) VALUES (14, 2, 'F/4', '', 3)"));
    // COALESCE shows a stamp never set and an empty one alike, so the expected rows need not tell
    // NULL from ''.
    const QString stamps =
        QStringLiteral("SELECT KOD, COALESCE(ZAKWI, '') FROM KARTOD WHERE KOD IN (11, 12, 14) "
                       "ORDER BY KOD");
    exec(QStringLiteral("EXECUTE PROCEDURE P_ZAKWIDOKARTODA('A1')"));
    EXPECT_EQ(rows(stamps), (QStringList{"11|A1", "12|", "14|"}));
    // Mode 2 works by route number.
    exec(QStringLiteral("UPDATE KARTOD SET ZAKWI = ''"));
    core::setProfileValue(QStringLiteral("MobileSalesMode"), 2);
    make();
    // Route 3 stands in the settlements F/1 and F/4, hence 11 and 14. The card of customer 11 has
    // route 0, so its stamp comes from the settlement.
    exec(QStringLiteral("EXECUTE PROCEDURE P_ZAKWIDOKARTODA('3')"));
    EXPECT_EQ(rows(stamps), (QStringList{"11|3", "12|", "14|3"}));
}

TEST_F(AgentPrices, ACustomersPromotionsListUnderTitlesAndDates) {
    customer(21, "", 0, 0);
    for (const char* item : {"X1", "X2", "X3", "X4", "X5"})
        exec(QStringLiteral("INSERT INTO ") + kartas() +
             QStringLiteral(" (ASORT, NAZWA) VALUES ('%1', 'Towar %1')").arg(QLatin1String(item)));
    const QString open = noDate();
    discount(21, 0, "X1", "", "", day(5, 1), day(5, 31), "5", "0");
    discount(21, 0, "X2", "", "", day(5, 1), open, "0", "0", "PA");
    // An end date of NULL counts as open, just as 1899-12-30 does: X3 is still listed on 15 May.
    discount(21, 0, "X3", "", "", day(5, 10), QStringLiteral("NULL"), "2", "0");
    discount(21, 0, "X4", "", "", day(4, 1), day(4, 30), "1", "0"); // ended
    discount(21, 0, "X5", "", "", day(5, 1), open, "0", "3");       // neither price nor mark
    discount(21, 0, "XZ", "", "", day(5, 1), open, "7", "0");       // not on the card
    exec(QStringLiteral("INSERT INTO KGRUPY (KOD, NR) VALUES (21, 9)"));
    exec(QStringLiteral("INSERT INTO SLOW_KART (TYP, KOD, NAZWA) VALUES (10, 9, 'Hurt')"));
    // The rows of a customer group follow the customer's own under the group's name, here 'Hurt'
    // from SLOW_KART.
    discount(0, 9, "X1", "", "", open, open, "4", "0");
    const QString list =
        QStringLiteral("SELECT KLUCZ, RR, TRIM(TYTUL), TRIM(ASORT), CENA, WSK_PROM, NAZWA_GRP "
                       "FROM P_VIEWPROM") +
        year() + QStringLiteral("(21, %1, %2)");
    // RR tells the kind of row: 1 a title, 2 a start date, 3 an item. X1 and X2 both start on 1
    // May and share the date row 2, while X3 starts on 10 May and opens the date row 5. Title and
    // date rows repeat the item and price of the row that opens them.
    EXPECT_EQ(
        rows(list.arg(day(5, 15)).arg(2)),
        (QStringList{"1|1|PROMOCJE|X1|5.00||", "2|2||X1|5.00||", "3|3|X1 Towar X1|X1|5.00||",
                     "4|3|X2 Towar X2|X2|0.00|PA|", "5|2||X3|2.00||", "6|3|X3 Towar X3|X3|2.00||",
                     "7|1|Hurt|X1|4.00||Hurt", "8|2|Hurt|X1|4.00||Hurt", "9|3|X1 Towar X1|X1|4.00||Hurt"}));
    // Open-dated rows first: no title row.
    discount(21, 0, "X4", "", "", open, open, "1", "0");
    EXPECT_EQ(rows(list.arg(day(5, 15)).arg(2)).mid(0, 2),
              (QStringList{"1|2||X4|1.00||", "2|3|X4 Towar X4|X4|1.00||"}));
    // Only method 2 lists anything.
    for (int method : {0, 1, 3})
        EXPECT_EQ(rows(list.arg(day(5, 15)).arg(method)), QStringList()) << method;
}

TEST_F(AgentPrices, OptionsChooseTheGroupsMembers) {
    const QString y = year();
    struct Case {
        std::initializer_list<const char*> options;
        QStringList heads;
    };
    // UpdatesAgentFromSettlements alone creates nothing, since the stamping procedure also needs a
    // MobileSalesMode. The names are compared in the order of creation.
    const Case cases[] = {
        {{}, {}},
        {{"MobileSalesMode=1"}, {"P_CENYAKWI" + y}},
        {{"MobileSalesMode=2", "UpdatesAgentFromSettlements"}, {"P_CENYAKWI" + y, "P_ZAKWIDOKARTODA"}},
        {{"UpdatesAgentFromSettlements"}, {}},
        {{"UsesWholesaleCards"}, {"P_VIEWPROM" + y}},
    };
    for (const Case& c : cases) {
        // Without this the options of SetUp and of the case before would still be on and add their
        // procedures.
        core::clearProfileOverrides();
        for (const char* o : c.options) {
            const QString text = QString::fromLatin1(o);
            if (text.contains(u'='))
                core::setProfileValue(text.section(u'=', 0, 0), text.section(u'=', 1).toInt());
            else
                core::setProfileOption(text, true);
        }
        EXPECT_EQ(recorded([&] { server::CreateProceduresMobilePrices(dm(), y); }), c.heads)
            << QStringList(c.heads).join(u' ').toStdString();
    }
}

} // namespace
