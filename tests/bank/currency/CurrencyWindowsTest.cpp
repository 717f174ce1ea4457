// The windows of the currency register's month offscreen: the opening
// tranches window with its edit panel, rates and remembered view, and the
// register window's postings, vouchers, carry-over and balance commands.
#include "bank/windows/RegisterWindows.h"
#include "bank/windows/fDekr1Wal.h"
#include "bank/windows/fWyborZlistyB.h"
#include "bank/windows/frmBoBank.h"
#include "bank/windows/frmRaportBankowy.h"
#include "tests/bank/currency/RegisterFixture.h"

#include "base/types/NumberMask.h"
#include "cash/printouts/CashPrintouts.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "ledger/printouts/BookingOrderPrint.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/RecordingPrintPort.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace banktest {
namespace {

using bank::TfrmBoBank;
using bank::TfrmRaportBankowy;
using core::Answer;
using testsupport::dec;

// Adds to the register fixture what whole windows need: a recording print port, the temp database
// module and the registered menu windows. Windows are opened through the menu, as an operator
// would, and modal dialogs are answered by handlers queued beforehand.
class CurrencyWindowsTest : public CurrencyWindowTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    void SetUp() override {
        CurrencyWindowTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        // The parameter is written before the temp module is made and started, with the test's own
        // folder as its value.
        core::ParamStore().WriteValue(QStringLiteral("SciezkaDoBazyTemp"), folder(), core::KindString,
                                      core::ScopeIni);
        temp_ = std::make_unique<schema::TdmBazaFBTemp>();
        // On failure the messages collected so far are printed, and the global pointer is not set
        // to a module that did not start.
        ASSERT_TRUE(temp_->Start()) << ui().messages().join(u'\n').toStdString();
        schema::setDmBazaFBTemp(temp_.get());
        bank::RegisterWindows();
    }
    // Undoes SetUp() in reverse. The windows go first, while the modules and the menu table still
    // exist, and the global pointer is cleared before temp_ is destroyed so that it never dangles.
    // This also runs after a failed SetUp(), when the windows may not exist.
    void TearDown() override {
        for (QWidget* w : {static_cast<QWidget*>(TfrmBoBank::instance()),
                           static_cast<QWidget*>(TfrmRaportBankowy::instance())})
            if (w) {
                w->close();
                delete w;
            }
        core::ResetMenuWindows();
        schema::setDmBazaFBTemp(nullptr);
        temp_.reset();
        CurrencyWindowTest::TearDown();
    }
    // Sends a key press straight to the widget and returns when it has been handled, including any
    // modal dialog it opens. No focus is needed. The text matters only for keys that type a
    // character, such as the comma.
    static void key(QWidget* target, int k, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(target, &e);
    }
    // Stores the balance view choice under the current login. The tests call it before opening the
    // window, so that the box starts from a known state.
    void keepBalanceView(bool on) {
        core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("wal_bil"),
                                              QStringLiteral("FK"), on, core::KindBoolean);
    }
    // Checks with EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    TfrmBoBank& openBalances() {
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfrmBoBank")));
        TfrmBoBank* w = TfrmBoBank::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // The answer is queued before the window is opened, because opening it first shows a modal
    // register list. Choose() takes the row the list stands on. The cast is to a reference, so a
    // different dialog would throw instead of being accepted.
    TfrmRaportBankowy& openRegister() {
        ui().answerModal([](QDialog& d) {
            dynamic_cast<bank::TfmWyborZlistyB&>(d).Choose();
            return static_cast<int>(QDialog::Accepted);
        });
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfrmRaportBankowy"), {2}));
        return *TfrmRaportBankowy::instance();
    }
    // The inflow of the contractor paying FV/1, saved.
    int paidInvoice() {
        // Dated 10 February and worth 1000 x 4.30 = 4300.00 PLN. It is the one invoice listed, so
        // the choice below marks row 0.
        invoice(2, "FV/1", 2, 10, "1000", "4.30");
        bank::CurrencyEntry e = contractorEntry(bank::Turnover::Inflow, "1000", "4.30", "201-7");
        choose(e, 2, {0});
        // The tests use the returned number as the entry's package, NR_PACZKI.
        return saved(e);
    }

    // Owns the module; the global set in SetUp() only points at it.
    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
};

// Walks one new tranche from the Insert key to the saved row: date and currency, rates from a
// chosen table, a rate typed over one of them, the amount, and Return on the last field to save.
TEST_F(CurrencyWindowsTest, TheOpeningBalanceWindowAddsATrancheTypedInItsPanel) {
    keepBalanceView(false);
    // Two tables with different rates, 4.35 on 2 March and 4.30 on 1 March, so the rate that lands
    // in the panel shows which table was taken.
    insert(QStringLiteral("KURSY"), {{QStringLiteral("SYM_WAL"), "EUR"},
                                     {QStringLiteral("DATA"), d(3, 2)},
                                     {QStringLiteral("KURS"), dec("4.35")},
                                     {QStringLiteral("TABELA"), "050/A"}});
    insert(QStringLiteral("KURSY"), {{QStringLiteral("SYM_WAL"), "EUR"},
                                     {QStringLiteral("DATA"), d(3, 1)},
                                     {QStringLiteral("KURS"), dec("4.30")},
                                     {QStringLiteral("TABELA"), "049/A"}});
    TfrmBoBank& w = openBalances();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("STAN NA POCZATEK MIESIACA"));
    EXPECT_EQ(core::dmFBDane().BankReportKind, bank::TypeOpening);
    EXPECT_FALSE(w.cbBilans()->isChecked());
    EXPECT_TRUE(w.list().isEmpty());

    // The key goes to the inner table view, which receives the keyboard in a real window, not to
    // the grid around it.
    key(w.grid()->view(), Qt::Key_Insert);
    ASSERT_FALSE(w.EditPanel()->isHidden());
    EXPECT_TRUE(w.edit(QStringLiteral("DATA"))->text().isEmpty());
    EXPECT_EQ(w.edit(QStringLiteral("KURS_BANKU"))->text(), QStringLiteral("0.0000"));
    w.edit(QStringLiteral("DATA"))->setText(d(3, 1).toString(QStringLiteral("dd.MM.yyyy")));
    w.edit(QStringLiteral("SYM_WAL"))->setText(QStringLiteral("EUR"));
    // F2 on the table number: the older table chosen gives all three rates.
    ui().answerModal([](QDialog& d) {
        auto& picker = dynamic_cast<ui::TfmWyborRekordu&>(d);
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Który kurs wybierasz ?"));
        // Moves the picker's own dataset; the row it stands on when the dialog is accepted is the
        // one taken, here 049/A.
        picker.DBGrid1()->dataSet()->next();
        return static_cast<int>(QDialog::Accepted);
    });
    // This call returns only after the picker has closed, so its answer had to be queued first.
    key(w.edit(QStringLiteral("NR_TABELI")), Qt::Key_F2);
    EXPECT_EQ(w.edit(QStringLiteral("NR_TABELI"))->text(), QStringLiteral("049/A"));
    // A single KURS value, 4.30, fills all three rate fields and is shown with four decimals.
    for (const char* f : {"KURS_BANKU", "KURS_NBP", "KURS_FA"})
        EXPECT_EQ(w.edit(QString::fromLatin1(f))->text(), QStringLiteral("4.3000")) << f;
    // A typed comma is the decimal point.
    QLineEdit* rate = w.edit(QStringLiteral("KURS_BANKU"));
    rate->setText(QStringLiteral("4"));
    rate->setCursorPosition(1);
    // The key event carries "," as its text, and the field must end up with a point at the cursor.
    // The digits inserted next then give 4.3215. Setting the whole text at once would bypass the
    // key handling tested here.
    key(rate, Qt::Key_Comma, QStringLiteral(","));
    rate->insert(QStringLiteral("3215"));
    EXPECT_EQ(rate->text(), QStringLiteral("4.3215"));
    w.edit(QStringLiteral("WART_WALUTA"))->setText(QStringLiteral("1000"));
    // Return on the currency amount works out the PLN value from the bank rate typed above: 1000 x
    // 4.3215 = 4321.50.
    key(w.edit(QStringLiteral("WART_WALUTA")), Qt::Key_Return);
    EXPECT_EQ(w.edit(QStringLiteral("WART_PLN"))->text(), QStringLiteral("4321.50"));
    // Return on the PLN value, the last field, saves the tranche and hides the panel.
    key(w.edit(QStringLiteral("WART_PLN")), Qt::Key_Return);
    EXPECT_TRUE(w.EditPanel()->isHidden());
    // A fatal check, as the lines below read from the current row.
    ASSERT_EQ(w.list().recordCount(), 1);
    EXPECT_EQ(w.list().value(QStringLiteral("LP")).toInt(), 1);
    // Rescaled to two decimals first, so the text does not depend on the scale the column returns.
    EXPECT_EQ(w.list().value(QStringLiteral("WART_PLN")).toDecimal().rescaled(2).toString(),
              QStringLiteral("4321.50"));
    EXPECT_EQ(w.list().value(QStringLiteral("KURS_BANKU")).toDecimal().rescaled(4).toString(),
              QStringLiteral("4.3215"));
    // The expected text is built with the same mask function, so the digit grouping and the
    // trailing blank of the mask agree.
    EXPECT_EQ(w.lblPln()->text(),
              core::FormatNumberMask(dec("4321.50").toDecimal(), QStringLiteral(",0.00 ;-,0.00 ")));

    // The balance view is kept per operator when the window is left by "&Wyjscie".
    w.cbBilans()->setChecked(true);
    // In the balance view the button for a new tranche is taken away.
    EXPECT_TRUE(w.button(QStringLiteral("btnNowa"))->isHidden());
    w.button(QStringLiteral("btnWyjscie"))->click();
    // Lets events posted by the click run before the window is deleted.
    QApplication::processEvents();
    // With the old window gone, the checked box seen below can only come from the stored setting.
    delete TfrmBoBank::instance();
    EXPECT_TRUE(openBalances().cbBilans()->isChecked());
}

TEST_F(CurrencyWindowsTest, AListedTrancheIsChangedAfterTheQuestionAndDeletedAfterTheStandardOne) {
    keepBalanceView(false);
    // The tranche number 9001 is set by hand so that it can be recognised after the change.
    opening(9001, 2, "100", "4.00");
    TfrmBoBank& w = openBalances();
    ASSERT_EQ(w.list().recordCount(), 1);
    // No leaves the panel closed, so Return on a row changes nothing without consent.
    ui().answer(Answer::No);
    key(w.grid()->view(), Qt::Key_Return);
    EXPECT_TRUE(w.EditPanel()->isHidden());
    // Drops the question recorded by the first try; otherwise two would be listed below.
    ui().clear();
    ui().answer(Answer::Yes);
    key(w.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Czy chcesz poprawić ten rekord?")});
    ASSERT_FALSE(w.EditPanel()->isHidden());
    EXPECT_EQ(w.edit(QStringLiteral("WART_WALUTA"))->text(), QStringLiteral("100.00"));
    w.edit(QStringLiteral("KURS_BANKU"))->setText(QStringLiteral("4.10"));
    w.edit(QStringLiteral("WART_WALUTA"))->setText(QStringLiteral("120"));
    // Both the rate and the amount were changed, and Return works out the PLN value again: 120 x
    // 4.10 = 492.00.
    key(w.edit(QStringLiteral("WART_WALUTA")), Qt::Key_Return);
    key(w.edit(QStringLiteral("WART_PLN")), Qt::Key_Return);
    EXPECT_TRUE(w.EditPanel()->isHidden());
    ASSERT_EQ(w.list().recordCount(), 1);
    EXPECT_EQ(w.list().value(QStringLiteral("WART_PLN")).toDecimal().rescaled(2).toString(),
              QStringLiteral("492.00"));
    // The change keeps the tranche number, so the same tranche was altered and no new one was
    // made.
    EXPECT_EQ(w.list().value(QStringLiteral("NPARTIA")).toInt(), 9001);

    // Deleting asks as well, so an answer has to be waiting before the key is sent.
    ui().answer(Answer::Yes);
    key(w.grid()->view(), Qt::Key_Delete);
    EXPECT_TRUE(w.list().isEmpty());
}

TEST_F(CurrencyWindowsTest, ThePostingsWindowAddsAndMovesPostingsThroughItsPanel) {
    const int package = paidInvoice();
    const bank::BankRow entry = listed(package);
    // Describes the saved entry to the window: its package, contractor and invoice, and the key of
    // its bank row.
    bank::PostingsInput in;
    in.package = package;
    in.contractor = kContractor;
    in.invoice = QStringLiteral("FV/1");
    in.invoiceDate = d(2, 10);
    in.entryKey = entry.KLUCZ;
    bank::TfmDekr1Wal w(in);
    w.LoadData();
    // The count is taken before the change, so the test does not depend on how many postings a
    // save writes.
    const int before = w.postings().recordCount();
    ASSERT_GT(before, 0);
    w.button(QStringLiteral("btnDopisz"))->click();
    ASSERT_FALSE(w.EditPanel()->isHidden());
    w.edKonto()->setText(QStringLiteral("149"));
    // A comma is accepted as the decimal point here too; the month total below shows 2.50.
    w.edKwotaWn()->setText(QStringLiteral("2,50"));
    w.edKwotaMa()->setText(QStringLiteral("0"));
    w.findChild<QPushButton*>(QStringLiteral("btnZapiszDD"))->click();
    EXPECT_TRUE(w.EditPanel()->isHidden());
    EXPECT_EQ(w.postings().recordCount(), before + 1);
    // After saving, the list stands on the new posting.
    EXPECT_EQ(w.postings().value(QStringLiteral("KONTO")).toString().trimmed(), QStringLiteral("149"));
    // Adding a posting also updates the March turnover of its account, not only the list of
    // postings.
    EXPECT_EQ(month(QStringLiteral("149")), QStringLiteral("2.50 0.00"));

    // The counter-account posting moves the entry's account with it.
    ASSERT_TRUE(w.postings().locate(QStringLiteral("KONTO"), {fb::Value(entry.KONTO)}));
    // The move is tested on a row with WSK 0, so the row found by account is checked before it is
    // edited.
    ASSERT_EQ(w.postings().value(QStringLiteral("WSK")).toInt(), 0);
    w.button(QStringLiteral("btnPoprawKonto"))->click();
    EXPECT_EQ(w.edKonto()->text(), entry.KONTO.trimmed());
    // With the amounts hidden, only the account can be changed in this mode.
    EXPECT_TRUE(w.edKwotaWn()->isHidden());
    w.edKonto()->setText(QStringLiteral("201-9"));
    w.findChild<QPushButton*>(QStringLiteral("btnZapiszDD"))->click();
    // The bank row is read again by its package to show that the new account was written there as
    // well as in the posting.
    EXPECT_EQ(listed(package).KONTO.trimmed(), QStringLiteral("201-9"));
    EXPECT_EQ(w.postings().value(QStringLiteral("KONTO")).toString().trimmed(), QStringLiteral("201-9"));
}

TEST_F(CurrencyWindowsTest, TheRegisterWindowCarriesOverPrintsAndShowsTheEntrysPostings) {
    const int package = paidInvoice();
    TfrmRaportBankowy& w = openRegister();
    // The commands below work on the current row, so the list is first placed on the saved entry.
    ASSERT_TRUE(w.entries().locate(QStringLiteral("NR_PACZKI"), {fb::Value(package)}));

    // Enter: the postings of the entry, modal.
    int shown = 0;
    ui().answerModal([&](QDialog& d) {
        auto& postings = dynamic_cast<bank::TfmDekr1Wal&>(d);
        EXPECT_EQ(postings.windowTitle(), QStringLiteral("DEKRETY"));
        EXPECT_EQ(postings.header(2)->text(), QStringLiteral("FV/1"));
        EXPECT_FALSE(postings.postings().isEmpty());
        ++shown;
        return static_cast<int>(QDialog::Accepted);
    });
    key(w.EntryGrid()->view(), Qt::Key_Return);
    // The checks inside the handler run only if the dialog opens. The counter makes sure it did,
    // and just once.
    EXPECT_EQ(shown, 1);

    // "Druk KP/KW": a receipt for the inflow.
    int printed = 0;
    printPort_.onComposite = [&](const report::CompositeReport& doc) {
        QStringList texts;
        // The report is laid out into pages as for printing and its texts are gathered from each,
        // so the search does not depend on where the invoice line falls.
        for (const report::Page& page : report::preparePages(doc))
            texts << page.texts();
        EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("FV/1  z dnia")))
            << texts.join(u'|').toStdString();
        ++printed;
    };
    w.button(QStringLiteral("btnDrukKPKW"))->click();
    EXPECT_EQ(printed, 1);

    // "Przenieś salda": the inflow opens April.
    w.button(QStringLiteral("btnPrzeniesSalda"))->click();
    EXPECT_EQ(w.lblStatus()->text(), QStringLiteral("OK"));
    // The carry-over writes an April row of TYP 1 whose tranche number is the package of the March
    // inflow, so the tranche can still be traced to its entry.
    EXPECT_EQ(rows(QStringLiteral("SELECT NPARTIA FROM BANKWAL WHERE ROKMC=:P AND TYP=1"),
                   [](const fb::Query& q) { return q.field(0).toString(); },
                   {{QStringLiteral("P"), period(4)}}),
              QStringList{QString::number(package)});

    // "Bilans waluty": the opening tranches of the register.
    keepBalanceView(false);
    w.button(QStringLiteral("btnBilansWaluty"))->click();
    ASSERT_NE(TfrmBoBank::instance(), nullptr);
    // The window opened from the register shows that same register without asking for it again.
    EXPECT_EQ(TfrmBoBank::instance()->balances().registerNo(), kRegister);
}

// Covers the print button in both states: without a print window in the menu table, and with one
// that prints to the recording port.
TEST_F(CurrencyWindowsTest, ThePostingsPrintoutIsTheBookingOrderOfTheInvoice) {
    const int package = paidInvoice();
    bank::PostingsInput in;
    in.package = package;
    in.contractor = kContractor;
    in.invoice = QStringLiteral("FV/1");
    in.invoiceDate = d(2, 10);
    // An empty function stands for a print window that is not there.
    core::SetMenuWindow(QStringLiteral("TfmQRWydrPK"), {});
    {
        // The window lives in its own block, so it is gone before the print function is set and
        // the second window is made.
        bank::TfmDekr1Wal absent(in);
        EXPECT_FALSE(absent.button(QStringLiteral("btnWydruk"))->isEnabled());
    }
    core::SetMenuWindow(QStringLiteral("TfmQRWydrPK"), [](const QVariantList& args) {
        // Needs the temp module published by SetUp().
        ledger::printouts::PrintBookingOrder(core::dmBazaFB(), schema::dmBazaFBTemp(),
                                             ledger::printouts::BookingOrderRequestFromArgs(args));
    });
    QStringList texts;
    QString command;
    printPort_.onComposite = [&](const report::CompositeReport& doc) {
        // Copied while the printout is being made, because the command is empty again once the
        // click returns, as the last check shows.
        command = core::g().FormCommand;
        for (const report::Page& page : report::preparePages(doc))
            texts << page.texts();
    };
    bank::TfmDekr1Wal w(in);
    w.LoadData();
    ASSERT_TRUE(w.button(QStringLiteral("btnWydruk"))->isEnabled());
    w.button(QStringLiteral("btnWydruk"))->click();
    const QString all = texts.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("DEKRETY DO FAKTURY"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Osoba księgująca .................."))) << all.toStdString();
    EXPECT_EQ(command, QStringLiteral("WPKPODFAKTURA"));
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

} // namespace
} // namespace banktest
