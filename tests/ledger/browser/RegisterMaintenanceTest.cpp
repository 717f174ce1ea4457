// Batch work of the register browser: renumbering, the opening-balance
// compensation and the balancing reports.
#include "ledger/browser/RegisterMaintenance.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "tests/ledger/browser/BrowserFixture.h"

#include <gtest/gtest.h>

namespace browsertest {
namespace {

using namespace ledger::browser;

// Fixture for renumbering. Four lines of register 7 all start at position 9, so any new numbering
// comes from their dates, documents and invoices and not from earlier positions.
class Renumbering : public BrowserTest {
protected:
    // Lines written in an order none of the four follows.
    void mixed() {
        // A and C share the document date, and A and B share the invoice date. These ties show
        // whether the second key of an order is used: by date and document C (PK/2) comes before A
        // (PK/3), and by invoice B (F1) comes before A (F2).
        line({.account = QStringLiteral("A"),
              .position = 9,
              .document = QStringLiteral("PK/3"),
              .day = 5,
              .invoice = QStringLiteral("F2"),
              .invoiceDay = 3});
        line({.account = QStringLiteral("B"),
              .position = 9,
              .document = QStringLiteral("PK/1"),
              .day = 7,
              .invoice = QStringLiteral("F1"),
              .invoiceDay = 3});
        line({.account = QStringLiteral("C"),
              .position = 9,
              .document = QStringLiteral("PK/2"),
              .day = 5,
              .invoice = QStringLiteral("F3"),
              .invoiceDay = 1});
        line({.account = QStringLiteral("D"),
              .position = 9,
              .document = QStringLiteral("PK/0"),
              .day = 9,
              .invoice = QStringLiteral("F0"),
              .invoiceDay = 8});
        // Another register keeps its positions.
        line({.account = QStringLiteral("X"), .position = 9, .reg = 8});
    }
    // Reads register 7 by position and joins each account with its number, so "D1 B2 C3 A4" shows
    // the order and the numbering in one string.
    QString order() {
        QStringList out;
        for (const accprocs::Row& r :
             rows(y("SELECT KONTO, LP_REJ FROM FK_{Y} WHERE REJ = 7 ORDER BY LP_REJ")))
            out << r["KONTO"] + r["LP_REJ"];
        return out.join(u' ');
    }
};

// The cases run one after another on the same lines, so each order has to replace the numbers left
// by the one before. Numbering starts at 1 and has no gaps.
TEST_F(Renumbering, EachOrderNumbersTheLinesOneToN) {
    mixed();
    const struct {
        RenumberOrder order;
        const char* expected;
    } cases[] = {
        {RenumberOrder::Date, nullptr}, // A and C share the date: only the dates are fixed
        {RenumberOrder::Document, "D1 B2 C3 A4"},
        {RenumberOrder::DateDocument, "C1 A2 B3 D4"},
        {RenumberOrder::InvoiceDateNumber, "C1 B2 A3 D4"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(RenumberLines(*zapis_, 7, period(), c.order));
        const QString got = order();
        // For the order by date alone both placings of A and C are accepted, but B and D must
        // still be third and fourth.
        if (c.expected)
            EXPECT_EQ(got, QString::fromLatin1(c.expected)) << static_cast<int>(c.order);
        else
            EXPECT_TRUE(got == QStringLiteral("A1 C2 B3 D4") || got == QStringLiteral("C1 A2 B3 D4"))
                << got.toStdString();
    }
    // The line of register 8 still has the 9 it was written with.
    EXPECT_EQ(scalar(y("SELECT LP_REJ FROM FK_{Y} WHERE REJ = 8")).toInt(), 9);
}

// Goes through the operation as the user meets it: giving up, a completed run, an empty register,
// a cash register and finally a closed month.
TEST_F(Renumbering, TheOperationAsksRefusesCashRegistersAndClosedMonths) {
    mixed();
    int reloads = 0;
    // Counts how often the caller is asked to reload its list.
    const auto reload = [&] { ++reloads; };
    // "&5 REZYGNACJA" and "No" change nothing.
    ui().answer(core::Answer::Yes);
    // Choices count from 0, so 4 is the fifth button, which gives up after the first question was
    // already answered with "Yes".
    ui().answerChoice(4);
    EXPECT_FALSE(RenumberRegister(dm(), *zapis_, reload));
    ui().answer(core::Answer::No);
    EXPECT_FALSE(RenumberRegister(dm(), *zapis_, reload));
    EXPECT_EQ(order(), QStringLiteral("A9 B9 C9 D9"));
    EXPECT_TRUE(ui().messages().isEmpty());

    ui().answer(core::Answer::Yes);
    // The second choice is the order by document, as the result below shows.
    ui().answerChoice(1);
    EXPECT_TRUE(RenumberRegister(dm(), *zapis_, reload));
    EXPECT_EQ(order(), QStringLiteral("D1 B2 C3 A4"));
    // The two abandoned attempts did not call for a reload; the completed run did so once.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Renumeracja zakończona")});

    // An empty register ends the same way.
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (9, 'Pusty', 'D')");
    // The operation takes its register from the global state, so the test switches registers here
    // instead of passing a number.
    core::g().ActiveRegister = QStringLiteral("9");
    ui().clear();
    ui().answer(core::Answer::Yes);
    ui().answerChoice(0);
    EXPECT_TRUE(RenumberRegister(dm(), *zapis_, reload));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Renumeracja zakończona")});

    // Type 'K' makes register 8 a cash register, unlike the 'D' of register 9.
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (8, 'Kasa', 'K')");
    core::g().ActiveRegister = QStringLiteral("8");
    ui().clear();
    EXPECT_FALSE(RenumberRegister(dm(), *zapis_, reload));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Rejestru kasowego nie można renumerować !")});
    // The refusal comes before any question, so no answer is queued for this call.
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());

    closeMay();
    ui().clear();
    // Called directly, without the dialog, to show that the renumbering itself checks the month
    // and not just the operation around it.
    EXPECT_FALSE(RenumberLines(*zapis_, 7, period(), RenumberOrder::Date));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    // Register 7 still has the numbering by document from the completed run.
    EXPECT_EQ(order(), QStringLiteral("D1 B2 C3 A4"));
}

// Fixture for the compensation, which replaces the opening lines of register 0 with one line per
// account, contractor and invoice. The tests write opening lines, run the operation and read the
// register back as text.
class Compensation : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        core::g().ActiveRegister = QStringLiteral("0");
        // The work table TEMP_PSFK is kept apart by workstation, and the tests look for their
        // groups under this number.
        core::ParamStore().StationNumber = 3;
    }
    // Works on a copy and sets register 0 over whatever the caller gave, so these lines can't end
    // up among the month's ordinary entries.
    void opening(const Line& l) {
        Line x = l;
        x.reg = 0;
        line(x);
    }
    // Reads the opening lines by position, ten fields to a line. An empty invoice number leaves an
    // empty field, as in "1|010|0||100.00|40.00".
    QStringList opened() {
        QStringList out;
        for (const accprocs::Row& r :
             rows(y("SELECT LP_REJ, KONTO, KOD, NUMFAK, KWOTA_WN, KWOTA_MA, ROBR, "
                    "DATA_FAKTURY, NR_DOWODU, OPERATOR FROM FK_{Y} WHERE REJ = 0 ORDER BY LP_REJ")))
            out << QStringList{r["LP_REJ"],   r["KONTO"], r["KOD"],          r["NUMFAK"],    r["KWOTA_WN"],
                               r["KWOTA_MA"], r["ROBR"],  r["DATA_FAKTURY"], r["NR_DOWODU"], r["OPERATOR"]}
                       .join(u'|');
        return out;
    }
    // Queues one "Yes" for the operation's question. A test of the refusal has to call the
    // operation itself.
    bool compensate() {
        ui().answer(core::Answer::Yes);
        return CompensateOpeningBalance(dm(), *zapis_);
    }
};

// Both groups cancel out, 50.00 against 50.00 on 010 and 12.34 against 12.34 on one invoice. Such
// a group must vanish, not come back as a line with equal sums.
TEST_F(Compensation, GroupsThatNetToZeroLeaveNoLine) {
    opening({.account = QStringLiteral("010"), .debit = 5000, .position = 1});
    opening({.account = QStringLiteral("010"), .credit = 5000, .position = 2});
    opening({.account = QStringLiteral("200-00005"),
             .debit = 1234,
             .position = 3,
             .code = 5,
             .invoice = QStringLiteral("FS/1")});
    opening({.account = QStringLiteral("200-00005"),
             .credit = 1234,
             .position = 4,
             .code = 5,
             .invoice = QStringLiteral("FS/1")});
    // "No" changes nothing.
    ui().answer(core::Answer::No);
    // All four lines must still be there, so nothing is removed before the question is answered.
    EXPECT_FALSE(CompensateOpeningBalance(dm(), *zapis_));
    EXPECT_EQ(opened().size(), 4);
    ASSERT_TRUE(compensate());
    EXPECT_TRUE(opened().isEmpty());
    // Groups that cancel out don't stay in the work table either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_PSFK WHERE KOMPUTER = 3")).toInt(), 0);
}

// Covers groups that do leave a line: both sums kept, kind and date taken from settlements, half
// cents rounded, and other registers untouched.
TEST_F(Compensation, OneLinePerGroupWithBothSumsAndTheSettlementsKindAndLatestDate) {
    const QString d = day(10).toString(QStringLiteral("dd.MM.yyyy"));
    // 100.00 and 40.00 of one group.
    opening({.account = QStringLiteral("010"), .debit = 10000, .position = 1});
    // The sums are not netted. The new line carries 100.00 and 40.00, not a debit of 60.00.
    opening({.account = QStringLiteral("010"), .credit = 4000, .position = 2});
    // A customer's invoice whose settlements hold kinds 0 and 2.
    opening({.account = QStringLiteral("200-00005"),
             .debit = 30000,
             .position = 3,
             .code = 5,
             .invoice = QStringLiteral("FS/1"),
             .invoiceDay = 4});
    // Kind 0 with the earlier date. If this row were taken, the line would show kind 0 and 2
    // April.
    run("INSERT INTO ZAPLATY (NR_PACZKI, KOD, NUMFAK, ROBR, DATA_FAKTURY, WARTOSC) VALUES (1, 5, 'FS/1', 0, "
        "'{Y}-04-02', 1)");
    // Kind 2 with the later date. Both values appear in the result, in place of the line's own
    // invoice date of 4 May.
    run("INSERT INTO ZAPLATY (NR_PACZKI, KOD, NUMFAK, ROBR, DATA_FAKTURY, WARTOSC) VALUES (2, 5, 'FS/1', 2, "
        "'{Y}-04-20', 1)");
    // The same settlements do not touch an account outside "20".
    opening({.account = QStringLiteral("300"),
             .debit = 100,
             .position = 4,
             .code = 5,
             .invoice = QStringLiteral("FS/1"),
             .invoiceDay = 6});
    // Sums rounded to the cent halves away from zero, a negative one too.
    run("INSERT INTO FK_{Y} (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, NR_DOWODU, DATA, "
        "DATA_FAKTURY, NUMFAK, KOD) VALUES (0, '{Y}.05', 0, 5, '030', -2.675, 0, '1', 'BO', '{Y}-05-10', "
        "'{Y}-05-10', '', 0)");
    // Another month and register stay.
    line({.account = QStringLiteral("010"), .debit = 700, .position = 1, .reg = 7});
    ASSERT_TRUE(compensate());
    const QString april20 = QDate(year.toInt(), 4, 20).toString(QStringLiteral("dd.MM.yyyy"));
    // The new lines are numbered from 1 by account. Groups without an invoice or settlement date
    // carry the 10th, and 300 keeps its own invoice date, the 6th. On 030 the sum of -2.675
    // becomes -2.68.
    EXPECT_EQ(opened(), (QStringList{"1|010|0||100.00|40.00|0|" + d + "|STAN POCZ|JAN",
                                     "2|030|0||-2.68|0.00|0|" + d + "|STAN POCZ|JAN",
                                     "3|200-00005|5|FS/1|300.00|0.00|2|" + april20 + "|STAN POCZ|JAN",
                                     "4|300|5|FS/1|1.00|0.00|0|" +
                                         day(6).toString(QStringLiteral("dd.MM.yyyy")) + "|STAN POCZ|JAN"}));
    // The lines share one package; the workstation's groups stay in TEMP_PSFK.
    EXPECT_EQ(scalar(y("SELECT COUNT(DISTINCT NR_PACZKI) FROM FK_{Y} WHERE REJ = 0")).toInt(), 1);
    // Four groups for the four lines above, unlike the cancelled groups of the previous test,
    // which leave none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_PSFK WHERE KOMPUTER = 3")).toInt(), 4);
    // The line of register 7 has the same account, 010, but is neither deleted nor added to the
    // opening sum.
    EXPECT_EQ(scalar(y("SELECT COUNT(*) FROM FK_{Y} WHERE REJ = 7")).toInt(), 1);
    // The month's balances are rebuilt from the lines.
    EXPECT_EQ(scalar(y("SELECT KWOTA_WN0 FROM FKMIES{Y} WHERE KONTO = '010' AND ROKMC = '{Y}.05'")).toMoney(),
              core::Money::fromCents(10000));
}

// Two ways to be stopped, an error in the middle of the work and a closed month. Both must leave
// the two original lines as they were.
TEST_F(Compensation, AFailureOrAClosedMonthLeavesTheOpeningLines) {
    opening({.account = QStringLiteral("010"), .debit = 10000, .position = 1});
    opening({.account = QStringLiteral("010"), .credit = 4000, .position = 2});
    // Makes the deletion of register lines fail, the step in which the old opening lines would go.
    failOnLineDeletion();
    EXPECT_FALSE(compensate());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("awaria testowa")));
    EXPECT_EQ(opened().size(), 2);
    // Without the failing trigger the second refusal can come from the closed month alone.
    run("DROP TRIGGER T_AWARIA_FK");
    closeMay();
    ui().clear();
    EXPECT_FALSE(compensate());
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(opened().size(), 2);
}

// Fixture for the balancing reports. A test names the columns it wants, as the reports by document
// and by contractor and invoice are told apart by different ones.
class BalancingReport : public BrowserTest {
protected:
    QStringList shown(BalancePanel& p, const QStringList& columns) {
        QStringList out;
        data::DataSet& ds = p.dataSet();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            for (const QString& c : columns) {
                const fb::Value v = ds.value(c);
                // Amount columns are recognised by name and written as money with two decimals, so
                // 57 reads "57.00". Other columns are trimmed text. A new amount column under
                // another name would need adding here.
                row << (c.startsWith(QStringLiteral("KWOTA")) || c == QStringLiteral("ROZNICA")
                            ? v.toMoney().toString()
                            : v.toString().trimmed());
            }
            out << row.join(u'|');
        }
        return out;
    }
};

// Runs the plain report for each kind of account and then by contractor and invoice. Balanced
// documents stay in this list with 0.00.
TEST_F(BalancingReport, WithoutRatesEveryDocumentIsListedWithItsDifference) {
    // 'P' makes 990 an off-balance account. Accounts 100 and 200 get no row in this table here and
    // count as balance accounts.
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA, RO_KONTA) VALUES ('990', 'poza', 'P')");
    line({.account = QStringLiteral("100"),
          .debit = 10000,
          .document = QStringLiteral("PK/1"),
          .invoice = QStringLiteral("F1")});
    // This credit has no invoice number, which matters in the report by contractor and invoice
    // below.
    line({.account = QStringLiteral("200"), .credit = 10000, .document = QStringLiteral("PK/1")});
    line({.account = QStringLiteral("100"),
          .debit = 5000,
          .document = QStringLiteral("PK/2"),
          .code = 4,
          .invoice = QStringLiteral("F2")});
    // Adds 7.00 off balance to the 50.00 of PK/2, so the three kinds of account give 57.00, 50.00
    // and 7.00 for the same document.
    line({.account = QStringLiteral("990"), .debit = 700, .document = QStringLiteral("PK/2")});
    BalancePanel p(dm());
    const QStringList cols{"NR_DOWODU", "KWOTA_WN", "KWOTA_MA", "ROZNICA"};
    ASSERT_TRUE(p.BalanceReport(BalanceGrouping::Document, AccountKinds::All));
    EXPECT_EQ(shown(p, cols), (QStringList{"PK/1|100.00|100.00|0.00", "PK/2|57.00|0.00|57.00"}));
    ASSERT_TRUE(p.BalanceReport(BalanceGrouping::Document, AccountKinds::Balance));
    EXPECT_EQ(shown(p, cols), (QStringList{"PK/1|100.00|100.00|0.00", "PK/2|50.00|0.00|50.00"}));
    ASSERT_TRUE(p.BalanceReport(BalanceGrouping::Document, AccountKinds::OffBalance));
    // PK/1 has no off-balance line, so it is missing here instead of showing zeros.
    EXPECT_EQ(shown(p, cols), QStringList{"PK/2|7.00|0.00|7.00"});
    // By contractor and invoice: lines without a number are left out.
    ASSERT_TRUE(p.BalanceReport(BalanceGrouping::ContractorInvoice, AccountKinds::All));
    // F1 shows 100.00 although its document balances, because the credit side of PK/1 was left out
    // for want of an invoice number.
    EXPECT_EQ(shown(p, {"KOD", "NUMFAK", "ROZNICA"}), (QStringList{"0|F1|100.00", "4|F2|50.00"}));
}

// Here off-balance amounts are multiplied by their rate before the two sides are compared, and
// balanced documents drop out. The documents sit just on either side of a cent.
TEST_F(BalancingReport, WithRatesOffBalanceLinesCountAtTheirRateAndOnlyDifferencesShow) {
    run("INSERT INTO KONTA{Y} (KONTO, NAZWA, RO_KONTA) VALUES ('990', 'poza', 'P')");
    // Writes a line with the amounts and the rate as SQL text, since the cases need more than two
    // decimals. The invoice number is built from the document number, so both groupings should
    // find the same groups.
    const auto add = [&](const char* doc, const char* account, const char* wn, const char* ma,
                         const char* rate) {
        run(y(QStringLiteral(
                  "INSERT INTO FK_{Y} (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, KURS, "
                  "NR_DOWODU, DATA, TYP_FK, NUMFAK, KOD) VALUES (0, '{Y}.05', 7, 1, '%2', %3, %4, %5, "
                  "'%1', '{Y}-05-10', '1', 'F-%1', 1)")
                  .arg(QString::fromLatin1(doc), QString::fromLatin1(account), QString::fromLatin1(wn),
                       QString::fromLatin1(ma), QString::fromLatin1(rate))));
    };
    // 10.00 at 4.3215 is 43.22 (43.215 rounded half away from zero): balanced.
    add("PK/1", "990", "10", "0", "4.3215");
    // Account 200 is not off balance, so its 43.22 counts as it stands in spite of the rate of 0.
    add("PK/1", "200", "0", "43.22", "0");
    // Off by a cent after the conversion.
    add("PK/2", "990", "10", "0", "4.3214");
    // 10 at 4.3214 is 43.214, which rounds to 43.21 and leaves -0.01 against the credit of 43.22.
    add("PK/2", "200", "0", "43.22", "0");
    // Unbalanced without any rate.
    add("PK/3", "100", "5", "0", "0");
    // Apart by a thousandth only: the same to the cent.
    add("PK/5", "100", "10.0004", "0", "0");
    // The difference of 0.0004 disappears when rounded to the cent, so PK/5 must not be listed.
    add("PK/5", "200", "0", "10.0000", "0");
    // A converted negative half goes away from zero: -10 at 0.2675 is -2.68.
    add("PK/6", "990", "-10", "0", "0.2675");
    // No invoice number: left out.
    run("INSERT INTO FK_{Y} (KLUCZ, ROKMC, REJ, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, NR_DOWODU, DATA, TYP_FK) "
        "VALUES (0, '{Y}.05', 7, 1, '100', 9, 0, 'PK/4', '{Y}-05-10', '1')");
    BalancePanel p(dm());
    ASSERT_TRUE(p.BalanceAtRate(BalanceGrouping::Document));
    // The last column holds the amount before conversion: 10.00 for PK/2, -10.00 for PK/6 and 0.00
    // for PK/3, which has no off-balance line. PK/4 is absent in spite of its 9.00, so a missing
    // invoice number excludes a line from the grouping by document too.
    EXPECT_EQ(shown(p, {"NR_DOWODU", "KWOTA_WN", "KWOTA_MA", "ROZNICA", "KWOTA_WALUTA"}),
              (QStringList{"PK/2|43.21|43.22|-0.01|10.00", "PK/3|5.00|0.00|5.00|0.00",
                           "PK/6|-2.68|0.00|-2.68|-10.00"}));
    ASSERT_TRUE(p.BalanceAtRate(BalanceGrouping::ContractorInvoice));
    // The same three differences come back under contractor 1, each with the invoice number made
    // from its document.
    EXPECT_EQ(shown(p, {"KOD", "NUMFAK", "ROZNICA"}),
              (QStringList{"1|F-PK/2|-0.01", "1|F-PK/3|5.00", "1|F-PK/6|-2.68"}));
}

} // namespace
} // namespace browsertest
