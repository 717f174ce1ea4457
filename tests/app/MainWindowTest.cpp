// The main window: the menu cut down by rights and options, the active-month
// button, the commands' modes handed to the windows they open, the
// password-age check, and closing with the geometry kept per user.
#include "app/fGlMenu.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/TestDb.h"
#include "ui/FDoWyboru.h"
#include "ui/fViewQuery.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using core::g;

// Fixture for tests that drive the real main window against the test database. A test first sets
// the user, globals, parameters and profile options, then calls open(), which builds the window
// from them; a change made afterwards needs another open() before menu visibility can be expected
// to follow it. Dialogs and questions are answered by replies queued in ui() before the command is
// triggered, and windows opened by commands are replaced by handlers registered with
// SetMenuWindow.
class MainWindow : public testsupport::DbTest {
protected:
    // The base fixture comes first because the parameter store and the globals are changed on top
    // of what it prepares. ActiveMonth is written month first and then year, so "012023" is
    // January 2023.
    void SetUp() override {
        DbTest::SetUp();
        core::ParamStore().StationNumber = 1;
        g().ActiveMonth = QStringLiteral("012023");
        asAdministrator();
    }
    // The order matters. The window goes while the rights module it was opened with still exists,
    // and the global pointer is cleared before that module is deleted, so it never points at a
    // dead object. Resetting the menu windows drops handlers that hold references to local
    // variables of the finished test body. The base class takes down its part last.
    void TearDown() override {
        window_.reset();
        core::setDM(nullptr);
        rights_.reset();
        core::ResetMenuWindows();
        DbTest::TearDown();
    }

    // Works through the globals alone: no MYUSERS row is written, and the user id is 0. A test
    // that needs a stored user, for example for the password date, uses asOperator() instead.
    void asAdministrator() {
        g().UserLogin = g().DbUserName = QStringLiteral("SYSDBA");
        g().UserId = 0;
        g().IsAdministrator = true;
    }
    // An operator's row with the given rights (NPRAWO 1); he is the logged user.
    int asOperator(const QString& login, bool administrator, const QStringList& rights = {}) {
        // The user row and all his rights go into one transaction, committed before the globals
        // name him, so a window opened afterwards finds the complete set.
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql(
            QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, IMIE, USRADMIN, FK, KOMUNIKAT, "
                           "DATAHAS) VALUES (GEN_ID(GEN_IDUZ, 1), 0, :L, 'Nowak', 'Anna', :A, 1, 0, :D) "
                           "RETURNING IDUZ"));
        q.setParam(QStringLiteral("L"), login);
        q.setParam(QStringLiteral("A"), administrator ? 1 : 0);
        // The password date is today, so the operator starts with a password that has not expired;
        // the password test moves this date itself.
        q.setParam(QStringLiteral("D"), QDate::currentDate());
        q.execute();
        // The key comes from the generator and is handed back by RETURNING, so it has to be read
        // before the query is unprepared. The rights rows below refer to it, and the caller gets
        // it as the result.
        const int id = static_cast<int>(q.field(0).toInt());
        q.unprepare();
        for (const QString& right : rights) {
            // One row per right, with the right's code, such as P_1000, in IDPRAWA. The statement
            // text is set again each time because unprepare() ended the previous round.
            q.setSql(
                QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) "
                               "VALUES (:H, 2, GEN_ID(GNKL_PRAWA_USER, 1), :ID, 1, '*')"));
            q.setParam(QStringLiteral("H"), id);
            q.setParam(QStringLiteral("ID"), right);
            q.execute();
            q.unprepare();
        }
        tr.commit();
        g().UserLogin = g().DbUserName = login;
        g().UserId = id;
        g().IsAdministrator = administrator;
        return id;
    }
    // Builds a new rights module and a new window for the user now in the globals, so
    // asAdministrator() or asOperator() must come before it. The fixture owns the window: the
    // returned reference, and any QAction taken from it, is dead after the next open().
    core::TfmGlMenu& open() {
        window_.reset();
        core::setDM(nullptr);
        // The assignment deletes the previous module only after the new one is constructed.
        // Clearing the global pointer beforehand keeps it from naming the old module during that
        // change.
        rights_ = std::make_unique<core::TDM>(dm());
        core::setDM(rights_.get());
        window_ = std::make_unique<core::TfmGlMenu>();
        window_->show();
        return *window_;
    }
    // Captions are returned in menu bar order and with their "&" mnemonics, so comparisons with
    // this list check the order as well as the set.
    QStringList visibleMenus() const {
        QStringList shown;
        for (QAction* a : window_->menuGl()->actions())
            if (a->isVisible()) shown << a->text();
        return shown;
    }
    // Looks the item up by its caption alone, without a path. A caption that is not in the menu
    // fails the test here and then returns false, so a mistyped name cannot pass as an item that
    // is expected to be hidden. The answer is the action's own flag, whether or not the menu above
    // it is shown.
    bool shown(const char* caption) const {
        QAction* a = window_->item(QString::fromUtf8(caption));
        EXPECT_NE(a, nullptr) << caption;
        return a && a->isVisible();
    }
    // Writes a program-wide parameter in the "FK" section. The kind defaults to integer, so
    // callers with a yes/no value pass KindBoolean explicitly.
    void setGlobal(const char* name, const QVariant& value, int kind = core::KindInteger) {
        core::ParamStore().WriteGlobalValue(QString::fromLatin1(name), QStringLiteral("FK"), value, kind);
    }

    // Declared before the window so that, with members destroyed in reverse order, the window is
    // deleted first even if TearDown() did not get that far.
    std::unique_ptr<core::TDM> rights_;
    std::unique_ptr<core::TfmGlMenu> window_;
};

// The full menu bar from left to right. The administrator must see exactly this list, and the
// shorter lists in the tests keep the same order.
const QStringList kAllMenus = {"KONFI&GURACJA", "&DANE",     "&WYDRUKI", "D&ODATEK", "&KASA",
                               "W&INDYKACJE",   "&PRZELEWY", "PO&MOC",   "KO&NIEC"};

// Each case logs in a user, opens a new window and compares the whole menu bar, then a choice of
// single items. The operator with some rights shows the levels at work: P_1000 and its sub-rights
// bring up the configuration menu and "Wykaz kontrahentów", while "Wykaz kont" stays hidden
// although it belongs to a visible menu.
TEST_F(MainWindow, TheMenuFollowsRightsAndTheAdministratorFlag) {
    struct Case {
        const char* name;
        bool administrator;
        QStringList rights;
        int privateChanges; // "HaslaPrywatne"
        QStringList menus;
        std::vector<std::pair<const char*, bool>> items;
    } cases[] = {
        {"administrator",
         true,
         {},
         0,
         kAllMenus,
         {{"Zmiana hasła dostępu", true},
          {"Wykaz operatorów programu", true},
          {"Serwis SQL", true},
          {"Porównanie : REJZAK-WINDYKCJE", false},
          {"Płatności transferowe", false},
          {"Wykaz tras (akwizytorzy)", false},
          {"Raport dekretowania faktur", false},
          {"Zestawienia do bonusów", false},
          // Only those given the right see the data-warehouse accounts.
          {"KONTA HURTOWNI DANYCH,DAVUZ", false}}},
        {"operator without rights",
         false,
         {},
         0,
         {"PO&MOC", "KO&NIEC"},
         {{"Zmiana hasła dostępu", false}, {"KONTA HURTOWNI DANYCH,DAVUZ", false}}},
        {"operator with some rights",
         false,
         {"P_1000", "P_1100", "P_1110", "P_1190", "P_4000", "P_4310", "P_6000", "P_6300", "P_6344"},
         0,
         {"KONFI&GURACJA", "D&ODATEK", "W&INDYKACJE", "PO&MOC", "KO&NIEC"},
         {{"KONTA HURTOWNI DANYCH,DAVUZ", true},
          {"Porównanie salda FK-WINDYKACJE", false},
          {"Wykaz kontrahentów", true},
          {"Wykaz kont", false},
          {"Wykaz tras (akwizytorzy)", true},
          // items without a number keep the layout's visibility
          {"Grupy asortymentowe", true},
          {"Symbole walut", true},
          {"Porównanie : REJZAK-WINDYKCJE", true},
          {"Zestawienia do bonusów", false},
          {"Zestawienie różnic kursowych", true},
          {"Wykaz operatorów programu", false},
          {"Serwis SQL", false},
          {"Zmiana hasła dostępu", false},
          {"Parametry - ustawienia", false}}},
        {"operator allowed his own data",
         false,
         {"P_1000"},
         1,
         {"KONFI&GURACJA", "PO&MOC", "KO&NIEC"},
         {{"Zmiana hasła dostępu", true}, {"Parametry indywidualne", true}}},
    };
    // Numbers the operators OPER1 to OPER3, because the rows of earlier cases stay in the database
    // for the length of the test and each login needs its own rights.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written in every case, also as 0, so that the value of one case does not reach the next.
        // With 1 an operator who has just P_1000 gets the password change and his own parameters.
        setGlobal("HaslaPrywatne", c.privateChanges);
        if (c.administrator)
            asAdministrator();
        else
            asOperator(QStringLiteral("OPER%1").arg(++n), false, c.rights);
        open();
        EXPECT_EQ(visibleMenus(), c.menus);
        for (const auto& [caption, visible] : c.items)
            EXPECT_EQ(shown(caption), visible) << caption;
    }
}

TEST_F(MainWindow, WhatTheServerAdministratorsNameOnceDecidedFollowsTheFlag) {
    // The old-data import is offered to administrators when its marker file exists.
    QFile marker(core::ParamStore().ProgramDir() + QStringLiteral("ImpDane.dat"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // An old date in WERSJA is the condition for the warning in Memo1. It is the same for both
    // cases, so the difference between them comes from the user.
    exec(QStringLiteral("UPDATE WERSJA SET DATA = '2020-01-01'"));
    struct Case {
        const char* login;
        bool administrator;
        bool importShown;
        bool oldDatabaseWarning;
    } cases[] = {
        {"SZEF", true, true, false}, {"SYSDBA", false, false, true}, // a name alone gives no powers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        // Names and flags are crossed on purpose: SZEF has the administrator flag, SYSDBA does
        // not. Both get the same two rights, so neither the rights nor the name can explain why
        // only SZEF is offered the import.
        asOperator(QString::fromLatin1(c.login), c.administrator, {"P_1000", "P_1400"});
        core::TfmGlMenu& w = open();
        EXPECT_EQ(shown("Przejęcie danych z wersji DOS"), c.importShown);
        // isVisibleTo() asks whether the memo would be seen if the main window were shown, so the
        // result does not depend on the window's own state on the screen.
        EXPECT_EQ(w.Memo1()->isVisibleTo(&w), c.oldDatabaseWarning);
    }
}

// Runs as the administrator set by SetUp(), so missing rights cannot be what hides an item; the
// profile option is the single thing that changes between cases.
TEST_F(MainWindow, OptionsShowAndHideTheirItems) {
    struct Case {
        const char* option;
        bool on;
        std::vector<std::pair<const char*, bool>> items;
    } cases[] = {
        {"OffersVatUeDeclarations", false, {{"Deklaracja VAT-UE", false}, {"Deklaracja VAT- 27", false}}},
        {"OffersVatUeDeclarations", true, {{"Deklaracja VAT-UE", true}, {"Deklaracja VAT- 27", true}}},
        {"UsesCostAccruals", false, {{"Rozliczenie międzyokresowe kosztów (RMK)", false}}},
        {"OffersEppImport", true, {{"Import danych (EPP)", true}}},
        {"OffersDosSettlementImport", false, {{"Zestawienie not potrąceniowych", false}}},
        {"OffersDosSettlementImport",
         true,
         {{"Zestawienie not potrąceniowych", true}, {"Doczytanie BO (rozrachunki) z dbfa", true}}},
        {"ExportsContractorsToDos", true, {{"Eksport wykazu kontrahentów do ZORV DOS", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.on ? " on" : " off"));
        // Overrides are cleared before each case, so exactly one option differs from the
        // installation's defaults while the window is built.
        core::clearProfileOverrides();
        core::setProfileOption(QString::fromLatin1(c.option), c.on);
        open();
        for (const auto& [caption, visible] : c.items)
            EXPECT_EQ(shown(caption), visible) << caption;
    }
    core::clearProfileOverrides();
    // Four of the nine menus disappear: data, printouts, extras and cash. The administrator keeps
    // configuration, collections, transfers, help and exit.
    core::setProfileOption(QStringLiteral("HidesBookkeepingMenus"), true);
    open();
    EXPECT_EQ(visibleMenus(),
              (QStringList{"KONFI&GURACJA", "W&INDYKACJE", "&PRZELEWY", "PO&MOC", "KO&NIEC"}));
}

TEST_F(MainWindow, TheActiveMonthButtonAndTheOpeningBalanceItem) {
    // LATA maps a calendar month to a fiscal one. Here March 2023 is month 12 of fiscal year 2022
    // and April 2023 is month 1 of fiscal year 2023, so the fiscal year turns between the two.
    exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (2023, 3, 2022, 12)"));
    exec(QStringLiteral("INSERT INTO LATA (ROK, MC, ROK_OBRACH, NR_MC) VALUES (2023, 4, 2023, 1)"));
    // The opening balance is offered in the first month of the year in force. By the calendar that
    // is January; with fiscal years it is the month with NR_MC 1, here April. The same "032023" is
    // run both ways: without the option the LATA row is ignored and the year is 2023, with it the
    // year becomes 2022 and is added to the caption in brackets.
    struct Case {
        const char* month;
        bool fiscalYear;
        const char* caption;
        const char* activeYear;
        bool openingBalance;
    } cases[] = {
        {"012023", false, "Styczeń 2023", "2023", true},
        {"032023", false, "Marzec 2023", "2023", false},
        {"032023", true, "Marzec 2023  (2022)", "2022", false},
        {"042023", true, "Kwiecień 2023  (2023)", "2023", true},
        {"052023", true, "Maj 2023  (2023)", "2023", false}, // no calendar row: hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        setGlobal("INNY_ROK_OBRACHUNKOWY", c.fiscalYear, core::KindBoolean);
        g().ActiveMonth = QString::fromLatin1(c.month);
        core::TfmGlMenu& w = open();
        EXPECT_EQ(w.btnAktywnyMiesiac()->text(), QString::fromUtf8(c.caption));
        // ActiveYear is a result of opening the window, not an input: the test sets the month
        // alone and the year is worked out from it.
        EXPECT_EQ(g().ActiveYear, QString::fromLatin1(c.activeYear));
        EXPECT_EQ(shown("Wprowadzanie bilansu otwarcia"), c.openingBalance);
    }
}

TEST_F(MainWindow, TheShowSetsTheFlagsOfTheSession) {
    setGlobal("CzyJestWyroznikKonta", true, core::KindBoolean);
    // The closed months are keyed year first, "2023.01", while the active month is held as
    // "012023". The flag is set only if the two forms are matched correctly.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES ('2023.01', '1')"));
    // Starts from the purchase side so that the return to "S" can be seen; tests that need "Z"
    // must therefore set it after open().
    g().RegisterKind = QStringLiteral("Z");
    open();
    EXPECT_TRUE(g().AccountMarkerEnabled);
    EXPECT_TRUE(g().ActiveMonthClosed);
    EXPECT_EQ(g().RegisterKind, QStringLiteral("S"));
    EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("QartoFk - wersja:3.0 SQL")));
}

// A start that asked for the structure check runs it once when the window is
// shown, and the central module is connected again afterwards.
TEST_F(MainWindow, TheShowRunsADueStructureCheckOnce) {
    // Counts the runs of the check through a hook, so no real structure change is made. The marker
    // 0 must leave the count at 0 and 7777 must bring it to 1, and in both cases the marker is 0
    // afterwards, which keeps the next opening from repeating the check.
    int checks = 0;
    dm().StructureCheckHook = [&checks](core::TdmBazaFB&) { ++checks; };
    for (int marker : {0, 7777}) {
        SCOPED_TRACE(marker);
        checks = 0;
        g().UpgradeMarker = marker;
        open();
        EXPECT_EQ(checks, marker == 7777 ? 1 : 0);
        EXPECT_EQ(g().UpgradeMarker, 0);
        EXPECT_TRUE(dm().connected());
    }
    // The hook holds a reference to the local counter, so it must be removed before the counter
    // goes out of scope.
    dm().StructureCheckHook = nullptr;
}

// Items whose window does not exist stay in the menu, disabled, with a tooltip;
// a window in the table enables its items.
TEST_F(MainWindow, ItemsOfMissingWindowsAreDisabled) {
    // An empty handler stands for a window that does not exist. Just the items that lead to this
    // window may change; the calculator, the password change and the note clean-up are checked as
    // unaffected neighbours.
    core::SetMenuWindow(QStringLiteral("TfmKontrahent"), {});
    core::TfmGlMenu& w = open();
    QAction* contractors = w.itemAt({"KONFI&GURACJA", "Wykazy", "Wykaz kontrahentów"});
    ASSERT_NE(contractors, nullptr);
    EXPECT_FALSE(contractors->isEnabled());
    EXPECT_EQ(contractors->toolTip(), QStringLiteral("Funkcja niedostępna w tej wersji"));
    EXPECT_TRUE(w.item(QStringLiteral("KALKULATOR"))->isEnabled());
    EXPECT_TRUE(w.item(QStringLiteral("Zmiana hasła dostępu"))->isEnabled());
    EXPECT_TRUE(w.item(QStringLiteral("Kasowanie niepotrzebnych not"))->isEnabled());

    core::SetMenuWindow(QStringLiteral("TfmKontrahent"), [](const QVariantList&) {});
    // A new window is opened because the table was changed after the first one was built. It also
    // deletes that first window, so the earlier "contractors" action must not be used from here
    // on.
    EXPECT_TRUE(open().itemAt({"KONFI&GURACJA", "Wykazy", "Wykaz kontrahentów"})->isEnabled());
}

// "Stany waluty" of the currency cash menu opens the opening-balance window.
TEST_F(MainWindow, TheCurrencyStatesItemOpensTheOpeningBalanceWindow) {
    int opened = 0;
    core::SetMenuWindow(QStringLiteral("TfrmBoBank"), [&opened](const QVariantList&) { ++opened; });
    QAction* item = open().itemAt({"&KASA", "KASA WALUTOWA", "Stany waluty"});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(opened, 1);
}

// Each command sets the modes its window reads before opening it.
TEST_F(MainWindow, CommandsHandTheirModesToTheWindows) {
    // One recorded opening. The globals are copied whole at the moment the window is opened,
    // because the next command overwrites them and a later look at g() would show the wrong modes.
    struct Opened {
        QString window;
        QVariantList args;
        core::Globals modes;
    };
    std::vector<Opened> opened;
    for (const char* name : {"TfmWykazyFB", "TfmViewKG", "TfmPrzelDruk", "TfmAnaleznosci", "TfmPrzelWyst",
                             "TfmWydrRoznice", "TfmFaPoterm", "ShowTurnoverStatement", "TfmExportDoBanku",
                             "TfmZatwDoPlacenia", "TfmListaDluznikow"}) {
        const QString window = QString::fromLatin1(name);
        // The window name is captured by value, since it is local to the loop, and the list by
        // reference, so it has to outlive the triggered commands.
        core::SetMenuWindow(window, [&opened, window](const QVariantList& args) {
            opened.push_back({window, args, g()});
        });
    }
    core::TfmGlMenu& w = open();
    // Triggers the item at a path and returns what was opened. The list is emptied first and must
    // then hold exactly one entry, so a command that opens nothing or two windows fails. If
    // nothing was opened an empty record is returned, and the caller's comparison fails instead of
    // reading from an empty list.
    auto run = [&](const QStringList& path) {
        opened.clear();
        QAction* a = w.itemAt(path);
        EXPECT_NE(a, nullptr) << path.join(u'/').toStdString();
        if (a) a->trigger();
        EXPECT_EQ(opened.size(), 1u) << path.join(u'/').toStdString();
        return opened.empty() ? Opened{} : opened.front();
    };

    Opened o = run({"KONFI&GURACJA", "Wykazy", "Kursy walut"});
    EXPECT_EQ(o.modes.FormCommand, QStringLiteral("VKWALUT"));
    EXPECT_EQ(o.modes.DictionaryTable, QStringLiteral("KURSY"));
    o = run({"KONFI&GURACJA", "Wykazy", "Symbole walut"});
    EXPECT_EQ(o.modes.DictionaryTable, QStringLiteral("SYMWAL"));
    EXPECT_EQ(o.modes.InfoMessage, QStringLiteral("Symbole walut"));
    o = run({"KONFI&GURACJA", "Wykazy", "Wykaz urzędów"});
    EXPECT_EQ(o.modes.FormCommand, QStringLiteral("VURZEDY"));
    EXPECT_EQ(o.modes.InfoMessage, QStringLiteral("Wykaz urzędów"));
    EXPECT_EQ(run({"&DANE", "&9 Przeglądanie księgi głównej"}).modes.WindowVariant, 0);
    EXPECT_EQ(run({"&DANE", "Przeglądanie księgi głównej (przed zaksięgowaniem)"}).modes.WindowVariant, 1);
    EXPECT_EQ(run({"&PRZELEWY", "Zatwierdzanie przelewów"}).modes.PickListQuery, QStringLiteral("ZATWPRZEL"));
    EXPECT_EQ(run({"&PRZELEWY", "Wydruk przelewów"}).modes.PickListQuery, QStringLiteral("DRUKPRZEL"));
    // Mode 2 is asked for before mode 1, and below the purchase side "Z" before "S". The globals
    // keep their last value, so the second command of each pair passes only if it sets its own
    // mode.
    EXPECT_EQ(run({"&PRZELEWY", "Przelewy w imieniu odbiorcy"}).modes.TransferMode, 2);
    EXPECT_EQ(run({"&PRZELEWY", "Wystawianie przelewów"}).modes.TransferMode, 1);
    EXPECT_EQ(run({"W&INDYKACJE", "Wydruki,raporty", "Analiza zobowiązań w okresach"}).modes.RegisterKind,
              QStringLiteral("Z"));
    EXPECT_EQ(run({"W&INDYKACJE", "Wydruki,raporty", "Analiza należności w okresach"}).modes.RegisterKind,
              QStringLiteral("S"));
    EXPECT_EQ(
        run({"W&INDYKACJE", "Wydruki,raporty", "Zestawienie różnic kursowych-przeszacowanie na koniec roku"})
            .modes.ListModeCode,
        QStringLiteral("RK_WALROK"));
    EXPECT_EQ(run({"W&INDYKACJE", "Wydruki,raporty", "Wezwanie do zapłaty-waluta"}).modes.FormCommand,
              QStringLiteral("WEZWANIE"));
    EXPECT_EQ(run({"W&INDYKACJE", "Zatwierdzanie faktur do płacenia"}).modes.PaymentApprovalMode, 1);
    // A contractor left over from earlier work. The command must clear it to 0, so that its window
    // does not start with that choice.
    g().ChosenContractorCode = 77;
    EXPECT_EQ(run({"W&INDYKACJE", "Bilans płatniczy kontrahenta"}).modes.ChosenContractorCode, 0);
    // This command hands over its mode as an opening argument, 7, and not through a global. The
    // space at the end belongs to the caption and must stay in the path.
    EXPECT_EQ(run({"&WYDRUKI", "Wydruk sald kont "}).args, QVariantList{7});

    // The bank export's choice: the keyword of the chosen layout decides the code.
    struct Layout {
        int index;
        const char* code;
    } layouts[] = {{3, "4"}, {1, "2"}, {7, "P"}};
    // The reply is queued before the command runs because the modal dialog opens inside trigger().
    // The code is not simply the row plus one: rows 3 and 1 give "4" and "2", but row 7 gives "P".
    for (const Layout& l : layouts) {
        ui().answerModal([&](QDialog& d) {
            // The cast is unchecked, so it relies on the layout list being the first modal dialog
            // this command opens.
            static_cast<ui::TFmDoWyboru&>(d).Lista()->setCurrentRow(l.index);
            return static_cast<int>(QDialog::Accepted);
        });
        EXPECT_EQ(run({"&PRZELEWY", "Eksport przelewów do banku"}).modes.BankExportFormat,
                  QString::fromLatin1(l.code));
    }
}

// Both handlers fail the test if they are reached, so the warning has to take the place of the
// window and not merely precede it.
TEST_F(MainWindow, CommandsThatNeedAnEmptyDesktopOnlyWarn) {
    core::SetMenuWindow(QStringLiteral("TfmViewRejZak"), [](const QVariantList&) { FAIL() << "opened"; });
    core::SetMenuWindow(QStringLiteral("TfmVRejZakDekrety"), [](const QVariantList&) { FAIL() << "opened"; });
    core::TfmGlMenu& w = open();
    // Any child window makes the desktop count as occupied; an empty widget is enough.
    w.mdiArea()->addSubWindow(new QWidget)->show();
    g().RegisterKind = QStringLiteral("D");
    w.itemAt({"&DANE", "&1 Rejestry Zakupu", "Wprowadzanie ,przeglądanie danych"})->trigger();
    w.itemAt({"&DANE", "&1 Rejestry Zakupu", "Przeglądanie dekretów na kontach"})->trigger();
    EXPECT_EQ(ui().messages(),
              (QStringList{"UWAGA! \rpowinny być zamknięte wcześniej inne okna wprowadzania danych !",
                           "UWAGA! \rpowinny być zamknięte wcześniej inne okna!"}));
    // "D" was set after opening the window. It must survive, since a refused command may not leave
    // the mode of the purchase registers behind.
    EXPECT_EQ(g().RegisterKind, QStringLiteral("D"));
}

TEST_F(MainWindow, ClosingAsksAndKeepsTheGeometryOfTheUser) {
    const int id = asOperator(QStringLiteral("ANNA"), true);
    core::TfmGlMenu& w = open();
    w.setGeometry(40, 30, 900, 600);

    // Answering No must have no effect at all: the window stays, and reading the width still gives
    // the default of -1 because nothing was written.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("ClientWidth"), -1, core::ScopeUser), -1);

    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{"Koniec programu?", "Koniec programu?"}));
    EXPECT_EQ(g().ParamCacheMode, 0);
    const QRect r = w.geometry();
    dm().OpenParameterCache(); // writes at closing no longer reload it
    // Values of the user scope are stored under a location made of "USER_" and the user's id.
    // Reading them there directly proves that the geometry belongs to this user and is really in
    // the database.
    const QString location = QStringLiteral("USER_") + QString::number(id);
    // WindowState is 3 for this window of ordinary size; further down the stored 1 opens a
    // maximised one. The default of -1 in the read makes a missing row fail the comparison.
    for (const auto& [name, value] :
         {std::pair{"WindowState", 3}, std::pair{"ClientWidth", r.width()},
          std::pair{"ClientHeight", r.height()}, std::pair{"TopMenu", r.y()}, std::pair{"LeftMenu", r.x()}}) {
        QVariant v;
        core::ParamStore().ReadDbValue(location, QStringLiteral("FK"), QString::fromLatin1(name), -1,
                                       core::KindInteger, v);
        EXPECT_EQ(v.toInt(), value) << name;
    }

    // The next window of that user opens where the last one was left; a
    // minimised window at exit keeps the stored state.
    g().ParamCacheMode = 1;
    core::ParamStore().WriteValue(QStringLiteral("WindowState"), 1, core::KindInteger, core::ScopeUser);
    core::TfmGlMenu& again = open();
    EXPECT_TRUE(again.isMaximized());
    again.showMinimized();
    ui().answer(core::Answer::Yes);
    // ConfirmExit() is called directly, without closing the window. The window is minimised at
    // that moment, so the state read back must still be the stored 1.
    EXPECT_TRUE(again.ConfirmExit());
    dm().OpenParameterCache();
    EXPECT_EQ(core::ParamStore().ReadInteger(QStringLiteral("WindowState"), -1, core::ScopeUser), 1);
}

TEST_F(MainWindow, AnExpiredPasswordForcesTheChangeWindow) {
    asOperator(QStringLiteral("ANNA"), false);
    // Moves the password date relative to today: 31 gives a date 31 days back, while -5 turns into
    // plus 5 and gives a date in the future.
    auto changedDaysAgo = [this](int days) {
        exec(QStringLiteral(
                 "UPDATE MYUSERS SET DATAHAS = DATEADD(%1 DAY TO CURRENT_DATE) WHERE LOGUZ = 'ANNA'")
                 .arg(-days));
    };
    int windowsShown = 0;
    bool changeInWindow = false;
    // Stands in for the password window. Depending on the case it either stores today's date, as a
    // successful change would, or leaves the row alone, as when the user gives up.
    core::SetMenuWindow(QStringLiteral("TfmZmHasFB"), [&](const QVariantList&) {
        ++windowsShown;
        if (changeInWindow)
            exec(QStringLiteral("UPDATE MYUSERS SET DATAHAS = CURRENT_DATE WHERE LOGUZ = 'ANNA'"));
    });
    // The check passes up to and including the limit: with a limit of 30, a password 30 days old
    // is valid and one of 31 days is expired. After an expiry the program goes on only if the
    // password was changed in the window; otherwise a second message follows and the program is
    // asked to end.
    struct Case {
        int limit;
        int daysAgo;
        bool changeInWindow;
        bool goesOn;
        QStringList messages;
    } cases[] = {
        {9999, 20000, false, true, {}}, // the default: no check at all
        {30, 30, false, true, {}},      // exactly the limit: still valid
        {30, -5, false, true, {}},      // a date in the future never expires
        {30, 31, true, true, {"Minął termin ważności hasła.Zmień hasło"}},
        {30, 31, false, false, {"Minął termin ważności hasła.Zmień hasło", "Nie zmieniono hasła"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << "/" << c.daysAgo);
        ui().clear();
        windowsShown = 0;
        // Reset for every case, because a refused change sets it and the next case would start
        // with it already on.
        g().TerminateRequested = false;
        setGlobal("DniZmianyHasla", c.limit);
        changedDaysAgo(c.daysAgo);
        // The handler reads this outer variable by reference; the member of the same name in the
        // case would not reach it.
        changeInWindow = c.changeInWindow;
        EXPECT_EQ(core::TfmGlMenu::CheckPasswordAge(), c.goesOn);
        EXPECT_EQ(ui().messages(), c.messages);
        EXPECT_EQ(windowsShown, c.messages.isEmpty() ? 0 : 1);
        EXPECT_EQ(g().TerminateRequested, !c.goesOn);
    }
}

// The rows the query viewer shows, a line per row with its fields joined by "|".
QStringList viewerRows() {
    // Walks the viewer's own data set, so its cursor stands at the end afterwards. Values are
    // trimmed because fixed-length character fields come padded with spaces. Without an open
    // viewer the list is empty, which fails a comparison with expected rows.
    QStringList out;
    ui::TfmViewQuery* v = ui::TfmViewQuery::instance();
    if (!v) return out;
    data::DataSet& ds = v->query();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList fields;
        for (int i = 0; i < ds.fieldCount(); ++i)
            fields << ds.value(i).toString().trimmed();
        out << fields.join(u'|');
    }
    return out;
}

// The viewer's "Suma kolumny" of a field, as it tells the user.
QString viewerTotal(const QString& field) {
    // Selects the column in the grid, since the total is taken of the selected field, and returns
    // the first message that follows. The recorded messages are cleared beforehand, so earlier
    // ones must be checked before calling this. The result is empty if there is no viewer, no such
    // field or no message.
    ui::TfmViewQuery* v = ui::TfmViewQuery::instance();
    if (!v || !v->DBGrid2()->setSelectedField(field)) return {};
    auto& script = static_cast<core::ScriptedInteraction&>(core::interaction());
    script.clear();
    v->SumaKolumny();
    return script.messages().value(0);
}

// Closes the viewer and also the widget that holds it, if there is one. Deferred deletions are
// then delivered by hand, because no event loop is running here that would carry them out before
// the next step.
void closeViewer() {
    if (ui::TfmViewQuery* v = ui::TfmViewQuery::instance()) {
        v->close();
        if (v->parentWidget()) v->parentWidget()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(MainWindow, RegisterBalancingReportTotalsEachRegistersLinesOfTheMonth) {
    // The ledger tables carry the year in their names, so the inserted rows, the active year and
    // the active month must all use the same one.
    const QString year = QString::number(QDate::currentDate().year());
    g().ActiveMonth = QStringLiteral("03") + year;
    g().ActiveYear = year;
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (2, 'Zakupy', 'Z')"));
    exec(QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP) VALUES (5, 'Kasa', 'K')"));
    // Each entry packs an account and its type: "201 B" is split into account 201 and type B.
    // Account 300, used in the lines below, is left out on purpose.
    for (const char* account : {"201 B", "100 B", "490 P"})
        exec(QStringLiteral("INSERT INTO FKMIES%1 (KONTO, ROKMC, TYP) VALUES ('%2', '%1.03', '%3')")
                 .arg(year, QString::fromLatin1(account).left(3), QString::fromLatin1(account).right(1)));
    // Three of the six lines count. Register 2 has 100 debit and 40 credit, a difference of 60;
    // register 5 has 10.5 debit and no credit. The other three each break one condition: the
    // account type, the month or the line type.
    struct Line {
        const char* month;
        int rej;
        const char* konto;
        const char* typ;
        const char* wn;
        const char* ma;
    } lines[] = {
        {"03", 2, "201", "1", "100", "0"},
        {"03", 2, "300", "1", "0", "40"}, // no monthly-balance row: counts as a balance account
        {"03", 5, "100", "1", "10.5", "0"},
        {"03", 5, "490", "1", "99", "0"}, // an account of type P is left out
        {"04", 5, "100", "1", "7", "0"},  // another month
        {"03", 2, "201", "0", "3", "0"},  // not of type 1
    };
    int key = 0;
    for (const Line& l : lines)
        exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KONTO, TYP_FK, KWOTA_WN, KWOTA_MA) "
                            "VALUES (%2, '%1.%3', %4, '%5', '%6', %7, %8)")
                 .arg(year)
                 .arg(++key)
                 .arg(QString::fromLatin1(l.month))
                 .arg(l.rej)
                 .arg(QString::fromLatin1(l.konto), QString::fromLatin1(l.typ), QString::fromLatin1(l.wn),
                      QString::fromLatin1(l.ma)));

    core::TfmGlMenu& w = open();
    QAction* item = w.itemAt({"D&ODATEK", "Raport z bilansowania rejestrów"});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_NE(ui::TfmViewQuery::instance(), nullptr) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(ui::TfmViewQuery::instance()->LabelTytul()->text(),
              QStringLiteral("RAPORT BILANSOWANIA REJESTRÓW"));
    EXPECT_EQ(viewerRows(),
              (QStringList{"2|Zakupy|100.0000|40.0000|60.0000", "5|Kasa|10.5000|0.0000|10.5000"}));
    // The totals are 100 + 10.5 = 110.5 for the debit side and 60 + 10.5 = 70.5 for the
    // difference. A line wrongly let in would change them.
    EXPECT_EQ(viewerTotal(QStringLiteral("KWOTA_WN")), QStringLiteral("SUMA=110.5"));
    EXPECT_EQ(viewerTotal(QStringLiteral("ROZNICA")), QStringLiteral("SUMA=70.5"));
    closeViewer();
}

TEST_F(MainWindow, DeductionNotesListTheChosenSidesNotesOfThePeriod) {
    // The item is hidden without this option, so it must be set before the window is opened.
    core::setProfileOption(QStringLiteral("OffersDosSettlementImport"), true);
    const QString year = QString::number(QDate::currentDate().year());
    g().ActiveMonth = QStringLiteral("03") + year;
    g().ActiveYear = year;
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (11, 'Rolnik Jan', 0)"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, STATUS) VALUES (12, 'Rolnik Ewa', 0)"));
    // A row is listed when FANO is 6, ROBR is 2 and the date falls in March. The two that qualify
    // are inserted with contractor 12 first, while the report must show 11 first, so the order has
    // to come from the report itself.
    struct Note {
        int kod, fano, robr;
        const char* amount;
        const char* date;
        const char* number;
    } notes[] = {
        {12, 6, 2, "25.00", "03-20", "NP/2"}, {11, 6, 2, "12.50", "03-05", "NP/1"},
        {11, 6, 1, "99.00", "03-06", "NZ/1"}, // purchases
        {11, 6, 2, "7.00", "04-01", "NP/3"},  // after the period
        {11, 1, 2, "8.00", "03-07", "FV/1"},  // no deduction note
    };
    for (const Note& n : notes)
        exec(QStringLiteral(
                 "INSERT INTO ZAPLATY (KOD, FANO, ROBR, ZAPLATA, DATA_ZAPL, NUMFAK, NR_KASY, DOW_ZAPL) "
                 "VALUES (%1, %2, %3, %4, '%5-%6', '%7', 1, 'KP/%7')")
                 .arg(n.kod)
                 .arg(n.fano)
                 .arg(n.robr)
                 .arg(QString::fromLatin1(n.amount), year, QString::fromLatin1(n.date),
                      QString::fromLatin1(n.number)));

    core::TfmGlMenu& w = open();
    QAction* item = w.itemAt({"W&INDYKACJE", "Wydruki,raporty", "Zestawienie not potrąceniowych"});
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // The period dialog proposes the active month; the sales notes are chosen.
    ui().answerModal([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
    // Choice 1 is the sales side, which matches ROBR 2. Both replies are queued before the
    // trigger, since the period dialog and the choice come up while the command runs.
    ui().answerChoice(1);
    item->trigger();
    ASSERT_NE(ui::TfmViewQuery::instance(), nullptr) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(viewerRows(),
              (QStringList{"11|Rolnik Jan|12.50|" + QStringLiteral("05.03.") + year + "|NP/1|1|KP/NP/1",
                           "12|Rolnik Ewa|25.00|" + QStringLiteral("20.03.") + year + "|NP/2|1|KP/NP/2"}));
    data::DataSet& ds = ui::TfmViewQuery::instance()->query();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NAZWA")).displayWidth, 40);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DOW_ZAPL")).displayWidth, 15);
    // 12.50 + 25.00 = 37.5; the purchase note, the April note and the row that is no deduction
    // note are not in the sum.
    EXPECT_EQ(viewerTotal(QStringLiteral("ZAPLATA")), QStringLiteral("SUMA=37.5"));
    closeViewer();
}

TEST_F(MainWindow, InterestNoteCleanUpDeletesAConfirmedDayAndLogsItInOneGo) {
    const QDate first(2024, 1, 10), second(2024, 2, 10);
    // Keys run from 1 to 6 across both tables. Each table gets two rows for the first day and one
    // for the second, so a whole-day delete can be told from the delete of a single row.
    int key = 0;
    for (const char* table : {"ODSETKI", "ODSETKI_ZAK"})
        for (const QDate& d : {first, first, second})
            exec(QStringLiteral("INSERT INTO %1 (KLUCZ, DATA, KOD, ODSETKI) VALUES (%2, '%3', 1, 1.5)")
                     .arg(QString::fromLatin1(table))
                     .arg(++key)
                     .arg(d.toString(Qt::ISODate)));
    // Rows per table and day, and the change-log lines of the clean-up.
    auto state = [this] {
        // Condenses everything the clean-up may touch into three strings, so one comparison also
        // catches changes in the table that was not meant. A table reads like
        // "ODSETKI:2024-01-10=2 2024-02-10=1", that is, the days with their row counts; the third
        // string is empty while nothing has been logged.
        QStringList out;
        for (const char* table : {"ODSETKI", "ODSETKI_ZAK"})
            out << QString::fromLatin1(table) + u':' +
                       scalar(QStringLiteral(
                                  "SELECT LIST(DATA || '=' || N, ' ') FROM (SELECT DATA, COUNT(*) AS N "
                                  "FROM %1 GROUP BY DATA ORDER BY DATA)")
                                  .arg(QString::fromLatin1(table)))
                           .toString();
        out << scalar(QStringLiteral(
                          "SELECT LIST(PROGRAM || '|' || OPERACJA || '|' || OPIS, ' / ') FROM COROBIL "
                          "WHERE OPERACJA = 'KASOWANIE ODSETEK'"))
                   .toString();
        return out;
    };
    core::TfmGlMenu& w = open();
    QAction* item = w.itemAt({"W&INDYKACJE", "Noty odsetkowe", "Kasowanie niepotrzebnych not"});
    ASSERT_NE(item, nullptr);
    QString caption;
    // Runs the command once with both replies prepared: the dialog marks the given day and presses
    // its own button, and the question that follows gets the given answer. The kind decides the
    // table, "S" for ODSETKI and "Z" for ODSETKI_ZAK.
    auto cleanUp = [&](const char* kind, const QDate& day, core::Answer answer) {
        g().RegisterKind = QString::fromLatin1(kind);
        ui().clear();
        ui().answerModal([&caption, day](QDialog& d) {
            caption = d.windowTitle();
            data::DataSet& ds = *d.findChild<widgets::DBGrid*>()->dataSet();
            // The day must be found first, because the mark is put on the current row; otherwise
            // another day would be marked for deletion.
            EXPECT_TRUE(ds.locate(QStringLiteral("DATA"), {fb::Value(day)}));
            ds.setMarked(true);
            d.findChild<QPushButton*>(QStringLiteral("btnWybierz"))->click();
            return d.result();
        });
        ui().answer(answer);
        item->trigger();
        // Both replies must have been used. One left in the queue would answer the next dialog or
        // question and spoil the following round.
        EXPECT_EQ(ui().pendingReplies(), 0);
    };
    const QStringList untouched = {"ODSETKI:2024-01-10=2 2024-02-10=1",
                                   "ODSETKI_ZAK:2024-01-10=2 2024-02-10=1", ""};
    ASSERT_EQ(state(), untouched);

    // No: nothing changes.
    cleanUp("S", first, core::Answer::No);
    EXPECT_EQ(caption, QStringLiteral("Które dni wykasować ?"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Skasować dzień 10.01.2024"});
    EXPECT_EQ(state(), untouched);

    // Yes: the day's rows of the sales table go and the line is logged.
    cleanUp("S", first, core::Answer::Yes);
    EXPECT_EQ(state(), (QStringList{"ODSETKI:2024-02-10=1", "ODSETKI_ZAK:2024-01-10=2 2024-02-10=1",
                                    "FK|KASOWANIE ODSETEK|Skasowano dzien 10.01.2024"}));
    // After a purchase-side command the purchase table.
    cleanUp("Z", second, core::Answer::Yes);
    const QStringList afterTwo = {"ODSETKI:2024-02-10=1", "ODSETKI_ZAK:2024-01-10=2",
                                  "FK|KASOWANIE ODSETEK|Skasowano dzien 10.01.2024 / "
                                  "FK|KASOWANIE ODSETEK|Skasowano dzien 10.02.2024"};
    EXPECT_EQ(state(), afterTwo);

    // A delete the server refuses is shown; the rows stay and nothing is logged.
    exec(QStringLiteral("CREATE EXCEPTION E_ODSETKI 'Odsetki zablokowane'"));
    // The trigger refuses every delete from the sales table. The row for the second day is still
    // there at this point, so the next clean-up does reach the server and fails.
    exec(QStringLiteral(
        "CREATE TRIGGER T_ODSETKI_BD FOR ODSETKI BEFORE DELETE AS BEGIN EXCEPTION E_ODSETKI; END"));
    cleanUp("S", second, core::Answer::Yes);
    // Equal to the state before, log included: the delete and its log line succeed or fail
    // together.
    EXPECT_EQ(state(), afterTwo);
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().front().contains(QStringLiteral("Odsetki zablokowane")))
        << ui().messages().front().toStdString();
}

} // namespace

namespace {

// The register items of the menu on a database without registers: the
// operator is told that none of the kind exists and where registers are made;
// once a register exists that he may not use, the rights message.
TEST_F(MainWindow, RemoteSupportSaysItCannotRunHere) {
    core::TfmGlMenu& w = open();
    // Both commands stay enabled and give the same answer, so the operator learns why nothing
    // starts.
    for (const char* item : {"Połączenie zdalne TV", "Połączenie zdalne AD"}) {
        SCOPED_TRACE(item);
        ui().clear();
        QAction* a = w.itemAt({QStringLiteral("PO&MOC"), QString::fromUtf8(item)});
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(ui().messages(),
                  QStringList{QStringLiteral("Połączenie zdalne nie jest dostępne w tym systemie: "
                                             "program pomocy zdalnej działa tylko w systemie Windows.")});
    }
}

TEST_F(MainWindow, RegisterItemsOnANewDatabaseSayThatNoRegisterExists) {
    const QString where =
        QStringLiteral(".\nRejestry zakłada się w menu KONFIGURACJA, Wykazy, \"Wykaz rejestrów\".");
    // Paths to commands that ask for a register first, the window each would open, and the message
    // that must come up instead. The kind in the message follows the command: purchase, sales,
    // additional or cash; the last item belongs to the collections menu but needs a cash register.
    struct Item {
        QStringList path;
        const char* window;
        QString noRegister;
    } items[] = {
        {{"&DANE", "&1 Rejestry Zakupu", "Wprowadzanie ,przeglądanie danych"},
         "TfmViewRejZak",
         QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru zakupu") + where},
        {{"&DANE", "&2 Rejestry sprzedaży", "Definicja kont w rejestrze"},
         "TfmViewRzVat",
         QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru sprzedaży") + where},
        {{"&DANE", "&3 Rejestry dodatkowe", "Przeglądanie danych (rejestr)"},
         "ShowLedgerRegister",
         QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru dodatkowego") + where},
        {{"&KASA", "Rejestr obrotu pieniężnego"},
         "TfmRaportKasa",
         QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru kasowego") + where},
        {{"W&INDYKACJE", "Funkcje pomocnicze", "Kompensata korekt"},
         "TfmKPPLATY",
         QStringLiteral("Nie ma jeszcze żadnego aktywnego rejestru kasowego") + where},
    };
    masterdata::TdmFBKartoteki registers(dm());
    masterdata::setDmFBKartoteki(&registers);
    // Takes the global pointer back on every way out, including an early return from a failed
    // ASSERT. It is declared after the module, so it is destroyed first and the pointer is cleared
    // while the module still exists.
    struct Unset {
        ~Unset() { masterdata::setDmFBKartoteki(nullptr); }
    } unset;
    int opened = 0;
    // With a handler in the table the items count as having a window, and the shared counter
    // proves at the end that none of them was opened.
    for (const Item& i : items)
        core::SetMenuWindow(QString::fromLatin1(i.window), [&opened](const QVariantList&) { ++opened; });
    core::TfmGlMenu& w = open();
    for (const Item& i : items) {
        SCOPED_TRACE(i.path.join(u'/').toStdString());
        ui().clear();
        QAction* a = w.itemAt(i.path);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(ui().messages(), QStringList{i.noRegister});
    }
    EXPECT_EQ(opened, 0);

    // A purchase register that only operator 99 may use: the administrator
    // chooses it, anybody else is refused for want of rights.
    exec(QStringLiteral(
        "INSERT INTO REJESTRY (REJ, NAZWA, TYP, UPRAWNIENI) VALUES (3, 'Zakupy', 'Z', ';99;')"));
    // The rights cover the menu path down to the purchase register command, so what is refused is
    // the register and not the command.
    asOperator(QStringLiteral("OLA"), false, {"P_2000", "P_2100", "P_2110"});
    // The first window is deleted here, so "w" must not be used any more and the new reference
    // takes over.
    core::TfmGlMenu& w2 = open();
    ui().clear();
    w2.itemAt(items[0].path)->trigger();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak uprawnień do wyboru rejestru ")});
    EXPECT_EQ(opened, 0);
}

// The clean-up of interest notes is titled by its own choice, whatever report
// the viewer showed before it.
TEST_F(MainWindow, TheNoteCleanUpKeepsItsTitleAfterTheBalancingReport) {
    // The year is set first because the active month is built from it.
    g().ActiveYear = QString::number(QDate::currentDate().year());
    g().ActiveMonth = QStringLiteral("03") + g().ActiveYear;
    core::TfmGlMenu& w = open();
    w.itemAt({"D&ODATEK", "Raport z bilansowania rejestrów"})->trigger();
    ASSERT_NE(ui::TfmViewQuery::instance(), nullptr) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(ui::TfmViewQuery::instance()->LabelTytul()->text(),
              QStringLiteral("RAPORT BILANSOWANIA REJESTRÓW"));
    QStringList titles;
    // The first round runs while the report's viewer is still open, the second after it has been
    // closed; the dialog's title must be the same both times.
    for (int round = 0; round < 2; ++round) {
        ui().answerModal([&titles](QDialog& d) {
            titles << d.windowTitle();
            // Cancelling the dialog ends the command before any day is chosen, so no question
            // needs an answer.
            return static_cast<int>(QDialog::Rejected);
        });
        w.itemAt({"W&INDYKACJE", "Noty odsetkowe", "Kasowanie niepotrzebnych not"})->trigger();
        if (round == 0) closeViewer();
    }
    EXPECT_EQ(titles, (QStringList{"Które dni wykasować ?", "Które dni wykasować ?"}));
}

} // namespace
