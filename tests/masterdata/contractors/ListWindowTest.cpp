// The contractor list window: opening and raising, the operator's columns,
// the filter box, the quick search, inactive contractors, the typed
// condition of the configuration, and its menu item.
#include "tests/masterdata/contractors/ContractorListFixture.h"

#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "core/writer/dZapis.h"
#include "masterdata/ContractorList.h"
#include "masterdata/windows/fKontrahent.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace cltest;

namespace {

QStringList fieldNames(const data::DataSet& ds) {
    QStringList names;
    for (int i = 0; i < ds.fieldCount(); ++i)
        names << ds.field(i).name.toUpper();
    return names;
}

void enter(QLineEdit* box, const QString& text) {
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

class ListWindow : public ContractorListTest {
protected:
    void SetUp() override {
        ContractorListTest::SetUp();
        addContractor(101, QStringLiteral("ALFA"), QStringLiteral("Alfa Handel"),
                      QStringLiteral("525-000-11-22"));
        addContractor(102, QStringLiteral("OBRIEN"), QStringLiteral("O'Brien i wspólnicy"),
                      QStringLiteral("7010020030"));
        addContractor(103, QStringLiteral("STARY"), QStringLiteral("Stary Alfa"),
                      QStringLiteral("111-222-33-44"), 1);
        addContractor(250, QStringLiteral("GAMMA"), QStringLiteral("Gamma"), QStringLiteral("999-888-77-66"));
    }
    data::DataSet& list() { return md().IBQueryKartod(); }
};

// A second call only raises the window and takes the call's mode: the search
// value and the rows stay as they were.
TEST_F(ListWindow, ASecondCallOnlyRaisesTheWindowAndChangesTheCallMode) {
    masterdata::TfmKontrahent& first = openList({}, {}, QStringLiteral("1"));
    EXPECT_EQ(codes(list()), (QList<int>{101, 102, 250}));
    masterdata::TfmKontrahent& second =
        openList(QStringLiteral("GAMMA"), QStringLiteral("NAZWA"), QStringLiteral("2"));
    EXPECT_EQ(&first, &second);
    const masterdata::ContractorListState& s = masterdata::ContractorList();
    EXPECT_EQ(s.CallMode, QStringLiteral("2"));
    EXPECT_EQ(s.Mode, QStringLiteral("1"));
    EXPECT_EQ(s.KeyField, QStringLiteral("KOD"));
    EXPECT_TRUE(s.Filter.isEmpty());
    EXPECT_EQ(codes(list()), (QList<int>{101, 102, 250}));
}

// The operator's stored choice decides the columns; without one the default columns come back.
TEST_F(ListWindow, TheOperatorsChosenColumnsOrTheDefaultOnes) {
    writer().SaveTextLine(masterdata::ChosenFieldsTextNumber(core::g().UserId), 0, 0, QString(),
                          QStringLiteral(",NIP,NAZWA,"));
    openList();
    EXPECT_EQ(fieldNames(list()),
              (QStringList{"KOD", "NIP", "NAZWA", "NIEAKTYWNY", "BLOKADA", "DATA_WPR", "STATUS_VAT"}));
    delete masterdata::TfmKontrahent::instance();

    writer().SaveTextLine(masterdata::ChosenFieldsTextNumber(core::g().UserId), 0, 0, QString(), QString());
    openList();
    const QStringList defaults = fieldNames(list());
    EXPECT_EQ(defaults.mid(0, 5), (QStringList{"KOD", "NIP", "NAZWA_SKR", "NAZWA", "NAZWA2"}));
    EXPECT_TRUE(defaults.contains(QStringLiteral("PLATNIK")));
    EXPECT_EQ(defaults.count(QStringLiteral("STATUS_VAT")), 1);
    EXPECT_EQ(defaults.count(QStringLiteral("BLOKADA")), 1);
}

// The NIP column filters by the codes the server finds for the tax number;
// none found gives an empty list. Other columns compare the typed value bound.
TEST_F(ListWindow, TheFilterBoxByTaxNumberAndByOtherColumns) {
    masterdata::TfmKontrahent& w = openList();
    struct Case {
        const char* column;
        const char* text;
        QList<int> rows;
    };
    const Case cases[] = {
        {"NIP", "5250001122", {101}}, {"NIP", "000-000-00-00", {}}, {"NAZWA", "alfa", {101}},
        {"NAZWA", "o'brien", {102}},  {"KOD", "250", {250}},        {"NAZWA", "", {101, 102, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        ASSERT_TRUE(w.DBGrid1()->setSelectedField(QString::fromLatin1(c.column)));
        enter(w.edFiltr(), QString::fromUtf8(c.text));
        EXPECT_EQ(codes(list()), c.rows);
        EXPECT_EQ(w.DBGrid1()->selectedField().toUpper(), QString::fromLatin1(c.column));
    }
    EXPECT_EQ(masterdata::ContractorList().Filter.filter.condition, QString());
    ASSERT_TRUE(w.DBGrid1()->setSelectedField(QStringLiteral("NIP")));
    enter(w.edFiltr(), QStringLiteral("000-000-00-00"));
    EXPECT_EQ(masterdata::ContractorList().Filter.filter.condition, QStringLiteral("kod=-9999"));
}

// The quick search: a code, "+" and a tax number, a word (apostrophes
// included) offered for picking; an inactive contractor's code is refused.
TEST_F(ListWindow, TheQuickSearchFindsByCodeTaxNumberAndName) {
    masterdata::TfmKontrahent& w = openList();
    struct Case {
        const char* text;
        bool picks;           // a pick list is offered (and its first row taken)
        QStringList offered;  // the NAZWA of its rows
        int positioned;       // the list's row afterwards
        const char* boxAfter; // the quick search box afterwards
        const char* message;
    };
    const Case cases[] = {
        {"250", false, {}, 250, "250", nullptr},
        {"+5250001122", true, {"Alfa Handel"}, 101, "101", nullptr},
        {"alfa", true, {"Alfa Handel", "Stary Alfa"}, 101, "101", nullptr},
        {"O'Brien", true, {"O'Brien i wspólnicy"}, 102, "102", nullptr},
        {"103", false, {}, 101, "103", "Kontrahent 103\nStary Alfa\nJest nieaktwny!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui().clear();
        list().first();
        QStringList offered;
        // Look at the pick list's rows in the dialog, and take the first.
        if (c.picks) {
            ui().answerModal([&](QDialog& d) {
                auto* grid = d.findChild<widgets::DBGrid*>();
                EXPECT_NE(grid, nullptr);
                if (grid && grid->dataSet()) {
                    data::DataSet& ds = *grid->dataSet();
                    for (ds.first(); !ds.eof(); ds.next())
                        offered << ds.value(QStringLiteral("NAZWA")).toString();
                    ds.first();
                }
                return int(QDialog::Accepted);
            });
        }
        enter(w.edSzukaj(), QString::fromUtf8(c.text));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(current(list()), c.positioned);
        EXPECT_EQ(w.edSzukaj()->text(), QString::fromUtf8(c.boxAfter));
        EXPECT_EQ(ui().messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(ui().pendingReplies(), 0);
    }
}

// Unticking "Ukryj nieaktywnych" brings the inactive contractors in, in red.
TEST_F(ListWindow, InactiveContractorsShowInRedWhenNotHidden) {
    masterdata::TfmKontrahent& w = openList();
    EXPECT_EQ(codes(list()), (QList<int>{101, 102, 250}));
    w.cbUkryj()->click();
    EXPECT_EQ(codes(list()), (QList<int>{101, 102, 103, 250}));
    widgets::DataSetModel* m = w.DBGrid1()->model();
    for (int row = 0; row < 4; ++row) {
        const QVariant colour = m->data(m->index(row, 0), Qt::ForegroundRole);
        if (row == 2)
            EXPECT_EQ(colour.value<QColor>(), QColor(Qt::red));
        else
            EXPECT_NE(colour.value<QColor>(), QColor(Qt::red));
    }
}

// The colour legend under the list: blocked orders always, the unblocked
// unless the installation hides it, the refused insurance where it is marked.
TEST_F(ListWindow, TheColourLegendFollowsTheInstallation) {
    struct Case {
        bool hidesUnblocked;
        bool marksRefused;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.hidesUnblocked) + std::to_string(c.marksRefused));
        core::setProfileOption(QStringLiteral("HidesUnblockedLegend"), c.hidesUnblocked);
        core::setProfileOption(QStringLiteral("MarksRefusedInsurance"), c.marksRefused);
        masterdata::TfmKontrahent& w = openList();
        auto shown = [&](const char* name) {
            auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
            return l && !l->isHidden();
        };
        EXPECT_TRUE(shown("lbBlokZamowien"));
        EXPECT_EQ(shown("lbOdblokowany"), !c.hidesUnblocked);
        EXPECT_EQ(shown("lbOdmowione"), c.marksRefused);
        delete masterdata::TfmKontrahent::instance();
    }
    core::clearProfileOverrides();
}

// The key column's title is aqua and the others keep the button face; a click
// on a title sorts by that column, which then is the key, painted in the info
// colour while the other columns turn white.
TEST_F(ListWindow, TheKeyColumnsTitleAndTheSortedColumnAreColoured) {
    masterdata::TfmKontrahent& w = openList();
    widgets::DataSetModel* m = w.DBGrid1()->model();
    const int kod = m->columnOfField(QStringLiteral("KOD"));
    const int nazwa = m->columnOfField(QStringLiteral("NAZWA"));
    ASSERT_GE(kod, 0);
    ASSERT_GE(nazwa, 0);
    const auto title = [&](int col) {
        return m->headerData(col, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color();
    };
    const auto cell = [&](int col) { return m->data(m->index(0, col), Qt::BackgroundRole).value<QColor>(); };
    const QColor buttonFace = w.DBGrid1()->palette().color(QPalette::Button);
    EXPECT_EQ(title(kod), QColor(Qt::cyan));
    EXPECT_EQ(title(nazwa), buttonFace);

    w.SortBy(nazwa);
    EXPECT_EQ(masterdata::ContractorList().KeyField.toUpper(), QStringLiteral("NAZWA"));
    EXPECT_EQ(codes(list()), (QList<int>{101, 250, 102}));
    EXPECT_EQ(title(nazwa), QColor(Qt::cyan));
    EXPECT_EQ(title(kod), buttonFace);
    EXPECT_EQ(cell(nazwa), QColor(255, 255, 225));
    EXPECT_EQ(cell(kod), QColor(Qt::white));
}

// A condition typed into the configuration runs read-only and is logged
// whole; a wrong one shows "Źle wpisany warunek" and the unfiltered list.
TEST_F(ListWindow, TheTypedConditionIsCheckedLoggedAndReadOnly) {
    masterdata::TfmKontrahent& w = openList();
    struct Case {
        QString typed;
        bool refused;
        QList<int> rows;
    };
    const QString longOne = QStringLiteral("KOD IN (101, 250) AND NAZWA <> '") + QString(120, u'x') + u'\'';
    const Case cases[] = {
        {longOne, false, {101, 250}},
        {QStringLiteral("KOD="), true, {101, 102, 103, 250}},
        {QStringLiteral("UPDATE KARTOD SET NAZWA='X'"), true, {101, 102, 103, 250}},
        {QStringLiteral("1=1) OR (UPDATE KARTOD SET NAZWA='X'"), true, {101, 102, 103, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui().clear();
        exec(QStringLiteral("DELETE FROM COROBIL"));
        w.MemoWarunek()->setPlainText(c.typed);
        w.button("btnPokazWyniki")->click();
        EXPECT_EQ(ui().messages().contains(QStringLiteral("Źle wpisany warunek")), c.refused);
        EXPECT_EQ(codes(list()), c.rows);
        QString logged;
        for (const fb::Value& v : fb::readColumn(
                 dm().IBDatabaseZORV(),
                 QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA='WARUNEK KARTOD' ORDER BY KIEDY")))
            logged += v.toString();
        EXPECT_TRUE(logged.contains(c.typed)) << logged.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KARTOD WHERE NAZWA='X'")).toInt(), 0);
}

// Printing chosen groups asks for them under its own caption; cancelling the
// choice prints nothing.
TEST_F(ListWindow, PrintingChosenGroupsAsksUnderItsCaptionAndStopsOnCancel) {
    masterdata::TfmKontrahent& w = openList();
    w.rbWybraneGrupy()->setChecked(true);
    ui().clear();
    w.Print();
    QStringList modalTitles;
    for (const auto& e : ui().log())
        if (e.kind == core::ScriptedInteraction::Kind::Modal) modalTitles << e.caption;
    EXPECT_EQ(modalTitles, QStringList{QStringLiteral("Dokonaj wyboru grup kontrahentów")});
    EXPECT_TRUE(core::g().InfoMessage.isEmpty());
    EXPECT_EQ(codes(list()), (QList<int>{101, 102, 250}));
}

// The main menu's item is enabled and opens the list in browse mode.
TEST_F(ListWindow, TheMenuItemOpensTheList) {
    core::g().UserLogin = core::g().DbUserName = QStringLiteral("SYSDBA");
    core::TDM rights(dm());
    core::setDM(&rights);
    {
        core::TfmGlMenu menu;
        menu.show();
        QAction* item = menu.itemAt({"KONFI&GURACJA", "Wykazy", "Wykaz kontrahentów"});
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        ASSERT_NE(masterdata::TfmKontrahent::instance(), nullptr);
        EXPECT_EQ(masterdata::ContractorList().Mode, QStringLiteral("1"));
        EXPECT_EQ(codes(list()), (QList<int>{101, 102, 250}));
        delete masterdata::TfmKontrahent::instance();
    }
    core::setDM(nullptr);
}

} // namespace
