// The turnovers over a period: a range across two fiscal years, the opening
// lines of the first period, booking months, the exact account, the
// compensated view with its code, an empty range, the filter on the totals;
// the one-account history: sub-accounts in the month, the exact account in
// the period, at most five years, the tables of a fiscal year from July.
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "ledger_reports/history/AccountHistoryModule.h"
#include "platform/db/Statements.h"
#include "server/accounting/AccountsAndBooking.h"
#include "tests/ledger_reports/history/HistoryFixture.h"

namespace historytest {
namespace {

using ledger_reports::AccountHistory;
using ledger_reports::DateBasis;
using ledger_reports::PeriodSettings;
using ledger_reports::PeriodSort;

// The tests share one set of ledger lines, and each of them picks its lines by date, booking
// month, invoice date, register or account. A line added in SetUp() can therefore change the
// expected lists of many tests at once.
class PeriodView : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        const QString may = period(Y(), 5);
        // Balances of zero are enough here, because the expected figures in this class come from
        // the ledger lines.
        balance(QStringLiteral("201"), may, "0", "0", "0", "0");
        balance(QStringLiteral("2011"), may, "0", "0", "0", "0");
        // The first value chooses the year's ledger table and the second the booking month. The
        // two can differ in year, as the fiscal year test shows.
        line({Y() - 1, period(Y() - 1, 12), 3, QStringLiteral("201"), "100.00", "0", QDate(Y() - 1, 12, 20),
              QStringLiteral("FG1")});
        line({Y() - 1, period(Y() - 1, 12), 3, QStringLiteral("201"), "1.00", "0", QDate(Y() - 1, 12, 10),
              QStringLiteral("FG0")});
        line({Y(), period(Y(), 1), 0, QStringLiteral("201"), "1000.00", "0", QDate(Y(), 1, 1),
              QStringLiteral("BO1")});
        line({Y(), period(Y(), 1), 3, QStringLiteral("201"), "0", "30.00", QDate(Y(), 1, 5),
              QStringLiteral("FS1"), QStringLiteral("Zapłata")});
        // A line on the sub-account 2011: the month list of 201 takes it, the period list does
        // not.
        line({Y(), period(Y(), 1), 3, QStringLiteral("2011"), "7.00", "0", QDate(Y(), 1, 6),
              QStringLiteral("FS2")});
        // Booked in May with a date of April.
        line({Y(),
              may,
              4,
              QStringLiteral("201"),
              "0",
              "400.00",
              QDate(Y(), 4, 28),
              QStringLiteral("BO1"),
              {},
              QDate(Y(), 5, 3)});
        // A register 0 line outside the first period of the year. No expected list contains BO3,
        // so opening lines must be taken by period and not by register alone.
        line({Y(), period(Y(), 3), 0, QStringLiteral("201"), "555.00", "0", QDate(Y(), 3, 1),
              QStringLiteral("BO3")});
    }
    // Builds a new history and drops the one before, so a reference kept from an earlier call is
    // no longer valid. numbers() and totals() read the same h_, hence a test has to call this
    // first.
    AccountHistory& history(bool oneAccount = false) {
        h_ = std::make_unique<AccountHistory>(dm().IBDatabaseZORV(), oneAccount);
        if (oneAccount) {
            h_->ShowAccount(QStringLiteral("201"));
        } else {
            h_->Show({});
            h_->ApplyFilter(QStringLiteral("201"));
        }
        return *h_;
    }
    QStringList numbers() { return columnOf(h_->periodList(), QStringLiteral("NUMFAK")); }
    QString totals() {
        return rowsOf(h_->totals(),
                      {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA"), QStringLiteral("ROZNICA")})
            .join(u';');
    }
    std::unique_ptr<AccountHistory> h_;
};

TEST_F(PeriodView, ARangeAcrossTheYearsEndReadsBothLedgerTables) {
    AccountHistory& h = history();
    PeriodSettings s;
    // The range leaves out FG0, dated 10 December, and takes FG1 of 20 December and FS1 of 5
    // January. BO1 is missing because withOpening is off, and FS2 because it belongs to 2011.
    s.from = QDate(Y() - 1, 12, 15);
    s.to = QDate(Y(), 1, 15);
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(h.periodYears(), (QStringList{QString::number(Y() - 1), QString::number(Y())}));
    EXPECT_EQ(numbers(), (QStringList{"FG1", "FS1"})); // register, then date
    EXPECT_EQ(totals(), QStringLiteral("100.00|30.00|70.00"));
    s.sort = PeriodSort::DateRegister;
    s.from = QDate(Y() - 1, 12, 1);
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(numbers(), (QStringList{"FG0", "FG1", "FS1"}));
    s.sums = true;
    h.ShowPeriodTurnovers(s);
    // The three lines, all of register 3, shrink to one row: 100.00 + 1.00 on debit and 30.00 on
    // credit.
    EXPECT_EQ(rowsOf(h.periodList(),
                     {QStringLiteral("REJ"), QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")}),
              QStringList{QStringLiteral("3|101.00|30.00")});
}

TEST_F(PeriodView, DateBasisOpeningLinesAndTheExactAccount) {
    // One row per combination of range, date basis and opening lines; what is printed when the row
    // fails.
    struct Case {
        const char* what;
        QDate from, to;
        DateBasis basis;
        bool withOpening;
        QStringList numbers;
    };
    const int y = Y();
    // Most rows turn on the register 4 line of BO1, which has three different dates: booked in
    // May, dated 28 April, invoice dated 3 May. By date it belongs to April, by booking month or
    // invoice date to May. The first row lists BO1 twice, once for the opening line of January and
    // once for that payment.
    const Case cases[] = {
        {"mid-year with the opening lines of January",
         QDate(y, 4, 1),
         QDate(y, 4, 30),
         DateBasis::Date,
         true,
         {"BO1", "BO1"}},
        {"mid-year without them", QDate(y, 4, 1), QDate(y, 4, 30), DateBasis::Date, false, {"BO1"}},
        {"booking months ignore the dates",
         QDate(y, 5, 1),
         QDate(y, 5, 31),
         DateBasis::BookingMonths,
         false,
         {"BO1"}},
        {"booking dates of May", QDate(y, 5, 1), QDate(y, 5, 31), DateBasis::Date, false, {}},
        {"invoice dates of May", QDate(y, 5, 1), QDate(y, 5, 31), DateBasis::InvoiceDate, false, {"BO1"}},
        {"the exact account in January", QDate(y, 1, 1), QDate(y, 1, 31), DateBasis::Date, false, {"FS1"}},
    };
    for (const Case& c : cases) {
        // A new history for each row, so no setting or filter passes from one case to the next.
        AccountHistory& h = history();
        PeriodSettings s;
        s.from = c.from;
        s.to = c.to;
        s.basis = c.basis;
        s.withOpening = c.withOpening;
        h.ShowPeriodTurnovers(s);
        QStringList got = numbers();
        EXPECT_EQ(got, c.numbers) << c.what;
    }
}

TEST_F(PeriodView, CompensatedWithOpeningByInvoiceDateRunsCode22) {
    AccountHistory& h = history();
    PeriodSettings s;
    s.from = QDate(Y(), 5, 1);
    s.to = QDate(Y(), 5, 31);
    // The payment is dated 28 April, so only its invoice date, 3 May, brings it into this range.
    s.basis = DateBasis::InvoiceDate;
    s.withOpening = true;
    s.compensate = true;
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(h.compensationCode(), 22);
    // The opening 1 000.00 of BO1 and its 400.00 paid by invoice date in May stay open.
    QStringList listed = rowsOf(h.periodList(), {QStringLiteral("NUMFAK"), QStringLiteral("REJ"),
                                                 QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")});
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"BO1|0|1000.00|0.00", "BO1|4|0.00|400.00"}));
    // 1000.00 less 400.00 leaves 600.00 open, which is why both lines of BO1 are kept.
    EXPECT_EQ(totals(), QStringLiteral("1000.00|400.00|600.00"));
}

TEST_F(PeriodView, AStartAfterTheEndListsNothingWithZeroTotals) {
    AccountHistory& h = history();
    PeriodSettings s;
    s.from = QDate(Y(), 2, 1);
    s.to = QDate(Y(), 1, 1);
    // Even with opening lines asked for, a reversed range must not bring in BO1 of January.
    s.withOpening = true;
    h.ShowPeriodTurnovers(s);
    EXPECT_TRUE(h.periodYears().isEmpty());
    EXPECT_TRUE(h.periodList().isEmpty());
    EXPECT_EQ(totals(), QStringLiteral("null|null|null"));
}

TEST_F(PeriodView, AFilterRestrictsTheListAndItsTotalsUntilTheNextShow) {
    AccountHistory& h = history();
    PeriodSettings s;
    s.from = QDate(Y() - 1, 12, 1);
    s.to = QDate(Y(), 1, 31);
    ASSERT_TRUE(h.SetExtraFilter(QStringLiteral("TRESC"), data::FieldKind::String, QStringLiteral("zap")));
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(numbers(), QStringList{"FS1"});
    // Unlike in the month view, the totals follow the filter: they cover the 30.00 of FS1 and
    // leave out the 101.00 of December.
    EXPECT_EQ(totals(), QStringLiteral("0.00|30.00|-30.00"));
    h.ClearExtraFilter();
    h.ShowPeriodTurnovers(s);
    // With the filter cleared FG0, FG1 and FS1 are back.
    EXPECT_EQ(numbers().size(), 3);
}

TEST_F(PeriodView, UnderCounterAccountsTheListComesFromTheProcedureWithTheContraAccount) {
    core::setProfileOption(QStringLiteral("ShowsCounterAccounts"), true);
    // Without the history's own option the plain ledger table is read.
    EXPECT_FALSE(ledger_reports::HistoryOptions::current().showsContraAccounts);
    // Both options have to be on. They are set before the history is built, and its options member
    // then shows the contra accounts as enabled.
    core::setProfileOption(QStringLiteral("ShowsContraAccountsInAccountHistory"), true);
    // The booking procedures are created for year Y, so the range below stays within that year.
    server::CreateProceduresBooking(dm(), QString::number(Y()));
    AccountHistory& h = history();
    ASSERT_TRUE(h.options.showsContraAccounts);
    PeriodSettings s;
    s.from = QDate(Y(), 1, 1);
    s.to = QDate(Y(), 1, 31);
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(numbers(), QStringList{"FS1"});
    // The extra column KONTO_P tells the procedure's result from the plain ledger table; the
    // numbers alone would be the same.
    EXPECT_NE(h.periodList().findField(QStringLiteral("KONTO_P")), nullptr);
    EXPECT_EQ(totals(), QStringLiteral("0.00|30.00|-30.00"));
    // The opening lines of the range's first month.
    s.withOpening = true;
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(numbers(), (QStringList{"BO1", "FS1"}));
}

TEST_F(PeriodView, TheOneAccountHistoryTakesSubAccountsInTheMonthAndTheExactAccountInThePeriod) {
    // The active month is written as two digits of the month followed by the year, 012024 for
    // January 2024. It is set before the history is built and refreshed.
    core::g().ActiveMonth = QStringLiteral("01") + QString::number(Y());
    AccountHistory& h = history(true);
    EXPECT_EQ(h.ChosenAccount(), QStringLiteral("201"));
    h.Refresh(true);
    // FS1 and FS2; the opening line BO1 of register 0 is not an operation of the month.
    EXPECT_EQ(columnOf(h.operations(), QStringLiteral("KONTO")).join(u','), QStringLiteral("201,2011"));
    PeriodSettings s;
    s.from = QDate(Y(), 1, 1);
    s.to = QDate(Y(), 1, 31);
    s.sort = PeriodSort::Number;
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(numbers(), QStringList{"FS1"});
    // The opening lines come from the first period of the fiscal year.
    s.withOpening = true;
    // The range now reaches over BO3 of March, which still must not be listed.
    s.to = QDate(Y(), 3, 31);
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(numbers(), (QStringList{"BO1", "FS1"}));
}

TEST_F(PeriodView, TheOneAccountHistoryReadsTheLatestFiveYears) {
    // Seven years with one line each. For Y = 2024 these are R2018 to R2024, of which R2020 to
    // R2024 may be read.
    for (int y = Y() - 6; y <= Y(); ++y)
        line({y, period(y, 6), 3, QStringLiteral("201"), "1.00", "0", QDate(y, 6, 1),
              QStringLiteral("R%1").arg(y)});
    AccountHistory& h = history(true);
    PeriodSettings s;
    s.from = QDate(Y() - 6, 1, 1);
    s.to = QDate(Y(), 12, 31);
    s.sort = PeriodSort::Number;
    h.ShowPeriodTurnovers(s);
    QStringList expected;
    for (int y = Y() - 4; y <= Y(); ++y)
        expected << QStringLiteral("R%1").arg(y);
    EXPECT_EQ(h.periodYears().size(), 5);
    // SetUp() left lines of its own in the range; they are taken out by number so that the yearly
    // ones remain. FS2 and BO3 are not removed, so the test fails if either is listed.
    QStringList got = numbers();
    got.removeAll(QStringLiteral("FS1"));
    got.removeAll(QStringLiteral("FG0"));
    got.removeAll(QStringLiteral("FG1"));
    got.removeAll(QStringLiteral("BO1"));
    EXPECT_EQ(got, expected);
}

TEST_F(PeriodView, UnderAFiscalYearFromJulyJanuaryIsReadFromThatYearsTable) {
    core::ParamStore().WriteValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), true, core::KindBoolean,
                                  core::ScopeGlobal);
    // The fiscal year Y-1 runs from July of Y-1 to June of Y.
    for (int i = 0; i < 12; ++i) {
        // Maps each calendar month to its fiscal year and its number within it: July of Y-1 is
        // month 1, January of Y month 7, June of Y month 12. MATCHING on year and month overwrites
        // an existing row instead of adding a second one.
        const QDate m = QDate(Y() - 1, 7, 1).addMonths(i);
        fb::execute(
            dm().IBDatabaseZORV(),
            QStringLiteral("UPDATE OR INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (:R, :M, :F, :N) "
                           "MATCHING (ROK, MC)"),
            {{QStringLiteral("R"), m.year()},
             {QStringLiteral("M"), m.month()},
             {QStringLiteral("F"), Y() - 1},
             {QStringLiteral("N"), i + 1}});
    }
    line({Y() - 1, period(Y(), 1), 3, QStringLiteral("201"), "9.00", "0", QDate(Y(), 1, 9),
          QStringLiteral("FISK")});
    AccountHistory& h = history(true);
    PeriodSettings s;
    s.from = QDate(Y(), 1, 1);
    s.to = QDate(Y(), 1, 31);
    h.ShowPeriodTurnovers(s);
    EXPECT_EQ(h.periodYears(), QStringList{QString::number(Y() - 1)});
    // SetUp() put FS1, dated 5 January, into the table of year Y. Its absence shows that January
    // was read from the table of Y-1 instead.
    EXPECT_EQ(numbers(), QStringList{"FISK"});
}

} // namespace
} // namespace historytest
