// The balance breakdown of a settlement account: which invoices are
// open as of a date, corrections joined to their invoice, the work rows of
// each login and the rows kept for the confirmation letter.
#include "ledger_reports/history/BalanceBreakdown.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/db/Statements.h"
#include "receivables/confirmations/BalanceConfirmation.h"
#include "tests/ledger_reports/history/HistoryFixture.h"

namespace historytest {
namespace {

using ledger_reports::AccountHistory;
using ledger_reports::BreakdownRequest;

// The digits after the dash give the contractor code 12, the KOD that settlement() and request()
// use.
const QString kAccount = QStringLiteral("201-00012");

// The tests write ledger lines with invoice() and links between invoices with settlement(), then
// compute() runs the breakdown and returns the stored rows as text. The amounts come from the
// ledger lines, not from the monthly balance written in SetUp, which is all zeros.
class BalanceBreakdown : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        // Active month May of Y; the contractor 12 is cut out of the account.
        balance(kAccount, period(Y(), 5), "0", "0", "0", "0", QStringLiteral("Odbiorca 12"),
                QStringLiteral("R"));
    }
    // One date serves as both the booking date and the invoice date. In these tests register 3
    // carries invoices and corrections, 5 the payments and 0 the opening lines. A payment has the
    // number of the invoice it settles, which is how the two meet.
    void invoice(const QString& rokmc, int rej, const char* wn, const char* ma, const QDate& data,
                 const QString& numfak) {
        line({Y(), rokmc, rej, kAccount, wn, ma, data, numfak, {}, data});
    }
    // Ties the invoice numfak of the given date to the invoice numpofak. The value is 0, as the
    // tests use the row for its link and not for an amount. In the cases below a correction joins
    // through a row with FANO 2 that names its invoice.
    void settlement(const QString& numfak, const QDate& data, int robr, int fano, const QString& numpofak) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, FANO, "
                                   "WARTOSC) VALUES (12, :ROBR, :NUMFAK, :NUMPOFAK, :DF, :FANO, 0)"),
                    {{QStringLiteral("ROBR"), robr},
                     {QStringLiteral("NUMFAK"), numfak},
                     {QStringLiteral("NUMPOFAK"), numpofak},
                     {QStringLiteral("DF"), data},
                     {QStringLiteral("FANO"), fano}});
    }
    // The month's end stays at 31 May whatever the date asked for, so a test can ask for a day
    // before it. Grouping by invoice date keeps its default, and the one test that needs it sets
    // it afterwards.
    BreakdownRequest request(const QDate& date, bool compensate = false, int session = 1) {
        BreakdownRequest r;
        r.year = QString::number(Y());
        r.firstPeriod = period(Y(), 1);
        r.activePeriod = period(Y(), 5);
        r.monthEnd = QDate(Y(), 5, 31);
        r.date = date;
        r.account = kAccount;
        r.kod = 12;
        r.compensate = compensate;
        r.session = session;
        return r;
    }
    // The login's committed or visible rows: number, date and balance.
    QStringList rows(int session, fb::Database* db = nullptr) {
        QStringList out;
        // Without db the rows are read through the first connection. The test with two logins
        // passes the second one, since a connection does not see the rows of another.
        for (const auto& item :
             receivables::confirmations::ReadConfirmationItems(db ? *db : dm().IBDatabaseZORV(), session))
            out << item.numfak + u'|' + item.data.toString(QStringLiteral("dd.MM")) + u'|' +
                       item.saldo.toString();
        return out;
    }
    // The computation writes within the caller's transaction, so it has to be committed before
    // rows() reads the result back.
    QStringList compute(const BreakdownRequest& r) {
        fb::Transaction tr(dm().IBDatabaseZORV());
        ledger_reports::ComputeBalanceBreakdown(dm().IBDatabaseZORV(), tr, r);
        tr.commit();
        return rows(r.session);
    }
};

TEST_F(BalanceBreakdown, SettledInvoicesAreLeftOutAndOpenOnesShowWhatIsLeft) {
    invoice(period(Y(), 2), 3, "1000.00", "0", QDate(Y(), 2, 3), QStringLiteral("FV1"));
    invoice(period(Y(), 3), 5, "0", "1000.00", QDate(Y(), 3, 3), QStringLiteral("FV1"));
    invoice(period(Y(), 2), 3, "1000.00", "0", QDate(Y(), 2, 10), QStringLiteral("FV2"));
    invoice(period(Y(), 4), 5, "0", "400.00", QDate(Y(), 4, 1), QStringLiteral("FV2"));
    // Another account and a line of a later month do not count.
    line({Y(), period(Y(), 2), 3, QStringLiteral("201-00013"), "70.00", "0", QDate(Y(), 2, 1),
          QStringLiteral("FV9")});
    // The date of 20 May lies within the request, so it is the period of June alone that keeps FV8
    // out.
    invoice(period(Y(), 6), 3, "80.00", "0", QDate(Y(), 5, 20), QStringLiteral("FV8"));
    EXPECT_EQ(compute(request(QDate(Y(), 5, 31))), QStringList{"FV2|10.02|600.00"});
}

// Without compensation KOR1 stands as an item of its own with -200.00. With it, the settlement row
// leads from KOR1 to FV2, which then shows 600.00 - 200.00 = 400.00, and KOR1 disappears from the
// list.
TEST_F(BalanceBreakdown, ACorrectionJoinsItsInvoiceOnlyWhenAskedTo) {
    invoice(period(Y(), 2), 3, "1000.00", "0", QDate(Y(), 2, 10), QStringLiteral("FV2"));
    invoice(period(Y(), 4), 5, "0", "400.00", QDate(Y(), 4, 1), QStringLiteral("FV2"));
    invoice(period(Y(), 3), 3, "-200.00", "0", QDate(Y(), 3, 15), QStringLiteral("KOR1"));
    settlement(QStringLiteral("KOR1"), QDate(Y(), 3, 15), 2, 2, QStringLiteral("FV2"));
    EXPECT_EQ(compute(request(QDate(Y(), 5, 31))), (QStringList{"FV2|10.02|600.00", "KOR1|15.03|-200.00"}));
    EXPECT_EQ(compute(request(QDate(Y(), 5, 31), true)), QStringList{"FV2|10.02|400.00"});
}

TEST_F(BalanceBreakdown, ByInvoiceDateEachDateOfACorrectionFindsItsOwnSettlement) {
    invoice(period(Y(), 2), 3, "1000.00", "0", QDate(Y(), 2, 10), QStringLiteral("FV2"));
    invoice(period(Y(), 4), 5, "0", "400.00", QDate(Y(), 4, 1), QStringLiteral("FV2"));
    invoice(period(Y(), 3), 3, "-200.00", "0", QDate(Y(), 3, 15), QStringLiteral("KOR1"));
    invoice(period(Y(), 3), 3, "-50.00", "0", QDate(Y(), 3, 20), QStringLiteral("KOR1"));
    // Only the line of 15 March has a settlement; the one of 20 March has none, and the two
    // groupings treat it differently. By number alone KOR1 is one item of -250.00, so FV2 ends at
    // 600.00 - 250.00 = 350.00.
    settlement(QStringLiteral("KOR1"), QDate(Y(), 3, 15), 2, 2, QStringLiteral("FV2"));
    // One item per number: its earliest date finds the settlement, the whole correction joins.
    EXPECT_EQ(compute(request(QDate(Y(), 5, 31), true)), QStringList{"FV2|10.02|350.00"});
    // Grouped by invoice date: one item per number and invoice date.
    BreakdownRequest r = request(QDate(Y(), 5, 31), true);
    // Now KOR1 makes two items. The one of 15 March joins FV2, giving 400.00, and the one of 20
    // March finds no settlement and stays with its own -50.00.
    r.groupByInvoiceDate = true;
    EXPECT_EQ(compute(r), (QStringList{"FV2|10.02|400.00", "KOR1|20.03|-50.00"}));
}

// Both numbers have two settlement rows, and neither may be counted twice or lost through that.
// FV3 stays as an invoice of its own, and KOR3 is taken off once: 300.00 - 50.00 = 250.00.
TEST_F(BalanceBreakdown, AnInvoiceWithSeveralSettlementGroupsIsStillListed) {
    invoice(period(Y(), 2), 3, "300.00", "0", QDate(Y(), 2, 10), QStringLiteral("FV3"));
    settlement(QStringLiteral("FV3"), QDate(Y(), 2, 10), 2, 0, {});
    settlement(QStringLiteral("FV3"), QDate(Y(), 2, 10), 3, 1, QStringLiteral("X"));
    invoice(period(Y(), 3), 3, "-50.00", "0", QDate(Y(), 3, 1), QStringLiteral("KOR3"));
    settlement(QStringLiteral("KOR3"), QDate(Y(), 3, 1), 2, 0, {});
    // Of the two rows of KOR3 this one names FV3; the other has no invoice to join.
    settlement(QStringLiteral("KOR3"), QDate(Y(), 3, 1), 2, 2, QStringLiteral("FV3"));
    EXPECT_EQ(compute(request(QDate(Y(), 5, 31), true)), QStringList{"FV3|10.02|250.00"});
}

// Before the month's end the date of each line decides. At the month's end itself the booking
// period decides, so a line of May counts whatever its date.
TEST_F(BalanceBreakdown, ADateBeforeTheMonthsEndLeavesOutEveryLaterLine) {
    // The opening line of the fiscal year, dated in its first month.
    invoice(period(Y(), 1), 0, "500.00", "0", QDate(Y(), 1, 20), QStringLiteral("BO1"));
    invoice(period(Y(), 2), 3, "100.00", "0", QDate(Y(), 2, 10), QStringLiteral("FV1"));
    invoice(period(Y(), 5), 5, "0", "40.00", QDate(Y(), 5, 2), QStringLiteral("FV1"));
    // Booked in May with a date after the month's end.
    invoice(period(Y(), 5), 3, "70.00", "0", QDate(Y(), 6, 3), QStringLiteral("FV5"));
    // Opening lines of a later period never count.
    invoice(period(Y(), 3), 0, "900.00", "0", QDate(Y(), 3, 1), QStringLiteral("BO3"));
    // Even the opening line is bound by the date: BO1 is dated 20 January, five days after the day
    // asked for.
    EXPECT_EQ(compute(request(QDate(Y(), 1, 15))), QStringList{});
    // The payment of 2 May is not yet there on 30 April, so FV1 still shows its full 100.00.
    EXPECT_EQ(compute(request(QDate(Y(), 4, 30))), (QStringList{"BO1|20.01|500.00", "FV1|10.02|100.00"}));
    // FV1 is now down to 100.00 - 40.00 = 60.00, and FV5 appears although its date is 3 June,
    // because it is booked in May.
    EXPECT_EQ(compute(request(QDate(Y(), 5, 31))),
              (QStringList{"BO1|20.01|500.00", "FV1|10.02|60.00", "FV5|03.06|70.00"}));
}

// Both transactions are open at the same time, each on its own connection and with its own session
// number. The counts returned differ because the second login asks for 28 February, before the
// date of FV2.
TEST_F(BalanceBreakdown, TwoLoginsComputeAtOnceAndKeepTheirOwnRows) {
    invoice(period(Y(), 2), 3, "100.00", "0", QDate(Y(), 2, 10), QStringLiteral("FV1"));
    invoice(period(Y(), 3), 3, "200.00", "0", QDate(Y(), 3, 10), QStringLiteral("FV2"));
    auto second = secondConnection();
    fb::Transaction first(dm().IBDatabaseZORV());
    fb::Transaction other(*second);
    EXPECT_EQ(ledger_reports::ComputeBalanceBreakdown(dm().IBDatabaseZORV(), first,
                                                      request(QDate(Y(), 5, 31), false, 1)),
              2);
    // The second login's computation runs while the first one's rows are uncommitted.
    EXPECT_EQ(ledger_reports::ComputeBalanceBreakdown(*second, other, request(QDate(Y(), 2, 28), false, 2)),
              1);
    // The second login commits while the first one's transaction is still open, so neither has to
    // wait for the other.
    other.commit();
    first.commit();
    EXPECT_EQ(rows(1), (QStringList{"FV1|10.02|100.00", "FV2|10.03|200.00"}));
    EXPECT_EQ(rows(2, second.get()), QStringList{"FV1|10.02|100.00"});
    // Each connection sees its own rows only.
    EXPECT_EQ(rows(2), QStringList{});
    // Neither the session number nor the commit opens the rows to the other connection.
    EXPECT_EQ(rows(1, second.get()), QStringList{});
    // A new computation of one login replaces its rows only.
    EXPECT_EQ(compute(request(QDate(Y(), 2, 28), false, 2)), QStringList{"FV1|10.02|100.00"});
    // The payment settles FV1 in full, so the next computation of session 1 has only FV2 left to
    // store.
    invoice(period(Y(), 4), 5, "0", "100.00", QDate(Y(), 4, 10), QStringLiteral("FV1"));
    EXPECT_EQ(compute(request(QDate(Y(), 5, 31), false, 1)), QStringList{"FV2|10.03|200.00"});
    // These rows of session 2 were written through the same connection as those of session 1. They
    // stay because a computation replaces only the rows with its own session number.
    EXPECT_EQ(rows(2), QStringList{"FV1|10.02|100.00"});
}

// Runs the breakdown through the history module instead of calling the computation directly. Five
// open invoices of 10.00 are dated 1 to 5 February, so FV1 stands at position 0 and the date asked
// for sets how many are listed. The filter leaves one account, which the breakdown is then made
// for.
class BreakdownInTheHistory : public BalanceBreakdown {
protected:
    void SetUp() override {
        BalanceBreakdown::SetUp();
        for (int i = 1; i <= 5; ++i)
            invoice(period(Y(), 2), 3, "10.00", "0", QDate(Y(), 2, i), QStringLiteral("FV%1").arg(i));
        h_ = std::make_unique<AccountHistory>(dm().IBDatabaseZORV());
        h_->Show({});
        h_->ApplyFilter(kAccount);
        h_->Refresh(false);
    }
    // The module works on the test's database, so it is released before the base class takes that
    // down.
    void TearDown() override {
        h_.reset();
        BalanceBreakdown::TearDown();
    }
    std::unique_ptr<AccountHistory> h_;
};

// Positions are counted in the list as it stands: once FV2 is removed, FV4 has moved from position
// 3 to 2.
TEST_F(BreakdownInTheHistory, RowsDeletedFromTheListStayDeletedForTheConfirmation) {
    EXPECT_EQ(h_->BreakdownContractor(), 12);
    // A second computation replaces the first one's rows, still uncommitted.
    EXPECT_EQ(h_->ComputeBreakdown(QDate(Y(), 2, 2), false), 2);
    EXPECT_EQ(h_->ComputeBreakdown(QDate(Y(), 5, 31), false), 5);
    data::DataSet& ds = h_->breakdown();
    ASSERT_TRUE(ds.active());
    ds.moveTo(1); // FV2
    ds.remove();
    ds.moveTo(2); // FV4
    ds.remove();
    // The rows reach the table only here, without the two that were deleted.
    h_->FinishBreakdown();
    EXPECT_EQ(rows(1), (QStringList{"FV1|01.02|10.00", "FV3|03.02|10.00", "FV5|05.02|10.00"}));
}

// An edit and a deletion are held in the list until FinishBreakdown stores the rows that are left,
// FV1 with its corrected 4.00.
TEST_F(BreakdownInTheHistory, CorrectionsStayInTheListUntilFinishWritesThemAll) {
    EXPECT_EQ(h_->ComputeBreakdown(QDate(Y(), 5, 31), false), 5);
    data::DataSet& ds = h_->breakdown();
    ds.moveTo(0); // FV1
    ds.edit();
    ds.setValue(QStringLiteral("SALDO"), core::Money::fromCents(400));
    ds.post();
    ds.moveTo(4); // FV5
    ds.remove();
    // Nothing reaches the table while the operator works on the rows.
    EXPECT_EQ(rows(1), QStringList{});
    // The list takes no new row, as the table's rows come from the computation only.
    ds.append();
    // append() itself goes through; the new row is refused when it is posted.
    EXPECT_THROW(ds.post(), data::DataError);
    // The refused row is still pending and has to be dropped before the list can be finished.
    ds.cancel();
    EXPECT_TRUE(h_->FinishBreakdown());
    EXPECT_EQ(rows(1),
              (QStringList{"FV1|01.02|4.00", "FV2|02.02|10.00", "FV3|03.02|10.00", "FV4|04.02|10.00"}));
    // A successful finish also closes the list, so a further breakdown needs a new computation.
    EXPECT_FALSE(h_->breakdown().active());
    // Kept rows stay when a later computation is left without its letter.
    EXPECT_EQ(h_->ComputeBreakdown(QDate(Y(), 2, 2), false), 2);
    // Close drops the list of two rows without touching the table, which still holds the four rows
    // of the finished breakdown.
    h_->Close();
    EXPECT_EQ(rows(1),
              (QStringList{"FV1|01.02|4.00", "FV2|02.02|10.00", "FV3|03.02|10.00", "FV4|04.02|10.00"}));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

// A failed write must lose none of the operator's work: the list stays open with its edits, and
// the same call can be repeated.
TEST_F(BreakdownInTheHistory, ARefusedLetterKeepsTheCorrectionsForAnotherTry) {
    fb::Database& db = dm().IBDatabaseZORV();
    fb::execute(db, QStringLiteral("CREATE EXCEPTION E_BREAKDOWN 'odmowa'"));
    // The trigger refuses each insert into the table, so the computation still succeeds and only
    // the storing of the rows fails.
    fb::execute(db, QStringLiteral("CREATE TRIGGER T_BREAKDOWN FOR TEMP_PSALDO BEFORE INSERT AS "
                                   "BEGIN EXCEPTION E_BREAKDOWN; END"));
    EXPECT_EQ(h_->ComputeBreakdown(QDate(Y(), 5, 31), false), 5);
    data::DataSet& ds = h_->breakdown();
    ds.moveTo(0); // FV1
    ds.edit();
    ds.setValue(QStringLiteral("SALDO"), core::Money::fromCents(400));
    ds.post();
    EXPECT_FALSE(h_->FinishBreakdown());
    // The failure is told to the operator in one message instead of being thrown to the caller.
    EXPECT_EQ(ui().messages().size(), 1);
    ASSERT_TRUE(h_->breakdown().active());
    EXPECT_EQ(h_->breakdown().recordCount(), 5);
    fb::execute(db, QStringLiteral("DROP TRIGGER T_BREAKDOWN"));
    // No new computation comes in between, so the 4.00 of FV1 shows that the edit outlived the
    // failed attempt.
    EXPECT_TRUE(h_->FinishBreakdown());
    EXPECT_EQ(rows(1), (QStringList{"FV1|01.02|4.00", "FV2|02.02|10.00", "FV3|03.02|10.00", "FV4|04.02|10.00",
                                    "FV5|05.02|10.00"}));
}

// With nothing finished before, closing the module leaves the table empty.
TEST_F(BreakdownInTheHistory, ClosingWithoutPrintingDropsTheComputedRows) {
    EXPECT_EQ(h_->ComputeBreakdown(QDate(Y(), 5, 31), false), 5);
    h_->Close();
    EXPECT_EQ(rows(1), QStringList{});
}

} // namespace
} // namespace historytest
