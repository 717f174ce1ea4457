// Approval of invoices for payment: the list of P_ZATWDOPLACENIA by its
// conditions, approval and withdrawal over every row of an invoice, the
// question for inactive contractors and the printout of approved invoices.

#include "base/interaction/windows/ScriptedInteraction.h"
#include "base/types/DateText.h"
#include "core/helpers/Periods.h"
#include "payments/approval/PaymentApproval.h"
#include "platform/data/DataSet.h"
#include "platform/report/DataSource.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/payments/PaymentsFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/report/ReportTestUtil.h"

namespace paymentstest {
namespace {

using payments::approval::ApprovalChoice;
using payments::approval::BuildApprovalSelection;

// Keeps one ApprovalList for the whole test. listed() opens it with a choice, and markAll() and
// MarkedInvoices then work on whatever rows that last call left open, so a test has to list before
// it marks.
class Approval : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(1, QStringLiteral("Alfa"));
        // NIEAKTYWNY 1 makes this the inactive contractor, whose invoices need a separate
        // confirmation when approved.
        contractor(2, QStringLiteral("Beta"), {{"NIEAKTYWNY", 1}});
        list_ = std::make_unique<payments::approval::ApprovalList>(dm().IBDatabaseZORV());
    }
    void TearDown() override {
        // The list was built on the fixture's database, so it has to go before the base TearDown.
        list_.reset();
        PaymentsTest::TearDown();
    }
    // A purchase row due on due, invoiced and received on the first of its month.
    qint64 purchase(int kod, const QString& numfak, const QDate& due, const char* value,
                    const Columns& extra = {}) {
        // The caller's extras are merged last, so they can replace the due date and also the paid
        // amount of "0" given here.
        return item(kod, 1, numfak, QDate(due.year(), due.month(), 1), value, "0",
                    testsupport::withColumns({{"TERM_ZAPL", due}}, extra));
    }
    ApprovalChoice due(const QDate& from, const QDate& to) {
        ApprovalChoice c;
        c.dueFrom = from;
        c.dueTo = to;
        return c;
    }
    // "NUMFAK WARTOSC ZAPLATA DO_PRZEL" of each listed row.
    QStringList listed(const ApprovalChoice& c) {
        // The reference date is fixed at 1 June of the template's year, so results do not depend
        // on the day of the run. A failed open gives a "(failed)" row, which a test cannot mistake
        // for an empty list.
        if (!list_->Open(BuildApprovalSelection(c, d(6, 1)))) return {QStringLiteral("(failed)")};
        QStringList out;
        data::DataSet& ds = list_->dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NUMFAK")).toString().trimmed() + u' ' +
                       ds.value(QStringLiteral("WARTOSC")).toString() + u' ' +
                       ds.value(QStringLiteral("ZAPLATA")).toString() + u' ' +
                       ds.value(QStringLiteral("DO_PRZEL")).toString().trimmed();
        return out;
    }
    void markAll() {
        data::DataSet& ds = list_->dataSet();
        for (int r = 0; r < ds.recordCount(); ++r)
            ds.setMarkedAt(r, true);
    }
    std::unique_ptr<payments::approval::ApprovalList> list_;
};

TEST_F(Approval, DueDatesGoToTheProcedureAloneElseIntoTheWhereClause) {
    // With nothing but due dates chosen, the range travels in the procedure's own PDATA1 and
    // PDATA2 and the statement has no Where.
    ApprovalChoice c = due(d(3, 1), d(3, 31));
    auto st = BuildApprovalSelection(c, d(6, 1));
    EXPECT_FALSE(st.sql.contains(QStringLiteral("Where")));
    // Captures st by reference, so after st is reassigned below it searches the new parameters. A
    // missing name gives an invalid date, which fails the comparisons.
    const auto param = [&](const char* name) {
        for (const auto& [n, v] : st.params)
            if (n == QLatin1String(name)) return v.toDate();
        return QDate();
    };
    EXPECT_EQ(param("PDATA1"), d(3, 1));
    EXPECT_EQ(param("PDATA2"), d(3, 31));
    // Adding a contractor code moves the due dates into the Where clause as DTZ1 and DTZ2. The
    // procedure then gets a window wide enough not to narrow the result: from the zero date to
    // 1000 days after the reference date.
    c.byCode = true;
    c.code = QStringLiteral("1");
    st = BuildApprovalSelection(c, d(6, 1));
    EXPECT_TRUE(st.sql.contains(
        QStringLiteral(" Where TERM_ZAPL>=:DTZ1 and TERM_ZAPL<=:DTZ2 AND KOD=:PKOD ORDER BY")));
    EXPECT_EQ(param("PDATA1"), core::ZeroDate());
    EXPECT_EQ(param("PDATA2"), d(6, 1).addDays(1000));
    EXPECT_EQ(param("DTZ1"), d(3, 1));

    // One row due before March, one within it and one on the day after it. Both forms of the
    // statement must pick the same single row; the blank that ends the expected text is the empty
    // DO_PRZEL.
    purchase(1, QStringLiteral("Z/W"), d(2, 28), "10.00");
    purchase(1, QStringLiteral("Z/IN"), d(3, 15), "20.00");
    purchase(1, QStringLiteral("Z/PO"), d(4, 1), "30.00");
    const QStringList inRange{QStringLiteral("Z/IN 20.00 0.00 ")};
    EXPECT_EQ(listed(due(d(3, 1), d(3, 31))), inRange);
    EXPECT_EQ(listed(c), inRange);
}

TEST_F(Approval, AnInvoiceOfTwoRowsIsListedOnceAndApprovedWhole) {
    // The two rows of Z/1 are listed as one line with their sums: 100.00 + 50.00 = 150.00 in value
    // and 0 + 20.00 = 20.00 paid. Z/2 carries "X" and is still listed, since that mark counts as
    // not approved.
    const qint64 a = purchase(1, QStringLiteral("Z/1"), d(3, 10), "100.00");
    const qint64 b = purchase(1, QStringLiteral("Z/1"), d(3, 10), "50.00", {{"ZAPLATA", dec("20.00")}});
    const qint64 x = purchase(1, QStringLiteral("Z/2"), d(3, 11), "70.00", {{"DO_PRZEL", "X"}});
    const ApprovalChoice c = due(d(3, 1), d(3, 31));
    EXPECT_EQ(listed(c),
              (QStringList{QStringLiteral("Z/1 150.00 20.00 "), QStringLiteral("Z/2 70.00 0.00 X")}));

    markAll();
    // Answers are queued before the call that asks for them.
    ui().answer(core::Answer::Yes);
    // The second argument picks the kind of approval: 0 writes DO_PRZEL and D_PRZEL, while 1, used
    // in the next test, writes DO_KASY.
    ASSERT_TRUE(payments::approval::ApproveInvoices(payments::approval::MarkedInvoices(list_->dataSet()), 0,
                                                    d(3, 20)));
    // Checked by key because the list shows Z/1 as one line, while approval has to reach both of
    // its stored rows.
    for (qint64 k : {a, b, x}) {
        EXPECT_EQ(column(k, "DO_PRZEL"), QStringLiteral("T"));
        EXPECT_EQ(column(k, "D_PRZEL"), d(3, 20).toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(column(k, "DO_KASY"), QString());
    }
    EXPECT_TRUE(listed(c).isEmpty());
    ApprovalChoice approved = c;
    approved.which = 1;
    // This call also reopens the list on the approved invoices, and those are the rows marked for
    // the withdrawal that follows.
    EXPECT_EQ(listed(approved).size(), 2);

    // Withdrawal: "X" and the empty date, listed again as not approved.
    markAll();
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(
        payments::approval::WithdrawApprovals(payments::approval::MarkedInvoices(list_->dataSet()), 0));
    for (qint64 k : {a, b}) {
        EXPECT_EQ(column(k, "DO_PRZEL"), QStringLiteral("X"));
        EXPECT_EQ(column(k, "D_PRZEL"), QStringLiteral("30.12.1899"));
    }
    EXPECT_EQ(listed(c).size(), 2);
}

TEST_F(Approval, InactiveContractorsAreAskedOneByOne) {
    const qint64 active = purchase(1, QStringLiteral("Z/A"), d(3, 10), "10.00");
    const qint64 first = purchase(2, QStringLiteral("Z/B1"), d(3, 11), "20.00");
    const qint64 second = purchase(2, QStringLiteral("Z/B2"), d(3, 12), "30.00");
    // Called only to open the list; its result is not needed.
    listed(due(d(3, 1), d(3, 31)));
    markAll();
    ui().clear();
    ui().answer(core::Answer::Yes); // approve the marked
    ui().answer(core::Answer::Yes); // Z/B1 of the inactive contractor
    ui().answer(core::Answer::No);  // Z/B2 skipped
    ASSERT_TRUE(payments::approval::ApproveInvoices(payments::approval::MarkedInvoices(list_->dataSet()), 1,
                                                    d(3, 25)));
    EXPECT_TRUE(
        ui().texts(core::ScriptedInteraction::Kind::Question)
            .contains(QStringLiteral("Kontrahent:2 Beta\nJest nieaktywny!.Czy zatwierdzić fakturę ?")))
        << ui().messages().join(u'|').toStdString();
    // Refusing one invoice does not stop the run: the call still returns true, Z/B1 is approved
    // and Z/B2 keeps an empty DO_KASY.
    EXPECT_EQ(column(active, "DO_KASY"), QStringLiteral("T"));
    EXPECT_EQ(column(first, "DO_KASY"), QStringLiteral("T"));
    EXPECT_EQ(column(second, "DO_KASY"), QString());
    // Only the confirmed invoice of the inactive contractor leaves a log row. Neither the active
    // contractor's invoice nor the refused one does, and the period logged is the active one.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TABELA, OPIS, KOD, NUMFAK, ROKMC, STATUS FROM LOG_NAKT"),
             [](const fb::Query& q) {
                 QStringList f;
                 for (int i = 0; i < 6; ++i)
                     f << q.field(i).toString();
                 return f.join(u'|');
             }),
        QStringList{QStringLiteral("ZAPLATY|Zatwierdzenie faktury dla kontrahenta nieaktywnego |2|Z/B1|%1|1")
                        .arg(core::ActivePeriod())});
}

TEST(ApprovalPrintout, OnlyOneTwoOrThreeAnswerWhichInvoices) {
    using payments::approval::ApprovedKindOf;
    // Surrounding blanks are ignored, so " 2 " counts as 2. Anything other than the three valid
    // answers, including an empty one, gives 0.
    for (const auto& [answer, kind] : std::vector<std::pair<QString, int>>{
             {"1", 1}, {" 2 ", 2}, {"3", 3}, {"4", 0}, {"0", 0}, {"", 0}, {"x", 0}})
        EXPECT_EQ(ApprovedKindOf(answer), kind) << answer.toStdString();
}

// Takes each report at the print port and writes it to a PDF whose text the test can read. The
// file name is the same every time, so pdf_ holds the latest report only and must be read before
// the next one is printed.
class ApprovedPrintout : public Approval {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        Approval::SetUp();
        if (HasFatalFailure()) return;
        printPort_.onReport = [this](report::Report& r) {
            // A fixed print time keeps the clock out of the text that is compared with the
            // reference file.
            r.printTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
            pdf_ = folder() + QStringLiteral("zatwierdzone.pdf");
            QString error;
            EXPECT_TRUE(report::writePdf(r, pdf_, &error)) << error.toStdString();
            // Counts the reports that reached the port, which lets a test show that a refused
            // printout produced none.
            ++shown_;
        };
    }
    void TearDown() override { Approval::TearDown(); }
    QString pdf_;
    int shown_ = 0;
};

TEST_F(ApprovedPrintout, SumsOnlyContractorsOfTwoOrMoreRows) {
    const QDate on = QDate(year(), 3, 20);
    // Contractor 1 has two transfer rows, 100.00 and 1234.56, and so gets a total. Contractor 2
    // gets none: Z/KASA is a cash approval and Z/ZERO has no value, which leaves Z/3 alone. Hence
    // a single "RAZEM:" is expected.
    purchase(1, QStringLiteral("Z/1"), d(3, 10), "100.00", {{"DO_PRZEL", "T"}, {"D_PRZEL", on}});
    purchase(1, QStringLiteral("Z/2"), d(3, 11), "1234.56", {{"DO_PRZEL", "T"}, {"D_PRZEL", on}});
    purchase(2, QStringLiteral("Z/3"), d(3, 12), "40.00", {{"DO_PRZEL", "T"}, {"D_PRZEL", on}});
    purchase(2, QStringLiteral("Z/KASA"), d(3, 12), "55.00", {{"DO_KASY", "T"}, {"D_KASY", on}});
    purchase(2, QStringLiteral("Z/ZERO"), d(3, 12), "0.00", {{"DO_PRZEL", "T"}, {"D_PRZEL", on}});

    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(payments::approval::PrintApprovedInvoices(1, d(3, 1), d(3, 31), {}));
    ASSERT_EQ(shown_, 1);
    // The template's year is masked so that the reference file holds for any year.
    const QString text = reporttest::pdfText(pdf_).replace(QString::number(year()), QStringLiteral("YYYY"));
    EXPECT_EQ(text.count(QStringLiteral("RAZEM:")), 1) << text.toStdString();
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("approved-transfers.txt"), pdf_));

    // Cash approvals of the chosen register, with their own date.
    ui().answer(core::Answer::Yes);
    // Kind 2 prints cash approvals. Register 1 is the default that item gives to purchases, so
    // Z/KASA qualifies; the empty list used above sets no limit on registers.
    ASSERT_TRUE(payments::approval::PrintApprovedInvoices(2, d(3, 1), d(3, 31), {1}));
    ASSERT_EQ(shown_, 2);
    const QString cash = reporttest::pdfText(pdf_);
    EXPECT_TRUE(cash.contains(QStringLiteral("Z/KASA"))) << cash.toStdString();
    EXPECT_FALSE(cash.contains(QStringLiteral("Z/1")));
    // Both kinds, but of registers that hold none of them.
    ui().clear();
    ui().answer(core::Answer::Yes);
    // All rows here are in register 1, so registers 2 and 7 match nothing: the call returns false
    // with a message and prints no report, which the count of 3 after the next printout confirms.
    EXPECT_FALSE(payments::approval::PrintApprovedInvoices(3, d(3, 1), d(3, 31), {2, 7}));
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Brak faktur zatwierdzonych"));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(payments::approval::PrintApprovedInvoices(3, d(3, 1), d(3, 31), {}));
    EXPECT_EQ(shown_, 3);
    const QString both = reporttest::pdfText(pdf_);
    EXPECT_TRUE(both.contains(QStringLiteral("Z/KASA")) && both.contains(QStringLiteral("Z/3")))
        << both.toStdString();
    EXPECT_FALSE(both.contains(QStringLiteral("Z/ZERO")));

    ui().clear();
    ui().answer(core::Answer::Yes);
    // The approvals are dated 20 March and the invoices fall due in March, so April finds nothing
    // and the count of reports stays at 3.
    EXPECT_FALSE(payments::approval::PrintApprovedInvoices(1, d(4, 1), d(4, 30), {}));
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Brak faktur zatwierdzonych"));
    EXPECT_EQ(shown_, 3);
}

} // namespace
} // namespace paymentstest
