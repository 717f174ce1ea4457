// The keyboard flow of the invoice header as the installation shapes it: where
// Enter in the invoice number, the description and the confirmer leads, the
// duplicate number caught on Enter, the double click on the dates, the due
// and tax dates followed when a date is left, the colour of the total row
// and the accounts of the 25 % lines kept beside the car-cost button.
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "registers/windows/fWprFaktura.h"
#include "tests/registers/entry/EntryFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace regtest {
namespace {

// Each test opens its own window through open() after setting the options and parameters it is
// about. The writer object and the window are owned here, while the rest of the program reaches
// the writer through a global pointer.
class HeaderFlowWindow : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        // There is no WHERE, so the contractor added above gets the 14 days on which the due date
        // test counts.
        fb::execute(dm().IBDatabaseZORV(), QStringLiteral("UPDATE KARTOD SET VAT=1, TERM_ZAPL=14"));
        templateRow(QStringLiteral("RZVAT"), 5, 1, 1, "WARTOSC", "T", "", "202-1", "Wartość");
        // The total row is recognised by its column number 909, which the colour test uses to find
        // it. The row before it gives the grid a plain row to compare with and a second position
        // to move from.
        templateRow(QStringLiteral("RZVAT"), 5, 2, 909, "KWOTA_PZ", "T", "", "", "Razem PZ");
        zapis_ = std::make_unique<core::TdmZapis>(dm().IBDatabaseZORV());
        core::setDmZapis(zapis_.get());
    }
    // The order matters: the window goes first because it may use the writer, then the global
    // pointer is cleared, and only then is the writer destroyed, so nothing is left pointing at a
    // dead object.
    void TearDown() override {
        w_.reset();
        core::setDmZapis(nullptr);
        zapis_.reset();
        EntryTest::TearDown();
    }
    // The window opened for a new invoice, shown and active so that the focus moves.
    registers::TfmWprFaktura& open() {
        // The earlier window is destroyed before the register is prepared for the next. A
        // reference returned by a previous call is invalid from here on.
        w_.reset();
        registers::PrepareRegister(2);
        w_ = std::make_unique<registers::TfmWprFaktura>(0);
        w_->show();
        // Qt gives keyboard focus only within the active window. Without this line hasFocus()
        // would be false for whichever field was expected.
        QApplication::setActiveWindow(w_.get());
        return *w_;
    }
    // The field gets the focus first and then a real key event, so the window's own key handling
    // decides where the focus goes next.
    static void enter(QWidget* field) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
    }
    QDate march(int day) const { return QDate(year.toInt(), 3, day); }

    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<registers::TfmWprFaktura> w_;
};

TEST_F(HeaderFlowWindow, EnterInTheInvoiceNumberLeadsOnAndCatchesADuplicate) {
    struct Case {
        bool receiptNext;
        bool checksDuplicate;
        bool expectBack; // the duplicate brings the focus back to the number
    };
    // An invoice FV/1 of the contractor of 10 March is already settled.
    insert(QStringLiteral("ZAPLATY"), {{"KLUCZ", 900},
                                       {"KOD", 1},
                                       {"REJ", 5},
                                       {"ROBR", 1},
                                       {"NUMFAK", QStringLiteral("FV/1")},
                                       {"DATA_FAKTURY", march(10)},
                                       {"WARTOSC", core::Money::fromCents(12300)},
                                       {"FANO", 0}});
    // The same settled invoice is there in all three cases, so the first two show that a duplicate
    // passes without a word while the check is off.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.receiptNext << c.checksDuplicate);
        // The options are set before open(), so that the window is built with them already in
        // force.
        core::setProfileOption(QStringLiteral("ReceiptNumberAfterInvoiceNumber"), c.receiptNext);
        core::setProfileOption(QStringLiteral("ChecksDuplicateOnInvoiceNumberEnter"), c.checksDuplicate);
        // Messages from the previous case would otherwise be counted in this one.
        ui().clear();
        registers::TfmWprFaktura& w = open();
        w.contractorEdit()->setText(QStringLiteral("1"));
        w.kindBox()->setCurrentText(QStringLiteral("FAKTURA VAT"));
        w.invoiceDateEdit()->setDate(march(10));
        w.invoiceNumberEdit()->setText(QStringLiteral("FV/1"));
        enter(w.invoiceNumberEdit());
        // A duplicate holds the focus on the number, even with the receipt option on. Otherwise
        // that option decides between the receipt number and the due date.
        QWidget* expected = c.expectBack    ? static_cast<QWidget*>(w.invoiceNumberEdit())
                            : c.receiptNext ? static_cast<QWidget*>(w.receiptNumberEdit())
                                            : w.dueDateEdit();
        EXPECT_TRUE(expected->hasFocus());
        if (c.checksDuplicate) {
            ASSERT_EQ(ui().messages().size(), 1);
            // Only the start of the message is compared: the warning, the number and the register.
            // The text may go on after that.
            EXPECT_TRUE(ui().messages().first().startsWith(
                QStringLiteral("Już była wystawiona taka faktura!! \nFV/1    REJ:5")));
            // By the time the check has run, the contractor typed into the field has reached the
            // model as code 1.
            EXPECT_EQ(w.model().InvoiceContractorCode, 1);
        } else {
            EXPECT_TRUE(ui().messages().isEmpty());
        }
    }
    // Another number passes the check and goes on to the receipt number.
    ui().clear();
    // Both options are still on from the last case, so the duplicate check really runs for FV/2
    // and finds nothing.
    registers::TfmWprFaktura& w = open();
    w.contractorEdit()->setText(QStringLiteral("1"));
    w.invoiceDateEdit()->setDate(march(10));
    w.invoiceNumberEdit()->setText(QStringLiteral("FV/2"));
    enter(w.invoiceNumberEdit());
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(w.receiptNumberEdit()->hasFocus());
}

TEST_F(HeaderFlowWindow, EnterInTheDescriptionFollowsTheInternalNumberMethodAndTheMonthBox) {
    registers::TfmWprFaktura& w = open();
    // With method 0 the internal number is typed by hand, so Enter stops at its field.
    w.model().InternalNumberMethod = 0;
    enter(w.descriptionEdit());
    EXPECT_TRUE(w.internalNumberEdit()->hasFocus());

    // A numbered internal document goes straight to the amounts.
    w.model().InternalNumberMethod = 1;
    // The selection is put on row 0 first, so that the index 1 found afterwards can only come from
    // Enter.
    w.grid()->setSelectedIndex(0);
    enter(w.descriptionEdit());
    EXPECT_TRUE(w.grid()->view()->hasFocus());
    EXPECT_EQ(w.grid()->selectedIndex(), 1);

    // The month box, when shown, asks about a receipt date of another month.
    w.monthBox()->show();
    // 31 March plus two days is 2 April, which is where the 4 in the text of the box comes from.
    // The focus stops at the box so that the user can answer before going on to the amounts.
    w.receiptDateEdit()->setDate(march(31).addDays(2));
    enter(w.descriptionEdit());
    EXPECT_EQ(w.monthBox()->text(), QStringLiteral("Do rej.zak w m-cu: 4"));
    EXPECT_TRUE(w.monthBox()->hasFocus());
    // Back to row 0, because the earlier step left the grid on row 1 and the move could not be
    // seen otherwise.
    w.grid()->setSelectedIndex(0);
    enter(w.monthBox());
    EXPECT_TRUE(w.grid()->view()->hasFocus());
    EXPECT_EQ(w.grid()->selectedIndex(), 1);
    // A receipt date of the active month hides it.
    w.receiptDateEdit()->setDate(march(15));
    enter(w.descriptionEdit());
    EXPECT_TRUE(w.monthBox()->isHidden());
    EXPECT_TRUE(w.grid()->view()->hasFocus());
}

TEST_F(HeaderFlowWindow, TheConfirmerIsAskedUnderTheOptionAndLeadsToTheGrid) {
    // The option is tried off and then on. Off, Enter in the internal number goes straight to the
    // grid. On, it stops at the confirmer, and a second Enter leads to the grid.
    for (const bool asks : {false, true}) {
        SCOPED_TRACE(asks);
        core::setProfileOption(QStringLiteral("AsksInvoiceConfirmer"), asks);
        registers::TfmWprFaktura& w = open();
        enter(w.internalNumberEdit());
        if (!asks) {
            EXPECT_TRUE(w.grid()->view()->hasFocus());
            continue;
        }
        EXPECT_TRUE(w.confirmerEdit()->hasFocus());
        w.confirmerEdit()->setText(QStringLiteral("Nowak"));
        enter(w.confirmerEdit());
        EXPECT_TRUE(w.grid()->view()->hasFocus());
    }
}

TEST_F(HeaderFlowWindow, ADoubleClickOnThePostingOrTaxDateGoesToTheReceiptDate) {
    registers::TfmWprFaktura& w = open();
    for (QWidget* date :
         {static_cast<QWidget*>(w.postingDateEdit()), static_cast<QWidget*>(w.taxDateEdit())}) {
        // The focus is moved elsewhere before each double click. Otherwise the second round would
        // start with the receipt date already focused and prove nothing.
        w.contractorEdit()->setFocus();
        QTest::mouseDClick(date, Qt::LeftButton);
        EXPECT_TRUE(w.receiptDateEdit()->hasFocus());
    }
}

// The due date follows a date however it is left (Tab, a click elsewhere),
// not only on Enter.
TEST_F(HeaderFlowWindow, LeavingADateSetsTheDueDateOfANewInvoice) {
    struct Case {
        int rule; // "TermZaplZakup": 0 invoice, 1 receipt, 2 purchase date
        int leftField;
        QDate expected;
    };
    // The three dates differ, so each rule has its own result: 24, 26 and 22 March after 14 days.
    const QDate invoice = march(10), receipt = march(12), purchase = march(8);
    for (const Case c : {Case{0, 0, invoice.addDays(14)}, Case{1, 1, receipt.addDays(14)},
                         Case{2, 2, purchase.addDays(14)}}) {
        SCOPED_TRACE(c.rule);
        // The rule is stored before the window is opened, so the window works with it from the
        // start.
        core::ParamStore().WriteValue(QStringLiteral("TermZaplZakup"), c.rule, core::KindInteger,
                                      core::ScopeGlobal);
        registers::TfmWprFaktura& w = open();
        w.contractorEdit()->setText(QStringLiteral("1"));
        w.invoiceDateEdit()->setDate(invoice);
        w.receiptDateEdit()->setDate(receipt);
        w.purchaseDateEdit()->setDate(purchase);
        // The array is in the order of the rule numbers, so in each case the field left is the
        // very date the rule counts from.
        widgets::DateEdit* dates[3] = {w.invoiceDateEdit(), w.receiptDateEdit(), w.purchaseDateEdit()};
        dates[c.leftField]->setFocus();
        // Tab takes the focus away without Enter, so only the handling of a left field can set the
        // due date.
        QTest::keyClick(dates[c.leftField], Qt::Key_Tab);
        EXPECT_EQ(w.dueDateEdit()->date(), c.expected);
    }
}

TEST_F(HeaderFlowWindow, TheTaxDateOfACorrectedInvoiceFollowsTheReceiptDateOnlyUnderTheOption) {
    for (const bool recomputes : {false, true}) {
        SCOPED_TRACE(recomputes);
        core::setProfileOption(QStringLiteral("RecomputesTaxDateOnCorrection"), recomputes);
        registers::TfmWprFaktura& w = open();
        // Clearing this flag makes the window treat the invoice as one being corrected, without
        // having to save and load one.
        w.model().IsNewInvoice = false;
        w.taxDateEdit()->setDate(march(1));
        w.receiptDateEdit()->setDate(march(20));
        w.edDataWplywuExit();
        // The tax date starts at 1 March. With the option on it moves to the receipt date, 20
        // March; with it off it stays.
        EXPECT_EQ(w.taxDateEdit()->date(), recomputes ? march(20) : march(1));
    }
}

TEST_F(HeaderFlowWindow, TheTotalRowIsGreenUnlessDrawnPlain) {
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain);
        core::setProfileOption(QStringLiteral("PlainTotalRow"), plain);
        registers::TfmWprFaktura& w = open();
        data::DataSet& rows = core::dmFBDane().TblRzVat();
        ASSERT_TRUE(rows.locate(QStringLiteral("KOL_REJ"), {fb::Value(909)}));
        const int total = rows.recNo();
        // The comparison row may be any row but the total, so the first is taken unless the total
        // itself stands there.
        const int other = total == 0 ? 1 : 0;
        // A row without a background of its own gives an empty variant, which converts to an
        // invalid QColor. isValid() therefore tells whether the row is coloured at all; the shade
        // is not checked.
        const auto background = [&](int row) {
            return w.grid()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
        };
        EXPECT_EQ(background(total).isValid(), !plain);
        EXPECT_FALSE(background(other).isValid());
    }
}

TEST_F(HeaderFlowWindow, TheAccountsOfThe25PercentLinesAreKeptBesideTheCarCostButton) {
    registers::TfmWprFaktura& w = open();
    // The "?" is returned when the parameter has not been stored, which keeps that case apart from
    // an account stored as empty text.
    const auto stored = [](const char* name) {
        return core::ParamStore().ReadString(QLatin1String(name), QStringLiteral("?"), core::ScopeGlobal);
    };
    // Each handler uses up one queued answer, so the answer must come right before its click. The
    // first one stores the plus account and the second the minus account.
    ui().answerInput(QStringLiteral("765-1"));
    w.MenuItem2Click();
    ui().answerInput(QStringLiteral("765-2"));
    w.kontodla251Click();
    EXPECT_EQ(stored("Konto25proc+"), QStringLiteral("765-1"));
    EXPECT_EQ(stored("Konto25proc-"), QStringLiteral("765-2"));
    // Cancelled: nothing changes; the next window shows what was kept.
    ui().answerInput(std::nullopt);
    // A null answer stands for a cancelled input, which differs from an empty text. The stored
    // 765-1 has to survive it.
    w.MenuItem2Click();
    EXPECT_EQ(stored("Konto25proc+"), QStringLiteral("765-1"));
    // Opening again destroys the first window, so w must not be used after this line. The accounts
    // can reach the new one only through the stored parameters.
    registers::TfmWprFaktura& again = open();
    EXPECT_EQ(again.model().Account25Plus, QStringLiteral("765-1"));
    EXPECT_EQ(again.model().Account25Minus, QStringLiteral("765-2"));

    // The button shows its help; a click on it hides it.
    again.carCostButton()->click();
    EXPECT_FALSE(again.helpMemo()->isHidden());
    // A text edit receives mouse clicks on its viewport, so the click is sent there and not to the
    // memo itself.
    QTest::mouseClick(again.helpMemo()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(again.helpMemo()->isHidden());
}

} // namespace
} // namespace regtest
