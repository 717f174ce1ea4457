// The settlement items a line opens without an invoice (prepayments,
// compensation notes, incoming transfers), the side of a note, invoices
// registered from the line, and the additional decrees of a line.

#include "tests/cash/several/SeveralInvoicesFixture.h"

#include "cash/reports/dRaportKasa.h"
#include "cash/several/Decrees.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"

#include "platform/db/Statements.h"

#include <chrono>
#include <functional>
#include <thread>

namespace cashtest {

using cash::TdmRap1Poz;

// Each case saves one prepayment line and reads back the single settlement item. The side picks
// ROBR and REJ: prepaymentSide 1 gives ROBR 2 and register 7, side 0 gives ROBR 1 and register 8.
// The sign depends on side and direction together: money received on a sales prepayment and money
// paid on a purchase one are positive, and the reverse movements are negative, so KW 500 on the
// sales side is stored as -500.00.
TEST_F(SeveralInvoicesTest, PrepaymentItemsTakeTheirSignFromSideAndDirection) {
    struct Case {
        const char* name;
        int prepaymentSide; // 0 "Zakup", 1 "Sprzedaż"
        const char* symbol;
        const char* receipt;
        const char* payment;
        bool currency;
        QString item; // ROBR|FANO|REJ|WARTOSC|ZAPLATA|ZAPLATA_WALUTA|NR_KASY|DO_KASY
    };
    const Case cases[] = {
        {"a sales prepayment received", 1, "KP", "500", "0", false, "2|5|7|0.00|500.00|0.00|3|X"},
        {"a sales prepayment returned", 1, "KW", "0", "500", false, "2|5|7|0.00|-500.00|0.00|3|X"},
        {"a purchase prepayment paid", 0, "KW", "0", "800", false, "1|5|8|0.00|800.00|0.00|3|X"},
        {"a purchase prepayment refunded", 0, "KP", "800", "0", false, "1|5|8|0.00|-800.00|0.00|3|X"},
        {"a currency prepayment returned", 1, "KW", "0", "400", true, "2|5|7|0.00|-400.00|-100.00|3|X"},
    };
    // The two register parameters get different values so that the REJ column shows which one the
    // save read.
    core::ParamStore().WriteValue(QStringLiteral("RejPrzedplat_Sprz"), 7, core::KindInteger,
                                  core::ScopeGlobal);
    core::ParamStore().WriteValue(QStringLiteral("RejPrzedplat_Zak"), 8, core::KindInteger,
                                  core::ScopeGlobal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The query below has no WHERE and expects exactly one item, so whatever an earlier case
        // left has to go first.
        run("DELETE FROM ZAPLATY");
        ui().clear();
        TdmRap1Poz& e = entry();
        e.F.contractor = QStringLiteral("5");
        e.F.invoiceNumber = QStringLiteral("PRZ/1");
        e.F.account = QStringLiteral("201-5");
        e.F.text = QString::fromUtf8("Przedpłata");
        e.F.symbol = QString::fromLatin1(c.symbol);
        e.F.receipt = money(c.receipt);
        e.F.payment = money(c.payment);
        // At the rate of 4.0000 (40000 with four decimal places) the payment of 400 corresponds to
        // 100 EUR. The currency amount takes the same sign as the main one, so this sales return
        // stores -400.00 and -100.00.
        if (c.currency) {
            e.F.inCurrency = true;
            e.F.currencySymbol = QStringLiteral("EUR");
            e.F.rate = core::Decimal(40000, 4);
            e.F.paymentInCurrency = money("100");
        }
        e.LineKind = cash::LinePrepayment;
        e.F.prepaymentSide = c.prepaymentSide;
        ASSERT_EQ(e.ValidateAndSave(), TdmRap1Poz::Outcome::Written);
        ASSERT_EQ(ui().messages(), QStringList());
        EXPECT_EQ(rowsOf(QStringLiteral(
                      "SELECT ROBR, FANO, REJ, WARTOSC, ZAPLATA, ZAPLATA_WALUTA, NR_KASY, DO_KASY "
                      "FROM ZAPLATY")),
                  QStringList{c.item});
        // The item carries the line's package, as the ledger row does.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY Z JOIN FK_{Y} F ON F.NR_PACZKI = "
                                        "Z.NR_PACZKI2 AND F.WSK = 0")),
                  QStringList{"1"});
        // The ledger is emptied along with the items, so that each case starts from the same
        // state.
        run(y("DELETE FROM FK_{Y}"));
    }
}

// The symbol proposes the side, 2 for KP and 1 for KW, and a typed "1" or "2" overrides it. An
// empty answer, a number that is no side such as "3", and a cancelled box all give 0.
TEST_F(SeveralInvoicesTest, TheSideOfANoteIsAskedWithAProposalBySymbol) {
    struct Case {
        const char* symbol;
        std::optional<QString> answer; // nullopt: the proposal is taken
        int side;
    };
    const Case cases[] = {
        {"KP", std::nullopt, 2}, {"KW", std::nullopt, 1},        {"KP", QStringLiteral("1"), 1},
        {"KP", QString(), 0},    {"KP", QStringLiteral("3"), 0}, {"KW", std::optional<QString>(), 0},
    };
    TdmRap1Poz& e = entry();
    e.F.contractor = QStringLiteral("5");
    // The index is needed because the table can't tell a cancelled box from an accepted proposal:
    // both are nullopt. For an accepted proposal nothing is scripted at all, while the last case
    // scripts a nullopt answer.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        ui().clear();
        e.F.symbol = QString::fromLatin1(c.symbol);
        // The last case cancels the box.
        if (i + 1 == std::size(cases))
            ui().answerInput(std::nullopt);
        else if (c.answer)
            ui().answerInput(*c.answer);
        EXPECT_EQ(e.AskNoteSide(QString::fromUtf8("Nota potrąceniowa dotyczy ")), c.side);
    }
    // A note for the line itself: side, settlement account, kind and text.
    ui().clear();
    // The symbol is still KW from the last case, which would propose 1. The typed 2 therefore
    // proves that ROBR comes from the answer and not from the proposal.
    ui().answerInput(QStringLiteral("2"));
    e.ContractorName = QStringLiteral("Hurtownia Alfa");
    ASSERT_TRUE(e.CompensationNoteForLine());
    EXPECT_EQ(e.LineKind, cash::LineCompensationNote);
    EXPECT_EQ(e.ChosenInvoice.ROBR, 2);
    EXPECT_EQ(e.F.text, QStringLiteral("Nota:Hurtownia Alfa"));
}

// One line pays an invoice, a prepayment and a note from the same list. The test follows each row
// into the ledger, where the note is told apart by its text, and into the items, where FANO 5
// marks the prepayment and 6 the note.
TEST_F(SeveralInvoicesTest, PrepaymentRowsOfTheListBecomeNotesOrPrepaymentsOfTheirSide) {
    core::ParamStore().WriteValue(QStringLiteral("RejPrzedplat_Sprz"), 7, core::KindInteger,
                                  core::ScopeGlobal);
    core::ParamStore().WriteValue(QStringLiteral("RejPrzedplat_Zak"), 8, core::KindInteger,
                                  core::ScopeGlobal);
    invoice(2, "FS/1", 1, "100");
    TdmRap1Poz& e = listed();
    e.F.symbol = QStringLiteral("KP");
    payRow(e, "FS/1", "100");
    // A sales prepayment of 20, then a purchase note typed into the blank row after it, paid 30.
    e.AppendPrepaymentRow(2, QStringLiteral("201-5"), money("20"));
    // The new document is typed into the row under the cursor, so the cursor has to stand on the
    // trailing blank row and not on the prepayment just appended.
    e.Invoices().last();
    // Answers are queued before the call that asks for them: the choice makes the document a note,
    // and the text becomes its number.
    ui().answerChoice(1);
    ui().answerInput(QStringLiteral("NP/1"));
    ASSERT_EQ(e.NewDocumentInBlankRow(), TdmRap1Poz::NewDocument::Note);
    // The minus turns the direction of a purchase row round. The ledger shows 30.00 as a credit,
    // like the two sales rows, while the settlement item keeps -30.00.
    payRow(e, "NP/1", "-30", "202-5");
    ASSERT_TRUE(save(e, "KP")) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(ui().messages(), QStringList());
    const QString name = QStringLiteral("Hurtownia Alfa");
    const QStringList ledger =
        rowsOf(QStringLiteral("SELECT NUMFAK, TRESC, KWOTA_WN, KWOTA_MA, WSK FROM FK_{Y} ORDER BY KLUCZ"));
    // Three paid rows and the sum row that closes a line with several of them.
    ASSERT_EQ(ledger.size(), 4) << ledger.join('\n').toStdString();
    EXPECT_EQ(ledger[0], "FS/1|Fa-ra:" + name + "|0.00|100.00|3");
    EXPECT_TRUE(ledger[1].startsWith(QStringLiteral("PP/"))) << ledger[1].toStdString();
    EXPECT_TRUE(ledger[1].endsWith("|Fa-ra:" + name + "|0.00|20.00|3")) << ledger[1].toStdString();
    EXPECT_EQ(ledger[2], "NP/1|Nota:" + name + "|0.00|30.00|3");
    // A purchase note paid back is money in: 100 + 20 + 30.
    EXPECT_EQ(ledger[3], QString::fromUtf8("SUMA WPL:|Suma wpłat|0.00|150.00|5"));
    // The filter leaves out the items of the ordinary invoice FS/1, so only the prepayment and the
    // note are compared.
    const QStringList items = rowsOf(QStringLiteral(
        "SELECT NUMFAK, FANO, REJ, ROBR, ZAPLATA, KONTO FROM ZAPLATY WHERE FANO IN (5, 6) ORDER BY KLUCZ"));
    ASSERT_EQ(items.size(), 2) << items.join('\n').toStdString();
    // The prepayment's number is generated during the test, so only the columns after it are
    // compared.
    EXPECT_TRUE(items[0].endsWith(QStringLiteral("|5|7|2|20.00|201-5"))) << items[0].toStdString();
    EXPECT_EQ(items[1], QStringLiteral("NP/1|6|8|1|-30.00|202-5"));
}

// The first save has decrees of 100 against 90, which raises a question, and the answer No leaves
// the ledger empty. The same decrees are then corrected in place and saved without a question.
TEST_F(SeveralInvoicesTest, DecreesAreWrittenBesideTheLineWhenTheyBalanceOrAreConfirmed) {
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    e.BtnDodDekretClick();
    cash::TDecrees& d = e.Decrees();
    // Amounts are given as an integer and a number of decimal places, so 1000000 with 4 is
    // 100.0000. Store fills the current row, which is why AppendBlank has to come before the next
    // decree.
    d.Store(QStringLiteral("400"), core::Decimal(1000000, 4), core::Decimal(0, 4));
    d.AppendBlank();
    d.Store(QStringLiteral("500"), core::Decimal(0, 4), core::Decimal(900000, 4));
    d.AppendBlank();

    ui().answer(core::Answer::No);
    EXPECT_EQ(e.ValidateAndSave(), TdmRap1Poz::Outcome::Quiet);
    // The lines of the question are separated by a bare carriage return, and the comparison is
    // exact.
    const QString cr = QStringLiteral("\r");
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QString::fromUtf8("Dodatkowe dekrety nie bilansują się ") + cr + "Wn:100" + cr +
                          "Ma:90" + cr + QString::fromUtf8("Różnica:10") + cr + QString(27, u'=') + cr +
                          QStringLiteral("Czy zapisać dokument ?")});
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM FK_{Y}")), QStringList{"0"});

    // Sums that differ only beyond the cents are balanced.
    ui().clear();
    // The cursor stands on the trailing blank row after the refused save, so each correction first
    // moves to the decree it replaces: row 1 holds account 500 and row 0 account 400.
    d.Rows().moveTo(1);
    d.Store(QStringLiteral("500"), core::Decimal(0, 4), core::Decimal(999990, 4));
    d.Rows().moveTo(0);
    // The sums are now 99.9960 and 99.9990. They differ by 0.0030, but both round to 100.00, which
    // is also what the ledger receives on each side.
    d.Store(QStringLiteral("400"), core::Decimal(999960, 4), core::Decimal(0, 4));
    e.F.invoiceNumber.clear();
    ASSERT_EQ(e.ValidateAndSave(), TdmRap1Poz::Outcome::Written);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList());
    EXPECT_EQ(ui().messages(), QStringList());
    // The line's own row on account 740 comes first and its decrees follow in the order they were
    // typed, under the same document number.
    EXPECT_EQ(ledgerRows(),
              (QStringList{"3|1|KP|KP/0001|740|0.00|100.00|0|1", "3|1|KP|KP/0001|400|100.00|0.00|1|1",
                           "3|1|KP|KP/0001|500|0.00|100.00|1|1"}));
    // The decrees do reach the month's balances, each on its own account, although they stay out
    // of the report totals checked below.
    EXPECT_EQ(monthRows(), (QStringList{"400|100.00|0.00", "500|0.00|100.00", "740|0.00|100.00"}));
    // The decrees change no report total.
    EXPECT_EQ(module_->ReportList().value(QStringLiteral("PRZYCHOD")).toMoney(), money("100.00"));
    EXPECT_EQ(module_->ReportList().value(QStringLiteral("ROZCHOD")).toMoney(), money("0.00"));
    EXPECT_EQ(e.DecreeTag, 0);
}

// The two decrees agree in account and amounts, and only the invoice number FV/9 on the first
// tells them apart. That mark shows which row a deletion removed and, later, which number a decree
// is written with.
TEST_F(SeveralInvoicesTest, EqualDecreesStayTwoRowsAndTheBlankRowIsNeverWritten) {
    TdmRap1Poz& e = entry();
    receipt(e, "50.00");
    e.BtnDodDekretClick();
    cash::TDecrees& d = e.Decrees();
    // The first two passes store a decree, and the third only appends a row. StoredRowCount
    // includes that blank row, hence 3.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) d.AppendBlank();
        if (i < 2)
            d.Store(QStringLiteral("400"), core::Decimal(500000, 4), core::Decimal(0, 4), {}, {},
                    i == 0 ? QStringLiteral("FV/9") : QString());
    }
    EXPECT_EQ(d.StoredRowCount(), 3);
    // The blank row stays.
    ui().answer(core::Answer::Yes);
    // The cursor is still on the blank row appended last. The deletion is refused there even with
    // a Yes waiting.
    EXPECT_FALSE(d.DeleteCurrent());
    EXPECT_EQ(d.StoredRowCount(), 3);
    // Deleting the first of two equal decrees leaves the second.
    d.Rows().first();
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(d.DeleteCurrent());
    EXPECT_EQ(d.StoredRowCount(), 2);
    // The remaining row has no invoice number, so it was the one with FV/9 that went, and not both
    // equal rows.
    d.Rows().first();
    EXPECT_EQ(d.Rows().value(QStringLiteral("KONTO")).toString().trimmed(), QStringLiteral("400"));
    EXPECT_EQ(d.Rows().value(QStringLiteral("NUMFAK")).toString().trimmed(), QString());

    // Opening the decrees again discards them.
    e.BtnDodDekretClick();
    // The one row left is a fresh blank, so the next decree is stored straight into it without an
    // AppendBlank.
    EXPECT_EQ(d.StoredRowCount(), 1);
    d.Store(QStringLiteral("400"), core::Decimal(500000, 4), core::Decimal(0, 4), {}, {},
            QStringLiteral("FV/9"));
    d.AppendBlank();
    d.Store(QStringLiteral("401"), core::Decimal(0, 4), core::Decimal(500000, 4));
    d.AppendBlank();
    e.F.invoiceNumber = QStringLiteral("FV/1");
    ui().clear();
    ASSERT_EQ(e.ValidateAndSave(), TdmRap1Poz::Outcome::Written);
    EXPECT_EQ(ui().messages(), QStringList());
    // A decree with its own invoice number keeps it, as 400 does with FV/9. One without a number,
    // here 401, takes the line's FV/1. The trailing blank row adds nothing.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT KONTO, NUMFAK, WSK FROM FK_{Y} ORDER BY KLUCZ")),
              (QStringList{"740|FV/1|0", "400|FV/9|1", "401|FV/1|1"}));
    // Nothing of the decrees was ever committed.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM TEMP_DDEK")), QStringList{"0"});
}

// Another workstation changes the month's balance of the second decree's
// account while the line waits for it: the line is saved again with every
// decree, the first one included although the first attempt had written it.
TEST_F(SeveralInvoicesTest, AnUpdateConflictRepeatsTheLineWithEveryDecree) {
    // The balance row of account 500 must exist beforehand, even with zero amounts. Otherwise the
    // other connection's UPDATE would match no row and hold nothing for the line to wait on.
    addToTurnover(QStringLiteral("500"), core::Money(), core::Money());
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    e.BtnDodDekretClick();
    cash::TDecrees& d = e.Decrees();
    // Both decrees are 10.0000, so they balance and no question interrupts the save.
    d.Store(QStringLiteral("400"), core::Decimal(100000, 4), core::Decimal(0, 4));
    d.AppendBlank();
    d.Store(QStringLiteral("500"), core::Decimal(0, 4), core::Decimal(100000, 4));
    d.AppendBlank();

    // The second connection updates the balance row without committing. Setting KWOTA_MA to itself
    // leaves the amount alone but still creates a pending change that the line's own update runs
    // into.
    auto other = secondConnection();
    fb::Transaction held(*other);
    held.start();
    fb::execute(*other, held,
                QStringLiteral("UPDATE FKMIES") + year +
                    QStringLiteral(" SET KWOTA_MA=KWOTA_MA WHERE KONTO='500'"));
    std::thread committer;
    int attempts = 0;
    // The hook sees every step of the save. "Kolejne lp" is counted as the start of an attempt,
    // and the first "Zapis do FKMIES" starts the thread. The joinable check keeps the repeated
    // attempt from starting a second one.
    e.ShowSaveStep = [&](const QString& step) {
        if (step == QStringLiteral("Kolejne lp")) ++attempts;
        if (step != QStringLiteral("Zapis do FKMIES") || committer.joinable()) return;
        // The commit has to come from another thread because the saving thread will be blocked on
        // the held row. The pause of 300 ms gives the save time to reach that row before it is
        // released.
        committer = std::thread([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.commit();
        });
    };
    EXPECT_EQ(e.ValidateAndSave(), TdmRap1Poz::Outcome::Written);
    // The thread uses the transaction by reference, and destroying a std::thread that is still
    // joinable ends the program, so it is joined before the checks.
    if (committer.joinable()) committer.join();
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(ui().messages(), QStringList());
    // Account 400 appears once and its month balance is 10.00, not 20.00, so the first attempt
    // left nothing behind when the line was repeated.
    EXPECT_EQ(ledgerRows(),
              (QStringList{"3|1|KP|KP/0001|740|0.00|100.00|0|1", "3|1|KP|KP/0001|400|10.00|0.00|1|1",
                           "3|1|KP|KP/0001|500|0.00|10.00|1|1"}));
    EXPECT_EQ(monthRows(), (QStringList{"400|10.00|0.00", "500|0.00|10.00", "740|0.00|100.00"}));
    EXPECT_EQ(d.StoredRowCount(), 0) << "the saved decrees are gone from the line";
}

// A line the server refuses keeps its decrees for the cashier's next try.
TEST_F(SeveralInvoicesTest, ARefusedLineKeepsItsDecrees) {
    TdmRap1Poz& e = entry();
    receipt(e, "100.00");
    e.BtnDodDekretClick();
    cash::TDecrees& d = e.Decrees();
    d.Store(QStringLiteral("400"), core::Decimal(100000, 4), core::Decimal(0, 4));
    d.AppendBlank();
    d.Store(QStringLiteral("500"), core::Decimal(0, 4), core::Decimal(100000, 4));
    // The count is taken after the last Store, with no blank row appended, and compared again
    // after the refusal.
    const int typed = d.StoredRowCount();
    fb::Database& db = dm().IBDatabaseZORV();
    fb::execute(db, QStringLiteral("CREATE EXCEPTION E_DECREE 'odmowa'"));
    // The trigger refuses only account 500, the second decree. The line's own row and the decree
    // on 400 come before it, so an empty ledger afterwards shows that they were rolled back too.
    fb::execute(db, QStringLiteral("CREATE TRIGGER T_DECREE FOR FK_") + year +
                        QStringLiteral(
                            " BEFORE INSERT AS BEGIN IF (NEW.KONTO = '500') THEN EXCEPTION E_DECREE; END"));
    e.ValidateAndSave();
    EXPECT_TRUE(ui().messages().join(QChar(10)).contains(QStringLiteral("odmowa")));
    EXPECT_EQ(ledgerRows(), QStringList());
    EXPECT_EQ(d.StoredRowCount(), typed);
}

// The test covers both halves of registering an invoice: opening the entry window with the right
// globals, then returning with its number and restoring the caller's globals. The invoice is then
// chosen for payment by that number.
TEST_F(SeveralInvoicesTest, AnInvoiceRegisteredFromTheLineComesBackByNumber) {
    TdmRap1Poz& e = entry();
    e.F.contractor = QStringLiteral("5");
    e.F.symbol = QStringLiteral("KP");
    e.F.invoiceNumber = QStringLiteral("FS/77");
    // Register 3 is what the return has to restore. While the invoice is being entered, the
    // register chosen below, 1, is active instead.
    core::g().ActiveRegister = QStringLiteral("3");
    int context = 0;
    QString contractorSeen;
    // This function runs in place of the menu window. It records the globals as they stand when
    // the window opens and registers an invoice for 250 under the number it finds in PickResult.
    core::SetMenuWindow(QStringLiteral("TfmWprFaktura"), [&](const QVariantList&) {
        context = core::g().CallerContext;
        contractorSeen = QString::number(core::g().ChosenContractorCode);
        invoice(2, core::g().PickResult.toUtf8().constData(), 9, "250");
    });
    QString kindAsked;
    e.ChooseRegister = [&](const QString& kind) {
        kindAsked = kind;
        return 1;
    };
    int prepared = 0;
    e.PrepareInvoiceRegister = [&](int mode) { prepared = mode; };
    ui().answerChoice(1);
    EXPECT_TRUE(e.RegisterNewInvoice());
    EXPECT_EQ(prepared, 1);
    // The registered function holds references to locals of this test, so it has to be removed
    // before they go out of scope.
    core::ResetMenuWindows();
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice), QStringList{"Jaka faktura ?"});
    EXPECT_EQ(kindAsked, QStringLiteral("S"));
    EXPECT_EQ(context, 10);
    EXPECT_EQ(contractorSeen, QStringLiteral("5"));
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("1"));

    // This is the state a finished entry leaves: the number is in PickResult and not yet on the
    // line. The return moves it to the line and empties PickResult, so that it can't be picked up
    // twice.
    e.F.invoiceNumber.clear();
    core::g().PickResult = QStringLiteral("FS/77");
    ASSERT_TRUE(e.ReturnFromInvoiceEntry());
    EXPECT_EQ(e.F.invoiceNumber, QStringLiteral("FS/77"));
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("3"));
    EXPECT_EQ(core::g().CallerContext, 1);
    EXPECT_TRUE(core::g().PickResult.isEmpty());

    // The choice goes by the number just brought back, and the receipt is filled with the
    // invoice's whole 250.
    ASSERT_TRUE(e.WybierzFaktureDoZaplaty());
    EXPECT_EQ(e.ChosenInvoice.NUMFAK, QStringLiteral("FS/77"));
    EXPECT_EQ(e.F.receipt, money("250"));

    // "&3 Rezygnacja" opens nothing.
    ui().clear();
    // Choices are counted from 0, so 2 is the third button. Answer 1 above was likewise the
    // second.
    ui().answerChoice(2);
    EXPECT_FALSE(e.RegisterNewInvoice());
}

} // namespace cashtest
