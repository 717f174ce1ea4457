// The payments browser as an operator drives it: the menu row opens it, a
// typed condition runs on Enter, a row is corrected through the grid's menu
// and the panels, the grid is exported, and the window closes by its button.

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fNowyXLS.h"
#include "payments/windows/fViewZaplaty.h"
#include "payments/windows/fZatwDoPlacenia.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/payments/PaymentsFixture.h"
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

namespace paymentstest {
namespace {

using payments::TfmViewZaplaty;

// Two sales that differ in value and contractor name, so a typed condition can single out one of
// them. Windows are found through their instance() and controls by object name, so renaming a
// control breaks these tests.
class BrowserWindow : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        if (HasFatalFailure()) return;
        contractor(1, QStringLiteral("PPHU Alfa"));
        contractor(2, QStringLiteral("Beta"));
        key_ = item(1, 2, QStringLiteral("FV/1"), d(2, 1), "2500.00", "0");
        item(2, 2, QStringLiteral("FV/2"), d(2, 2), "100.00", "0");
    }
    void TearDown() override {
        // A test that stops halfway leaves its window open, and the window must go before the
        // database it reads. After a normal close instance() is null and the delete does nothing.
        delete TfmViewZaplaty::instance();
        PaymentsTest::TearDown();
    }
    // Ticks a condition as the operator does and types its value.
    static void tickAndType(QWidget& w, const char* tick, const char* edit, const QString& text) {
        auto* box = w.findChild<QCheckBox*>(QString::fromLatin1(tick));
        ASSERT_NE(box, nullptr);
        // A click toggles the box, so one that is already ticked must be left alone.
        if (!box->isChecked()) typing::click(box);
        // Typing goes to whatever has the focus, so the field has to receive it first.
        ASSERT_NE(typing::focusOn(QString::fromLatin1(edit), &w), nullptr);
        typing::retype(text, &w);
    }
    // Searches every grid menu below the window and returns the first entry whose text matches
    // exactly, or null if there is none. The action can then be triggered without opening the menu
    // on screen.
    static QAction* menuItem(QWidget& w, const QString& caption) {
        for (auto* menu : w.findChildren<ui::TIBDBGridPopupMenu*>())
            for (QAction* a : menu->actions())
                if (a->text() == caption) return a;
        return nullptr;
    }
    qint64 key_ = 0;
};

TEST_F(BrowserWindow, TypedConditionRunsOnEnterAndARowIsCorrected) {
    // The working period is written as month and year together, here March of the test year.
    testsupport::MenuRoad road(dm(), QStringLiteral("03") + QString::number(year()));
    ASSERT_TRUE(road.choose({QStringLiteral("W&INDYKACJE"), QStringLiteral("Przeglądanie faktur i zapłat")}));
    TfmViewZaplaty* w = TfmViewZaplaty::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("PRZEGLĄDANIE ZBIORU ZAPŁAT"));
    EXPECT_EQ(core::g().RegisterKind, QStringLiteral("S"));

    typing::click(w->findChild<QCheckBox*>(QStringLiteral("CBDF"))); // no invoice-date limit
    tickAndType(*w, "cbInny", "edWarunek", QStringLiteral("wartosc>2000 and nazwa like '%pphu%'"));
    typing::enter(w);
    data::DataSet& ds = w->list().dataSet();
    ASSERT_TRUE(ds.active()) << ui().messages().join(u'|').toStdString();
    // FV/1 with 2500 meets both parts of the condition; FV/2 fails on the value and on the name.
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("NUMFAK")).toString().trimmed(), QStringLiteral("FV/1"));
    EXPECT_TRUE(w->statement().sql.contains(QStringLiteral("(Z.WARTOSC>2000 AND K.NAZWA LIKE '%PPHU%')")));

    // "Popraw" from the grid's menu: the panels show the row; a new value saved.
    QAction* correct = menuItem(*w, QStringLiteral("Popraw"));
    ASSERT_NE(correct, nullptr);
    EXPECT_TRUE(correct->isVisible());
    correct->trigger();
    auto* value = w->findChild<QLineEdit*>(QStringLiteral("eWartosc"));
    ASSERT_TRUE(value && value->isVisible());
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("eNumfak"))->text(), QStringLiteral("FV/1"));
    typing::focusOn(QStringLiteral("eWartosc"), w);
    // Typed with a decimal comma, as an operator would; the column must then hold 2600.5000.
    typing::retype(QStringLiteral("2600,50"), w);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zapisz"), w));
    EXPECT_EQ(column(key_, "WARTOSC"), QStringLiteral("2600.5000"));
    // After saving, the panels close and the list still stands on the corrected row, so the
    // operator does not lose their place.
    EXPECT_FALSE(value->isVisible());
    EXPECT_EQ(w->list().CurrentKey(), key_);
    EXPECT_EQ(logged(QStringLiteral("WINDYKACJE")).size(), 1);

    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    // The closed window is deleted through a posted event. The test never returns to an event
    // loop, so the event is delivered by hand before instance() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmViewZaplaty::instance(), nullptr);
}

// An installation that filters payments by contractor opens the browser with
// "Kod" ticked and no invoice-date limit.
TEST_F(BrowserWindow, TheContractorFilterInstallationOpensOnTheCode) {
    core::setProfileOption(QStringLiteral("UsesContractorPaymentFilter"), true);
    testsupport::MenuRoad road(dm(), QStringLiteral("03") + QString::number(year()));
    const bool opened =
        road.choose({QStringLiteral("W&INDYKACJE"), QStringLiteral("Przeglądanie faktur i zapłat")});
    // Cleared before the first assertion, since a failing ASSERT leaves the test at once and would
    // carry the override into later tests. The window has already taken its ticks from the option
    // by then.
    core::clearProfileOverrides();
    ASSERT_TRUE(opened);
    TfmViewZaplaty* w = TfmViewZaplaty::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("cbKod"))->isChecked());
    EXPECT_FALSE(w->findChild<QCheckBox*>(QStringLiteral("CBDF"))->isChecked());
}

TEST_F(BrowserWindow, AFailingExportIsReportedAndLeavesNoFile) {
    TfmViewZaplaty::Pokaz();
    TfmViewZaplaty* w = TfmViewZaplaty::instance();
    ASSERT_NE(w, nullptr);
    // Takes the date limit off, so both rows are listed whatever period the window opens with.
    typing::click(w->findChild<QCheckBox*>(QStringLiteral("CBDF")));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Pokaz faktury"), w));
    ASSERT_EQ(w->list().dataSet().recordCount(), 2);
    // An ordinary file stands where the export needs a folder. Nothing can be created beneath it,
    // so the export has to fail on any platform.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = blocker.fileName() + QStringLiteral("/eksport");
    ui().clear();
    // The handler stands in for the operator once the export dialog opens, which happens during
    // the button press below. It starts the export itself, sees it fail and then cancels the
    // dialog.
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        x.edKat()->setText(target);
        EXPECT_FALSE(x.Start());
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Export do pliku XLS"), w));
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(BrowserWindow, TheApprovalRowSetsItsModeAndOpensTheWindow) {
    testsupport::MenuRoad road(dm(), QStringLiteral("03") + QString::number(year()));
    ASSERT_TRUE(
        road.choose({QStringLiteral("W&INDYKACJE"), QStringLiteral("Zatwierdzanie faktur do płacenia")}));
    auto* w = payments::TfmZatwDoPlacenia::instance();
    ASSERT_NE(w, nullptr);
    // The menu row stores the mode in the globals, where it can be checked apart from the window.
    EXPECT_EQ(core::g().PaymentApprovalMode, 1);
    // The approval button waits for the first selection.
    EXPECT_FALSE(typing::buttonOf(QStringLiteral("&Zatwierdź zaznaczone faktury"), w)->isEnabled());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Pokaż faktury"), w));
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("&Zatwierdź zaznaczone faktury"), w)->isEnabled());
    // "Jakie faktury?" answered 4 ends the printout.
    ui().clear();
    // Both replies are queued before the call, because PrintApproved() asks its questions without
    // returning. An empty queue afterwards proves that the dialog and the input were both reached.
    ui().answerModal([](QDialog&) { return int(QDialog::Accepted); });
    ui().answerInput(QStringLiteral("4"));
    w->PrintApproved();
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_TRUE(ui().messages().isEmpty());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(payments::TfmZatwDoPlacenia::instance(), nullptr);
}

} // namespace
} // namespace paymentstest
