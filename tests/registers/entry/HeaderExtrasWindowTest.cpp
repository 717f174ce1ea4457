// The header extras in the invoice entry window: the marks follow the kind
// box and the split box, the instalment panel adds, lists and removes rows.
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"
#include "registers/browse/RegisterBrowsing.h"
#include "registers/windows/fWprFaktura.h"
#include "tests/registers/RegistersFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace regtest {
namespace {

class HeaderExtrasWindow : public RegistersTest {
protected:
    // The register, contractor, active period and template row must be in place before
    // PrepareRegister and the opening of the window, which work from them. The window is opened by
    // its menu name and then fetched through instance().
    void SetUp() override {
        RegistersTest::SetUp();
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski i syn"),
                      QStringLiteral("5260250274"));
        core::g().RegisterKind = QStringLiteral("Z");
        core::g().ActiveRegister = QStringLiteral("5");
        core::g().ActiveYear = year;
        core::g().ActiveMonth = QStringLiteral("03") + year;
        templateRow(QStringLiteral("RZVAT"), 5, 1, 1, "WARTOSC", "T", "", "202-01", "Wartość", "");
        registers::PrepareRegister(2);
        core::OpenMenuWindow(QStringLiteral("TfmWprFaktura"), {0});
        w = registers::TfmWprFaktura::instance();
        ASSERT_TRUE(w);
    }
    void TearDown() override {
        // The window goes before the database fixture it uses. Deleting a null pointer does
        // nothing, so this also holds when SetUp stopped before a window existed.
        delete registers::TfmWprFaktura::instance();
        RegistersTest::TearDown();
    }
    const QString year = QString::number(QDate::currentDate().year());
    registers::TfmWprFaktura* w = nullptr;
};

TEST_F(HeaderExtrasWindow, TheKindAndSplitBoxesKeepTheMarks) {
    w->jpkEdit()->setText(QStringLiteral("TP,FP,"));
    w->kindBox()->setCurrentText(QStringLiteral("FAKTURA VAT  -  KOREKTA"));
    // Setting the text does not leave the box, so the exit handler that applies the kind is called
    // by hand.
    w->cbxFVExit();
    EXPECT_EQ(w->jpkEdit()->text(), QStringLiteral("TP,"));
    EXPECT_EQ(w->model().InvoiceCorrectionKind, 2);
    // isHidden() reads the widget's own flag and does not depend on whether the window itself is
    // on screen.
    EXPECT_FALSE(w->correctedGroup()->isHidden());
    w->kindBox()->setCurrentText(QStringLiteral("FAKTURA VAT"));
    w->cbxFVExit();
    EXPECT_EQ(w->model().InvoiceCorrectionKind, 0);
    EXPECT_TRUE(w->correctedGroup()->isHidden());

    // The split box needs no exit handler: the change of its state alone rewrites the marks.
    w->splitBox()->setChecked(true);
    EXPECT_EQ(w->jpkEdit()->text(), QStringLiteral("TP,MPP,"));
    w->splitBox()->setChecked(false);
    EXPECT_EQ(w->jpkEdit()->text(), QStringLiteral("TP,"));
}

TEST_F(HeaderExtrasWindow, TheInstalmentPanelAddsListsAndRemovesRows) {
    w->contractorEdit()->setText(QStringLiteral("1"));
    w->invoiceNumberEdit()->setText(QStringLiteral("FV/1"));
    w->instalmentDateEdit()->setDate(QDate(2030, 1, 10));
    // The amount is set in cents: 15050 is 150.50, and with the 49.50 below the total is 200.00.
    w->instalmentAmountEdit()->setValue(core::Money::fromCents(15050));
    w->Button2Click();
    w->instalmentDateEdit()->setDate(QDate(2030, 2, 10));
    w->instalmentAmountEdit()->setValue(core::Money::fromCents(4950));
    w->Button2Click();
    EXPECT_FALSE(w->instalmentPanel()->isHidden());
    EXPECT_EQ(amounts(w->instalments()), (QStringList{"150.50", "49.50"}));
    EXPECT_EQ(w->instalmentTotalLabel()->text(), QStringLiteral("Razem: 200.00"));

    // Removal acts on the current row, so the cursor is put on the first one. The Yes has to be
    // queued before the click that asks for it.
    w->instalments().first();
    ui().answer(core::Answer::Yes);
    w->Button3Click();
    EXPECT_EQ(amounts(w->instalments()), QStringList{"49.50"});
    EXPECT_EQ(w->instalmentTotalLabel()->text(), QStringLiteral("Razem: 49.50"));
}

} // namespace
} // namespace regtest
