// The repairs of the settlement diagnostics over the rows their checks list.
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "payments/diagnostics/SettlementDiagnostics.h"
#include "platform/data/DataSet.h"
#include "tests/payments/diagnostics/DiagnosticsFixture.h"

namespace diagnosticstest {
namespace {

using namespace payments::diagnostics;

// Each test seeds ledger lines, register invoices and ZAPLATY items, then checks what a repair did
// with them. A check fills the shared result, the repair takes its work from that result
// (CopyPayer takes a packet number instead), and the test compares the items in the table and the
// rows left in the result. A check therefore has to run before its repair, and the seeding before
// the check. Running the check again reads the database afresh and shows whether the disagreement
// is really gone.
class Repairs : public DiagnosticsTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    void checkCash() { CheckCashPayments(db(), result, {}); }
    // Rows come in KLUCZ order, so a copy written by a repair is expected after the item it was
    // made from. The number is pasted into the SQL text as it stands, so it must hold no
    // apostrophe.
    QStringList items(const QString& numfak) {
        return read(
            QStringLiteral("SELECT KOD, KOD2, WARTOSC, ZAPLATA, KOMP_ZAPL, KOMPUTER, FANO, ROKMC, DOW_ZAPL, "
                           "NR_KASY, NRKPKW FROM ZAPLATY WHERE NUMFAK = '") +
            numfak + QStringLiteral("' ORDER BY KLUCZ"));
    }
    // Checks refill this set and RepairPayment works on its current row, so a test must place the
    // cursor with locate() or next() before repairing a chosen row.
    data::DataSet result;
};

// Each case: the line and the items of its invoice before the repair, what
// the items are afterwards and whether the row left the result.
TEST_F(Repairs, APaymentGoesOntoItsInvoice) {
    struct Case {
        const char* name;
        Line line;
        std::vector<Item> before;
        QStringList after;
        // Both the expected return value of RepairPayment and whether the row leaves the result;
        // the two must agree.
        bool settled;
    };
    const QString p3 = period(3);
    // The expected texts follow the column order of items(). In the first case 100 is paid against
    // 250: WARTOSC stays 250.00, ZAPLATA becomes 100.00, and DOW_ZAPL "10-KP/1" joins the line's
    // register 10 with its document KP/1. The copy in the second case has WARTOSC 0.00, so the
    // invoice still totals 250 while its payments total 350. In the third case 20 March less 50
    // days falls in late January, so the item of 1 March is within reach.
    const std::vector<Case> cases{
        {"an unpaid item takes the payment",
         {.numfak = "FV/1", .ma = "100"},
         {{.numfak = "FV/1", .value = "250"}},
         {"501|0|250.00|100.00|987|0|0|" + p3 + "|10-KP/1|10|RK/3"},
         true},
        {"a paid item gets a copy carrying the payment",
         {.numfak = "FV/2", .ma = "100"},
         {{.numfak = "FV/2", .value = "250", .paid = "250", .kasa = 11, .paidDay = 2}},
         {"501|0|250.00|250.00|0|0|0|" + p3 + "||11|",
          "501|0|0.00|100.00|987|987|0|" + p3 + "|10-KP/1|10|RK/3"},
         true},
        {"an item dated after the line's date less 50 days is found",
         {.numfak = "FV/3", .invoicedDay = 20, .ma = "30"},
         {{.numfak = "FV/3", .invoicedDay = 1, .value = "30"}},
         {"501|0|30.00|30.00|987|0|0|" + p3 + "|10-KP/1|10|RK/3"},
         true},
        {"a line of no amount writes nothing",
         {.numfak = "FV/4"},
         {{.numfak = "FV/4", .value = "30"}},
         {"501|0|30.00|0.00|0|0|0|" + p3 + "||0|"},
         false},
        {"a purchase pays its debit",
         {.robr = 1, .numfak = "Z/1", .wn = "40"},
         {{.robr = 1, .numfak = "Z/1", .value = "40"}},
         {"501|0|40.00|40.00|987|0|0|" + p3 + "|10-KP/1|10|RK/3"},
         true},
    };
    // All cases are seeded before the single check, so their rows share one result. This works
    // because every case has its own invoice number, by which its row and items are found.
    for (const Case& c : cases) {
        line(c.line);
        for (const Item& i : c.before)
            item(i);
    }
    checkCash();
    // One row per case, the line without an amount included.
    ASSERT_EQ(result.fetchedCount(), static_cast<int>(cases.size()));
    for (const Case& c : cases) {
        // Moves the cursor to the row of this case; rows settled by earlier cases have already
        // left the result.
        ASSERT_TRUE(result.locate(QStringLiteral("NUMFAK"), {c.line.numfak})) << c.name;
        EXPECT_EQ(RepairPayment(writer(), result), c.settled) << c.name;
        EXPECT_EQ(items(c.line.numfak), c.after) << c.name;
        // A settled row can no longer be located, so the expectation is the reverse of the settled
        // flag.
        EXPECT_EQ(result.locate(QStringLiteral("NUMFAK"), {c.line.numfak}), !c.settled) << c.name;
    }
    EXPECT_EQ(ui().messages(), QStringList());
    // The loop only showed rows leaving the set in memory; this run proves that the written
    // payments satisfy the check as well.
    checkCash();
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), QStringList{"FV/4"});
}

// With no item to pay, the repair writes a new one, yet returns false and keeps the row, marking
// it with WSK 1. False therefore does not by itself mean that nothing was written.
TEST_F(Repairs, AnInvoiceWithoutItemsGetsANewOneAndStaysListed) {
    line({.numfak = "PP/7", .ma = "15"});
    line({.robr = 1, .numfak = "Z/8", .wn = "15", .received = d(2, 27)});
    checkCash();
    ASSERT_EQ(result.fetchedCount(), 2);
    EXPECT_FALSE(RepairPayment(writer(), result));
    // The first row is still in the result, so the cursor has to be moved on by hand.
    result.next();
    EXPECT_FALSE(RepairPayment(writer(), result));
    EXPECT_EQ(rowsOf(result, {"NUMFAK", "WSK"}), (QStringList{"PP/7|1", "Z/8|1"}));
    // FANO 5 for "PP/"; a purchase is of the month it was received.
    const QString station = QString::number(core::ParamStore().StationNumber);
    EXPECT_EQ(items(QStringLiteral("PP/7")),
              QStringList{"501|0|0.00|15.00|777|" + station + "|5|" + period(3) + "|10-KP/1|10|RK/3"});
    // The line is invoiced in March but received on 27 February, so ROKMC is February's. WARTOSC
    // is 0.00 because the item carries only the payment of 15.
    EXPECT_EQ(items(QStringLiteral("Z/8")),
              QStringList{"501|0|0.00|15.00|777|" + station + "|6|" + period(2) + "|10-KP/1|10|RK/3"});
    EXPECT_EQ(
        read(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE NUMFAK = 'PP/7' AND NR_PACZKI = NR_PACZKI2 "
                            "AND NR_PACZKI > 0 AND DO_KASY = 'X' AND JAKPLACI = 1 AND FV = 1 AND REJ = 0")),
        QStringList{"1"});
    // The new items pay their lines: a second check lists neither.
    checkCash();
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), QStringList());
}

// The row that cannot be settled stands between two that can. The walk has to step past a row that
// stays without skipping the one that follows a row just removed.
TEST_F(Repairs, AllPaymentsAreRepairedRowByRow) {
    line({.numfak = "FV/1", .ma = "10"});
    item({.numfak = "FV/1", .value = "10"});
    line({.numfak = "FV/2"}); // nothing to pay
    item({.numfak = "FV/2", .value = "10"});
    line({.numfak = "FV/3", .ma = "30"});
    item({.numfak = "FV/3", .value = "30"});
    checkCash();
    RepairAllPayments(writer(), result);
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), QStringList{"FV/2"});
    EXPECT_EQ(result.recNo(), 0);
}

// The database itself refuses the update, so this covers the path where the repair finds its item
// but cannot write to it.
TEST_F(Repairs, AFailedWriteLeavesTheItemsAndTheRow) {
    line({.numfak = "FV/1", .ma = "100"});
    item({.numfak = "FV/1", .value = "250"});
    checkCash();
    // The exception must exist before the trigger that names it. The trigger fires on updates
    // only, so inserting items would still work.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_ZAPLATY 'Zapis zablokowany'"));
    exec(QStringLiteral("CREATE TRIGGER T_TEST_ZAPLATY FOR ZAPLATY BEFORE UPDATE AS BEGIN EXCEPTION "
                        "E_TEST_ZAPLATY; END"));
    EXPECT_FALSE(RepairPayment(writer(), result));
    EXPECT_EQ(items(QStringLiteral("FV/1")), QStringList{"501|0|250.00|0.00|0|0|0|" + period(3) + "||0|"});
    // WSK stays 0, unlike the row of an invoice without items, which is marked 1.
    EXPECT_EQ(rowsOf(result, {"NUMFAK", "WSK"}), QStringList{"FV/1|0"});
    // Asserted rather than expected, since front() below needs a message to read.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().front().contains(QStringLiteral("Zapis zablokowany")))
        << ui().messages().front().toStdString();
}

TEST_F(Repairs, MissingItemsAreWrittenForTheRegisterInvoices) {
    setting("JakWindykowacFaktury", 1, core::KindInteger);
    sale({.packet = 60, .numfak = "S/60", .value = "120", .platnik = 503});
    sale({.packet = 61, .numfak = "S/61", .value = "80"});
    purchase(
        {.packet = 62, .rej = 20, .numfak = "Z/62", .value = "50", .robr = 1, .receivedDay = 0, .month = 3});
    item({.kod = 502, .numfak = "X/1", .value = "40", .packet = 10}); // stays: not repaired
    CheckMissingInvoices(db(), result, QStringLiteral("S"), {});
    // S/60 and S/61 have no item and X/1 has no register invoice. The purchase Z/62 has no item
    // either, but the check for "S" leaves it out.
    ASSERT_EQ(result.fetchedCount(), 3);
    EXPECT_TRUE(AddMissingItems(writer(), result, QStringLiteral("S"), ReadCollectionSettings()));
    // The payer becomes the holder: S/60 was sold to 501 with payer 503, so KOD is 503 and the
    // buyer moves to KOD2. S/61 names no payer, so KOD stays 501 and KOD2 is 0.
    EXPECT_EQ(
        read(QStringLiteral("SELECT NUMFAK, KOD, KOD2, ROBR, WARTOSC, ZAPLATA, NR_PACZKI, ROKMC, DO_KASY, "
                            "DO_PRZEL FROM ZAPLATY WHERE NUMFAK STARTING WITH 'S/' ORDER BY NUMFAK")),
        (QStringList{"S/60|503|501|2|120.00|0.00|60|" + period(3) + "|X|X",
                     "S/61|501|0|2|80.00|0.00|61|" + period(3) + "|X|X"}));
    CheckMissingInvoices(db(), result, QStringLiteral("S"), {});
    EXPECT_EQ(rowsOf(result, {"NUMFAK", "OPIS"}), QStringList{"X/1|BRAK W REJESTRACH"});

    // A purchase is of the month of its receipt.
    exec(QStringLiteral("UPDATE REJZAK SET DATA_WPLYWU = '") + d(2, 26).toString(Qt::ISODate) +
         QStringLiteral("' WHERE NR_PACZKI = 62"));
    CheckMissingInvoices(db(), result, QStringLiteral("Z"), {});
    EXPECT_TRUE(AddMissingItems(writer(), result, QStringLiteral("Z"), {}));
    EXPECT_EQ(read(QStringLiteral("SELECT KOD, ROBR, ROKMC FROM ZAPLATY WHERE NUMFAK = 'Z/62'")),
              QStringList{"501|1|" + period(2)});
}

// One item per invoice keeps the value, and all remaining items end up under the packet of the
// register invoice. A surplus item that carries a payment or a transfer is kept with its value set
// to 0.00, so that record is not lost; a surplus item with neither is deleted.
TEST_F(Repairs, DuplicatesAreDeletedOrZeroedUnderTheInvoicesPacket) {
    purchase({.packet = 70, .rej = 20, .numfak = "Z/70", .value = "100", .robr = 1});
    // Read by key: unpaid under another packet, paid under the invoice's, unpaid under another.
    item({.robr = 1, .numfak = "Z/70", .value = "100", .packet = 71, .rej = 20});
    item({.robr = 1, .numfak = "Z/70", .value = "100", .paid = "50", .packet = 70, .rej = 20});
    item({.robr = 1, .numfak = "Z/70", .value = "100", .packet = 73, .rej = 20});
    // A transferred duplicate keeps its row too.
    purchase({.packet = 80, .rej = 20, .numfak = "Z/80", .value = "100", .robr = 1});
    item({.robr = 1, .numfak = "Z/80", .value = "100", .packet = 80, .rej = 20});
    item({.robr = 1, .numfak = "Z/80", .value = "100", .packet = 81, .rej = 20, .transfer = "P/1"});
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(3), {});
    // Three items of Z/70 and two of Z/80.
    ASSERT_EQ(result.fetchedCount(), 5);
    EXPECT_TRUE(RemoveDuplicateItems(writer(), result, QStringLiteral("Z")));
    // For Z/70 the item of packet 71 moves to 70 and keeps its 100.00, the paid one drops to 0.00
    // but keeps its 50.00, and the one of packet 73 is gone. The value again totals 100.
    EXPECT_EQ(
        read(QStringLiteral("SELECT NUMFAK, NR_PACZKI, WARTOSC, ZAPLATA FROM ZAPLATY WHERE ROBR = 1 ORDER BY "
                            "KLUCZ")),
        (QStringList{"Z/70|70|100.00|0.00", "Z/70|70|0.00|50.00", "Z/80|80|100.00|0.00",
                     "Z/80|80|0.00|0.00"}));
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(3), {});
    // Both invoices still have two items, so items zeroed by the repair no longer count as
    // duplicates.
    EXPECT_EQ(result.fetchedCount(), 0);
}

TEST_F(Repairs, ThePayerIsCopiedToTheItems) {
    sale({.packet = 90, .numfak = "S/90", .value = "10", .platnik = 503});
    item({.numfak = "S/90", .value = "10", .packet = 90});
    // The holder 501 moves to KOD2 and the payer 503 takes KOD.
    EXPECT_TRUE(CopyPayer(writer(), 90));
    EXPECT_EQ(read(QStringLiteral("SELECT KOD, KOD2 FROM ZAPLATY WHERE NR_PACZKI = 90")),
              QStringList{"503|501"});
    // Nothing was seeded under packet 91, so there is nothing to copy and the call reports false.
    EXPECT_FALSE(CopyPayer(writer(), 91));
    CheckPayers(db(), result, {});
    EXPECT_EQ(result.fetchedCount(), 0);
}

// One disagreement for each check: each check lists its own, the repairs
// mend them, and a second run of every check lists only what has no repair.
TEST_F(Repairs, EveryCheckListsItsDisagreementUntilRepaired) {
    // All the disagreements exist side by side before the first check, so a check that picked up a
    // row belonging to another would fail its list.
    sale({.packet = 200, .numfak = "FV/K1", .value = "100"});
    item({.numfak = "FV/K1", .value = "100", .packet = 200});
    line({.numfak = "FV/K1", .ma = "100"});                             // cash: no payment
    sale({.packet = 210, .numfak = "S/M1", .value = "60"});             // no item
    item({.kod = 502, .numfak = "X/R1", .value = "40", .packet = 211}); // no register invoice
    sale({.packet = 220, .numfak = "S/D1", .value = "50"});             // two items
    item({.numfak = "S/D1", .value = "50", .packet = 220});
    item({.numfak = "S/D1", .value = "50", .packet = 220});
    sale({.packet = 230, .numfak = "S/W1", .value = "80"}); // another value
    item({.numfak = "S/W1", .value = "70", .packet = 230});
    sale({.packet = 240, .numfak = "S/P1", .value = "30", .platnik = 503}); // the buyer holds it
    item({.numfak = "S/P1", .value = "30", .packet = 240, .kod2 = 501});

    const QString s = QStringLiteral("S");
    // The payer first: an item its payer does not hold is missing for him too.
    CheckPayers(db(), result, {});
    ASSERT_EQ(rowsOf(result, {"NUMFAK"}), QStringList{"S/P1"});
    EXPECT_TRUE(CopyPayer(writer(), 240));

    CheckMissingInvoices(db(), result, s, {});
    // WSK tells the two directions apart: 1 for an invoice without an item, 2 for an item without
    // an invoice. Only the first kind is repaired.
    ASSERT_EQ(rowsOf(result, {"NUMFAK", "WSK"}), (QStringList{"S/M1|1", "X/R1|2"}));
    EXPECT_TRUE(AddMissingItems(writer(), result, s, {}));

    checkCash();
    ASSERT_EQ(rowsOf(result, {"NUMFAK"}), QStringList{"FV/K1"});
    // Returns nothing to test; the second cash check below shows whether the payment was written.
    RepairAllPayments(writer(), result);

    CheckDuplicateInvoices(db(), result, s, period(3), period(3), {});
    ASSERT_EQ(rowsOf(result, {"NUMFAK"}), (QStringList{"S/D1", "S/D1"}));
    EXPECT_TRUE(RemoveDuplicateItems(writer(), result, s));

    // The values check reads the items of the register's own contractor: one
    // its payer holds shows there too.
    CheckInvoiceValues(db(), result, s, {});
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), (QStringList{"S/W1", "S/P1"}));
    EXPECT_EQ(ui().messages(), QStringList());

    // Second runs.
    CheckPayers(db(), result, {});
    EXPECT_EQ(result.fetchedCount(), 0);
    CheckMissingInvoices(db(), result, s, {});
    EXPECT_EQ(rowsOf(result, {"NUMFAK", "OPIS"}), QStringList{"X/R1|BRAK W REJESTRACH"});
    checkCash();
    EXPECT_EQ(result.fetchedCount(), 0);
    CheckDuplicateInvoices(db(), result, s, period(3), period(3), {});
    EXPECT_EQ(result.fetchedCount(), 0);
    CheckInvoiceValues(db(), result, s, {});
    // No repair was run for differing values, so the list is the same as before.
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), (QStringList{"S/W1", "S/P1"}));
}

} // namespace
} // namespace diagnosticstest
