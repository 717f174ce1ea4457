// The register browser window: its buttons under the register lock and the
// all-registers box, viewing, the filter applied once, the taxpayer status of
// a row's NIP, the query text written for administrators; and the menu items
// of the register windows.
#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "registers/windows/fViewRejZak.h"
#include "taxid/Library.h"
#include "tests/registers/RegistersFixture.h"
#include "ui/fViewQuery.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace regtest {
namespace {

// The browser learns its kind, register and period from globals, so tests set these before they
// build a window. Two purchase registers exist, which lets the all-registers box show more than
// the active one.
class BrowserWindow : public RegistersTest {
protected:
    void SetUp() override {
        RegistersTest::SetUp();
        addRegister(5, QStringLiteral("Zakupy"), QStringLiteral("Z"));
        addRegister(6, QStringLiteral("Zakupy 2"), QStringLiteral("Z"));
        addContractor(1, QStringLiteral("KOWAL"), QStringLiteral("Kowalski"), QStringLiteral("5260250274"));
        core::g().RegisterKind = QStringLiteral("Z");
        core::g().ActiveRegister = QStringLiteral("5");
        // The active month is written as month and year together, 032011, for the period that
        // documents hold as 2011.03.
        core::g().ActiveMonth = QStringLiteral("032011");
        core::g().ActiveYear = QStringLiteral("2011");
    }
    void TearDown() override {
        // The library is a local object of the test that set it and is gone by now, so the pointer
        // to it is cleared.
        taxid::setNipLibrary(nullptr);
        if (ui::TfmViewQuery* v = ui::TfmViewQuery::instance()) v->close();
        // A closed window may be waiting for its deferred deletion. Running that now destroys the
        // viewer while the database it reads still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegistersTest::TearDown();
    }
    // The buttons that a register lock disables; viewing, totals and moving are checked apart from
    // them.
    static QList<QPushButton*> lockedButtons(registers::TfmViewRejZak& w) {
        return {w.newButton(), w.deleteButton(), w.cancelButton(), w.renumberButton()};
    }
    // Reads the dataset shared through dmFBDane(), which the open browser shows too. The walk
    // leaves the cursor past the last row, so tests call first() or last() before acting on a row.
    static QStringList listed(const char* field) {
        return values(core::dmFBDane().QueryRejZak(), QLatin1String(field));
    }
};

TEST_F(BrowserWindow, ALockedRegisterKeepsViewAndTotalsOnly) {
    // The lock is held per period and register: this one covers register 5 in March 2011 and
    // leaves register 6 alone.
    insert("REJ_BLOK", {{"ROKMC", QStringLiteral("2011.03")}, {"REJ", 5}, {"BLOKADA", 1}});
    registers::TfmViewRejZak w;
    for (QPushButton* b : lockedButtons(w))
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w.viewButton()->isEnabled());
    EXPECT_TRUE(w.totalsButton()->isEnabled());
    // Showing all registers also takes away viewing, totals and moving.
    w.allRegisters()->setChecked(true);
    for (QPushButton* b :
         lockedButtons(w) + QList<QPushButton*>{w.viewButton(), w.totalsButton(), w.moveButton()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    // Clearing the box must bring back viewing and moving but not the locked buttons, so the lock
    // has to be applied again and not simply forgotten.
    w.allRegisters()->setChecked(false);
    for (QPushButton* b : lockedButtons(w))
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w.viewButton()->isEnabled());
    EXPECT_TRUE(w.moveButton()->isEnabled());

    // The register is switched before the second window is built, since that window reads it from
    // the global.
    core::g().ActiveRegister = QStringLiteral("6");
    registers::TfmViewRejZak other;
    for (QPushButton* b : lockedButtons(other))
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
}

// Package 11 is cancelled, 12 belongs to the other register and 13 is an ordinary document. The
// three together tell apart the reasons for a row not to open.
TEST_F(BrowserWindow, ACancelledRowOpensWithItsMessageAndAllRegistersOpenNothing) {
    document("REJZAK", 11, 5, 1, 1, {{"ANUL", 1}, {"STATUS", QStringLiteral("")}});
    document("REJZAK", 12, 6, 2, 1);
    document("REJZAK", 13, 5, 3, 1, {{"ROKMCFK", QStringLiteral("2011.03")}});
    std::vector<QString> opened;
    // Stands in for the document window and just records that it was asked for.
    core::SetMenuWindow(QStringLiteral("TfmWprFaktura"),
                        [&](const QVariantList&) { opened.push_back("open"); });
    registers::TfmViewRejZak w;
    EXPECT_EQ(listed("NR_PACZKI"), (QStringList{"11", "13"}));
    // Reading the list moved the cursor to the end, so it goes back to the cancelled row.
    core::dmFBDane().QueryRejZak().first();
    EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("ANULOWANO"));
    QTest::keyClick(w.grid()->view(), Qt::Key_Return);
    EXPECT_EQ(ui().messages(), QStringList{"TEN DOKUMENT JEST ANULOWANY !"});

    w.allRegisters()->setChecked(true);
    EXPECT_EQ(listed("NR_PACZKI"), (QStringList{"11", "12", "13"}));
    core::dmFBDane().QueryRejZak().last();
    QTest::keyClick(w.grid()->view(), Qt::Key_Return);
    // Still the one message from before: with all registers shown, Return neither opens the row
    // nor says anything.
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(opened.empty());

    w.allRegisters()->setChecked(false);
    core::dmFBDane().QueryRejZak().last();
    // With the box cleared, the last row is package 13, which does open.
    w.View();
    EXPECT_EQ(opened.size(), 1u);
    // The handler refers to the local list, so it must be removed before the list goes out of
    // scope.
    core::ResetMenuWindows();
}

TEST_F(BrowserWindow, AFilterHoldsForOneOpeningAndTotalsShowInThePanel) {
    document("REJZAK", 11, 5, 1, 1, {{"NAZWA", QStringLiteral("Kowalski")}, {"WARTOSC", 123}});
    addContractor(2, QStringLiteral("NOWAK"), QStringLiteral("Nowak"));
    document("REJZAK", 12, 5, 2, 2, {{"NAZWA", QStringLiteral("Nowak")}, {"WARTOSC", 10}});
    registers::TfmViewRejZak w;
    ASSERT_TRUE(w.grid()->setSelectedField(QStringLiteral("NAZWA")));
    // The filter works on the selected column and matches inside the text: "owal" is found in
    // Kowalski but not in Nowak.
    w.filterEdit()->setText(QStringLiteral("owal"));
    QTest::keyClick(w.filterEdit(), Qt::Key_Return);
    EXPECT_EQ(listed("NR_PACZKI"), QStringList{"11"});
    // Refreshing brings back both rows, so the filter does not outlast its one opening.
    w.findChild<QPushButton*>(QStringLiteral("btnOdswiez"))->click();
    EXPECT_EQ(listed("NR_PACZKI"), (QStringList{"11", "12"}));

    w.totalsButton()->click();
    EXPECT_FALSE(w.totalsPanel()->isHidden());
    EXPECT_EQ(w.totalsTable()->rowCount(), 13);
    EXPECT_EQ(w.totalsTable()->item(0, 0)->text(), QStringLiteral("Kwota brutto"));
    // The sum covers both rows, 123 + 10, as the filter no longer holds.
    EXPECT_EQ(w.totalsTable()->item(0, 1)->text(), QStringLiteral("133.00"));
}

// The grid's pop-up: the sum of a numeric column with the cursor kept, the
// address data opened by name for the row's package, the correction notes
// only under their option, and the test of rows whose VAT month differs.
TEST_F(BrowserWindow, PopUpCommandsSumAColumnOpenTheAddressDataAndTestThePostingMonth) {
    document("REJZAK", 11, 5, 1, 1,
             {{"WARTOSC", fb::Value(core::Decimal::parse(QStringLiteral("123.45")).value())}});
    // The one row that the posting-month test should find: its period is 2011.03 and its date
    // falls in April.
    document("REJZAK", 12, 5, 2, 1,
             {{"WARTOSC", 10}, {"ROKMCFK", QStringLiteral("2011.04")}, {"DATA_POP", QDate(2011, 4, 2)}});
    document("REJZAK", 13, 5, 3, 1,
             {{"ROKMCFK", QStringLiteral("2011.04")}, {"DATA_POP", QDate(2011, 3, 15)}}); // same month
    // This date is a year away but falls in the same month, and the row is not expected among
    // those found.
    document("REJZAK", 14, 5, 4, 1,
             {{"ROKMCFK", QStringLiteral("2011.03")}, {"DATA_POP", QDate(2010, 3, 1)}});
    // Records the package at the moment of opening, which shows that the command sets the global
    // before it opens the window.
    QList<int> addressOf;
    core::SetMenuWindow(QStringLiteral("TfmDaneAdresoweFaktury"),
                        [&](const QVariantList&) { addressOf << core::g().CurrentInvoicePackage; });
    registers::TfmViewRejZak w;
    auto action = [&](const char* name) {
        QAction* a = w.popupMenu()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    data::DataSet& ds = core::dmFBDane().QueryRejZak();
    // Starts from a row in the middle, so a cursor left at either end by the summing would be
    // noticed.
    ds.locate(QStringLiteral("NR_PACZKI"), {fb::Value(12)});
    ASSERT_TRUE(w.grid()->setSelectedField(QStringLiteral("WARTOSC")));
    action("SumaKolumny")->trigger();
    // 123.45 + 10 = 133.45, with nothing added by the two rows that were given no amount.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("SUMA=133.45")});
    EXPECT_EQ(ds.value(QStringLiteral("NR_PACZKI")).toInt(), 12);
    ASSERT_TRUE(w.grid()->setSelectedField(QStringLiteral("NUMFAK")));
    action("SumaKolumny")->trigger(); // not a number: nothing
    EXPECT_EQ(ui().messages().size(), 1);

    // A submenu is shown or hidden in its parent through its menu action, so that is what gets
    // asked.
    EXPECT_FALSE(
        w.popupMenu()->findChild<QMenu*>(QStringLiteral("NotaKorygujaca"))->menuAction()->isVisible());
    ASSERT_TRUE(action("DaneAdresowe")->isEnabled());
    action("DaneAdresowe")->trigger();
    EXPECT_EQ(addressOf, QList<int>{12});
    EXPECT_EQ(ds.value(QStringLiteral("NR_PACZKI")).toInt(), 12); // back on its row after the refresh

    action("TestDataPop")->trigger();
    // The viewer is reached through its static instance, and its dataset holds the rows that the
    // command found.
    ui::TfmViewQuery* viewer = ui::TfmViewQuery::instance();
    ASSERT_NE(viewer, nullptr);
    data::DataSet& found = viewer->query();
    ASSERT_EQ(found.recordCount(), 1);
    EXPECT_EQ(found.value(QStringLiteral("DATA_POP")).toDate(), QDate(2011, 4, 2));
    core::ResetMenuWindows();
}

// The row's fields beyond the grid follow the cursor, GTU where the list has
// it; under the receipt-links option a second grid lists the receipts of
// the current document by date.
TEST_F(BrowserWindow, RowFieldsAndLinkedReceiptsFollowTheCursor) {
    // Set before the window is built, because the second grid must already be there when the
    // window opens.
    core::setProfileOption(QStringLiteral("ShowsReceiptDocumentLinks"), true);
    document("REJZAK", 11, 5, 1, 1, {{"NIP", QStringLiteral("5260250274")}});
    addContractor(2, QStringLiteral("NOWAK"), QStringLiteral("Nowak"));
    document("REJZAK", 12, 5, 2, 2);
    // The later receipt goes in first, so neither the key nor the order of insertion can pass for
    // ordering by date.
    insert(
        "NR_WZFA",
        {{"KLUCZ", 1}, {"NR_PACZKI", 11}, {"NR_WZ", QStringLiteral("PZ/2")}, {"DATA_WZ", QDate(2011, 3, 5)}});
    insert(
        "NR_WZFA",
        {{"KLUCZ", 2}, {"NR_PACZKI", 11}, {"NR_WZ", QStringLiteral("PZ/1")}, {"DATA_WZ", QDate(2011, 3, 1)}});
    insert(
        "NR_WZFA",
        {{"KLUCZ", 3}, {"NR_PACZKI", 12}, {"NR_WZ", QStringLiteral("PZ/9")}, {"DATA_WZ", QDate(2011, 3, 9)}});
    registers::TfmViewRejZak w;
    ASSERT_NE(w.receiptsGrid(), nullptr);
    data::DataSet& ds = core::dmFBDane().QueryRejZak();
    ds.first();
    EXPECT_EQ(w.rowField(QStringLiteral("NIP"))->text(), QStringLiteral("5260250274"));
    // PZ/1 of 1 March comes before PZ/2 of 5 March, though its key is higher.
    EXPECT_EQ(values(*w.receiptsGrid()->dataSet(), QStringLiteral("NR_PZ")),
              (QStringList{QStringLiteral("PZ/1"), QStringLiteral("PZ/2")}));
    ds.next();
    // The second document has no NIP, so the field must be emptied and not keep the text of the
    // row before.
    EXPECT_EQ(w.rowField(QStringLiteral("NIP"))->text(), QString());
    EXPECT_EQ(values(*w.receiptsGrid()->dataSet(), QStringLiteral("NR_PZ")),
              QStringList{QStringLiteral("PZ/9")});
    w.close();
    // The option does not belong to the window, so it is switched off by hand before the sales
    // window is built.
    core::setProfileOption(QStringLiteral("ShowsReceiptDocumentLinks"), false);

    addRegister(7, QStringLiteral("Sprzedaż"), QStringLiteral("S"));
    document("REJSPRZ", 21, 7, 1, 1, {{"GTU", QStringLiteral("GTU_01")}});
    core::g().RegisterKind = QStringLiteral("S");
    core::g().ActiveRegister = QStringLiteral("7");
    registers::TfmViewRejZak sales;
    // With the option off and a sales register active, there is no second grid.
    EXPECT_EQ(sales.receiptsGrid(), nullptr);
    core::dmFBDane().QueryRejZak().first();
    EXPECT_EQ(sales.rowField(QStringLiteral("GTU"))->text(), QStringLiteral("GTU_01"));
}

TEST_F(BrowserWindow, ACellClickShowsTheTaxpayerStatusOfTheNip) {
    // The library answers from files: a query has its folder, and the file in it is named after
    // the NIP.
    const QString answers = folder() + QStringLiteral("nip/");
    QDir().mkpath(answers + QStringLiteral("iCZYNNY"));
    const auto answer = [&](const char* nip, const QByteArray& text) {
        QFile f(answers + QStringLiteral("iCZYNNY/") + QLatin1String(nip) + QStringLiteral(".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    answer("5260250274", "Czynny");
    // An empty answer, for which the label is expected to show the number itself.
    answer("7771234567", "");
    taxid::FileAnswerLibrary library(QStringLiteral("qvNip.dll"), answers);
    taxid::setNipLibrary(&library);
    // The insert trigger takes the NIP of the document's contractor.
    addContractor(2, QStringLiteral("NOWAK"), QStringLiteral("Nowak"), QStringLiteral("7771234567"));
    addContractor(3, QStringLiteral("KROTKI"), QStringLiteral("Krótki"), QStringLiteral("123"));
    document("REJZAK", 11, 5, 1, 1);
    document("REJZAK", 12, 5, 2, 2);
    document("REJZAK", 13, 5, 3, 3);
    registers::TfmViewRejZak w;
    data::DataSet& ds = core::dmFBDane().QueryRejZak();
    // Calls ShowNipStatus() on the given row directly, without a real mouse click, and returns
    // what the label then says.
    const auto clicked = [&](int row) {
        ds.moveTo(row);
        w.ShowNipStatus();
        return w.nipLabel()->text();
    };
    EXPECT_EQ(clicked(0), QStringLiteral("Czynny"));
    EXPECT_EQ(clicked(1), QStringLiteral("NIP: 7771234567"));
    // Depends on the row clicked before it: a three-digit NIP leaves the label untouched, so it
    // still shows the number of the second contractor.
    EXPECT_EQ(clicked(2), QStringLiteral("NIP: 7771234567")) << "a short NIP is not asked about";
}

TEST_F(BrowserWindow, TheQueryTextIsWrittenForAdministratorsAndAFailedWriteIsReported) {
    document("REJZAK", 11, 5, 1, 1);
    {
        // Building the window is enough to write rr.sql; the fixture has already marked the user
        // as administrator.
        registers::TfmViewRejZak w;
        QFile f(folder() + QStringLiteral("rr.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.startsWith(QStringLiteral("SELECT "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("UNION ALL")));
        EXPECT_TRUE(text.contains(QStringLiteral(" ORDER BY ")));
        EXPECT_TRUE(ui().messages().isEmpty());
    }
    // The working folder lies under a regular file.
    QFile blocker(folder() + QStringLiteral("plik"));
    // A folder cannot exist beneath a regular file, so writing to the working folder set below
    // must fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    core::ParamStore().Ini().setValue(QStringLiteral("Dane"), QStringLiteral("KatalogGlowny"),
                                      folder() + QStringLiteral("plik/sub/"));
    registers::TfmViewRejZak w;
    // The failed write is reported once and does not stop the window: the list is opened all the
    // same.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie można zapisać pliku rr.sql: ")));
    EXPECT_EQ(listed("NR_PACZKI"), QStringList{"11"});
}

TEST_F(BrowserWindow, TheMenuItemsOfTheRegisterWindowsAreEnabled) {
    // The station and the user are set before the rights module and the menu are built.
    core::ParamStore().StationNumber = 1;
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        core::TfmGlMenu w;
        w.show();
        const std::vector<QStringList> items = {
            {"KONFI&GURACJA", "Wykazy", "Wykaz rejestrów"},
            {"&DANE", "&1 Rejestry Zakupu", "Wprowadzanie ,przeglądanie danych"},
            {"&DANE", "&1 Rejestry Zakupu", "Definicja kont w rejestrze"},
            {"&DANE", "&2 Rejestry sprzedaży", "Wprowadzanie,przeglądanie danych"},
            {"&DANE", "&2 Rejestry sprzedaży", "Definicja kont w rejestrze"},
        };
        // An item is found by the captions on its path, written with their ampersands. A wrong
        // caption ends the test at the null check before the item is used.
        for (const auto& path : items) {
            QAction* a = w.itemAt(path);
            ASSERT_NE(a, nullptr) << path.join(u'/').toStdString();
            EXPECT_TRUE(a->isEnabled()) << path.join(u'/').toStdString();
        }
    }
    // The rights object is local, so the global pointer to it is cleared before it is destroyed.
    // The menu window is already gone with its block.
    core::setDM(nullptr);
}

// Clicks the button five times, with the answers 1 to 4 and then a cancelled question. The first
// three open the diagnostics with a command of their own; 4 and the cancel open nothing.
TEST_F(BrowserWindow, TestInvoicesOpensTheDiagnosticsInTheChosenMode) {
    QStringList opened;
    core::SetMenuWindow(QStringLiteral("TfmDiagKasa"),
                        [&](const QVariantList&) { opened << core::g().FormCommand; });
    registers::TfmViewRejZak w;
    for (const std::optional<QString>& answer :
         {std::optional<QString>(QStringLiteral("1")), std::optional<QString>(QStringLiteral("2")),
          std::optional<QString>(QStringLiteral("3")), std::optional<QString>(QStringLiteral("4")),
          std::optional<QString>()}) {
        // Emptied before each click, so a command left by the previous pass cannot be taken for a
        // new one.
        core::g().FormCommand.clear();
        ui().answerInput(answer);
        QTest::mouseClick(w.testInvoicesButton(), Qt::LeftButton);
    }
    core::ResetMenuWindows();
    EXPECT_EQ(opened, (QStringList{"VREJSPRZ", "ZDUBLFA", "TESTWARTOSCI"}));
    // The question came up on every click, including the two that opened nothing.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input).size(), 5);
}

} // namespace
} // namespace regtest
