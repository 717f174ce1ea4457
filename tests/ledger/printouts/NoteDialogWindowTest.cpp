// The register note dialog opened by name: the groups follow the scope and
// sort, "WYDRUK" prints what they choose, note mode takes the document from
// the opener, and closing clears the mode.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "ledger/windows/fWydrRejNota.h"
#include "tests/ledger/printouts/PrintoutsFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace ledgertest {
namespace {

// Drives the register note dialog through its own controls and checks which report each choice
// prints. open() sets the register and command, opens the window by name and returns the single
// instance; the tests then check its groups, set options and click the print button. The window is
// reached through a static instance, so TearDown removes it before the next test.
class NoteDialogWindow : public PrintoutsTest {
protected:
    void TearDown() override {
        // A test may end with the window open or already gone, so the instance is looked up again.
        // It is deleted before the base fixture is taken down.
        if (ledger::TfmWydrRejNota* w = ledger::TfmWydrRejNota::instance()) delete w;
        PrintoutsTest::TearDown();
    }
    ledger::TfmWydrRejNota& open(const QString& kind, const QString& command, const QVariantList& args = {}) {
        context(7, kind, command);
        // GoogleTest allows ASSERT macros only in functions returning void, hence EXPECT here. The
        // context is set first because the dialog opens for that kind and command.
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmWydrRejNota"), args));
        ledger::TfmWydrRejNota* w = ledger::TfmWydrRejNota::instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
};

TEST_F(NoteDialogWindow, RegisterBrowserPrintIsTheDocumentPostingReportForDetailByInvoices) {
    line({.position = 1, .account = "201-1", .debit = "80.00", .document = "PK/1", .invoice = "FV/1"});
    line({.position = 2, .account = "402-1", .credit = "80.00", .document = "PK/1", .invoice = "FV/1"});
    ledger::TfmWydrRejNota& w = open(QStringLiteral("D"), QStringLiteral("WREJFK"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("NOTA Z REJESTRU"));
    EXPECT_EQ(w.dateFrom()->date(), day(1));
    EXPECT_EQ(w.dateTo()->date(), day(31));
    // isVisibleTo() tells whether the group would show once the dialog itself is shown, so the
    // check does not depend on the window being on screen.
    EXPECT_FALSE(w.sortGroup()->isVisibleTo(&w));
    EXPECT_TRUE(w.severalMonths()->isVisibleTo(&w));
    EXPECT_FALSE(w.notePanel()->isVisibleTo(&w));

    w.detailed()->setChecked(true);
    EXPECT_TRUE(w.sortGroup()->isVisibleTo(&w));
    EXPECT_FALSE(w.stripes()->isVisibleTo(&w));
    w.byInvoices()->setChecked(true);
    w.btnWydruk()->click();
    ASSERT_EQ(printed.size(), 1u) << ui().messages().join('\n').toStdString();
    EXPECT_TRUE(last().title.startsWith(QStringLiteral("RAPORT DEKRETOWANIA ZA OKRES: ")));

    // Only the scope changes; "by invoices" is not reset, yet the print is the plain register note
    // again.
    w.sums()->setChecked(true);
    w.btnWydruk()->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(last().title, QStringLiteral("TfmQRWydrRejNota"));

    w.close();
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

TEST_F(NoteDialogWindow, NoteModePrintsTheAccountingNoteOfTheDocumentHandedIn) {
    line({.position = 1, .account = "201-1", .debit = "15.00", .document = "NK/4", .text = "Obciążenie"});
    line({.position = 2, .account = "402-1", .credit = "15.00", .document = "NK/4", .text = "Koszt"});
    line({.position = 3, .account = "402-1", .credit = "99.00", .document = "NK/5", .text = "Inny dokument"});
    ledger::TfmWydrRejNota& w = open(QStringLiteral("D"), QStringLiteral("WNKS"), {QStringLiteral("NK/4")});
    EXPECT_TRUE(w.notePanel()->isVisibleTo(&w));
    EXPECT_FALSE(w.severalMonths()->isVisibleTo(&w));
    // "Koszt" is posted on 402-1, outside group 20, so this option removes it although it belongs
    // to NK/4.
    w.group20()->setChecked(true);
    w.btnWydruk()->click();
    ASSERT_EQ(printed.size(), 1u) << ui().messages().join('\n').toStdString();
    const QString text = last().pages.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("NOTA KSIĘGOWA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Obciążenie")));
    EXPECT_FALSE(text.contains(QStringLiteral("Koszt")));
    EXPECT_FALSE(text.contains(QStringLiteral("Inny dokument")));
}

} // namespace
} // namespace ledgertest
