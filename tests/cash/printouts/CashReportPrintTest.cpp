// The cash report printout: kinds, balances of a period and of one report,
// additional decrees, one cashier, synthetic sums, failures and choices.

#include "cash/printouts/CashPrintouts.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "tests/cash/printouts/PrintoutsFixture.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace cashtest {

namespace {

// Prints cash reports from a small ledger and searches the captured text for headings, amounts and
// rows. A test writes the opening balance and ledger rows, sets options and choice callbacks on
// the printouts object, calls PrepareCashReport and reads the latest capture through lastPrint.
// Cancelled or failed printouts are recognised by the preview counter standing still. The balance
// and title tests need none of this and call the functions on values of their own.
class CashReportPrintTest : public PrintoutsTest {
protected:
    void SetUp() override {
        PrintoutsTest::SetUp();
        core::g().ActiveRegister = QStringLiteral("3");
        core::g().RegisterKind = QStringLiteral("K");
        printouts = std::make_unique<cash::CashPrintouts>(dm(), *dane_, *temp_);
    }
    void TearDown() override {
        // The object was built on the base fixture's data module and helpers, so it has to go
        // before the base takes them down.
        printouts.reset();
        // Profile overrides are global and would otherwise reach the tests that run afterwards.
        core::clearProfileOverrides();
        PrintoutsTest::TearDown();
    }
    // Opening balance 100.00; report R1 on the 5th (receipt 50.00 with an
    // additional decree), R2 on the 10th (payment 20.00, cashier EWA).
    void twoReports() {
        // The cash balance runs 100.00, then 150.00 after R1 and 130.00 after R2; the tests below
        // expect these figures.
        openingRow("100", "100.00", "0");
        ledgerRow(3, 1, "R1", 5, "201-1", "0", "50.00", 0, QStringLiteral("Wpłata za fakturę"));
        ledgerRow(3, 1, "R1", 5, "401", "7.00", "0", 1, QStringLiteral("Dekret kosztu"));
        // Only this row names its cashier. The other two get the fixture's default, which the
        // cashier test sees as ADAM.
        ledgerRow(3, 2, "R2", 10, "202-4", "20.00", "0", 0, QStringLiteral("Wypłata zaliczki"), "EWA");
    }
    // Gives an empty text when nothing was printed, so a search in it fails instead of reading
    // past the list.
    QString lastPrint() const { return printed.empty() ? QString() : printed.back().join(u'\f'); }

    std::unique_ptr<cash::CashPrintouts> printouts;
};

} // namespace

TEST(CashPrintoutKinds, TitlesAndHelpContexts) {
    struct Case {
        int kind;
        const char* title;
        int help;
    };
    // Kinds 4 and 44 share a title, but 44 has no help context of its own and returns 0.
    const Case cases[] = {{1, "ZBIORCZE ZESTAWIENIE KASY", 532000},
                          {2, "NOTA KSIĘGOWA Z KASY", 533000},
                          {3, "ZESTAWIENIE OBROTÓW NA KONTACH", 534000},
                          {4, "Wydruki raportów kasowych", 531000},
                          {44, "Wydruki raportów kasowych", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(cash::CashPrintouts::KindTitle(c.kind), QString::fromUtf8(c.title)) << c.kind;
        EXPECT_EQ(cash::CashPrintouts::KindHelpContext(c.kind), c.help) << c.kind;
    }
}

TEST(CashPrintoutBalances, PeriodAndOneReport) {
    // A row holds its change and the balance after it, in grosze: 10000, plus 5000 is 15000, minus
    // 2000 is 13000. The first row is the opening balance, dated the last day of the month before.
    const QList<cash::ReportListRow> list = {
        {QDate(2024, 2, 29), "STAN POCZ", {}, {}, {}, core::Money::fromCents(10000), 0},
        {QDate(2024, 3, 5), "R1", {}, {}, core::Money::fromCents(5000), core::Money::fromCents(15000), 1},
        {QDate(2024, 3, 10), "R2", {}, {}, core::Money::fromCents(-2000), core::Money::fromCents(13000), 2}};
    struct Case {
        int from, to;
        qint64 opening, closing;
        const char* number;
    };
    // The opening is the balance of the last row before the period, the closing that of the last
    // row up to its end. From the 6th, R1 already counts as past, so the opening is 15000. From
    // the 11th no report falls in the period, so both are 13000 and the number is still R2.
    const Case cases[] = {{1, 31, 10000, 13000, "R2"},
                          {6, 31, 15000, 13000, "R2"},
                          {1, 9, 10000, 15000, "R1"},
                          {11, 31, 13000, 13000, "R2"}};
    for (const Case& c : cases) {
        const cash::CashReportBalances b =
            cash::PeriodBalances(list, QDate(2024, 3, c.from), QDate(2024, 3, c.to));
        EXPECT_EQ(b.opening.cents(), c.opening) << c.from;
        EXPECT_EQ(b.closing.cents(), c.closing) << c.from;
        EXPECT_EQ(b.number, QString::fromLatin1(c.number));
    }
    // For a single report the opening is worked back from its row: 13000 less the change of -2000
    // gives 15000.
    const cash::CashReportBalances one = cash::ReportBalances(list[2]);
    EXPECT_EQ(one.opening.cents(), 15000);
    EXPECT_EQ(one.closing.cents(), 13000);
    // A month with the opening row only: both balances are the opening one.
    const cash::CashReportBalances empty =
        cash::PeriodBalances({list[0]}, QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(empty.opening.cents(), 10000);
    EXPECT_EQ(empty.closing.cents(), 10000);
}

TEST_F(CashReportPrintTest, AMonthWithoutReportsPrintsTheOpeningBalanceTwice) {
    openingRow("100", "250.00", "0");
    printouts->WholePeriod = true;
    ASSERT_TRUE(printouts->PrepareCashReport(4)) << ui().messages().join(u'|').toStdString();
    const QString text = lastPrint();
    // The amount stands on the line after its label, with blanks in front of it.
    EXPECT_TRUE(text.contains(u"STAN KASY POPRZEDNI :\n         250.00 zł")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"STAN KASY OBECNY :\n         250.00 zł")) << text.toStdString();
}

TEST_F(CashReportPrintTest, PeriodPrintoutMarksDecreesAndTotalsTheLines) {
    twoReports();
    printouts->WholePeriod = true;
    ASSERT_TRUE(printouts->PrepareCashReport(4)) << ui().messages().join(u'|').toStdString();
    const QString text = lastPrint();
    // A period printout is headed by the number of its last report and by the first and last day
    // of the month.
    EXPECT_TRUE(text.contains(QStringLiteral("RAPORT NR R2 ZA OKRES: 01.03.") + year +
                              QStringLiteral(" - 31.03.") + year))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"dd")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Dekret kosztu"));
    // The receipts total comes first and the payments total after it.
    EXPECT_TRUE(text.contains(u"Razem\n50.00\n20.00")) << text.toStdString(); // the decree does not count
    EXPECT_TRUE(text.contains(u"STAN KASY POPRZEDNI :\n         100.00 zł")); // "Od dnia" is the first day
    EXPECT_TRUE(text.contains(u"STAN KASY OBECNY :\n         130.00 zł"));
    EXPECT_TRUE(text.contains(u"w tym sumy syntetyczne na kontach"));
    EXPECT_TRUE(text.contains(u"KSIĘGOWANO"));

    // Turning the decrees off removes their rows and also the whole block of synthetic sums.
    printouts->Decrees = false;
    ASSERT_TRUE(printouts->PrepareCashReport(4));
    EXPECT_FALSE(lastPrint().contains(u"Dekret kosztu"));
    EXPECT_FALSE(lastPrint().contains(u"w tym sumy syntetyczne"));
}

TEST_F(CashReportPrintTest, OneReportIsChosenFromTheList) {
    twoReports();
    // The callback answers in two ways: it leaves the list standing on the wanted report and
    // returns whether one was chosen. locate does both.
    printouts->chooseReport = [](data::DataSet& list) {
        return list.locate(QStringLiteral("NR_RAPORTU"), {fb::Value(QStringLiteral("R2"))});
    };
    ASSERT_TRUE(printouts->PrepareCashReport(4));
    const QString text = lastPrint();
    EXPECT_TRUE(text.contains(QStringLiteral("RAPORT NR R2  Z DNIA 10.03.") + year)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Wypłata zaliczki"));
    EXPECT_FALSE(text.contains(u"Wpłata za fakturę"));
    // R2's own opening, 130.00 plus the 20.00 it paid out, and not the month's 100.00.
    EXPECT_TRUE(text.contains(u"STAN KASY POPRZEDNI :\n         150.00 zł"));
    EXPECT_TRUE(text.contains(u"STAN KASY OBECNY :\n         130.00 zł"));

    // No report chosen prints nothing.
    const int before = previews;
    printouts->chooseReport = [](data::DataSet&) { return false; };
    EXPECT_FALSE(printouts->PrepareCashReport(4));
    EXPECT_EQ(previews, before);
}

TEST_F(CashReportPrintTest, OneCashierPrintsOnlyTheirRowsWithoutBalances) {
    twoReports();
    printouts->WholePeriod = true;
    QStringList offered;
    // Keeps the offered names for the check below. The return type is spelled out because the
    // callback yields an optional, where no value means cancelled.
    printouts->chooseCashier = [&](const QStringList& ops) -> std::optional<QString> {
        offered = ops;
        return QStringLiteral("EWA");
    };
    ASSERT_TRUE(printouts->PrepareCashReport(44));
    // ADAM has two rows but is offered once.
    EXPECT_EQ(offered, (QStringList{"ADAM", "EWA"}));
    const QString text = lastPrint();
    EXPECT_TRUE(text.contains(u"KASJER:EWA"));
    EXPECT_TRUE(text.contains(u"Wypłata zaliczki"));
    EXPECT_FALSE(text.contains(u"Wpłata za fakturę"));
    EXPECT_FALSE(text.contains(u"Dekret kosztu"));
    EXPECT_FALSE(text.contains(u"STAN KASY"));
    EXPECT_FALSE(text.contains(u"KSIĘGOWANO"));

    const int before = previews;
    printouts->chooseCashier = [](const QStringList&) { return std::nullopt; };
    EXPECT_FALSE(printouts->PrepareCashReport(44));
    EXPECT_EQ(previews, before);
}

TEST_F(CashReportPrintTest, SyntheticSumsGroupByThreeCharactersOrListSettlementsWhole) {
    twoReports();
    // A second 202 account, so that grouping has something to add up: 20.00 and 1.00 give 21.00
    // under 202.
    ledgerRow(3, 3, "R2", 10, "202-5", "1.00", "0", 0, QStringLiteral("Wypłata"));
    cash::CashReportRequest r = printouts->Request(4);
    r.wholePeriod = true;
    // The lambda holds the request by reference, so the change of settlementAccountsWhole below
    // takes effect on the second call.
    auto sums = [&] {
        QStringList out;
        for (const cash::SyntheticSum& s : cash::LoadCashReport(dm().IBDatabaseZORV(), r, {}).sums)
            out << s.account + u' ' + s.debit.toString() + u' ' + s.credit.toString();
        return out;
    };
    EXPECT_EQ(sums(), (QStringList{"201 0.00 50.00", "202 21.00 0.00", "401 7.00 0.00"}));
    r.settlementAccountsWhole = true;
    // The 201 and 202 accounts now appear in full, so 202 splits again into its 20.00 and 1.00.
    EXPECT_EQ(sums(),
              (QStringList{"201-1 0.00 50.00", "202-4 20.00 0.00", "202-5 1.00 0.00", "401 7.00 0.00"}));
}

TEST_F(CashReportPrintTest, ARefusedQueryIsShownAndPrintsNothing) {
    twoReports();
    // Without this procedure the report query fails in the database, which is the refusal under
    // test.
    run("DROP PROCEDURE P_WYDRRK{Y}");
    printouts->WholePeriod = true;
    EXPECT_FALSE(printouts->PrepareCashReport(4));
    EXPECT_EQ(previews, 0);
    // last() must not be called on an empty list, so the test stops here if no message came.
    ASSERT_FALSE(ui().messages().isEmpty());
    EXPECT_TRUE(ui().messages().last().contains(u"P_WYDRRK")) << ui().messages().last().toStdString();
    // A cursor set for the time of the query has to be restored on the failing path too, or it
    // would stay over the whole application.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace cashtest
