// The payments report for a period: which payments each choice selects, in
// which order, and the printouts by contractors and by payment documents
// compared with reviewed texts, their totals against the database's sums.
#include "tests/payments/period/PeriodFixture.h"

#include "tests/support/report/ReportTestUtil.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using payments::PeriodPaymentChoices;

namespace periodpayments {
namespace {

// Five payments chosen so that each filter separates them: two sales of contractor 10 in different
// cash registers, one purchase of contractor 20, and two rows that must stay out, one for its FV
// of 10 and one for its date.
class PeriodPaymentsSelection : public PeriodPaymentsTest {
protected:
    void SetUp() override {
        PeriodPaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        // Only this contractor has a flat number and a bank account, so the printout shows both
        // address forms: "Długa 5 m 2" here and "Krótka 7" for the other.
        contractor(
            10, "Alfa",
            {{"MIEJSCE", "Łódź"}, {"ULICA", "Długa"}, {"NR_DOMU", "5"}, {"NR_LOKALU", "2"}, {"GRUPA", "G1"}});
        contractor(20, "Beta",
                   {{"MIEJSCE", "Kraków"}, {"ULICA", "Krótka"}, {"NR_DOMU", "7"}, {"GRUPA", "G2"}});
        insert("REJESTRY", {{"REJ", 1}, {"NAZWA", "Kasa główna"}, {"TYP", "K"}});
        insert("REJESTRY", {{"REJ", 2}, {"NAZWA", "Bank PKO"}, {"TYP", "K"}});
        insert("BENEF", {{"KOD", 10}, {"KONTO", "11 1111"}, {"NAZWABANKU", "Bank A"}});
        // A sales invoice of February paid on the period's last day.
        pay({10, "F1", d(2, 10), d(2, 20), "0", "100.00", P2, 2, 1, "KP/1"},
            {{"NETTO", testsupport::dec("0")}, {"PODATEK", testsupport::dec("0")}});
        // An archived sales payment in another register, with tax.
        pay({10, "F2", d(3, 5), d(3, 19), "123.00", "50.00", d(3, 10), 2, 2, "KP/2"},
            {{"WSK_ARCH", 9},
             {"NETTO", testsupport::dec("100.00")},
             {"PODATEK", testsupport::dec("23.00")},
             {"TRASA", 5}});
        // A purchase paid in the period.
        pay({20, "F3", d(3, 1), d(3, 15), "70.00", "70.00", d(3, 12), 1, 1, "KW/1"});
        // An invoice to a receipt, and a payment after the period: never listed.
        pay({20, "P4", d(3, 2), d(3, 2), "30.00", "30.00", d(3, 15), 2, 1, "KP/3"}, {{"FV", 10}});
        // Paid on 1 April, one day after the period, as the counterpart to F1, which is paid on
        // its last day.
        pay({20, "F5", d(3, 2), d(3, 2), "40.00", "40.00", d(4, 1), 2, 1, "KP/4"});
    }
};

// The expected rows are compared as a list, so the order counts as much as the selection.
TEST_F(PeriodPaymentsSelection, EachChoiceSelectsItsPaymentsInOrder) {
    const QStringList fields{"KOD", "NUMFAK", "ZAPLATA"};
    struct Case {
        const char* name;
        std::function<void(PeriodPaymentChoices&)> set;
        QStringList expected;
    };
    // Side 0 selects purchases, 1 sales and 2 both. By payment documents, F3 moves ahead of F2
    // because it was paid in cash register 1 and F2 in register 2. A code range from 15 with no
    // upper end leaves contractor 20, and the group "G2 " is found despite its trailing blank.
    const std::vector<Case> cases{
        {"sales, archived and last-day payments",
         [](PeriodPaymentChoices&) {},
         {"10 F1 100.00", "10 F2 50.00"}},
        {"purchase", [](PeriodPaymentChoices& c) { c.side = 0; }, {"20 F3 70.00"}},
        {"both kinds, receipts left out",
         [](PeriodPaymentChoices& c) { c.side = 2; },
         {"10 F1 100.00", "10 F2 50.00", "20 F3 70.00"}},
        {"by payment documents",
         [](PeriodPaymentChoices& c) { c.side = 2, c.layout = 1; },
         {"10 F1 100.00", "20 F3 70.00", "10 F2 50.00"}},
        {"due-date order", [](PeriodPaymentChoices& c) { c.sort = 2; }, {"10 F1 100.00", "10 F2 50.00"}},
        {"code range",
         [](PeriodPaymentChoices& c) { c.side = 2, c.contractors = 1, c.codeFrom = "15"; },
         {"20 F3 70.00"}},
        {"chosen contractors",
         [](PeriodPaymentChoices& c) { c.side = 2, c.contractors = 2, c.contractorList = {10}; },
         {"10 F1 100.00", "10 F2 50.00"}},
        {"chosen groups",
         [](PeriodPaymentChoices& c) { c.side = 2, c.contractors = 3, c.groupList = {"G2 "}; },
         {"20 F3 70.00"}},
        {"cash registers",
         [](PeriodPaymentChoices& c) { c.side = 2, c.cashRegisters = {2}; },
         {"10 F2 50.00"}},
        {"invoice registers", [](PeriodPaymentChoices& c) { c.invoiceRegisters = {3}; }, {}},
        {"payment forms",
         [](PeriodPaymentChoices& c) { c.side = 2, c.paymentForms = {1}; },
         {"10 F1 100.00", "10 F2 50.00", "20 F3 70.00"}},
        {"routes", [](PeriodPaymentChoices& c) { c.routes = {5}; }, {"10 F2 50.00"}},
        {"routes sorted",
         [](PeriodPaymentChoices& c) { c.side = 2, c.routes = {5}, c.sortByRoute = true; },
         {"10 F2 50.00"}},
    };
    for (const Case& k : cases) {
        // Each case starts from sales with all else at its default, so a case that needs purchases
        // as well has to set the side itself.
        PeriodPaymentChoices c = choices(1);
        k.set(c);
        EXPECT_EQ(run(c, fields), k.expected) << k.name;
    }
}

// A quote inside a group or currency symbol would end a literal if the value were pasted into the
// SQL. The text must not contain the values, and running the statement shows that it is still
// valid and simply finds nothing.
TEST_F(PeriodPaymentsSelection, ValuesNeverBecomeStatementText) {
    PeriodPaymentChoices c = choices(2);
    c.contractors = 3;
    c.groupList = {"'--"};
    c.currency = true;
    c.currencySymbol = "E'R";
    const receivables::InvoiceStatement st = payments::PeriodPaymentsStatement(c);
    EXPECT_FALSE(st.sql.contains(QStringLiteral("'--"))) << st.sql.toStdString();
    EXPECT_FALSE(st.sql.contains(QStringLiteral("E'R"))) << st.sql.toStdString();
    EXPECT_EQ(run(c, {"NUMFAK"}), QStringList());
}

TEST_F(PeriodPaymentsSelection, CodeRangeThatIsNoNumberIsNamed) {
    PeriodPaymentChoices c = choices(1);
    c.contractors = 1;
    // Only the upper bound is filled in, so the message has to name that field and quote what was
    // typed. A number there gives an empty string, which means no objection.
    c.codeTo = "12a";
    EXPECT_EQ(payments::CheckCodeRange(c),
              QStringLiteral("Pole \"Do kodu\" musi zawierać liczbę całkowitą, a zawiera \"12a\"."));
    c.codeTo = "99";
    EXPECT_EQ(payments::CheckCodeRange(c), QString());
}

// The amounts of the line that starts with the caption, in cents.
QList<qint64> amountsOf(const QString& text, const QString& caption) {
    // Only the first line with the caption counts, and the result is empty if there is none, so a
    // missing total fails the comparison.
    QList<qint64> out;
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(caption)) {
            // A blank before three more digits belongs to the same number: "1 234.50" is one
            // amount, 123450 cents.
            static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?: \\d{3})*\\.\\d{2}"));
            // The search starts behind the caption, so digits in the caption are not taken for
            // amounts.
            for (auto it = amount.globalMatch(line.mid(caption.size())); it.hasNext();)
                out << reporttest::centsOf(it.next().captured());
            return out;
        }
    return out;
}

// Compares the grand total with sums the database makes itself, so an error in the report's own
// adding shows up even where the layout is right.
TEST_F(PeriodPaymentsSelection, ContractorPrintoutOfBothKinds) {
    PeriodPaymentChoices c = choices(2);
    c.bankAccount = true;
    const QString text = printText(c, {"Zapłaty z rejestrów: 1 Kasa główna"});
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("contractors_both.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("ZOBOWIĄZANIA i NALEŻNOŚCI")));
    EXPECT_TRUE(text.contains(QStringLiteral("WYKAZ ZAPŁAT W OKRESIE 01.03.YYYY - 31.03.YYYY")));
    EXPECT_TRUE(text.contains(QStringLiteral("Długa 5 m 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Krótka 7\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Konto bankowe:11 1111 Bank A")));
    // Each total is the database's sum: value, payment, tax, net.
    const QStringList sums =
        rows(QStringLiteral("SELECT SUM(WARTOSC), SUM(ZAPLATA), SUM(PODATEK), SUM(NETTO) FROM ZAPLATY "
                            "WHERE DATA_ZAPL BETWEEN :A AND :B AND FV <> 10"),
             [](const fb::Query& q) {
                 // Turns the four sums into cents, joined by blanks, the same form the printed
                 // amounts get below.
                 QStringList s;
                 for (int i = 0; i < 4; ++i)
                     s << QString::number(reporttest::centsOf(testsupport::money(q.field(i))));
                 return s.join(u' ');
             },
             {{"A", P1}, {"B", P2}});
    QStringList printed;
    for (qint64 v : amountsOf(text, QStringLiteral("OGÓŁEM")))
        printed << QString::number(v);
    EXPECT_EQ(printed.join(u' '), sums.value(0));
}

TEST_F(PeriodPaymentsSelection, DocumentPrintoutGroupsRegistersAndDocuments) {
    const QString text = printText(choices(2, 1));
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("documents_both.txt")));
    // Value 0 + 123.00 + 70.00 = 193.00 and payments 100.00 + 50.00 + 70.00 = 220.00, in cents.
    EXPECT_EQ(amountsOf(text, QStringLiteral("OGÓŁEM")), (QList<qint64>{19300, 22000}));
    // Cash register 1 holds the documents KP/1 and KW/1, register 2 holds KP/2: two register
    // totals and three document totals.
    EXPECT_EQ(text.count(QStringLiteral("RAZEM REJESTR")), 2);
    EXPECT_EQ(text.count(QStringLiteral("SUMA DOWODU")), 3);
}

TEST_F(PeriodPaymentsSelection, CurrencyReportPrintsTheCurrencyAndItsSums) {
    fb::Database& db = dm().IBDatabaseZORV();
    // Changed in a transaction of its own, which has to be finished before printText() opens its
    // read-only one.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE ZAPLATY SET SYM_WAL = 'EUR', WART_WALUTA = WARTOSC / 4, "
                           "ZAPLATA_WALUTA = ZAPLATA / 4, KURS = 4, KURS_ZAPLATA = 4.1, ROZNICA_KURS = 1.5 "
                           "WHERE NUMFAK IN ('F1', 'F2')"));
    });
    PeriodPaymentChoices c = choices(1);
    c.currency = true;
    c.currencySymbol = QStringLiteral("EUR");
    const QString text = printText(c);
    EXPECT_TRUE(reporttest::matchesReference(text, QStringLiteral("contractors_currency.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("ZAPŁATA EUR")));
    // Value, payment, value and payment in the currency, exchange difference.
    EXPECT_EQ(amountsOf(text, QStringLiteral("OGÓŁEM")), (QList<qint64>{12300, 15000, 3075, 3750, 300}));
    // Both sales rows are in EUR, so another symbol has to leave the selection empty.
    c.currencySymbol = QStringLiteral("USD");
    EXPECT_EQ(run(c, {"NUMFAK"}), QStringList());
}

} // namespace
} // namespace periodpayments
