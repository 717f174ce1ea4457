// The views of one contractor's settlement items, their totals and the
// shown days of the grid.
#include "platform/data/DataSet.h"
#include "tests/receivables/payments/PaymentsFixture.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using receivables::contractor::BalanceTotals;
using receivables::contractor::BalanceView;
using receivables::contractor::ContractorBalance;

// Loads the settlement items of one contractor straight through ContractorBalance, without a
// window, and compares the document numbers listed and the totals returned. A test adds rows
// first, then calls the helper with a side (1 payables, 2 receivables, 3 both, 4 transfers), a
// view and two switches; the helper returns the numbers and leaves the totals in the fixture.
// Tests that need the loaded rows themselves keep their own ContractorBalance. The last test needs
// no database and checks the day counts alone.
class BalanceViews : public PaymentsTest {
protected:
    // The grid's numbers for a side, view and switches.
    QStringList view(int side, BalanceView v, bool currency = false, bool interest = true) {
        // A new object is built for each call, so rows added since the last call are seen. It ends
        // with the call, which is why the numbers are returned and the totals kept apart.
        ContractorBalance b(dm().IBDatabaseZORV());
        EXPECT_TRUE(b.SetContractor(kod_));
        totals_ = b.LoadItems(b.Choice(side, v, currency, interest));
        return numbers(b.Items());
    }
    // Contractor 12 unless a test changes it before calling view().
    int kod_ = 12;
    // Holds the totals of the latest view() call, so read it before the next one.
    BalanceTotals totals_;
};

TEST_F(BalanceViews, RestsAndSaldoOnTheGreaterSide) {
    row({.robr = 2, .numfak = "FV/1", .invoiced = d(1, 10), .value = "1000", .paid = "300"});
    row({.robr = 1, .numfak = "FZ/1", .invoiced = d(1, 12), .value = "500", .paid = "100"});
    view(3, BalanceView::Unsettled);
    // 1000 - 300 leaves 700 receivable and 500 - 100 leaves 400 payable; the difference of 300
    // stands on the left, the receivable side, and the right stays empty.
    EXPECT_EQ(receivables::contractor::AmountText(totals_.receivableRest()), "700.00");
    EXPECT_EQ(receivables::contractor::AmountText(totals_.payableRest()), "400.00");
    EXPECT_EQ(totals_.saldoLeft(), "300.00");
    EXPECT_EQ(totals_.saldoRight(), "");

    // A payable that grows past the receivable moves the balance to the right.
    row({.robr = 1, .numfak = "FZ/2", .invoiced = d(1, 20), .value = "550"});
    view(3, BalanceView::Unsettled);
    EXPECT_EQ(totals_.saldoLeft(), "");
    // Payables are now 400 + 550 = 950 against 700, so 250 stands on the right.
    EXPECT_EQ(totals_.saldoRight(), "250.00");
}

TEST_F(BalanceViews, EqualRestsShowZeroOnTheRight) {
    row({.robr = 2, .numfak = "FV/1", .invoiced = d(1, 10), .value = "200"});
    row({.robr = 1, .numfak = "FZ/1", .invoiced = d(1, 12), .value = "250", .paid = "50"});
    view(3, BalanceView::Unsettled);
    EXPECT_EQ(totals_.saldoLeft(), "");
    // Both rests are 200. The left side is filled when receivables are strictly greater, so a zero
    // difference falls to the right as "0.00" and is not blank.
    EXPECT_EQ(totals_.saldoRight(), "0.00");
}

TEST_F(BalanceViews, WhichRowsEachViewLists) {
    // Rows without robr count as receivables: the one-side view for side 2 lists them.
    row({.numfak = "FV/OPEN", .invoiced = d(1, 5), .value = "100"});
    // Settled to within a cent: not unsettled, still a live row.
    row({.numfak = "FV/CENT", .invoiced = d(1, 6), .value = "100", .paid = "99.995"});
    // 100 - 99.99 leaves 0.01, a whole cent, so this one is still unsettled; the row before it
    // leaves 0.005 and is not.
    row({.numfak = "FV/PART", .invoiced = d(1, 7), .value = "100", .paid = "99.99"});
    // With fano 7 this is an interest note. The interest switch removes it from the unsettled view
    // but not from the list of live rows.
    row({.numfak = "NO/1", .invoiced = d(1, 8), .value = "12", .fano = 7});
    row({.numfak = "FV/A1", .invoiced = d(1, 9), .value = "10", .archived = 1});
    // Flag 9 is archived for one side as well as for both, unlike flag 1.
    row({.numfak = "FV/A9", .invoiced = d(1, 10), .value = "10", .archived = 9});
    row({.robr = 1, .numfak = "FZ/A1", .invoiced = d(1, 11), .value = "10", .archived = 1});
    row({.robr = 1, .numfak = "FZ/1", .invoiced = d(1, 12), .value = "30"});

    // All cases read the same eight rows. The payables archive is empty because FZ/A1 has flag 1,
    // which counts as archived only when both sides are shown.
    struct Case {
        const char* what;
        int side;
        BalanceView v;
        bool interest;
        QStringList expected;
    } cases[] = {
        {"unsettled, both sides", 3, BalanceView::Unsettled, true, {"FV/OPEN", "FV/PART", "NO/1", "FZ/1"}},
        {"unsettled without interest notes",
         3,
         BalanceView::Unsettled,
         false,
         {"FV/OPEN", "FV/PART", "FZ/1"}},
        // Flag 1 is archived only for both sides: a one-side view keeps it unsettled.
        {"unsettled, receivables", 2, BalanceView::Unsettled, true, {"FV/OPEN", "FV/PART", "NO/1", "FV/A1"}},
        {"every live row", 3, BalanceView::AllLive, true, {"FV/OPEN", "FV/CENT", "FV/PART", "NO/1", "FZ/1"}},
        {"every live row keeps interest notes",
         3,
         BalanceView::AllLive,
         false,
         {"FV/OPEN", "FV/CENT", "FV/PART", "NO/1", "FZ/1"}},
        {"archive, both sides", 3, BalanceView::ArchivedOnly, true, {"FV/A1", "FV/A9", "FZ/A1"}},
        {"archive, receivables", 2, BalanceView::ArchivedOnly, true, {"FV/A9"}},
        {"archive, payables", 1, BalanceView::ArchivedOnly, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view(c.side, c.v, false, c.interest), c.expected) << c.what;
}

TEST_F(BalanceViews, CurrencyViewOfAContractorWithoutEuStatusNeedsCurrencyDocuments) {
    contractor(20, QStringLiteral("Importer"), 7, 0);
    contractor(21, QStringLiteral("Kontrahent UE"), 0, 3);
    // Both contractors get the same three documents, so any difference in the lists comes from the
    // contractor's own record. FV/PLN has no foreign value and must appear for neither.
    for (int kod : {20, 21}) {
        row({.kod = kod,
             .numfak = "FV/W7",
             .invoiced = d(2, 1),
             .value = "430",
             .fv = 7,
             .foreignValue = "100"});
        row({.kod = kod, .numfak = "FV/WAL", .invoiced = d(2, 2), .value = "215", .foreignValue = "50"});
        row({.kod = kod, .numfak = "FV/PLN", .invoiced = d(2, 3), .value = "99"});
    }
    kod_ = 20;
    // Contractor 20 gets just the row with fv 7; a foreign value alone, as on FV/WAL, is not
    // enough for him.
    EXPECT_EQ(view(3, BalanceView::AllLive, true), (QStringList{"FV/W7"}));
    // The total is the foreign value of 100, not the 430 of the value field.
    EXPECT_EQ(receivables::contractor::AmountText(totals_.wartSprz), "100.00");
    kod_ = 21;
    EXPECT_EQ(view(3, BalanceView::AllLive, true), (QStringList{"FV/W7", "FV/WAL"}));
    // Contractor 21 also lists FV/WAL, so the sum is 100 + 50.
    EXPECT_EQ(receivables::contractor::AmountText(totals_.wartSprz), "150.00");
    // The unsettled currency view sums the invoice currency.
    EXPECT_EQ(view(3, BalanceView::Unsettled, true), (QStringList{"FV/W7", "FV/WAL"}));
    EXPECT_EQ(receivables::contractor::AmountText(totals_.receivableRest()), "150.00");
}

TEST_F(BalanceViews, TransferViewSumsValuesAndPayments) {
    row({.robr = 3, .numfak = "TR/1", .invoiced = d(2, 1), .value = "80", .paid = "30"});
    row({.robr = 3, .numfak = "TR/2", .invoiced = d(2, 2), .value = "20", .paid = "20"});
    EXPECT_EQ(view(4, BalanceView::AllLive), (QStringList{"TR/1", "TR/2"}));
    EXPECT_TRUE(totals_.transfer);
    // Payments are 30 + 20 = 50. TR/2 is paid in full, so the unsettled view below keeps TR/1
    // alone.
    EXPECT_EQ(receivables::contractor::AmountText(totals_.zaplSprz), "50.00");
    EXPECT_EQ(view(4, BalanceView::Unsettled), (QStringList{"TR/1"}));
}

TEST_F(BalanceViews, PurchaseDocumentNumberOfTheRegister) {
    // Two rows share the number, date and package. The live view lists them separately and the
    // unsettled view joins them into one, but the rest is 60 + 40 = 100 either way.
    row({.robr = 1, .numfak = "FZ/1", .invoiced = d(1, 12), .value = "60", .package = 900});
    row({.robr = 1, .numfak = "FZ/1", .invoiced = d(1, 12), .value = "40", .package = 900});
    // The register entry is tied to the rows by package number 900, and its NR_DOK must show in
    // both views.
    insert(QStringLiteral("REJZAK"), {{"NR_PACZKI", 900}, {"NR_DOK", "R/2"}, {"ROKMC", period(1)}});
    ContractorBalance b(dm().IBDatabaseZORV());
    ASSERT_TRUE(b.SetContractor(12));
    for (BalanceView v : {BalanceView::AllLive, BalanceView::Unsettled}) {
        const BalanceTotals t = b.LoadItems(b.Choice(3, v, false, true));
        const QStringList expected =
            v == BalanceView::Unsettled ? QStringList{"FZ/1"} : QStringList{"FZ/1", "FZ/1"};
        EXPECT_EQ(numbers(b.Items()), expected);
        EXPECT_EQ(receivables::contractor::AmountText(t.payableRest()), "100.00");
        b.Items().first();
        // Trimmed so that padding in the column does not decide the result.
        EXPECT_EQ(b.Items().value(QStringLiteral("NR_DOK")).toString().trimmed(), "R/2");
    }
}

TEST_F(BalanceViews, GridShowsDaysTitlesAndBlankDates) {
    // The grid counts days up to the current date, so the row is dated relative to today and the
    // expected numbers hold on any day.
    const QDate today = QDate::currentDate();
    row({.numfak = "FV/1", .invoiced = today.addDays(-40), .value = "100", .due = today.addDays(-10)});
    ContractorBalance b(dm().IBDatabaseZORV());
    ASSERT_TRUE(b.SetContractor(12));
    b.LoadItems(b.Choice(3, BalanceView::Unsettled, false, true));
    data::DataSet& ds = b.Items();
    ds.first();
    // Issued 40 days ago and due 10 days ago: a term of 30 days and a delay of 10.
    EXPECT_EQ(ds.text(QStringLiteral("TZ")), "30");
    EXPECT_EQ(ds.text(QStringLiteral("DNI")), "10");
    // With no payment both the date and the amount are blank, not a zero date or "0.00".
    EXPECT_EQ(ds.text(QStringLiteral("DATA_ZAPL")), "");
    EXPECT_EQ(ds.text(QStringLiteral("ZAPL_SPRZ")), "");
    EXPECT_EQ(ds.text(QStringLiteral("WART_SPRZ")), "100.00");
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NUMFAK")).title(), "NR FAKTURY");
    EXPECT_EQ(ds.fieldByName(QStringLiteral("ZAPL_SPRZ")).title(), "Zapłata");
    EXPECT_FALSE(ds.fieldByName(QStringLiteral("KOD")).visible);
}

TEST(BalanceDays, TermAndDelay) {
    using receivables::contractor::DelayDays;
    using receivables::contractor::TermDays;
    // Today is a fixed date passed to DelayDays, so the results do not depend on the clock. The
    // zero date and an invalid QDate both mean not paid.
    const QDate zero(1899, 12, 30), inv(2024, 3, 1), due(2024, 3, 15), today(2024, 4, 4);
    struct Case {
        const char* what;
        QDate invoice, dueOn, paid;
        int term, delay;
    } cases[] = {
        {"paid late", inv, due, QDate(2024, 3, 20), 14, 5},
        {"paid on time", inv, due, QDate(2024, 3, 10), 14, 0},
        {"not paid: to today", inv, due, zero, 14, 20},
        {"not paid, no date", inv, due, QDate(), 14, 20},
        {"not due yet", inv, today.addDays(3), zero, 37, 0},
        {"due before the invoice", due, inv, zero, 0, 34},
    };
    // Unpaid, 15 March to 4 April is 20 days late. Due 7 April, three days ahead, gives a term of
    // 37 and no delay. A due date before the invoice gives a term of 0, not -14, while the delay
    // still counts 34 days from 1 March.
    for (const Case& c : cases) {
        EXPECT_EQ(TermDays(c.invoice, c.dueOn), c.term) << c.what;
        EXPECT_EQ(DelayDays(c.dueOn, c.paid, today), c.delay) << c.what;
    }
}

} // namespace
} // namespace paymentstest
