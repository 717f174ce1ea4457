// The invoice statements over real settlement rows: the common condition,
// issued and RR invoices, unsettled and overdue invoices, paid invoices.
#include "tests/receivables/invoices/StatementsFixture.h"

#include <gtest/gtest.h>

using receivables::InvoiceStatementChoices;

namespace invoicestatements {
namespace {

using Params = QList<std::pair<QString, fb::Value>>;

// Stored as a real date. A row whose paidOn is left out gets a null instead, so the tests cover
// both forms of an invoice without a payment date.
const QDate kEmpty(1899, 12, 30);

// Takes a copy, so a result of run() can be passed directly. It is for checks where the order of
// the rows is not part of what is tested.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// ---- the common condition ----

TEST(InvoiceStatementFilter, TextPerChoiceKeepsEveryValueBound) {
    // Mode 1 adds the period, the side and the code range to the condition. Mode 2 leaves these
    // out and keeps the other choices, so with a code range alone it gives an empty text.
    struct Case {
        const char* what;
        int mode;
        std::function<void(InvoiceStatementChoices&)> set;
        QString text;
        QStringList params;
    };
    // Texts are compared character by character, so blanks, brackets and the mixed letter case are
    // part of what is expected.
    const QString period = QStringLiteral(
        "( (ZAPLATY.KOD>0) AND (ZAPLATY.data_faktury>=:mData1) and (ZAPLATY.data_faktury<=:mData2)) and "
        "(robr=:mRobr)");
    const std::vector<Case> cases{
        {"nothing chosen, mode 2", 2, [](auto&) {}, QString(), {}},
        {"nothing chosen, mode 1", 1, [](auto&) {}, period, {"mData1", "mData2", "mRobr"}},
        {"receipt date",
         1,
         [](auto& c) { c.byReceiptDate = true; },
         QStringLiteral(
             "( (ZAPLATY.KOD>0) AND (ZAPLATY.data_wplywu>=:mData1) and (ZAPLATY.data_wplywu<=:mData2)) "
             "and (robr=:mRobr)"),
         {"mData1", "mData2", "mRobr"}},
        {"code range, mode 1",
         1,
         [](auto& c) { c.contractors = 1; },
         period + QStringLiteral(" and (ZAPLATY.kod>=:kod1 and ZAPLATY.kod<=:kod2)"),
         {"mData1", "mData2", "mRobr", "KOD1", "KOD2"}},
        {"code range, mode 2", 2, [](auto& c) { c.contractors = 1; }, QString(), {}},
        {"chosen contractors",
         2,
         [](auto& c) {
             // Each listed contractor gets a numbered parameter, joined by OR: codes 5 and 9
             // become F_KOD0 and F_KOD1.
             c.contractors = 2;
             c.contractorList = {5, 9};
         },
         QStringLiteral("( ZAPLATY.kod=:F_KOD0 OR ZAPLATY.kod=:F_KOD1)"),
         {"F_KOD0", "F_KOD1"}},
        {"groups, registers, payment forms, domestic, operator",
         2,
         [](auto& c) {
             c.contractors = 3;
             // The apostrophe would end a quoted SQL text. The expected condition holds only
             // F_GRUPA0, so the value must travel as a parameter.
             c.groupList = {"A'B"};
             c.registers = 1;
             c.registerList = {3};
             c.paymentForms = 1;
             c.paymentFormList = {2};
             c.invoiceKind = 1;
             c.operatorLogin = "ANNA";
         },
         QStringLiteral(
             "( KARTOD.GRUPA=:F_GRUPA0) and ( ZAPLATY.REJ=:F_REJ0) and ( ZAPLATY.JAKPLACI=:F_JAKPLACI0) and "
             "(ZAPLATY.FV<>7) and (ZAPLATY.OPERATOR=:F_OPERATOR)"),
         {"F_GRUPA0", "F_REJ0", "F_JAKPLACI0", "F_OPERATOR"}},
        {"register 0 and import/export",
         2,
         [](auto& c) {
             // These two choices are fixed conditions without a value from the user, so no
             // parameter is expected.
             c.registers = 2;
             c.invoiceKind = 2;
         },
         QStringLiteral("( ZAPLATY.REJ=0 ) and (ZAPLATY.FV=7)"),
         {}},
    };
    for (const Case& k : cases) {
        // Each case starts from default choices, so nothing set by one case reaches the next.
        InvoiceStatementChoices c;
        k.set(c);
        Params params;
        // BuildFilter() returns the text and fills params as it goes, so this call has to come
        // before the names are collected.
        EXPECT_EQ(receivables::BuildFilter(c, k.mode, params), k.text) << k.what;
        QStringList names;
        for (const auto& p : params)
            names << p.first;
        // The order of the parameters is checked too; it follows their order in the text.
        EXPECT_EQ(names, k.params) << k.what;
    }
}

TEST(InvoiceStatementFilter, FieldsThatDoNotReadAsNumbersAreNamed) {
    // A case gives the kind, whether a code range is chosen, the four typed fields and the label
    // the message must contain.
    struct Case {
        int kind;
        int contractors;
        const char *from, *to, *days1, *days2;
        const char* named; // empty: accepted
    };
    // Codes are read only when a range is chosen, and days only by kinds such as 2 and 3. Blanks
    // around a number are accepted, as in " 10 ", but a blank field, "1a" and the fraction "9.5"
    // are refused.
    const std::vector<Case> cases{
        {0, 1, "1", "99", "x", "y", ""},         // days are not read by kind 0
        {0, 1, "1a", "99", "1", "2", "Od kodu"}, //
        {1, 1, "1", " ", "1", "2", "Do kodu"},   //
        {1, 0, "x", "y", "1", "2", ""},          // no range chosen
        {2, 0, "1", "9", "jeden", "2", "Dni zwłoki od"},
        {3, 0, "1", "9", "1", "9.5", "Dni zwłoki do"},
        {3, 1, " 10 ", "20", "0", "999999", ""},
    };
    for (const Case& k : cases) {
        InvoiceStatementChoices c;
        c.kind = k.kind;
        c.contractors = k.contractors;
        c.codeFrom = k.from;
        c.codeTo = k.to;
        c.daysFrom = k.days1;
        c.daysTo = k.days2;
        const QString msg = receivables::CheckNumberFields(c);
        // An empty label means the fields must be accepted, so the message itself has to be empty.
        if (QString::fromUtf8(k.named).isEmpty())
            EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
        else
            EXPECT_TRUE(msg.contains(QString::fromUtf8(k.named))) << msg.toStdString();
    }
}

TEST(InvoiceStatementFilter, RegisterHeaderLinesStartWithoutABlank) {
    // The name loses its trailing blank. The second line starts with 20 blanks, the length of
    // "Faktury z rejestrów:", so the register numbers stand under each other.
    EXPECT_EQ(receivables::RegisterHeaderLines({{3, "Sprzedaż "}, {12, "Eksport"}}),
              (QStringList{"Faktury z rejestrów:3 Sprzedaż", QString(20, u' ') + "12 Eksport"}));
    EXPECT_TRUE(receivables::RegisterHeaderLines({}).isEmpty());
}

// ---- issued invoices (kinds 0 and 4) ----

class IssuedInvoices : public StatementsTest {
protected:
    // Each row tests one rule of the period March and side 2; the tests below count on exactly
    // these rows and add their own.
    void SetUp() override {
        StatementsTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(10, "Alfa", {{"GRUPA", "A'B"}, {"NIP", "111"}});
        contractor(20, "Beta");
        // F1: an invoice entry and two payments; F2 open; X excluded (FV 10).
        row({10, "F1", d(3, 5), d(3, 20), "100"});
        // With the payment on the next line F1 is settled: 100 - 60 - 40 = 0. No single row shows
        // this, as each has either a value or a payment.
        row({10, "F1", d(3, 5), d(3, 20), "0", "60", d(3, 10)});
        row({10, "F1", d(3, 5), d(3, 20), "0", "40", d(3, 25)});
        row({20, "F2", d(3, 7), d(3, 21), "50", "0"}, {{"TRASA", 2}});
        row({20, "X", d(3, 8), d(3, 21), "70"}, {{"FV", 10}});
        // Dated one day or more before the period starts on 1.03, so it must not appear, although
        // it is due inside the period.
        row({20, "F0", d(2, 28), d(3, 10), "30"});
        // The only row of side 1. It is missing from the default choices and is the only one left
        // when the side is changed.
        row({20, "ZAK", d(3, 8), d(3, 21), "80", "0", {}, 1});
    }
    const QStringList cols{"KOD", "NUMFAK", "WARTOSC", "ZAPLATA"};
};

TEST_F(IssuedInvoices, PerInvoiceRowsPerContractorSumsAndNeverExcludedForms) {
    InvoiceStatementChoices c = choices(0);
    // F1 gives three rows, one for its entry and one for each payment. X, F0 and ZAK are left out
    // by form, date and side.
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), cols),
              (QStringList{"10 F1 100.00 0.00", "10 F1 0.00 60.00", "10 F1 0.00 40.00", "20 F2 50.00 0.00"}));
    // Rows are now summed per contractor: Alfa has 100 against 60 + 40, so the balance is 0 and
    // the line still appears. Beta's missing group gives an empty string, hence the two blanks
    // after the name.
    c.perInvoice = false;
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c),
                  {"KOD", "NAZWA", "GRUPA", "WARTOSC", "ZAPLATA", "SALDO"}),
              (QStringList{"10 Alfa A'B 100.00 100.00 0.00", "20 Beta  50.00 0.00 50.00"}));
    c.side = 0;
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"KOD", "WARTOSC"}), (QStringList{"20 80.00"}));
}

TEST_F(IssuedInvoices, OnlyUnsettledActsOnThePrintoutWithoutAnInvoicePick) {
    InvoiceStatementChoices c = choices(0);
    c.onlyUnsettled = true;
    // Rows whose own value equals their own payment drop out; payments do not.
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), cols),
              (QStringList{"10 F1 100.00 0.00", "10 F1 0.00 60.00", "10 F1 0.00 40.00", "20 F2 50.00 0.00"}));
    // Value and payment stand on the same row here, 25 and 25, which is what the choice compares.
    row({20, "PAID", d(3, 9), d(3, 21), "25", "25", d(3, 9)});
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"NUMFAK"}).count("PAID"), 0);
    // The spreadsheet ignores onlyUnsettled, so the same invoice comes back.
    c.spreadsheet = true;
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"NUMFAK"}).count("PAID"), 1);
    c.spreadsheet = false;
    // Picked invoice numbers also switch onlyUnsettled off: PAID is listed on the printout because
    // it was named.
    c.invoiceNumbers = {"PAID", "F2"};
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"NUMFAK"}), (QStringList{"F2", "PAID"}));
}

TEST_F(IssuedInvoices, ChosenValuesAreBoundAndTheSpreadsheetNamesTheReceiptDate) {
    InvoiceStatementChoices c = choices(0);
    c.contractors = 3;
    // The group holds an apostrophe, so this query would fail if the value were written into the
    // SQL text.
    c.groupList = {"A'B"};
    c.spreadsheet = true;
    // All three rows of F1 give the invoice date, since row() stores the same date as the receipt
    // date.
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"KOD", "DATA_DWP"}),
              (QStringList{"10 " + d(3, 5).toString(Qt::ISODate), "10 " + d(3, 5).toString(Qt::ISODate),
                           "10 " + d(3, 5).toString(Qt::ISODate)}));
    // With a code range chosen the group list left from above no longer counts: Beta is not in
    // that group, yet its code 20 lies between 15 and 25.
    c.contractors = 1;
    c.codeFrom = "15";
    c.codeTo = "25";
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"NUMFAK"}), QStringList{"F2"});
    // The list to pick invoices from must follow the same conditions as the statement.
    EXPECT_EQ(run(receivables::InvoicePickStatement(c), {"NUMFAK"}), QStringList{"F2"});
}

TEST_F(IssuedInvoices, RoutesOrderPerContractorByRouteAndCode) {
    // Puts Alfa on a second route. F1 was stored without one and is read as route 0, so Alfa gets
    // two lines, 100 on route 0 and 5 on route 1.
    row({10, "F3", d(3, 9), d(3, 21), "5"}, {{"TRASA", 1}});
    InvoiceStatementChoices c = choices(0);
    c.perInvoice = false;
    c.sort = 3;
    c.sortByRoute = true;
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"TRASA", "KOD", "WARTOSC"}),
              (QStringList{"0 10 100.00", "1 10 5.00", "2 20 50.00"}));
    // Only F2 was stored with route 2, so one line is left.
    c.routes = {2};
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"TRASA", "KOD"}), QStringList{"2 20"});
}

TEST_F(IssuedInvoices, RrInvoicesNotPaidWithinTheUnpaidPeriod) {
    const testsupport::Columns rr{{"FV", 6}};
    // Paid after the unpaid period; unpaid; paid in full inside it; part paid inside it.
    row({20, "RR1", d(3, 2), d(3, 20), "10", "10", d(4, 20)}, rr);
    // Nothing is paid, so the row stays although its payment date is kEmpty and not null.
    row({20, "RR2", d(3, 3), d(3, 20), "20", "0", kEmpty}, rr);
    row({20, "RR3", d(3, 4), d(3, 20), "30", "30", d(3, 15)}, rr);
    // Paid 15 of 40 inside the period, it still has 25 open and stays. RR3 above, paid 30 of 30,
    // is the only one to go.
    row({20, "RR4", d(3, 5), d(3, 20), "40", "15", d(3, 16)}, rr);
    InvoiceStatementChoices c = choices(4);
    // The unpaid period ends on 31.03, so the payment of RR1 on 20.04 does not count and the
    // invoice is still listed as unpaid.
    c.unpaidFrom = d(3, 1);
    c.unpaidTo = d(3, 31);
    EXPECT_EQ(run(receivables::IssuedInvoicesStatement(c), {"NUMFAK"}), (QStringList{"RR1", "RR2", "RR4"}));
}

// ---- unsettled and overdue (kinds 1 and 3) ----

class UnsettledInvoices : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(10, "Alfa");
        // One invoice in two registers, partly paid.
        row({10, "U1", d(3, 2), d(3, 16), "100", "0", {}, 2, 1});
        // The same invoice number in register 2. Together the two rows give 150, with 20 paid and
        // 130 open.
        row({10, "U1", d(3, 2), d(3, 16), "50", "20", d(3, 10), 2, 2});
        // Settled; archived; due after the period.
        row({10, "S1", d(3, 3), d(3, 17), "10", "10", d(3, 5)});
        row({10, "AR", d(3, 4), d(3, 18), "30"}, {{"WSK_ARCH", 1}});
        // Invoiced inside the period but due on 30.04, which matters only when the due date is
        // what is tested.
        row({10, "LATE", d(3, 5), d(4, 30), "40"});
    }
};

TEST_F(UnsettledInvoices, RegistersSplitLinesUnlessAskedNot) {
    InvoiceStatementChoices c = choices(1);
    // S1 is missing because 10 - 10 leaves nothing open. Archived and later due invoices are still
    // listed in this mode.
    EXPECT_EQ(
        sorted(run(receivables::UnsettledInvoicesStatement(c), {"NUMFAK", "REJ", "WARTOSC", "ZAPLATA"})),
        (QStringList{"AR 1 30.00 0.00", "LATE 1 40.00 0.00", "U1 1 100.00 0.00", "U1 2 50.00 20.00"}));
    // Without registers the two rows of U1 become one line: 100 + 50 = 150, 20 paid, 130 open. The
    // order is checked here as well.
    c.withoutRegisters = true;
    c.spreadsheet = true;
    EXPECT_EQ(run(receivables::UnsettledInvoicesStatement(c), {"NUMFAK", "WARTOSC", "ZAPLATA", "SALDO"}),
              (QStringList{"U1 150.00 20.00 130.00", "AR 30.00 0.00 30.00", "LATE 40.00 0.00 40.00"}));
}

TEST_F(UnsettledInvoices, DueDateModeLeavesArchivedAndLaterDueInvoicesOut) {
    InvoiceStatementChoices c = choices(1);
    // Now the due date has to lie in the term window 1.03 to 31.03. LATE, due on 30.04, falls out,
    // and so does the archived AR.
    c.byDueDate = true;
    c.withoutRegisters = true;
    EXPECT_EQ(run(receivables::UnsettledInvoicesStatement(c), {"NUMFAK"}), QStringList{"U1"});
    // None of the rows set up here passes as approved, so the list is empty.
    c.approvedOnly = true;
    EXPECT_EQ(run(receivables::UnsettledInvoicesStatement(c), {"NUMFAK"}), QStringList{});
    // The code range reaches the procedure.
    c.approvedOnly = false;
    c.contractors = 1;
    // Alfa's code 10 lies just below the range. Moving its start to 10 brings U1 back, so the
    // lower limit itself belongs to the range.
    c.codeFrom = "11";
    c.codeTo = "99";
    EXPECT_EQ(run(receivables::UnsettledInvoicesStatement(c), {"NUMFAK"}), QStringList{});
    c.codeFrom = "10";
    EXPECT_EQ(run(receivables::UnsettledInvoicesStatement(c), {"NUMFAK"}), QStringList{"U1"});
}

TEST_F(UnsettledInvoices, OverdueDaysAndDueDateWindow) {
    // Due on the statement day, and long overdue but due before the window.
    row({10, "DUE", d(3, 1), d(3, 31), "5"});
    row({10, "OLD", d(1, 5), d(1, 20), "6"});
    InvoiceStatementChoices c = choices(3);
    // Days overdue are counted up to this day: U1, due on 16.03, has 15.
    c.date1 = d(3, 31);
    c.withoutRegisters = true;
    // Archived rows and invoices not yet due are no part of the balance as of the day.
    EXPECT_EQ(run(receivables::OverdueInvoicesStatement(c), {"NUMFAK", "SALDO"}), QStringList{"U1 130.00"});
    // The default lower limit leaves out 0 days, so DUE appears only from here on. OLD is still
    // kept out by the window, which starts on 1.03.
    c.daysFrom = "0";
    EXPECT_EQ(run(receivables::OverdueInvoicesStatement(c), {"NUMFAK"}), (QStringList{"DUE", "U1"}));
    QStringList listed;
    // The window now starts on 1.01 and lets in OLD, due on 20.01.
    c.term1 = d(1, 1);
    c.spreadsheet = true;
    listed = run(receivables::OverdueInvoicesStatement(c), {"NUMFAK", "DNIZWLOKI"});
    // The expected days are computed, as the year is the template's: from 20.01 to 31.03 there are
    // 70 days, or 71 in a leap year.
    EXPECT_TRUE(listed.contains(QStringLiteral("OLD %1").arg(d(1, 20).daysTo(d(3, 31)))))
        << listed.join(u'|').toStdString();
}

TEST_F(UnsettledInvoices, TransferAwareListIncludesTheStatementDayAndSkipsTransferred) {
    row({10, "DUE", d(3, 1), d(3, 31), "5", "0", {}, 1});
    row({10, "TRF", d(3, 1), d(3, 20), "7", "0", {}, 1});
    // Marks TRF as transferred by its number, contractor and side. The settlement row itself stays
    // as it was.
    insert("FADOPRZEL", {{"KLUCZ", 1}, {"NUMFAK", "TRF"}, {"KOD", 10}, {"ROBR", 1}});
    InvoiceStatementChoices c = choices(3);
    c.transferAware = true;
    // Keeps the list to the rows with ROBR 1, so U1 from SetUp(), overdue on the other side, is
    // not expected.
    c.overdueSides = 0;
    c.date1 = d(3, 31);
    // DUE is 0 days overdue on 31.03 and needs this lower limit to be listed.
    c.daysFrom = "0";
    EXPECT_EQ(run(receivables::OverdueInvoicesStatement(c), {"NUMFAK", "ROBR"}),
              (QStringList{"DUE 1", "TRF 1"}));
    // A transferred invoice is listed until this is set; being transfer-aware alone does not
    // remove it.
    c.skipTransferred = true;
    EXPECT_EQ(run(receivables::OverdueInvoicesStatement(c), {"NUMFAK"}), QStringList{"DUE"});
}

// ---- paid invoices (kinds 2 and 5) ----

class PaidInvoices : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(10, "Alfa");
        // The same four invoices are stored on both sides, so the sales and the purchase path can
        // be compared on equal data.
        for (int side : {1, 2}) {
            // Invoice entries carry the empty payment date. Paid on the due date; paid 5 days late; partly
            // paid late; paid after the statement day.
            row({10, "ON", d(3, 2), d(3, 16), "100", "0", kEmpty, side});
            row({10, "ON", d(3, 2), d(3, 16), "0", "100", d(3, 16), side});
            row({10, "LATE", d(3, 3), d(3, 10), "50", "0", kEmpty, side});
            row({10, "LATE", d(3, 3), d(3, 10), "0", "50", d(3, 15), side});
            row({10, "PART", d(3, 4), d(3, 10), "80", "0", kEmpty, side});
            row({10, "PART", d(3, 4), d(3, 10), "0", "30", d(3, 12), side});
            row({10, "AFTER", d(3, 5), d(3, 10), "20", "0", kEmpty, side});
            row({10, "AFTER", d(3, 5), d(3, 10), "0", "20", d(4, 20), side});
        }
    }
    // The statement day is 31.03, so the payment of AFTER on 20.04 is not yet known to any
    // statement made from these choices. Side 0 reads the rows with ROBR 1 and side 1 those with
    // ROBR 2.
    InvoiceStatementChoices paid(int kind, int side) const {
        InvoiceStatementChoices c = choices(kind);
        c.date1 = d(3, 31);
        c.side = side;
        return c;
    }
};

TEST_F(PaidInvoices, LatePaymentsAfterTheDueDateOnEachPath) {
    // Sales printout: the rows themselves, partly open invoices included.
    EXPECT_EQ(run(receivables::PaidInvoicesStatement(paid(2, 1), 1), {"NUMFAK", "ZAPLATA"}),
              (QStringList{"LATE 50.00", "PART 30.00"}));
    // Purchase printout: through the procedure, fully covered invoices only.
    EXPECT_EQ(
        run(receivables::PaidInvoicesStatement(paid(2, 0), 1), {"NUMFAK", "ZAPLATA", "WARTOSC", "SALDO"}),
        (QStringList{"LATE 50.00 50.00 0.00"}));
    InvoiceStatementChoices c = paid(2, 1);
    // A limit of 0 days lets in ON, paid on the due date itself. The days are counted to the
    // payment: LATE from 10.03 to 15.03 gives 5, PART to 12.03 gives 2.
    c.daysFrom = "0";
    c.spreadsheet = true;
    EXPECT_EQ(run(receivables::PaidInvoicesStatement(c, 1), {"NUMFAK", "DNIZWLOKI", "ZAPLATA"}),
              (QStringList{"ON 0 100.00", "LATE 5 50.00", "PART 2 30.00"}));
}

TEST_F(PaidInvoices, PaymentsWithinTheDueDate) {
    // Both sides must give the same result, although the purchase side and the sales side are read
    // in different ways in the test above.
    for (int side : {0, 1}) {
        // The invoice's value stands on its entry, whose payment date is empty.
        EXPECT_EQ(sorted(run(receivables::PaidInvoicesStatement(paid(5, side), 2),
                             {"NUMFAK", "ZAPLATA", "WARTOSC"})),
                  (QStringList{"ON 0.00 100.00", "ON 100.00 0.00"}))
            << side;
        InvoiceStatementChoices c = paid(5, side);
        c.spreadsheet = true;
        // Only the payment row is left in the spreadsheet. Its own value is 0, so its balance is 0
        // - 100 = -100, not the balance of the invoice.
        EXPECT_EQ(run(receivables::PaidInvoicesStatement(c, 2), {"NUMFAK", "DNIZWLOKI", "SALDO"}),
                  (QStringList{"ON 0 -100.00"}))
            << side;
    }
    InvoiceStatementChoices c = paid(5, 1);
    // Kind 2 asks for FV 7 and row() stores 0, so nothing is left. Kind 1 takes every other FV,
    // and both rows of ON, entry and payment, come back.
    c.invoiceKind = 2; // import/export only: tested on the invoice's own rows
    EXPECT_EQ(run(receivables::PaidInvoicesStatement(c, 2), {"NUMFAK"}), QStringList{});
    c.invoiceKind = 1;
    EXPECT_EQ(run(receivables::PaidInvoicesStatement(c, 2), {"NUMFAK"}), (QStringList{"ON", "ON"}));
}

} // namespace
} // namespace invoicestatements
