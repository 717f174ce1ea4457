// The register browser's commands on a document: removal keeps the next row
// current, renumbering runs from its panel with the chosen order, and the
// pop-up fixes reach the purchase row.
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "registers/windows/fViewRejZak.h"
#include "tests/registers/removal/RemovalFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace regtest {
namespace {

class RemovalWindow : public RemovalTest {
protected:
    void SetUp() override {
        RemovalTest::SetUp();
        // The window is not handed a writer; it finds this one through the global pointer, so it
        // is set after the base class has created it.
        core::setDmZapis(zapis_.get());
    }
    void TearDown() override {
        // Cleared first, as the base TearDown destroys the writer and the global pointer would
        // then point to freed memory.
        core::setDmZapis(nullptr);
        RemovalTest::TearDown();
    }
    // Reads the shared dataset that the browser moves through, so it shows the row the window
    // stands on.
    static int currentPackage() {
        return static_cast<int>(core::dmFBDane().QueryRejZak().value(QStringLiteral("NR_PACZKI")).toInt());
    }
};

TEST_F(RemovalWindow, RemovalKeepsTheFollowingRowCurrent) {
    for (int i = 1; i <= 3; ++i)
        doc("REJZAK", i, 5, i, QStringLiteral("FV/%1").arg(i));
    registers::TfmViewRejZak w;
    data::DataSet& list = core::dmFBDane().QueryRejZak();
    ASSERT_TRUE(list.locate(QStringLiteral("NR_PACZKI"), {2}));
    ui().answer(core::Answer::Yes);
    w.deleteButton()->click();
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasować fakturę nr: FV/2")));
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI FROM REJZAK ORDER BY 1")), (QStringList{"1", "3"}));
    // Row 2 is gone and the row after it, 3, has become current.
    EXPECT_EQ(currentPackage(), 3);

    ui().answer(core::Answer::Yes);
    w.cancelButton()->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, ANUL FROM REJZAK ORDER BY 1")),
              (QStringList{"1|0", "3|1"}));
    // Row 3 was the last, so no row follows it; the browser stands on 1, although the cancelled 3
    // is still in the table.
    EXPECT_EQ(currentPackage(), 1);
}

TEST_F(RemovalWindow, RenumberingFromThePanel) {
    doc("REJZAK", 1, 5, 9, "A");
    doc("REJZAK", 2, 5, 4, "B", {{"FANO", 1}});
    registers::TfmViewRejZak w;
    w.renumberButton()->click();
    // The window itself is never shown, so isVisible() would be false here; isVisibleTo asks
    // whether the panel would appear with it.
    EXPECT_TRUE(w.renumberPanel()->isVisibleTo(&w));
    w.renumberChoices().at(4)->setChecked(true); // close the gaps
    // B has FANO 1, so separate counts would give both documents position 1. With one count B goes
    // from 4 to 1 and A from 9 to 2.
    w.separateNumbering()->setChecked(false);
    ui().answer(core::Answer::Yes);
    w.renumberPanel()->findChild<QPushButton*>(QStringLiteral("btnStartRenumeracji"))->click();
    EXPECT_FALSE(w.renumberPanel()->isVisibleTo(&w));
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, LP_REJ FROM REJZAK ORDER BY 1")),
              (QStringList{"1|2", "2|1"}));
}

TEST_F(RemovalWindow, PopupFixesOfTheCurrentRow) {
    doc("REJZAK", 1, 5, 1, "A", {{"NETTO", core::Money::fromCents(100)}});
    registers::TfmViewRejZak w;
    w.popupMenu()->findChild<QAction*>(QStringLiteral("NettoBrutto"))->trigger();
    // Queued before the trigger, because the action asks for the value while trigger() is still
    // running. The first action needs no input.
    ui().answerInput(QStringLiteral("7.5"));
    w.popupMenu()->findChild<QAction*>(QStringLiteral("VatNp"))->trigger();
    ui().answerInput(QStringLiteral("4"));
    w.popupMenu()->findChild<QAction*>(QStringLiteral("ZmianaLP"))->trigger();
    // NETTO rises from 1.00 to the gross 123.00, and 7.5 with a decimal point is stored as 7.50.
    EXPECT_EQ(one(QStringLiteral("SELECT NETTO, VAT_NP, LP_REJ FROM REJZAK")),
              QStringLiteral("123.00|7.50|4"));
}

} // namespace
} // namespace regtest
