// The proposal computation: the items of "Które faktury wybrać", what an
// invoice on a transfer counts, the register choice, payees with a negative
// balance, the payment forms and the payee data of a proposal.

#include "tests/transfers/proposals/ProposalFixture.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "server/accounting/TransferProcedures.h"

namespace testsupport {
namespace {

using transfers::TdmPrzelewy;

// Adds nothing to ProposalTest and only gives these tests a suite of their own. The first argument
// of compute() is the position of an item in the range list, and the expected strings have the
// layout that proposals() reads back.
class ProposalComputeTest : public ProposalTest {};

// The item has an upper bound only, and the chosen day itself counts. FZ/1 falls due on that day
// and leaves 100.00 - 30.00 = 70.00. With FZ/0 from the year before, payee 7 gets 50.00 + 70.00 =
// 120.00, while FZ/2, due one day later, stays out.
TEST_F(ProposalComputeTest, UnpaidUpToADayTakesEveryOlderInvoice) {
    payee(7, QStringLiteral("Dostawca A"), QStringLiteral("PL07"));
    // Contractor 8 gets no BENEF row, so its name and address have to come from the contractor's
    // own columns and its account from the invoice's KONTO_BANK.
    contractor(8, QStringLiteral("Dostawca B"),
               {{QStringLiteral("NAZWA2"), QStringLiteral("Spółka")},
                {QStringLiteral("ULICA"), QStringLiteral("Polna")},
                {QStringLiteral("NR_DOMU"), QStringLiteral("5")},
                {QStringLiteral("K_POCZTY"), QStringLiteral("00-950")},
                {QStringLiteral("MIEJSCE"), QStringLiteral("Warszawa")}});
    invoice(7, QStringLiteral("FZ/0"), QDate(year() - 1, 6, 15), "50.00");
    invoice(7, QStringLiteral("FZ/1"), d(1, 31), "100.00", "30.00");
    invoice(7, QStringLiteral("FZ/2"), d(2, 1), "70.00");
    invoice(8, QStringLiteral("FB/1"), d(1, 10), "20.00", nullptr,
            {{QStringLiteral("KONTO_BANK"), QStringLiteral("PL08")}});
    ASSERT_TRUE(compute(4, d(1, 31)));
    EXPECT_EQ(proposals(), (QStringList{"7|120.00|0.00|0", "8|20.00|0.00|0"}));
    // Payee 7 shows the BENEF data. For 8 the two name parts are joined into one line, and street,
    // house number, postcode and town into another. TERM_ZAPL is the latest due date among the
    // payee's invoices, so 7 shows 31.01 and not the older June date.
    EXPECT_EQ(
        rows(QStringLiteral("select KOD, NAZWA_1W, NAZWA_2W, ADRES_1W, KONTO_W, TERM_ZAPL from TEMP_FAPRZEL3 "
                            "where KOMPUTER=1 order by KOD")),
        (QStringList{QStringLiteral("7|Dostawca A||00-001 Miasto|PL07|31.01"),
                     QStringLiteral("8|Dostawca B Spółka||Polna 5 00-950 Warszawa|PL08|10.01")}));
    EXPECT_EQ(przelewy().tblProponowanePrzelewy().recordCount(), 2);
}

TEST_F(ProposalComputeTest, AnInvoiceOnAnUnpaidTransfer) {
    // 1 000.00 of which 400.00 is paid and 600.00 is on a transfer not carried out yet.
    struct Case {
        const char* name;
        int item;
        QDate first, second;
        bool excluded;
        QStringList expected;
    };
    const Case cases[] = {
        {"Platne w terminie", 0, d(3, 15), {}, false, {}},
        {"Platne od ", 1, d(1, 1), d(12, 31), false, {}},
        {"Nieuregulowane o terminie zapłaty do dnia", 4, d(12, 31), {}, false, {}},
        {"Zatwierdzone od ", 2, d(1, 1), d(12, 31), false, {"7|600.00|0.00|0"}},
        {"Wystawione od", 3, d(1, 1), d(12, 31), false, {"7|600.00|0.00|0"}},
        {"Zatwierdzone od, invoices on transfers left out", 2, d(1, 1), d(12, 31), true, {}},
        {"Wystawione od, invoices on transfers left out", 3, d(1, 1), d(12, 31), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option has to be set before P_FAPRZELPROP() is called, because the script is run
        // again for each case so that the database procedure matches that case's setting.
        core::setProfileOption(QStringLiteral("ExcludesInvoicesOnTransfers"), c.excluded);
        dm().RunScript(server::transfers::P_FAPRZELPROP() + QStringLiteral("#\n"));
        // Each case inserts the same invoice and transfer line again, so the rows of the previous
        // case have to go first or the amounts would add up.
        exec(QStringLiteral("delete from ZAPLATY"));
        exec(QStringLiteral("delete from FADOPRZEL"));
        invoice(7, QStringLiteral("FZ/1"), d(3, 15), "1000.00", "400.00",
                {{QStringLiteral("NPRZEL"), QStringLiteral("P1")},
                 {QStringLiteral("DO_PRZEL"), QStringLiteral("T")},
                 {QStringLiteral("D_PRZEL"), d(3, 2)}});
        // The key columns must match the invoice. DATA_FAKTURY is 1 March because invoice() dates
        // it 14 days before the due date of 15 March. ZREAL 0 is what makes the transfer one not
        // carried out yet.
        insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("NPRZEL"), QStringLiteral("P1")},
                                             {QStringLiteral("KOD"), 7},
                                             {QStringLiteral("ROBR"), 1},
                                             {QStringLiteral("NUMFAK"), QStringLiteral("FZ/1")},
                                             {QStringLiteral("DATA_FAKTURY"), d(3, 1)},
                                             {QStringLiteral("KWOTA"), amount("600.00")},
                                             {QStringLiteral("ZREAL"), 0}});
        ASSERT_TRUE(compute(c.item, c.first, c.second));
        EXPECT_EQ(proposals(), c.expected);
    }
    core::clearProfileOverrides();
    // Finding nothing to propose is not a failure: the computation still returns true and shows no
    // message.
    EXPECT_EQ(ui().messages(), QStringList());
}

// Since each contractor's code tells its register, the codes in the result show which registers
// were let through. Register 0 is asked about separately and is added after the chosen ones, as in
// {3, 5, 0}.
TEST_F(ProposalComputeTest, ChosenRegistersLimitTheProposals) {
    // Contractor k has its invoice in register k; 10 in register 0.
    for (int kod : {3, 4, 5, 10})
        invoice(kod, QStringLiteral("F/%1").arg(kod), d(3, 10), "10.00", nullptr,
                {{QStringLiteral("REJ"), kod == 10 ? 0 : kod}});
    struct Case {
        const char* name;
        // An empty list means the chooser was confirmed with nothing picked, and nullopt that it
        // was left. Both give the same result when register 0 is accepted.
        std::optional<QList<int>> chosen;
        core::Answer registerZero;
        bool computed;
        QList<int> registers;
        QStringList expected;
    };
    const Case cases[] = {
        {"3 and 5 and register 0",
         QList<int>{3, 5},
         core::Answer::Yes,
         true,
         {3, 5, 0},
         {"3|10.00|0.00|0", "5|10.00|0.00|0", "10|10.00|0.00|0"}},
        {"none and register 0", QList<int>{}, core::Answer::Yes, true, {0}, {"10|10.00|0.00|0"}},
        {"list left and register 0", std::nullopt, core::Answer::Yes, true, {0}, {"10|10.00|0.00|0"}},
        {"none at all", QList<int>{}, core::Answer::No, false, {}, {"99|0.00|0.00|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from TEMP_FAPRZEL3"));
        // The row with code 99 has no invoice behind it. A computation that runs replaces it, and
        // one that is given up must leave it in place, so it tells the two apart.
        insert(QStringLiteral("TEMP_FAPRZEL3"), {{QStringLiteral("KOMPUTER"), 1},
                                                 {QStringLiteral("KOD"), 99},
                                                 {QStringLiteral("DO_ZAPLATY"), 0},
                                                 {QStringLiteral("KWOTA"), 0},
                                                 {QStringLiteral("WYBOR"), 0}});
        TdmPrzelewy::RegisterChooser() = [&](data::DataSet& registers) {
            EXPECT_TRUE(registers.active());
            return c.chosen;
        };
        // Button 1 leads to the register chooser, and the next answer goes to the question about
        // register 0. The helper compute() can't be used here because it queues button 0.
        ui().answerChoice(1);
        ui().answer(c.registerZero);
        EXPECT_EQ(przelewy().ComputeProposals(TdmPrzelewy::DueBetween, d(1, 1), d(12, 31)), c.computed);
        EXPECT_EQ(przelewy().ProposalRegisters, c.registers);
        EXPECT_EQ(proposals(), c.expected);
    }
    // Giving up at the first question computes nothing either.
    ui().answerChoice(2);
    EXPECT_FALSE(przelewy().ComputeProposals(TdmPrzelewy::DueBetween, d(1, 1), d(12, 31)));
    // The last case computed nothing, so its row 99 is still there and must survive this refusal
    // too.
    EXPECT_EQ(proposals(), QStringList{"99|0.00|0.00|0"});
}

// The balance is taken per payee and not per invoice. FZ/2 is overpaid by 150.00, which turns the
// 100.00 of FZ/1 into -50.00. With the flag set the whole payee disappears, FZ/1 included; without
// it the negative proposal is listed.
TEST_F(ProposalComputeTest, OverpaidPayeesAreLeftOutOnlyWhenAsked) {
    invoice(7, QStringLiteral("FZ/1"), d(3, 10), "100.00");
    invoice(7, QStringLiteral("FZ/2"), d(3, 11), "50.00", "200.00");
    invoice(8, QStringLiteral("FB/1"), d(3, 12), "30.00");
    przelewy().SkipNegativeBalances = true;
    ASSERT_TRUE(compute(1, d(1, 1), d(12, 31)));
    EXPECT_EQ(proposals(), QStringList{"8|30.00|0.00|0"});
    przelewy().SkipNegativeBalances = false;
    ASSERT_TRUE(compute(1, d(1, 1), d(12, 31)));
    EXPECT_EQ(proposals(), (QStringList{"7|-50.00|0.00|0", "8|30.00|0.00|0"}));
}

// With the parameter not yet written, both payment forms are proposed. Once JAKIEFAKTURYDOPRZEL is
// 1, the invoice with form 3, entered with SZ 2, stays and the one with form 1, entered with SZ 1,
// drops out.
TEST_F(ProposalComputeTest, OnlyTransferPaymentFormsWhenTheSettingAsks) {
    insert(QStringLiteral("FZAPL"), {{QStringLiteral("JAKPLACI"), 1}, {QStringLiteral("SZ"), 1}});
    insert(QStringLiteral("FZAPL"), {{QStringLiteral("JAKPLACI"), 3}, {QStringLiteral("SZ"), 2}});
    invoice(7, QStringLiteral("CASH"), d(3, 10), "100.00", nullptr, {{QStringLiteral("JAKPLACI"), 1}});
    invoice(8, QStringLiteral("TRANSFER"), d(3, 10), "30.00", nullptr, {{QStringLiteral("JAKPLACI"), 3}});
    ASSERT_TRUE(compute(1, d(1, 1), d(12, 31)));
    EXPECT_EQ(proposals(), (QStringList{"7|100.00|0.00|0", "8|30.00|0.00|0"}));
    core::ParamStore().WriteValue(QStringLiteral("JAKIEFAKTURYDOPRZEL"), 1, core::KindInteger,
                                  core::ScopeGlobal);
    ASSERT_TRUE(compute(1, d(1, 1), d(12, 31)));
    EXPECT_EQ(proposals(), QStringList{"8|30.00|0.00|0"});
}

} // namespace
} // namespace testsupport
