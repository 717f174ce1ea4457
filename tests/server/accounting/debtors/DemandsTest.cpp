// Payment demands, balance confirmations and the smaller item lists.

#include "tests/support/debtors/DebtorsFixture.h"

#include "core/params/InstallationProfile.h"
#include "server/accounting/DebtorProcedures.h"

namespace testsupport {
namespace {

// Fills the demand table TEMP_WEZWA through the server's stored procedures and compares the rows
// with expected amounts, payments and interest; the last test reads balance confirmations instead.
// SetUp fixes the demand date and one interest rate, a test then writes invoice, correction and
// payment rows with item(), and demand() runs the procedure for login 5. What the run left is read
// back through demandRows() or a direct select on KOMPUTER. Expected interest comes from the
// server's own P_ODSETKI, so the demand date, the rate and the login number are shared by the
// helpers and the tests.
class DemandsTest : public DebtorsTest {
protected:
    QDate day; // the date of the demand, a Wednesday

    void SetUp() override {
        DebtorsTest::SetUp();
        if (HasFatalFailure()) return;
        day = weekday(d(6, 10), 3);
        // The rate starts on 1 January of the previous year, before the due dates used here, so a
        // single 11.50 % applies to the whole delay and the expected interest can be worked out by
        // hand.
        insert(QStringLiteral("STOPY"), {{QStringLiteral("DATA"), QDate(year() - 1, 1, 1)},
                                         {QStringLiteral("PROCENT"), dec("11.50")}});
    }
    // P_FADOWEZW2 for contractor 1 and login 5.
    void demand(int compensate, int secondDueDate = 0, int daysOff = 1) {
        // Contractor 1 and login 5 are fixed in the text, so the tests put the items to be
        // demanded on contractor 1 and look for the result under KOMPUTER = 5. K joins corrections
        // to their invoices, T goes by the second due date and W moves a due date past days off.
        call(QStringLiteral("EXECUTE PROCEDURE P_FADOWEZW2(1, :D, :M, 5, :K, :T, :W)"),
             {{QStringLiteral("D"), day},
              {QStringLiteral("M"), day.addDays(-1000)},
              {QStringLiteral("K"), compensate},
              {QStringLiteral("T"), secondDueDate},
              {QStringLiteral("W"), daysOff}});
    }
    QStringList demandRows() {
        return table(QStringLiteral("SELECT * FROM TEMP_WEZWA WHERE KOMPUTER = 5"),
                     {"KLUCZ", "NUMFAK", "TERM_ZAPL", "FANO", "WARTOSC", "ZAPLATA", "ODSETKI", "NUMPOFAK"});
    }
    // Asks the server for the interest at the demand date, so that rounding and the rate table
    // agree with the procedure under test. Should the query return no row, value(0) gives an empty
    // string and the comparison fails instead of crashing.
    QString interest(const char* amount, const QDate& due) {
        return rows(QStringLiteral("SELECT ODSETKI FROM P_ODSETKI(:D, :T, :A)"),
                    [](const fb::Query& q) { return money(q.field("ODSETKI")); },
                    {{QStringLiteral("D"), day},
                     {QStringLiteral("T"), due},
                     {QStringLiteral("A"), dec(amount)}})
            .value(0);
    }
};

TEST_F(DemandsTest, OverdueInvoiceWithPaymentAndInterest) {
    const QDate due = day.addDays(-7);
    // The invoice rows and their payment rows, as payments are written.
    item(1, 2, QStringLiteral("F1"), d(5, 2), "1000.00", "0", {{QStringLiteral("TERM_ZAPL"), due}});
    // The payment has the same number, date and due date as the invoice row, and the demand must
    // fold both into one row: value 1000.00, paid 400.00, interest on the remaining 600.00.
    item(1, 2, QStringLiteral("F1"), d(5, 2), "0", "400.00",
         {{QStringLiteral("TERM_ZAPL"), due}, {QStringLiteral("DATA_ZAPL"), day.addDays(-2)}});
    // Paid after the date of the demand: still owed at that date.
    item(1, 2, QStringLiteral("F2"), d(5, 3), "100.00", "0", {{QStringLiteral("TERM_ZAPL"), due}});
    // Dated one day after the demand, the payment must show as 0.00 and leave interest running on
    // the full 100.00.
    item(1, 2, QStringLiteral("F2"), d(5, 3), "0", "100.00",
         {{QStringLiteral("TERM_ZAPL"), due}, {QStringLiteral("DATA_ZAPL"), day.addDays(1)}});
    // Not yet due; of another contractor; settled.
    item(1, 2, QStringLiteral("F3"), d(5, 4), "70.00", "0", {{QStringLiteral("TERM_ZAPL"), day.addDays(1)}});
    item(2, 2, QStringLiteral("F4"), d(5, 4), "70.00", "0", {{QStringLiteral("TERM_ZAPL"), due}});
    item(1, 2, QStringLiteral("F5"), d(5, 4), "70.00", "70.00", {{QStringLiteral("TERM_ZAPL"), due}});
    demand(0);
    // Pins the helper to a figure worked out by hand before it serves as an expected value: 600.00
    // x 0.115 x 7 / 365 = 1.323, rounded to 1.32. Without this, a wrong P_ODSETKI could agree with
    // an equally wrong demand.
    ASSERT_EQ(interest("600", due), QStringLiteral("1.32")); // 600.00 x 11.50 % x 7 days
    const QString dueText = due.toString(Qt::ISODate);
    EXPECT_EQ(demandRows(),
              (QStringList{"1|F1|" + dueText + "|0|1000.00|400.00|1.32|",
                           "2|F2|" + dueText + "|0|100.00|0.00|" + interest("100", due) + "|"}));
    // A second run for the same login replaces its rows.
    demand(0);
    EXPECT_EQ(demandRows().size(), 2);
}

TEST_F(DemandsTest, DueDateMovesPastDaysOff) {
    const QDate saturday = weekday(d(5, 1), 6);
    struct Case {
        const char* name;
        bool mondayOff;
        int daysOff;
        QDate due;
    };
    // The first case moves although DNIWOLNE is empty, so Saturday and Sunday count as days off
    // without being listed there. With Monday listed too, the date goes three days on, to Tuesday;
    // with the switch at 0 it stays on Saturday.
    const Case cases[] = {
        {"Saturday to Monday", false, 1, saturday.addDays(2)},
        {"Monday off: to Tuesday", true, 1, saturday.addDays(3)},
        {"not moved", false, 0, saturday},
    };
    item(1, 2, QStringLiteral("F1"), d(4, 20), "500.00", "0", {{QStringLiteral("TERM_ZAPL"), saturday}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, or the Monday inserted for one would still be
        // there for the next.
        exec(QStringLiteral("DELETE FROM DNIWOLNE"));
        if (c.mondayOff) insert(QStringLiteral("DNIWOLNE"), {{QStringLiteral("DATA"), saturday.addDays(2)}});
        demand(0, 0, c.daysOff);
        // Interest must run from the moved date as well: an invoice due on Saturday and moved to
        // Monday bears two days less of it.
        EXPECT_EQ(
            table(QStringLiteral("SELECT * FROM TEMP_WEZWA WHERE KOMPUTER = 5"), {"TERM_ZAPL", "ODSETKI"}),
            QStringList{c.due.toString(Qt::ISODate) + u'|' + interest("500", c.due)});
    }
}

TEST_F(DemandsTest, CorrectionsAndSecondDueDate) {
    const QDate due = day.addDays(-7);
    const QString longNumber = QStringLiteral("FV/2024/06/000123/ODDZIAL-POLNOC1"); // 33 characters
    // Guards the literal itself: a shorter number would still pass below but would no longer show
    // that a number of this length reaches NUMPOFAK uncut.
    ASSERT_EQ(longNumber.size(), 33);
    item(1, 2, QStringLiteral("F1"), d(5, 2), "1000.00", "0", {{QStringLiteral("TERM_ZAPL"), due}});
    item(1, 2, QStringLiteral("K1"), d(5, 3), "-200.00", "0",
         {{QStringLiteral("TERM_ZAPL"), due},
          {QStringLiteral("FANO"), 2},
          {QStringLiteral("NUMPOFAK"), "F1"}});
    item(1, 2, QStringLiteral("K2"), d(5, 3), "-50.00", "0",
         {{QStringLiteral("TERM_ZAPL"), due},
          {QStringLiteral("FANO"), 2},
          {QStringLiteral("NUMPOFAK"), longNumber}});
    // Its second due date is still to come: not on a demand by the second date.
    item(1, 2, QStringLiteral("F6"), d(5, 2), "300.00", "0",
         {{QStringLiteral("TERM_ZAPL"), due}, {QStringLiteral("TERM_ZAPL2"), day.addDays(5)}});
    const QString dueText = due.toString(Qt::ISODate);
    const QString f1 = "|F1|" + dueText + "|0|1000.00|0.00|" + interest("1000", due) + "|";
    const QString f6 = "|F6|" + dueText + "|0|300.00|0.00|" + interest("300", due) + "|";
    // A correction stored with FANO 2 is expected with 0 in that column of the demand, and a
    // negative amount bears no interest. The invoice it corrects is named in the last column.
    const QString k1 = "|K1|" + dueText + "|0|-200.00|0.00|0.00|F1";
    const QString k2 = "|K2|" + dueText + "|0|-50.00|0.00|0.00|" + longNumber;
    // Without compensation every correction is a row of its own.
    demand(0);
    QStringList rows = demandRows();
    for (QString& r : rows)
        r = r.section(u'|', 1); // the numbering follows the server's order
    EXPECT_EQ(rows, (QStringList{f1.mid(1), f6.mid(1), k1.mid(1), k2.mid(1)}));
    // By the second due date F6 is not due yet.
    demand(0, 1);
    rows = demandRows();
    for (QString& r : rows)
        r = r.section(u'|', 1);
    EXPECT_EQ(rows, (QStringList{f1.mid(1), k1.mid(1), k2.mid(1)}));
}

// With compensation on, K1 gets no row of its own: 1000.00 less 200.00 leaves F1 at 800.00, and
// the interest is counted on that reduced sum.
TEST_F(DemandsTest, CompensatedCorrectionJoinsItsInvoice) {
    const QDate due = day.addDays(-7);
    item(1, 2, QStringLiteral("F1"), d(5, 2), "1000.00", "0", {{QStringLiteral("TERM_ZAPL"), due}});
    item(1, 2, QStringLiteral("K1"), d(5, 3), "-200.00", "0",
         {{QStringLiteral("TERM_ZAPL"), due},
          {QStringLiteral("FANO"), 2},
          {QStringLiteral("NUMPOFAK"), "F1"}});
    demand(1);
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WEZWA WHERE KOMPUTER = 5"),
                    {"NUMFAK", "WARTOSC", "ODSETKI"}),
              QStringList{"F1|800.00|" + interest("800", due)});
}

TEST_F(DemandsTest, DemandTouchesOnlyItsOwnLoginsRows) {
    // A row of another login with a null NUMPOFAK: the run for login 5 may neither delete it nor
    // turn the null into empty text.
    insert(QStringLiteral("TEMP_WEZWA"), {{QStringLiteral("KOMPUTER"), 9},
                                          {QStringLiteral("KLUCZ"), 1},
                                          {QStringLiteral("NUMFAK"), "X1"},
                                          {QStringLiteral("NUMPOFAK"), fb::Value()}});
    item(1, 2, QStringLiteral("F1"), d(5, 2), "1000.00", "0",
         {{QStringLiteral("TERM_ZAPL"), day.addDays(-7)}});
    demand(0);
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WEZWA WHERE KOMPUTER = 9"), {"NUMFAK", "NUMPOFAK"}),
              QStringList{"X1|"});
    // table() prints a null as empty text, so the row check above cannot tell the two apart and
    // the null needs a check of its own.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT NUMPOFAK FROM TEMP_WEZWA WHERE KOMPUTER = 9")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMPOFAK FROM TEMP_WEZWA WHERE KOMPUTER = 5")).toString(),
              QString());
    // Nothing overdue: nothing left for the login.
    exec(QStringLiteral("DELETE FROM ZAPLATY"));
    // A run that finds nothing must still clear the row of the run before it.
    demand(0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WEZWA WHERE KOMPUTER = 5")).toInt(), 0);
}

TEST_F(DemandsTest, CurrencyDemandAndTheReturningVariant) {
    const QDate due = day.addDays(-7);
    item(1, 2, QStringLiteral("E1"), d(5, 2), "430.00", "172.00",
         {{QStringLiteral("TERM_ZAPL"), due},
          {QStringLiteral("WART_WALUTA"), dec("100.00")},
          {QStringLiteral("ZAPLATA_WALUTA"), dec("40.00")},
          {QStringLiteral("SYM_WAL"), "EUR"}});
    const Columns params{{QStringLiteral("D"), day}, {QStringLiteral("M"), day.addDays(-1000)}};
    // The currency procedure takes value and payment from the currency columns, so interest is on
    // 100.00 - 40.00 = 60.00. The PLN variant below sees the same item as 430.00 - 172.00 =
    // 258.00, and it works under login 6 to keep the two results apart.
    call(QStringLiteral("EXECUTE PROCEDURE P_FADOWEZW2WAL(1, :D, :M, 5, 0, 0, 1)"), params);
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WEZWA WHERE KOMPUTER = 5"),
                    {"NUMFAK", "WARTOSC", "ZAPLATA", "ODSETKI"}),
              QStringList{"E1|100.00|40.00|" + interest("60", due)});
    // The variant that returns its rows leaves the first-pass rows in the table.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM P_FADOWEZW(1, :D, :M, 6, 0)"),
                    {"NUMFAK", "WARTOSC", "ZAPLATA", "ODSETKI"}, params),
              QStringList{"E1|430.00|172.00|" + interest("258", due)});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WEZWA WHERE KOMPUTER = 6")).toInt(), 1);
}

TEST_F(DemandsTest, PaymentMethodCarriedWhenTheInstallationAsks) {
    // The option has to be set before the procedure is created again, because it takes effect
    // through the procedure text built from it.
    core::setProfileOption(QStringLiteral("DemandsCarryPaymentMethod"), true);
    recreate(server::debtors::P_FADOWEZW2());
    const QDate due = day.addDays(-7);
    item(1, 2, QStringLiteral("F1"), d(5, 2), "1000.00", "400.00",
         {{QStringLiteral("TERM_ZAPL"), due}, {QStringLiteral("JAKPLACI"), 10}});
    item(1, 2, QStringLiteral("F2"), d(5, 2), "300.00", "100.00",
         {{QStringLiteral("TERM_ZAPL"), due}, {QStringLiteral("JAKPLACI"), 1}});
    demand(0);
    // Method 10: what was paid does not count on the demand.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM TEMP_WEZWA WHERE KOMPUTER = 5"),
                    {"NUMFAK", "JAKPLACI", "ZAPLATA"}),
              (QStringList{"F1|10|0.00", "F2|1|100.00"}));
}

TEST_F(DemandsTest, BalanceConfirmationSeenFromTheContractor) {
    // A purchase invoice (side 1) is expected in the ZAPLATA column and a sales invoice (side 2)
    // in WARTOSC. The last argument of the procedure picks the side, and 3 gives both.
    item(1, 1, QStringLiteral("Z1"), d(5, 2), "500.00", "0");
    item(1, 2, QStringLiteral("S1"), d(5, 2), "300.00", "300.00",
         {{QStringLiteral("DATA_ZAPL"), day.addDays(2)}});
    item(1, 2, QStringLiteral("S2"), day.addDays(3), "90.00", "0");
    const Columns at{{QStringLiteral("D"), day}};
    const QStringList cols{"ROBR", "NUMFAK", "WARTOSC", "ZAPLATA"};
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM P_FAPOTWSALDO(1, :D, 1)"), cols, at),
              QStringList{"1|Z1|0.00|500.00"});
    // Paid after the date: open at the date; dated after it: not there yet.
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM P_FAPOTWSALDO(1, :D, 2)"), cols, at),
              QStringList{"2|S1|300.00|0.00"});
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM P_FAPOTWSALDO(1, :D, 3)"), cols, at),
              (QStringList{"1|Z1|0.00|500.00", "2|S1|300.00|0.00"}));
}

} // namespace
} // namespace testsupport
