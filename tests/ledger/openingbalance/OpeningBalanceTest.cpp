// The opening-balance entry: where typed amounts go, the line and its
// settlement row, refusals and a failing save; the list's deletions, the
// removal of settled accounts and invoices, and the missing-invoice list.
#include "ledger/openingbalance/OpeningBalance.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "ledger/openingbalance/OpeningBalanceList.h"
#include "platform/data/DataSet.h"
#include "tests/ledger/browser/BrowserFixture.h"

#include <gtest/gtest.h>

namespace browsertest {
namespace {

using namespace ledger::openingbalance;

// Test amounts are written in cents, so 100000 is 1000.00, and comparisons are exact.
core::Money zl(qint64 cents) {
    return core::Money::fromCents(cents);
}

TEST(OpeningBalanceAmounts, InvoiceValueAndPaymentGoToTheSideOfTheKind) {
    // A purchase value goes to credit and its payment to debit; a sale is the mirror image. A
    // negative amount changes side and loses its sign: a sale of -50.00 paid with -3.00 gives
    // debit 3.00 and credit 50.00. Another kind of document moves nothing.
    const struct {
        int kind;
        qint64 value, payment;
        qint64 debit, credit;
    } cases[] = {
        {PurchaseInvoice, 100000, 0, 0, 100000},      {PurchaseInvoice, -5000, 0, 5000, 0},
        {PurchaseInvoice, 0, 40000, 40000, 0},        {PurchaseInvoice, 0, -700, 0, 700},
        {SalesInvoice, 100000, 40000, 100000, 40000}, {SalesInvoice, -5000, -300, 300, 5000},
        {OtherDocument, 100000, 40000, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case needs a new entry, because an amount of zero leaves the sides as they are and
        // would keep those of the case before.
        Entry e;
        e.kind = c.kind;
        e.invoiceValue = zl(c.value);
        e.payment = zl(c.payment);
        // Where a case has both amounts they share a sign, so value and payment land on opposite
        // sides and neither call overwrites the other.
        e.ApplyInvoiceValue();
        e.ApplyPayment();
        EXPECT_EQ(e.debit, zl(c.debit)) << c.kind << ' ' << c.value << ' ' << c.payment;
        EXPECT_EQ(e.credit, zl(c.credit)) << c.kind << ' ' << c.value << ' ' << c.payment;
    }
    // A zero value leaves a typed amount alone.
    Entry e;
    e.kind = SalesInvoice;
    // The amount sits on the debit side, the one a sale's value would be written to, so an
    // overwriting with zero would show.
    e.debit = zl(123);
    e.ApplyInvoiceValue();
    EXPECT_EQ(e.debit, zl(123));
}

TEST(OpeningBalanceAmounts, OnlyAnInvoiceWithAValueOrPaymentHasASettlementContractor) {
    // The result is the contractor's number, or 0 for none. Either amount is enough, but the code
    // must be a number other than zero: "A12", "0" and an empty code all give 0, as does a
    // document that is no invoice.
    const struct {
        int kind;
        const char* code;
        qint64 value, payment;
        int expected;
    } cases[] = {
        {SalesInvoice, "12", 100, 0, 12}, {PurchaseInvoice, "12", 0, 100, 12},
        {OtherDocument, "12", 100, 0, 0}, {SalesInvoice, "12", 0, 0, 0},
        {SalesInvoice, "A12", 100, 0, 0}, {SalesInvoice, "0", 100, 0, 0},
        {SalesInvoice, "", 100, 0, 0},
    };
    for (const auto& c : cases) {
        Entry e;
        e.kind = c.kind;
        e.contractor = QString::fromLatin1(c.code);
        e.invoiceValue = zl(c.value);
        e.payment = zl(c.payment);
        EXPECT_EQ(e.SettlementContractor(), c.expected) << c.kind << ' ' << c.code;
    }
}

class OpeningBalance : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        core::ParamStore().StationNumber = 3;
    }
    // The four dates differ, so a date written to the wrong column shows: the settlement row must
    // carry day 1, the line days 2 and 20.
    Entry entry(int kind) const {
        Entry e;
        e.kind = kind;
        e.balanceDate = day(1);
        e.invoiceDate = day(2);
        e.entryDate = day(3);
        e.dueDate = day(20);
        return e;
    }
    // The start-of-month lines as "LP|KONTO|WN|MA|KOD|ROBR|NUMFAK|DATA_FAKTURY|TERM_ZAPL|NR_DOWODU".
    QStringList openingLines() {
        // Lines of register 0 come in order of position, which is the order of saving in these
        // tests. An empty field leaves two bars side by side, as for the line without an invoice
        // number.
        QStringList out;
        for (const accprocs::Row& r :
             rows(y("SELECT LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KOD, ROBR, NUMFAK, DATA_FAKTURY, TERM_ZAPL, "
                    "NR_DOWODU FROM FK_{Y} WHERE REJ = 0 ORDER BY LP_REJ")))
            out << QStringList{r["LP_REJ"], r["KONTO"],  r["KWOTA_WN"],     r["KWOTA_MA"],  r["KOD"],
                               r["ROBR"],   r["NUMFAK"], r["DATA_FAKTURY"], r["TERM_ZAPL"], r["NR_DOWODU"]}
                       .join(u'|');
        return out;
    }
    // ZAPLATY as "KOD|ROBR|NUMFAK|WARTOSC|ZAPLATA|DATA_ZAPL|DOW_ZAPL|NR_KASY".
    QStringList settlements() {
        // The whole table is read without a condition, so a settlement row written for the wrong
        // entry would also appear in the list.
        QStringList out;
        for (const accprocs::Row& r :
             rows(QStringLiteral("SELECT KOD, ROBR, NUMFAK, WARTOSC, ZAPLATA, DATA_ZAPL, DOW_ZAPL, NR_KASY "
                                 "FROM ZAPLATY ORDER BY KLUCZ")))
            out << QStringList{r["KOD"],     r["ROBR"],      r["NUMFAK"],   r["WARTOSC"],
                               r["ZAPLATA"], r["DATA_ZAPL"], r["DOW_ZAPL"], r["NR_KASY"]}
                       .join(u'|');
        return out;
    }
    // Writes a day of the test month the way the row texts show dates, for joining into the
    // expected lines.
    QString d(int dd) const { return day(dd).toString(QStringLiteral("dd.MM.yyyy")); }
};

TEST_F(OpeningBalance, EachKindWritesItsLineAndOnlyInvoicesWithAnAmountTheirSettlementRow) {
    // Kind 0 with a contractor typed: no settlement, no contractor, no invoice dates.
    Entry other = entry(OtherDocument);
    other.account = QStringLiteral("010");
    other.contractor = QStringLiteral("5");
    // A contractor and a value are set although the kind is no invoice, so the zero code and the
    // lack of a settlement row below come from the kind alone.
    other.invoiceValue = zl(5000);
    other.debit = zl(5000);
    // The answer is queued first, since ConfirmSave() asks its question before it returns.
    ui().answer(core::Answer::Yes);
    EXPECT_EQ(ConfirmSave(dm(), *zapis_, other), ConfirmOutcome::Saved);

    // Kind 2 with value 1000.00 and payment 400.00.
    Entry sale = entry(SalesInvoice);
    sale.account = QStringLiteral("200-00005");
    sale.contractor = QStringLiteral("5");
    sale.invoiceNumber = QStringLiteral("FS/1");
    sale.invoiceValue = zl(100000);
    sale.payment = zl(40000);
    // The two calls put 1000.00 on debit and 400.00 on credit. The other two entries skip them and
    // set the side directly, as when an amount is typed by hand.
    sale.ApplyInvoiceValue();
    sale.ApplyPayment();
    ui().answer(core::Answer::Yes);
    EXPECT_EQ(ConfirmSave(dm(), *zapis_, sale), ConfirmOutcome::Saved);
    // The entry keeps its dates and kind only.
    EXPECT_TRUE(sale.account.isEmpty());
    EXPECT_TRUE(sale.debit.isZero());
    // The kind and the dates survive a save while account and amounts are emptied, so a following
    // entry can be typed with the same ones.
    EXPECT_EQ(sale.kind, SalesInvoice);
    EXPECT_EQ(sale.invoiceDate, day(2));

    // Kind 1 with value and payment zero but an amount typed: a line only.
    Entry purchase = entry(PurchaseInvoice);
    purchase.account = QStringLiteral("201-00007");
    purchase.contractor = QStringLiteral("7");
    purchase.invoiceNumber = QStringLiteral("FZ/9");
    // With value and payment zero SettlementContractor() gives 0, so the line is written with code
    // 0 and zero dates although contractor 7 was typed. The invoice number is still kept.
    purchase.credit = zl(2500);
    ui().answer(core::Answer::Yes);
    EXPECT_EQ(ConfirmSave(dm(), *zapis_, purchase), ConfirmOutcome::Saved);

    // Day zero of the date type. Lines without a settlement contractor carry it in both the
    // invoice date and the due date.
    const QString zero = QStringLiteral("30.12.1899");
    // The sixth field is the kind of the entry: 0, 2 and 1 in the order saved. Only the sale has
    // its contractor code and its own dates.
    EXPECT_EQ(openingLines(),
              (QStringList{"1|010|50.00|0.00|0|0||" + zero + '|' + zero + "|BO",
                           "2|200-00005|1000.00|400.00|5|2|FS/1|" + d(2) + '|' + d(20) + "|BO",
                           "3|201-00007|0.00|25.00|0|1|FZ/9|" + zero + '|' + zero + "|BO"}));
    // The payment date is the balance date, day 1, not the invoice date, and the cash desk number
    // is 0.
    EXPECT_EQ(settlements(), QStringList{"5|2|FS/1|1000.00|400.00|" + d(1) + "|BO|0"});
    // Line and settlement row share the package; the payment is its own.
    EXPECT_EQ(scalar(y("SELECT COUNT(*) FROM ZAPLATY Z JOIN FK_{Y} F ON F.NR_PACZKI = Z.NR_PACZKI "
                       "WHERE Z.NR_PACZKI2 = Z.NR_PACZKI AND F.KONTO = '200-00005'"))
                  .toInt(),
              1);
    // Saving also adds the line's debit and credit to the account's turnover, which the deletion
    // tests further down see reduced again.
    EXPECT_EQ(turnover(QStringLiteral("200-00005")), QStringLiteral("1000.00|400.00"));
    EXPECT_EQ(turnover(QStringLiteral("201-00007")), QStringLiteral("0.00|25.00"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).value(0),
              QStringLiteral("Zapamiętac rekord ?"));
}

TEST_F(OpeningBalance, AnEntryWithoutAnAmountOrInvoiceNumberIsKeptAndNothingWritten) {
    // An amount is required of all kinds, a number only of invoices, and a number of spaces counts
    // as none. The entry that is no invoice needs just the amount, as the first entry of the test
    // above shows.
    const struct {
        int kind;
        qint64 debit;
        const char* number;
        const char* message;
    } cases[] = {
        {OtherDocument, 0, "", "Nie wprowadzono kwoty !!!"},
        {SalesInvoice, 0, "FS/1", "Nie wprowadzono kwoty !!!"},
        {PurchaseInvoice, 100, "", "Nie wprowadzono numeru faktury !!!"},
        {SalesInvoice, 100, "  ", "Nie wprowadzono numeru faktury !!!"},
    };
    for (const auto& c : cases) {
        // Clears the message of the case before, so the comparison below sees only this one.
        ui().clear();
        Entry e = entry(c.kind);
        e.account = QStringLiteral("200-00005");
        e.debit = zl(c.debit);
        e.invoiceNumber = QString::fromLatin1(c.number);
        // No answer is queued, as a refused entry is expected to give only its message.
        EXPECT_EQ(ConfirmSave(dm(), *zapis_, e), ConfirmOutcome::Refused);
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(c.message)});
        // A refusal leaves the typed fields in place, whereas a saved or discarded entry comes
        // back with its account emptied.
        EXPECT_EQ(e.account, QStringLiteral("200-00005"));
    }
    // "No" discards the typed line.
    Entry e = entry(OtherDocument);
    e.account = QStringLiteral("010");
    e.debit = zl(100);
    ui().answer(core::Answer::No);
    EXPECT_EQ(ConfirmSave(dm(), *zapis_, e), ConfirmOutcome::Discarded);
    EXPECT_TRUE(e.account.isEmpty());
    // Checked once at the end, this covers the four refused entries and the discarded one
    // together.
    EXPECT_TRUE(openingLines().isEmpty());
}

TEST_F(OpeningBalance, AFailingSaveOrAClosedMonthLeavesLineSettlementAndBalanceUntouched) {
    Entry sale = entry(SalesInvoice);
    sale.account = QStringLiteral("200-00005");
    sale.contractor = QStringLiteral("5");
    sale.invoiceNumber = QStringLiteral("FS/1");
    sale.invoiceValue = zl(100000);
    sale.debit = zl(100000);

    // The trigger lets only the insert of the settlement row fail. The line and the turnover have
    // to disappear with it, which shows that the three are written as one unit.
    run("CREATE EXCEPTION E_AWARIA 'awaria testowa'");
    run("CREATE TRIGGER T_AWARIA_ZAPLATY FOR ZAPLATY BEFORE INSERT AS BEGIN EXCEPTION E_AWARIA; END");
    // SaveLine() is called directly, without the question that ConfirmSave() puts first, so no
    // answer is queued.
    EXPECT_FALSE(SaveLine(dm(), *zapis_, sale));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("awaria testowa")))
        << ui().messages().first().toStdString();
    EXPECT_TRUE(openingLines().isEmpty());
    EXPECT_TRUE(settlements().isEmpty());
    // "-" is expected for an account nothing was ever saved to. It differs from "0.00|0.00", which
    // the deletion tests expect for an account whose lines were taken away.
    EXPECT_EQ(turnover(QStringLiteral("200-00005")), QStringLiteral("-"));
    // Without the trigger, the closed month is the only thing left that can stop the second
    // attempt with the same entry.
    run("DROP TRIGGER T_AWARIA_ZAPLATY");

    // Closed by another workstation after the window opened.
    closeMay();
    ui().clear();
    EXPECT_FALSE(SaveLine(dm(), *zapis_, sale));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(openingLines().isEmpty());
    EXPECT_EQ(turnover(QStringLiteral("200-00005")), QStringLiteral("-"));
}

class OpeningList : public OpeningBalance {
protected:
    void opening(const Line& l) {
        // Works on a copy because the argument is const. Whatever the caller gave, the register
        // becomes 0 and the document "BO", which is what makes the line an opening one.
        Line x = l;
        x.reg = 0;
        x.document = QStringLiteral("BO");
        line(x);
    }
    QStringList listed() {
        // Sorted by account, invoice and debit rather than by position, so the lists expected
        // after a deletion do not depend on numbering.
        QStringList out;
        for (const accprocs::Row& r : rows(y("SELECT KONTO, NUMFAK, KWOTA_WN, KWOTA_MA, TYP_FK FROM FK_{Y} "
                                             "WHERE REJ = 0 ORDER BY KONTO, NUMFAK, KWOTA_WN")))
            out << QStringList{r["KONTO"], r["NUMFAK"], r["KWOTA_WN"], r["KWOTA_MA"], r["TYP_FK"]}.join(u'|');
        return out;
    }
    // An invoice opened on the 2nd and paid on the 9th, another left open, an
    // account settled as a whole, and a line of another kind of the same invoice.
    void invoices() {
        // Amounts are in cents: 100.00 on debit here and 100.00 on credit in the next line, so
        // FS/1 nets to zero although its two invoice dates differ. The named fields must keep the
        // order in which the structure declares them.
        opening({.account = QStringLiteral("200-00005"),
                 .debit = 10000,
                 .position = 1,
                 .code = 5,
                 .invoice = QStringLiteral("FS/1"),
                 .invoiceDay = 2});
        opening({.account = QStringLiteral("200-00005"),
                 .credit = 10000,
                 .position = 2,
                 .code = 5,
                 .invoice = QStringLiteral("FS/1"),
                 .invoiceDay = 9});
        opening({.account = QStringLiteral("200-00005"),
                 .debit = 3000,
                 .position = 3,
                 .code = 5,
                 .invoice = QStringLiteral("FS/2")});
        // A owes 5.00 and B has 5.00 on credit. Neither invoice is settled by itself, but the
        // account as a whole is, which separates the two ways of deleting.
        opening({.account = QStringLiteral("201-00007"),
                 .debit = 500,
                 .position = 4,
                 .invoice = QStringLiteral("A")});
        opening({.account = QStringLiteral("201-00007"),
                 .credit = 500,
                 .position = 5,
                 .invoice = QStringLiteral("B")});
        // Inserted directly, with the amount in whole units, so 7 is 7.00. This line is not added
        // to the turnover: the test below expects 30.00 for the account, not 37.00.
        run("INSERT INTO FK_{Y} (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NUMFAK) "
            "VALUES (0, '{Y}.05', 0, 6, '200-00005', 7, 0, '2', 'FS/1')");
    }
};

TEST_F(OpeningList, SettledInvoicesOrAccountsGoWithTheirTurnoverWhateverTheirDates) {
    invoices();
    OpeningBalanceList list(dm());
    ASSERT_TRUE(list.LoadLines());
    // A typed answer is a value: nothing beyond the accounts it begins.
    EXPECT_EQ(list.DeleteSettledLines(*zapis_, SettledBy::Invoice, QStringLiteral("200' OR 1=1 --")), 0);
    EXPECT_EQ(listed().size(), 6);

    ui().clear();
    // The text is matched as the beginning of the account, so "200" reaches 200-00005. The result
    // counts invoices, not lines: two lines go and 1 is returned.
    EXPECT_EQ(list.DeleteSettledLines(*zapis_, SettledBy::Invoice, QStringLiteral("200")), 1);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Wykasowano 1 FAKTUR")});
    // Both halves of FS/1 are gone; the line of another kind stays.
    EXPECT_EQ(listed(), (QStringList{"200-00005|FS/1|7.00|0.00|2", "200-00005|FS/2|30.00|0.00|1",
                                     "201-00007|A|5.00|0.00|1", "201-00007|B|0.00|5.00|1"}));
    // The deletion takes 100.00 off both sides, so 130.00 and 100.00 become 30.00 and 0.00.
    EXPECT_EQ(turnover(QStringLiteral("200-00005")), QStringLiteral("30.00|0.00"));
    // The list shows the four remaining lines without another LoadLines() call.
    EXPECT_EQ(list.dataSet().recordCount(), 4);

    // By accounts: 201-00007 nets to zero over its two invoices, 200-00005 does not.
    ui().clear();
    // An empty text takes in all accounts. Account 200-00005 is thus looked at too, and stays
    // because 30.00 of it is open.
    EXPECT_EQ(list.DeleteSettledLines(*zapis_, SettledBy::Account, QString()), 1);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Wykasowano 1 KONT")});
    EXPECT_EQ(listed(), (QStringList{"200-00005|FS/1|7.00|0.00|2", "200-00005|FS/2|30.00|0.00|1"}));
    EXPECT_EQ(turnover(QStringLiteral("201-00007")), QStringLiteral("0.00|0.00"));

    // Refused in a closed month.
    closeMay();
    ui().clear();
    // A refusal returns -1, which keeps it apart from 0, the result when nothing settled was
    // found.
    EXPECT_EQ(list.DeleteSettledLines(*zapis_, SettledBy::Invoice, QString()), -1);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
}

TEST_F(OpeningList, DeletingALineTakesItsInvoiceOutOfTheSettlementsButKeepsOnePaidByCash) {
    // The key is kept so that the list can be placed on this very line before the deletion.
    const qint64 key = line({.account = QStringLiteral("200-00005"),
                             .debit = 10000,
                             .position = 1,
                             .reg = 0,
                             .package = 77,
                             .code = 5,
                             .invoice = QStringLiteral("FS/1")});
    line({.account = QStringLiteral("010"), .debit = 100, .position = 2, .reg = 0});
    // Three settlement rows share the package and the invoice number. This one, with contractor 5
    // and cash desk 0, is deleted. The next, from cash desk 4, stays with its 60.00 paid but its
    // value set to 0. The third belongs to contractor 6 and is left as it is.
    run("INSERT INTO ZAPLATY (NR_PACZKI, KOD, NUMFAK, WARTOSC, ZAPLATA, NR_KASY) VALUES (77, 5, 'FS/1', 100, "
        "0, 0)");
    run("INSERT INTO ZAPLATY (NR_PACZKI, KOD, NUMFAK, WARTOSC, ZAPLATA, NR_KASY) VALUES (77, 5, 'FS/1', 100, "
        "60, 4)");
    run("INSERT INTO ZAPLATY (NR_PACZKI, KOD, NUMFAK, WARTOSC, ZAPLATA, NR_KASY) VALUES (77, 6, 'FS/1', 100, "
        "0, 0)");
    OpeningBalanceList list(dm());
    ASSERT_TRUE(list.LoadLines());
    EXPECT_EQ(list.debitTotal(), zl(10100));
    // DeleteCurrentLine() acts on the row the data set stands on, so the line has to be found
    // first.
    ASSERT_TRUE(list.dataSet().locate(QStringLiteral("KLUCZ"), {fb::Value(key)}));
    // Two answers for two questions in order: the first deletes the line, the second takes its
    // invoice out of the settlements.
    ui().answer(core::Answer::Yes);
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(list.DeleteCurrentLine(*zapis_));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{QStringLiteral("Czy wykasować ten rekord ?"),
                           QStringLiteral("Czy wykasować też fakturę z windykacji")}));
    EXPECT_EQ(listed(), QStringList{"010||1.00|0.00|1"});
    EXPECT_EQ(turnover(QStringLiteral("200-00005")), QStringLiteral("0.00|0.00"));
    EXPECT_EQ(settlements(),
              (QStringList{"5|0|FS/1|0.00|60.00|<null>||4", "6|0|FS/1|100.00|0.00|<null>||0"}));
    // The total follows the deletion: 101.00 less 100.00 leaves 1.00.
    EXPECT_EQ(list.debitTotal(), zl(100));

    // A failing deletion is rolled back and shown.
    failOnLineDeletion();
    ui().clear();
    // One answer is enough here, because the line of account 010 has no invoice to ask about. It
    // is the only line left, so there is no need to locate it.
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(list.DeleteCurrentLine(*zapis_));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("awaria testowa")));
    EXPECT_EQ(listed().size(), 1);
    // The turnover still holds the 1.00, so the rollback covers the balance as well as the line.
    EXPECT_EQ(turnover(QStringLiteral("010")), QStringLiteral("1.00|0.00"));

    // A month closed meanwhile refuses it with its own message.
    closeMay();
    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(list.DeleteCurrentLine(*zapis_));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(OpeningList, TypedOrderAndConditionAreLoggedAndARefusedOneFallsBack) {
    invoices();
    OpeningBalanceList list(dm());
    const auto accounts = [&] {
        // Walks the data set from its first row to the end and gives "account/position", so one
        // list shows both the filter and the order. The walk moves the current row.
        QStringList out;
        data::DataSet& ds = list.dataSet();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KONTO")).toString().trimmed() + u'/' +
                       QString::number(ds.value(QStringLiteral("LP_REJ")).toInt());
        return out;
    };
    // LoadLines() is not called here: SortBy() fills the list itself. Descending accounts put
    // 201-00007 first, and its positions 4 and 5 follow in rising order.
    EXPECT_TRUE(list.SortBy(QStringLiteral("KONTO DESC, LP_REJ")));
    EXPECT_EQ(accounts().first(), QStringLiteral("201-00007/4"));
    EXPECT_TRUE(list.FilterBy(QStringLiteral("KONTO LIKE '201%'")));
    EXPECT_EQ(accounts(), (QStringList{"201-00007/4", "201-00007/5"}));

    // The column does not exist, so the statement fails. The result is false with one message, and
    // the list is filled again instead of staying empty.
    EXPECT_FALSE(list.FilterBy(QStringLiteral("KONTOX = 1")));
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_EQ(accounts().size(), 6); // no condition, the order kept
    EXPECT_EQ(accounts().first(), QStringLiteral("201-00007/4"));

    ui().clear();
    EXPECT_FALSE(list.SortBy(QStringLiteral("NIEMA")));
    EXPECT_EQ(ui().messages().size(), 1);
    // A refused order is replaced by the plain order by account, not by the typed one that worked
    // before.
    EXPECT_EQ(list.orderLine(), QStringLiteral("ORDER BY KONTO"));
    // Only the account is compared, since that order does not settle which line of the same
    // account comes first.
    EXPECT_EQ(accounts().first().left(9), QStringLiteral("200-00005"));
    // LIST with an empty separator joins the log entries without a gap, so the condition is found
    // whichever entry holds it.
    const QString log = scalar(QStringLiteral("SELECT LIST(OPIS, '') FROM COROBIL WHERE OPERACJA = '") +
                               TypedTextOperation() + u'\'')
                            .toString();
    EXPECT_TRUE(log.contains(QStringLiteral("KONTO LIKE '201%'"))) << log.toStdString();
}

TEST_F(OpeningList, MissingInvoicesAreThoseOfContractorAccountsTheSettlementsLack) {
    opening({.account = QStringLiteral("200-00005"),
             .debit = 100,
             .position = 1,
             .code = 5,
             .invoice = QStringLiteral("FS/1")});
    opening({.account = QStringLiteral("200-00005"),
             .debit = 100,
             .position = 2,
             .code = 5,
             .invoice = QStringLiteral("FS/2")});
    // The same number as the settled FS/1, but of contractor 6. It must be listed as missing,
    // because number and contractor count together.
    opening({.account = QStringLiteral("202-00006"),
             .debit = 100,
             .position = 3,
             .code = 6,
             .invoice = QStringLiteral("FS/1")});
    // This line and the next must not be listed although no settlement row has their numbers: one
    // is on account 300, the other on 200 with no contractor code.
    opening({.account = QStringLiteral("300"),
             .debit = 100,
             .position = 4,
             .code = 5,
             .invoice = QStringLiteral("FS/3")});
    opening(
        {.account = QStringLiteral("200"), .debit = 100, .position = 5, .invoice = QStringLiteral("FS/4")});
    run("INSERT INTO ZAPLATY (NR_PACZKI, KOD, NUMFAK, ROBR, WARTOSC) VALUES (1, 5, 'FS/1', 1, 1)");
    // The settlements are looked up by contractor and number.
    EXPECT_TRUE(dm().InvoiceNumberExists(4, QStringLiteral("5"), QStringLiteral("FS/1")));
    EXPECT_FALSE(dm().InvoiceNumberExists(4, QStringLiteral("6"), QStringLiteral("FS/1")));
    EXPECT_FALSE(dm().InvoiceNumberExists(4, QStringLiteral("5"), QStringLiteral("FS/2")));

    OpeningBalanceList list(dm());
    ASSERT_TRUE(list.LoadLines());
    // Placed on the second row on purpose: MissingInvoices() has to leave the list on the row
    // where it stood.
    ASSERT_TRUE(list.dataSet().moveTo(2));
    EXPECT_EQ(
        list.MissingInvoices(),
        (QStringList{"     Kontrahent  Nr faktury   ", "------------------------------",
                     "              5  FS/2                ", "              6  FS/1                "}));
    EXPECT_EQ(list.dataSet().recNo(), 2);
}

} // namespace
} // namespace browsertest
