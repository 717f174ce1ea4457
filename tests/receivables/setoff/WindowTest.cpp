// The set-off window offscreen: its faces in the two modes, the proposal
// panel, the batch set-off and the matching of prepayments to chosen invoices.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "receivables/windows/fKPPLATY.h"
#include "tests/receivables/setoff/SetOffFixture.h"
#include "tests/support/DataTestSupport.h"
#include "ui/fNewWybZlisty.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using receivables::TfmKPPLATY;

namespace setofftest {
namespace {

using Kind = core::ScriptedInteraction::Kind;

class SetOffWindow : public SetOffTest {
protected:
    // The window works on the writer and the temporary database that the base TearDown destroys,
    // so it is closed first. There is no instance when the test has already closed it.
    void TearDown() override {
        if (TfmKPPLATY* w = TfmKPPLATY::instance()) w->close();
        SetOffTest::TearDown();
    }
    // Opening goes through the menu, as in the program. While a window is open, a second call
    // returns that same window in the new mode.
    TfmKPPLATY& open(int mode) {
        core::OpenMenuWindow(QStringLiteral("TfmKPPLATY"), {mode});
        TfmKPPLATY* w = TfmKPPLATY::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    static QPushButton* button(QWidget& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The multi-select's answer: the rows whose field is one of values marked, then "&Wybierz".
    void markInChooser(const QString& field, const QStringList& values, QString* caption = nullptr) {
        // The answer is queued now and runs when the dialog appears, so it must be set before the
        // click that opens it. The captures are copies because the caller's temporary field and
        // values are gone by then; caption is a plain pointer, and its target has to live until
        // the dialog closes.
        ui().answerModal([=](QDialog& d) {
            if (caption) *caption = d.windowTitle();
            data::DataSet* ds = static_cast<ui::TfmNewWybZlisty&>(d).DBGrid11()->dataSet();
            for (const QString& v : values) {
                // Marking acts on the current row, so each value is located first.
                EXPECT_TRUE(ds->locate(field, {fb::Value(v)})) << v.toStdString();
                ds->setMarked(true);
            }
            return datatest::press(d, "btnWybierz");
        });
    }
};

// The texts, panels and buttons depend on the mode at first opening, the ledger switch on
// WindowVariant. One contractor has both a correction and a prepayment, so each mode has exactly
// one row to list.
TEST_F(SetOffWindow, FacesOfTheModes) {
    item({12, 2, "FV/5", d(1, 10), "300", "150"});
    item({12, 2, "KOR/5", d(2, 1), "-200", "0", 1, "FV/5"});
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});

    TfmKPPLATY& corrections = open(receivables::kSetOffCorrections);
    EXPECT_EQ(corrections.Title()->text(), QStringLiteral("KOMPENSATA KOREKT"));
    EXPECT_EQ(corrections.SetOffButton()->text(), QStringLiteral("Skompensuj korektę"));
    EXPECT_EQ(corrections.BatchButton()->text(), QStringLiteral("Skompensuj wszystkie korekty"));
    EXPECT_EQ(corrections.RegisterButton()->text(), QStringLiteral("7"));
    EXPECT_EQ(corrections.RegisterNameLabel()->text(), QStringLiteral("Kasa główna"));
    EXPECT_TRUE(corrections.CorrectedPanel()->isVisibleTo(&corrections));
    EXPECT_FALSE(corrections.MatchButton()->isVisibleTo(&corrections));
    EXPECT_FALSE(corrections.NoLedgerLabel()->isVisibleTo(&corrections));
    // The corrected invoice is loaded by opening the window, without a click on the list.
    EXPECT_EQ(corrections.module().CorrectedInvoice().value(QStringLiteral("NUMFAK")).toString().trimmed(),
              QStringLiteral("FV/5"));
    EXPECT_TRUE(corrections.SetOffButton()->isEnabled());
    // Opened again from the menu: the same window takes the new mode and
    // switch but keeps its layout.
    core::g().WindowVariant = 555;
    EXPECT_EQ(&open(receivables::kSetOffPrepayments), &corrections);
    EXPECT_EQ(corrections.module().Mode, receivables::kSetOffPrepayments);
    // The title still names corrections although the module already works in prepayment mode,
    // while the label for missing ledger lines follows the new switch.
    EXPECT_EQ(corrections.Title()->text(), QStringLiteral("KOMPENSATA KOREKT"));
    EXPECT_TRUE(corrections.NoLedgerLabel()->isVisibleTo(&corrections));
    corrections.close();
    // Closing puts the switch back to 0, which is why it is set again before the next opening.
    EXPECT_EQ(core::g().WindowVariant, 0);

    core::g().WindowVariant = 555;
    // The earlier window was closed, so this one is built anew and takes the prepayment layout.
    TfmKPPLATY& prepayments = open(receivables::kSetOffPrepayments);
    EXPECT_EQ(prepayments.SetOffButton()->text(), QStringLiteral("Skompensuj przedpłatę"));
    EXPECT_EQ(prepayments.BatchButton()->text(), QStringLiteral("&Skompensuj wybrane przedpłaty"));
    EXPECT_TRUE(prepayments.NoLedgerLabel()->isVisibleTo(&prepayments));
    EXPECT_EQ(prepayments.NoLedgerLabel()->text(), QStringLiteral("BEZ ZAPISU NA KONTA"));
    EXPECT_FALSE(prepayments.module().WithLedgerLines);
    EXPECT_TRUE(prepayments.MatchButton()->isVisibleTo(&prepayments));
    EXPECT_FALSE(prepayments.CorrectedPanel()->isVisibleTo(&prepayments));
    // The window starts from the first of January of the year before, 2023-01-01 for 2024, a year
    // earlier than the date module() sets for the other tests.
    EXPECT_EQ(prepayments.OdDnia()->date(), QDate(year() - 1, 1, 1));
    EXPECT_EQ(prepayments.module().Query1().recordCount(), 1);
    prepayments.close();
    EXPECT_EQ(core::g().WindowVariant, 0);
}

// The one window goes through a refused amount, a reset and an accepted amount, so the refusal
// must leave both the table and the proposal usable.
TEST_F(SetOffWindow, ProposalPanelSumsAndRefusesMoreThanAvailable) {
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "FV/1", d(1, 10), "300"});
    item({12, 2, "FV/2", d(1, 20), "400"});
    TfmKPPLATY& w = open(receivables::kSetOffPrepayments);
    w.DataKompensaty()->setDate(day());
    w.SetOffButton()->click();
    ASSERT_TRUE(w.AllocationPanel()->isVisibleTo(&w));
    // The amounts are given in cents: 50000 is 500.00. The proposal of 300 + 200 uses the whole
    // prepayment, so both labels agree at first.
    EXPECT_EQ(w.AvailableLabel()->text(), widgets::CurrencyEdit::format(core::Money::fromCents(50000)));
    EXPECT_EQ(w.SumLabel()->text(), widgets::CurrencyEdit::format(core::Money::fromCents(50000)));
    allocate(w.module(), QStringLiteral("FV/2"), "250");
    // 300 + 250 makes 550, and the label follows the edited row without any button. The sum may
    // exceed the 500 available; it is refused at posting.
    EXPECT_EQ(w.SumLabel()->text(), widgets::CurrencyEdit::format(core::Money::fromCents(55000)));
    button(w, "btnRozksieguj")->click();
    EXPECT_EQ(ui().messages(), QStringList{receivables::TdmSetOff::AboveAvailableText()});
    EXPECT_TRUE(payments().isEmpty());
    button(w, "btnWyzeruj")->click();
    EXPECT_EQ(w.SumLabel()->text(), widgets::CurrencyEdit::format(core::Money()));
    // After the reset FV/1 stays at zero, so it gets no payment row and the source is charged with
    // 100 alone.
    allocate(w.module(), QStringLiteral("FV/2"), "100");
    button(w, "btnRozksieguj")->click();
    EXPECT_FALSE(w.AllocationPanel()->isVisibleTo(&w));
    EXPECT_EQ(payments(), (QStringList{"FV/2 100.00 PP/1 7 0", "PP/1 -100.00 KOMPENSATA 7 3"}));
    // The list shows what is left, on the same prepayment.
    EXPECT_EQ(w.module().Query1().value(QStringLiteral("ILE_ZOSTALO")).toMoney().toString(),
              QStringLiteral("400.00"));
}

// Two contractors, one with more prepaid than owed and one with less, show that each prepayment is
// spread over its own contractor's invoices.
TEST_F(SetOffWindow, BatchSetsOffEveryRowOrNothing) {
    contractor(14, QStringLiteral("Drugi"));
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "FV/1", d(1, 10), "300"});
    item({14, 2, "PP/4", d(1, 5), "0", "100", 5});
    item({14, 2, "FV/4", d(1, 10), "250"});
    TfmKPPLATY& w = open(receivables::kSetOffPrepayments);
    w.DataKompensaty()->setDate(day());

    // Both answers are queued before the click, in the order in which the window asks. Choices
    // count from zero, so the caption numbered 3 is answered with 2.
    ui().answer(core::Answer::Yes);
    ui().answerChoice(2); // " &3 Rezygnacja"
    w.BatchButton()->click();
    EXPECT_EQ(ui().texts(Kind::Question), QStringList{"Czy skompensować przedpłaty ?"});
    EXPECT_TRUE(payments().isEmpty());
    EXPECT_TRUE(ui().messages().isEmpty());

    // The recorded texts and messages of the abandoned run are dropped, so the checks below see
    // the second run alone.
    ui().clear();
    ui().answer(core::Answer::Yes);
    ui().answerChoice(0); // " &1 Wszystkie "
    w.BatchButton()->click();
    EXPECT_EQ(ui().texts(Kind::Choice), QStringList{"Które przedpłaty skompensować ?"});
    EXPECT_EQ(ui().messages(), QStringList{"Koniec kompensowania !"});
    // PP/1 pays the 300 of FV/1 and keeps 200, while PP/4 gives its whole 100 towards the 250 of
    // FV/4.
    EXPECT_EQ(payments(), (QStringList{"FV/1 300.00 PP/1 7 0", "FV/4 100.00 PP/4 7 0",
                                       "PP/1 -300.00 KOMPENSATA 7 3", "PP/4 -100.00 KOMPENSATA 7 3"}));
    // What is left of the first prepayment stays listed.
    EXPECT_EQ(w.module().Query1().recordCount(), 1);
}

// The window asks twice, for invoices and then for prepayments, and the proposals are limited to
// the marked invoices.
TEST_F(SetOffWindow, PrepaymentsMatchedToChosenInvoices) {
    item({12, 2, "PP/1", d(1, 5), "0", "500", 5});
    item({12, 2, "PP/2", d(1, 6), "0", "50", 5});
    item({12, 2, "FV/1", d(1, 10), "300"});
    item({12, 2, "FV/2", d(1, 20), "400"});
    TfmKPPLATY& w = open(receivables::kSetOffPrepayments);
    w.DataKompensaty()->setDate(day());

    // Nothing marked among the invoices: nothing happens.
    ui().answerModal([](QDialog& d) { return datatest::press(d, "btnWybierz"); });
    // One dialog answer is queued, because an empty choice of invoices ends the matching before
    // the prepayments are asked for.
    w.MatchButton()->click();
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(payments().isEmpty());

    QString first, second;
    // The order of these two calls is the order of the dialogs. The captions captured on the way
    // show that each answer met the intended question.
    markInChooser(QStringLiteral("NUMFAK"), {"FV/2"}, &first);
    markInChooser(QStringLiteral("NUMFAK"), {"PP/1", "PP/2"}, &second);
    w.MatchButton()->click();
    EXPECT_EQ(first, QStringLiteral("Do których faktur dobrać przedpłaty ?"));
    EXPECT_EQ(second, QStringLiteral("Które przedpłaty wybierasz ?"));
    EXPECT_EQ(ui().messages(), QStringList{"Koniec kompensowania !"});
    // PP/1 covers the 400 of FV/2 alone, so PP/2 is marked but has nothing left to pay and gets no
    // row. FV/1 is older and open, yet it was not marked and stays untouched.
    EXPECT_EQ(payments(), (QStringList{"FV/2 400.00 PP/1 7 0", "PP/1 -400.00 KOMPENSATA 7 3"}));
}

} // namespace
} // namespace setofftest
