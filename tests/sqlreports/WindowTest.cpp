// The report window as an operator uses it: a report chosen from the list,
// its prompt answered, the rows shown with their looks, exported, closed.

#include "tests/sqlreports/SqlReportsFixture.h"

#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "platform/widgets/DBGrid.h"
#include "sqlreports/windows/fDowolnyRaport.h"
#include "tests/support/typing/Typing.h"
#include "ui/fWyborRekordu.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace sqlreportstest {
namespace {

using sqlreports::TfmDowolnyRaport;

class SqlReportWindow : public SqlReportsTest {
protected:
    TfmDowolnyRaport* openWindow() {
        core::g().DictionaryTable = QStringLiteral("W1");
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmDowolnyRaport")));
        typing::settle();
        return TfmDowolnyRaport::instance();
    }
    // The choice of the report numbered lp in the record chooser.
    static core::ScriptedInteraction::ModalScript chooseReport(int lp) {
        return typing::inDialog([lp](QDialog& d) {
            auto& chooser = static_cast<ui::TfmWyborRekordu&>(d);
            ASSERT_TRUE(chooser.DBGrid1()->dataSet()->locate(QStringLiteral("LP"), {fb::Value(lp)}));
            typing::enter(chooser.DBGrid1()->view());
        });
    }
    void TearDown() override {
        if (TfmDowolnyRaport* w = TfmDowolnyRaport::instance()) w->close();
        typing::settle();
        SqlReportsTest::TearDown();
    }
};

TEST_F(SqlReportWindow, AChosenReportShowsItsRowsWithTheirLooksAndExportsThem) {
    const int key = addDefinition(
        QStringLiteral("W1"), 1, QStringLiteral("Raport dla :TEKST"),
        QStringLiteral(
            "select 1 as lp, cast(:TEKST as varchar(20)) as nazwa, 2 as tkolor, 5 as tkolort, 1 as tsum "
            "from rdb$database"));
    setColumn(key, QStringLiteral("PROPERTY"), QStringLiteral("NAZWA,Kontrahent;Nazwa,250,255;0,1"));
    addDefinition(QStringLiteral("W1"), 2, QStringLiteral("Drugi"),
                  QStringLiteral("select 2 from rdb$database"));
    TfmDowolnyRaport* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Raporty definiowane  SQL"));

    ui().answerModal(chooseReport(1));
    ui().answerInput(QStringLiteral("Mąka"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista raportów"), w));
    EXPECT_EQ(w->titleLabel()->text(), QStringLiteral("Raport dla Mąka"));
    widgets::DBGrid* grid = w->DBGrid1();
    QStringList visible;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).visible) visible << grid->column(c).fieldName.toUpper();
    EXPECT_EQ(visible, (QStringList{"LP", "NAZWA"}));
    const int nazwa = grid->model()->columnOfField(QStringLiteral("NAZWA"));
    EXPECT_EQ(grid->column(nazwa).title, QStringLiteral("Kontrahent\nNazwa"));
    EXPECT_EQ(grid->column(nazwa).width, 250);
    EXPECT_EQ(grid->column(nazwa).color, QColor(Qt::red));
    EXPECT_EQ(grid->model()->index(0, nazwa).data().toString().trimmed(), QStringLiteral("Mąka"));
    // TSUM marks a subtotal row: bold in the subtotal colour; the row's background comes from TKOLORT.
    EXPECT_TRUE(w->rowBold(0));
    EXPECT_EQ(w->rowTextColor(0), core::ColorFromCode(13));
    EXPECT_EQ(w->rowBackground(0), core::ColorFromCode(5));
    EXPECT_EQ(core::g().PickResult, QString());

    QString exportName;
    ui().answerModal([&](QDialog&) {
        exportName = core::g().ExportFileName;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Eksport do pliku"), w));
    EXPECT_EQ(exportName, QStringLiteral("Raport.xls"));

    // A cancelled prompt leaves nothing of the previous result.
    ui().answerModal(chooseReport(1));
    ui().answerInput(std::nullopt);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Lista raportów"), w));
    EXPECT_FALSE(w->result().dataSet().active());
    EXPECT_TRUE(w->titleLabel()->text().isEmpty());

    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zamknij"), w));
    typing::settle();
    EXPECT_EQ(TfmDowolnyRaport::instance(), nullptr);
}

TEST_F(SqlReportWindow, AnOperatorWhoIsNoAdministratorOnlyRunsAndReads) {
    addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Cudzy"),
                  QStringLiteral("select 1 from rdb$database"), QStringLiteral(";5;"));
    core::g().IsAdministrator = false;
    core::g().UserId = 7;
    TfmDowolnyRaport* w = openWindow();
    ASSERT_NE(w, nullptr);
    for (const char* hidden : {"btnNowy", "btnKasuj", "btnOperator", "btnProcedury"})
        EXPECT_FALSE(w->findChild<QPushButton*>(QString::fromLatin1(hidden))->isVisibleTo(w)) << hidden;
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnPopraw"))->isEnabled());
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Definicja raportu"), w));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnView"))->isEnabled());
    EXPECT_EQ(w->definitions().active() ? rowsOf(w->definitions()).size() : 0, 0); // not his
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Wyniki"), w));
    w->close();
    typing::settle();

    core::setProfileOption(QStringLiteral("HidesSqlReportDefinitionTab"), true);
    w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->tabs()->isTabVisible(1));
}

} // namespace
} // namespace sqlreportstest
