// The payments browser: the statement its conditions make (typed values
// bound, the operator's own condition rewritten and closed in parentheses,
// the reserved code range), the list over a real database, and the
// corrections with their change-log entries and rights.

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "payments/browser/PaymentsBrowser.h"
#include "platform/data/DataSet.h"
#include "tests/payments/PaymentsFixture.h"

namespace paymentstest {
namespace {

using payments::browser::BrowserChoice;
using payments::browser::BrowserColumns;
using payments::browser::BuildSelection;
using payments::browser::InvoiceRow;

// Clears the invoice-date limit, so a case that wants it must set it again. The archive flag stays
// as the default leaves it, which is why cases that don't set archive still expect Z.WSK_ARCH=0.
BrowserChoice nothingTicked() {
    BrowserChoice c;
    c.byInvoiceDate = false;
    return c;
}

// Every case starts from a fresh choice, applies its own ticks and compares the whole condition
// text. Blanks, letter case and the order of the joined pieces therefore all count, and a change
// in how BuildSelection joins them shows up here even when the SQL means the same.
TEST(BrowserConditions, StatementPiecesOfTheTicks) {
    struct Case {
        const char* name;
        std::function<void(BrowserChoice&)> tick;
        QString where;
    };
    // Expected form of the operator's text: names and quoted values in capitals, a table prefix on
    // WARTOSC and on the first NAZWA, none on the second. The outer parentheses matter because AND
    // binds tighter than OR.
    const QString otherTyped = QStringLiteral("(Z.WARTOSC>2000 AND K.NAZWA LIKE '%PPHU%' OR NAZWA='')");
    const std::vector<Case> cases = {
        {"archive and everything", [](BrowserChoice& c) { c.archive = true; }, QString()},
        {"reserved range alone",
         [](BrowserChoice& c) {
             // With archive set, the Z.WSK_ARCH=0 piece drops out and only the range is left.
             // Codes 10000 to 14999 are shut out, both ends included: 9999 and 15000 still pass.
             c.archive = true;
             c.restrictedRange = true;
         },
         QStringLiteral("(z.kod<10000 or z.kod>14999)")},
        {"current sales", [](BrowserChoice& c) { c.kind = 2; }, QStringLiteral("Z.WSK_ARCH=0 AND Z.ROBR=2")},
        {"archived purchases", [](BrowserChoice& c) { c.kind = 1, c.archive = true; },
         QStringLiteral("Z.ROBR=1")},
        {"dates and code",
         [](BrowserChoice& c) {
             // Dates and code enter the text only as the parameters :DF1, :DF2 and :PKOD. The
             // typed "7" must not appear in it. Both date limits are inclusive.
             c.byInvoiceDate = true;
             c.byCode = true;
             c.code = QStringLiteral("7");
         },
         QStringLiteral("Z.WSK_ARCH=0 AND Z.DATA_FAKTURY>=:DF1 and Z.DATA_FAKTURY<=:DF2 AND Z.KOD=:PKOD")},
        {"other condition after the others",
         [](BrowserChoice& c) {
             // The pieces before the operator's condition get parentheses of their own, and so
             // does the condition. Without the second pair, its last OR would let rows with an
             // empty NAZWA through whatever their archive flag.
             c.byOther = true;
             c.other = QStringLiteral("wartosc>2000 and nazwa like '%pphu%' or nazwa=''");
         },
         QStringLiteral("(Z.WSK_ARCH=0) AND ") +
             QStringLiteral("(Z.WARTOSC>2000 AND K.NAZWA LIKE '%PPHU%' OR NAZWA='')")},
        {"other condition alone",
         [](BrowserChoice& c) {
             // No other condition is active here, so the text must not begin with an empty pair of
             // parentheses or a dangling AND.
             c.archive = true;
             c.byOther = true;
             c.other = QStringLiteral("wartosc>2000 and nazwa like '%pphu%' or nazwa=''");
         },
         otherTyped},
        {"empty rows and range",
         [](BrowserChoice& c) {
             // The reserved range is joined last, outside the parentheses that close everything
             // before it, so no OR among the earlier conditions can get round it.
             c.emptyRows = true;
             c.restrictedRange = true;
         },
         QStringLiteral("(Z.WSK_ARCH=0 AND (Z.WARTOSC=0 AND Z.ZAPLATA=0)) and (z.kod<10000 or z.kod>14999)")},
    };
    for (const Case& k : cases) {
        // A new choice for each case keeps the ticks of one from leaking into the next.
        BrowserChoice c = nothingTicked();
        k.tick(c);
        const auto st = BuildSelection(c, BrowserColumns{true, false, false});
        EXPECT_EQ(st.where, k.where) << k.name;
        // With no condition the keyword itself must be missing, since "Where" followed directly by
        // "Order by" is not valid SQL. Otherwise the text must fill the whole space between the
        // two keywords, with nothing added on either side.
        if (k.where.isEmpty())
            EXPECT_FALSE(st.sql.contains(QStringLiteral("Where"))) << k.name;
        else
            EXPECT_TRUE(st.sql.contains(QStringLiteral(" Where ") + k.where + QStringLiteral(" Order by")))
                << k.name;
    }
}

// Tests the rewriting alone. The result has no outer parentheses here, as BuildSelection adds them
// later. Capitals are applied to plain Latin letters only, inside quotes too, so 'łódź' becomes
// 'łóDź'.
TEST(BrowserConditions, TypedNamesGetTheirTablesOnce) {
    using payments::browser::RewriteOtherCondition;
    EXPECT_EQ(RewriteOtherCondition(QStringLiteral("wartosc>2000 and nazwa like '%pphu%' or nazwa=''")),
              QStringLiteral("Z.WARTOSC>2000 AND K.NAZWA LIKE '%PPHU%' OR NAZWA=''"));
    // Polish letters keep their case; every MKOD is the settlement's code.
    EXPECT_EQ(RewriteOtherCondition(QStringLiteral("miejsce='łódź' and mkod>1 and mkod<9")),
              QStringLiteral("K.MIEJSCE='łóDź' AND Z.KOD>1 AND Z.KOD<9"));
}

// Runs the built statements through a PaymentsList over the test database. The five rows are
// chosen so that each condition under test separates rows that differ in just one respect.
class BrowserList : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that method, so it has to be checked
        // here before rows are inserted into a database that may not be ready.
        if (HasFatalFailure()) return;
        // Two names that differ by the apostrophe: a search that dropped the apostrophe would find
        // the second one as well.
        contractor(1, QStringLiteral("O'Brien Handel"));
        contractor(2, QStringLiteral("OBrien Bis"));
        contractor(3, QStringLiteral("PPHU Kowalski"));
        contractor(12000, QStringLiteral("Zastrzeżony"));
        // The arguments are contractor code, kind (2 sale, 1 purchase), number, date, value and
        // amount paid. FV/2 and FV/3 share the value 2500 but not the contractor, while FV/3 and
        // Z/4 share the contractor but not the value. Code 12000 lies inside the reserved range.
        item(1, 2, QStringLiteral("FV/1"), d(2, 1), "100.00", "0");
        item(2, 2, QStringLiteral("FV/2"), d(2, 2), "2500.00", "0");
        item(3, 2, QStringLiteral("FV/3"), d(2, 3), "2500.00", "0");
        item(3, 1, QStringLiteral("Z/4"), d(2, 4), "1500.00", "0");
        item(12000, 2, QStringLiteral("FV/5"), d(2, 5), "10.00", "0");
        list_ = std::make_unique<payments::browser::PaymentsList>(dm().IBDatabaseZORV());
    }
    void TearDown() override {
        // The list works on the fixture's database, so it must be gone before the base class takes
        // that down.
        list_.reset();
        PaymentsTest::TearDown();
    }
    // Gives the invoice numbers in the order of the list. A statement that cannot be opened yields
    // the single entry "(failed)", which keeps a refusal apart from a list that is merely empty.
    QStringList numbers(const BrowserChoice& c) {
        QStringList out;
        if (!list_->Open(BuildSelection(c, BrowserColumns::current()))) return {QStringLiteral("(failed)")};
        data::DataSet& ds = list_->dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("NUMFAK")).toString().trimmed();
        return out;
    }
    std::unique_ptr<payments::browser::PaymentsList> list_;
};

TEST_F(BrowserList, TypedValuesAreBoundAndTheOwnConditionRuns) {
    BrowserChoice c = nothingTicked();
    c.byName = true;
    // The blanks and small letters must not matter, and the apostrophe must reach the server as
    // part of the value instead of ending a text literal.
    c.name = QStringLiteral(" o'brien ");
    EXPECT_EQ(numbers(c), QStringList{QStringLiteral("FV/1")});

    c = nothingTicked();
    c.byOther = true;
    // The value limit leaves FV/2 and FV/3, and only FV/3 belongs to a contractor with PPHU in its
    // name. Z/4 has that contractor too, but 1500 is below the limit.
    c.other = QStringLiteral("wartosc>2000 and nazwa like '%PPHU%'");
    EXPECT_EQ(numbers(c), QStringList{QStringLiteral("FV/3")});
    EXPECT_TRUE(allLogged().contains(QStringLiteral("(Z.WARTOSC>2000 AND K.NAZWA LIKE '%PPHU%')")));

    // A condition that would close the statement's parentheses is refused and logged.
    ui().clear();
    // Inside the added parentheses this would read (1=1) or (1=1), which balances but is no longer
    // one closed condition. Counting parentheses over the finished statement would not tell the
    // two apart.
    c.other = QStringLiteral("1=1) or (1=1");
    EXPECT_EQ(numbers(c), QStringList{QStringLiteral("(failed)")});
    EXPECT_EQ(ui().messages().size(), 1);
}

// The restriction holds only while three things agree: the installation has the range, P_215 is 1
// and the operator is not an administrator. The second half of the test breaks them one at a time.
TEST_F(BrowserList, ReservedRangeFollowsTheRightNotTheName) {
    core::setProfileOption(QStringLiteral("HasRestrictedContractorRange"), true);
    ordinaryOperator();
    right("P_215", 1);
    EXPECT_TRUE(payments::browser::RestrictsContractorRange());
    BrowserChoice c = nothingTicked();
    // The choice carries the restriction as a plain flag. The caller asks for the right and copies
    // the answer in before the statement is built.
    c.restrictedRange = payments::browser::RestrictsContractorRange();
    EXPECT_FALSE(numbers(c).contains(QStringLiteral("FV/5")));
    c.byOther = true;
    // True for every row, so only the range can hold FV/5 back: five rows less that one gives
    // four. Were the OR not enclosed, all five would come through.
    c.other = QStringLiteral("1=1 or 1=1");
    EXPECT_EQ(numbers(c).size(), 4);

    right("P_215", 0);
    EXPECT_FALSE(payments::browser::RestrictsContractorRange());
    right("P_215", 1);
    core::g().IsAdministrator = true;
    EXPECT_FALSE(payments::browser::RestrictsContractorRange());
    core::setProfileOption(QStringLiteral("HasRestrictedContractorRange"), false);
    // The administrator flag is taken back before the last check, so the missing profile option is
    // the only reason left for the answer.
    core::g().IsAdministrator = false;
    EXPECT_FALSE(payments::browser::RestrictsContractorRange());
}

TEST_F(BrowserList, AConditionThatWritesIsRefusedAndLoggedWhole) {
    // A selectable procedure that inserts a row as soon as it is read. A condition that looks like
    // a plain subquery can thus still write to the database.
    exec(QStringLiteral("CREATE PROCEDURE P_TEST_PISZE RETURNS (X INTEGER) AS BEGIN "
                        "INSERT INTO KARTOD (KOD, NAZWA) VALUES (999, 'WPIS'); X = 1; SUSPEND; END"));
    ui().clear();
    BrowserChoice c = nothingTicked();
    c.byOther = true;
    c.other = QStringLiteral("1=(select x from p_test_pisze)");
    EXPECT_EQ(numbers(c), QStringList{QStringLiteral("(failed)")});
    // Code 999 is used by nothing else in the test, so a count of zero shows that the procedure's
    // insert did not survive.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE KOD=999")), 0);
    EXPECT_FALSE(ui().messages().isEmpty());
    // Building from the same choice again gives the same text, which must stand in the log uncut.
    const QString sql = BuildSelection(c, BrowserColumns::current()).sql;
    EXPECT_TRUE(allLogged().contains(sql)) << allLogged().toStdString();
}

// Holds two contractors and no invoices, so each test adds the rows it corrects, deletes or
// counts.
class BrowserEdits : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(1, QStringLiteral("Alfa"));
        contractor(2, QStringLiteral("Beta"));
    }
    // The result is dereferenced unchecked, so the key must belong to an existing row.
    InvoiceRow read(qint64 key) { return *payments::browser::ReadInvoiceRow(dm().IBDatabaseZORV(), key); }
    // Adds the register's counterpart of a settlement item. The two are matched by hand: pass the
    // same number and date as the item. The payment form starts at 1, so any other value later
    // shows that a correction reached the register.
    void registerDocument(const char* table, int rej, const QString& numfak, const QDate& date) {
        insert(QString::fromLatin1(table), {{"NR_PACZKI", ++nextPackage_},
                                            {"REJ", rej},
                                            {"KOD", 1},
                                            {"NUMFAK", numfak},
                                            {"DATA_FAKTURY", date},
                                            {"TERM_ZAPL", date.addDays(14)},
                                            {"JAKPLACI", 1}});
    }
    // Looks the document up by number alone, so a test should keep its numbers unique within the
    // table.
    qint64 registerPaymentForm(const char* table, const QString& numfak) {
        return scalar(QStringLiteral("SELECT JAKPLACI FROM ") + QString::fromLatin1(table) +
                      QStringLiteral(" WHERE NUMFAK='") + numfak + u'\'')
            .toInt();
    }
};

// Corrects one row twice. The first correction touches only the amount, the second only the
// payment form and the contractor, so each effect on the register and the logs can be traced to
// its cause.
TEST_F(BrowserEdits, CorrectionIsLoggedFirstAndReachesTheRegisterOnlyForTermsAndForm) {
    // Long enough to push the log entry past its limit of 100 characters.
    const QString longNumber = QStringLiteral("FZ/2024/000123/ODDZIAL/PÓŁNOC/77");
    const qint64 key = item(1, 1, longNumber, d(2, 10), "1230.50", "200.00", {{"KOD2", 5}});
    registerDocument("REJZAK", 1, longNumber, d(2, 10));
    const InvoiceRow old = read(key);

    // Only the amount: the register stays as it was.
    InvoiceRow e = old;
    e.value = core::Decimal(1300, 0);
    ASSERT_TRUE(payments::browser::SaveCorrection(old, e, QStringLiteral("200.00"), true));
    EXPECT_EQ(column(key, "WARTOSC"), QStringLiteral("1300.0000"));
    EXPECT_EQ(column(key, "WCZYTANO"), QStringLiteral("3"));
    EXPECT_EQ(registerPaymentForm("REJZAK", longNumber), 1);
    const QStringList first = logged(QStringLiteral("WINDYKACJE"));
    ASSERT_EQ(first.size(), 1);
    // The entry describes the row before the correction, with trailing zeros dropped (1230.50
    // becomes 1230.5) and eight blanks for the missing receipt date. The text up to the due date
    // is already 101 characters, so the cut takes the last digit of its year and both codes.
    const QString expected =
        (QStringLiteral("Popr fa:") + longNumber + QStringLiteral(" bylo: W=1230.5  Z=200  DF=") +
         d(2, 10).toString(QStringLiteral("dd.MM.yy")) + QStringLiteral("  DZ=        ") +
         QStringLiteral("  TZ=") + d(2, 24).toString(QStringLiteral("dd.MM.yy")) +
         QStringLiteral("  KOD=1  KOD2=5"))
            .left(100);
    EXPECT_EQ(first.first(), expected.trimmed());
    EXPECT_TRUE(logged(QStringLiteral("ZAPLATY inny kod")).isEmpty());

    // Only the payment form and another contractor: the purchase register follows.
    const InvoiceRow now = read(key);
    e = now;
    e.paymentForm = 3;
    e.code = 2;
    ASSERT_TRUE(payments::browser::SaveCorrection(now, e, QStringLiteral("200.00"), true));
    EXPECT_EQ(registerPaymentForm("REJZAK", longNumber), 3);
    EXPECT_EQ(column(key, "KOD"), QStringLiteral("2"));
    // The new code comes first, then the previous one. The payment appears twice, as the text
    // handed to SaveCorrection and, in brackets, as a number.
    EXPECT_EQ(logged(QStringLiteral("ZAPLATY inny kod")),
              QStringList{QStringLiteral("zmiana kodu: jest 2, bylo 1, zaplata: 200.00(200)")});
}

TEST_F(BrowserEdits, NewRowsTakeTheirPeriodByKindAndAreCheckedInOrder) {
    InvoiceRow r;
    r.kind = 0;
    r.number = QString();
    r.code = 0;
    // The same row is carried through the steps, and each change cures the refusal before it. That
    // fixes the order of the checks: kind, number, contractor. An empty text means the row is
    // accepted.
    const std::vector<std::pair<std::function<void(InvoiceRow&)>, QString>> steps = {
        {[](InvoiceRow&) {}, QStringLiteral("Nie jest wybrany rodzaj faktury")},
        {[](InvoiceRow& x) { x.kind = 1; }, QStringLiteral("Nie jest wprowadzony nr faktury")},
        {[](InvoiceRow& x) { x.number = QStringLiteral("Z/9"); },
         QStringLiteral("Nie jest wprowadzony kod kontrahenta")},
        {[](InvoiceRow& x) { x.code = 1; }, QString()},
    };
    for (const auto& [change, refusal] : steps) {
        change(r);
        EXPECT_EQ(payments::browser::NewInvoiceRefusal(r), refusal);
    }
    ui().clear();
    InvoiceRow empty;
    empty.kind = 0;
    // Saving runs the same check by itself: it shows the refusal, returns 0 instead of a key and
    // leaves the table empty.
    EXPECT_EQ(payments::browser::SaveNewInvoice(empty, true), 0);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie jest wybrany rodzaj faktury")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), 0);

    // Invoice and receipt fall in different months on purpose, because the period of a purchase
    // follows the receipt (February) and that of a sale the invoice date (January).
    r.invoiceDate = d(1, 30);
    r.receiptDate = d(2, 2);
    r.value = core::Decimal(12345, 2);
    const qint64 purchase = payments::browser::SaveNewInvoice(r, true);
    ASSERT_NE(purchase, 0);
    r.kind = 2;
    r.number = QStringLiteral("FV/9");
    const qint64 sale = payments::browser::SaveNewInvoice(r, true);
    ASSERT_NE(sale, 0);
    const QStringList listed =
        rows(QStringLiteral("SELECT NUMFAK, ROKMC, ROBR, FV, NR_PACZKI, NR_PACZKI2, DATA_DWP, WARTOSC, "
                            "OPERATOR FROM ZAPLATY"),
             [](const fb::Query& q) {
                 QStringList f;
                 // The bound must match the nine columns of the query above.
                 for (int i = 0; i < 9; ++i)
                     f << q.field(i).toString().trimmed();
                 return f.join(u'|');
             });
    const QString dwp = d(2, 2).toString(QStringLiteral("dd.MM.yyyy"));
    // The second placeholder is used twice: NR_PACZKI and NR_PACZKI2 both hold the key that
    // SaveNewInvoice returned.
    EXPECT_EQ(
        listed,
        (QStringList{
            QStringLiteral("FV/9|%1|2|1|%2|%2|%3|123.4500|SYSDBA").arg(period(1)).arg(sale).arg(dwp),
            QStringLiteral("Z/9|%1|1|1|%2|%2|%3|123.4500|SYSDBA").arg(period(2)).arg(purchase).arg(dwp)}));
    EXPECT_TRUE(logged(QStringLiteral("WINDYKACJE"))
                    .contains(QStringLiteral("Zalożenie faktury:Z/9 Data fa:") +
                              core::FormatDateDMY(d(1, 30)) + QStringLiteral(" Wart=123.45 KOD=1")));
}

// Kind, contractor and number are all filled in, so the row passes the checks for missing fields
// and the failure comes from the server. The caller sees the same 0 as for a refusal, with one
// message.
TEST_F(BrowserEdits, AFailedNewRowIsReportedAndWritesNothing) {
    InvoiceRow r;
    r.kind = 2;
    r.code = 1;
    r.invoiceDate = d(1, 30);
    // Longer than the column holds: the server refuses the insert.
    r.number = QString(60, u'X');
    ui().clear();
    EXPECT_EQ(payments::browser::SaveNewInvoice(r, true), 0);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), 0);
}

TEST_F(BrowserEdits, OnlyRowsZeroToTheCentAreDeleted) {
    // WARTOSC keeps four decimals, so 0.004 is stored as it is and counts as zero only once
    // rounded to the cent. 0.01 is the smallest value that must be kept.
    const qint64 zero = item(1, 2, QStringLiteral("FV/0"), d(3, 1), "0.004", "0");
    const qint64 other = item(1, 2, QStringLiteral("FV/1"), d(3, 1), "0.01", "0");
    ui().clear();
    EXPECT_FALSE(payments::browser::DeleteZeroRow(other));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Tego rekordu nie można wykasować !!")});
    // Queued only after the refused call, so the Yes goes to the confirmation of the real
    // deletion.
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(payments::browser::DeleteZeroRow(zero));
    EXPECT_EQ(column(zero, "NUMFAK"), QStringLiteral("(none)"));
    EXPECT_EQ(column(other, "NUMFAK"), QStringLiteral("FV/1"));
    // One entry in all: the refused deletion leaves no trace in the log.
    EXPECT_EQ(
        logged(QStringLiteral("WINDYKACJE")),
        QStringList{
            QStringLiteral("Skasowano rekord z wartoscia=0 i zaplata=0   KOD=1 NUMFAK:FV/0 DATA_FAKTURY:") +
            core::FormatDateShort(d(3, 1))});
}

TEST_F(BrowserEdits, WithoutTheRightNothingIsWritten) {
    // A zero row could otherwise be deleted, so its refusal below can come only from the missing
    // right.
    const qint64 zero = item(1, 2, QStringLiteral("FV/0"), d(3, 1), "0", "0");
    const InvoiceRow old = read(zero);
    ordinaryOperator();
    right("P_105", 0);
    InvoiceRow e = old;
    e.value = core::Decimal(5, 0);
    // A copy of a valid row under a new number, so that no field check stops it before the right
    // is asked for.
    InvoiceRow fresh = old;
    fresh.number = QStringLiteral("FV/NEW");
    ui().clear();
    EXPECT_FALSE(payments::browser::SaveCorrection(old, e, QStringLiteral("0"), true));
    EXPECT_EQ(payments::browser::SaveNewInvoice(fresh, true), 0);
    EXPECT_FALSE(payments::browser::DeleteZeroRow(zero));
    EXPECT_EQ(ui().messages().size(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY")), 1);
    EXPECT_EQ(column(zero, "WARTOSC"), QStringLiteral("0.0000"));
    EXPECT_TRUE(logged(QStringLiteral("WINDYKACJE")).isEmpty());
    // The same correction succeeds once the right is back, which shows that the refusal above was
    // not due to its arguments. The old values still fit, since nothing was written in between.
    right("P_105", 1);
    EXPECT_TRUE(payments::browser::SaveCorrection(old, e, QStringLiteral("0"), true));
}

} // namespace
} // namespace paymentstest
