// The choices that narrow the debt balance: contractors, groups, routes,
// statuses, registers, payment forms and agents, each value bound.
#include "tests/receivables/balance/BalanceFixture.h"

#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "server/accounting/SettlementProcedures.h"

#include <QDir>
#include <gtest/gtest.h>

using receivables::BalanceChoices;

namespace balancetest {
namespace {

// Five invoices of 10.00 over three contractors, with registers, routes, payment forms and
// statuses spread so that the filters cut the set differently. The groups O'K, OK and O' differ by
// little more than the apostrophe, so a value that is wrongly quoted or shortened picks the wrong
// contractor.
class Filters : public DebtBalanceTest {
protected:
    void SetUp() override {
        DebtBalanceTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(1, QStringLiteral("Alfa"), QStringLiteral("O'K"), 4);
        contractor(2, QStringLiteral("Beta"), QStringLiteral("OK"), 5);
        contractor(3, QStringLiteral("Gamma"), QStringLiteral("O'"), 4);
        struct Row {
            int kod;
            const char* nr;
            int rej, trasa, jakplaci;
            const char* status;
        } rows[] = {
            {1, "FS/1", 3, 7, 1, "W"},  {1, "FS/2", 5, 8, 2, "A"}, {2, "FS/3", 3, 7, 2, "W"},
            {2, "FS/4", 0, 9, 1, "WX"}, {3, "FS/5", 5, 8, 3, ""},
        };
        // The rows share year, date and amount, so only the columns under test can tell them
        // apart.
        for (const Row& r : rows)
            item({r.kod, 2, r.nr, d(3, 1), "10.00"},
                 {{"REJ", r.rej}, {"TRASA", r.trasa}, {"JAKPLACI", r.jakplaci}, {"STATUS", r.status}});
    }
    // The invoice numbers the per-invoice list holds.
    QStringList invoices(const BalanceChoices& c) {
        QStringList out;
        // The invoice number is the second word of a line, so numbers here must not contain
        // spaces. A stopped run gives one empty entry and fails the comparison instead of passing
        // as an empty list.
        for (const QString& row : run(c))
            out << row.section(u' ', 1, 1);
        return out;
    }
};

// Each case starts from fresh default choices and changes only its own, so the cases do not affect
// one another and a new one can go anywhere in the table.
TEST_F(Filters, EachChoiceSelectsExactlyItsRows) {
    struct Case {
        const char* what;
        std::function<void(BalanceChoices&)> choose;
        QStringList expected;
    } cases[] = {
        {"all", [](BalanceChoices&) {}, {"FS/1", "FS/2", "FS/3", "FS/4", "FS/5"}},
        {"chosen contractors",
         [](BalanceChoices& c) {
             // Mode 2 keeps the listed contractors, mode 4 below keeps everyone else, and mode 3
             // goes by group.
             c.contractors = 2;
             c.chosenContractors = {1, 3};
         },
         {"FS/1", "FS/2", "FS/5"}},
        {"all but the chosen",
         [](BalanceChoices& c) {
             c.contractors = 4;
             c.chosenContractors = {1, 3};
         },
         {"FS/3", "FS/4"}},
        {"a group with an apostrophe",
         [](BalanceChoices& c) {
             c.contractors = 3;
             c.chosenGroups = {"O'K"};
         },
         {"FS/1", "FS/2"}},
        {"two groups",
         [](BalanceChoices& c) {
             c.contractors = 3;
             c.chosenGroups = {"O'", "OK"};
         },
         {"FS/3", "FS/4", "FS/5"}},
        {"salesmen's routes",
         [](BalanceChoices& c) {
             // Without logisticRoutes the numbers are matched with the invoice's own TRASA: 7
             // finds FS/1 and FS/3, 9 finds FS/4.
             c.chosenRoutes = {7, 9};
         },
         {"FS/1", "FS/3", "FS/4"}},
        {"logistic route",
         [](BalanceChoices& c) {
             c.chosenRoutes = {4};
             // The same list is now matched with the contractor's TRASA_LOG. Route 4 belongs to
             // contractors 1 and 3, hence all their invoices, although no invoice has TRASA 4.
             c.logisticRoutes = true;
         },
         {"FS/1", "FS/2", "FS/5"}},
        {"chosen registers",
         [](BalanceChoices& c) {
             c.registers = 1;
             c.registerList = {"5"};
         },
         {"FS/2", "FS/5"}},
        {"chosen registers and register 0",
         [](BalanceChoices& c) {
             c.registers = 1;
             // Register 0 can stand in the list beside the others and adds FS/4, the one row
             // without a register of its own.
             c.registerList = {"5", "0"};
         },
         {"FS/2", "FS/4", "FS/5"}},
        {"register 0 only", [](BalanceChoices& c) { c.registers = 2; }, {"FS/4"}},
        {"payment forms",
         [](BalanceChoices& c) {
             c.paymentForms = 1;
             c.paymentFormList = {2, 3};
         },
         {"FS/2", "FS/3", "FS/5"}},
        {"statuses by their first character",
         [](BalanceChoices& c) {
             c.statusListShown = true;
             // The first character of a marked entry is compared with the whole STATUS: W finds
             // FS/1 and FS/3, but FS/4 with WX matches neither W nor X.
             c.markedStatuses = {"W Windykacja", "X nieużywany"};
         },
         {"FS/1", "FS/3"}},
        {"status list with nothing marked",
         [](BalanceChoices& c) { c.statusListShown = true; },
         {"FS/1", "FS/2", "FS/3", "FS/4", "FS/5"}},
    };
    // In the last case the status list is shown with nothing marked, which must leave all five
    // rows in and not filter them all out.
    for (const Case& k : cases) {
        BalanceChoices c = sales();
        k.choose(c);
        EXPECT_EQ(invoices(c), k.expected) << k.what;
        // Chosen values are parameters: the statement holds none of them.
        const QString text = queries->QueryDane().sqlText();
        EXPECT_FALSE(text.contains(QStringLiteral("O'"))) << k.what;
    }
}

TEST_F(Filters, TheStatusFileGivesOneStatusALine) {
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("DEFIN")));
    EXPECT_EQ(receivables::StatusFilePath(), folder() + QStringLiteral("DEFIN/StatFa.dat"));
    QFile f(receivables::StatusFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is in Windows-1250, where \xb9 is the letter ą. The d after it is written as \x64
    // because a plain d would be taken as one more digit of the hex escape. The blank line must
    // not become a status.
    f.write("W Windykacja s\xb9\x64owa\r\n\r\nA Aktywne\r\n");
    f.close();
    const QStringList statuses = receivables::ReadStatusFile(receivables::StatusFilePath());
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("W Windykacja sądowa"), QStringLiteral("A Aktywne")}));
    BalanceChoices c = sales();
    c.statusListShown = true;
    c.markedStatuses = {statuses.at(1)};
    EXPECT_EQ(invoices(c), QStringList{"FS/2"});
}

// The first register follows the heading, and later ones are indented by 20 spaces, the length of
// "Faktury z rejestrów:", so they line up beneath it. singleRegister is set when exactly one
// register is chosen; the added 0 does not count towards that, so 3 with 0 still gives 3, while 3
// and 5 give 0.
TEST_F(Filters, RegistersChosenGiveTheReportLinesAndTheSingleRegister) {
    struct Case {
        QList<std::pair<int, QString>> chosen;
        bool alsoZero;
        int single;
        QStringList list, lines;
    } cases[] = {
        {{{3, "Sprzedaż krajowa"}}, false, 3, {"3"}, {"Faktury z rejestrów:3 Sprzedaż krajowa"}},
        {{{3, "Sprzedaż krajowa"}},
         true,
         3,
         {"3", "0"},
         {"Faktury z rejestrów:3 Sprzedaż krajowa", QString(20, u' ') + "0"}},
        {{{3, "Sprzedaż krajowa"}, {5, "Eksport"}},
         true,
         0,
         {"3", "5", "0"},
         {"Faktury z rejestrów:3 Sprzedaż krajowa", QString(20, u' ') + "5 Eksport",
          QString(20, u' ') + "0"}},
    };
    for (const Case& k : cases) {
        BalanceChoices c = sales();
        receivables::TakeChosenRegisters(c, k.chosen, k.alsoZero);
        EXPECT_EQ(c.singleRegister, k.single);
        EXPECT_EQ(c.registerList, k.list);
        EXPECT_EQ(c.registerLines, k.lines);
    }
}

TEST_F(Filters, AChosenAgentSelectsExactlyItsRows) {
    // The option and the column come before the procedure is recreated, so that it is built for a
    // table that already has AKWIZYTOR.
    core::setProfileOption(QStringLiteral("ShowsSettlementSalesAgent"), true);
    exec(QStringLiteral("ALTER TABLE ZAPLATY ADD AKWIZYTOR VARCHAR(4)"));
    recreate(server::settlements::P_FADOSALDA());
    // Contractor 1 gets the agent A'1, the doubled quote being SQL's way to write one apostrophe,
    // and the others get B2. Choosing A'1 therefore gives FS/1 and FS/2, and both agents give all
    // five.
    exec(QStringLiteral("UPDATE ZAPLATY SET AKWIZYTOR = CASE WHEN KOD = 1 THEN 'A''1' ELSE 'B2' END"));
    BalanceChoices c = sales();
    c.agentsShown = true;
    c.chosenAgents = {QStringLiteral("A'1")};
    EXPECT_EQ(invoices(c), (QStringList{"FS/1", "FS/2"}));
    EXPECT_EQ(queries->QueryDane().fieldIndex(QStringLiteral("AKWIZYTOR")) >= 0, true);
    c.chosenAgents = {QStringLiteral("B2"), QStringLiteral("A'1")};
    EXPECT_EQ(invoices(c), (QStringList{"FS/1", "FS/2", "FS/3", "FS/4", "FS/5"}));
}

// Remembered choices may name rows that are gone, so each reader returns only what the tables
// still hold: ZZ and 99 drop out, and an empty list stays empty instead of meaning everything.
// Contractor 3 exists from SetUp.
TEST_F(Filters, ChosenValuesAreReadBackOnlyWhenTheyExist) {
    insert(QStringLiteral("GRUPYK"), {{"GRUPA", "O'K"}, {"NAZWA", "Stali"}});
    insert(QStringLiteral("REJESTRY"), {{"REJ", 71}, {"NAZWA", "Sprzedaż A"}, {"TYP", "S"}});
    fb::Database& db = dm().IBDatabaseZORV();
    EXPECT_EQ(receivables::ReadChosenGroups(db, {"O'K", "ZZ"}), QStringList{"O'K"});
    EXPECT_EQ(receivables::ReadChosenGroups(db, {}), QStringList{});
    EXPECT_EQ(receivables::ReadChosenContractors(db, {"3", "99"}), QList<int>{3});
    const auto registers = receivables::ReadChosenRegisters(db, {"71"});
    ASSERT_EQ(registers.size(), 1);
    EXPECT_EQ(registers.first().second, QStringLiteral("Sprzedaż A"));
    EXPECT_TRUE(receivables::ReadChosenRegisters(db, {}).isEmpty());
}

} // namespace
} // namespace balancetest
