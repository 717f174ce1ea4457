// The JPK window as the bookkeeper drives it: opened from the menu's
// registry, the file named, the import started, the rows written listed on
// the pages, the settings page saved, the window closed by its own button.
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/typing/Typing.h"
#include "tests/vat/jpk/JpkFixture.h"
#include "vat/windows/fImpJpk.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace vattest {
namespace {

using JpkWindow = JpkTest;

// The window is modal, so the whole session runs inside the handler while OpenMenuWindow() waits.
// The handler has to be registered first, or nothing would drive the window once it is open.
TEST_F(JpkWindow, ImportFromTheMenuListsTheRowsWritten) {
    const QString path = placeFile(QStringLiteral("nowy.xml"), QStringLiteral("JPK_05.xml"));
    // Results are carried out of the handler, where a failed ASSERT leaves the lambda but not the
    // test. A value of -1 then tells a page not reached from a page without rows.
    int salesRows = -1, purchaseRows = -1;
    QString defaults, saved;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        auto& w = static_cast<vat::TfmImpJpk&>(d);
        typing::activate(&d);
        EXPECT_FALSE(w.cbBezDekretowania()->isChecked());
        ASSERT_TRUE(typing::focusOn(QStringLiteral("edNazwa"), &d));
        typing::type(path, &d);
        // Both answers are queued before the button press, because the questions come while the
        // press is still running. The check that pendingReplies() is 0 shows later that both were
        // used.
        ui().answerInput(QStringLiteral("5"));
        ui().answerInput(QStringLiteral("6"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wczytaj z XML - JPK"), &d));
        salesRows = typing::rowCount(w.DBGrid1()->view());
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Zakupy"), &d));
        purchaseRows = typing::rowCount(w.DBGrid1()->view());
        // With the ini file gone, the Parametry page has to show its default text instead of
        // stored settings.
        QFile::remove(folder() + QStringLiteral("ImpJpk.ini"));
        ASSERT_TRUE(typing::chooseTab(QStringLiteral("Parametry"), &d));
        defaults = w.Memo1()->toPlainText();
        w.Memo1()->setPlainText(QStringLiteral("[IMP_JPK]\nREJ_SPRZ=8\nREJ_ZAK=9\n"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Zapisz"), &d));
        // Opened without the Text flag, so line ends are compared as stored: the memo was given \n
        // and the file must hold \r\n.
        QFile ini(folder() + QStringLiteral("ImpJpk.ini"));
        if (ini.open(QIODevice::ReadOnly)) saved = QString::fromUtf8(ini.readAll());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), &d));
    }));
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmImpJpk")));
    EXPECT_EQ(ui().pendingReplies(), 0);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(salesRows, 2);
    EXPECT_EQ(purchaseRows, 1);
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("JPK_05.xmx")));
    EXPECT_TRUE(defaults.startsWith(
        QStringLiteral("[IMP_JPK]\nREJ_SPRZ=\nREJ_ZAK=\nK_10=WARZW\nK_11=\nK_12=WAR00\n")))
        << defaults.toStdString();
    EXPECT_TRUE(defaults.contains(QStringLiteral("K_34=WARNP\nK_35=\n")));
    EXPECT_EQ(saved, QStringLiteral("[IMP_JPK]\r\nREJ_SPRZ=8\r\nREJ_ZAK=9\r\n"));
}

TEST_F(JpkWindow, SuffixRegisterInstallationsSkipDocumentsAlreadyThere) {
    core::setProfileOption(QStringLiteral("UsesJpkSuffixRegisters"), true);
    vat::TfmImpJpk with;
    // The option is dropped between the two constructions, yet the first window keeps its box
    // checked: the setting is taken when a window is built.
    core::clearProfileOverrides();
    vat::TfmImpJpk without;
    EXPECT_TRUE(with.cbPomijaj()->isChecked());
    EXPECT_FALSE(without.cbPomijaj()->isChecked());
    EXPECT_FALSE(with.cbBezDekretowania()->isChecked());
}

} // namespace
} // namespace vattest
