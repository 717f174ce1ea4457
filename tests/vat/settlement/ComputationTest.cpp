// The settlement of one month's payments: which rows an invoice gets, with
// which VAT, net, percent and tax point.

#include "tests/vat/settlement/SettlementFixture.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"

#include <stdexcept>

namespace vattest {
namespace {

using vat::settlement::Outcome;

// One payment of a case. The day is a day of March, because the loop below passes it to d(3,
// p.day), and the amount is the decimal text handed on to payment().
struct Pay {
    int day;
    const char* amount;
};

// One row of the table of cases. A kod of 0 stands for an entry without contractor, an empty
// payments list for an invoice nobody has paid, and expected holds one string for each settlement
// row the run must leave.
struct SalesCase {
    const char* name;
    int kod;
    std::vector<Pay> payments;
    QStringList expected; // "RG RG2 DATA_POP ZAPLATA PROCENT VAT_ROZL NETTO_ROZL DOW_ZAPL", key order
};

// Each case settles the same invoice of 100.00 gross, 81.30 net and 18.70 VAT. For the
// instalments, 33.33 per cent of the VAT is 6.2327, so 6.23 twice; the last row takes 18.70 -
// 12.46 = 6.24. Its percent is 33.37, which is 6.24 / 18.70, and not the 33.34 that the payment
// alone would give. Expected rows compare as whole strings, so a document left empty shows as a
// trailing blank.
TEST_F(SettlementTest, SalesPaymentsOfOneMonth) {
    const QString y = QString::number(year());
    const auto day = [&](int d) { return QDate(year(), 3, d).toString(Qt::ISODate); };
    const std::vector<SalesCase> cases = {
        {"one full payment settles the register row",
         1,
         {{10, "100.00"}},
         {"0 0 " + day(10) + " 100.00 100.00 18.70 81.30 KP/1"}},
        {"three instalments, the completing one takes the rounding rest",
         1,
         {{5, "33.33"}, {12, "33.33"}, {20, "33.34"}},
         {"0 0 " + day(5) + " 33.33 33.33 6.23 27.10 KP/1", "1 0 " + day(12) + " 33.33 33.33 6.23 27.10 KP/1",
          "1 0 " + day(20) + " 33.34 33.37 6.24 27.10 KP/1"}},
        {"an overpayment stays at 100 per cent",
         1,
         {{10, "120.00"}},
         {"0 0 " + day(10) + " 120.00 100.00 18.70 81.30 KP/1"}},
        {"a payment after the net is settled gets a row of nothing",
         1,
         {{5, "100.00"}, {6, "10.00"}},
         {"0 0 " + day(5) + " 100.00 100.00 18.70 81.30 KP/1",
          "1 0 " + day(6) + " 10.00 0.00 0.00 0.00 KP/1"}},
        {"an entry without contractor is settled at entry",
         0,
         {},
         {"0 0 " + day(1) + " 100.00 100.00 18.70 81.30 "}},
        {"a month without payments settles nothing", 1, {}, {"0 0 1899-12-30 0.00 0.00 0.00 null "}},
    };
    for (const SalesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and one invoice number. Without emptying all three tables,
        // the payments and rows of the case before would count towards this one.
        exec(QStringLiteral("DELETE FROM REJSPRZ"));
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        exec(QStringLiteral("DELETE FROM RFSPRZ"));
        entry(Side::Sales, 10, c.kod, QStringLiteral("FS/1"), d(3, 1), d(3, 1), "100.00", "81.30", "18.70");
        // The payments write the number as fs/1 while the register entry has FS/1, so every paid
        // case also requires that the two are matched regardless of letter case.
        for (const Pay& p : c.payments)
            payment(Side::Sales, c.kod, QStringLiteral("fs/1"), d(3, 1), d(3, p.day), p.amount);
        ASSERT_EQ(compute(Side::Sales, 3), Outcome::Done);
        EXPECT_EQ(settled(Side::Sales), c.expected);
        // Only the instalment case has three payments. Its rounded parts must add up exactly to
        // the invoice: 6.23 + 6.23 + 6.24 = 18.70 and 3 x 27.10 = 81.30.
        if (c.payments.size() == 3) {
            EXPECT_EQ(testsupport::money(scalar(QStringLiteral("SELECT SUM(VAT_ROZL) FROM RFSPRZ"))),
                      "18.70");
            EXPECT_EQ(testsupport::money(scalar(QStringLiteral("SELECT SUM(NETTO_ROZL) FROM RFSPRZ"))),
                      "81.30");
        }
    }
    (void)y;
}

// Purchase VAT is due when the whole invoice is paid (0), or with each payment (1).
TEST_F(SettlementTest, PurchaseInvoicePaidInTwoMonths) {
    const auto iso = [](const QDate& x) { return x.toString(Qt::ISODate); };
    // Both methods run on the same invoice and the same two halves of 61.50. Amounts and percents
    // must agree between them; only the tax point of the first row differs.
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method);
        exec(QStringLiteral("DELETE FROM REJZAK"));
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        exec(QStringLiteral("DELETE FROM RFZAKU"));
        entry(Side::Purchase, 20, 5, QStringLiteral("Z/1"), d(3, 2), d(3, 3), "123.00", "100.00", "23.00");
        payment(Side::Purchase, 5, QStringLiteral("Z/1"), d(3, 2), d(3, 15), "61.50",
                QStringLiteral("BANK/3"));
        payment(Side::Purchase, 5, QStringLiteral("Z/1"), d(3, 2), d(4, 9), "61.50",
                QStringLiteral("BANK/4"));
        // The April payment is already in the table here, but computing March must leave a single
        // row, for the payment of 15 March.
        ASSERT_EQ(compute(Side::Purchase, 3, method), Outcome::Done);
        // Under method 0 the invoice is only half paid at the end of March, so the row keeps the
        // zero date 1899-12-30. Under method 1 the payment's own day is the tax point at once.
        const QString march = method == 0 ? QStringLiteral("1899-12-30") : iso(d(3, 15));
        EXPECT_EQ(settled(Side::Purchase), QStringList({"0 0 " + march + " 61.50 50.00 11.50 50.00 BANK/3"}));
        ASSERT_EQ(compute(Side::Purchase, 4, method), Outcome::Done);
        // The payment of 9 April completes the invoice. Under method 0 the April run must
        // therefore also go back to the March row and give it 9 April; under method 1 that row
        // keeps 15 March.
        const QString first = method == 0 ? iso(d(4, 9)) : iso(d(3, 15));
        EXPECT_EQ(settled(Side::Purchase),
                  QStringList({"0 0 " + first + " 61.50 50.00 11.50 50.00 BANK/3",
                               "1 0 " + iso(d(4, 9)) + " 61.50 50.00 11.50 50.00 BANK/4"}));
    }
    // Completed by a payment dated outside the computed month: the month's last day.
    exec(QStringLiteral("DELETE FROM ZAPLATY"));
    // The register entry of the last pass stays in place. Only the payments and the settlement
    // rows start afresh, now with one payment of the full 123.00.
    exec(QStringLiteral("DELETE FROM RFZAKU"));
    payment(Side::Purchase, 5, QStringLiteral("Z/1"), d(3, 2), d(3, 15), "123.00");
    ASSERT_EQ(compute(Side::Purchase, 3, 0), Outcome::Done);
    // This builds the situation by hand: a fully settled row with no tax point yet, whose payment
    // date of 27 February lies outside April. The April run can then not take the payment's day
    // and must fall back to 30 April.
    exec(QStringLiteral("UPDATE RFZAKU SET DATA_POP = '1899-12-30', DATA_ZAPL = '") + iso(d(2, 27)) + u'\'');
    ASSERT_EQ(compute(Side::Purchase, 4, 0), Outcome::Done);
    EXPECT_EQ(settled(Side::Purchase),
              QStringList({"0 0 " + iso(d(4, 30)) + " 123.00 100.00 23.00 100.00 KP/1"}));
}

// VAT without the right of deduction never becomes due, not even with the
// payment that completes the invoice.
TEST_F(SettlementTest, VatWithoutDeductionRightStaysUnsettled) {
    // The whole VAT of 23.00 is marked as not deductible. The net is still shared out by payment:
    // 100.00 / 123.00 is 81.30 per cent, hence 81.30 net, and the second payment takes the
    // remaining 18.70. VAT_ROZL stays 0.00 in both rows, although both get their payment's day as
    // tax point under method 1.
    entry(Side::Purchase, 20, 5, QStringLiteral("Z/2"), d(3, 2), d(3, 3), "123.00", "100.00", "23.00",
          {{QStringLiteral("VAT_BEZ_POTRAC"), testsupport::dec("23.00")}});
    payment(Side::Purchase, 5, QStringLiteral("Z/2"), d(3, 2), d(3, 10), "100.00");
    payment(Side::Purchase, 5, QStringLiteral("Z/2"), d(3, 2), d(3, 20), "23.00");
    ASSERT_EQ(compute(Side::Purchase, 3, 1), Outcome::Done);
    const auto iso = [](const QDate& x) { return x.toString(Qt::ISODate); };
    EXPECT_EQ(settled(Side::Purchase),
              QStringList({"0 0 " + iso(d(3, 10)) + " 100.00 81.30 0.00 81.30 KP/1",
                           "1 0 " + iso(d(3, 20)) + " 23.00 18.70 0.00 18.70 KP/1"}));
}

// A repeated run must neither add rows nor change their contents. One invoice is fully paid in two
// parts (40.00 + 60.00) and the other only in part (50.00 of 200.00), so a finished and an open
// invoice are both computed twice.
TEST_F(SettlementTest, ComputingAgainGivesTheSameRows) {
    entry(Side::Sales, 10, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 1), "100.00", "81.30", "18.70");
    entry(Side::Sales, 11, 2, QStringLiteral("FS/2"), d(3, 2), d(3, 2), "200.00", "162.60", "37.40");
    payment(Side::Sales, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 5), "40.00");
    payment(Side::Sales, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 8), "60.00");
    payment(Side::Sales, 2, QStringLiteral("FS/2"), d(3, 2), d(3, 9), "50.00");
    ASSERT_EQ(compute(Side::Sales, 3), Outcome::Done);
    const QStringList once = everything(Side::Sales);
    // One row per payment is expected. Checking the count first keeps the comparison below from
    // passing on two empty lists.
    ASSERT_EQ(once.size(), 3);
    ASSERT_EQ(compute(Side::Sales, 3), Outcome::Done);
    EXPECT_EQ(everything(Side::Sales), once);
}

// Deleting a month: the month's and later register rows go, rows added from
// D1 on go, payments from D1 on are reset, and so are their tax points.
TEST_F(SettlementTest, DeletingTheMonth) {
    const QString y = QString::number(year());
    const QString zero = QStringLiteral("1899-12-30");
    // Writes a settlement row directly, without a computation, so that each mix of month, RG,
    // payment date and tax point can be set up. All rows share the same VAT, net and document,
    // which makes it plain in the result which ones were reset.
    const auto row = [&](int mc, int rg, const QDate& paid, const char* amount, const QDate& pop,
                         const QString& nr) {
        insert(QStringLiteral("RFSPRZ"), {{QStringLiteral("ROK"), year()},
                                          {QStringLiteral("MC"), mc},
                                          {QStringLiteral("RG"), rg},
                                          {QStringLiteral("RG2"), 0},
                                          {QStringLiteral("KOD"), 1},
                                          {QStringLiteral("NR_FAKTURY"), nr},
                                          {QStringLiteral("DATA_FAKTURY"), d(mc, 1)},
                                          {QStringLiteral("DATA_ZAPL"), paid},
                                          {QStringLiteral("ZAPLATA"), testsupport::dec(amount)},
                                          {QStringLiteral("VAT_ROZL"), testsupport::dec("5.00")},
                                          {QStringLiteral("NETTO_ROZL"), testsupport::dec("20.00")},
                                          {QStringLiteral("DOW_ZAPL"), QStringLiteral("KP/9")},
                                          {QStringLiteral("DATA_POP"), pop}});
    };
    // The letter at the start of each number names the case. RG 0 marks an invoice's first row and
    // RG 1 an added one; that decides whether a payment made in March is reset (B) or its row
    // deleted (C).
    row(2, 0, d(2, 10), "10.00", d(2, 10), QStringLiteral("A-paid-before"));
    row(2, 0, d(3, 10), "10.00", d(3, 10), QStringLiteral("B-paid-in-month"));
    row(2, 1, d(3, 11), "10.00", d(3, 11), QStringLiteral("C-added-in-month"));
    row(2, 1, d(2, 11), "10.00", d(2, 11), QStringLiteral("D-added-before"));
    // This row has no payment date, so its tax point of 31 March is the only thing that ties it to
    // the deleted month. It must go although its MC is 2.
    row(2, 1, core::ZeroDate(), "0.00", d(3, 31), QStringLiteral("E-remainder"));
    row(3, 0, core::ZeroDate(), "0.00", core::ZeroDate(), QStringLiteral("F-of-month"));
    row(4, 0, core::ZeroDate(), "0.00", core::ZeroDate(), QStringLiteral("G-later"));
    ASSERT_EQ(vat::settlement::DeleteMonth(dm().IBDatabaseZORV(), Side::Sales, monthOf(3)), Outcome::Done);
    // A and D were paid in February and stay untouched. B stays as a row but loses payment,
    // amounts, document and tax point; the two blanks before its last date are the emptied
    // document. C, E, F and G are gone.
    EXPECT_EQ(
        columns(QStringLiteral("SELECT * FROM RFSPRZ"),
                {"NR_FAKTURY", "DATA_ZAPL", "ZAPLATA", "VAT_ROZL", "NETTO_ROZL", "DOW_ZAPL", "DATA_POP"}),
        QStringList({"A-paid-before " + d(2, 10).toString(Qt::ISODate) + " 10.00 5.00 20.00 KP/9 " +
                         d(2, 10).toString(Qt::ISODate),
                     "B-paid-in-month " + zero + " 0.00 0.00 0.00  " + zero,
                     "D-added-before " + d(2, 11).toString(Qt::ISODate) + " 10.00 5.00 20.00 KP/9 " +
                         d(2, 11).toString(Qt::ISODate)}));
    (void)y;
}

// The run is one unit of work: a failure leaves the table as it was.
TEST_F(SettlementTest, AFailureLeavesTheTableAsItWas) {
    entry(Side::Sales, 10, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 1), "100.00", "81.30", "18.70");
    payment(Side::Sales, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 5), "40.00");
    ASSERT_EQ(compute(Side::Sales, 3), Outcome::Done);
    const QStringList before = everything(Side::Sales);
    // The new payment gives the next run something to change. Without it an interrupted run could
    // leave the table equal to the snapshot even if nothing were rolled back.
    payment(Side::Sales, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 6), "60.00");
    vat::settlement::Hooks failing;
    // The exception is thrown from inside the run, on reaching the SecondPass stage. It must both
    // reach the caller and leave no trace of the work done up to then.
    failing.stage = [](vat::settlement::Stage s) {
        if (s == vat::settlement::Stage::SecondPass) throw std::runtime_error("injected");
    };
    EXPECT_THROW(compute(Side::Sales, 3, 0, 0, failing), std::runtime_error);
    EXPECT_EQ(everything(Side::Sales), before);
}

// A second workstation computing while the first holds the lock is refused
// and adds nothing.
TEST_F(SettlementTest, ASecondWorkstationIsRefusedWhileTheFirstComputes) {
    entry(Side::Sales, 10, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 1), "100.00", "81.30", "18.70");
    payment(Side::Sales, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 5), "40.00");
    auto other = secondConnection();
    vat::settlement::Options o;
    o.side = Side::Sales;
    o.month = monthOf(3);
    o.mpInvoicesFrom = QDate(2120, 1, 1);
    o.ledgerYear = QString::number(year());
    // Starts as Done on purpose: if the hook were never called, the value would stay Done and the
    // check for Busy would fail.
    Outcome second = Outcome::Done;
    vat::settlement::Hooks hooks;
    // The second computation is called from within the first one, on the same thread, while that
    // one is at its Payments stage. It therefore has to return Busy at once; if it waited for the
    // lock, the first could never go on to release it.
    hooks.stage = [&](vat::settlement::Stage s) {
        if (s == vat::settlement::Stage::Payments) second = vat::settlement::Compute(*other, o);
    };
    ASSERT_EQ(compute(Side::Sales, 3, 0, 0, hooks), Outcome::Done);
    EXPECT_EQ(second, Outcome::Busy);
    EXPECT_EQ(settled(Side::Sales).size(), 1);
    // Once the first is done the second computes, and the result is the same.
    const QStringList first = everything(Side::Sales);
    // The same options now succeed on the second connection, which shows that the first run gave
    // up its lock when it ended.
    ASSERT_EQ(vat::settlement::Compute(*other, o), Outcome::Done);
    EXPECT_EQ(everything(Side::Sales), first);
}

} // namespace
} // namespace vattest

namespace vattest {
namespace {

// The payment document and its line of the cash report keep to the column.
TEST_F(SettlementTest, ALongPaymentDocumentIsCutToTheColumn) {
    const QString document = QStringLiteral("BANK/2026/000000000000000000012345").left(33);
    // left() returns a shorter text when the literal is too short, so the length is checked before
    // the test relies on a document that fills the column exactly.
    ASSERT_EQ(document.size(), 33);
    entry(Side::Sales, 10, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 1), "100.00", "81.30", "18.70");
    payment(Side::Sales, 1, QStringLiteral("FS/1"), d(3, 1), d(3, 5), "100.00", document);
    // The line of the cash report that belongs to the payment: same contractor, invoice number,
    // invoice date and payment date. Its LP_REJ of 12 is the number that gets added to the
    // document when there is room.
    insert(QStringLiteral("FK_") + QString::number(year()),
           {{QStringLiteral("REJ"), 7},
            {QStringLiteral("LP_REJ"), 12},
            {QStringLiteral("KOD"), 1},
            {QStringLiteral("NUMFAK"), QStringLiteral("FS/1")},
            {QStringLiteral("DATA_FAKTURY"), d(3, 1)},
            {QStringLiteral("DATA_ZAPL"), d(3, 5)}});
    ASSERT_EQ(compute(Side::Sales, 3), Outcome::Done);
    // With /12 added the text would need 36 characters. The document alone has to be stored,
    // without its line number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DOW_ZAPL FROM RFSPRZ")).toString(), document);
    // A short one gets its line number.
    exec(QStringLiteral("UPDATE ZAPLATY SET DOW_ZAPL = 'KP/77'"));
    ASSERT_EQ(compute(Side::Sales, 3), Outcome::Done);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DOW_ZAPL FROM RFSPRZ")).toString(), QStringLiteral("KP/77/12"));
}

TEST_F(SettlementTest, TheStructureCheckWidensTheNarrowPaymentDocument) {
    for (const QString& table : {QStringLiteral("RFSPRZ"), QStringLiteral("RFZAKU")}) {
        SCOPED_TRACE(table.toStdString());
        // Firebird refuses to drop a table that stored procedures still use, so those go first.
        // Dependent type 5 means a procedure; DISTINCT is needed because a procedure has a
        // dependency entry for each column it uses, and TRIM removes the padding of system names.
        for (const QString& procedure :
             rows(QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) AS N FROM RDB$DEPENDENCIES "
                                 "WHERE RDB$DEPENDENT_TYPE = 5 AND RDB$DEPENDED_ON_NAME = :T"),
                  [](const fb::Query& q) { return q.field(0).toString(); }, {{QStringLiteral("T"), table}}))
            exec(QStringLiteral("DROP PROCEDURE ") + procedure);
        exec(QStringLiteral("DROP TABLE ") + table);
        // Recreates the table in a narrow form, with DOW_ZAPL at 20 characters and only three
        // columns, so the structure check finds something to widen.
        exec(QStringLiteral("CREATE TABLE ") + table +
             QStringLiteral(
                 " (KLUCZ INTEGER NOT NULL PRIMARY KEY, NR_FAKTURY VARCHAR(33), DOW_ZAPL VARCHAR(20))"));
        exec(QStringLiteral("INSERT INTO ") + table +
             QStringLiteral(" (KLUCZ, NR_FAKTURY, DOW_ZAPL) VALUES (1, 'F/1', 'KP/1/3')"));
        // Confirms the starting width; otherwise the check for 33 below could pass without any
        // widening.
        ASSERT_EQ(fb::Catalogue(dm().IBDatabaseZORV()).characterLength(table, QStringLiteral("DOW_ZAPL")),
                  20);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureTable(dm(), table);
        EXPECT_EQ(fb::Catalogue(dm().IBDatabaseZORV()).characterLength(table, QStringLiteral("DOW_ZAPL")),
                  33);
        // Widening must keep the data: the row inserted at the old width is read back unchanged.
        EXPECT_EQ(columns(QStringLiteral("SELECT * FROM ") + table, {"KLUCZ", "NR_FAKTURY", "DOW_ZAPL"}),
                  QStringList({"1 F/1 KP/1/3"}));
    }
}

} // namespace
} // namespace vattest
