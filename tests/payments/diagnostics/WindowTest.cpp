// The diagnostics window as the bookkeeper drives it: opened from the menu
// in mode "VKASA", the check started, a payment repaired with Enter in the
// grid, the result exported, the window closed by its button.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "payments/diagnostics/DiagnosticsSession.h"
#include "payments/windows/fDiagKasa.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "tests/payments/diagnostics/DiagnosticsFixture.h"
#include "tests/support/export/XlsxReader.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace diagnosticstest {
namespace {

using core::Answer;
using payments::TfmDiagKasa;

// Works the diagnostics window through its own buttons and keys, then reads the session, the grid
// and the database to see what happened. FormCommand, set directly or by the menu, chooses the
// mode; Pokaz() opens the single window or reuses the open one. Questions and dialogs come up
// during a click, so their replies have to be queued before it. The fixture supplies the user's
// rights and a stub for opening exported files, and closes any window a test leaves behind.
class DiagnosticsWindow : public DiagnosticsTest {
protected:
    void SetUp() override {
        DiagnosticsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // test the code below would go on with a half-made fixture.
        if (HasFatalFailure()) return;
        // Set before the rights module is built, so that it finds the user in place.
        core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
        rights_ = std::make_unique<core::TDM>(dm());
        core::setDM(rights_.get());
        // Replaces the opening of an exported file, so that no outside program is started by a
        // test.
        ui::TfmNowyXLS::OpenFile() = [](const QString&) { return true; };
    }
    void TearDown() override {
        // The window goes first, while the rights module and the database still exist. The global
        // pointer is then cleared before its object is destroyed, so it does not dangle.
        if (TfmDiagKasa* w = TfmDiagKasa::instance()) w->close();
        ui::TfmNowyXLS::OpenFile() = nullptr;
        core::setDM(nullptr);
        rights_.reset();
        DiagnosticsTest::TearDown();
    }
    // Looks the button up by object name and gives null when there is none, so a renamed button
    // breaks the click that uses it.
    QPushButton* button(TfmDiagKasa& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Owns the module that core::setDM() is given as a plain pointer, so it must outlive that
    // registration.
    std::unique_ptr<core::TDM> rights_;
};

TEST_F(DiagnosticsWindow, ACashPaymentIsFoundRepairedAndExported) {
    line({.numfak = "FV/1", .ma = "100"});
    item({.numfak = "FV/1", .value = "250"});
    line({.numfak = "FV/2", .ma = "40"});
    // An arbitrary value to compare after closing: using the window must leave it as it was.
    core::g().ActiveRegister = QStringLiteral("7");

    core::TfmGlMenu menu;
    menu.show();
    // The row is found by its captions from the top menu down, so a change of wording there makes
    // this null.
    QAction* row = menu.itemAt({"W&INDYKACJE", "Funkcje pomocnicze", "Sprawdzanie BANK-WINDYKACJE"});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->isEnabled());
    row->trigger();
    TfmDiagKasa* w = TfmDiagKasa::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DIAGNOSTYKA DANYCH "));
    EXPECT_TRUE(w->lowerPanel()->isVisible());
    EXPECT_TRUE(w->repairAllItem()->isVisible());
    EXPECT_FALSE(w->cbTezDataZapl()->isVisible());
    // There is no result to repair yet; the button is enabled once a check has listed rows.
    EXPECT_FALSE(w->btnNaprawa()->isEnabled());

    // Declined: nothing runs.
    ui().answer(Answer::No);
    QTest::mouseClick(button(*w, "btnSprSalda"), Qt::LeftButton);
    EXPECT_FALSE(w->session().result().active());
    EXPECT_FALSE(w->btnNaprawa()->isEnabled());

    ui().answer(Answer::Yes);
    QTest::mouseClick(button(*w, "btnSprSalda"), Qt::LeftButton);
    // Both presses asked, as the replies were not cleared in between, but the wait notice appears
    // once because the declined press stopped before it.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Sprawdzić wpłaty FK-Windykacje ", "Sprawdzić wpłaty FK-Windykacje "}));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::WaitOpen),
              QStringList{"Zaczekaj chwilę. Trwają obliczenia !"});
    ASSERT_EQ(w->grid()->view()->model()->rowCount(), 2);
    EXPECT_TRUE(w->btnNaprawa()->isEnabled());
    EXPECT_TRUE(w->statusLabel()->text().isEmpty());
    // The lists under the first row: its ledger line and its invoice's item.
    EXPECT_EQ(rowsOf(w->session().ledgerDetail(), {"NUMFAK", "KWOTA_MA"}), QStringList{"FV/1|100.00"});
    // The item still shows 0.00 paid, as the check itself changes nothing in it.
    EXPECT_EQ(rowsOf(w->session().itemDetail(), {"NUMFAK", "WARTOSC", "ZAPLATA"}),
              QStringList{"FV/1|250.00|0.00"});

    // Enter on the first row repairs its payment after the question.
    ui().clear();
    ui().answer(Answer::Yes);
    w->grid()->view()->setFocus();
    QTest::keyClick(w->grid()->view(), Qt::Key_Return);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Czy naprawić zapłatę do faktury FV/1 ?"});
    // FV/1 had an item and is settled, so its row leaves the list and FV/2 stays.
    EXPECT_EQ(rowsOf(w->session().result(), {"NUMFAK"}), QStringList{"FV/2"});
    EXPECT_EQ(read(QStringLiteral("SELECT ZAPLATA, KOMP_ZAPL FROM ZAPLATY WHERE NUMFAK = 'FV/1'")),
              QStringList{"100.00|987"});

    // The result goes to "analiza.xls".
    const QString folderPath = folder() + QStringLiteral("eksport");
    QString offered;
    // The handler runs when the export dialog opens during the click below, and it captures local
    // variables by reference, so they must live until then.
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        // Read before anything is changed, to catch the name the window proposes.
        offered = x.edPlik()->text();
        x.SetFormat(0);
        x.edKat()->setText(folderPath);
        x.Start();
        return static_cast<int>(QDialog::Accepted);
    });
    ui().answer(Answer::No);
    QTest::mouseClick(button(*w, "btnXls"), Qt::LeftButton);
    EXPECT_EQ(offered, QStringLiteral("analiza.xls"));
    // The chosen format decides the extension: the offered name ends in .xls, the written file in
    // .XLSX.
    const auto wb = exporttest::ReadXlsx(folderPath + QStringLiteral("/analiza.XLSX"));
    ASSERT_TRUE(wb.has_value()) << QDir(folderPath).entryList().join(u',').toStdString() << " "
                                << ui().messages().join(u'|').toStdString();
    EXPECT_EQ(wb->text(0, 0), QStringLiteral("KOD"));
    // Row 0 holds the headings, so row 1 is the first record. It is FV/2, which shows that the
    // export takes the list as it stands after the repair.
    EXPECT_EQ(wb->text(1, 5), QStringLiteral("FV/2"));

    // A folder under a regular file: told, and no file is left.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ui().clear();
    // Starts as true so that the expectation below fails if the dialog is not opened at all.
    bool written = true;
    ui().answerModal([&](QDialog& d) {
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        // "plik" is an ordinary file, so no folder can be created beneath it and the export has to
        // fail.
        x.edKat()->setText(folder() + QStringLiteral("plik/eksport"));
        written = x.Start();
        return static_cast<int>(QDialog::Rejected);
    });
    QTest::mouseClick(button(*w, "btnXls"), Qt::LeftButton);
    EXPECT_FALSE(written);
    EXPECT_FALSE(ui().messages().isEmpty());
    EXPECT_FALSE(QFileInfo(folder() + QStringLiteral("plik")).isDir());

    QTest::mouseClick(button(*w, "btnWyjscie"), Qt::LeftButton);
    EXPECT_EQ(TfmDiagKasa::instance(), nullptr);
    // Closing also empties the mode command, so it does not linger for whatever is opened next.
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
    EXPECT_EQ(core::g().ActiveRegister, QStringLiteral("7"));
}

// Where cash payments may be matched by their date too, the cash check shows
// the box that asks for it.
TEST_F(DiagnosticsWindow, TheFlexibleMatchInstallationShowsThePaymentDateBox) {
    core::setProfileOption(QStringLiteral("UsesFlexibleCashPaymentMatch"), true);
    core::g().ActiveRegister = QStringLiteral("7");
    core::g().FormCommand = QStringLiteral("VKASA");
    TfmDiagKasa::Pokaz();
    // Cleared straight after opening, so a failed assertion below cannot leave the option set for
    // other tests. The session still reports the flexible match afterwards, so the window took the
    // option over when it opened.
    core::clearProfileOverrides();
    TfmDiagKasa* w = TfmDiagKasa::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cbTezDataZapl()->isVisible());
    EXPECT_TRUE(w->session().flexibleCashMatch);
}

// Pressing the check button uses the mode set at that time, while the caption and panels remain
// those of the first opening. A lone unpaid sale without an item gives the first mode something to
// list.
TEST_F(DiagnosticsWindow, TheModeIsReadAtEachPressAndTheShownControlsStay) {
    sale({.packet = 1, .numfak = "S/1", .value = "100"});
    core::g().FormCommand = QStringLiteral("VREJSPRZ");
    TfmDiagKasa::Pokaz();
    TfmDiagKasa* w = TfmDiagKasa::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Brakujące faktury w windykcjach"));
    EXPECT_FALSE(w->lowerPanel()->isVisible());

    // "s" and an empty answer run nothing.
    for (const char* answer : {"s", ""}) {
        ui().answerInput(QString::fromLatin1(answer));
        QTest::mouseClick(button(*w, "btnSprSalda"), Qt::LeftButton);
        EXPECT_FALSE(w->session().result().active()) << answer;
    }
    // The refused answers left the work table empty as well as the result closed.
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TEMP_DIAG5")), QStringList{"0"});
    ui().answerInput(QStringLiteral("S"));
    QTest::mouseClick(button(*w, "btnSprSalda"), Qt::LeftButton);
    EXPECT_EQ(rowsOf(w->session().result(), {"NUMFAK", "OPIS"}), QStringList{"S/1|BRAK W ZAPLATACH"});
    // The accepted letter is also stored globally as the register kind.
    EXPECT_EQ(core::g().RegisterKind, QStringLiteral("S"));

    // Declined repair, then the repair: the check runs again and lists nothing.
    ui().answer(Answer::No);
    QTest::mouseClick(w->btnNaprawa(), Qt::LeftButton);
    // Answering No stops the repair before any item is written.
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE NUMFAK = 'S/1'")), QStringList{"0"});
    ui().clear();
    ui().answer(Answer::Yes);
    QTest::mouseClick(w->btnNaprawa(), Qt::LeftButton);
    EXPECT_EQ(ui().messages(), QStringList{"Faktury uzupelnione !!"});
    // The set is filled anew after the repair, and S/1 now has its item.
    EXPECT_EQ(rowsOf(w->session().result(), {"NUMFAK"}), QStringList());

    // Opened again in another mode: the buttons follow it, the caption stays.
    sale({.packet = 2, .numfak = "S/2", .value = "100", .platnik = 503});
    item({.numfak = "S/2", .value = "100", .packet = 2});
    // The window is still open, so Pokaz() only switches its mode and the same instance is
    // returned.
    core::g().FormCommand = QStringLiteral("TESTPLATNIKA");
    TfmDiagKasa::Pokaz();
    EXPECT_EQ(TfmDiagKasa::instance(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Brakujące faktury w windykcjach"));
    QTest::mouseClick(button(*w, "btnSprSalda"), Qt::LeftButton);
    EXPECT_EQ(rowsOf(w->session().result(), {"NUMFAK", "OPIS"}), QStringList{"S/2|ZLY PLATNIK"});
    // The packet number has to stay in the data although the user does not see it, since copying
    // the payer goes by packet.
    const int packet = w->session().result().fieldIndex(QStringLiteral("NR_PACZKI"));
    // Stays false when the grid has no such column, so a missing column fails the test just as a
    // visible one does.
    bool hidden = false;
    for (int c = 0; c < w->grid()->columnCount(); ++c)
        if (w->grid()->column(c).fieldName.compare(QStringLiteral("NR_PACZKI"), Qt::CaseInsensitive) == 0)
            hidden = w->grid()->view()->isColumnHidden(c);
    EXPECT_GE(packet, 0);
    EXPECT_TRUE(hidden);
    ui().clear();
    ui().answer(Answer::Yes);
    w->grid()->view()->setFocus();
    // Enter follows the current mode: it asks about the payer here, where the cash mode asks about
    // a payment.
    QTest::keyClick(w->grid()->view(), Qt::Key_Return);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question), QStringList{"Czy przepisać platnika ?"});
    EXPECT_EQ(rowsOf(w->session().result(), {"NUMFAK"}), QStringList());
    // The payer 503 now holds the item and the buyer 501 has moved to KOD2, so the refreshed list
    // is empty.
    EXPECT_EQ(read(QStringLiteral("SELECT KOD, KOD2 FROM ZAPLATY WHERE NUMFAK = 'S/2'")),
              QStringList{"503|501"});
    QTest::mouseClick(button(*w, "btnWyjscie"), Qt::LeftButton);
    EXPECT_EQ(TfmDiagKasa::instance(), nullptr);
}

} // namespace
} // namespace diagnosticstest
