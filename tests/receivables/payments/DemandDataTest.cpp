// The work rows of a payment demand as the balance window asks for them and
// the rows its printout and pick list read.
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "tests/receivables/payments/PaymentsFixture.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using receivables::contractor::DemandRequest;

// Each test sets up rows, runs the demand procedure and compares what the printout would read. The
// dataset and its transaction are members because the dataset goes on reading after it has been
// opened.
class DemandData : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base set-up would
        // otherwise run on into this one.
        if (HasFatalFailure()) return;
        // Finds the first Saturday on or after 1 February; Qt numbers the days from Monday as 1,
        // so Saturday is 6. A fixed date would fall on another weekday in another year.
        saturday_ = d(2, 1);
        while (saturday_.dayOfWeek() != 6)
            saturday_ = saturday_.addDays(1);
    }
    // The order matters: the dataset reads through the transaction, and the transaction belongs to
    // the database that the base class takes down last.
    void TearDown() override {
        ds_.close();
        if (tr_) tr_->end();
        PaymentsTest::TearDown();
    }
    // The demand of 30 April for contractor 12, reaching back to invoices from 1 January. The
    // switches for days off, compensation and currency stay at their defaults, and a test sets the
    // one it is about.
    DemandRequest request() const {
        DemandRequest r;
        r.kod = 12;
        r.date = d(4, 30);
        r.firstInvoice = d(1, 1);
        r.session = 5;
        return r;
    }
    // The printout's rows as "NUMFAK|TERM_ZAPL dd.MM|WARTOSC|ZAPLATA".
    QStringList printed(const DemandRequest& r, const QList<int>& keys = {}) {
        // The procedure fills the work rows, and the rows are then read back under the same
        // session number. It runs before the reading transaction starts, so that transaction
        // cannot hold a view older than the rows. Closing the previous dataset and transaction
        // first lets one test call this several times.
        receivables::contractor::RunDemandProcedure(dm().IBDatabaseZORV(), r);
        ds_.close();
        if (tr_) tr_->end();
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
        tr_->start();
        // An empty key list means no narrowing: the tests that pass none get every row of the
        // demand.
        receivables::contractor::OpenDemandRows(ds_, dm().IBDatabaseZORV(), *tr_, r.session, keys);
        QStringList out;
        for (ds_.first(); !ds_.eof(); ds_.next())
            out << ds_.value(QStringLiteral("NUMFAK")).toString().trimmed() + u'|' +
                       ds_.value(QStringLiteral("TERM_ZAPL")).toDate().toString(QStringLiteral("dd.MM")) +
                       u'|' + ds_.value(QStringLiteral("WARTOSC")).toMoney().toString() + u'|' +
                       ds_.value(QStringLiteral("ZAPLATA")).toMoney().toString();
        return out;
    }
    // Leaves the year out, so the expected texts hold for whatever year the fixture works in.
    QString dm_(const QDate& date) const { return date.toString(QStringLiteral("dd.MM")); }
    QDate saturday_;
    data::DataSet ds_;
    std::unique_ptr<fb::Transaction> tr_;
};

// The due date is a Saturday and the Monday after it is entered in DNIWOLNE. With the switch on,
// the date passes Saturday, Sunday and that Monday and lands on Tuesday, three days later. With it
// off, the Saturday stays.
TEST_F(DemandData, DueDateMovedPastDaysOffWhenAsked) {
    row({.numfak = "FV/1", .invoiced = saturday_.addDays(-14), .value = "100", .due = saturday_});
    insert(QStringLiteral("DNIWOLNE"), {{"DATA", saturday_.addDays(2)}});
    DemandRequest r = request();
    EXPECT_EQ(printed(r), (QStringList{"FV/1|" + dm_(saturday_) + "|100.00|0.00"}));
    r.moveDaysOff = true;
    EXPECT_EQ(printed(r), (QStringList{"FV/1|" + dm_(saturday_.addDays(3)) + "|100.00|0.00"}));
}

// Netting turns 100 and -30 into one row of 70.00 under the invoice's number, and the correction
// gets no row of its own. Without it both rows are listed, the correction with its minus.
TEST_F(DemandData, CorrectionNettedOnlyWhenCompensating) {
    const QDate due = d(3, 2);
    row({.numfak = "FV/1", .invoiced = d(2, 10), .value = "100", .due = due});
    row({.numfak = "KOR/1",
         .invoiced = d(2, 20),
         .value = "-30",
         .fano = 2,
         .due = due,
         .correctionOf = "FV/1"});
    DemandRequest r = request();
    r.compensate = true;
    EXPECT_EQ(printed(r), (QStringList{"FV/1|" + dm_(due) + "|70.00|0.00"}));
    r.compensate = false;
    EXPECT_EQ(printed(r),
              (QStringList{"FV/1|" + dm_(due) + "|100.00|0.00", "KOR/1|" + dm_(due) + "|-30.00|0.00"}));
}

// Of two overdue invoices, key 2 leaves FV/2 alone and both keys leave both. The last request is
// dated 1 March, one day before the due date, so nothing is overdue and the result is empty rather
// than an error.
TEST_F(DemandData, ChosenKeysNarrowAndNothingOverdueGivesNoRows) {
    const QDate due = d(3, 2);
    row({.numfak = "FV/1", .invoiced = d(2, 10), .value = "100", .due = due});
    row({.numfak = "FV/2", .invoiced = d(2, 11), .value = "50", .due = due});
    EXPECT_EQ(printed(request(), {2}), (QStringList{"FV/2|" + dm_(due) + "|50.00|0.00"}));
    EXPECT_EQ(printed(request(), {1, 2}).size(), 2);
    DemandRequest early = request();
    early.date = d(3, 1);
    EXPECT_TRUE(printed(early).isEmpty());
}

// The row holds 430 in WARTOSC and 100 in the invoice's currency. A currency demand has to show
// the 100, and it arrives under the same WARTOSC field, so the printout reads one field either
// way.
TEST_F(DemandData, CurrencyDemandCountsTheInvoiceCurrency) {
    const QDate due = d(3, 2);
    row({.numfak = "FV/W", .invoiced = d(2, 10), .value = "430", .fv = 7, .foreignValue = "100", .due = due});
    DemandRequest r = request();
    r.currency = true;
    EXPECT_EQ(printed(r), (QStringList{"FV/W|" + dm_(due) + "|100.00|0.00"}));
}

// The fixed wording replaces the number when the second argument is 7, or when the flag is set and
// the number starts with NO/. The flag alone is not enough, as FV/1 shows. A number that is kept
// loses its trailing blanks.
TEST(DemandNumbers, InterestRowsAreNamedSo) {
    using receivables::contractor::DemandNumberText;
    EXPECT_EQ(DemandNumberText(QStringLiteral("NO/5 "), 7, false), "Odsetki naliczone");
    EXPECT_EQ(DemandNumberText(QStringLiteral("NO/5 "), 0, false), "NO/5");
    EXPECT_EQ(DemandNumberText(QStringLiteral("NO/5 "), 0, true), "Odsetki naliczone");
    EXPECT_EQ(DemandNumberText(QStringLiteral("FV/1"), 0, true), "FV/1");
}

} // namespace
} // namespace paymentstest
