// "Wymiana danych" as a user drives it: the tabs an installation and a user
// see, the purchase registers read in from their tab with the log shown
// after, the DOS folder list typed into its grid, and the parameters the
// window keeps when it is closed with its own button.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/NamedWidgets.h"
#include "takeover/windows/fEksportDos.h"
#include "tests/support/typing/Typing.h"
#include "tests/takeover/ExchangeFixture.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::TfmEksportDos;

class ExchangeWindow : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        core::g().IsAdministrator = true;
    }
    void TearDown() override {
        if (TfmEksportDos* w = TfmEksportDos::Instance()) w->close();
        typing::settle();
        core::ResetMenuWindows();
        ExchangeTest::TearDown();
    }
    TfmEksportDos* open() {
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmEksportDos")));
        TfmEksportDos* w = TfmEksportDos::Instance();
        if (w) typing::activate(w);
        return w;
    }
    static QStringList shownTabs(TfmEksportDos* w) {
        QStringList out;
        for (int i = 0; i < w->PageControl1()->count(); ++i)
            if (w->PageControl1()->isTabVisible(i)) out << w->PageControl1()->tabText(i);
        return out;
    }
    QString stored(const char* name) {
        QVariant v;
        core::ParamStore().ReadGlobalValue(QLatin1String(name), QStringLiteral("SPRZEDAZ"), QString(),
                                           core::KindString, v);
        return v.toString();
    }
};

TEST_F(ExchangeWindow, AnInstallationWithoutOptionsExportsToTheDosProgramOnly) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("MKFileWindyk"), QStringLiteral("SPRZEDAZ"),
                                        QStringLiteral("C:\\MK\\FA.DBF"), core::KindString);
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wymiana danych"));
    EXPECT_EQ(shownTabs(w), QStringList{QStringLiteral("Eksport kontrah")});
    EXPECT_EQ(widgets::checkedIndex(w->RgGdzie()), 1);
    EXPECT_FALSE(widgets::boxOf(w->RgGdzie())->isVisible());
    EXPECT_EQ(w->edPlik()->text(), QStringLiteral("Kart"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    EXPECT_EQ(TfmEksportDos::Instance(), nullptr);
    EXPECT_EQ(stored("MKFileFaktury"), QStringLiteral("C:\\MK\\FA.DBF"));
    EXPECT_EQ(stored("MKFileWindyk"), QStringLiteral("C:\\MK\\FA.DBF"));

    // A user without the export right sees no tab at all.
    core::g().IsAdministrator = false;
    w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(shownTabs(w).isEmpty());
}

TEST_F(ExchangeWindow, ReadsThePurchaseRegistersFromItsTab) {
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    flagRegister(3, QStringLiteral("Zakupy DOS"), QStringLiteral("Z"));
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY) VALUES (12, 'Hurtownia', 1) MATCHING (KOD)"));
    purchaseFile(3, {{}});
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownTabs(w),
              (QStringList{QStringLiteral("Eksport kontrah"), QStringLiteral("Imp: Rej. zak. ZORV DOS"),
                           QStringLiteral("ZEFA dos->SQL")}));
    EXPECT_TRUE(widgets::boxOf(w->RgGdzie())->isVisible());
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Imp: Rej. zak. ZORV DOS"), w));
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Z jakiego katalogu importować"), w));
    ASSERT_TRUE(typing::retype(dos(), w));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Koniec doczytywania")});
    EXPECT_EQ(w->lbDoczytano()->text(), QStringLiteral("Doczytano rejestr:3"));
    EXPECT_FALSE(w->Gauge1()->isVisible());
    QTableView* log = typing::gridOf(w, QStringLiteral("DBGridLogRejzak"));
    ASSERT_TRUE(log);
    ASSERT_EQ(typing::rowCount(log), 1);
    EXPECT_EQ(typing::cellText(log, 0, QStringLiteral("NUMFAK")), QStringLiteral("FZ/1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJZAK WHERE REJ=3")),
              QStringList{QStringLiteral("FZ/1")});

    // A declined question reads nothing and shows the log again.
    ui().clear();
    ui().answer(core::Answer::No);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania"), w));
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(typing::rowCount(log), 1);

    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    EXPECT_EQ(stored("DOS_KATALOG_ZEZAKI"), dos());
}

TEST_F(ExchangeWindow, TheDosFolderListIsTypedIntoItsGrid) {
    core::setProfileOption(QStringLiteral("UsesDosSalesInvoiceReading"), true);
    exec(QStringLiteral("DELETE FROM L_NOTA"));
    flagRegister(4, QStringLiteral("Sprzedaż DOS"), QStringLiteral("S"));
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownTabs(w), QStringList{QStringLiteral("ZEFA dos->SQL")});
    EXPECT_FALSE(w->logPanel(takeover::exchange::Tab::DosSales)->isVisible());
    QTableView* grid = typing::gridOf(w, QStringLiteral("XDBGrid1"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Katalogi danych programu ZORV DOS"), w));
    ASSERT_TRUE(typing::insert(w));
    ASSERT_TRUE(typing::type(QStringLiteral("Oddział"), w));
    ASSERT_TRUE(typing::tab(w));
    ASSERT_TRUE(typing::type(QStringLiteral("DOS\\B1"), w));
    ASSERT_TRUE(typing::enter(w));
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, OPIS, ROBR, REJ, SCIEZKA FROM L_NOTA")),
              QStringList{QStringLiteral("1|Oddział|-2|0|DOS\\B1")});

    // The sales invoices of the listed folder are read from the same tab.
    dosSettlements(QStringLiteral("B1"), {});
    salesFile(QStringLiteral("B1"), {{}});
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania faktur z ZEFA do windykacji SQL"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, REJ FROM ZAPLATY")), QStringList{QStringLiteral("FS/1|4")});

    // Delete asks first; No keeps the row.
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("Opis")));
    ui().answer(core::Answer::No);
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    EXPECT_EQ(typing::rowCount(grid), 1);
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    EXPECT_EQ(typing::rowCount(grid), 0);
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasowac ten rekord: ")));
    EXPECT_TRUE(rows(QStringLiteral("SELECT KLUCZ FROM L_NOTA")).isEmpty());
}

} // namespace
} // namespace takeovertest
