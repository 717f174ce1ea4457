// The allocation of a payout through its window: accepted, typed over,
// cancelled, left with Escape, with nothing to allocate; and the read-only
// tranche state.

#include "bank/windows/frmFifo.h"
#include "tests/bank/BankTestValues.h"
#include "tests/bank/CurrencyRegisterFixture.h"

#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace banktest {
namespace {

using bank::TfrmFifo;

// A typical test opens tranches, scripts the window's answer through ui() and then calls
// allocate(), which runs the window; the script has to be in place first. Results are checked in
// two places: the shares and totals kept in allocation_, and the entry's fields in the record.
class FifoWindow : public CurrencyRegisterTest {
protected:
    void SetUp() override {
        CurrencyRegisterTest::SetUp();
        dane_ = std::make_unique<core::TdmFBDane>(db());
        bank::NewEditRecord(*dane_);
        data::DataSet& r = record();
        r.edit();
        // Values no allocation here produces, with 999 x 4.35 = 4345.65, so a test can tell an
        // untouched entry from a rewritten one.
        r.setValue(QStringLiteral("ROBR"), 2);
        r.setValue(QStringLiteral("WART_WALUTA"), dec("999"));
        r.setValue(QStringLiteral("WART_PLN"), dec("4345.65"));
        r.setValue(QStringLiteral("KURS_NBP"), dec("4.35"));
        r.setValue(QStringLiteral("KURS_BANKU"), dec("4.36"));
        r.setValue(QStringLiteral("KURS_SREDNI"), dec("0"));
        r.post();
        // With FIFO rates on, the accepted payout also replaces both entry rates with the average
        // of the tranches it used.
        options_.fifoRates = true;
    }
    void TearDown() override {
        dane_.reset();
        CurrencyRegisterTest::TearDown();
    }
    data::DataSet& record() { return dane_->tblBank(); }
    // The text carries the places of the field, hence 120.0000 for amounts and 4.316667 for rates.
    QString field(const char* name) {
        return record().value(QString::fromLatin1(name)).toDecimal().toString();
    }

    // The March tranches: 100.00 at 4.30 on the 1st, 50.00 at 4.40 on the 5th.
    void marchTranches() {
        opening(11, 1, "100", "4.30");
        opening(12, 5, "50", "4.40");
        rebuild();
    }
    bool allocate(const QString& typed) {
        return allocation_.AllocatePayoutFifo(db(), period(), kRegister, typed, record(), {}, options_,
                                              TfrmFifo::Allocate);
    }
    // Shares can also be read while the window is open, since it works on the tables in
    // allocation_.
    std::vector<QString> shares() {
        std::vector<QString> out;
        for (const bank::Tranche& t : allocation_.tables.Tranches())
            out.push_back(t.ZAPLATA_WAL.toString());
        return out;
    }
    // sendEvent delivers the key before it returns, so its effect can be checked on the next line.
    static void press(QObject* target, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }

    std::unique_ptr<core::TdmFBDane> dane_;
    bank::PayoutAllocation allocation_;
    bank::CurrencyOptions options_;
};

// The payout of 120 takes 100 at 4.30 and 20 at 4.40: 430.00 + 88.00 = 518.00, against 650.00 for
// all 150.
TEST_F(FifoWindow, AcceptedAllocationSetsTheEntrysAmountValueAndRates) {
    marchTranches();
    ui().answerModal([](QDialog& d) {
        auto& w = static_cast<TfrmFifo&>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Rozksięgowanie kwoty do wypłaty"));
        EXPECT_EQ(w.Grid()->view()->model()->headerData(0, Qt::Horizontal).toString(),
                  QStringLiteral("ILE WYPŁACIĆ"));
        w.btnZatwierdz()->click();
        EXPECT_EQ(w.lblWyplataWaluta()->text(), QStringLiteral("120.00"));
        EXPECT_EQ(w.lblWyplataPln()->text(), QStringLiteral("518.00"));
        EXPECT_EQ(w.lblSumaWaluty()->text(), QStringLiteral("150.00"));
        EXPECT_EQ(w.lblSumaPln()->text(), QStringLiteral("650.00"));
        return w.result();
    });
    EXPECT_TRUE(allocate(QStringLiteral("120")));
    EXPECT_EQ(shares(), (std::vector<QString>{"100.0000", "20.0000"}));
    EXPECT_EQ(field("WART_WALUTA"), QStringLiteral("120.0000"));
    EXPECT_EQ(field("WART_PLN"), QStringLiteral("518.0000"));
    EXPECT_EQ(field("KURS_NBP"), QStringLiteral("4.316667"));
    EXPECT_EQ(field("KURS_BANKU"), QStringLiteral("4.316667"));
    // 518 / 120 = 4.31666... is kept with seven places in the totals and rounded to six in the two
    // rates above; the average here is rounded to four, 4.3167, before it is stored with six.
    EXPECT_EQ(field("KURS_SREDNI"), QStringLiteral("4.316700"));
    EXPECT_FALSE(allocation_.trancheTotals.cancelled());
    EXPECT_EQ(allocation_.totals.FifoAverageRate7.toString(), QStringLiteral("4.3166667"));
}

// The amount, typed with a decimal comma, is capped at what the tranches hold: 100 + 50, worth
// 430.00 + 220.00.
TEST_F(FifoWindow, PayoutAboveAllTranchesDropsToTheirSum) {
    marchTranches();
    ui().answerModal([](QDialog& d) {
        static_cast<TfrmFifo&>(d).btnZatwierdz()->click();
        return d.result();
    });
    EXPECT_TRUE(allocate(QStringLiteral("400,00")));
    EXPECT_EQ(shares(), (std::vector<QString>{"100.0000", "50.0000"}));
    EXPECT_EQ(field("WART_WALUTA"), QStringLiteral("150.0000"));
    EXPECT_EQ(field("WART_PLN"), QStringLiteral("650.0000"));
}

// A share typed by hand is not capped: 60.5 stands against a tranche of 50, and the entry follows
// it with 100 + 60.5 = 160.5, worth 430.00 + 266.20 = 696.20.
TEST_F(FifoWindow, AShareTypedWithACommaIsTakenAsTypedAboveTheTranche) {
    marchTranches();
    ui().answerModal([this](QDialog& d) {
        auto& w = static_cast<TfrmFifo&>(d);
        QTableView* view = w.Grid()->view();
        const QModelIndex second = view->model()->index(1, 0);
        view->setCurrentIndex(second);
        // The share editor is created when editing starts, so edit() comes before the search for
        // it.
        view->edit(second);
        auto* edit = view->findChild<widgets::CurrencyEdit*>(QStringLiteral("ShareEdit"));
        EXPECT_NE(edit, nullptr);
        // EXPECT_NE does not stop the lambda, so a missing editor has to end the dialog here
        // before it is used.
        if (!edit) return int(QDialog::Rejected);
        edit->clear();
        for (QChar c : QStringLiteral("60,5")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
        }
        press(edit, Qt::Key_Return);
        // Enter posted the share and recomputed the totals.
        EXPECT_EQ(shares(), (std::vector<QString>{"100.0000", "60.5000"}));
        EXPECT_EQ(w.lblWyplataWaluta()->text(), QStringLiteral("160.50"));
        w.btnZatwierdz()->click();
        return w.result();
    });
    EXPECT_TRUE(allocate(QStringLiteral("120")));
    EXPECT_EQ(field("WART_WALUTA"), QStringLiteral("160.5000"));
    EXPECT_EQ(field("WART_PLN"), QStringLiteral("696.2000"));
}

// Cancelling is recorded in trancheTotals, and amount, value and all three rates keep what SetUp
// put there.
TEST_F(FifoWindow, CancelLeavesTheEntryAsItWas) {
    marchTranches();
    ui().answerModal([](QDialog& d) {
        static_cast<TfrmFifo&>(d).btnRezygnuj()->click();
        return d.result();
    });
    EXPECT_FALSE(allocate(QStringLiteral("120")));
    EXPECT_TRUE(allocation_.trancheTotals.cancelled());
    EXPECT_EQ(field("WART_WALUTA"), QStringLiteral("999.0000"));
    EXPECT_EQ(field("WART_PLN"), QStringLiteral("4345.6500"));
    EXPECT_EQ(field("KURS_NBP"), QStringLiteral("4.350000"));
    EXPECT_EQ(field("KURS_BANKU"), QStringLiteral("4.360000"));
    EXPECT_EQ(field("KURS_SREDNI"), QStringLiteral("0.000000"));
}

TEST_F(FifoWindow, EscapeInTheGridAsksWhetherToKeepThePayout) {
    marchTranches();
    // No: the window stays; then Yes keeps the allocation.
    ui().answerModal([this](QDialog& d) {
        auto& w = static_cast<TfrmFifo&>(d);
        press(w.Grid()->view(), Qt::Key_Escape);
        EXPECT_EQ(w.result(), 0);
        EXPECT_FALSE(allocation_.trancheTotals.cancelled());
        press(w.Grid()->view(), Qt::Key_Escape);
        return w.result();
    });
    // Answers are taken in the order they were queued, No for the first Escape and Yes for the
    // second, and both must be queued before allocate() opens the window.
    ui().answer(core::Answer::No);
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(allocate(QStringLiteral("120")));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList({"Zapamiętać wypłatę ?", "Zapamiętać wypłatę ?"}));
    EXPECT_EQ(field("WART_WALUTA"), QStringLiteral("120.0000"));
}

// The dialog's result does not decide: Rejected without the cancel button still allocates, here 30
// x 4.30 = 129.00.
TEST_F(FifoWindow, ClosedWithoutAButtonTheAllocationStands) {
    marchTranches();
    ui().answerModal([](QDialog& d) { return int(QDialog::Rejected); });
    EXPECT_TRUE(allocate(QStringLiteral("30")));
    EXPECT_EQ(field("WART_WALUTA"), QStringLiteral("30.0000"));
    EXPECT_EQ(field("WART_PLN"), QStringLiteral("129.0000"));
}

// No tranche is opened in this month, so the user gets a message, no window comes up, and the 120
// never reaches the entry.
TEST_F(FifoWindow, NothingOpenLeavesTheTypedAmount) {
    EXPECT_FALSE(allocate(QStringLiteral("120")));
    EXPECT_EQ(ui().messages(), QStringList({"Wszystko jest już rozdysponowane?"}));
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Modal).isEmpty());
    EXPECT_EQ(field("WART_WALUTA"), QStringLiteral("999.0000"));
    EXPECT_EQ(field("KURS_NBP"), QStringLiteral("4.350000"));
}

// This constructor takes the caller's rows and sums. The sums are shown as given, 1 234.50 though
// the single row holds 100, and are not computed from the rows.
TEST_F(FifoWindow, TrancheStateIsShownReadOnlyWithTheCallersSums) {
    data::DataSet state;
    state.addFieldDef(QStringLiteral("NPARTIA"), data::FieldKind::Integer);
    state.addFieldDef(QStringLiteral("WAL_SK"), data::FieldKind::Fixed, 0, 4);
    state.addFieldDef(QStringLiteral("ZAPLATA_WAL"), data::FieldKind::Fixed, 0, 4);
    state.open();
    state.append();
    state.setValue(QStringLiteral("NPARTIA"), 11);
    state.setValue(QStringLiteral("WAL_SK"), dec("100"));
    state.post();
    bank::FifoTrancheTotals sums;
    sums.currency = dec("1234.5");
    sums.pln = dec("5308.35");

    TfrmFifo w(state, sums);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("STAN WALUTY"));
    EXPECT_TRUE(w.readOnlyMode());
    EXPECT_EQ(w.lblSumaWaluty()->text(), QStringLiteral("1 234.50"));
    EXPECT_EQ(w.lblSumaPln()->text(), QStringLiteral("5 308.35"));
    // isHidden() on a child reports only its own explicit hiding, so the parent is asked as well,
    // and the check works before show().
    EXPECT_TRUE(w.lblWyplataWaluta()->isHidden() || w.lblWyplataWaluta()->parentWidget()->isHidden());
    EXPECT_TRUE(w.PanelPrzyciski()->isHidden());
    QAbstractItemModel* model = w.Grid()->view()->model();
    // Three fields, two columns: the share field is left out, as nothing is paid here.
    ASSERT_EQ(model->columnCount(), 2);
    for (int c = 0; c < model->columnCount(); ++c) {
        EXPECT_NE(model->headerData(c, Qt::Horizontal).toString(), QStringLiteral("ZAPLATA_WAL"));
        EXPECT_FALSE(model->flags(model->index(0, c)) & Qt::ItemIsEditable);
    }
    w.show();
    press(w.Grid()->view(), Qt::Key_Escape);
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
    EXPECT_EQ(state.value(QStringLiteral("WAL_SK")).toDecimal(), dec("100"));
}

} // namespace
} // namespace banktest
