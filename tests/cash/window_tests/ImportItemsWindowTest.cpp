// The import items of the reports window and the one-position view,
// offscreen with scripted dialogs.

#include "cash/reports/dRaportKasa.h"
#include "cash/windows/fRapKasa.h"
#include "cash/windows/fView1Kasy.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Edits.h"
#include "tests/cash/reports/CashReportsFixture.h"

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>

namespace cashtest {
namespace {

// Checks which import items the reports window offers under a profile option and the set menu
// windows, and what the one-position view lets the user edit and save. The fixture selects
// register 3 of kind K in the shared globals before a window opens. Tearing down closes a reports
// window left open, then resets the menu windows and the data module pointer. The position tests
// add one ledger row and a rights object, then let a new report module open that row before the
// view is built.
class ImportItemsWindow : public CashReportsTest {
protected:
    void SetUp() override {
        CashReportsTest::SetUp();
        core::g().ActiveRegister = "3";
        core::g().RegisterKind = "K";
    }
    void TearDown() override {
        if (cash::TfmRaportKasa* w = cash::TfmRaportKasa::instance()) {
            w->close();
            // No event loop runs here, so the posted deletion is delivered by hand, before the
            // globals and the base fixture go away.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        core::ResetMenuWindows();
        // The pointer may lead to rights_, which dies with the test object, so it is cleared while
        // that object still exists.
        core::setDM(nullptr);
        CashReportsTest::TearDown();
    }
    // Searches the whole menu tree for an exact caption, double spaces included. It returns null
    // when nothing matches, and the window must have a menu bar.
    static QAction* item(QWidget& w, const QString& caption) {
        for (QAction* a : w.findChild<QMenuBar*>()->findChildren<QAction*>())
            if (a->text() == caption) return a;
        return nullptr;
    }
    // Needs an open reports window, as instance() is used without a null check.
    void closeWindow() {
        cash::TfmRaportKasa::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ImportItemsWindow, TransfersAreOfferedWhereTheyCanBeBookedAndImportsWhereTheirWindowsExist) {
    core::setProfileOption(QStringLiteral("BooksTransferOrdersToReport"), false);
    // An empty handler under a name counts as a window that does not exist, which disables the
    // matching import item. KARTA PL depends on none of the three and stays enabled.
    for (const char* name : {"TfmKtoryPlikWybrac", "TfmImportujWyciag", "TfmPolcard"})
        core::SetMenuWindow(QString::fromLatin1(name), {});
    cash::TfmRaportKasa* w = cash::TfmRaportKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    QPushButton* transfers = w->findChild<QPushButton*>(QStringLiteral("BtnWczytPrzelewy"));
    ASSERT_NE(transfers, nullptr);
    // isHidden tells the button's own state, so the check does not depend on the window being on
    // screen.
    EXPECT_TRUE(transfers->isHidden());
    for (const char* caption :
         {"Importuj wyciąg bankowy", "Importuj wyciąg bankowy  - MT940", "Importuj wyciąg POLCARD"}) {
        QAction* a = item(*w, QString::fromUtf8(caption));
        ASSERT_NE(a, nullptr) << caption;
        EXPECT_FALSE(a->isEnabled()) << caption;
    }
    ASSERT_NE(item(*w, QStringLiteral("KARTA PL")), nullptr);
    EXPECT_TRUE(item(*w, QStringLiteral("KARTA PL"))->isEnabled());
    closeWindow();

    core::setProfileOption(QStringLiteral("BooksTransferOrdersToReport"), true);
    // Dropping the empty handlers is enough to enable the imports again.
    core::ResetMenuWindows();
    w = cash::TfmRaportKasa::Pokaz();
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("BtnWczytPrzelewy"))->isHidden());
    EXPECT_TRUE(item(*w, QStringLiteral("Importuj wyciąg bankowy  - PKO"))->isEnabled());
    EXPECT_TRUE(item(*w, QStringLiteral("Importuj wyciąg POLCARD"))->isEnabled());
}

class PositionWindow : public ImportItemsWindow {
protected:
    // The view on the report's only row.
    std::unique_ptr<cash::TfmView1Kasy> view(const char* account, bool right) {
        line(3, 1, QStringLiteral("RK 1"), 10, account, "0", "50");
        rights_ = std::make_unique<core::TDM>(dm());
        core::setDM(rights_.get());
        // The right is set before the view is built, as the view's read-only fields and its save
        // button follow from it.
        core::g().IsAdministrator = right;
        // Without this reset, make_unique would build the new module while the old one still
        // existed on the same data.
        module_.reset();
        module_ = std::make_unique<cash::TdmRaportKasa>(dm(), *dane_, *temp_);
        module_->GetPierwszyRaport();
        // The view's constructor takes no row, so the row must be opened in the module first, by
        // its key.
        module_->OpenLedgerRowEditor(module_->Lines().value(QStringLiteral("KLUCZ")).toInt());
        return std::make_unique<cash::TfmView1Kasy>();
    }
    std::unique_ptr<core::TDM> rights_;
};

TEST_F(PositionWindow, ASettlementRowKeepsItsAmountsAndInvoiceNumber) {
    auto w = view("201-00007", true);
    EXPECT_EQ(w->windowTitle(), "Pozycja w raporcie kasowym");
    EXPECT_FALSE(w->edKonto()->isReadOnly());
    EXPECT_FALSE(w->edNrDok()->isReadOnly());
    // The right is on, yet both amounts and the invoice number stay locked on this settlement
    // account, while account and document number can be changed.
    EXPECT_TRUE(w->edWn()->isReadOnly());
    EXPECT_TRUE(w->edMa()->isReadOnly());
    EXPECT_TRUE(w->edNumfak()->isReadOnly());
    EXPECT_FALSE(w->btnZapisz()->isHidden());
    EXPECT_EQ(w->edMa()->value(), core::Money::parse(QStringLiteral("50")));

    // Template letters need the X/Y dialog, which is absent here.
    w->edKonto()->setText(QStringLiteral("20X"));
    // A refused account gives one message and leaves the typed text in place for correction.
    EXPECT_FALSE(w->CompleteAccount());
    EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8("Nieprawidłowo wpisane konto !!")});
    EXPECT_EQ(w->edKonto()->text(), "20X");
}

TEST_F(PositionWindow, WithoutTheRightNothingIsEditable) {
    auto w = view("740", false);
    // The casts give the list one element type; the date and amount fields have types of their
    // own.
    for (QLineEdit* e : {w->edKonto(), w->edNrDok(), w->edLp(), static_cast<QLineEdit*>(w->edData()),
                         w->edNrDowodu(), w->edTresc(), static_cast<QLineEdit*>(w->edWn()),
                         static_cast<QLineEdit*>(w->edMa()), w->edNumfak()})
        EXPECT_TRUE(e->isReadOnly()) << e->metaObject()->className();
    EXPECT_TRUE(w->btnZapisz()->isHidden());
}

TEST_F(PositionWindow, SavesAnAmountTypedWithAComma) {
    auto w = view("740", true);
    w->edMa()->setText(QStringLiteral("60,00"));
    w->btnZapisz()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT KONTO, KWOTA_MA, WCZYTANO FROM FK_{Y}")),
              QStringList{"740|60.00|0"});
    // The monthly row gets only the change, 60.00 - 50 = 10.00, not the new amount.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT KONTO, KWOTA_MA FROM FKMIES{Y}")), QStringList{"740|10.00"});
}

} // namespace
} // namespace cashtest
