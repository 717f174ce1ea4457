// Deleting and cancelling report lines with the undoing of their invoice
// payments, several-invoices lines after a delete, additional decrees, a
// further invoice in a line, and the colour of lines without contractor.

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/cash/reports/CashReportsFixture.h"

#include <functional>

namespace cashtest {
namespace {

class LineMaintenance : public CashReportsTest {
protected:
    void SetUp() override {
        CashReportsTest::SetUp();
        // A failed assertion in the base set-up leaves only that function, so it has to be checked
        // here before going on.
        if (HasFatalFailure()) return;
        savedBeep_ = core::WarningBeep;
        // Refusals may beep; the empty function keeps the test run silent.
        core::WarningBeep = [] {};
    }
    // The beep, the profile overrides and the line entry handler are static and would carry over
    // into the next test. The handler matters most, because one test installs a lambda that refers
    // to its own local list.
    void TearDown() override {
        core::WarningBeep = savedBeep_;
        core::clearProfileOverrides();
        cash::TdmRaportKasa::ShowReportLineEntry() = [](int) {};
        CashReportsTest::TearDown();
    }

    static core::Money money(const char* amount) { return *core::Money::parse(QString::fromLatin1(amount)); }

    // Report "R1" of the 5th: line 1 receives 100.00 on account 201 from
    // contractor 7 for invoice FV/1 (package 55), which it paid in full;
    // line 2 pays 30.00 on account 402 without contractor. The month
    // turnovers hold both lines.
    void paidInvoice() {
        line(3, 1, "R1", 5, "201", "0", "100");
        line(3, 2, "R1", 5, "402", "30", "0");
        // Only the ledger row is completed here. The package number, invoice, contractor and
        // payment date are what ties the line to its settlements below.
        run("UPDATE FK_{Y} SET KOD = 7, NUMFAK = 'FV/1', ROBR = 1, DATA_FAKTURY = '" + iso(1) +
            "', DATA_ZAPL = '" + iso(5) + "', NR_PACZKI2 = 55, NR_DOK = 'KP 1' WHERE LP_REJ = 1");
        // The invoice's own row carries the payment; a payment-only row of the
        // same line; a payment of another line (another package) stays.
        settlement(1, "100", "100", 55);
        settlement(2, "0", "20", 55);
        settlement(3, "0", "40", 56);
        addToTurnover(QStringLiteral("201"), core::Money(), money("100"));
        addToTurnover(QStringLiteral("402"), money("30"), core::Money());
    }
    // Invoice, contractor and receipt number are the same for all rows, so only the package tells
    // the payment of one line from that of another. A value of 0 makes a payment-only row.
    void settlement(int key, const char* value, const char* paid, int package) {
        fb::execute(
            dm().IBDatabaseZORV(),
            "INSERT INTO ZAPLATY (KLUCZ, NUMFAK, KOD, ROBR, DATA_FAKTURY, WARTOSC, ZAPLATA, DATA_ZAPL, "
            "DOW_ZAPL, NR_KASY, NR_PACZKI2, WCZYTANO) VALUES (:K, 'FV/1', 7, 1, :D1, :W, :Z, :DZ, "
            "'3-R1', 3, :P, 1)",
            {{"K", key},
             {"D1", day(1)},
             {"W", money(value)},
             {"Z", money(paid)},
             {"DZ", day(5)},
             {"P", package}});
    }
    QString iso(int d) const { return day(d).toString(Qt::ISODate); }

    QStringList settlements() {
        return rowsOf(
            "SELECT KLUCZ, WARTOSC, ZAPLATA, DATA_ZAPL, DOW_ZAPL, WCZYTANO FROM ZAPLATY ORDER BY KLUCZ");
    }
    // The key as last sort field keeps rows of the same line and kind in a fixed order.
    QStringList ledger() {
        return rowsOf("SELECT LP_REJ, WSK, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, TRESC, NUMFAK FROM FK_{Y} "
                      "WHERE REJ = 3 ORDER BY LP_REJ, WSK, KLUCZ");
    }
    QStringList turnovers() {
        return rowsOf(
            "SELECT KONTO, KWOTA_WN, KWOTA_MA FROM FKMIES{Y} WHERE ROKMC = '{Y}.03' ORDER BY KONTO");
    }
    // The lines list on the row of that line and kind with that receipt.
    void standOn(cash::TdmRaportKasa& m, int lp, int wsk, const char* receipt = nullptr) {
        data::DataSet& l = m.Lines();
        for (l.first(); !l.eof(); l.next())
            if (l.value("LP_REJ").toInt() == lp && l.value("WSK").toInt() == wsk &&
                (!receipt || l.value("KWOTA_MA").toMoney() == money(receipt)))
                return;
        // The failure ends this helper alone; the calling test runs on from wherever the list
        // stands.
        FAIL() << "no line " << lp << " of kind " << wsk;
    }

    void (*savedBeep_)() = nullptr;
};

TEST_F(LineMaintenance, CancellingALineThatPaidAnInvoiceUndoesThePaymentOnce) {
    paidInvoice();
    cash::TdmRaportKasa& m = open();
    EXPECT_EQ(listRows().last().section('|', 2, 3), "100.00|30.00");
    standOn(m, 1, 0);
    // The answer is queued beforehand, since the question is asked inside the call.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(m.CancelLine()) << ui().messages().join('|').toStdString();
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('|').toStdString();

    // Row 1 is the invoice itself, so it stays with its value while the payment goes back to 0.00,
    // the date to the zero date of 30 December 1899 and the receipt number to empty. Row 2 was
    // nothing but a payment and disappears. Row 3 belongs to package 56 and keeps its 40.00.
    const QStringList undone = {"1|100.00|0.00|30.12||3", "3|0.00|40.00|05.03|3-R1|0"};
    EXPECT_EQ(settlements(), undone);
    // A cancelled line is not removed: it keeps its number, account and invoice, with zero
    // amounts, type 0 and a new text.
    EXPECT_EQ(ledger(), (QStringList{"1|0|201|0.00|0.00|0|ANULOWANO|FV/1", "2|0|402|30.00|0.00|1||"}));
    EXPECT_EQ(turnovers(), (QStringList{"201|0.00|0.00", "402|30.00|0.00"}));
    EXPECT_EQ(listRows().last().section('|', 2, 3), "0.00|30.00");
    EXPECT_EQ(m.Lines().value("KWOTA_MA").toMoney(), core::Money());
    EXPECT_TRUE(m.Changed);

    // A second cancel finds no payment and no amounts: nothing moves.
    standOn(m, 1, 0);
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(m.CancelLine());
    EXPECT_EQ(settlements(), undone);
    EXPECT_EQ(ledger(), (QStringList{"1|0|201|0.00|0.00|0|ANULOWANO|FV/1", "2|0|402|30.00|0.00|1||"}));
    EXPECT_EQ(turnovers(), (QStringList{"201|0.00|0.00", "402|30.00|0.00"}));
    EXPECT_EQ(listRows().last().section('|', 2, 3), "0.00|30.00");
}

TEST_F(LineMaintenance, ThePaymentIsFoundOnTheLinesPaymentDateElseOnItsDate) {
    struct Case {
        const char* what;
        QString linePaid;  // the line's DATA_ZAPL (its DATA is the 5th)
        int settlementDay; // DATA_ZAPL of the settlement rows
        bool undone;
    };
    // A payment date on the line is binding: with the 6th on the line, a settlement of the 5th is
    // not found, even though the 5th is the line's own date. The line's date is used just when the
    // payment date is null or the zero date.
    const Case cases[] = {
        {"own payment date", iso(6), 6, true},
        {"own payment date, settlement on the report date", iso(6), 5, false},
        {"no payment date", "NULL", 5, true},
        {"zero payment date", "'1899-12-30'", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the settlements and ledger rows of the previous one
        // have to go before the line is written again.
        run("DELETE FROM ZAPLATY");
        run("DELETE FROM FK_{Y}");
        line(3, 1, "R1", 5, "201", "0", "100");
        // NULL and the literal that already has quotes go into the statement as they are; a bare
        // ISO date gets its quotes here.
        const QString paid =
            c.linePaid == "NULL" || c.linePaid.startsWith(u'\'') ? c.linePaid : "'" + c.linePaid + "'";
        run("UPDATE FK_{Y} SET KOD = 7, NUMFAK = 'FV/1', ROBR = 1, DATA_FAKTURY = '" + iso(1) +
            "', DATA_ZAPL = " + paid + ", NR_PACZKI2 = 55");
        settlement(1, "100", "100", 55);
        // settlement() writes the 5th, so the day under test is set afterwards.
        run("UPDATE ZAPLATY SET DATA_ZAPL = '" + iso(c.settlementDay) + "'");
        cash::TdmRaportKasa& m = open();
        standOn(m, 1, 0);
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(m.CancelLine()) << ui().messages().join('|').toStdString();
        EXPECT_EQ(rowsOf("SELECT ZAPLATA FROM ZAPLATY"), QStringList{c.undone ? "0.00" : "100.00"});
    }
}

TEST_F(LineMaintenance, DeletingALineRemovesItsRowAndTurnoverAndAnsweringNoKeepsIt) {
    paidInvoice();
    cash::TdmRaportKasa& m = open();
    standOn(m, 2, 0);
    // No must end the deletion after a single question, with both rows still in the ledger.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(m.DeleteLine());
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question).size(), 1);
    EXPECT_EQ(ledger().size(), 2);

    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(m.DeleteLine()) << ui().messages().join('|').toStdString();
    EXPECT_EQ(ledger(), QStringList{"1|0|201|0.00|100.00|1||FV/1"});
    // The turnover row of 402 remains with zeros, since the amounts are taken off and the row
    // itself is not deleted.
    EXPECT_EQ(turnovers(), (QStringList{"201|0.00|100.00", "402|0.00|0.00"}));
    EXPECT_EQ(listRows().last().section('|', 2, 3), "100.00|0.00");
    // The payment of the other line is untouched.
    EXPECT_EQ(settlements().size(), 3);
}

TEST_F(LineMaintenance, RefusedLinesChangeNothing) {
    struct Case {
        const char* what;
        int mode;
        std::function<void()> before; // before the window opens
        std::function<void()> after;  // after the lines were read
        QString message;
    };
    // Mode 1 deletes and mode 2 cancels. The same mark 'T' in KG gives a different message once
    // the currency desk option is on, and 'B' belongs to the branch desks. The currency case sets
    // its mark after the lines were read, to cover a lock that arrives while the window is open.
    const Case cases[] = {
        {"posted",
         2,
         [this] { run("UPDATE FK_{Y} SET KSIEGOWANE = 'T' WHERE LP_REJ = 1"); },
         {},
         QStringLiteral("POZYCJA ZAKSIĘGOWANA !!")},
        {"locked",
         1,
         [this] { run("UPDATE FK_{Y} SET KG = 'T' WHERE LP_REJ = 1"); },
         {},
         QStringLiteral("Pozycja zatwierdzona.Nie można poprawiać ! ")},
        {"currency desk", 2, [] { core::setProfileOption("UsesCurrencyCashDesk", true); },
         [this] { run("UPDATE FK_{Y} SET KG = 'T' WHERE LP_REJ = 1"); },
         QStringLiteral("Ta operacja powstała w kasie walutowej.Tam należy poprawiać ! ")},
        {"branch desk",
         1,
         [this] {
             core::setProfileOption("UsesBranchCashDesks", true);
             run("UPDATE FK_{Y} SET KG = 'B' WHERE LP_REJ = 1");
         },
         {},
         QStringLiteral("Ta operacja powstała w kasie oddziału.Tam należy poprawiać ! ")},
        {"no right to cancel",
         2,
         [] { core::g().IsAdministrator = false; },
         {},
         QStringLiteral("Brak uprawnień do anulowania")},
        {"no right to delete",
         1,
         [] { core::g().IsAdministrator = false; },
         {},
         QStringLiteral("Brak uprawnień do kasowania")},
    };
    // One set of data serves all cases, which works because a refusal must leave it as it was; the
    // snapshots below are compared after each case.
    paidInvoice();
    const QStringList rows = ledger(), paid = settlements(), months = turnovers();
    const bool administrator = core::g().IsAdministrator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks, profile options and rights of the previous case are taken back before the next
        // hook runs, otherwise an earlier refusal would hide the one under test.
        run("UPDATE FK_{Y} SET KG = '', KSIEGOWANE = ''");
        core::clearProfileOverrides();
        core::g().IsAdministrator = administrator;
        ui().clear();
        c.before();
        cash::TdmRaportKasa& m = open();
        if (c.after) c.after();
        standOn(m, 1, 0);
        // Yes is ready although no question may come. If a check let the line through, the change
        // would really be made and the comparisons below would catch it.
        ui().answer(core::Answer::Yes);
        EXPECT_FALSE(m.DeleteOrCancelLine(c.mode));
        EXPECT_EQ(ui().messages(), QStringList{c.message});
        EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
        ui().clear();
        // Rows are compared by count, with a separate look for the cancel text, so both a deletion
        // and a cancellation would be noticed.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FK_{Y} WHERE TRESC = 'ANULOWANO'"), QStringList{"0"});
        EXPECT_EQ(ledger().size(), rows.size());
        EXPECT_EQ(settlements(), paid);
        EXPECT_EQ(turnovers(), months);
        EXPECT_FALSE(m.Changed);
    }
    core::g().IsAdministrator = administrator;
}

TEST_F(LineMaintenance, AServerErrorInThePaymentUndoRollsEverythingBack) {
    paidInvoice();
    run("CREATE EXCEPTION E_TEST_ZAPLATY 'Rozliczenie zablokowane'");
    // The trigger fires on updates alone and is created after the settlements are inserted. The
    // cancel therefore fails while undoing the payment, and whatever it has written to the ledger
    // and turnovers by then must go as well.
    run("CREATE TRIGGER T_TEST_ZAPLATY FOR ZAPLATY BEFORE UPDATE AS BEGIN EXCEPTION E_TEST_ZAPLATY; END");
    const QStringList rows = ledger(), paid = settlements(), months = turnovers();
    cash::TdmRaportKasa& m = open();
    standOn(m, 1, 0);
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(m.CancelLine());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(u"Rozliczenie zablokowane"))
        << ui().messages().first().toStdString();
    EXPECT_EQ(ledger(), rows);
    EXPECT_EQ(settlements(), paid);
    EXPECT_EQ(turnovers(), months);
    // The list's totals follow the database again.
    EXPECT_EQ(listRows().last().section('|', 2, 3), "100.00|30.00");
    // A transaction left open here would keep its locks and carry over into the next save.
    EXPECT_FALSE(dane_->IBTRFK().active());
}

TEST_F(LineMaintenance, AMonthClosedByAnotherStationRefusesEveryChange) {
    paidInvoice();
    const QStringList rows = ledger(), paid = settlements(), months = turnovers();
    cash::TdmRaportKasa& m = open();
    // The month is closed after the window opened, so the module has read its data while the month
    // was still open. The refusal has to come from a check made at the time of the change.
    closeMonthElsewhere(year + ".03");
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        ui().clear();
        standOn(m, 1, 0);
        // Mode 3 stands for saving an additional decree, which asks no question and so needs no
        // answer.
        if (mode == 3) {
            EXPECT_FALSE(m.SaveAdditionalDecree("740", money("5"), core::Money(), QString()));
        } else {
            ui().answer(core::Answer::Yes);
            EXPECT_FALSE(m.DeleteOrCancelLine(mode));
        }
        EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
        EXPECT_EQ(ledger(), rows);
        EXPECT_EQ(settlements(), paid);
        EXPECT_EQ(turnovers(), months);
    }
    EXPECT_EQ(listRows().last().section('|', 2, 3), "100.00|30.00");
}

// ---- several-invoices lines ----

class SeveralInvoicesDelete : public LineMaintenance {
protected:
    // Line 1 pays invoices of 10, 20 (and 30) with its sum row; line 2 is ordinary.
    cash::TdmRaportKasa& severalLine(bool three) {
        // Kind 3 rows hold one invoice each and carry the account. The kind 5 row repeats their
        // sum without an account, so 10, 20 and 30 go with 60.
        line(3, 1, "R1", 5, "201", "0", "10", 3);
        line(3, 1, "R1", 5, "201", "0", "20", 3);
        if (three) line(3, 1, "R1", 5, "201", "0", "30", 3);
        line(3, 1, "R1", 5, "", "0", three ? "60" : "30", 5);
        line(3, 2, "R1", 5, "402", "5", "0");
        addToTurnover(QStringLiteral("201"), core::Money(), money(three ? "60" : "30"));
        return open();
    }
    QStringList line1() {
        return rowsOf(
            "SELECT WSK, KONTO, KWOTA_WN, KWOTA_MA FROM FK_{Y} WHERE LP_REJ = 1 ORDER BY WSK, KWOTA_MA");
    }
};

TEST_F(SeveralInvoicesDelete, DeletingOneOfThreeInvoicesRewritesTheSumRow) {
    cash::TdmRaportKasa& m = severalLine(true);
    standOn(m, 1, 3, "20");
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(m.DeleteLine()) << ui().messages().join('|').toStdString();
    // Taking 20 out of 60 leaves 40.00, and the sum row and the turnover must both show it.
    EXPECT_EQ(line1(), (QStringList{"3|201|0.00|10.00", "3|201|0.00|30.00", "5||0.00|40.00"}));
    EXPECT_EQ(turnovers(), QStringList{"201|0.00|40.00"});
}

TEST_F(SeveralInvoicesDelete, DeletingOneOfTwoInvoicesLeavesAnOrdinaryLine) {
    cash::TdmRaportKasa& m = severalLine(false);
    standOn(m, 1, 3, "20");
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(m.DeleteLine()) << ui().messages().join('|').toStdString();
    // A single invoice needs no sum row: the row of kind 5 goes, and the one left turns from kind
    // 3 into an ordinary kind 0.
    EXPECT_EQ(line1(), QStringList{"0|201|0.00|10.00"});
    EXPECT_EQ(turnovers(), QStringList{"201|0.00|10.00"});
}

TEST_F(SeveralInvoicesDelete, DeletingTheSumRowChangesNoBalanceAndTheRepairWritesItAgain) {
    cash::TdmRaportKasa& m = severalLine(true);
    const QStringList months = turnovers();
    standOn(m, 1, 5);
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(m.DeleteLine()) << ui().messages().join('|').toStdString();
    // The sum row was never part of the turnovers, so deleting it must not reduce them. The repair
    // then adds up the three invoice rows and writes 60.00 again.
    EXPECT_EQ(turnovers(), months);
    EXPECT_EQ(line1(),
              (QStringList{"3|201|0.00|10.00", "3|201|0.00|20.00", "3|201|0.00|30.00", "5||0.00|60.00"}));
}

// ---- additional decrees ----

TEST_F(LineMaintenance, ADecreeOnACancelledLineCopiesItAndPostsItsAmounts) {
    paidInvoice();
    cash::TdmRaportKasa& m = open();
    standOn(m, 1, 0);
    ui().answer(core::Answer::Yes);
    // The line is cancelled first to show that a decree is still allowed there and takes over the
    // line's state at that moment.
    ASSERT_TRUE(m.CancelLine());
    standOn(m, 1, 0);
    ASSERT_TRUE(m.StartAdditionalDecree());
    ASSERT_TRUE(m.SaveAdditionalDecree("740", money("12.50"), money("0"), QString()))
        << ui().messages().join('|').toStdString();
    // The new row has kind 1 and its own account and amounts; line number, text, type, invoice,
    // contractor and report number come from the cancelled line. Its 12.50 reaches the turnovers
    // although the copied type is 0.
    EXPECT_EQ(rowsOf("SELECT LP_REJ, WSK, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK, TRESC, NUMFAK, KOD, NR_DOWODU "
                     "FROM FK_{Y} WHERE WSK = 1"),
              QStringList{"1|1|740|12.50|0.00|0|ANULOWANO|FV/1|7|R1"});
    EXPECT_EQ(turnovers(), (QStringList{"201|0.00|0.00", "402|30.00|0.00", "740|12.50|0.00"}));
    // The decree counts in neither the totals nor the balance; the list stands on its line.
    EXPECT_EQ(listRows().last().section('|', 2, 3), "0.00|30.00");
    // After the save the list returns to the main row of kind 0, not to the new decree. The second
    // save below depends on that, as it does not position the list again.
    EXPECT_EQ(m.Lines().value("LP_REJ").toInt(), 1);
    EXPECT_EQ(m.Lines().value("WSK").toInt(), 0);

    // A typed invoice number replaces the copied one.
    ASSERT_TRUE(m.SaveAdditionalDecree("741", money("0"), money("3"), "FV/9"));
    EXPECT_EQ(rowsOf("SELECT NUMFAK FROM FK_{Y} WHERE KONTO = '741'"), QStringList{"FV/9"});
}

TEST_F(LineMaintenance, TheDecreePanelOpensOnlyOnAnOpenUnlockedLine) {
    paidInvoice();
    run("UPDATE FK_{Y} SET KG = 'T' WHERE LP_REJ = 2");
    cash::TdmRaportKasa& m = open();
    standOn(m, 1, 0);
    EXPECT_TRUE(m.StartAdditionalDecree());
    standOn(m, 2, 0);
    EXPECT_FALSE(m.StartAdditionalDecree());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Pozycja zatwierdzona.Nie można poprawiać ! ")});
}

// ---- a further invoice in the line ----

TEST_F(LineMaintenance, AFurtherInvoiceStartsTheLineEntryUnderTheLinesNumber) {
    paidInvoice();
    run("UPDATE FK_{Y} SET KG = 'T' WHERE LP_REJ = 2");
    QList<int> entries;
    // The handler replaces the entry window and records the mode it would open with. It refers to
    // the local list, and the tear-down removes it.
    cash::TdmRaportKasa::ShowReportLineEntry() = [&entries](int mode) { entries << mode; };
    cash::TdmRaportKasa& m = open();
    standOn(m, 2, 0);
    m.AddInvoiceToLine();
    // The lock is on one line, but the message speaks of the report, unlike the one for decrees
    // and deletions.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Raport zatwierdzony.Nie można poprawiać ! ")});
    EXPECT_TRUE(entries.isEmpty());

    standOn(m, 1, 0);
    m.AddInvoiceToLine();
    EXPECT_EQ(entries, QList<int>{1});
    EXPECT_EQ(core::g().AddToLineNumber, 1);
    EXPECT_EQ(core::g().AddToLineDocNumber.trimmed(), "KP 1");
    EXPECT_EQ(core::g().ChosenContractorCode, 7);
    EXPECT_EQ(core::g().EditedLineKey, 0);
    EXPECT_EQ(m.ExtendedLine, 1);
    EXPECT_TRUE(m.Changed);
}

// ---- colours ----

TEST_F(LineMaintenance, TheColourOfLinesWithoutContractorIsAskedAndKept) {
    paidInvoice();
    // This decree has no contractor of its own, which shows that a missing contractor is not
    // enough: the menu is offered for kind 0 alone.
    line(3, 1, "R1", 5, "740", "1", "0", 1);
    cash::TdmRaportKasa& m = open();
    EXPECT_EQ(m.ColourCode, 0);
    struct Case {
        int lp, wsk;
        bool offered;
    };
    for (const Case& c : {Case{1, 0, false}, Case{1, 1, false}, Case{2, 0, true}}) {
        standOn(m, c.lp, c.wsk);
        EXPECT_EQ(m.ColourMenuOffered(), c.offered) << c.lp << '/' << c.wsk;
    }
    const data::DataSet& l = m.Lines();
    // The colour is asked for by record number, so the list is moved to the row first.
    auto colourOf = [&](int lp, int wsk) {
        standOn(m, lp, wsk);
        return m.LineTextColour(l, l.recNo());
    };
    // An invalid colour means the row has none of its own. Additional decrees have a fixed purple
    // that does not depend on the chosen code.
    EXPECT_FALSE(colourOf(2, 0).isValid());
    EXPECT_EQ(colourOf(1, 1), QColor(0x80, 0x00, 0x80));

    ui().answerInput(QStringLiteral("5"));
    ASSERT_TRUE(m.AskLineColour());
    EXPECT_EQ(m.ColourCode, 5);
    // The code goes into the global parameters, which is how a later window finds it.
    EXPECT_EQ(core::ParamStore().ReadInteger("RAPKAS_KOLORKOD0", 0, core::ScopeGlobal), 5);
    EXPECT_EQ(colourOf(2, 0), core::ColorFromCode(5));
    EXPECT_FALSE(colourOf(1, 0).isValid());
    // A new window takes the kept code.
    EXPECT_EQ(open().ColourCode, 5);

    // An input without a value means the user gave up, and the code 5 must survive it.
    ui().answerInput(std::nullopt);
    EXPECT_FALSE(module_->AskLineColour());
    EXPECT_EQ(module_->ColourCode, 5);
}

TEST_F(LineMaintenance, TheNoticeIsOfferedForCompensationRegistersAndNeedsAContractor) {
    paidInvoice();
    run("UPDATE REJESTRY SET NAZWA = 'KOMPENSATY' WHERE REJ = 3");
    QList<int> printed;
    // The tear-down does not restore this handler, so the test keeps the old one and puts it back
    // itself.
    const auto kept = cash::TdmRaportKasa::PrintCompensationNotice();
    cash::TdmRaportKasa::PrintCompensationNotice() = [&printed](cash::TdmRaportKasa&, int kod) {
        printed << kod;
    };
    cash::TdmRaportKasa& m = open();
    // The register's name is not enough; the notice is offered once the profile option is on as
    // well.
    EXPECT_FALSE(m.NotificationOffered());
    core::setProfileOption("UsesCompensationNotices", true);
    EXPECT_TRUE(m.NotificationOffered());
    standOn(m, 2, 0);
    EXPECT_FALSE(m.PrintNotice());
    standOn(m, 1, 0);
    EXPECT_TRUE(m.PrintNotice());
    EXPECT_EQ(printed, QList<int>{7});
    cash::TdmRaportKasa::PrintCompensationNotice() = kept;
}

} // namespace
} // namespace cashtest
