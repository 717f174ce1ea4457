// The history windows: the menu item and the openers, one window whose
// second opening keeps its filter, the month export that fails on a folder
// through a file, and the one-account window opened by name.
#include "app/fGlMenu.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/users/dDM.h"
#include "export/windows/fNowyXLS.h"
#include "ledger_reports/windows/fKontoV.h"
#include "ledger_reports/windows/fVHistKonta.h"
#include "platform/widgets/DBGrid.h"
#include "tests/ledger_reports/history/HistoryFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace historytest {
namespace {

using ledger_reports::TfmKontoV;
using ledger_reports::TfmVHistKonta;

// Drives the real windows over a small set of accounts. Input reaches them through the shared
// globals, through their own widgets, or through a handler queued for a modal dialog, and results
// are read back from their fields and grids. The history window is a single shared instance, so
// TearDown has to remove it between tests.
class HistoryWindows : public HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        const QString may = period(Y(), 5);
        // Accounts 201 and 2011 share a prefix and 300 does not, so the filter 201 finds two
        // accounts and two operations, 500.00 + 40.00 = 540.00 in total.
        balance(QStringLiteral("201"), may, "0", "0", "500.00", "0");
        balance(QStringLiteral("2011"), may, "0", "0", "40.00", "0");
        balance(QStringLiteral("300"), may, "0", "0", "0", "500.00");
        line({Y(), may, 3, QStringLiteral("201"), "500.00", "0", QDate(Y(), 5, 4), QStringLiteral("FV1")});
        line({Y(), may, 3, QStringLiteral("2011"), "40.00", "0", QDate(Y(), 5, 5), QStringLiteral("FV2")});
    }
    void TearDown() override {
        // Applies when a test ends with the window still open, for example after a failed
        // assertion. Deleting a QObject also drops the events still posted to it, so a deferred
        // deletion requested by close() cannot strike a second time.
        if (TfmVHistKonta* w = TfmVHistKonta::instance()) {
            w->close();
            delete w;
        }
        // No event loop runs here, so deferred deletions are carried out by hand before the base
        // fixture goes down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HistoryTest::TearDown();
    }
};

TEST_F(HistoryWindows, TheMenuItemIsEnabledAndBothWindowsHaveOpeners) {
    core::TDM rights(dm());
    // The inner scope destroys the menu window while the data module it was given is still set.
    core::setDM(&rights);
    {
        core::TfmGlMenu w;
        w.show();
        QAction* a = w.itemAt({"&DANE", "&4 Przegladanie obrotów na kontach"});
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
    }
    // The module set above is a local object, so the global pointer is cleared before it goes out
    // of scope.
    core::setDM(nullptr);
    EXPECT_TRUE(core::MenuWindowExists(QStringLiteral("TfmVHistKonta")));
    EXPECT_TRUE(core::MenuWindowExists(QStringLiteral("TfmKontoV")));
}

TEST_F(HistoryWindows, ASecondOpeningKeepsTheWindowAndItsFilter) {
    // The first opening takes its filter from this global.
    core::g().AccountHistoryFilter = QStringLiteral("201");
    core::OpenMenuWindow(QStringLiteral("TfmVHistKonta"), {});
    TfmVHistKonta* w = TfmVHistKonta::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edFiltr->text(), QStringLiteral("201"));
    EXPECT_EQ(w->history().accounts().recordCount(), 2);
    EXPECT_EQ(w->edKonto->text(), QStringLiteral("201"));
    // The 500.00 booked on 201 itself; the 40.00 of 2011 is not added in.
    EXPECT_EQ(w->sgBilans->item(4, 1)->text().trimmed(), QStringLiteral("500.00"));

    // A different value in the global must not reach a window that is already open: Pokaz() hands
    // back the same instance with its filter and account list unchanged.
    core::g().AccountHistoryFilter = QStringLiteral("300");
    EXPECT_EQ(TfmVHistKonta::Pokaz(), w);
    EXPECT_EQ(w->edFiltr->text(), QStringLiteral("201"));
    EXPECT_EQ(w->history().accounts().recordCount(), 2);

    w->close();
    // Closing clears the global filter, so the value 300 set above does not carry over to the next
    // opening.
    EXPECT_TRUE(core::g().AccountHistoryFilter.isEmpty());
    EXPECT_EQ(TfmVHistKonta::instance(), nullptr);
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

TEST_F(HistoryWindows, TheCardNamesTheOpeningSumsOfTheMonth) {
    core::g().AccountHistoryFilter = QStringLiteral("201");
    TfmVHistKonta* w = TfmVHistKonta::Pokaz();
    QTabBar* bar = w->tabs->tabBar();
    // Clicks the middle of the tab, so that the page change goes through the tab bar as it would
    // for a user.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(TfmVHistKonta::TabKartoteka).center());
    ASSERT_EQ(w->tabs->currentIndex(), TfmVHistKonta::TabKartoteka);
    QStringList titles;
    const QAbstractItemModel* model = w->gridKartoteka->view()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    // Columns 4 to 7, counted from zero.
    EXPECT_EQ(titles.mid(4, 4), (QStringList{"KWOTA_WN", "KWOTA_MA", "WN P.MCA", "MA P.MCA"}));
    // A refresh opens the card anew and keeps its titles.
    QTest::keyClick(w->edFiltr, Qt::Key_Return);
    // Column 6 is the third of the four titles checked above. The model pointer was fetched before
    // the refresh, so this relies on the view keeping the same model object.
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), QStringLiteral("WN P.MCA"));
    w->findChild<QPushButton*>(QStringLiteral("btnWyjscie"))->click();
    EXPECT_EQ(TfmVHistKonta::instance(), nullptr);
}

TEST_F(HistoryWindows, AMonthExportToAFolderThroughAFileIsReportedAndLeavesNoFile) {
    TfmVHistKonta* w = TfmVHistKonta::Pokaz();
    w->edFiltr->setText(QStringLiteral("201"));
    w->ApplyFilter();
    w->tabs->setCurrentIndex(TfmVHistKonta::TabMiesiac);
    ASSERT_EQ(w->history().operations().recordCount(), 2);
    EXPECT_EQ(w->edRazemWn->text().trimmed(), QStringLiteral("540.00"));

    // A plain file stands where the export path needs a folder, so the folder below it cannot be
    // created.
    QFile blocker(folder() + QStringLiteral("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString offered;
    // The handler runs while ExportMonth() has its dialog open. It captures locals by reference,
    // which works because the call below returns before they go out of scope.
    ui().answerModal([&](QDialog& d) {
        // The cast is unchecked and relies on the export dialog being the next modal window to
        // open.
        auto& x = static_cast<ui::TfmNowyXLS&>(d);
        offered = x.edPlik()->text();
        x.SetFormat(1);
        x.edKat()->setText(blocker.fileName() + QStringLiteral("/eksport"));
        EXPECT_FALSE(x.Start());
        return int(QDialog::Rejected);
    });
    w->ExportMonth();
    EXPECT_EQ(offered, QStringLiteral("ObrotyFk.xls"));
    // The failed start is reported once, and rejecting the dialog afterwards adds no further
    // message.
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(blocker.fileName() + QStringLiteral("/eksport")));
    EXPECT_TRUE(core::g().ExportFileName.isEmpty());
}

TEST_F(HistoryWindows, TheOneAccountWindowShowsTheHandedAccount) {
    // The account is handed over through this global, since the opener takes the window's name.
    core::g().HistoryAccount = QStringLiteral("201");
    QString shown, monthAccounts, opening;
    // The dialog exists only while the handler runs, so its values are copied into the locals and
    // compared after it has closed.
    ui().answerModal([&](QDialog& d) {
        auto& k = static_cast<TfmKontoV&>(d);
        shown = k.edKonto->text();
        k.tabs->setCurrentIndex(TfmKontoV::TabMiesiac);
        monthAccounts = HistoryTest::columnOf(k.history().operations(), QStringLiteral("KONTO")).join(u',');
        opening = k.sgBilans->item(4, 1)->text().trimmed();
        return int(QDialog::Rejected);
    });
    core::OpenMenuWindow(QStringLiteral("TfmKontoV"), {});
    EXPECT_EQ(shown, QStringLiteral("201"));
    // The window is opened for 201, but its month page also lists the operation of 2011.
    EXPECT_EQ(monthAccounts, QStringLiteral("201,2011"));
    EXPECT_EQ(opening, QStringLiteral("500.00"));
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join('\n').toStdString();
}

} // namespace
} // namespace historytest
