// The cash register browser, offscreen with scripted dialogs.

#include "cash/windows/fViewKasa.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "tests/cash/printouts/RegisterBrowsingFixture.h"
#include "ui/fWyborL.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace cashtest {
namespace {

// Opens the cash register browser over three ledger rows and checks what it lists, which tools it
// offers and what it passes to the windows it opens. The fixture picks the register and its kind
// through the globals before a test calls Pokaz(), because the window takes its starting state
// from there. Buttons are then clicked with dialog replies already queued, and the results are
// read from the labels, the grid and the dataset behind it. Globals and the shared lookup module
// are put back after each test.
class ViewKasaWindow : public RegisterBrowsingTest {
protected:
    void SetUp() override {
        RegisterBrowsingTest::SetUp();
        // A fatal failure in the base set-up returns only from that method, so it is checked here
        // before rows are added to a fixture that is not ready.
        if (HasFatalFailure()) return;
        // The three rows are entered out of order, and their dates and numbers disagree: by day
        // they run KW/1, KP/3, KP/2, by lp KW/1, KP/2, KP/3. A list in the wrong order therefore
        // shows at once.
        ledger({.lp = 2,
                .day = 5,
                .nrDok = "KP/2",
                .konto = "201-1",
                .ma = "30",
                .kod = 7,
                .numfak = "FV/1",
                .text = QStringLiteral("Wpłata FV/1"),
                .paidDay = 5});
        ledger({.lp = 1, .day = 3, .symbol = "KW", .nrDok = "KW/1", .konto = "234", .wn = "12"});
        ledger({.lp = 3, .day = 4, .nrDok = "KP/3", .konto = "100", .wn = "9"});
        core::g().ActiveRegister = QStringLiteral("1");
        core::g().RegisterKind = QStringLiteral("K");
        md_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        masterdata::setDmFBKartoteki(md_.get());
    }
    // The window is closed and its deferred delete carried out before the lookup module goes, so
    // it does not outlive the module it may use. The administrator flag is global and would
    // otherwise carry over to the next test.
    void TearDown() override {
        if (cash::TfmViewKasa* w = cash::TfmViewKasa::instance()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::ResetMenuWindows();
        core::g().IsAdministrator = false;
        masterdata::setDmFBKartoteki(nullptr);
        md_.reset();
        RegisterBrowsingTest::TearDown();
    }
    std::unique_ptr<masterdata::TdmFBKartoteki> md_;
    // Reads a field from every row in the current order and leaves the dataset past its last row;
    // a caller that needs a current row has to locate it afterwards.
    static QStringList column(data::DataSet& ds, const char* field) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QString::fromLatin1(field)).toString().trimmed();
        return out;
    }
};

TEST_F(ViewKasaWindow, ListsTheRegistersMonthWithItsTools) {
    // The administrator flag and the export option are set before the window opens, as they decide
    // which tools it shows.
    core::g().IsAdministrator = true;
    core::setProfileOption("ExportsCashToDosProgram", true);
    QStringList opened;
    core::SetMenuWindow(QStringLiteral("TfmDokNieBil"), [&opened](const QVariantList& args) {
        opened << QStringLiteral("TfmDokNieBil ") + args.value(0).toString();
    });
    core::SetMenuWindow(QStringLiteral("TfmKontoV"), [&opened](const QVariantList&) {
        opened << QStringLiteral("TfmKontoV ") + core::g().HistoryAccount;
    });
    // Registered with an empty handler, so the window counts as unavailable and its button is
    // disabled, unlike those of the entries with a handler.
    core::SetMenuWindow(QStringLiteral("TfmSumy4i5"), {});
    core::SetMenuWindow(QStringLiteral("TfmWydrRejNota"), [&opened](const QVariantList&) {
        opened << QStringLiteral("TfmWydrRejNota ") + core::g().ActiveRegister + u'|' +
                      core::g().RegisterKind + u'|' + core::g().FormCommand;
    });
    // Left over on purpose from another window: the printout handler below must find the command
    // empty, so the browser has to clear it.
    core::g().FormCommand = QStringLiteral("WREJFK");
    cash::TfmViewKasa* w = cash::TfmViewKasa::Pokaz();
    ASSERT_NE(w, nullptr);
    // A second call returns the window already open and makes no other.
    EXPECT_EQ(cash::TfmViewKasa::Pokaz(), w);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("PRZEGLADANIE DANYCH W REJESTRZE KASOWYM")));
    EXPECT_EQ(w->btnRej()->text(), QStringLiteral("1"));
    EXPECT_EQ(w->registerLabel()->text(), QStringLiteral("Kasa 1"));
    EXPECT_EQ(column(w->rows(), "NR_DOK"), (QStringList{"KW/1", "KP/3", "KP/2"}));
    QStringList titles;
    for (int c = 0; c < w->grid()->columnCount(); ++c)
        titles << w->grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"DATA", "NR RAPORTU", "S.DOK", "NR DOK", "LP", "KONTO", "KWOTA_WN",
                                   "KWOTA_MA", "Nr faktury", "KOD", "DD", "DATA ZAPLATY", "OPERATOR"}));
    EXPECT_TRUE(w->btnRenumKp()->isVisibleTo(w));
    EXPECT_TRUE(w->dosExportAction()->isVisible());
    EXPECT_TRUE(w->btnNiebil()->isEnabled());
    EXPECT_FALSE(w->btnBilans()->isEnabled());
    EXPECT_TRUE(w->btnWydruk()->isEnabled());

    // The fields above the grid follow the row.
    w->rows().locate(QStringLiteral("NR_DOK"), {QStringLiteral("KP/2")});
    EXPECT_EQ(w->rowText()->text(), QStringLiteral("Wpłata FV/1"));
    w->btnNiebil()->click();
    w->historyAction()->trigger();
    w->btnWydruk()->click();
    // The handlers ran in the order of the clicks. The history received account 201-1 of the
    // current row, and the printout received register 1, kind K and an empty command.
    EXPECT_EQ(opened, (QStringList{"TfmDokNieBil KASA", "TfmKontoV 201-1", "TfmWydrRejNota 1|K|"}));
}

TEST_F(ViewKasaWindow, OrdinaryUsersSeeTheRegisterNameOnceTheyChooseOne) {
    core::g().IsAdministrator = false;
    // Stored before the window opens; under this setting a user who is no administrator does not
    // get the renumbering button.
    core::ParamStore().WriteValue(QStringLiteral("MetodaNrKpKw"), 2, core::KindInteger, core::ScopeGlobal);
    cash::TfmViewKasa* w = cash::TfmViewKasa::Pokaz();
    EXPECT_EQ(w->registerLabel()->text(), QStringLiteral("REJESTR KASOWY"));
    EXPECT_FALSE(w->btnRenumKp()->isVisibleTo(w));
    EXPECT_FALSE(w->dosExportAction()->isVisible());

    // A cancelled choice changes nothing.
    ui().answerModal([](QDialog&) { return int(QDialog::Rejected); });
    w->btnRej()->click();
    EXPECT_EQ(w->registerLabel()->text(), QStringLiteral("REJESTR KASOWY"));
    EXPECT_EQ(w->rows().recordCount(), 3);

    // The cast relies on the register chooser being the dialog that opens. Choose() closes it, and
    // its own result is handed back as the reply.
    ui().answerModal([](QDialog& d) {
        auto& choice = static_cast<ui::TfmWyborZlisty&>(d);
        choice.JumpTo(QStringLiteral("3"));
        choice.Choose();
        return d.result();
    });
    w->btnRej()->click();
    EXPECT_EQ(w->btnRej()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->registerLabel()->text(), QStringLiteral("Kasa"));
    // The three rows belong to register 1, so an empty list shows that the rows were read again
    // for register 3.
    EXPECT_EQ(w->rows().recordCount(), 0);
}

TEST_F(ViewKasaWindow, SortsByAClickedTitleAndExportsUnderItsName) {
    cash::TfmViewKasa* w = cash::TfmViewKasa::Pokaz();
    // The column is looked up by its field name, so the test does not depend on its position; -1
    // means it was not found.
    int lp = -1;
    for (int c = 0; c < w->grid()->columnCount(); ++c)
        if (w->grid()->column(c).fieldName == QStringLiteral("LP_REJ")) lp = c;
    ASSERT_GE(lp, 0);
    // The header's signal is sent directly in place of a mouse click. The first one sorts upwards,
    // the second on the same title turns the order round.
    emit w->grid()->view()->horizontalHeader()->sectionClicked(lp);
    EXPECT_EQ(column(w->rows(), "LP_REJ"), (QStringList{"1", "2", "3"}));
    emit w->grid()->view()->horizontalHeader()->sectionClicked(lp);
    EXPECT_EQ(column(w->rows(), "LP_REJ"), (QStringList{"3", "2", "1"}));

    QString offered;
    // Notes the file name the export dialog proposes and then cancels, after which no export name
    // may remain in the globals.
    ui().answerModal([&offered](QDialog& d) {
        offered = static_cast<ui::TfmNowyXLS&>(d).edPlik()->text();
        return int(QDialog::Rejected);
    });
    w->btnXls()->click();
    EXPECT_EQ(offered, QStringLiteral("kasa.xls"));
    EXPECT_TRUE(core::g().ExportFileName.isEmpty());
}

TEST_F(ViewKasaWindow, RenumberingReopensTheRows) {
    core::g().IsAdministrator = true;
    cash::TfmViewKasa* w = cash::TfmViewKasa::Pokaz();
    // The symbol and then the confirmation are queued in the order the renumbering asks for them.
    pickSymbol(QStringLiteral("KP"));
    ui().answer(core::Answer::Yes);
    w->btnRenumKp()->click();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Koniec")});
    // Numbers follow the date: KP/3 of day 4 becomes KP/1, and KP/2 of day 5 stays KP/2. KW/1 has
    // another symbol and is left alone.
    EXPECT_EQ(column(w->rows(), "NR_DOK"), (QStringList{"KW/1", "KP/1", "KP/2"}));
}

} // namespace
} // namespace cashtest
