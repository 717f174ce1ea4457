// The entry window over an edit record prepared as the register window
// prepares it: rates, amounts, the contractor field, the special boxes, the
// parameters, the invoice panel and what a save does to the window.
#include "bank/windows/frmBank1Wplata.h"
#include "tests/bank/currency/EntryFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace banktest {

using testsupport::dec;

// Puts the entry window on top of the entry fixture. The window works on the edit record in dane_,
// so SetUp() fills that record first, as far as the register window would, and the tests then
// drive the fields with focus and key events.
class EntryWindowTest : public CurrencyEntryTest {
protected:
    void SetUp() override {
        CurrencyEntryTest::SetUp();
        if (HasFatalFailure()) return;
        dane_ = std::make_unique<core::TdmFBDane>(db());
        bank::NewEditRecord(*dane_);
        data::DataSet& r = dane_->tblBank();
        // The values are written between edit() and post(), so the window finds a finished record.
        r.edit();
        r.setValue(QStringLiteral("TYP"), bank::TypeEntry);
        r.setValue(QStringLiteral("ROBR"), 1);
        r.setValue(QStringLiteral("REJ"), kRegister);
        r.setValue(QStringLiteral("KONTO_WAL"), currencyAccount());
        r.setValue(QStringLiteral("SYM_WAL"), "EUR");
        r.setValue(QStringLiteral("ROKMC"), period(3));
        r.setValue(QStringLiteral("DATA"), d(3, 10));
        r.setValue(QStringLiteral("NR_DOWODU"), "WB 1");
        r.setValue(QStringLiteral("KOD"), 0);
        // A fixed package and tranche number, so the saved row can be compared with a literal
        // text.
        r.setValue(QStringLiteral("NR_PACZKI"), 500);
        r.setValue(QStringLiteral("NPARTIA"), 500);
        r.post();
        // The contractor the tests choose by code must exist in KARTOD. No open invoice is added
        // for it here.
        insert(QStringLiteral("KARTOD"),
               {{QStringLiteral("KOD"), kContractor}, {QStringLiteral("NAZWA"), "Alfa"}});
        window_ = std::make_unique<bank::TfrmBank1Wplata>(dm(), zapis(), *dane_);
        // Called directly, before the window is made visible, so that its fields are loaded from
        // the prepared record.
        window_->FormShow();
        window_->show();
    }
    // The window holds on to the edit record and the writer, so it is destroyed first, then the
    // record, and the base class drops the writer last.
    void TearDown() override {
        window_.reset();
        dane_.reset();
        CurrencyEntryTest::TearDown();
    }
    bank::TfrmBank1Wplata& w() { return *window_; }
    // Sends the event itself instead of moving the focus, so it works even when the window is not
    // active, as in an offscreen run.
    static void focusIn(QWidget* field) {
        QFocusEvent e(QEvent::FocusIn);
        QApplication::sendEvent(field, &e);
    }
    static void enter(QWidget* field) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &e);
    }
    // Unlike invoice(), this takes the PLN value from the caller, which has to fit the rate of
    // 4.30: 1000 with 4300, -200 with -860. The dates are in February.
    void salesInvoice(const char* number, int day, const char* currency, const char* pln) {
        item(kContractor, 2, QString::fromLatin1(number), d(2, day), pln, "0",
             {{QStringLiteral("WART_WALUTA"), dec(currency)}, {QStringLiteral("KURS"), dec("4.30")}});
    }

    std::unique_ptr<core::TdmFBDane> dane_;
    // Declared after dane_, so it would also be destroyed before it by default.
    std::unique_ptr<bank::TfrmBank1Wplata> window_;
};

TEST_F(EntryWindowTest, RatesAndAmountsAreFilledAsTheFieldsAreEntered) {
    // Entering the bank rate takes the NBP rate over it.
    w().edKursNbp()->setText(QStringLiteral("4.30"));
    // A different rate is put in first, so that taking over the NBP rate can be seen.
    w().edKursBanku()->setText(QStringLiteral("4.35"));
    focusIn(w().edKursBanku());
    EXPECT_EQ(w().edKursBanku()->text(), QStringLiteral("4.30"));

    // A rate chosen from the table sets both rates and the table's number.
    insert(QStringLiteral("KURSY"), {{QStringLiteral("SYM_WAL"), "EUR"},
                                     {QStringLiteral("DATA"), d(3, 8)},
                                     {QStringLiteral("KURS"), dec("4.2800")},
                                     {QStringLiteral("TABELA"), "047/A/NBP"}});
    insert(QStringLiteral("KURSY"), {{QStringLiteral("SYM_WAL"), "EUR"},
                                     {QStringLiteral("DATA"), d(3, 9)},
                                     {QStringLiteral("KURS"), dec("4.2981")},
                                     {QStringLiteral("TABELA"), "048/A/NBP"}});
    QString caption;
    ui().answerModal([&caption](QDialog& d) {
        caption = d.windowTitle();
        // Accepted without moving in the list, so the row it opens on is taken: the later table,
        // 048/A/NBP of 9 March.
        return int(QDialog::Accepted);
    });
    // Entering the field opens the modal list at once, so the handler is queued before this line.
    focusIn(w().edNrTabeli());
    EXPECT_EQ(caption, QStringLiteral("Który kurs wybierasz ?"));
    EXPECT_EQ(w().edNrTabeli()->text(), QStringLiteral("048/A/NBP"));
    // The stored 4.2981 is shown with six decimals in both rate fields.
    EXPECT_EQ(w().edKursNbp()->text(), QStringLiteral("4.298100"));
    EXPECT_EQ(w().edKursBanku()->text(), QStringLiteral("4.298100"));

    // An inflow's PLN value at the typed bank rate (a comma is the point).
    w().edKursBanku()->setText(QStringLiteral("4,3125"));
    // setText() sends no focus event, so the rate 4,3125 typed just before is not replaced by the
    // NBP rate.
    w().edWartWaluta()->setText(QStringLiteral("1000,00"));
    enter(w().edWartWaluta());
    // The value may be missing, so this is checked before it is read below. The amount is 1000.00
    // x 4.3125 = 4312.50.
    ASSERT_TRUE(w().edWartPln()->value());
    EXPECT_EQ(w().edWartPln()->value()->toString(), QStringLiteral("4312.50"));

    // An opening entry without a contractor: the invoice is "SP" on the currency account.
    w().edNrDowodu()->setText(QStringLiteral("sp"));
    w().edKod()->setText(QStringLiteral("0"));
    // The document number was typed in small letters and the code is 0. Entering the invoice field
    // fills both the invoice number and the account.
    focusIn(w().edNrFaktury());
    EXPECT_EQ(w().edNrFaktury()->text(), QStringLiteral("SP"));
    EXPECT_EQ(w().edKonto()->text(), currencyAccount());
}

TEST_F(EntryWindowTest, TheBankChargeBoxAndTheContractorCodeFollowTheirRules) {
    // The record starts as a receipt, ROBR 1, and a bank charge can only be ticked on a payment.
    EXPECT_FALSE(w().cbOplataBankowa()->isEnabled());
    w().rbRozchod()->setChecked(true);
    EXPECT_TRUE(w().cbOplataBankowa()->isEnabled());
    w().cbOplataBankowa()->setChecked(true);
    EXPECT_EQ(w().edNrFaktury()->text(), QStringLiteral("OPŁATA BANKOWA"));
    EXPECT_TRUE(w().ContractorDifferenceGroup()->isHidden());
    // Going back to a receipt must clear the tick as well as disable the box, or a receipt would
    // keep the mark of a bank charge.
    w().rbPrzychod()->setChecked(true);
    EXPECT_FALSE(w().cbOplataBankowa()->isEnabled());
    EXPECT_FALSE(w().cbOplataBankowa()->isChecked());

    w().edKod()->setText(QStringLiteral("12a"));
    enter(w().edKod());
    // Comparing the whole list also shows that no second message followed, such as one about
    // missing invoices.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Wpisz poprawnie kod kontrahenta")});
}

// The contractor list chose a contractor while the window stood behind it:
// activated again, the window takes the code into its field, once.
TEST_F(EntryWindowTest, ActivatedAgainTheWindowTakesTheContractorChosenInTheList) {
    w().edKod()->setText(QStringLiteral("Alf"));
    // Nothing has been chosen in the list yet, so activating the window must leave a half-typed
    // text alone.
    w().Activated();
    EXPECT_EQ(w().edKod()->text(), QStringLiteral("Alf"));
    core::g().ChosenContractorCode = kContractor;
    w().Activated();
    EXPECT_EQ(w().edKod()->text(), QString::number(kContractor));
    // The code is set back to 0 once taken. Otherwise each later activation would write it over
    // whatever the operator had typed.
    EXPECT_EQ(core::g().ChosenContractorCode, 0);
    EXPECT_EQ(w().focusWidget(), w().edKod());
    w().edKod()->setText(QStringLiteral("7"));
    w().Activated();
    EXPECT_EQ(w().edKod()->text(), QStringLiteral("7"));
}

TEST_F(EntryWindowTest, TheDifferenceAccountsAreReadAndWrittenGlobally) {
    // Pairs each menu action with the parameter it has to write, so a swapped pair fails on the
    // name.
    struct Case {
        QAction* action;
        const char* name;
    } cases[] = {{w().actReceiptAccount(), bank::ReceiptDifferenceParam},
                 {w().actPaymentAccount(), bank::PaymentDifferenceParam},
                 {w().actPositiveAccount(), bank::PositiveDifferenceParam},
                 {w().actNegativeAccount(), bank::NegativeDifferenceParam}};
    int n = 0;
    for (const Case& c : cases) {
        // Gives 751, 752, 753 and 754 in turn. As the accounts all differ, a value stored under
        // the wrong parameter is noticed.
        const QString account = QStringLiteral("75%1").arg(++n);
        // The action asks for the account in an input dialog, so the answer is queued before it is
        // triggered.
        ui().answerInput(account);
        c.action->trigger();
        EXPECT_EQ(core::ParamStore().ReadString(QString::fromLatin1(c.name), {}, core::ScopeGlobal), account);
    }
    // What is stored is what the next showing works with.
    w().FormShow();
    const bank::DifferenceAccounts& a = w().entry().accounts;
    // The accounts come in the same order as the actions above.
    EXPECT_EQ(QStringList({a.ReceiptDifferenceAccount, a.PaymentDifferenceAccount,
                           a.PositiveDifferenceAccount, a.NegativeDifferenceAccount}),
              (QStringList{"751", "752", "753", "754"}));
    // Reading the four parameters must leave the register's own ledger account in place, which the
    // fixture stores in REJESTRY.
    EXPECT_EQ(a.RegisterLedgerAccount, ledgerAccount());
}

TEST_F(EntryWindowTest, TheInvoicePanelRefusesWhatCannotBePaidTogether) {
    // With no open invoice the code is still accepted, but the operator gets a message and the
    // panel stays closed.
    w().edKod()->setText(QString::number(kContractor));
    enter(w().edKod());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma faktur nieuregulowanych ")});
    EXPECT_TRUE(w().InvoicePanel()->isHidden());

    // The panel lists the three in this order, so row 0 is FV/1, row 1 the correction and row 2
    // FV/2.
    salesInvoice("FV/1", 10, "1000", "4300");
    salesInvoice("KOR/1", 12, "-200", "-860");
    salesInvoice("FV/2", 14, "300", "1290");
    ui().clear();
    enter(w().edKod());
    ASSERT_FALSE(w().InvoicePanel()->isHidden());
    EXPECT_EQ(w().InvoiceGrid()->rowCount(), 3);

    // Confirming with nothing marked is refused with a message.
    w().btnPotwierdzWybor()->click();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wybrano faktury")});

    w().MarkInvoice(0, true);
    w().MarkInvoice(2, true);
    // Two ordinary invoices cannot be paid by one entry. The save button is disabled as soon as
    // they are marked, before the choice is confirmed.
    EXPECT_FALSE(w().btnZatwierdz()->isEnabled());
    ui().clear();
    w().btnPotwierdzWybor()->click();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie można wybrać więcej niż jedną fakturę")});

    // A correction alone leaves a negative amount to pay: noted, and still confirmed.
    w().MarkInvoice(0, false);
    w().MarkInvoice(2, false);
    w().MarkInvoice(1, true);
    EXPECT_TRUE(w().btnZatwierdz()->isEnabled());
    w().btnPotwierdzWybor()->click();
    EXPECT_FALSE(w().lblNegativeNote()->isHidden());
    EXPECT_EQ(w().lblNegativeNote()->text(), QStringLiteral("Ujemna wartość do zapłaty"));

    // The invoice with its correction: the entry pays what is left.
    enter(w().edKod());
    // The code was entered again above to open the panel afresh. An invoice and a correction may
    // be marked together, unlike two invoices.
    w().MarkInvoice(0, true);
    w().MarkInvoice(1, true);
    // Set before confirming, because the PLN value is worked out at this rate when the choice is
    // confirmed.
    w().edKursBanku()->setText(QStringLiteral("4.30"));
    ui().clear();
    w().btnPotwierdzWybor()->click();
    EXPECT_EQ(ui().messages(), QStringList{});
    EXPECT_TRUE(w().entry().SelectionConfirmed);
    EXPECT_TRUE(w().entry().MultiInvoiceMode);
    // The entry carries the number of the invoice, not that of the correction.
    EXPECT_EQ(w().edNrFaktury()->text(), QStringLiteral("FV/1"));
    // 1000 - 200 = 800.00 in currency, and 800 x 4.30 = 3440.00 in PLN.
    EXPECT_EQ(w().edWartWaluta()->value()->toString(), QStringLiteral("800.00"));
    EXPECT_EQ(w().edWartPln()->value()->toString(), QStringLiteral("3440.00"));
    EXPECT_TRUE(w().btnZatwierdz()->isEnabled());
}

TEST_F(EntryWindowTest, AFailedSaveKeepsTheWindowAndASavedEntryClosesIt) {
    // The trigger makes the database refuse each new row of the month turnover table, so the save
    // fails partway through for a reason the window could not check beforehand.
    exec(QStringLiteral("CREATE EXCEPTION E_TEST_FKMIES 'zapis salda zablokowany'"));
    exec(QStringLiteral("CREATE TRIGGER T_TEST_FKMIES FOR FKMIES%1 BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TEST_FKMIES; END")
             .arg(year()));
    w().edKursNbp()->setText(QStringLiteral("4.30"));
    w().edKursBanku()->setText(QStringLiteral("4.30"));
    w().edKod()->setText(QString::number(kContractor));
    w().edNrFaktury()->setText(QStringLiteral("FV/9"));
    w().edWartWaluta()->setText(QStringLiteral("100"));
    w().edWartPln()->setText(QStringLiteral("430"));
    w().edKonto()->setText(QStringLiteral("201-7"));
    w().btnZatwierdz()->click();
    // One message only, and it has to carry the text of the database error to the operator.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages()[0].contains(QStringLiteral("zapis salda zablokowany")));
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(w().edNrFaktury()->text(), QStringLiteral("FV/9"));
    // No bank row remains, so the failed save was undone as a whole.
    EXPECT_EQ(bankRows(), QStringList{});
    // The semaphore must be free again, or the next save would find it taken.
    EXPECT_EQ(semaphore(), 0);

    exec(QStringLiteral("DROP TRIGGER T_TEST_FKMIES"));
    // Saved again without retyping anything, which works only if the failed try left the fields
    // and the record intact.
    w().btnZatwierdz()->click();
    EXPECT_FALSE(w().isVisible());
    // TYP 2, ROBR 1, LP 1 and tranche 500, then both amounts. LP is 1 and there is a single row,
    // so the failed try used up no position.
    EXPECT_EQ(bankRows(), QStringList{"2 1 1 500 100.00 430.00"});
}

} // namespace banktest
