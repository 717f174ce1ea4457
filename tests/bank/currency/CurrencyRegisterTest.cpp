// The currency register's logic on a copy of the template: the chooser's
// lines, the lists and balances, a new entry's edit record, deletion with
// reversal, re-entry, the account swap, the month's repair, renumbering, the
// LP, the exchange difference and the tranche state.
#include "tests/bank/currency/RegisterFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"

namespace banktest {

using bank::CommandOutcome;
using bank::Turnover;
using core::Answer;
using testsupport::dec;

namespace {

// Builds the expected amounts from text, so a figure such as 4.30 is compared as a decimal and
// never passes through binary floating point.
core::Decimal D(const char* text) {
    return dec(text).toDecimal();
}

} // namespace

// Pins who is offered which register. A login must match a whole item between the semicolons, so
// "ann" and "ja" are refused although "anna" and "jan" are listed. A blank list, even one of
// spaces only, leaves a KW or BKW register open, while type K is refused even when the login is
// listed.
TEST_F(CurrencyRegisterTest, TheChooserOffersCurrencyRegistersToTheLoginsTheyList) {
    struct Case {
        const char *type, *operators, *login;
        bool offered;
    } cases[] = {
        {"KW", ";anna;jan;", "anna", true},
        {"KW", ";anna;jan;", "jan", true},
        {"KW", ";anna;jan;", "ann", false},
        {"KW", ";anna;jan;", "ja", false},
        {"KW", "   ", "ewa", true},
        {"BKW", "", "ewa", true},
        {"K", "", "ewa", false},
        {"K", ";ewa;", "ewa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.operators + "/" + c.login);
        EXPECT_EQ(bank::CurrencyRegisterOffered(QString::fromLatin1(c.type), QString::fromLatin1(c.operators),
                                                QString::fromLatin1(c.login)),
                  c.offered);
    }
    // The line shown to the user is also what the account is read back from, so the two functions
    // must agree on the format. The register number is padded, and the account is everything
    // before the separator.
    EXPECT_EQ(bank::CurrencyRegisterLine(QStringLiteral("132-EUR"), 20, QStringLiteral("Rachunek EUR")),
              QStringLiteral("132-EUR :   20 Rachunek EUR"));
    EXPECT_EQ(bank::AccountOfRegisterLine(QStringLiteral("132-EUR :   20 Rachunek EUR")),
              QStringLiteral("132-EUR"));

    // Over the register list, in its order, the current account's line preselected.
    addRegister(21, QStringLiteral("132-USD"), "KW", ";anna;jan;");
    // A register of type K sits in the same table to show that the list filters by type as well as
    // by login.
    addRegister(22, QStringLiteral("100"), "K");
    data::DataSet registers;
    fb::Transaction tr(db());
    registers.setDatabase(&db(), &tr);
    // The lines come out in the order of this query, so ordering by REJ puts register 20 before 21
    // and makes the preselected index predictable.
    registers.setSql(QStringLiteral("SELECT * FROM REJESTRY ORDER BY REJ"));
    registers.open();
    const bank::CurrencyRegisterChoice jan =
        bank::CurrencyRegisterLines(registers, QStringLiteral("jan"), QStringLiteral("132-USD"));
    EXPECT_EQ(jan.lines, (QStringList{"132-EUR :   20 Rachunek EUR", "132-USD :   21 Rachunek 21"}));
    // The index is zero-based and counts the offered lines: 132-USD is the second line jan gets.
    EXPECT_EQ(jan.preselected, 1);
    const bank::CurrencyRegisterChoice ewa =
        bank::CurrencyRegisterLines(registers, QStringLiteral("ewa"), QStringLiteral("132-USD"));
    EXPECT_EQ(ewa.lines, QStringList{"132-EUR :   20 Rachunek EUR"});
    // The USD register does not list ewa, so the current account has no line in her list and the
    // choice falls back to the first one.
    EXPECT_EQ(ewa.preselected, 0);
}

// Goes through the register's read side twice, first on an empty month and then with two tranches,
// an outflow and an inflow. Both halves end by preparing a new entry, once with no row to start
// from and once with the outflow as its model.
TEST_F(CurrencyRegisterTest, TheListsShowTheMonthsEntriesTheirAllocationsAndBalances) {
    {
        // An empty month: no rows, zero balances, and a new entry starts as an inflow of now.
        reg().OpenEntries();
        data::DataSet& entries = reg().entries();
        EXPECT_TRUE(entries.isEmpty());
        const auto b = reg().Balances();
        ASSERT_TRUE(b);
        EXPECT_EQ(b->openingCurrency, D("0"));
        EXPECT_EQ(b->closingPln, D("0"));
        core::TdmFBDane dane(db());
        // A leftover value is planted here so that the zero checked below proves the preparation
        // resets the saved entry, and is not just its initial state.
        reg().SavedEntry.LP = 9;
        reg().PrepareNewEntry(dane, nullptr);
        const bank::BankRow r = bank::RowFromRecord(dane.tblBank());
        EXPECT_EQ(r.ROBR, 1);
        EXPECT_EQ(r.KURS_NBP, D("0"));
        EXPECT_EQ(r.KURS_BANKU, D("0"));
        EXPECT_EQ(r.DATA, QDate::currentDate());
        EXPECT_EQ(r.REJ, kRegister);
        EXPECT_EQ(r.KONTO_WAL, currencyAccount());
        EXPECT_EQ(r.SYM_WAL, QStringLiteral("EUR"));
        EXPECT_EQ(r.NR_PACZKI, dane.CurrentPacket);
        EXPECT_EQ(reg().SavedEntry.LP, 0);
    }
    // The tranches are worth 100 x 4.30 = 430 and 20 x 4.40 = 88, together 518 PLN for 120 EUR.
    // The outflow below takes exactly that, so it needs both tranches and gets two allocation
    // rows.
    opening(1, 1, "100", "4.30");
    opening(2, 5, "20", "4.40");
    bank::CurrencyEntry out = entry(Turnover::Outflow, "120", "4.35", 10);
    out.record.KONTO = QStringLiteral("149");
    out.record.NR_TABELI = QStringLiteral("051/A/NBP");
    allocate(out, "120");
    const int payout = saved(out);
    const int inflow = saved(entry(Turnover::Inflow, "50", "4.50", 12));

    reg().OpenEntries();
    data::DataSet& entries = reg().entries();
    data::DataSet& allocations = reg().allocations();
    // Only the payout and the inflow are listed. The two opening tranches count towards the
    // balances but are not entries of the month.
    ASSERT_EQ(entries.recordCount(), 2);
    const bank::BankRow o = listed(payout);
    EXPECT_EQ(o.ROBR, 2);
    // The cursor has to stand on the payout before its columns are read. An outflow shows its
    // amount under ROZCHOD and a zero under PRZYCHOD.
    ASSERT_TRUE(entries.locate(QStringLiteral("NR_PACZKI"), {fb::Value(payout)}));
    EXPECT_EQ(entries.value(QStringLiteral("ROZCHOD")).toDecimal(), D("120"));
    EXPECT_EQ(entries.value(QStringLiteral("PRZYCHOD")).toDecimal(), D("0"));
    reg().OpenAllocations(payout, 2);
    EXPECT_EQ(allocations.recordCount(), 2);
    EXPECT_EQ(reg().AllocatedCurrency(payout), D("120"));
    // An inflow creates a tranche and does not draw on any, so its allocation list is empty.
    reg().OpenAllocations(inflow, 1);
    EXPECT_TRUE(allocations.isEmpty());

    // The month opened with both tranches; the inflow's tranche is what is left.
    const auto b = reg().Balances();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->openingCurrency, D("120"));
    EXPECT_EQ(b->openingPln, D("518"));
    EXPECT_EQ(b->closingCurrency, D("50"));
    // The outflow leaves at the cost of its tranches, not at its own rate: 518 + 225 - 518 = 225,
    // where 225 is 50 x 4.50. Taking it out at 120 x 4.35 = 522 would give 221.
    EXPECT_EQ(b->closingPln, D("225"));

    // A new entry started on the outflow takes its statement, direction, rates and date.
    core::TdmFBDane dane(db());
    reg().PrepareNewEntry(dane, &o);
    const bank::BankRow r = bank::RowFromRecord(dane.tblBank());
    EXPECT_EQ(r.ROBR, 2);
    EXPECT_EQ(r.KURS_NBP, D("4.35"));
    EXPECT_EQ(r.KURS_BANKU, D("4.35"));
    EXPECT_EQ(r.NR_DOWODU, QStringLiteral("WB 1"));
    EXPECT_EQ(r.NR_TABELI, QStringLiteral("051/A/NBP"));
    EXPECT_EQ(r.DATA, d(3, 10));
    // Everything else is taken from the model row, but the package number must be new, since a
    // package ties together the rows of one entry and deletion works by it.
    EXPECT_NE(r.NR_PACZKI, payout);
    // The model's line number is remembered separately from the new record.
    EXPECT_EQ(reg().ReturnLineNumber, o.LP);
}

// Compares snapshots of the ledger, the monthly turnovers, the settlements and the bank rows taken
// between two entries. Deleting the second entry must bring all four back to the state in which
// only the first existed.
TEST_F(CurrencyRegisterTest, DeletionUndoesTheLedgerTheMonthsAndTheSettlementOfTheEntry) {
    invoice(2, "FV/1", 2, 10, "1000", "4.30");
    invoice(2, "FV/2", 2, 12, "300", "4.30");
    // An earlier entry of the same statement and date stays.
    bank::CurrencyEntry first = contractorEntry(Turnover::Inflow, "300", "4.30", "201-7");
    // Invoices are chosen by their zero-based place in the contractor's list: this 300 settles
    // FV/2, and the 1000 of the second entry settles FV/1.
    choose(first, 2, {1});
    saved(first);
    const QStringList ledgerBefore = ledger(), monthsBefore = months(), paidBefore = paid(),
                      rowsBefore = bankRows();

    bank::CurrencyEntry second = contractorEntry(Turnover::Inflow, "1000", "4.30", "201-7");
    choose(second, 2, {0});
    const int package = saved(second);
    // Without these two checks the comparisons after the deletion would also pass if saving the
    // second entry had changed nothing.
    ASSERT_NE(ledger(), ledgerBefore);
    ASSERT_NE(paid(), paidBefore);

    // No changes nothing, but the tranche states are rebuilt.
    exec(QStringLiteral("DELETE FROM BANKWAL WHERE TYP=-9"));
    ui().answer(Answer::No);
    EXPECT_EQ(reg().DeleteEntry(listed(package)), CommandOutcome::Declined);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Skasować ten rekord ? "});
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM BANKWAL WHERE TYP=-9")).toInt(), 0);
    // Apart from the state rows no negative TYP may appear, because a negative TYP is how a
    // deleted row is marked.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BANKWAL WHERE TYP<0 AND TYP<>-9")).toInt(), 0);

    ui().answer(Answer::Yes);
    EXPECT_EQ(reg().DeleteEntry(listed(package)), CommandOutcome::Done);
    EXPECT_EQ(ui().messages(), QStringList{});
    EXPECT_EQ(ledger(), ledgerBefore);
    EXPECT_EQ(months(), monthsBefore);
    EXPECT_EQ(paid(), paidBefore);
    // The negated rows are still in BANKWAL at this point, so this comparison holds only because
    // the snapshot leaves them out.
    EXPECT_EQ(bankRows(), rowsBefore);
    // The rows stay as a trace, negated.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BANKWAL WHERE NR_PACZKI=%1 AND TYP=-2 AND ROBR=-1 "
                                    "AND REJ=%2")
                         .arg(package)
                         .arg(-kRegister))
                  .toInt(),
              1);
}

// One package can hold several entry rows, one for each invoice it pays. Deletion has to reverse
// the whole package even though it is handed a single listed row.
TEST_F(CurrencyRegisterTest, DeletingAPayoutOfSeveralInvoicesReturnsEachToUnpaid) {
    opening(1, 1, "1000", "4.20");
    payoutOfThree();
    const QStringList paidBefore = paid();
    bank::CurrencyEntry e = contractorEntry(Turnover::Outflow, "700", "4.20", "202-7");
    allocate(e, "700");
    choose(e, 1, {0, 1, 2});
    const int package = saved(e);
    // Establishes that the payout really was split into three rows, so that the three negated rows
    // counted later stand for the whole entry.
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BANKWAL WHERE TYP=2 AND NR_PACZKI=%1").arg(package))
                  .toInt(),
              3);
    ASSERT_NE(paid(), paidBefore);
    ui().answer(Answer::Yes);
    EXPECT_EQ(reg().DeleteEntry(listed(package)), CommandOutcome::Done);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM BANKWAL WHERE TYP=-2 AND NR_PACZKI=%1").arg(package))
            .toInt(),
        3);
    // This count does not filter by TYP, so it also catches allocation rows or others of the
    // package left with a positive direction.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM BANKWAL WHERE ROBR>0 AND NR_PACZKI=%1").arg(package))
            .toInt(),
        0);
    EXPECT_EQ(paid(), paidBefore);
}

// A prepayment writes a row to ZAPLATY under the entry's package. Deleting the entry takes that
// row along only if its WARTOSC is still zero and its NR_KASY is still this register. In the other
// cases the entry itself is deleted all the same and the payment row stays.
TEST_F(CurrencyRegisterTest, DeletingAPrepaymentRemovesItsRowOnlyWhileItIsTheRegistersAndHoldsNoValue) {
    struct Case {
        const char* name;
        QString change; // applied to the prepayment row before the deletion
        int rowsLeft;
    } cases[] = {
        {"untouched", QString(), 0},
        {"valued", QStringLiteral("WARTOSC=10"), 1},
        {"another register", QStringLiteral("NR_KASY=99"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The valued case leaves its row behind, so each case starts from an empty table.
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "100", "4.30", "201-7");
        e.record.PP = 1;
        e.record.NR_FAKTURY = QStringLiteral("ZALICZKA");
        const int package = saved(e);
        ASSERT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE NR_PACZKI=%1").arg(package)).toInt(),
            1);
        if (!c.change.isEmpty())
            exec(QStringLiteral("UPDATE ZAPLATY SET %1 WHERE NR_PACZKI=%2").arg(c.change).arg(package));
        ui().answer(Answer::Yes);
        EXPECT_EQ(reg().DeleteEntry(listed(package)), CommandOutcome::Done);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE NR_PACZKI=%1").arg(package)).toInt(),
            c.rowsLeft);
    }
}

// Two different causes stop the deletion, an exception raised by the server during the work and a
// closed month. In both the user sees the cause first and then the notice that nothing was
// deleted, and all four snapshots must be unchanged.
TEST_F(CurrencyRegisterTest, AFailedDeletionLeavesEverythingAndSaysSo) {
    invoice(2, "FV/1", 2, 10, "1000", "4.30");
    bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "1000", "4.30", "201-7");
    choose(e, 2, {0});
    const int package = saved(e);
    const QStringList ledgerBefore = ledger(), monthsBefore = months(), paidBefore = paid(),
                      rowsBefore = bankRows();
    struct Case {
        const char* name;
        QString setUp, undo;
        QString message;
    } cases[] = {
        {"refused by the server",
         QStringLiteral("CREATE TRIGGER T_TEST_BANKWAL FOR BANKWAL BEFORE UPDATE AS BEGIN "
                        "EXCEPTION E_TEST_BANKWAL; END"),
         QStringLiteral("DROP TRIGGER T_TEST_BANKWAL"), QStringLiteral("kasowanie zablokowane")},
        {"closed month",
         QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(3)),
         QStringLiteral("DELETE FROM ENDMCAFK"), core::ClosedMonthText()},
    };
    // The exception must exist before the trigger that names it is created, and it is shared by
    // the whole loop.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_BANKWAL 'kasowanie zablokowane'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.setUp);
        // Messages of the previous case are dropped, since exactly two are expected below.
        ui().clear();
        ui().answer(Answer::Yes);
        EXPECT_EQ(reg().DeleteEntry(listed(package)), CommandOutcome::Failed);
        const QStringList shown = ui().messages();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[0].contains(c.message)) << shown[0].toStdString();
        EXPECT_EQ(shown[1], QString::fromUtf8(bank::NothingDeletedText));
        EXPECT_EQ(ledger(), ledgerBefore);
        EXPECT_EQ(months(), monthsBefore);
        EXPECT_EQ(paid(), paidBefore);
        EXPECT_EQ(bankRows(), rowsBefore);
        // Removes the cause again, so that the closed month is tested without the trigger still in
        // place.
        exec(c.undo);
    }
}

// The inflow of the 2nd is older than the tranche of the 5th, so the outflow of 60 is first fed
// from it. Once the inflow is deleted, the outflow still points at a tranche that is gone, and
// only the month's repair moves it to the remaining one.
TEST_F(CurrencyRegisterTest, TheRepairAfterDeletingAnInflowReallocatesTheOutflowsItFed) {
    const int inflow = saved(entry(Turnover::Inflow, "100", "4.30", 2));
    opening(2, 5, "200", "4.40");
    bank::CurrencyEntry out = entry(Turnover::Outflow, "60", "4.35", 10);
    out.record.KONTO = QStringLiteral("149");
    allocate(out, "60");
    const int payout = saved(out);
    // Lists the tranche numbers behind an outflow. A tranche made by an inflow carries the
    // inflow's package number, an opening one the number given to it; a single number in the
    // result means that one tranche covers the outflow.
    const QString tranches = QStringLiteral("SELECT LIST(NPARTIA) FROM BANKWAL WHERE TYP=0 AND NR_PACZKI=%1");
    ASSERT_EQ(scalar(tranches.arg(payout)).toString(), QString::number(inflow));
    ui().answer(Answer::Yes);
    ASSERT_EQ(reg().DeleteEntry(listed(inflow)), CommandOutcome::Done);
    EXPECT_TRUE(reg().RepairMonth());
    EXPECT_EQ(scalar(tranches.arg(payout)).toString(), QStringLiteral("2"));
    EXPECT_EQ(ui().messages(), QStringList{});
}

// Re-entry deletes the old entry, after the usual question, and fills the edit record from it. The
// amount is carried over only without a contractor; with one it starts at zero, and the old amount
// is kept in SavedOutflowAmount in both cases.
TEST_F(CurrencyRegisterTest, ReentryKeepsTheLineAndPrefillsTheAmountOnlyWithoutAContractor) {
    opening(1, 1, "1000", "4.20");
    invoice(1, "FZ/1", 2, 10, "300", "4.00");
    struct Case {
        const char* name;
        bool contractor;
        const char* amount;
    } cases[] = {{"without a contractor", false, "300"}, {"with a contractor", true, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bank::CurrencyEntry e = c.contractor ? contractorEntry(Turnover::Outflow, "300", "4.25", "202-7")
                                             : entry(Turnover::Outflow, "300", "4.25");
        if (!c.contractor) e.record.KONTO = QStringLiteral("149");
        e.record.NR_TABELI = QStringLiteral("052/A/NBP");
        // Each pass can draw its 300 from the tranche of 1000, because the deletion inside the
        // re-entry comes before the next pass.
        allocate(e, "300");
        if (c.contractor) choose(e, 1, {0});
        const int package = saved(e);
        const bank::BankRow old = listed(package);
        core::TdmFBDane dane(db());
        ui().answer(Answer::Yes);
        ASSERT_TRUE(reg().PrepareReentry(dane, old));
        const bank::BankRow r = bank::RowFromRecord(dane.tblBank());
        EXPECT_EQ(r.LP, old.LP);
        // The line number stays while the package changes: the old package now belongs to the
        // negated rows.
        EXPECT_NE(r.NR_PACZKI, package);
        EXPECT_EQ(r.ROBR, 2);
        EXPECT_EQ(r.KOD, old.KOD);
        EXPECT_EQ(r.KONTO, old.KONTO);
        EXPECT_EQ(r.NR_TABELI, QStringLiteral("052/A/NBP"));
        EXPECT_EQ(r.KURS_BANKU, D("4.25"));
        EXPECT_EQ(r.WART_WALUTA, D(c.amount));
        EXPECT_EQ(reg().SavedOutflowAmount, old.WART_WALUTA);
        EXPECT_EQ(reg().SavedEntry.NR_FAKTURY, old.NR_FAKTURY);
        EXPECT_TRUE(lines().isEmpty());
    }
    // A refused deletion prepares nothing.
    const int package = saved(entry(Turnover::Inflow, "10", "4.25"));
    core::TdmFBDane dane(db());
    ui().answer(Answer::No);
    EXPECT_FALSE(reg().PrepareReentry(dane, listed(package)));
    // After a No the edit table has not even been opened, so the caller must look at the returned
    // value before touching the record.
    EXPECT_FALSE(dane.tblBank().active());
}

// Moves an entry from account 149 to 150 and follows it through the bank row, the ledger and the
// monthly turnovers. The table names take the fiscal year while the period takes the calendar one,
// so a swap that derived the table from the entry's date would look in the wrong year.
TEST_F(CurrencyRegisterTest, TheSwapMovesThePackageAndTheMonthsOfTheFiscalYear) {
    // A fiscal year from July: March of the next calendar year belongs to this year's tables.
    const int next = year() + 1;
    // The active month is written as the month followed by the year, here March of the next
    // calendar year, while the active year stays behind by one.
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(next);
    core::g().ActiveYear = QString::number(year());
    insert(QStringLiteral("KONTA") + QString::number(year()), {{QStringLiteral("KONTO"), "150"}});
    insert(QStringLiteral("KONTA") + QString::number(year()), {{QStringLiteral("KONTO"), "149"}});
    bank::CurrencyEntry e = contractorEntry(Turnover::Inflow, "100", "4.30", "149");
    e.record.ROKMC = core::ActivePeriod();
    e.record.DATA = QDate(next, 3, 10);
    const int package = saved(e);
    // 150 was inserted first, so the order of this list comes from the method and not from the
    // table.
    EXPECT_EQ(reg().SwapAccounts(), (QStringList{"149", "150"}));

    // Gives an account's debit and credit turnover for the active period as text. A missing row
    // reads "none", which keeps it apart from a row whose amounts are zero.
    const auto turnover = [&](const char* account) {
        const QStringList r = rows(
            QStringLiteral("SELECT KWOTA_WN, KWOTA_MA FROM FKMIES%1 WHERE KONTO=:K AND ROKMC=:P").arg(year()),
            [](const fb::Query& q) {
                return testsupport::money(q.field(0)) + u' ' + testsupport::money(q.field(1));
            },
            {{QStringLiteral("K"), account}, {QStringLiteral("P"), core::ActivePeriod()}});
        return r.isEmpty() ? QStringLiteral("none") : r.join(u';');
    };
    ASSERT_EQ(turnover("149"), QStringLiteral("0.00 430.00"));
    EXPECT_EQ(reg().SwapAccount(listed(package), QStringLiteral("150")), CommandOutcome::Done);
    // The old account keeps its monthly row with the 430 taken off again; 430 is 100 x 4.30 on the
    // credit side.
    EXPECT_EQ(turnover("149"), QStringLiteral("0.00 0.00"));
    EXPECT_EQ(turnover("150"), QStringLiteral("0.00 430.00"));
    EXPECT_EQ(listed(package).KONTO, QStringLiteral("150"));
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM FK_%1 WHERE NR_PACZKI=%2 AND KONTO='150' AND KWOTA_MA=430")
                         .arg(year())
                         .arg(package))
                  .toInt(),
              1);
    EXPECT_EQ(ui().messages(), QStringList{});
}

// A shortage of currency is a warning and not a failure: the repair still returns true and names
// the uncovered amount. In an empty month it has nothing to say, but still sets the start of the
// date range to the first day of the month.
TEST_F(CurrencyRegisterTest, TheRepairWarnsOfWhatTheTranchesCouldNotCover) {
    EXPECT_TRUE(reg().RepairMonth());
    EXPECT_EQ(ui().messages(), QStringList{});
    EXPECT_EQ(core::g().RangeDateFrom, d(3, 1));

    opening(1, 1, "100", "4.30");
    opening(2, 2, "20", "4.40");
    bank::CurrencyEntry out = entry(Turnover::Outflow, "150", "4.35", 10);
    out.record.KONTO = QStringLiteral("149");
    allocate(out, "150");
    // The tranches hold only 120, so the full amount is stated again after the allocation. The
    // repair then finds 150 - 120 = 30.00 without cover.
    out.record.WART_WALUTA = D("150");
    saved(out);
    // Drops whatever saving may have shown, so the single message counted below belongs to the
    // repair.
    ui().clear();
    EXPECT_TRUE(reg().RepairMonth());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].contains(QStringLiteral("30.00"))) << ui().messages()[0].toStdString();
}

// Numbers run by date through both registers that share the currency account. The inflow of the
// 5th gets 1, the other register's of the 7th gets 2, the payout's three invoice rows use up 3 to
// 5, and the inflow of the 15th gets 6.
TEST_F(CurrencyRegisterTest, RenumberingFollowsTheDatesOfEveryRegisterOfTheAccount) {
    opening(1, 1, "1000", "4.20");
    payoutOfThree();
    const int first = saved(entry(Turnover::Inflow, "50", "4.30", 5));
    bank::CurrencyEntry e = contractorEntry(Turnover::Outflow, "700", "4.20", "202-7");
    allocate(e, "700");
    choose(e, 1, {0, 1, 2});
    const int payout = saved(e);
    // The register beside it on the same currency account, between them by date.
    addRegister(21, currencyAccount());
    bank::CurrencyEntry other = entry(Turnover::Inflow, "40", "4.30", 7);
    other.record.REJ = 21;
    const int otherPackage = saved(other);
    const int last = saved(entry(Turnover::Inflow, "20", "4.30", 15));
    // Shifts every number out of place, so the expected ones can come only from the renumbering.
    exec(QStringLiteral("UPDATE BANKWAL SET LP=LP+10"));

    ui().answer(Answer::No);
    EXPECT_EQ(reg().Renumber(), CommandOutcome::Declined);
    ui().answer(Answer::Yes);
    EXPECT_EQ(reg().Renumber(), CommandOutcome::Done);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Wykonać renumerację LP", "Wykonać renumerację LP"}));
    // Joins the different line numbers found in a package. A single number in the result shows
    // that all its rows carry the same one.
    const auto lp = [&](int package) {
        return scalar(QStringLiteral("SELECT LIST(DISTINCT LP) FROM BANKWAL WHERE NR_PACZKI=%1").arg(package))
            .toString();
    };
    EXPECT_EQ(lp(first), QStringLiteral("1"));
    EXPECT_EQ(lp(otherPackage), QStringLiteral("2"));
    // One number per invoice row: the payout ends with the last of its three.
    EXPECT_EQ(lp(payout), QStringLiteral("5"));
    EXPECT_EQ(lp(last), QStringLiteral("6"));
    // The ledger rows of the payout must follow the bank rows to the same number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(DISTINCT LP_REJ) FROM FK_%1 WHERE NR_PACZKI=%2")
                         .arg(year())
                         .arg(payout))
                  .toString(),
              QStringLiteral("5"));
    // The statement's balancing line keeps its place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FK_%1 WHERE KONTO='%2' AND LP_REJ=0")
                         .arg(year())
                         .arg(ledgerAccount()))
                  .toInt(),
              scalar(QStringLiteral("SELECT COUNT(DISTINCT DATA) FROM FK_%1").arg(year())).toInt());
}

// Text that is not a whole number is refused with a message and the stored number stays.
// Surrounding spaces are accepted, as " 7 " shows, and a closed month blocks even a valid number.
TEST_F(CurrencyRegisterTest, TheLineNumberTakesOnlyAWholeNumber) {
    const int package = saved(entry(Turnover::Inflow, "50", "4.30"));
    const bank::BankRow row = listed(package);
    for (const char* typed : {"12a", "", "1.5"}) {
        SCOPED_TRACE(typed);
        ui().clear();
        EXPECT_EQ(reg().EditLineNumber(row, QString::fromLatin1(typed)), CommandOutcome::Failed);
        EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(bank::NotWholeNumberText)});
        EXPECT_EQ(listed(package).LP, 1);
    }
    ui().clear();
    EXPECT_EQ(reg().EditLineNumber(row, QStringLiteral(" 7 ")), CommandOutcome::Done);
    EXPECT_EQ(listed(package).LP, 7);
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('%1', 1)").arg(period(3)));
    // The row passed in was read when its number was still 1. The stored 7 must survive the
    // refusal.
    EXPECT_EQ(reg().EditLineNumber(row, QStringLiteral("3")), CommandOutcome::Failed);
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_EQ(listed(package).LP, 7);
}

// The exchange difference is the outflow's value at its own rate less the value of its allocations
// at theirs. An inflow has no allocations to compute from, so its stored difference must not be
// overwritten.
TEST_F(CurrencyRegisterTest, TheDifferenceOfAnOutflowComesFromItsAllocationsAndAnInflowKeepsItsOwn) {
    opening(1, 1, "100", "4.30");
    opening(2, 2, "50", "4.40");
    bank::CurrencyEntry out = entry(Turnover::Outflow, "120", "4.50", 10);
    out.record.KONTO = QStringLiteral("149");
    allocate(out, "120");
    const int payout = saved(out);
    const int inflow = saved(entry(Turnover::Inflow, "10", "4.30", 11));
    // Plants known differences, 0 on the outflow and -15 on the inflow, so that a recomputed value
    // and an untouched one can be told apart.
    exec(QStringLiteral("UPDATE BANKWAL SET ROZNICA_KURS=IIF(ROBR=1, -15, 0) WHERE TYP=2"));
    // Sets the allocations' bank rates by their amounts: the part of 100 gets 4.30 and the part of
    // 20 gets 4.40.
    exec(QStringLiteral("UPDATE BANKWAL SET KURS_BANKU=IIF(WART_WALUTA=100, 4.30, 4.40) WHERE TYP=0"));

    // 120 x 4.50 less 100 x 4.30 and 20 x 4.40 at the allocations' bank rates.
    EXPECT_EQ(reg().RecomputeDifference(listed(payout)), CommandOutcome::Done);
    // 540 - (430 + 88) = 22.
    EXPECT_EQ(listed(payout).ROZNICA_KURS, D("22"));
    // The stored value already equals the computed one, so the second call has nothing to change
    // and reports Declined.
    EXPECT_EQ(reg().RecomputeDifference(listed(payout)), CommandOutcome::Declined);
    EXPECT_EQ(reg().RecomputeDifference(listed(inflow)), CommandOutcome::Declined);
    EXPECT_EQ(listed(inflow).ROZNICA_KURS, D("-15"));
}

// The first two tranches share date and rate and are shown as one: 100 + 50 - 30 = 120. The third
// differs in both and stays on its own.
TEST_F(CurrencyRegisterTest, TheTrancheStateListsTheOpenTranchesMergedByDateAndRate) {
    opening(1, 1, "100", "4.30");
    opening(2, 1, "50", "4.30");
    opening(3, 2, "20", "4.40");
    bank::CurrencyEntry out = entry(Turnover::Outflow, "30", "4.35", 10);
    out.record.KONTO = QStringLiteral("149");
    allocate(out, "30");
    saved(out);
    bank::FifoTrancheTotals sums;
    const std::vector<bank::Tranche> open = reg().TrancheState(sums);
    // Stops the test before the elements are indexed if the merge gave another number of tranches.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].DATA, d(3, 1));
    EXPECT_EQ(open[0].WART_WALUTA, D("120"));
    EXPECT_EQ(open[1].WART_WALUTA, D("20"));
    EXPECT_EQ(sums.currency, D("140"));
    // 120 x 4.30 = 516 and 20 x 4.40 = 88 make 604.
    EXPECT_EQ(sums.pln, D("604"));

    // Takes exactly the 140 that are left. A tranche used up completely must drop out of the list
    // instead of staying with a zero amount.
    bank::CurrencyEntry rest = entry(Turnover::Outflow, "140", "4.35", 11);
    rest.record.KONTO = QStringLiteral("149");
    allocate(rest, "140");
    saved(rest);
    EXPECT_TRUE(reg().TrancheState(sums).empty());
}

} // namespace banktest
