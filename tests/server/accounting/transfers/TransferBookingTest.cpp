// Booking of transfer orders into a bank report.

#include "tests/support/transfers/TransfersFixture.h"

#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "server/accounting/TransferProcedures.h"

namespace testsupport {
namespace {

// Tests P_KSIEGUJPRZELEWY, which books executed transfer orders as documents of a bank report.
// SetUp switches the option on, creates the procedure for the year and adds a document pattern and
// contractor 7. A test then writes orders with transfer, may attach invoices with pays, and calls
// book, which posts to register 3 and report RB 1. The results are read from the ledger, the
// settlements, the monthly balances, the counter and the mark on the orders. One test holds the
// register's row from a second connection to check the locking.
class TransferBookingTest : public TransfersTest {
protected:
    void SetUp() override {
        TransfersTest::SetUp();
        if (HasFatalFailure()) return;
        // The option is set first, so it is already on when the procedure's text is built.
        core::setProfileOption(QStringLiteral("BooksTransferOrdersToReport"), true);
        recreate(server::transfers::P_KSIEGUJPRZELEWY(QString::number(year())));
        // The pattern yields numbers such as KW0012/3: symbol, counter with four digits, register.
        insert(QStringLiteral("DOK_KASY"),
               {{QStringLiteral("SYMBOL"), "KW"}, {QStringLiteral("WZOR"), "KW/LICZ4/REJ"}});
        insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), 7}, {QStringLiteral("NAZWA"), "ALFA SA"}});
    }
    // WCZYT_KASA 0 marks an order not yet booked, and the booking sets it to 1. NASZBANK defaults
    // to 1, the own account that book() asks for, so an order with 2 is passed over.
    void transfer(const char* number, const char* amount, const QDate& executed, int bank = 1) {
        insert(QStringLiteral("PRZELEWY"), {{QStringLiteral("NPRZEL"), number},
                                            {QStringLiteral("KOD"), 7},
                                            {QStringLiteral("KWOTA"), dec(amount)},
                                            {QStringLiteral("DATATRAN"), executed},
                                            {QStringLiteral("NASZBANK"), bank},
                                            {QStringLiteral("WCZYT_KASA"), 0}});
    }
    // NPRZEL ties the invoice to its order. Contractor, ROBR, number and date repeat those given
    // to item(), so that the payment reaches the right settlement.
    void pays(const char* number, const QString& numfak, int day, const char* amount) {
        insert(QStringLiteral("FADOPRZEL"), {{QStringLiteral("NPRZEL"), number},
                                             {QStringLiteral("KOD"), 7},
                                             {QStringLiteral("ROBR"), 1},
                                             {QStringLiteral("NUMFAK"), numfak},
                                             {QStringLiteral("DATA_FAKTURY"), d(3, day)},
                                             {QStringLiteral("KWOTA"), dec(amount)}});
    }
    // The orders are dated 20 March, the day passed as :DP, while :D is a day later. The account
    // 202-00000 becomes 202-00007 for contractor 7.
    void book() {
        call(QStringLiteral("EXECUTE PROCEDURE P_KSIEGUJPRZELEWY%1(:P, 3, :D, :DP, 'RB 1', 1, '202-00000')")
                 .arg(year()),
             {{QStringLiteral("P"), period(3)},
              {QStringLiteral("D"), d(3, 21)},
              {QStringLiteral("DP"), d(3, 20)}});
    }
    // Ledger lines as "LP NR_DOK KONTO WN MA WSK NUMFAK TYP_FK SYMBOL".
    QStringList ledger() {
        return rows(QStringLiteral("SELECT * FROM FK_%1").arg(year()), [](const fb::Query& q) {
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                .arg(q.field("LP_REJ").toInt())
                .arg(q.field("NR_DOK").toString(), q.field("KONTO").toString(), money(q.field("KWOTA_WN")),
                     money(q.field("KWOTA_MA")))
                .arg(q.field("WSK").toInt())
                .arg(q.field("NUMFAK").toString(), q.field("TYP_FK").toString(),
                     q.field("SYMBOL_DOK").toString());
        });
    }
};

// The booking continues the register's positions: it waits for the register
// row a save holds, as the writer's position routine does.
TEST_F(TransferBookingTest, BookingTakesTheRegisterRowLockFirst) {
    insert(QStringLiteral("REJESTRY"), {{QStringLiteral("REJ"), 3}, {QStringLiteral("NAZWA"), "BANK"}});
    transfer("P1", "100.00", d(3, 20));
    auto other = secondConnection();
    fb::Transaction saving(*other);
    // Asserted because without the row nothing would be locked, and the refusal expected below
    // could not come about.
    ASSERT_TRUE(
        fb::exists(*other, saving, QStringLiteral("SELECT REJ FROM REJESTRY WHERE REJ = 3 WITH LOCK")));
    fb::Database& db = dm().IBDatabaseZORV();
    // Waiting is switched off because the lock is released further down by this same thread; a
    // booking that waited would hang the test instead of failing at once.
    fb::TransactionOptions noWait;
    noWait.wait = false;
    const fb::Outcome refused = fb::tryInOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral(
                            "EXECUTE PROCEDURE P_KSIEGUJPRZELEWY%1(:P, 3, :D, :DP, 'RB 1', 1, '202-00000')")
                            .arg(year()),
                        {{QStringLiteral("P"), period(3)},
                         {QStringLiteral("D"), d(3, 21)},
                         {QStringLiteral("DP"), d(3, 20)}});
        },
        noWait);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.category, fb::ErrorCategory::LockConflict) << refused.error.toStdString();
    // The refused booking must leave no ledger lines, so those found after the rollback come from
    // the second attempt.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM FK_%1").arg(year()), [](const fb::Query&) {
                    return QString();
                }).isEmpty());
    saving.rollback();
    book();
    EXPECT_FALSE(rows(QStringLiteral("SELECT * FROM FK_%1").arg(year()), [](const fb::Query&) {
                     return QString();
                 }).isEmpty());
}

// P1 pays one invoice and becomes one line. P2 pays three, 150.00 + 50.00 - 20.00 = 180.00, and
// becomes a sum line without an account plus a line per invoice, under one position and document
// number. The negative F4 goes to the Ma side as 20.00.
TEST_F(TransferBookingTest, DocumentsLedgerLinesAndPayments) {
    // The counter stands at 11, so the two documents get 12 and 13. Its name joins symbol,
    // register and year, the form in which the booking looks for it.
    insert(QStringLiteral("LICZNIKDOK"), {{QStringLiteral("ROK"), year()},
                                          {QStringLiteral("NAZWA"), QStringLiteral("KW3_%1").arg(year())},
                                          {QStringLiteral("RDOK"), "KW"},
                                          {QStringLiteral("REJ"), 3},
                                          {QStringLiteral("LICZNIK"), 11}});
    item(7, 1, QStringLiteral("F1"), d(3, 1), "100.00", "0");
    item(7, 1, QStringLiteral("F2"), d(3, 2), "200.00", "50.00");
    item(7, 1, QStringLiteral("F3"), d(3, 3), "50.00", "0");
    item(7, 1, QStringLiteral("F4"), d(3, 4), "-20.00", "0");
    transfer("P1", "100.00", d(3, 20));
    pays("P1", QStringLiteral("F1"), 1, "100.00");
    transfer("P2", "180.00", d(3, 20));
    pays("P2", QStringLiteral("F2"), 2, "150.00");
    pays("P2", QStringLiteral("F3"), 3, "50.00");
    pays("P2", QStringLiteral("F4"), 4, "-20.00");
    transfer("P3", "10.00", d(3, 20), 2); // another own account
    book();
    EXPECT_EQ(ledger(), (QStringList{"1 KW0012/3 202-00007 100.00 0.00 0 F1 1 KW",
                                     "2 KW0013/3  180.00 0.00 5 SUMA WPL: 0 KW",
                                     "2 KW0013/3 202-00007 0.00 20.00 3 F4 1 KW",
                                     "2 KW0013/3 202-00007 150.00 0.00 3 F2 1 KW",
                                     "2 KW0013/3 202-00007 50.00 0.00 3 F3 1 KW"}));
    // F1, F3 and F4 had no payment and take it in their own row. F2 already holds 50.00, so its
    // 150.00 goes into a new row, with WARTOSC 0.00 to keep the invoice's value from counting
    // twice.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, WARTOSC, ZAPLATA, DOW_ZAPL, KOMP_ZAPL FROM ZAPLATY"),
                   [](const fb::Query& q) {
                       return QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(q.field("NUMFAK").toString(), money(q.field("WARTOSC")),
                                money(q.field("ZAPLATA")), q.field("DOW_ZAPL").toString())
                           .arg(q.field("KOMP_ZAPL").toInt());
                   }),
              (QStringList{"F1 100.00 100.00 3-RB 1 441", "F2 0.00 150.00 3-RB 1 441", "F2 200.00 50.00  0",
                           "F3 50.00 50.00 3-RB 1 441", "F4 -20.00 -20.00 3-RB 1 441"}));
    // The balance sums the invoice lines, 100.00 + 150.00 + 50.00 = 300.00 against 20.00. The sum
    // line of 180.00 has no account and stays out.
    EXPECT_EQ(rows(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA, TYP FROM FKMIES%1").arg(year()),
                   [](const fb::Query& q) {
                       return q.field("KONTO").toString() + u' ' + money(q.field("KWOTA_WN")) + u' ' +
                              money(q.field("KWOTA_MA")) + u' ' + q.field("TYP").toString();
                   }),
              QStringList{"202-00007 300.00 20.00 R"});
    // P3 stays at 0 because it belongs to the other own account.
    EXPECT_EQ(rows(QStringLiteral("SELECT NPRZEL, WCZYT_KASA FROM PRZELEWY"),
                   [](const fb::Query& q) {
                       return q.field("NPRZEL").toString() + u' ' + q.field("WCZYT_KASA").toString();
                   }),
              (QStringList{"P1 1", "P2 1", "P3 0"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LICZNIK FROM LICZNIKDOK")).toInt(), 13);
    // Taken transfers are not booked again.
    book();
    EXPECT_EQ(ledger().size(), 5);
}

// No counter exists when a case starts, so the booking creates one with the value 1. The yearly
// counter has TYPLICZ R; the monthly one adds 03 to its name and has M. An order without invoices
// still gives one ledger line.
TEST_F(TransferBookingTest, CounterAndLineNumberFollowTheReportSettings) {
    struct Case {
        const char* name;
        bool monthly;
        bool runOnAcrossDays;
        QString counter;
        QString line; // "LP NR_DOK"
    };
    const QString y = QString::number(year());
    const Case cases[] = {
        {"yearly counter, lines from 1", false, false, "KW3_" + y + " R 1", "1 KW0001/3"},
        {"monthly counter", true, false, "KW3_" + y + "03 M 1", "1 KW0001/3"},
        {"lines run on from earlier days", false, true, "KW3_" + y + " R 1", "6 KW0001/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the counter of the case before would go on to 2 and its settings would
        // still apply.
        for (const char* t : {"LICZNIKDOK", "PRZELEWY", "PARAMETRY"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec(QStringLiteral("DELETE FROM FK_%1").arg(year()));
        // Both settings are absent in the first case, which thus checks the defaults.
        if (c.monthly) fkSetting(QStringLiteral("METODANRKPKW"), 1);
        if (c.runOnAcrossDays) fkSetting(QStringLiteral("RODZAJRAPORTUKASOWEGO"), fb::Value());
        // A line of an earlier report of the month.
        insert(QStringLiteral("FK_%1").arg(year()), {{QStringLiteral("ROKMC"), period(3)},
                                                     {QStringLiteral("REJ"), 3},
                                                     {QStringLiteral("LP_REJ"), 5},
                                                     {QStringLiteral("DATA"), d(3, 2)},
                                                     {QStringLiteral("NR_DOWODU"), "RB 0"}});
        transfer("P1", "10.00", d(3, 20));
        book();
        EXPECT_EQ(rows(QStringLiteral("SELECT NAZWA, TYPLICZ, LICZNIK FROM LICZNIKDOK"),
                       [](const fb::Query& q) {
                           return QStringLiteral("%1 %2 %3")
                               .arg(q.field("NAZWA").toString(), q.field("TYPLICZ").toString())
                               .arg(q.field("LICZNIK").toInt());
                       }),
                  QStringList{c.counter});
        // The filter leaves out the seeded line, which belongs to RB 0. That line has position 5,
        // so the new one gets 6 when positions run on across days and 1 when they do not.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT LP_REJ, NR_DOK FROM FK_%1 WHERE NR_DOWODU = 'RB 1'").arg(year()),
                 [](const fb::Query& q) {
                     return QStringLiteral("%1 %2")
                         .arg(q.field("LP_REJ").toInt())
                         .arg(q.field("NR_DOK").toString());
                 }),
            QStringList{c.line});
    }
}

} // namespace
} // namespace testsupport
