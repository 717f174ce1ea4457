// The register printout window as a user drives it: opened from the menu's
// registry with its kind, choices clicked, the register chosen in the
// scripted chooser, the printout recorded instead of previewed.
#include "tests/vat/printout/PrintoutFixture.h"

#include "core/globals/Globals.h"
#include "core/globals/PrintSettings.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fWyborL.h"
#include "vat/windows/fWydrRejZak.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace vattest {
namespace {

// Adds the master data module and a recording print port to the base fixture. Tests drive the real
// widgets and then compare the recorded report names in shown.
class RegisterPrintoutWindow : public RegisterPrintoutTest {
protected:
    void SetUp() override {
        RegisterPrintoutTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before dm() is used. TearDown still runs afterwards and copes with an empty md_.
        if (HasFatalFailure()) return;
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        // The global pointer does not own the module, md_ does. TearDown must therefore clear the
        // pointer before it resets md_.
        masterdata::setDmFBKartoteki(md_.get());
        printPort_.onReport = [this](report::Report& r) { shown << r.name; };
        printPort_.onComposite = [this](const report::CompositeReport&) {
            shown << QStringLiteral("composite");
        };
    }
    // Takes things down in reverse: the window first, then the global pointer, the module it
    // pointed to, and the base fixture last, so that no window outlives the data it may use.
    void TearDown() override {
        if (vat::TfmWydrRejZak* w = vat::TfmWydrRejZak::instance()) w->close();
        // Deferred deletions wait for an event loop, which a test does not run between its steps.
        // Sending them by hand destroys the closed window now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        RegisterPrintoutTest::TearDown();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result may
    // be null, so callers assert on it before touching the window.
    vat::TfmWydrRejZak* open(const char* kind) {
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmWydrRejZak"), {QString::fromLatin1(kind)}));
        return vat::TfmWydrRejZak::instance();
    }
    // Answers the register chooser with register reg (-1: cancel).
    void chooseRegister(int reg) {
        // Only prepares the answer: call it before the click that opens the chooser. The lambda
        // runs later, so it captures reg by value.
        ui().answerModal([reg](QDialog& d) {
            if (reg < 0) return int(QDialog::Rejected);
            // The cast is unchecked: the next modal dialog has to be the list chooser.
            auto& w = static_cast<ui::TfmWyborZlisty&>(d);
            w.JumpTo(QString::number(reg));
            w.Choose();
            // Returns whatever result Choose() left on the dialog instead of claiming acceptance.
            return d.result();
        });
    }
    // Refuses hidden buttons, which a user could not click. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    static void click(QAbstractButton* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << b->text().toStdString();
        // Clicks near the left edge, on the indicator: the middle of a check box stretched wider
        // than its text may not react.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    // item is the button's id in the group. An unknown id yields null, which click() reports.
    static void choose(QButtonGroup* g, int item) { click(g->button(item)); }

    QStringList shown;
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
};

TEST_F(RegisterPrintoutWindow, MenuRowsOpenTheWindowOfTheirKind) {
    vat::TfmWydrRejZak* w = open("S");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->sales());
    EXPECT_EQ(core::g().RegisterKind, QStringLiteral("S"));
    EXPECT_EQ(core::g().PrintoutKind, QStringLiteral("S"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wydruk rejestru sprzedaży"));
    // Sales: MP boxes hidden but ticked, the sort by invoice date, no unusual printout.
    EXPECT_FALSE(w->kindBox("CbFVMp")->isVisible());
    EXPECT_TRUE(w->kindBox("CbFVMp")->isChecked());
    EXPECT_EQ(widgets::checkedIndex(w->RGsort()), 1);
    EXPECT_FALSE(widgets::boxOf(w->RgNieTypowy())->isVisible());
    // The first window must be closed and really deleted before the next open, both to see
    // PrintoutKind cleared and to get a fresh window for "Z".
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(core::g().PrintoutKind.isEmpty());

    w = open("Z");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->sales());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wydruk rejestru zakupu"));
    EXPECT_EQ(w->EDOdDnia()->date(), core::PeriodFirstDate(core::ParamStore().ActiveMonth()));
    // "Dok. PZ" and the MP boxes exclude each other.
    click(w->kindBox("CBPZ"));
    EXPECT_FALSE(w->kindBox("CbFVMp")->isChecked());
    EXPECT_FALSE(w->kindBox("CbfvkMP")->isChecked());
    // Checks the exclusion in the other direction: ticking one MP box is enough to untick "Dok.
    // PZ".
    click(w->kindBox("CbFVMp"));
    EXPECT_FALSE(w->kindBox("CBPZ")->isChecked());
}

TEST_F(RegisterPrintoutWindow, FontNineIsKeptAsNineAndPrintedAsEight) {
    vat::TfmWydrRejZak* w = open("Z");
    ASSERT_NE(w, nullptr);
    for (widgets::DateEdit* e : {w->EDOdDnia(), w->EdDoDnia()}) {
        e->setFocus();
        // Selecting everything first lets the typed date replace the old one. The dates cover the
        // whole of March in the fixture's year.
        e->selectAll();
        QTest::keyClicks(e, (e == w->EDOdDnia() ? d(3, 1) : d(3, 31)).toString(QStringLiteral("dd.MM.yyyy")));
    }
    choose(w->RGCzcionka(), 2);
    // The first button only opens the column panel and disables itself. The chooser and the
    // printout come with btnWydruk, so the answer is prepared between the two clicks.
    click(w->BtnPrzygotuj());
    EXPECT_TRUE(w->columnPanel()->isVisible());
    EXPECT_FALSE(w->BtnPrzygotuj()->isEnabled());
    chooseRegister(kPurchase);
    click(w->btnWydruk());
    EXPECT_EQ(shown, QStringList{QStringLiteral("QRrejZak")});
    EXPECT_EQ(w->printedFontSize(), 8);
    // The fallback of 7 differs from both 8 and 9, so reading 9 proves that the size was really
    // saved.
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("SizeWydrRejzak"), 7, core::ScopeGlobal), 9);
    EXPECT_TRUE(w->BtnPrzygotuj()->isEnabled());
    EXPECT_FALSE(w->columnPanel()->isVisible());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Shown again with the saved size.
    w = open("Z");
    EXPECT_EQ(widgets::checkedIndex(w->RGCzcionka()), 2);
}

TEST_F(RegisterPrintoutWindow, CancelledChooserAndMissingKindsPrintNothing) {
    vat::TfmWydrRejZak* w = open("Z");
    ASSERT_NE(w, nullptr);
    click(w->BtnPrzygotuj());
    chooseRegister(-1);
    click(w->btnWydruk());
    EXPECT_TRUE(shown.isEmpty());
    // Cancelling is a silent way out: no report, no message, and the window is ready for another
    // attempt, which the second half of the test makes.
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(w->BtnPrzygotuj()->isEnabled());

    // A click toggles, so only boxes that are ticked get one; clicking the others would switch
    // them on.
    for (const char* box : {"CBfv", "CBfvk", "CbFVMp", "CbfvkMP", "CBRU", "CBRUK", "CBFVRR"})
        if (w->kindBox(box)->isChecked()) click(w->kindBox(box));
    click(w->BtnPrzygotuj());
    // This time a register is chosen, so the missing kinds are the only reason left for printing
    // nothing.
    chooseRegister(kPurchase);
    click(w->btnWydruk());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Rodzaje faktur nie zostaly wybrane ???")});
}

// The installation's options of the window, for both kinds at once.
TEST_F(RegisterPrintoutWindow, InstallationOptionsShapeTheWindow) {
    // The active month is written month first, "03" followed by the year, unlike the "2026.03"
    // form of a period in RegisterChoices.
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(d(3, 1).year());
    core::ParamStore().WriteGlobalValue(QStringLiteral("DniDoPOP"), QStringLiteral("FK"), 5,
                                        core::KindInteger);
    struct Case {
        const char* kind;
        std::vector<const char*> options;
        // Expected state of the window, in the order of the checks below. graphic means that item
        // 0 of the printer group is selected.
        bool wholeMonth, zwz, hideWz, graphic, purchaseDate;
        int rateItems;
    };
    // The same option can act on one kind only: SelectsWholePurchaseMonthByDefault ticks the whole
    // month for "Z" but not for "S". UsesTextModePrinters alone turns graphic off, while
    // PrefersGraphicRegisterPrintout beside it keeps it on.
    const Case cases[] = {
        {"Z", {}, false, false, false, true, false, 2},
        {"Z",
         {"SelectsWholePurchaseMonthByDefault", "ShowsCollectiveWzFilter", "UsesTextModePrinters",
          "PrefersGraphicRegisterPrintout", "NamesInflowDatePurchaseDate"},
         true,
         true,
         false,
         true,
         true,
         2},
        {"S",
         {"SelectsWholePurchaseMonthByDefault", "UsesTextModePrinters"},
         false,
         false,
         false,
         false,
         false,
         2},
        {"S",
         {"SelectsWholeMonthByDefault", "ShowsHideWzNumberOption", "OffersOneRowSalesRegister"},
         true,
         false,
         true,
         true,
         false,
         3},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.kind) + " " + std::to_string(t.options.size()));
        // Overrides outlive a window, so they are cleared for each case; otherwise the options of
        // one row would leak into the next. They are set before the window opens, which is when
        // they shape it.
        core::clearProfileOverrides();
        for (const char* o : t.options)
            core::setProfileOption(QLatin1String(o), true);
        vat::TfmWydrRejZak* w = open(t.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->cbCalyMc()->isChecked(), t.wholeMonth);
        EXPECT_EQ(w->kindBox("cbZwz")->isVisible(), t.zwz);
        EXPECT_EQ(w->findChild<QCheckBox*>(QStringLiteral("cbBezNrWz"))->isVisible(), t.hideWz);
        EXPECT_EQ(widgets::checkedIndex(w->RgJakaDrukarka()) == 0, t.graphic);
        EXPECT_EQ(w->RgWgDaty()->button(0)->text() == QStringLiteral("Wg daty zakupu"), t.purchaseDate);
        // Two rate layouts are normal; OffersOneRowSalesRegister adds the third.
        EXPECT_EQ(w->RgStawkiPoziome()->buttons().size(), t.rateItems);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Fakt.w 1 wierszu" asks for one register and prints at once, without the column panel.
TEST_F(RegisterPrintoutWindow, OneRowSalesRegisterPrintsStraightAway) {
    core::g().ActiveMonth = QStringLiteral("03") + QString::number(d(3, 1).year());
    core::setProfileOption(QStringLiteral("OffersOneRowSalesRegister"), true);
    vat::TfmWydrRejZak* w = open("S");
    ASSERT_NE(w, nullptr);
    for (widgets::DateEdit* e : {w->EDOdDnia(), w->EdDoDnia()}) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, (e == w->EDOdDnia() ? d(3, 1) : d(3, 31)).toString(QStringLiteral("dd.MM.yyyy")));
    }
    ASSERT_EQ(w->RgStawkiPoziome()->buttons().size(), 3);
    QAbstractButton* oneRow = w->RgStawkiPoziome()->button(2);
    EXPECT_EQ(oneRow->text(), QStringLiteral("Fakt.w 1 wierszu"));
    click(oneRow);
    // Item 2 is picked on purpose: the printout has to put this group back to item 0, which is
    // checked at the end.
    choose(w->RGSumyDz(), 2);
    // Prepared before BtnPrzygotuj, not btnWydruk: in this layout the first button itself asks for
    // the register and prints.
    chooseRegister(kSales);
    click(w->BtnPrzygotuj());
    EXPECT_EQ(shown, QStringList{QStringLiteral("QRUproszczony")});
    EXPECT_FALSE(w->columnPanel()->isVisible());
    EXPECT_EQ(widgets::checkedIndex(w->RGSumyDz()), 0);
    EXPECT_TRUE(w->BtnPrzygotuj()->isEnabled());
}

// "Duplex" is the session's two-sided setting: clicked here, every printout follows it.
TEST_F(RegisterPrintoutWindow, DuplexSetsTheSessionsTwoSidedPrinting) {
    // DuplexPrinting() hands out a reference to the session's value. Setting it first frees the
    // test from whatever an earlier one left there.
    core::DuplexPrinting() = false;
    vat::TfmWydrRejZak* w = open("Z");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cbDuplex()->isChecked());
    click(w->cbDuplex());
    EXPECT_TRUE(core::DuplexPrinting());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Opens the other kind on purpose: the box comes up ticked from the session's value, not from
    // anything the purchase window kept.
    w = open("S");
    EXPECT_TRUE(w->cbDuplex()->isChecked());
    // Checks the way back and also leaves the session at false for the tests that follow.
    click(w->cbDuplex());
    EXPECT_FALSE(core::DuplexPrinting());
}

} // namespace
} // namespace vattest
