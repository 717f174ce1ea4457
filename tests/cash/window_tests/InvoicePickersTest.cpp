// The invoice and symbol pickers of the report line and the rate list, offscreen
// with scripted dialogs.

#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/windows/RegisterWindows.h"
#include "cash/windows/fFaDoKasy.h"
#include "cash/windows/fRap1poz.h"
#include "cash/windows/fRapKasa.h"
#include "core/globals/Globals.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "tests/cash/payments/InvoicePaymentFixture.h"
#include "ui/fWyborRekordu.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace cashtest {
namespace {

// Drives the invoice, symbol and rate pickers, alone or from the report line window, with modal
// dialogs answered by queued lambdas. The picker tests work on a hand-built list of three
// invoices, whose current row is what a picker takes. Mode and result travel through shared
// globals, FormCommand and ChosenContractorCode, so the fixture clears them before a test. The
// last two tests register the windows, open the reports window, add a report and start a line,
// then close both windows and put back an empty line entry hook.
class InvoicePickers : public InvoicePaymentTest {
protected:
    void SetUp() override {
        InvoicePaymentTest::SetUp();
        core::g().FormCommand.clear();
        core::g().ChosenContractorCode = 0;
        // The fields are defined before the list is opened, and rows can be appended only after
        // that.
        rows_.addFieldDef(QStringLiteral("NUMFAK"), data::FieldKind::String, 20);
        rows_.addFieldDef(QStringLiteral("KOD"), data::FieldKind::Integer);
        rows_.addFieldDef(QStringLiteral("SALDO"), data::FieldKind::Fixed, 12, 2);
        rows_.open();
        // Rows are addressed from 0, so moveTo(1) is FB/7, the only one with a zero balance, which
        // the picker treats as settled.
        for (const auto& [number, code, balance] :
             {std::tuple{"FA/1", 5, core::Decimal(1000, 2)}, std::tuple{"FB/7", 6, core::Decimal(0, 2)},
              std::tuple{"FB/8", 7, core::Decimal(2500, 2)}}) {
            rows_.append();
            rows_.setValue(QStringLiteral("NUMFAK"), QString::fromLatin1(number));
            rows_.setValue(QStringLiteral("KOD"), code);
            rows_.setValue(QStringLiteral("SALDO"), balance);
            rows_.post();
        }
        // Appending leaves the cursor on the last row; the tests start from FA/1.
        rows_.first();
    }
    void TearDown() override {
        // The information test leaves INFOFA set, which would switch the mode of a later picker.
        core::g().FormCommand.clear();
        InvoicePaymentTest::TearDown();
    }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

    data::DataSet rows_;
};

TEST_F(InvoicePickers, TheSearchFindsANumberByItsBeginningInAnyCase) {
    cash::TfmFaDoKasy picker(rows_);
    // Lower case "fb" fits both FB/7 and FB/8, and the first of them is taken.
    picker.edSzukaj()->setText(QStringLiteral("fb"));
    picker.Search();
    EXPECT_EQ(rows_.value(QStringLiteral("NUMFAK")).toString(), QStringLiteral("FB/7"));
    EXPECT_EQ(ui().messages(), QStringList());

    picker.edSzukaj()->setText(QStringLiteral("FC"));
    picker.Search();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma takiej faktury !")});
    // A failed search leaves the cursor on the row found before.
    EXPECT_EQ(rows_.value(QStringLiteral("NUMFAK")).toString(), QStringLiteral("FB/7"));
}

TEST_F(InvoicePickers, ASettledInvoiceIsAskedForAtEveryEnter) {
    cash::TfmFaDoKasy picker(rows_);
    picker.show();
    rows_.moveTo(1);
    // The answer is queued before the key press, because the question is asked and answered inside
    // that call.
    ui().answer(core::Answer::No);
    enter(picker.grid()->view());
    // After No the picker stays open and no contractor code is handed out.
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(core::g().ChosenContractorCode, 0);
    ui().answer(core::Answer::Yes);
    enter(picker.grid()->view());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(core::g().ChosenContractorCode, 6);
    // Two equal questions, one for each Enter: the earlier No is not remembered.
    EXPECT_EQ(
        ui().texts(core::ScriptedInteraction::Kind::Question),
        QStringList(2, QString::fromUtf8("FAKTURA TA JEST JUŻ UREGULOWANA\nCzy chcesz wybrać tę fakturę ?")));

    // An open invoice is taken at once.
    ui().clear();
    cash::TfmFaDoKasy again(rows_);
    rows_.moveTo(2);
    again.Choose();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(core::g().ChosenContractorCode, 7);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList());
}

TEST_F(InvoicePickers, TheInformationModeTakesTheNumberWithoutAQuestion) {
    // The mode is set before the picker opens. In it even the settled FB/7 is taken unasked, and
    // the contractor code stays 0.
    core::g().FormCommand = QStringLiteral("INFOFA");
    rows_.moveTo(1);
    // Runs in place of the user while the dialog is open. Handing back d.result() makes the caller
    // see acceptance only if Choose accepted.
    ui().answerModal([](QDialog& d) {
        static_cast<cash::TfmFaDoKasy&>(d).Choose();
        return d.result();
    });
    QString picked;
    EXPECT_TRUE(cash::ChooseInvoiceFromList(rows_, &picked));
    EXPECT_EQ(picked, QStringLiteral("FB/7"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList());
    EXPECT_EQ(core::g().ChosenContractorCode, 0);
}

TEST_F(InvoicePickers, ASymbolPickerLeftAfterAMoveKeepsTheSymbolMovedTo) {
    cash::TdmRap1Poz& e = entry();
    // BO, KP, KW: left without a move, then after a move to KW.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    QString symbol = QStringLiteral("KP");
    EXPECT_FALSE(cash::ChooseCashSymbol(e.SymbolRows(), symbol));
    EXPECT_EQ(symbol, QStringLiteral("KP"));

    // The dialog is rejected after the cursor moved to KW, so the function returns false and still
    // changes the symbol. A caller cannot take false to mean that the symbol is unchanged.
    ui().answerModal([&e](QDialog&) {
        e.SymbolRows().moveTo(2);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(cash::ChooseCashSymbol(e.SymbolRows(), symbol));
    EXPECT_EQ(symbol, QStringLiteral("KW"));
}

TEST_F(InvoicePickers, TheRateListStartsOnTheNewestRateBeforeTheReportDate) {
    run("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO, SYM_WAL) VALUES (9, 'Kasa EUR', 'KW', '102', 'EUR')");
    // Rates for 8, 9 and 10 March; the day is padded to two digits, so 8 becomes 08 in the date.
    // With a report dated the 10th, the 9th is the newest earlier day and its 4.3200 is offered.
    for (const auto& [d, rate] : {std::pair{8, "4.3100"}, std::pair{9, "4.3200"}, std::pair{10, "4.3300"}})
        run(y("INSERT INTO KURSY (SYM_WAL, DATA, KURS) VALUES ('EUR', '{Y}-03-%1', %2)")
                .arg(d, 2, 10, QLatin1Char('0'))
                .arg(QString::fromLatin1(rate)));
    core::g().ActiveRegister = QStringLiteral("9");
    core::g().RegisterKind = QStringLiteral("K");
    cash::RegisterWindows();
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
    reports->module().NewLineButton();
    cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
    ASSERT_NE(w, nullptr);
    QDate offered;
    // Reads the row on which the list opens, without moving, and accepts it. This has to happen in
    // the lambda, while the dialog exists.
    ui().answerModal([&offered](QDialog& d) {
        data::DataSet* rates = static_cast<ui::TfmWyborRekordu&>(d).DBGrid1()->dataSet();
        offered = rates->value(QStringLiteral("DATA")).toDate();
        return int(QDialog::Accepted);
    });
    w->PickExchangeRate();
    // The rate of the report's own day is passed over.
    EXPECT_EQ(offered, day(9));
    EXPECT_EQ(w->edKurs()->text(), QStringLiteral("4.3200"));
    w->close();
    reports->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hook is static and outlives this test, so a function that does nothing replaces it.
    cash::TdmRaportKasa::ShowReportLineEntry() = [](int) {};
}

TEST_F(InvoicePickers, TheLineWindowChoosesByEnterAndSearchesContractorsByTaxNumber) {
    masterdata::TdmFBKartoteki md(dm());
    masterdata::setDmFBKartoteki(&md);
    // Clears the global pointer even when an ASSERT leaves the test early. Declared after md, it
    // is destroyed first, so the pointer never outlives the module.
    const struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    run("UPDATE KARTOD SET NIP='5260250274' WHERE KOD=5");
    invoice(2, "FS/1", 1, "100");
    core::g().ActiveRegister = QStringLiteral("3");
    core::g().RegisterKind = QStringLiteral("K");
    cash::RegisterWindows();
    cash::TfmRaportKasa* reports = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->module().AddNewReport(QStringLiteral("R1"), day(10)));
    reports->module().NewLineButton();
    cash::TfmRap1Poz* w = cash::TfmRap1Poz::instance();
    ASSERT_NE(w, nullptr);
    w->cbSymbol()->setCurrentText(QStringLiteral("KP"));

    // "+" and a tax number search the contractors by it.
    QString asked;
    // Records the command and the search text while the dialog is open, since FormCommand is empty
    // again afterwards. The "+" only selects the tax number search and is not part of the text.
    ui().answerModal([&asked](QDialog& d) {
        auto& search = static_cast<ui::TfmSzukKontrah&>(d);
        asked = core::g().FormCommand + u':' + core::g().SharedText;
        // Chooses only when the search found a row; otherwise the dialog's result is handed back
        // as it is, and the checks below fail.
        if (search.list().active() && !search.list().isEmpty()) search.Choose(false);
        return d.result();
    });
    w->edKontrahent()->setText(QStringLiteral("+5260250274"));
    QTest::keyClick(w->edKontrahent(), Qt::Key_Return);
    EXPECT_EQ(asked, QStringLiteral("SZUKNIP:5260250274"));
    EXPECT_EQ(w->edKontrahent()->text(), QStringLiteral("5"));
    EXPECT_EQ(core::g().FormCommand, QString());

    // Enter on an empty number offers the contractor's list; the pick fills the line.
    ui().answerModal([](QDialog& d) { return int(QDialog::Accepted); });
    QTest::keyClick(w->edNumerFaktury(), Qt::Key_Return);
    EXPECT_EQ(w->edNumerFaktury()->text(), QStringLiteral("FS/1"));
    EXPECT_EQ(w->edPrzychod()->value(), money("100"));
    // With the invoice's 100 entered as a receipt, the payment field is closed.
    EXPECT_FALSE(w->edRozchod()->isEnabled());
    EXPECT_EQ(w->edTresc()->text(), QStringLiteral("F-ra:Hurtownia Alfa"));
    EXPECT_EQ(w->module().ChosenInvoice.NUMFAK, QStringLiteral("FS/1"));

    // The line window is closed before the reports window that started it, and then the pending
    // deletions are delivered.
    w->close();
    reports->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cash::TdmRaportKasa::ShowReportLineEntry() = [](int) {};
}

} // namespace
} // namespace cashtest
