// The summary windows opened by their names: the choices the transfer
// summary offers, and the bank summary the export window opens for its file,
// operator and own bank.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "tests/transfers/printing/PrintingFixture.h"
#include "transfers/windows/fExportDoBanku.h"
#include "transfers/windows/fPrzelZest.h"
#include "transfers/windows/fZestPBank.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace printingtest {

namespace {

using transfers::TfmPrzelZest;
using transfers::TfmZestPBank;

// The windows are kept in QPointers, which turn null when a window is deleted. A test may
// therefore delete a window itself and open another, and TearDown will neither touch the old one
// nor delete it twice.
class SummaryWindows : public PrintingTest {
protected:
    // The windows go before the base fixture is taken down, so none of them outlives what the
    // fixture provides. The casts give both pointers one type for the loop.
    void TearDown() override {
        for (QWidget* w : {static_cast<QWidget*>(summary.data()), static_cast<QWidget*>(bank.data())})
            if (w) {
                w->close();
                delete w;
            }
        PrintingTest::TearDown();
    }
    QStringList whichItems() {
        QStringList items;
        for (QAbstractButton* b : summary->rgKtore()->buttons())
            items << b->text();
        return items;
    }
    QPointer<TfmPrzelZest> summary;
    QPointer<TfmZestPBank> bank;
};

TEST_F(SummaryWindows, SentToBankOnlyWithABankExportFormat) {
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmPrzelZest")));
    // pokaz() answers the window that is already open, and makes a new one when there is none.
    // That is how the test gets hold of the window the menu call opened.
    summary = TfmPrzelZest::pokaz();
    ASSERT_TRUE(summary);
    EXPECT_EQ(whichItems(), (QStringList{"Jeszcze nie drukowane", "Wszystkie"}));
    summary->close();
    // Closing is not enough here. The window must be gone so that the next pokaz() builds a new
    // one, which then offers its choices by the changed profile value.
    delete summary;

    core::setProfileValue(QStringLiteral("BankExportFormats"), QStringLiteral("8"));
    summary = TfmPrzelZest::pokaz();
    EXPECT_EQ(whichItems(), (QStringList{"Jeszcze nie drukowane", "Wszystkie", "Wysłane do banku"}));
    // The window's choices make the request.
    summary->rgKtore()->button(2)->click();
    // The ids of the clicked buttons become the numbers of the request: date button 1 gives
    // dateBasis 1 and sort button 4 gives sortOrder 4. The second button of rgBanki and of rgCzyje
    // sets oneBank and operatorOnly. Changing the order of the buttons would change what is asked
    // of the database.
    summary->rgWgDaty()->button(1)->click();
    summary->rgBanki()->button(1)->click();
    summary->rgCzyje()->button(1)->click();
    summary->rgSortowanie()->button(4)->click();
    const auto r = summary->WywolanieWydruku();
    EXPECT_TRUE(r.set && r.oneBank && r.operatorOnly);
    EXPECT_EQ(r.which, 2);
    EXPECT_EQ(r.dateBasis, 1);
    EXPECT_EQ(r.sortOrder, 4);
    // The window hands over the bank's name; its number is looked up from that name when the
    // summary is run.
    EXPECT_EQ(r.bankName, QStringLiteral("Bank Własny"));
}

TEST_F(SummaryWindows, BankSummaryOfTheExportWindowsFileAndOperator) {
    // The second own bank is there so that a list of one bank means something: with a single bank
    // in the table the count would be 1 in any case.
    insert(QStringLiteral("NASZBANK"),
           {{QStringLiteral("NR"), 2},
            {QStringLiteral("NAZWA"), QStringLiteral("Bank Drugi")},
            {QStringLiteral("KONTO"), QStringLiteral("22222222222222222222222222")}});
    // The three transfers share the export mark and the payee's bank and differ in file, operator
    // and name. The name goes through fromUtf8 because it has Polish letters, which fromLatin1
    // would spoil.
    const auto exported = [](const char* file, const char* op, const char* name) {
        return testsupport::Values{{QStringLiteral("EXPORT"), 1},
                                   {QStringLiteral("PLIK"), QString::fromLatin1(file)},
                                   {QStringLiteral("OPERATOR"), QString::fromLatin1(op)},
                                   {QStringLiteral("NAZWA_1W"), QString::fromUtf8(name)},
                                   {QStringLiteral("NR_BANKU"), QStringLiteral("10901014")}};
    };
    // The first transfer meets both conditions, the second fails only on the operator and the
    // third only on the file, so a lost condition shows up as one particular name on the page.
    transfer(1, QStringLiteral("P24/00001"), 110, "10.00", exported("P1410.PLI", "JANEK", "Mój plik"));
    transfer(2, QStringLiteral("P24/00002"), 110, "20.00", exported("P1410.PLI", "OLA", "Plik Oli"));
    transfer(3, QStringLiteral("P24/00003"), 110, "30.00", exported("P1409.PLI", "JANEK", "Inny plik"));
    // As "Wy&druk zestawienia" of the export window opens it, "Operatora" chosen there.
    core::g().PickListQuery = QStringLiteral("ZP");
    core::g().RangeDateFrom = QDate(2024, 5, 14);
    // The file, the operator and the own bank travel as arguments, while the day comes from the
    // globals set just before. Those must be in place before the window opens.
    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmZestPBank"),
                                     {QStringLiteral("P1410.PLI"), QStringLiteral("JANEK"), 1}));
    bank = TfmZestPBank::pokaz();
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->cbBank()->count(), 1) << "only the export window's own bank";
    EXPECT_EQ(bank->cbBank()->currentText(), QStringLiteral("1 :Bank Własny"));
    EXPECT_EQ(bank->lblKonto()->text(), QStringLiteral("11102010260000190201234567"));
    EXPECT_EQ(bank->edData()->date(), QDate(2024, 5, 14));
    EXPECT_EQ(bank->edWarunek()->text(),
              QStringLiteral("Export=1 and PLIK='P1410.PLI' and Operator='JANEK'"));
    // The mark is used up by the opening. If it stayed, the window opened later in this test could
    // be taken for one called from the export window.
    EXPECT_TRUE(core::g().PickListQuery.isEmpty());
    ASSERT_TRUE(bank->PrintClick());
    ASSERT_EQ(shown.size(), 1u);
    const QString page = shown[0].pages.join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("Mój plik")));
    EXPECT_FALSE(page.contains(QStringLiteral("Plik Oli")));
    EXPECT_FALSE(page.contains(QStringLiteral("Inny plik")));

    // The condition typed over it runs as typed.
    bank->edWarunek()->setText(QStringLiteral("PLIK='P1410.PLI'"));
    // The first print is still in the list, and without this shown.at(0) would be the old page,
    // which does not have the second transfer.
    shown.clear();
    ASSERT_TRUE(bank->PrintClick());
    EXPECT_TRUE(shown.at(0).pages.join(u'\n').contains(QStringLiteral("Plik Oli")));

    // Opened otherwise: every own bank, the day and the default condition.
    bank->close();
    // As long as this window exists, pokaz() would give it back with the handed-over bank and
    // condition. Deleting it is what makes the next opening an ordinary one.
    delete bank;
    bank = TfmZestPBank::pokaz();
    EXPECT_EQ(bank->cbBank()->count(), 2);
    EXPECT_EQ(bank->edWarunek()->text(), QStringLiteral("Info='PLACE'"));
    // Choosing another bank has to change the account shown beside it, without the window being
    // opened again.
    bank->cbBank()->setCurrentIndex(1);
    EXPECT_EQ(bank->lblKonto()->text(), QStringLiteral("22222222222222222222222222"));
}

// Goes the whole way from the button of the export window, so here the export window itself has to
// set up what the test before put into the globals and arguments by hand.
TEST_F(SummaryWindows, ExportWindowHandsItsFileOperatorAndBankOver) {
    insert(QStringLiteral("NASZBANK"), {{QStringLiteral("NR"), 2},
                                        {QStringLiteral("NAZWA"), QStringLiteral("Bank Drugi")},
                                        {QStringLiteral("ID_EXP"), QStringLiteral("1")}});
    // Bank 1 gets the same format as the global below, while bank 2 has another. The summary is
    // then expected for bank 1 alone.
    run(QStringLiteral("UPDATE NASZBANK SET ID_EXP='8' WHERE NR=1"));
    core::g().BankExportFormat = QStringLiteral("8");
    transfer(1, QStringLiteral("P24/00001"), 110, "10.00",
             {{QStringLiteral("EXPORT"), 1},
              {QStringLiteral("PLIK"), QStringLiteral("P1410.PLI")},
              {QStringLiteral("OPERATOR"), QStringLiteral("JANEK")},
              {QStringLiteral("NAZWA_1W"), QStringLiteral("Mój plik")}});
    transfer(2, QStringLiteral("P24/00002"), 110, "20.00",
             {{QStringLiteral("EXPORT"), 1},
              {QStringLiteral("PLIK"), QStringLiteral("P1410.PLI")},
              {QStringLiteral("OPERATOR"), QStringLiteral("OLA")},
              {QStringLiteral("NAZWA_1W"), QStringLiteral("Plik Oli")}});
    QPointer<transfers::TfmExportDoBanku> exportWindow = transfers::TfmExportDoBanku::pokaz();
    ASSERT_TRUE(exportWindow);
    // The day chosen here must arrive in the summary window, where it is checked again.
    exportWindow->edData()->setDate(QDate(2024, 5, 14));
    for (QRadioButton* b :
         exportWindow->findChild<QGroupBox*>(QStringLiteral("rgCzyje"))->findChildren<QRadioButton*>())
        if (b->text() == u"Operatora") b->click();
    // (listing again names the day's file; the file of this run is typed over it)
    exportWindow->edPlik()->setText(QStringLiteral("P1410.PLI"));
    // The click opens the summary window, and the pokaz() after it only picks up that window with
    // the values it was given.
    exportWindow->findChild<QPushButton*>(QStringLiteral("btnZestawienie"))->click();
    bank = TfmZestPBank::pokaz();
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->cbBank()->count(), 1);
    EXPECT_EQ(bank->cbBank()->currentText(), QStringLiteral("1 :Bank Własny"));
    EXPECT_EQ(bank->edData()->date(), QDate(2024, 5, 14));
    EXPECT_EQ(bank->edWarunek()->text(),
              QStringLiteral("Export=1 and PLIK='P1410.PLI' and Operator='JANEK'"));
    ASSERT_TRUE(bank->PrintClick());
    const QString page = shown.at(0).pages.join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("Mój plik")));
    EXPECT_FALSE(page.contains(QStringLiteral("Plik Oli")));
    // This window is a local of the test and TearDown does not know it, so it has to be closed and
    // deleted here.
    exportWindow->close();
    delete exportWindow;
}

} // namespace

} // namespace printingtest
