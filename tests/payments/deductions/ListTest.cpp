// The deduction list driven as a person drives it: the register picked at
// opening, which invoices it lists, the colours of deducted invoices with and
// without the ledger test, the withdrawal of a deduction (its ledger year, a
// closed month, the change log) and the ledger test of the period.
#include "tests/payments/deductions/DeductionFixture.h"

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "payments/deductions/DeductionList.h"
#include "payments/deductions/FundDeduction.h"
#include "payments/windows/fWprPotracRR.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/typing/Typing.h"
#include "ui/fViewQuery.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using payments::TfmWprPotracRR;
using Kind = core::ScriptedInteraction::Kind;

namespace deductionstest {
namespace {

// Works on the list window, which exists once and is reached through instance(); the deductions it
// shows are booked by the same save code the program uses.
class DeductionList : public DeductionTest {
protected:
    void SetUp() override {
        DeductionTest::SetUp();
        if (HasFatalFailure()) return;
        // Leaves register 7 as the only one marked for deductions, so that the first row of the
        // register list, which open() clicks, is certain to be it.
        exec(QStringLiteral("UPDATE REJESTRY SET CZY_POTR=0 WHERE REJ<>%1").arg(kRegister));
    }
    void TearDown() override {
        // Both windows outlive the test body, so they are deleted before the base class takes its
        // surroundings down. Deleting a null instance does nothing.
        delete ui::TfmViewQuery::instance();
        delete TfmWprPotracRR::instance();
        DeductionTest::TearDown();
    }
    // The list opened from its menu row, register 7 picked in the register list.
    TfmWprPotracRR& open() {
        // Starting from 0 means that a 7 on the register button later can only come from the pick
        // below.
        core::g().ActiveRegister = QStringLiteral("0");
        // Queued before the menu window is opened, since the register list is modal and appears
        // during that call.
        ui().answerModal(typing::inDialog([](QDialog& d) {
            QTableView* grid = typing::gridOf(&d);
            ASSERT_NE(grid, nullptr);
            ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("REJ")));
            typing::enter(&d);
        }));
        core::OpenMenuWindow(QStringLiteral("TfmWprPotracRR"));
        TfmWprPotracRR* w = TfmWprPotracRR::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // A deduction of fund 1 booked on the package as the dialog books it.
    void deduct(int package, const QDate& date) {
        // The amount is fixed at 12500 cents, 125.00, which is fund 1's 12.5% of a 1000.00 net;
        // callers therefore use invoices of that net.
        const auto inv = payments::deductions::ReadDeductedInvoice(dm().IBDatabaseZORV(), package);
        ASSERT_TRUE(inv);
        payments::deductions::DeductionRequest r;
        r.registerNo = kRegister;
        r.debitAccount = supplierAccount();
        r.date = date;
        r.total = core::Money::fromCents(12500);
        r.fund = 1;
        ASSERT_TRUE(payments::deductions::SaveDeduction(*zapis_, *inv, r));
    }
    // The numbers of the listed invoices with their colour: "red", "blue" or "".
    static QStringList listed(TfmWprPotracRR& w) {
        // The number comes from the data set and the colour from the view's model, matched by row
        // index, so both have to be in the same order.
        QStringList out;
        QTableView* view = w.grid()->view();
        data::DataSet& ds = *w.grid()->dataSet();
        const int col = ds.fieldIndex(QStringLiteral("NUMFAK"));
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QVariant colour = view->model()->data(view->model()->index(row, 0), Qt::ForegroundRole);
            const QColor c = colour.value<QColor>();
            // A colour other than red or blue becomes " ?", which fails the comparison instead of
            // passing for an uncoloured row.
            const QString name = !colour.isValid() || !c.isValid() ? QString()
                                 : c == QColor(Qt::red)            ? QStringLiteral(" red")
                                 : c == QColor(Qt::blue)           ? QStringLiteral(" blue")
                                                                   : QStringLiteral(" ?");
            out << ds.valueAt(row, col).toString().trimmed() + name;
        }
        return out;
    }
    // Finds the item by its exact caption; a caption that is not in the menu is reported as a
    // failure instead of being passed over.
    void popup(TfmWprPotracRR& w, const QString& caption) {
        for (QAction* a : w.popup()->actions())
            if (a->text() == caption) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << caption.toStdString();
    }
};

// Each invoice differs from the listed one in a single respect. A zero net is left out unless RF
// is set without a document number, RF with a document number is left out, and so are another
// month and another register.
TEST_F(DeductionList, ListsTheRegistersInvoicesOfTheMonthByTheirKind) {
    invoice(501, QStringLiteral("ZWYKLA"), "100.00");
    invoice(502, QStringLiteral("ZEROWA"), "0.00");
    invoice(503, QStringLiteral("RF-BEZ-DOK"), "0.00", {{"RF", 1}});
    invoice(504, QStringLiteral("RF-Z-DOK"), "100.00", {{"RF", 1}, {"NR_DOK", "PZ/1"}});
    invoice(505, QStringLiteral("KWIECIEN"), "100.00", {{"ROKMC", period(4)}, {"DATA_DWP", d(4, 2)}});
    invoice(506, QStringLiteral("INNY-REJ"), "100.00", {{"REJ", 1}});
    TfmWprPotracRR& w = open();
    EXPECT_EQ(w.btnRejestr()->text(), QString::number(kRegister));
    EXPECT_EQ(w.lbLegenda()->text(), QStringLiteral("Pole RO_POTRAC:  1 FPMW      2 FPWO"));
    EXPECT_EQ(listed(w), (QStringList{"ZWYKLA", "RF-BEZ-DOK"}));

    // The date range by purchase date.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Od dnia"), &w));
    ASSERT_NE(typing::focusOn(QStringLiteral("edDo"), &w), nullptr);
    typing::retype(d(4, 30).toString(QStringLiteral("dd.MM.yyyy")), &w);
    typing::enter(&w);
    // Widening the range to 30 April brings in the invoice bought on 2 April. The other three stay
    // out, so the date range does not loosen the remaining conditions.
    EXPECT_EQ(listed(w), (QStringList{"ZWYKLA", "RF-BEZ-DOK", "KWIECIEN"}));
}

// One deduction is booked properly, while the other is only written into the register entry and so
// has no ledger lines. Both are red until the ledger test is ticked; then the second turns blue.
TEST_F(DeductionList, DeductedInvoicesAreRedAndBlueWhenTheLedgerHasNoLines) {
    invoice(501, QStringLiteral("ZAKSIEGOWANE"), "1000.00");
    invoice(502, QStringLiteral("BEZ-LINII"), "1000.00",
            {{"RO_POTRAC", 1}, {"POTRACENIE", testsupport::dec("5")}});
    invoice(503, QStringLiteral("BEZ-POTR"), "1000.00", {{"DATA_DWP", d(3, 9)}});
    deduct(501, d(3, 10));
    TfmWprPotracRR& w = open();
    EXPECT_EQ(listed(w), (QStringList{"ZAKSIEGOWANE red", "BEZ-LINII red", "BEZ-POTR"}));
    typing::click(w.cbTestFk());
    EXPECT_EQ(listed(w), (QStringList{"ZAKSIEGOWANE red", "BEZ-LINII blue", "BEZ-POTR"}));
}

TEST_F(DeductionList, WithdrawalUndoesTheDeductionInTheLedgerYearOfTheEntry) {
    // Received in the next year, whose ledger does not exist: the lines are
    // found in the year of ROKMCFK.
    invoice(501, QStringLiteral("RR/1"), "1000.00",
            {{"DATA_WPLYWU", QDate(year() + 1, 1, 5)}, {"ROKMCFK", period(3)}});
    deduct(501, d(3, 10));
    // Makes sure there are two lines to remove; otherwise the empty ledger expected after the
    // withdrawal would prove nothing.
    ASSERT_EQ(deductionLines(year()).size(), 2);
    TfmWprPotracRR& w = open();
    ASSERT_EQ(listed(w), QStringList{"RR/1 red"});

    // Answering No must leave the deduction alone. The first seven characters of the entry,
    // "1|125.0", are enough to see that.
    ui().answer(core::Answer::No);
    popup(w, QStringLiteral("Wycofanie potrącenia"));
    EXPECT_EQ(registerEntry(501).left(7), QStringLiteral("1|125.0"));

    // Drops the question of the refused attempt, so that exactly one is expected below.
    ui().clear();
    ui().answer(core::Answer::Yes);
    popup(w, QStringLiteral("Wycofanie potrącenia"));
    EXPECT_EQ(ui().texts(Kind::Question), QStringList{QStringLiteral("Czy anulować potrącenie ?")});
    EXPECT_EQ(registerEntry(501), QStringLiteral("0|0.00|null"));
    EXPECT_EQ(deductionLines(year()), QStringList());
    // The payment row stays, with its amount and RP set to zero. Its date is an empty text and not
    // null, which the reader would show as "null".
    EXPECT_EQ(deductionPayments(501), QStringList{QStringLiteral("0.00|0|")});
    // No balances are left either, because turnovers skips rows that have gone back to zero.
    EXPECT_EQ(turnovers(), QStringList());
    EXPECT_EQ(
        logged(QStringLiteral("POTRACENIE")),
        QStringList{
            QStringLiteral("FakturaRR/1 KOD:7 Z dnia:05.03.%1 REJ:7 Wycofanie potrącenia").arg(year())});
    // The window was not reopened, so the lost colour shows that the list refreshes itself after a
    // withdrawal.
    EXPECT_EQ(listed(w), QStringList{"RR/1"});
}

TEST_F(DeductionList, AWithdrawalInAClosedMonthIsRefusedAndChangesNothing) {
    invoice(501, QStringLiteral("RR/1"), "1000.00");
    deduct(501, d(3, 10));
    // Closed only after the deduction is booked, because a booking in a closed month would itself
    // be refused.
    closeMonth(3);
    const QStringList lines = deductionLines(year());
    const QStringList balances = turnovers();
    TfmWprPotracRR& w = open();
    // The question is answered with Yes, so it is the closed month and not the user that stops the
    // withdrawal.
    ui().answer(core::Answer::Yes);
    popup(w, QStringLiteral("Wycofanie potrącenia"));
    EXPECT_EQ(ui().texts(Kind::Message), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(registerEntry(501).startsWith(QStringLiteral("1|125.00|")));
    EXPECT_EQ(deductionLines(year()), lines);
    EXPECT_EQ(turnovers(), balances);
    EXPECT_EQ(deductionPayments(501).size(), 1);
    EXPECT_TRUE(deductionPayments(501).first().startsWith(QStringLiteral("125.00|1|")));
    // A refused withdrawal must not leave an entry in the change log either.
    EXPECT_EQ(logged(QStringLiteral("POTRACENIE")), QStringList());
}

TEST_F(DeductionList, TheLedgerTestListsTheDeductionsMissingFromTheLedger) {
    invoice(501, QStringLiteral("ZAKSIEGOWANE"), "1000.00");
    invoice(502, QStringLiteral("BEZ-LINII"), "1000.00",
            {{"RO_POTRAC", 1}, {"POTRACENIE", testsupport::dec("5")}});
    deduct(501, d(3, 10));
    TfmWprPotracRR& w = open();
    // Walks the result window's own query, so it needs the window to exist and leaves the query at
    // its end.
    const auto shownInvoices = [] {
        QStringList out;
        data::DataSet& q = ui::TfmViewQuery::instance()->query();
        for (q.first(); !q.eof(); q.next())
            out << q.value(QStringLiteral("NUMFAK")).toString().trimmed();
        return out;
    };
    // Choice 1 lists only deductions without ledger lines, choice 0 lists both invoices, and
    // choice 2 opens no window.
    ui().answerChoice(1);
    popup(w, QStringLiteral("Test - Czy potrącenia są zaksięgowane w FK"));
    ASSERT_NE(ui::TfmViewQuery::instance(), nullptr);
    EXPECT_EQ(ui::TfmViewQuery::instance()->LabelTytul()->text(),
              QStringLiteral("Test potrąceń na fundusze promocji"));
    EXPECT_EQ(shownInvoices(), QStringList{"BEZ-LINII"});
    // The window is removed between the choices so that each check reads a new result, and so that
    // the null instance after choice 2 means that none was opened.
    delete ui::TfmViewQuery::instance();

    ui().answerChoice(0);
    popup(w, QStringLiteral("Test - Czy potrącenia są zaksięgowane w FK"));
    EXPECT_EQ(shownInvoices(), (QStringList{"BEZ-LINII", "ZAKSIEGOWANE"}));
    delete ui::TfmViewQuery::instance();

    ui().answerChoice(2);
    popup(w, QStringLiteral("Test - Czy potrącenia są zaksięgowane w FK"));
    EXPECT_EQ(ui::TfmViewQuery::instance(), nullptr);
}

} // namespace
} // namespace deductionstest
