// The balance window offscreen: opened by name on a contractor and side,
// its summary, the colours and lower grids of special rows, the view kept
// per user, the payment fix and the contents of an invoice, and the demand
// panel's answers when nothing can be printed.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "printing/PdfService.h"
#include "receivables/windows/fBP1Kontr.h"
#include "receivables/windows/fTrescFa.h"
#include "tests/receivables/payments/PaymentsFixture.h"
#include "tests/support/DataTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using receivables::TfmBP1Kontr;

namespace paymentstest {
namespace {

// Opens the balance window by its menu name and works it offscreen, through its buttons, grid and
// handlers. The contractor and side travel through shared state, not arguments: the helper writes
// them, opens the window and returns the single instance. Tests then compare the summary cells,
// the listed documents, the lower grid and the scripted messages. Rows have to be in the database
// before opening, or the items loaded again afterwards.
class BalanceWindow : public PaymentsTest {
protected:
    void TearDown() override {
        // The window is deleted before the base fixture is torn down, and its state does not pass
        // to the next test.
        if (TfmBP1Kontr* w = TfmBP1Kontr::instance()) delete w;
        PaymentsTest::TearDown();
    }
    TfmBP1Kontr& open(int kod, int side) {
        // The window takes the contractor and side from these two places when it opens, so both
        // must be set before the call below.
        core::g().ChosenContractorCode = kod;
        receivables::contractor::balanceInputs().SettlementSide = side;
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmBP1Kontr")));
        TfmBP1Kontr* w = TfmBP1Kontr::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Turns the three rows of four cells into text with bars between the cells; an empty cell
    // shows as nothing between two bars.
    static QStringList summary(TfmBP1Kontr& w) {
        QStringList out;
        for (int r = 0; r < 3; ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << w.Summary(r, c)->text();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(BalanceWindow, OpensOnTheContractorAndSide) {
    row({.robr = 2, .numfak = "FV/1", .invoiced = d(1, 10), .value = "1000", .paid = "300"});
    row({.robr = 1, .numfak = "FZ/1", .invoiced = d(1, 12), .value = "500", .paid = "100"});
    TfmBP1Kontr& both = open(12, 3);
    EXPECT_TRUE(both.ContractorLine()->text().startsWith(QStringLiteral("12  Hurtownia Żak")));
    // View 1, the unsettled items, is the one a user without a kept choice starts with.
    EXPECT_EQ(both.RG1()->checkedId(), 1);
    EXPECT_EQ(numbers(both.balance().Items()), (QStringList{"FV/1", "FZ/1"}));
    // The first row has value and payment for receivables, then for payables. The second has the
    // rests, 1000 - 300 and 500 - 100, and the third their difference under the receivable side.
    EXPECT_EQ(summary(both), (QStringList{"1000.00|300.00|500.00|100.00", "700.00||400.00|", "300.00|||"}));
    EXPECT_TRUE(both.Button1()->isEnabled());
    EXPECT_EQ(both.DBGrid1()->popupMenu(), both.PM1());
    EXPECT_FALSE(both.RGWalutaBox()->isVisibleTo(&both));
    // The contractor turnover window and the confirmation are both registered.
    EXPECT_TRUE(both.ObrotyButton()->isEnabled());
    EXPECT_TRUE(both.findChild<QPushButton*>(QStringLiteral("btnSaldo"))->isEnabled());
    // Deleted so that the next open() builds a new window for the other side.
    delete &both;

    TfmBP1Kontr& sales = open(12, 2);
    EXPECT_EQ(sales.side(), 2);
    EXPECT_EQ(numbers(sales.balance().Items()), (QStringList{"FV/1"}));
    // Every live row: the set-off is off and the menu detached.
    sales.RG1()->button(0)->click();
    EXPECT_FALSE(sales.Button1()->isEnabled());
    EXPECT_EQ(sales.DBGrid1()->popupMenu(), nullptr);
}

TEST_F(BalanceWindow, FactoringAndInstalmentRowsAndInvoicePayments) {
    // The payment method in jakplaci decides the row's colour: 10 comes out red and 12 dark green,
    // while the row without it keeps the default.
    row({.numfak = "FV/F", .invoiced = d(1, 5), .value = "100", .jakplaci = 10});
    row({.numfak = "FV/R", .invoiced = d(1, 6), .value = "300", .jakplaci = 12});
    row({.numfak = "FV/P", .invoiced = d(1, 7), .value = "80"});
    // A payment is a row of its own under the same invoice number, with a paid amount and no
    // value.
    row({.numfak = "FV/P", .invoiced = d(1, 7), .paid = "30", .paidOn = d(1, 20), .paidBy = "KP/4"});
    insert(QStringLiteral("ZAPLATY_RATY"),
           {{"KOD", 12}, {"NUMFAK", "FV/R"}, {"KWOTA", 150}, {"TERMIN", d(2, 6)}});
    insert(QStringLiteral("ZAPLATY_RATY"),
           {{"KOD", 12}, {"NUMFAK", "FV/R"}, {"KWOTA", 150}, {"TERMIN", d(3, 6)}});
    TfmBP1Kontr& w = open(12, 3);
    EXPECT_TRUE(w.FactoringLabel()->isVisibleTo(&w));
    // Asks the grid's model for the text colour of the first column. A row without a special
    // colour gives an invalid QColor, which the third check relies on.
    auto colour = [&](int row) {
        return w.DBGrid1()
            ->model()
            ->data(w.DBGrid1()->model()->index(row, 0), Qt::ForegroundRole)
            .value<QColor>();
    };
    EXPECT_EQ(colour(0), QColor(Qt::red));
    EXPECT_EQ(colour(1), QColor(Qt::darkGreen));
    EXPECT_FALSE(colour(2).isValid());

    data::DataSet& ds = w.balance().Items();
    // Moving the data set to another row is enough to change the lower grid: FV/R opens it with
    // its two instalments, FV/P hides it again.
    ASSERT_TRUE(ds.locate(QStringLiteral("NUMFAK"), {fb::Value("FV/R")}));
    EXPECT_TRUE(w.LowerBox()->isVisibleTo(&w));
    // The raw column values are compared, with four decimals, not the two shown in the summary.
    EXPECT_EQ(datatest::column(w.balance().Detail(), QStringLiteral("KWOTA")),
              (QStringList{"150.0000", "150.0000"}));
    ASSERT_TRUE(ds.locate(QStringLiteral("NUMFAK"), {fb::Value("FV/P")}));
    EXPECT_FALSE(w.LowerBox()->isVisibleTo(&w));

    // Enter acts on the selected column: on the paid amount it lists the invoice's payments in the
    // lower grid.
    ASSERT_TRUE(w.DBGrid1()->setSelectedField(QStringLiteral("ZAPL_SPRZ")));
    w.GridEnter();
    EXPECT_TRUE(w.LowerBox()->isVisibleTo(&w));
    EXPECT_EQ(w.LowerBox()->title(), "Kolejne wpłaty za fakturę:FV/P");
    // The row with the invoice's value is not a payment, so KP/4 is the single entry.
    EXPECT_EQ(datatest::column(w.balance().Detail(), QStringLiteral("DOW_ZAPL")), (QStringList{"KP/4"}));
}

TEST_F(BalanceWindow, ViewKeptPerUserByExit) {
    row({.numfak = "FV/1", .invoiced = d(1, 10), .value = "100"});
    TfmBP1Kontr& w = open(12, 3);
    w.RG1()->button(2)->click();
    w.close(); // the frame's close keeps nothing
    TfmBP1Kontr& again = open(12, 3);
    again.show();
    // View 2 was chosen but the window was merely closed, so the starting view is back.
    EXPECT_EQ(again.RG1()->checkedId(), 1);
    again.RG1()->button(0)->click();
    // Leaving by the exit handler is what stores the view; the third window therefore opens with
    // choice 0.
    again.ExitClick();
    TfmBP1Kontr& third = open(12, 3);
    third.show();
    EXPECT_EQ(third.RG1()->checkedId(), 0);
    EXPECT_EQ(numbers(third.balance().Items()), (QStringList{"FV/1"}));
}

TEST_F(BalanceWindow, CurrencyViewPaymentFixAndInvoiceContents) {
    contractor(20, QStringLiteral("Importer"), 7, 0);
    row({.kod = 20,
         .numfak = "FV/W/1",
         .invoiced = d(2, 1),
         .value = "4250",
         .fv = 7,
         .foreignValue = "1000",
         .rate = "4.25"});
    // The request must be in place before the window opens, as it makes the window start in the
    // currency view.
    receivables::contractor::balanceInputs().BalanceCurrencyRequest = 1;
    TfmBP1Kontr& w = open(20, 3);
    EXPECT_TRUE(w.RGWalutaBox()->isVisibleTo(&w));
    EXPECT_EQ(w.RGWaluta()->checkedId(), 1);
    EXPECT_TRUE(w.WpiszNUMFAK()->isVisible());
    ui().answerInput(QStringLiteral("FV/NIE"));
    w.WpiszNUMFAKKURS1Click();
    // An unknown number is answered with a message that repeats what was typed.
    EXPECT_EQ(ui().messages(), (QStringList{"Brak faktury FV/NIE"}));

    // An invoice of 2000 has no contents to show.
    row({.kod = 20,
         .numfak = "FV/OLD",
         .invoiced = QDate(2000, 12, 31),
         .value = "10",
         .fv = 7,
         .foreignValue = "2"});
    // FV/OLD was added after the window opened, so the items are loaded again before the row can
    // be located.
    w.LoadItems();
    ASSERT_TRUE(w.balance().Items().locate(QStringLiteral("NUMFAK"), {fb::Value("FV/OLD")}));
    ui().clear();
    ui().answerModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Zawartość faktury");
        return 0;
    });
    // The contents window opens even with nothing to show, and the message comes as well.
    w.btnZawartoscClick();
    EXPECT_EQ(ui().messages(), (QStringList{"Brak zawartości faktury"}));
    // Enter on the invoice's row opens the same window, by its name.
    ui().clear();
    QString opened;
    ui().answerModal([&](QDialog& d) {
        opened = d.windowTitle();
        return 0;
    });
    // The key goes to the table view inside the grid, the widget that receives the keyboard.
    w.DBGrid1()->view()->setFocus();
    QTest::keyClick(w.DBGrid1()->view(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringLiteral("Zawartość faktury"));
    // Opened by name with its payments asked for, the window shows their box.
    for (const bool withPayments : {false, true}) {
        SCOPED_TRACE(withPayments);
        // Starts as the opposite of the expected value, so the check also fails if the window
        // never opens and the reply never runs.
        bool shown = !withPayments;
        ui().answerModal([&](QDialog& d) {
            shown = static_cast<receivables::TfmTrescFa&>(d).PaymentsBox()->isVisibleTo(&d);
            return 0;
        });
        // The arguments are the contractor, the invoice number, its date and whether to show
        // payments; together the first three name the invoice.
        core::OpenMenuWindow(QStringLiteral("TfmTrescFa"),
                             {20, QStringLiteral("FV/OLD"), QDate(2000, 12, 31), withPayments});
        EXPECT_EQ(shown, withPayments);
    }
    // Closing clears the currency request, not the choice.
    w.close();
    EXPECT_EQ(receivables::contractor::balanceInputs().BalanceCurrencyRequest, 0);
    EXPECT_EQ(receivables::contractor::balanceInputs().BalanceCurrencyChoice, 1);
}

TEST_F(BalanceWindow, DemandWithNothingOverdue) {
    // Due in 30 days, so there is nothing to demand.
    row({.numfak = "FV/1",
         .invoiced = QDate::currentDate(),
         .value = "100",
         .due = QDate::currentDate().addDays(30)});
    TfmBP1Kontr& w = open(12, 3);
    // The flag is read when the demand panel is opened, which is why the button is clicked again
    // after it changes at the end.
    core::g().IsAdministrator = false;
    w.btnWezwClick();
    EXPECT_TRUE(w.PanelWezwanie()->isVisibleTo(&w));
    EXPECT_FALSE(w.cbWolne()->isEnabled());
    EXPECT_EQ(w.edTytul()->text(), "W E Z W A N I E  DO Z A P Ł A T Y");
    // Both forms, with and without the invoice list, must give the same answer. A refused demand
    // closes the panel, so each pass opens it again.
    for (bool list : {true, false}) {
        ui().clear();
        w.btnWezwClick();
        w.cbListaFa()->setChecked(list);
        w.BitBtn13Click();
        EXPECT_EQ(ui().messages(), (QStringList{"Brak faktur przeterminowanych"})) << list;
        EXPECT_FALSE(w.PanelWezwanie()->isVisibleTo(&w));
    }
    core::g().IsAdministrator = true;
    w.btnWezwClick();
    EXPECT_TRUE(w.cbWolne()->isEnabled());
}

// The demand's preview mails the contractor: his address is the preview's
// from the demand's print on, and goes when the window is left.
TEST_F(BalanceWindow, TheDemandsPreviewMailsTheContractorUntilTheWindowCloses) {
    // The address is stored with spaces around it and must reach the preview without them.
    exec(QStringLiteral("UPDATE KARTOD SET EMAIL=' dlug@hurtownia.pl ' WHERE KOD=12"));
    row({.numfak = "FV/1", .invoiced = QDate::currentDate(), .value = "100"});
    // An older address is put there first to show that opening the window leaves it alone and that
    // printing the demand replaces it.
    printing::pdfState().PreviewContextText = QStringLiteral("stary@adres.pl");
    // A QPointer becomes null if the window is deleted on leaving, so it never dangles.
    QPointer<TfmBP1Kontr> w = &open(12, 3);
    EXPECT_EQ(printing::pdfState().PreviewContextText, QStringLiteral("stary@adres.pl"));
    // The real buttons are found by object name and clicked, so their connection to the handlers
    // is tested too.
    w->findChild<QPushButton*>(QStringLiteral("btnWezw"))->click();
    w->cbListaFa()->setChecked(false);
    w->findChild<QPushButton*>(QStringLiteral("BitBtn13"))->click();
    EXPECT_EQ(printing::pdfState().PreviewContextText, QStringLiteral("dlug@hurtownia.pl"));
    w->findChild<QPushButton*>(QStringLiteral("btnWyjscie"))->click();
    EXPECT_TRUE(printing::pdfState().PreviewContextText.isEmpty());
}

} // namespace
} // namespace paymentstest
