// A currency payment moved onto the invoice it pays, and the lines of one
// invoice from the stock tables of its year.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "tests/receivables/payments/PaymentsFixture.h"

#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using receivables::contractor::AssignInvoiceNumber;
using receivables::contractor::NumberAssignment;

// Sets up an invoice and a payment that does not yet know it, then checks both places where the
// payment is recorded: ZAPLATY and the register BANKWAL.
class InvoiceNumberOfPayment : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        // The invoice of 1 000.00 EUR at 4.25, and a payment of 1 000.00 EUR
        // at 4.30 entered under a provisional number with its register line.
        row({.numfak = "FV/W/1",
             .invoiced = d(2, 1),
             .value = "4250",
             .fv = 7,
             .foreignValue = "1000",
             .rate = "4.25"});
        // The package number is given here instead of being left to the fixture, because the
        // register line below must carry the same 700. Both readers find their row by it, even
        // after the invoice number has changed.
        row({.numfak = "WPL/1",
             .invoiced = d(2, 20),
             .paid = "4300",
             .fv = 7,
             .foreignPaid = "1000",
             .paidOn = d(2, 20),
             .paidBy = "BW/1",
             .package = 700,
             .paymentRate = "4.30"});
        insert(QStringLiteral("BANKWAL"), {{"NR_PACZKI", 700},
                                           {"ROKMC", period(2)},
                                           {"REJ", 3},
                                           {"DATA", d(2, 20)},
                                           {"KOD", 12},
                                           {"NR_FAKTURY", "WPL/1"},
                                           {"WART_WALUTA", 1000},
                                           {"SYM_WAL", "EUR"}});
    }
    // The payment is named by its contractor, provisional number WPL/1 and payment date; only the
    // wanted invoice number differs between tests.
    NumberAssignment assign(const QString& number) {
        return AssignInvoiceNumber(zapis(), 12, number, QStringLiteral("WPL/1"), d(2, 20));
    }
    QStringList payment() {
        return read(QStringLiteral("SELECT TRIM(NUMFAK), ROZNICA_KURS, KURS, DATA_FAKTURY FROM ZAPLATY "
                                   "WHERE NR_PACZKI=700"));
    }
    QStringList registerLine() {
        return read(
            QStringLiteral("SELECT TRIM(NR_FAKTURY), ROZNICA_KURS, KURS_FA, DATA_FAKTURY FROM BANKWAL "
                           "WHERE NR_PACZKI=700"));
    }
};

// The payment is worth 4300 and the same 1000 EUR were invoiced at 4250, so the difference is 4250
// - 4300 = -50.00. Both rows must take over the invoice's number, its rate 4.25 and its date of 1
// February in place of 20 February.
TEST_F(InvoiceNumberOfPayment, DifferenceOnBothRows) {
    const NumberAssignment a = assign(QStringLiteral("FV/W/1"));
    EXPECT_EQ(a.result, NumberAssignment::Result::Done);
    EXPECT_EQ(a.difference.toString(), "-50.00");
    const QString date = d(2, 1).toString(QStringLiteral("dd.MM"));
    EXPECT_EQ(payment(), (QStringList{QStringLiteral("FV/W/1|-50.00|4.25|") + date}));
    EXPECT_EQ(registerLine(), (QStringList{QStringLiteral("FV/W/1|-50.00|4.25|") + date}));
}

// A number without an invoice is an ordinary outcome with its own result and message text, not a
// failure. The provisional number and the zero difference must still be there.
TEST_F(InvoiceNumberOfPayment, UnknownNumberWritesNothing) {
    const NumberAssignment a = assign(QStringLiteral("FV/X"));
    EXPECT_EQ(a.result, NumberAssignment::Result::NoInvoice);
    EXPECT_EQ(a.message, "Brak faktury FV/X");
    // Only the first two fields are compared, number and difference, as those show whether
    // anything was written.
    EXPECT_EQ(payment().first().section(u'|', 0, 1), "WPL/1|0.00");
    EXPECT_EQ(registerLine().first().section(u'|', 0, 0), "WPL/1");
}

// The trigger refuses every update of the register. The payment must then keep its old number and
// zero difference as well: the two updates belong together, and a payment moved without its
// register line would leave the books disagreeing.
TEST_F(InvoiceNumberOfPayment, FailingRegisterUpdateLeavesThePaymentUnwritten) {
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_BANKWAL 'rejestr zablokowany'"));
    exec(QStringLiteral("CREATE TRIGGER T_TEST_BANKWAL FOR BANKWAL BEFORE UPDATE AS BEGIN "
                        "EXCEPTION E_TEST_BANKWAL; END"));
    const NumberAssignment a = assign(QStringLiteral("FV/W/1"));
    EXPECT_EQ(a.result, NumberAssignment::Result::Failed);
    // The database's own text has to reach the user, so exactly one message is expected and its
    // wording is checked.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("rejestr zablokowany")));
    EXPECT_EQ(payment().first().section(u'|', 0, 1), "WPL/1|0.00");
}

class InvoiceContents : public PaymentsTest {
protected:
    // Gives back whether the invoice's lines could be opened. The transaction is kept in a member
    // because the dataset goes on reading through it after this returns.
    bool open(int kod, const QString& numfak, const QDate& date) {
        tr_ = std::make_unique<fb::Transaction>(dm().IBDatabaseZORV());
        tr_->start();
        return receivables::contractor::OpenInvoiceContents(ds_, dm().IBDatabaseZORV(), *tr_, kod, numfak,
                                                            date);
    }
    // Closes the dataset before ending its transaction, and both before the base class takes the
    // database away.
    void TearDown() override {
        ds_.close();
        if (tr_) tr_->end();
        PaymentsTest::TearDown();
    }
    data::DataSet ds_;
    std::unique_ptr<fb::Transaction> tr_;
};

// The tables carry the year in their names, so the invoice date decides which pair is read. The
// item name comes from KARTAS and the line from MAGA. B2 is inserted first but A1 is expected
// first, so the lines must come sorted by item; the line of contractor 13 must not appear.
TEST_F(InvoiceContents, LinesOfTheInvoiceYear) {
    const QString y = QString::number(year());
    insert(QStringLiteral("KARTAS") + y, {{"ASORT", "A1"}, {"NAZWA", "Mąka pszenna"}});
    insert(QStringLiteral("KARTAS") + y, {{"ASORT", "B2"}, {"NAZWA", "Cukier"}});
    for (auto [kod, asort, nr] : {std::tuple{12, "B2", "FV/7"}, {12, "A1", "FV/7"}, {13, "A1", "FV/8"}})
        insert(QStringLiteral("MAGA") + y, {{"KOD", kod},
                                            {"ASORT", asort},
                                            {"NUMFAK", nr},
                                            {"ILOSC", 2},
                                            {"CENA", testsupport::dec("10.5")},
                                            {"CENA_UPUST", testsupport::dec("10")},
                                            {"PROCENT_UPUSTU", testsupport::dec("4.76")},
                                            {"WARTOSC", 20},
                                            {"OPIS", "opis pozycji"}});
    ASSERT_TRUE(open(12, QStringLiteral("FV/7"), d(3, 1)));
    QStringList lines;
    // The price is read as display text, which turns 10.5 into 10.50, while the description is
    // read as a plain value.
    for (ds_.first(); !ds_.eof(); ds_.next())
        lines << ds_.text(QStringLiteral("ASORT")).trimmed() + u' ' +
                     ds_.text(QStringLiteral("NAZWA")).trimmed() + u' ' + ds_.text(QStringLiteral("CENA")) +
                     u' ' + ds_.value(QStringLiteral("OPIS")).toString();
    EXPECT_EQ(lines, (QStringList{"A1 Mąka pszenna 10.50 opis pozycji", "B2 Cukier 10.50 opis pozycji"}));
    // The description is fetched with the line but hidden as a column, so a grid does not show it
    // although its value can be read.
    EXPECT_FALSE(ds_.fieldByName(QStringLiteral("OPIS")).visible);

    // Each case must be turned down for a different reason: FV/8 exists but belongs to contractor
    // 13, the end of 2000 is refused by its date, and six years back there are no tables to ask.
    struct Case {
        const char* what;
        int kod;
        const char* nr;
        QDate date;
    } empty[] = {
        {"an invoice of another contractor", 12, "FV/8", d(3, 1)},
        {"the last day of 2000", 12, "FV/7", QDate(2000, 12, 31)},
        {"a year without stock tables", 12, "FV/7", QDate(year() - 6, 5, 5)},
    };
    for (const Case& c : empty) {
        EXPECT_FALSE(open(c.kod, QString::fromUtf8(c.nr), c.date)) << c.what;
        // The dataset was still open from the successful read, so this also shows that a refused
        // call does not leave the earlier invoice's lines behind.
        EXPECT_FALSE(ds_.active()) << c.what;
    }
}

} // namespace
} // namespace paymentstest
