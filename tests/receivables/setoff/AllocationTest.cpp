// The proposed spread of a prepayment or correction over the contractor's
// unsettled items, and the lists the proposal starts from.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "tests/receivables/setoff/SetOffFixture.h"

#include <gtest/gtest.h>

namespace setofftest {
namespace {

using receivables::kSetOffCorrections;
using receivables::kSetOffPrepayments;

// The return value, the rows and the remainder are checked together for each case: a proposal
// returns true exactly when it has rows, and the remainder is what the source holds minus the
// allocated sum. An empty message in a case means that no message may appear.
TEST_F(SetOffTest, ProposalsSpreadTheSourceOverInvoicesInDateOrder) {
    struct Case {
        const char* name;
        int kod;
        int mode;
        std::vector<Item> items;
        const char* source;
        QStringList proposed;
        const char* left; // what stays of the source
        QString message;
    };
    // Case 21 spreads 500 as 300 on the earlier invoice and the remaining 200 on the one of 400.
    // Case 22 can place 300 + 100, so 100 stays. In case 23, 500 - 300 leaves 200, the -100 item
    // raises that to 300, FV/23C takes all of it and KOR/23 still gets a row, with 0.00. In case
    // 24 the correction gives 200, but its own invoice has 300 - 150 = 150 open, so 50 stays;
    // FV/24X belongs to the same contractor and is still not offered.
    const Case cases[] = {
        {"more than the first invoice",
         21,
         kSetOffPrepayments,
         {{21, 2, "PP/21", d(1, 5), "0", "500", 5},
          {21, 2, "FV/21A", d(1, 10), "300"},
          {21, 2, "FV/21B", d(1, 20), "400"}},
         "PP/21",
         {"FV/21A 300.00", "FV/21B 200.00"},
         "0.00",
         {}},
        {"more than every invoice",
         22,
         kSetOffPrepayments,
         {{22, 2, "PP/22", d(1, 5), "0", "500", 5},
          {22, 2, "FV/22A", d(1, 10), "300"},
          {22, 2, "FV/22B", d(1, 20), "100"}},
         "PP/22",
         {"FV/22A 300.00", "FV/22B 100.00"},
         "100.00",
         {}},
        // A negative item is taken in full and leaves more for the next ones;
        // items of kind 0 come before corrections whatever their dates.
        {"a negative item",
         23,
         kSetOffPrepayments,
         {{23, 2, "PP/23", d(1, 5), "0", "500", 5},
          {23, 2, "KOR/23", d(1, 1), "50", "0", 1},
          {23, 2, "FV/23A", d(1, 10), "300"},
          {23, 2, "FV/23B", d(1, 15), "-100"},
          {23, 2, "FV/23C", d(1, 20), "400"}},
         "PP/23",
         {"FV/23A 300.00", "FV/23B -100.00", "FV/23C 300.00", "KOR/23 0.00"},
         "0.00",
         {}},
        {"a correction",
         24,
         kSetOffCorrections,
         {{24, 2, "FV/24", d(1, 10), "300", "150"},
          {24, 2, "FV/24X", d(1, 12), "80"},
          {24, 2, "KOR/24", d(2, 1), "-200", "0", 1, "FV/24"}},
         "KOR/24",
         {"FV/24 150.00"},
         "50.00",
         {}},
        {"nothing unsettled",
         25,
         kSetOffPrepayments,
         {{25, 2, "PP/25", d(1, 5), "0", "500", 5}},
         "PP/25",
         {},
         "500.00",
         QStringLiteral("Kontrahent nie ma nieuregulowanych faktur !")},
    };
    // The items of every case are in the table before the first proposal. The contractor codes
    // differ, so a proposal that took in another contractor's items would show up as extra rows.
    for (const Case& c : cases)
        for (const Item& i : c.items)
            item(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages would otherwise carry over from one case to the next, and the last check
        // compares the whole list.
        ui().clear();
        auto m = module(c.mode);
        const receivables::SetOffSource s = source(*m, QString::fromLatin1(c.source));
        EXPECT_EQ(s.kod, c.kod);
        EXPECT_EQ(m->ProposeAllocation(s, true), !c.proposed.isEmpty());
        EXPECT_EQ(proposal(*m), c.proposed);
        EXPECT_EQ((m->Available(s) - m->AllocatedSum()).toString(), QString::fromLatin1(c.left));
        EXPECT_EQ(ui().messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

// The items differ from a listable one in a single respect each: date, nothing left, side, or a
// corrected invoice that is already paid. The amounts differ as well, so a wrong row is easy to
// recognise.
TEST_F(SetOffTest, ListsShowOpenPrepaymentsFromTheDayAndCorrectionsWithTheirInvoice) {
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    // Two years back lies before the first of January that module() sets as FromDate, so this one
    // stays off the list although 70 is open.
    item({12, 2, "PP/OLD", d(1, 5).addYears(-2), "0", "70", 5});
    // Both rows share package 301 and form one document: 90 - 90 leaves nothing open.
    item({12, 2, "PP/USED", d(1, 6), "0", "90", 5, "", 301});
    item({12, 2, "PP/USED", d(1, 6), "0", "-90", 5, "", 301});
    item({12, 1, "PP/BUY", d(1, 7), "0", "40", 5});
    item({12, 2, "FV/5", d(1, 10), "300", "150"});
    item({12, 2, "KOR/5", d(2, 1), "-200", "0", 1, "FV/5"});
    item({12, 2, "FV/6", d(1, 11), "100", "100"});
    item({12, 2, "KOR/6", d(2, 2), "-30", "0", 1, "FV/6"}); // its invoice is paid
    const auto numbers = [](data::DataSet& ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NUMFAK")).toString().trimmed() + u' ' +
                       testsupport::money(ds.value(QStringLiteral("ILE_ZOSTALO")));
        return out;
    };
    auto prepayments = module(kSetOffPrepayments);
    prepayments->LoadItems();
    EXPECT_EQ(numbers(prepayments->Query1()), QStringList{"PP/1 500.00"});
    // Side is a plain setting; the list follows it at the next LoadItems.
    prepayments->Side = 1;
    prepayments->LoadItems();
    EXPECT_EQ(numbers(prepayments->Query1()), QStringList{"PP/BUY 40.00"});
    // Items of kind 6 count as prepayments under the profile's option.
    item({12, 2, "NK/6", d(1, 8), "0", "60", 6});
    prepayments->Side = 2;
    prepayments->LoadItems();
    EXPECT_EQ(numbers(prepayments->Query1()), QStringList{"PP/1 500.00"});
    // The option belongs to the installation profile and not to the module, so the same module
    // picks it up on reloading.
    core::setProfileOption(QStringLiteral("UsesKind6Prepayments"), true);
    prepayments->LoadItems();
    EXPECT_EQ(numbers(prepayments->Query1()), (QStringList{"PP/1 500.00", "NK/6 60.00"}));

    auto corrections = module(kSetOffCorrections);
    corrections->LoadItems();
    EXPECT_EQ(numbers(corrections->Query1()), QStringList{"KOR/5 -200.00"});
    // The walk in numbers() has moved this cursor to the end; the list has one row, and KOR/5 is
    // still the row read here.
    const receivables::SetOffSource s = receivables::TdmSetOff::SourceOf(corrections->Query1());
    EXPECT_EQ(s.numpofak, QStringLiteral("FV/5"));
    ASSERT_TRUE(corrections->LoadCorrectedInvoice(s));
    EXPECT_EQ(corrections->CorrectedInvoice().value(QStringLiteral("WARTOSC")).toMoney().toString(),
              QStringLiteral("300.00"));
    // The row's -200 is turned into a positive amount to hand out. The 150 still open on the
    // invoice does not lower it here; that limit applies in the proposal.
    EXPECT_EQ(corrections->Available(s).toString(), QStringLiteral("200.00"));
}

// "Dobierz przedpłaty do faktury": the proposal limited to the chosen invoices,
// and a choice with nothing in it proposes nothing.
TEST_F(SetOffTest, ProposalLimitedToChosenInvoices) {
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "FV/1", d(1, 10), "300"});
    item({12, 2, "FV/2", d(1, 20), "400"});
    // The apostrophe in the number checks that chosen numbers reach the selection intact.
    item({12, 2, "FV/3'", d(1, 25), "50"});
    auto m = module();
    const receivables::SetOffSource s = source(*m, QStringLiteral("PP/1"));
    // FV/1 is the oldest open invoice but was not chosen, so 500 pays 400 and 50 in full and 50
    // stays unallocated.
    ASSERT_TRUE(m->ProposeAllocation(s, false, QStringList{"FV/2", "FV/3'"}));
    EXPECT_EQ(proposal(*m), (QStringList{"FV/2 400.00", "FV/3' 50.00"}));
    // An empty choice differs from no choice at all: leaving the argument out offers every open
    // item, while an empty list offers none and shows no message.
    EXPECT_FALSE(m->ProposeAllocation(s, true, QStringList{}));
    EXPECT_TRUE(ui().messages().isEmpty());

    // The unsettled items are listed without regard to the choices made above, and the prepayment
    // itself is not among them.
    data::DataSet& items = m->SetUpUnsettledItems(12);
    QStringList numbers;
    for (items.first(); !items.eof(); items.next())
        numbers << items.value(QStringLiteral("NUMFAK")).toString().trimmed();
    EXPECT_EQ(numbers, (QStringList{"FV/1", "FV/2", "FV/3'"}));
}

} // namespace
} // namespace setofftest
