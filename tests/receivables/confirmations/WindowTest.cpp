// The confirmation windows offscreen: compute, strike out every item and
// print a zero balance; printing closes the window, also when it fails; the
// header editors of both currency modes; the bulk window's contractor choice.
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "printing/PdfService.h"
#include "printing/windows/fPodglad.h"
#include "receivables/windows/fDrukPotwSaldoHurt.h"
#include "receivables/windows/fPotSald.h"
#include "tests/receivables/payments/PaymentsFixture.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/typing/Typing.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace paymentstest {
namespace {

using receivables::TFpotsald;

// Searches child widgets by object name and returns null when there is none. The callers click the
// result unchecked, so a renamed button crashes the test.
QPushButton* buttonOf(QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The windows are modal, so replies are queued before the action that opens a dialog and are used
// up in that order. runWindow() queues a script and opens the confirmation window; the script
// queues further replies for the questions, editors and previews it causes. The inputs are set in
// globals, which the windows also change.
class ConfirmationWindows : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // checked before going on.
        if (HasFatalFailure()) return;
        // Session 7 is the KOMPUTER value by which the queries below find this window's rows.
        core::g().SessionNumber = 7;
        core::g().ChosenContractorCode = 12;
        receivables::contractor::balanceInputs().SettlementSide = 2;
        row({.numfak = "FV/1", .invoiced = d(1, 10), .value = "100"});
        row({.numfak = "KOR/1", .invoiced = d(1, 11), .value = "-30"});
    }
    // Runs the confirmation window with the script; answers the texts of the
    // preview's first page (empty when there was none).
    QStringList runWindow(const std::function<void(TFpotsald&)>& script) {
        // Queued before the window is opened, because opening it does not return until the dialog
        // has ended. The cast to a reference throws if some other dialog comes up.
        ui().answerModal([&](QDialog& d) {
            auto& w = dynamic_cast<TFpotsald&>(d);
            script(w);
            return 0;
        });
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TFpotsald")));
        return previewed_;
    }
    // Call it right before the click that opens the preview. The texts are copied out, as the
    // dialog no longer exists when the test checks them.
    void expectPreview() {
        ui().answerModal([this](QDialog& d) {
            auto& p = dynamic_cast<printing::TfmPodglad&>(d);
            previewed_ = p.pages().empty() ? QStringList{} : p.pages().front().texts();
            return 0;
        });
    }
    QStringList previewed_;
};

TEST_F(ConfirmationWindows, EveryItemStruckOutPrintsAZeroBalance) {
    bool printEnabledBefore = true;
    int rowsAfterCompute = 0;
    const QStringList page = runWindow([&](TFpotsald& w) {
        printEnabledBefore = w.btnWydrukPotw()->isEnabled();
        w.button1()->click();
        rowsAfterCompute = w.rows().recordCount();
        // Answering No must leave the row in place, so the loop below still finds both rows to
        // delete.
        ui().answer(core::Answer::No);
        w.DeleteRow();
        // The limit is the count taken after the computation, since the live count shrinks with
        // each deletion.
        for (int i = 0; i < rowsAfterCompute; ++i) {
            ui().answer(core::Answer::Yes);
            w.DeleteRow();
        }
        w.DeleteRow(); // nothing is asked on an empty grid
        w.RG1()->button(1)->click();
        expectPreview();
        w.btnWydrukPotw()->click();
    });
    EXPECT_FALSE(printEnabledBefore);
    EXPECT_EQ(rowsAfterCompute, 2);
    // One No and two Yes make three questions; the fourth call, on the empty grid, must not add
    // another.
    EXPECT_EQ(
        ui().texts(core::ScriptedInteraction::Kind::Question).count(QStringLiteral("Skasowac ten rekord: ")),
        3);
    EXPECT_EQ(TFpotsald::instance(), nullptr);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TEMP_PSALDO WHERE KOMPUTER=7")), QStringList{"0"});
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains(QStringLiteral("Kod:12")));
    // The zero balance fills two columns in each of the two halves.
    EXPECT_EQ(page.count(QStringLiteral("0.00")), 4);
    EXPECT_FALSE(page.contains(QStringLiteral("FV/1")));
    // The layout chosen is kept for the next confirmation of the run.
    EXPECT_EQ(receivables::contractor::balanceInputs().ConfirmationLayoutChoice, 1);
}

// An item corrected and an item struck out are written as each is posted,
// while the window stays open, and no writing transaction is left behind.
TEST_F(ConfirmationWindows, CorrectionsAreWrittenAsTheyArePosted) {
    fb::Database& db = dm().IBDatabaseZORV();
    const QString stored =
        QStringLiteral("SELECT NUMFAK, SALDO FROM TEMP_PSALDO WHERE KOMPUTER=7 ORDER BY KLUCZ");
    QStringList afterEdit, afterDelete;
    // Starting at -1 makes a script that stopped early fail the checks for 0 below.
    int writingAfterEdit = -1, writingAfterDelete = -1;
    runWindow([&](TFpotsald& w) {
        w.button1()->click();
        // Inside the script ASSERT leaves just the lambda. The window then closes and the checks
        // after runWindow() still run.
        ASSERT_EQ(w.rows().recordCount(), 2);
        QTableView* grid = w.DBGrid3()->view();
        ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("NUMFAK")));
        // The first key opens the cell editor, which then has to be looked up because the
        // remaining keys go to it and not to the grid.
        QTest::keyClicks(grid, QStringLiteral("F"));
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("V/9"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Return ends the cell edit; moving to another row is what posts the record. The queued
        // events must be processed before the table is read.
        QTest::keyClick(grid, Qt::Key_Down);
        typing::settle();
        afterEdit = read(stored);
        // Measured while the window is still open, so a transaction that is ended only on closing
        // would be counted.
        writingAfterEdit = testsupport::openWritingTransactions(db);
        ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("NUMFAK")));
        ui().answer(core::Answer::Yes);
        // The key goes to the grid widget itself, not to its inner view, and the queued Yes
        // answers the question it raises.
        QTest::keyClick(w.DBGrid3(), Qt::Key_Delete);
        afterDelete = read(stored);
        writingAfterDelete = testsupport::openWritingTransactions(db);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), &w));
    });
    EXPECT_EQ(afterEdit.size(), 2);
    // value(0) gives an empty string on an empty list, so a missing row fails the check without
    // crashing.
    EXPECT_TRUE(afterEdit.value(0).startsWith(QStringLiteral("FV/9"))) << afterEdit.join(u';').toStdString();
    EXPECT_EQ(afterDelete.size(), 1);
    EXPECT_TRUE(afterDelete.value(0).startsWith(QStringLiteral("FV/9")))
        << afterDelete.join(u';').toStdString();
    EXPECT_EQ(writingAfterEdit, 0);
    EXPECT_EQ(writingAfterDelete, 0);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u';').toStdString();
}

// A correction the server refuses as the window closes is told once; the
// window still closes and its end does not post the row again.
TEST_F(ConfirmationWindows, ARefusedCorrectionAtCloseIsToldOnce) {
    runWindow([&](TFpotsald& w) {
        w.button1()->click();
        ASSERT_EQ(w.rows().recordCount(), 2);
        w.rows().edit();
        // 400 characters do not fit the column. The edit is left unposted on purpose, so the exit
        // button has to post it and meets the server's refusal.
        w.rows().setValue(QStringLiteral("NUMFAK"), QString(400, u'X'));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), &w));
    });
    EXPECT_EQ(TFpotsald::instance(), nullptr);
    // A second attempt to post while the window is being destroyed would show up here as a second
    // message.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("truncation")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(
        read(QStringLiteral("SELECT COUNT(*) FROM TEMP_PSALDO WHERE KOMPUTER=7 AND NUMFAK LIKE 'XXX%'")),
        QStringList{"0"});
}

TEST_F(ConfirmationWindows, PrintingClosesTheWindowAlsoWhenItFails) {
    receivables::contractor::balanceInputs().ConfirmationCurrencyMode = 1;
    runWindow([&](TFpotsald& w) {
        w.button1()->click();
        // The exception is thrown from inside the preview, so it passes through the window's print
        // handler as a real printing error would.
        ui().answerModal([](QDialog&) -> int { throw data::DataError(QStringLiteral("Brak papieru")); });
        w.btnWydrukPotw()->click();
    });
    EXPECT_EQ(TFpotsald::instance(), nullptr);
    EXPECT_TRUE(ui().messages().contains(QStringLiteral("Brak papieru")));
    // The mode was set to 1 above. It must be back at 0 even after a failed print, or the next
    // window would start in the currency mode.
    EXPECT_EQ(receivables::contractor::balanceInputs().ConfirmationCurrencyMode, 0);
}

TEST_F(ConfirmationWindows, HeaderEditorsByCurrencyMode) {
    struct Case {
        int mode;
        const char* button;
        int number;
    };
    // The currency mode's numbers are the ordinary ones with 01 appended: 212 becomes 21201 and
    // 213 becomes 21301.
    for (const Case& c : {Case{0, "btnPopraw", 212}, Case{0, "BitBtn3", 213}, Case{1, "btnPopraw", 21201},
                          Case{1, "BitBtn3", 21301}}) {
        SCOPED_TRACE(c.number);
        // Set again for each case, because the mode does not outlast the window.
        receivables::contractor::balanceInputs().ConfirmationCurrencyMode = c.mode;
        int edited = 0;
        runWindow([&](TFpotsald& w) {
            ui().answerModal([&](QDialog&) {
                // The template number is a global, read while the editor is open to see which text
                // the button asked for.
                edited = core::g().TemplateNumber;
                return 0;
            });
            buttonOf(w, c.button)->click();
        });
        EXPECT_EQ(edited, c.number);
    }
}

// The contractor's address reaches the preview's e-mail from the computation
// on; closing the window takes it back.
TEST_F(ConfirmationWindows, ThePreviewMailsTheContractorWhileTheWindowIsOpen) {
    exec(QStringLiteral("UPDATE KARTOD SET EMAIL='zak@hurtownia.pl' WHERE KOD=12"));
    printing::pdfState().PreviewContextText = QStringLiteral("stary@adres.pl");
    QString before, during;
    runWindow([&](TFpotsald& w) {
        before = printing::pdfState().PreviewContextText;
        w.button1()->click();
        during = printing::pdfState().PreviewContextText;
    });
    EXPECT_EQ(before, QStringLiteral("stary@adres.pl"));
    EXPECT_EQ(during, QStringLiteral("zak@hurtownia.pl"));
    // The text is emptied on closing; the address that stood there before the window opened does
    // not come back.
    EXPECT_TRUE(printing::pdfState().PreviewContextText.isEmpty());
}

// The portrait letter goes on landscape paper while a confirmation window is
// open that has not printed a portrait letter itself; its own portrait
// letter, and any letter once it is closed, keep portrait paper.
TEST_F(ConfirmationWindows, PortraitLettersTurnWhileTheWindowIsOpen) {
    std::vector<QPageLayout::Orientation> seen;
    // Queues a reply for one preview, so it has to be called once before each print. A preview
    // without pages adds nothing to seen, which then comes out too short.
    const auto takeOrientation = [&] {
        ui().answerModal([&](QDialog& d) {
            auto& p = dynamic_cast<printing::TfmPodglad&>(d);
            if (!p.pages().empty()) seen.push_back(p.pages().front().orientation);
            return 0;
        });
    };
    receivables::ConfirmationLetter portrait;
    portrait.kod = 12;
    portrait.date = d(2, 1);
    portrait.identification = QStringLiteral("201-12");
    portrait.layoutChoice = 1;
    receivables::ConfirmationLetter landscape = portrait;
    landscape.layoutChoice = 0;
    runWindow([&](TFpotsald& w) {
        w.button1()->click();
        takeOrientation();
        receivables::PrintConfirmationLetter(portrait); // as the account history prints
        takeOrientation();
        receivables::PrintConfirmationLetter(landscape);
        w.RG1()->button(1)->click();
        takeOrientation();
        w.btnWydrukPotw()->click();
    });
    takeOrientation();
    receivables::PrintConfirmationLetter(portrait);
    // In order: a portrait letter from elsewhere, turned to landscape; a landscape letter; the
    // window's own portrait letter; and a portrait letter after closing.
    EXPECT_EQ(seen, (std::vector<QPageLayout::Orientation>{QPageLayout::Landscape, QPageLayout::Landscape,
                                                           QPageLayout::Portrait, QPageLayout::Portrait}));
    // A reply left over would mean that one of the prints opened no preview.
    EXPECT_EQ(ui().pendingReplies(), 0);
}

class BulkWindow : public PaymentsTest {
protected:
    // contractors is the index in the window's choice: 1 opens the chooser, 0 takes everyone. An
    // empty chooser or preview means that this dialog is not expected, so no reply is queued for
    // it.
    void run(int contractors, const std::function<int(QDialog&)>& chooser,
             const std::function<int(QDialog&)>& preview = {}) {
        ui().answerModal([&](QDialog& d) {
            auto& w = dynamic_cast<receivables::TfmDrukPotwSaldoHurt&>(d);
            w.RG2()->button(contractors)->click();
            if (chooser) ui().answerModal(chooser);
            if (preview) ui().answerModal(preview);
            buttonOf(w, "btnWydruk")->click();
            return 0;
        });
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmDrukPotwSaldoHurt")));
    }
};

TEST_F(BulkWindow, ContractorChoice) {
    row({.numfak = "FV/1", .invoiced = d(1, 10), .value = "100"});
    // Nothing chosen: said so, nothing printed.
    core::dmBazaFB().ChosenValues.clear();
    run(1, [](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_EQ(ui().messages(), QStringList{"Nie wybrano kontrahentów"});
    // No reply left shows that the chooser did open before the message was given.
    EXPECT_EQ(ui().pendingReplies(), 0);
    ui().clear();
    // Cancelled: nothing printed, nothing said.
    run(1, [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_TRUE(ui().messages().isEmpty());
    // Every contractor: a page each.
    contractor(13, QStringLiteral("Sklep Ala"));
    row({.kod = 13, .numfak = "FV/13", .invoiced = d(1, 12), .value = "13"});
    // Stays 0 if the preview never opens, so the final check fails in that case too.
    int pages = 0;
    run(0, {}, [&](QDialog& d) {
        pages = dynamic_cast<printing::TfmPodglad&>(d).pageCount();
        return 0;
    });
    EXPECT_EQ(pages, 2);
}

} // namespace
} // namespace paymentstest
