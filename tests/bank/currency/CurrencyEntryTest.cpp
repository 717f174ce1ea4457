// The choice of invoices, their settlement, the ledger lines and the save of
// a currency entry on a copy of the template.
#include "tests/bank/currency/EntryFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/db/Plans.h"
#include "platform/db/Statements.h"
#include "server/accounting/CurrencyRepair.h"
#include "tests/support/Plans.h"

#include <QFile>

namespace banktest {

using bank::Turnover;
using core::Decimal;
using testsupport::dec;

namespace {

// Test amounts are written as text and parsed, so a rate such as 4.315 reaches the checks as an
// exact decimal and not as a binary fraction.
Decimal D(const char* text) {
    return dec(text).toDecimal();
}

} // namespace

using CurrencyEntrySaveTest = CurrencyEntryTest;

// The list is built from settlement items, and one invoice may own several of them. The test holds
// three rules together: items sharing a number are added up, an invoice with a zero balance
// appears only on request, and the side narrows the list to sales or purchases.
TEST_F(CurrencyEntrySaveTest, OpenInvoicesAreSummedPerInvoiceAndSettledOnesLeftOut) {
    // 500 of the 1000 is already paid at 4.30, which is the 2150 PLN given here.
    invoice(2, "FV/1", 2, 10, "1000", "4.30", "2150", "500");
    // A later payment is stored as a second item of the same number with value 0. The expected
    // balance is therefore 1000 - 500 - 250 = 250 in currency and 4300 - 2150 - 1075 = 1075 in
    // PLN. The rates of the two items differ, and the list must show 4.31.
    item(kContractor, 2, QStringLiteral("FV/1"), d(2, 10), "0", "1075",
         {{QStringLiteral("ZAPLATA_WALUTA"), dec("250")}, {QStringLiteral("KURS"), dec("4.31")}});
    invoice(2, "FV/2", 2, 12, "300", "4.20", "1260", "300"); // paid
    invoice(1, "FZ/1", 2, 11, "100", "4.25");                // a purchase
    invoice(2, "FV/3", 2, 14, "50", "4.40");
    struct Case {
        // 2 lists the sales invoices and 1 the purchases; BothSides mixes them, and the expected
        // order then follows the days 10, 11 and 14, not the numbers.
        int side;
        bool showSettled;
        QStringList expected; // number, value, balance in currency and PLN, rate
    } cases[] = {
        {2, false, {"FV/1 1000.0000 250.0000 1075.0000 4.310000", "FV/3 50.0000 50.0000 220.0000 4.400000"}},
        {2,
         true,
         {"FV/1 1000.0000 250.0000 1075.0000 4.310000", "FV/2 300.0000 0.0000 0.0000 4.200000",
          "FV/3 50.0000 50.0000 220.0000 4.400000"}},
        {bank::BothSides,
         false,
         {"FV/1 1000.0000 250.0000 1075.0000 4.310000", "FZ/1 100.0000 100.0000 425.0000 4.250000",
          "FV/3 50.0000 50.0000 220.0000 4.400000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        QStringList got;
        fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
            // Values are rescaled before they are turned into text, so the comparison does not
            // depend on the scale the database returns: amounts have 4 places, the rate 6.
            for (const bank::InvoiceChoiceRow& r :
                 bank::LoadOpenInvoices(db(), tr, kContractor, c.side, c.showSettled))
                got << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(r.NR_FAKTURY, r.WART_WALUTA.rescaled(4).toString(),
                                r.SALDO_WALUTA.rescaled(4).toString(), r.SALDO_PLN.rescaled(4).toString(),
                                r.KURS_FA.rescaled(6).toString());
        });
        EXPECT_EQ(got, c.expected);
    }
}

// The choice is worked out from rows in memory, with no database call. The marked balances are
// added up with a sign that depends on turnover and list side, at most one ordinary invoice is
// allowed, and the remaining marked rows must be corrections with a negative balance.
TEST_F(CurrencyEntrySaveTest, ConfirmingAChoiceAllowsOneInvoiceWithItsCorrections) {
    std::vector<bank::InvoiceChoiceRow> rows(4);
    // F0 and F2 are ordinary invoices, F1 and F3 corrections. Marking F0 with F2 is refused, while
    // F0 with F1 gives 1000 - 200 = 800.
    const char* balances[] = {"1000", "-200", "300", "-1500"};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].NR_FAKTURY = QStringLiteral("F%1").arg(i);
        rows[i].ROBR = 1;
        // Value and balance are equal, as for invoices on which nothing has been paid yet.
        rows[i].SALDO_WALUTA = rows[i].WART_WALUTA = D(balances[i]);
    }
    struct Case {
        // Indexes into rows in the order of marking. {1, 0} marks the correction first, yet the
        // payment must still take its name from the invoice F0.
        std::vector<int> marked;
        Turnover turnover;
        int listSide;
        QString refusal;
        // Expected whenever the signed total falls below zero, as in 1000 - 1500 = -500 or -200 -
        // 1500 = -1700.
        bool negative;
        const char* total;
        QString main;
    } cases[] = {
        {{}, Turnover::Outflow, 1, QStringLiteral("Nie wybrano faktury"), false, "0", {}},
        {{0, 2},
         Turnover::Outflow,
         1,
         QStringLiteral("Nie można wybrać więcej niż jedną fakturę"),
         false,
         "0",
         {}},
        {{1, 0}, Turnover::Outflow, 1, {}, false, "800", QStringLiteral("F0")},
        // A purchase listed for an inflow counts against it.
        {{0}, Turnover::Inflow, 1, {}, true, "-1000", QStringLiteral("F0")},
        // Corrections alone: the last marked row names the payment.
        {{0, 3}, Turnover::Outflow, 1, {}, true, "-500", QStringLiteral("F0")},
        {{3, 1}, Turnover::Outflow, 1, {}, true, "-1700", QStringLiteral("F1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marked.size());
        const bank::InvoiceChoice got = bank::ConfirmInvoiceChoice(rows, c.marked, 0, c.turnover, c.listSide);
        EXPECT_EQ(got.refusal, c.refusal);
        EXPECT_EQ(got.negativeTotal, c.negative);
        // A refused choice is judged by its message and sign flag alone, so the "0" totals in the
        // refused cases are never compared.
        if (!c.refusal.isEmpty()) continue;
        EXPECT_EQ(got.total, D(c.total));
        EXPECT_EQ(got.mainNumber, c.main);
        // The mode depends on how many rows were marked, not on how many are invoices: one invoice
        // with one correction already turns it on.
        EXPECT_EQ(got.MultiInvoiceMode, c.marked.size() > 1);
    }
}

TEST_F(CurrencyEntrySaveTest, AnInvoiceWithItsCorrectionIsSettledByAnOutflowEachAtItsRate) {
    // The single tranche makes the average rate exactly 4.20. The expected payments are 1000 ×
    // 4.20 = 4200 and -200 × 4.20 = -840.
    opening(1, 1, "1000", "4.20");
    invoice(1, "FZ/1", 2, 10, "1000", "4.00");
    invoice(1, "KZ/1", 2, 20, "-200", "4.10");
    bank::CurrencyEntry e = contractorEntry(Turnover::Outflow, "800", "4.30", "202-7");
    allocate(e, "800");
    choose(e, 1, {0, 1});
    // The confirmed choice and the typed amount must agree: 1000 - 200 = 800.
    EXPECT_EQ(e.record.WART_WALUTA, D("800"));
    ASSERT_TRUE(settle(e));
    // The correction goes back at the tranches' average rate, the invoice takes it and the payment.
    EXPECT_EQ(settlements(),
              (QStringList{"FZ/1 4000.00 4200.00 1000.00 4.20 0", "KZ/1 -820.00 -840.00 -200.00 4.20 0"}));
    EXPECT_EQ(e.MainInvoiceNumber, QStringLiteral("FZ/1"));
    // Of the tranche's 1000, 800 went to the entry. The 200 of the correction does not reduce or
    // raise the tranche separately.
    EXPECT_EQ(e.tranches.at(0).SUMA_WALUTA, D("200"));
}

// Where a payment is stored depends on the item it meets. FV/2 has no payment, so its own item is
// filled in; FV/1 already has one, so a new item with value 0 takes the second payment and the
// first item stays as it was.
TEST_F(CurrencyEntrySaveTest, PaymentsCompleteAnUnpaidItemAndAddAnItemToAPaidOne) {
    invoice(2, "FV/1", 2, 10, "1000", "4.30", "2150", "500");
    invoice(2, "FV/2", 2, 12, "500", "4.30");
    // FV/2 first: once paid it leaves the list, and FV/1 stays its first row.
    for (int row : {1, 0}) {
        // A fresh entry is made in each pass, so nothing of the previous choice is carried into
        // the next settlement.
        bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "500", "4.30", "201-7");
        choose(e, 2, {row});
        ASSERT_TRUE(settle(e));
    }
    // Both payments are 500 × 4.30 = 2150. The two FV/1 items together now cover its 4300 PLN.
    EXPECT_EQ(settlements(),
              (QStringList{"FV/1 0.00 2150.00 500.00 4.30 0", "FV/1 4300.00 2150.00 500.00 0.00 0",
                           "FV/2 2150.00 2150.00 500.00 4.30 0"}));
}

TEST_F(CurrencyEntrySaveTest, ARefundAndAnAdvanceAreSettledByTheirOwnRules) {
    invoice(1, "FZ/9", 2, 10, "300", "4.20");
    {
        // A purchase invoice refunded by an inflow: the payment is negative.
        bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "300", "4.30", "202-7");
        choose(e, 1, {0});
        ASSERT_TRUE(settle(e));
        // The invoice is worth 300 × 4.20 = 1260, while the refund is taken at the entry's rate:
        // -300 × 4.30 = -1290.
        EXPECT_EQ(settlements(), QStringList{"FZ/9 1260.00 -1290.00 -300.00 4.30 0"});
    }
    {
        // An advance adds its own item and settles nothing, a confirmed choice notwithstanding.
        exec(QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=0, ZAPLATA_WALUTA=0, KURS_ZAPLATA=NULL"));
        // The refund's payment was cleared just before, so the purchase is open again and can be
        // chosen.
        bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "100", "4.30", "201-7");
        choose(e, 1, {0});
        // PP is what turns the entry into an advance. It is set after the choice on purpose, to
        // show that settle puts the advance first.
        e.record.PP = 1;
        e.record.NR_FAKTURY = QStringLiteral("ZALICZKA");
        ASSERT_TRUE(settle(e));
        // Settling drops the confirmation, so later steps cannot treat the chosen invoice as paid
        // by this entry.
        EXPECT_FALSE(e.SelectionConfirmed);
        // FZ/9 keeps its cleared payment, null rate included. The advance is a new item with value
        // 0 and 100 × 4.30 = 430 paid, and its last column is 5 where the invoice items have 0.
        EXPECT_EQ(settlements(),
                  (QStringList{"FZ/9 1260.00 0.00 0.00 null 0", "ZALICZKA 0.00 430.00 100.00 4.30 5"}));
    }
}

// Three saves on one statement and date follow each other, and each relies on the ledger left by
// the one before. Entry lines are added at every save, while the balancing line on the register's
// account is kept as one line whose amount grows.
TEST_F(CurrencyEntrySaveTest, AnInflowPayingASalesInvoiceWritesItsLinesAndTheBalancingLine) {
    invoice(2, "FV/1", 2, 10, "1000", "4.30");
    bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "1000", "4.30", "201-7");
    choose(e, 2, {0});
    ASSERT_EQ(save(e).outcome, bank::SaveOutcome::Saved);
    // The last column is the entry's position, 0 for the balancing line. The currency account
    // holds 1000 in currency; the 4300 PLN credited to 201-7 is matched by 4300 on 131-1.
    EXPECT_EQ(ledger(),
              (QStringList{"131-1 4300.00 0.00 0 0", "132-EUR 1000.00 0.00 1 1", "201-7 0.00 4300.00 0 1"}));
    // The months move by exactly the lines written.
    EXPECT_EQ(month(QStringLiteral("201-7")), QStringLiteral("0.00 4300.00"));
    EXPECT_EQ(month(QStringLiteral("132-EUR")), QStringLiteral("1000.00 0.00"));
    EXPECT_EQ(month(ledgerAccount()), QStringLiteral("4300.00 0.00"));

    // A second entry of the statement and date: its lines, and the one balancing line updated.
    bank::CurrencyEntry second = contractorEntry(Turnover::Inflow, "500", "4.30", "201-7");
    // This entry has a typed number and no confirmed choice, so the ledger part is tested without
    // any settlement.
    second.record.NR_FAKTURY = QStringLiteral("FV/7");
    ASSERT_EQ(save(second).outcome, bank::SaveOutcome::Saved);
    // The balancing line rises by 500 × 4.30 = 2150, from 4300 to 6450, and no second one appears.
    EXPECT_EQ(ledger(),
              (QStringList{"131-1 6450.00 0.00 0 0", "132-EUR 1000.00 0.00 1 1", "132-EUR 500.00 0.00 1 2",
                           "201-7 0.00 2150.00 0 2", "201-7 0.00 4300.00 0 1"}));
    EXPECT_EQ(month(ledgerAccount()), QStringLiteral("6450.00 0.00"));

    // A document that somehow has two balancing lines ends with one.
    insert(QStringLiteral("FK_") + QString::number(year()), {{QStringLiteral("ROKMC"), period(3)},
                                                             {QStringLiteral("REJ"), kRegister},
                                                             {QStringLiteral("LP_REJ"), 0},
                                                             {QStringLiteral("KONTO"), ledgerAccount()},
                                                             {QStringLiteral("KWOTA_WN"), dec("99")},
                                                             {QStringLiteral("KWOTA_MA"), dec("0")},
                                                             {QStringLiteral("NR_DOWODU"), "WB 1"},
                                                             {QStringLiteral("DATA"), d(3, 10)},
                                                             {QStringLiteral("WSK"), 0}});
    // The month balance is raised by the same 99 as the extra line, so ledger and month agree
    // before the save. Without this step the month check below would come out 99 too low.
    exec(QStringLiteral("UPDATE FKMIES%1 SET KWOTA_WN = KWOTA_WN + 99 WHERE KONTO = '131-1'").arg(year()));
    bank::CurrencyEntry third = contractorEntry(Turnover::Inflow, "100", "4.30", "201-7");
    third.record.NR_FAKTURY = QStringLiteral("FV/8");
    ASSERT_EQ(save(third).outcome, bank::SaveOutcome::Saved);
    const QStringList lines = ledger();
    // Folding the lines into one must drop the 99: 6450 + 100 × 4.30 = 6880. The month balance has
    // to fall by the same 99 to end at 6880.
    EXPECT_EQ(lines.filter(QStringLiteral("131-1 ")), QStringList{"131-1 6880.00 0.00 0 0"});
    EXPECT_EQ(month(ledgerAccount()), QStringLiteral("6880.00 0.00"));
}

// The three blocks share one database. Entries from the earlier blocks stay in the register, so
// positions go on counting and the last block expects position 3.
TEST_F(CurrencyEntrySaveTest, DifferencesAndOpeningEntriesPostTheirOwnLines) {
    {
        // A difference of -15.00 with both sign boxes "-".
        invoice(2, "FV/1", 2, 10, "1000", "4.315");
        bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "1000", "4.30", "201-7");
        choose(e, 2, {0});
        // The amount fits the rates: 1000 × (4.30 - 4.315) = -15.
        e.record.ROZNICA_KURS = D("-15");
        e.record.KONTO_WNRK = QStringLiteral("201-7");
        e.record.KONTO_MARK = QStringLiteral("750-1");
        // With the signs set to negative, the -15 is posted as a positive 15 on both accounts. The
        // ledger gets no negative amount.
        e.contractorSigns.setNegative();
        ASSERT_EQ(save(e).outcome, bank::SaveOutcome::Saved);
        const QStringList lines = ledger();
        EXPECT_TRUE(lines.contains(QStringLiteral("201-7 15.00 0.00 1 1")))
            << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("750-1 0.00 15.00 1 1")))
            << lines.join(u'\n').toStdString();
        EXPECT_EQ(month(QStringLiteral("750-1")), QStringLiteral("0.00 15.00"));
    }
    // Only the ledger is emptied, so the next two blocks can compare it whole. The bank lines and
    // month balances are left in place.
    exec(QStringLiteral("DELETE FROM FK_%1").arg(year()));
    {
        // An opening entry with a contractor writes no ledger line, not even the balancing line.
        bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "100", "4.30", "201-7");
        // SP as the document number is what makes this an opening entry; its amounts are those of
        // an ordinary one.
        e.record.NR_DOWODU = QStringLiteral("SP");
        ASSERT_EQ(save(e).outcome, bank::SaveOutcome::Saved);
        EXPECT_EQ(ledger(), QStringList{});
    }
    {
        // A bank difference of an entry without invoice lines takes the entry's own columns.
        bank::CurrencyEntry e = entry(Turnover::Inflow, "1000", "4.30");
        e.record.KURS_BANKU = D("4.3125");
        // The bank difference is 1000 × (4.3125 - 4.30) = 12.50.
        e.record.ROZNICA_BKURS = D("12.50");
        e.record.KONTO_WNBRK = ledgerAccount();
        e.record.KONTO_MABRK = QStringLiteral("760");
        ASSERT_EQ(save(e).outcome, bank::SaveOutcome::Saved);
        // These two lines are the whole ledger: an entry without a contractor posts its difference
        // and neither a currency line nor a balancing line.
        EXPECT_EQ(ledger(), (QStringList{"131-1 12.50 0.00 1 3", "760 0.00 12.50 1 3"}));
        // Both lines must carry the package number the save wrote back into the record, which ties
        // them to their bank entry.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM FK_%1 WHERE NR_DOWODU = 'WB 1' AND NR_PACZKI = %2")
                       .arg(year())
                       .arg(e.record.NR_PACZKI))
                .toInt(),
            2);
    }
}

// One outflow is stored as a package: a row of type 2 for the entry and a row of type 0 for each
// tranche it draws on. The two openings cover 100 + 20 = 120 exactly, so both tranches end at
// zero.
TEST_F(CurrencyEntrySaveTest, AnOutflowFromTwoTranchesWritesItsRowAndOneAllocationPerTranche) {
    opening(1, 1, "100", "4.30");
    opening(2, 5, "20", "4.40");
    bank::CurrencyEntry e = entry(Turnover::Outflow, "120", "4.35");
    e.record.KONTO = QStringLiteral("149");
    allocate(e, "120");
    // As written: the entry valued at the bank rate, each share at its tranche's rate.
    const std::vector<bank::BankRow> written = bank::RowsForSelection(e, {});
    ASSERT_EQ(written.size(), 3u);
    // 120 × 4.35 = 522, the value at the bank rate. After the save the same row holds 518, which
    // is 100 × 4.30 + 20 × 4.40.
    EXPECT_EQ(written[0].WART_PLN, D("522"));
    EXPECT_EQ(written[0].NPARTIA, 1);
    EXPECT_EQ(written[2].DATA, d(3, 5));
    ASSERT_EQ(save(e).outcome, bank::SaveOutcome::Saved);
    // The month repair after the save values the entry by its tranches again.
    EXPECT_EQ(bankRows(),
              (QStringList{"0 2 1 1 100.00 430.00", "0 2 1 2 20.00 88.00", "2 2 1 1 120.00 518.00"}));
    // The entry and its shares must have one common package number, since that number is how the
    // shares are found for their entry.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(DISTINCT NR_PACZKI) FROM BANKWAL WHERE TYP IN (0, 2)")).toInt(),
        1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(NR_PACZKI) FROM BANKWAL WHERE TYP IN (0, 2)")).toInt(),
              e.record.NR_PACZKI);
    // The tranche state was rebuilt after the save: both tranches are used up.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(WAL_SK) FROM BANKWAL WHERE TYP = -9")).toDecimal(), D("0"));
    // The save also leaves a text log in the working folder, with lines ending in CR LF. Each line
    // gives the row type, then the tranche number and the amount, with the entry ahead of its
    // shares.
    QFile walLog(folder() + QStringLiteral("wal.txt"));
    ASSERT_TRUE(walLog.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(walLog.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{"2: : 1/120.0000", "0: : 1/100.0000", "0: : 2/20.0000"}));
}

// Each case spoils one thing in an otherwise complete entry, so the single message names the check
// that stopped it.
TEST_F(CurrencyEntrySaveTest, ChecksRefuseAnIncompleteEntryBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(bank::CurrencyEntry&, bank::CurrencyOptions&)> change;
        QString message;
        // The field the window should return to; it is empty when the fault lies in the parameters
        // and no field of the entry can mend it.
        QString focus;
    } cases[] = {
        {"date", [this](bank::CurrencyEntry& e, bank::CurrencyOptions&) { e.record.DATA = d(4, 1); },
         QStringLiteral("Data zapłaty nie jest z aktywnego miesiąca"), QStringLiteral("DATA")},
        {"account", [](bank::CurrencyEntry& e, bank::CurrencyOptions&) { e.record.KONTO.clear(); },
         QStringLiteral("Nie wprowadzono konta FK "), QStringLiteral("KONTO")},
        {"statement", [](bank::CurrencyEntry& e, bank::CurrencyOptions&) { e.record.NR_DOWODU.clear(); },
         QStringLiteral("Nie wprowadzono numeru wyciągu "), QStringLiteral("KONTO")},
        {"difference accounts",
         [](bank::CurrencyEntry& e, bank::CurrencyOptions& o) {
             // The accounts are checked only when this option is on. Filling in the positive
             // account alone is not enough to pass.
             o.differenceAccounts = true;
             e.accounts.PositiveDifferenceAccount = QStringLiteral("750");
         },
         QStringLiteral("Nie wprowadzono konta różnic kursowych w parametrach "), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up between cases, so they are cleared to let the list be compared with
        // exactly one text.
        ui().clear();
        bank::CurrencyEntry e = entry(Turnover::Inflow, "100", "4.30");
        bank::CurrencyOptions o;
        c.change(e, o);
        const bank::SaveResult r = save(e, o);
        EXPECT_EQ(r.outcome, bank::SaveOutcome::Refused);
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_EQ(ui().messages(), QStringList{c.message});
    }
    // Checked once after the loop: none of the four refusals may have left a bank line or kept the
    // semaphore.
    EXPECT_EQ(bankRows(), QStringList{});
    EXPECT_EQ(semaphore(), 0);
}

// An opening entry is excused from two of the checks above: its date may lie outside the active
// month and its account may be empty.
TEST_F(CurrencyEntrySaveTest, AnOpeningEntryOutsideTheActiveMonthIsAccepted) {
    bank::CurrencyEntry e = entry(Turnover::Inflow, "100", "4.30");
    e.record.NR_DOWODU = QStringLiteral("SP");
    e.record.DATA = d(2, 27);
    e.record.KONTO.clear();
    ASSERT_EQ(save(e).outcome, bank::SaveOutcome::Saved);
    EXPECT_EQ(bankRows(), QStringList{"2 1 1 " + QString::number(e.record.NR_PACZKI) + " 100.00 430.00"});
}

// The failure is forced deep inside the save, at the insert of a month balance. Bank lines,
// settlements and ledger must all return to their earlier state, which holds only if they are
// written in one transaction.
TEST_F(CurrencyEntrySaveTest, AFailedLedgerWriteLeavesNothingAndFreesTheSemaphore) {
    invoice(2, "FV/1", 2, 10, "1000", "4.30");
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_FKMIES 'zapis salda zablokowany'"));
    exec(QStringLiteral("CREATE TRIGGER T_TEST_FKMIES FOR FKMIES%1 BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TEST_FKMIES; END")
             .arg(year()));
    // The invoice has an item before the save, so the state is kept for comparison; an empty list
    // would be the wrong expectation.
    const QStringList before = settlements();
    bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "1000", "4.30", "201-7");
    choose(e, 2, {0});
    EXPECT_EQ(save(e).outcome, bank::SaveOutcome::Failed);
    EXPECT_EQ(bankRows(), QStringList{});
    EXPECT_EQ(settlements(), before);
    EXPECT_EQ(ledger(), QStringList{});
    EXPECT_EQ(semaphore(), 0);
    // One failure gives one message, and it must include the database's own text so that the user
    // sees the cause.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].contains(QStringLiteral("zapis salda zablokowany")))
        << ui().messages()[0].toStdString();
    // The typed entry is kept for another try.
    EXPECT_TRUE(e.SelectionConfirmed);
    EXPECT_EQ(e.record.WART_WALUTA, D("1000"));
}

// A closed month ends the save as Failed and not as Refused, unlike the checks of the entry's
// fields, and still has to give the semaphore back.
TEST_F(CurrencyEntrySaveTest, AClosedMonthIsRefusedAndNothingWritten) {
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(3)));
    bank::CurrencyEntry e = entry(Turnover::Inflow, "100", "4.30");
    EXPECT_EQ(save(e).outcome, bank::SaveOutcome::Failed);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(bankRows(), QStringList{});
    EXPECT_EQ(ledger(), QStringList{});
    EXPECT_EQ(semaphore(), 0);
}

// The position is taken while saving, not when the entry is made; otherwise two workstations
// preparing entries at the same time would both hold the same number.
TEST_F(CurrencyEntrySaveTest, LinePositionsAreDrawnAtSaveTimeAndAReenteredEntryKeepsItsOwn) {
    auto other = std::make_unique<core::TdmBazaFB>();
    ASSERT_TRUE(other->OpenDatabase(QString(), dbPath(), QString(), false));
    // Waiting for the semaphore is replaced by an empty function, so the retries take no real
    // time.
    other->SemaphoreSleep = [](int) {};
    // Declared after the connection it writes through, and therefore destroyed before it.
    core::TdmZapis otherZapis(other->IBDatabaseZORV());
    // A third workstation took the semaphore and is gone without giving it back.
    ASSERT_TRUE(other->Semaphore(2, 1));
    bank::CurrencyEntry first = entry(Turnover::Inflow, "100", "4.30");
    bank::CurrencyEntry second = entry(Turnover::Inflow, "200", "4.30");
    // The entry made second is saved first, by the other workstation.
    QStringList otherLog;
    EXPECT_EQ(bank::SaveEntry(*other, otherZapis, second, {}, otherLog).outcome, bank::SaveOutcome::Saved);
    EXPECT_EQ(save(first).outcome, bank::SaveOutcome::Saved);
    // The order of saving decides: the entry made second gets 1, the one made first gets 2.
    EXPECT_EQ(second.record.LP, 1);
    EXPECT_EQ(first.record.LP, 2);
    EXPECT_EQ(semaphore(), 0);

    bank::CurrencyEntry again = entry(Turnover::Inflow, "50", "4.30");
    // A corrected entry returns to its old place. Without this value it would be given the next
    // free position, 3, and not 7.
    again.reenteredLine = 7;
    ASSERT_EQ(save(again).outcome, bank::SaveOutcome::Saved);
    EXPECT_EQ(again.record.LP, 7);
}

// The active year and the year in the period differ here on purpose. A repair that took the year
// from the period would look for a procedure of the wrong year and report an error.
TEST_F(CurrencyEntrySaveTest, TheRepairCallsTheProcedureOfTheFiscalYear) {
    // A fiscal year from July: March of the next calendar year still belongs to it.
    core::g().ActiveYear = QString::number(year());
    const QString nextYearMarch = QStringLiteral("%1.03").arg(year() + 1);
    EXPECT_TRUE(server::RepairCurrencyRegister(dm(), nextYearMarch, kRegister, QDate(year() + 1, 3, 1)));
    EXPECT_EQ(ui().messages(), QStringList{});
    // A closed month is not repaired.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(nextYearMarch));
    // The same call as above, now with the month closed: it returns false and adds the one
    // message.
    EXPECT_FALSE(server::RepairCurrencyRegister(dm(), nextYearMarch, kRegister, QDate(year() + 1, 3, 1)));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
}

// No statement of a currency entry's save, nor a procedure body or trigger it
// reaches, reads the bank lines, the settlements or the ledger from end to
// end: an inflow that settles an invoice and an outflow from a tranche, on a
// register with lines (the server's plans; tests/support/Plans.h).
TEST_F(CurrencyEntrySaveTest, ASaveScansNoHistory) {
    // The tranche is needed for the outflow further down; 1000 leaves plenty for its 50.
    opening(1, 1, "1000", "4.20");
    for (int n = 1; n <= 6; ++n)
        invoice(2, QStringLiteral("FV/%1").arg(n).toLatin1().constData(), 2, n, "100", "4.30");
    // This save runs before tracing starts, so the traced ones meet a register, a ledger and
    // settlements that already have lines.
    bank::CurrencyEntry first = contractorEntry(Turnover::Inflow, "100", "4.30", "201-7");
    choose(first, 2, {0});
    ASSERT_EQ(save(first).outcome, bank::SaveOutcome::Saved);

    QStringList statements;
    // Only statements prepared on the test's own connection are gathered, each text once. The
    // trace starts before the invoice is chosen, so the statements of choosing and allocating on
    // that connection count too.
    fb::setPrepareTrace([&](fb::Database& on, const QString& sql) {
        if (&on == &db() && !statements.contains(sql)) statements << sql;
    });
    bank::CurrencyEntry inflow = contractorEntry(Turnover::Inflow, "100", "4.30", "201-7");
    choose(inflow, 2, {0});
    const bank::SaveOutcome settled = save(inflow).outcome;
    bank::CurrencyEntry outflow = entry(Turnover::Outflow, "50", "4.35");
    outflow.record.KONTO = QStringLiteral("149");
    allocate(outflow, "50");
    const bank::SaveOutcome paid = save(outflow).outcome;
    // The hook refers to the local list, so it is removed before any assertion can leave the
    // function and before the plan check prepares statements of its own. That is why both outcomes
    // are kept in variables and checked only afterwards.
    fb::setPrepareTrace({});
    ASSERT_EQ(settled, bank::SaveOutcome::Saved);
    ASSERT_EQ(paid, bank::SaveOutcome::Saved);

    fb::inOwnTransaction(db(), [&](fb::Transaction& tr) {
        QStringList visited;
        const QStringList found = testsupport::historyScans(db(), tr, statements, &visited);
        // Guards against an empty success: if the check had visited nothing, finding no scans
        // would prove nothing.
        EXPECT_FALSE(visited.isEmpty());
        EXPECT_EQ(found, QStringList()) << statements.join(u'\n').toStdString();
    });
}

} // namespace banktest
