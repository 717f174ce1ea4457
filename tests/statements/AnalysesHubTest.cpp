// The analyses hub and the list of other reports as a bookkeeper uses them:
// buttons enabled by rights and by the windows this build has, the question
// of which income statement, each button opening its window with the mode
// its window expects, the older windows in an installation with the marker
// file, and other reports opened in the engine their type asks for.
#include "statements/engine/AnalysesHub.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "platform/db/Statements.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/fAnalizyFK.h"
#include "statements/windows/fFkBilans.h"
#include "statements/windows/fInneRap.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/typing/Typing.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

using statements::OtherReportTarget;
using statements::TfmAnalizyFK;
using statements::TfmFkBilans;
using statements::TfmInneRap;

// Checks how a press in the hub or a row in the list of other reports becomes an opened window
// with the right mode. This first test covers the plain functions that pick the kind and the
// target; the others use real windows over a database. The mode travels in the global
// AnalysisKind. Windows opened through the menu registry are replaced by closures that note their
// name, that mode and their arguments in opened_, while the statement windows really open and are
// looked up among the application's widgets. Tests set rights, registry, profile and marker file
// before they open the hub.
TEST(AnalysesHubChoices, AnAnswerNamesTheIncomeStatementAndAReportItsEngine) {
    // Valid answers are 0 to 4, the positions in the list of five choices. The values just
    // outside, -1 and 5, fall back to RWP, the same as answer 0.
    const std::pair<int, const char*> answers[] = {{0, "RWP"}, {1, "RWK"},  {2, "RWM"}, {3, "RW1M"},
                                                   {4, "RWB"}, {-1, "RWP"}, {5, "RWP"}};
    for (const auto& [answer, kind] : answers)
        EXPECT_EQ(statements::IncomeStatementKind(answer), QString::fromLatin1(kind)) << answer;
    EXPECT_EQ(statements::IncomeStatementChoices().size(), 5);

    using W = OtherReportTarget::Window;
    struct Case {
        int lp;
        const char* type;
        // False stands for an installation that keeps to the older windows.
        bool engine;
        W window;
        const char* kind;
        const char* title;
        // The report's number, filled only for the older window. The statement window gets a kind
        // and a title instead.
        int definition;
    };
    const Case cases[] = {
        {3, "A", true, W::Statement, "XA", "Tytuł", 0},
        {3, " B ", true, W::Statement, "XB", "Tytuł", 0},
        {3, "", true, W::OlderBalance, "I", "", 3},
        {3, "  ", true, W::OlderBalance, "I", "", 3},
        {3, "A", false, W::OlderBalance, "I", "", 3},
        {0, "A", true, W::None, "", "", 0},
        {-2, "", false, W::None, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lp);
        SCOPED_TRACE(c.type);
        const OtherReportTarget t = statements::OtherReportOpening(c.lp, QString::fromUtf8(c.type),
                                                                   QStringLiteral("Tytuł"), c.engine);
        EXPECT_EQ(t.window, c.window);
        EXPECT_EQ(t.kind, QString::fromLatin1(c.kind));
        // Read as UTF-8 because the title has a Polish letter, while the kinds are plain ASCII.
        EXPECT_EQ(t.title, QString::fromUtf8(c.title));
        EXPECT_EQ(t.definition, c.definition);
    }
}

// The captions serve to find the buttons, so the ampersands and spacing must match the window
// exactly. enabledStates reports in this order, and expected lists have to follow it.
const char* const kHubButtons[] = {"&1 KARTOTEKA SALD I OBROTÓW",
                                   "&2 ZESTAWIENIE OBROTÓW",
                                   "&3 RACHUNEK ZYSKÓW I STRAT",
                                   "&4 ZESTAWIENIE BILANSU",
                                   "&5 ANALIZA KOSZTÓW I PRZYCHODÓW",
                                   "&6 INNE RAPORTY",
                                   "&7 Raporty z dowolnej tabeli(definiowane)",
                                   "&9 E-SPRAWOZDANIA"};

class AnalysesHub : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        // The module works on the database, so the base fixture has to be set up first.
        module_ = std::make_unique<statements::older::TdmWydruki>(dm());
        statements::older::setDmWydruki(module_.get());
        standIns();
    }
    void TearDown() override {
        // Windows go first, while the module, the rights and the database they may use still
        // exist.
        closeAll();
        // The closures registered by standIns hold a pointer to this fixture, so they must not
        // outlive it.
        core::ResetMenuWindows();
        // The global pointer is cleared before the object behind it is destroyed, so nothing can
        // reach a deleted TDM. The module below is released in the same order. Clearing is
        // harmless in tests that never set one.
        core::setDM(nullptr);
        rights_.reset();
        core::g().IsAdministrator = true;
        // A marker left behind would switch a later test that uses the same folder to the older
        // windows.
        QFile::remove(marker());
        statements::older::setDmWydruki(nullptr);
        module_.reset();
        StatementTest::TearDown();
    }
    // The windows of other libraries, and those not in this build, stand in
    // for themselves by noting what opened them and with what.
    void standIns(const QStringList& missing = {}) {
        // Starts from the registered state, so a name hidden by an earlier call comes back unless
        // it is listed as missing again.
        core::ResetMenuWindows();
        for (const char* name :
             {"TfmKartoteka", "TfmAnalizaObrFk", "TfmDowolnyRaport", "TfmZBDef", "TfmRWDef", "TfmAKiP"}) {
            const QString n = QString::fromLatin1(name);
            // An empty function marks a window as not available, which is how a test imitates a
            // build without it.
            if (missing.contains(n)) {
                // Hides the window this build registers.
                core::SetMenuWindow(n, {});
                continue;
            }
            // The name is captured by value, as the loop's variable is gone by the time a button
            // calls this.
            core::SetMenuWindow(n, [this, n](const QVariantList& args) {
                // AnalysisKind is read at the moment of opening, so an entry proves that the
                // button set the mode before it opened the window. The balance in the older
                // window, for example, is noted as TfmZBDef|K|9999.
                QStringList parts{n, core::g().AnalysisKind};
                for (const QVariant& a : args)
                    parts << a.toString();
                opened_ << parts.join(u'|');
            });
        }
    }
    QString marker() { return folder() + QStringLiteral("nieDavuv.dat"); }
    // The file is created empty, as its presence alone is what counts. The temporary QFile closes
    // it at the end of the statement.
    void withMarker() { QFile(marker()).open(QIODevice::WriteOnly); }

    TfmAnalizyFK* hub() {
        TfmAnalizyFK* w = TfmAnalizyFK::Pokaz();
        typing::activate(w);
        typing::settle();
        return w;
    }
    // Only visible widgets count, so a window that is closed but not yet deleted is not taken for
    // an open one.
    static QWidget* shown(const QString& objectName) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == objectName && w->isVisible()) return w;
        return nullptr;
    }
    static void closeWindow(const QString& objectName) {
        if (QWidget* w = shown(objectName)) w->close();
        // Qt carries out a deferred delete when control returns to the event loop, which does not
        // happen inside a test. Sending the events by hand makes the window really go, so a later
        // look at instance() does not find a closed one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void closeAll() {
        // The hub comes last, after the windows opened from it. Names with no window on screen are
        // passed over.
        for (const char* name : {"TfmFkBilans", "TfmInneRap", "TfmWODef", "TfmEsprawozdania", "TfmAnalizyFK"})
            closeWindow(QString::fromLatin1(name));
    }
    // Each caption of the hub as enabled or not.
    static QStringList enabledStates(QWidget* hub) {
        QStringList out;
        for (const char* caption : kHubButtons) {
            // A caption that finds no button is reported as " -", the same as a disabled one.
            QAbstractButton* b = typing::buttonOf(QString::fromUtf8(caption), hub);
            out << QString::fromUtf8(caption) +
                       (b && b->isEnabled() ? QStringLiteral(" +") : QStringLiteral(" -"));
        }
        return out;
    }
    void ordinaryUser(const QStringList& granted) {
        // The user number has to equal the IDUZ of the rows inserted below, which is 7.
        core::g().IsAdministrator = false;
        core::g().UserId = 7;
        int key = 1;
        // A row is written for each of these rights, with NPRAWO 1 when granted and 0 when not, so
        // a refusal is stated and not just left out.
        for (const char* tag : {"2410", "2920", "2930", "2940", "2950", "2960", "2961", "2962"}) {
            const QString id = QStringLiteral("P_") + QString::fromLatin1(tag);
            exec(QStringLiteral("INSERT INTO PRAWA_USER (IDUZ, NR_PROGRAMU, KLUCZ, IDPRAWA, NPRAWO, CPRAWO) "
                                "VALUES (7, 2, %1, '%2', %3, '')")
                     .arg(key++)
                     .arg(id)
                     .arg(granted.contains(id) ? 1 : 0));
        }
        // Built once the user and his rows are in place, then made global for the windows. The
        // fixture keeps ownership.
        rights_ = std::make_unique<core::TDM>(dm());
        core::setDM(rights_.get());
    }

    std::unique_ptr<statements::older::TdmWydruki> module_;
    std::unique_ptr<core::TDM> rights_;
    QStringList opened_;
};

TEST_F(AnalysesHub, ButtonsFollowTheRightsAndTheWindowsOfThisBuild) {
    // The administrator has every right.
    QPointer<TfmAnalizyFK> w = hub();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ANALIZY FK"));
    for (const QString& state : enabledStates(w))
        EXPECT_TRUE(state.endsWith(QStringLiteral(" +"))) << state.toStdString();
    // The first hub must be gone before rights and registry change, so that the next call builds
    // its buttons anew.
    closeAll();

    // An operator without the balance statement's right, and a build without the cost analysis.
    standIns({QStringLiteral("TfmAKiP")});
    // P_2940 is the right left out, and button 4 goes off with it. Button 5 is off for the other
    // reason: its window TfmAKiP is missing, although the remaining rights are granted.
    ordinaryUser({"P_2410", "P_2920", "P_2930", "P_2950", "P_2960", "P_2961", "P_2962"});
    w = hub();
    EXPECT_EQ(enabledStates(w), (QStringList{
                                    "&1 KARTOTEKA SALD I OBROTÓW +",
                                    "&2 ZESTAWIENIE OBROTÓW +",
                                    "&3 RACHUNEK ZYSKÓW I STRAT +",
                                    "&4 ZESTAWIENIE BILANSU -",
                                    "&5 ANALIZA KOSZTÓW I PRZYCHODÓW -",
                                    "&6 INNE RAPORTY +",
                                    "&7 Raporty z dowolnej tabeli(definiowane) +",
                                    "&9 E-SPRAWOZDANIA +",
                                }));
    // The exit button is no one's right, and closes the hub.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), w));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QPointer turns null only when the object is deleted, so this shows that the exit button does
    // more than hide the hub.
    EXPECT_TRUE(w.isNull());
}

TEST_F(AnalysesHub, TheIncomeStatementIsTheVariantChosenAndTheFirstWhenTheQuestionIsClosed) {
    TfmAnalizyFK* w = hub();
    // With -1 no answer is queued, which stands for closing the question without choosing.
    const std::pair<int, const char*> answers[] = {
        {-1, "RWP"}, {1, "RWK"}, {2, "RWM"}, {3, "RW1M"}, {4, "RWB"}};
    for (const auto& [answer, kind] : answers) {
        SCOPED_TRACE(kind);
        ui().clear();
        if (answer >= 0) ui().answerChoice(answer);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&3 RACHUNEK ZYSKÓW I STRAT"), w));
        typing::settle();
        // The log also holds other kinds of entries, so the choices are picked out to check that
        // the question came exactly once.
        std::vector<core::ScriptedInteraction::Entry> choices;
        for (const auto& e : ui().log())
            if (e.kind == core::ScriptedInteraction::Kind::Choice) choices.push_back(e);
        ASSERT_EQ(choices.size(), 1u);
        EXPECT_EQ(choices.front().caption, QStringLiteral("Twój wybór ? "));
        EXPECT_EQ(choices.front().text, QStringLiteral("Jaki rachunek zysków i strat ?"));
        ASSERT_NE(TfmFkBilans::instance(), nullptr);
        EXPECT_EQ(core::g().AnalysisKind, QString::fromLatin1(kind));
        // Closed before the next round, so that the instance found there was opened by that
        // round's press.
        closeWindow(QStringLiteral("TfmFkBilans"));
    }
    // The balance sheet asks nothing.
    ui().clear();
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&4 ZESTAWIENIE BILANSU"), w));
    typing::settle();
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Choice).isEmpty());
    ASSERT_NE(TfmFkBilans::instance(), nullptr);
    EXPECT_EQ(core::g().AnalysisKind, QStringLiteral("BIL"));
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(AnalysesHub, EachButtonOpensItsWindowWithTheModeItExpects) {
    // Set to another table on purpose: opening the hub must bring it back to KBILRA.
    core::g().StatementLinesTable = QStringLiteral("KBILRA_NEW");
    TfmAnalizyFK* w = hub();
    EXPECT_EQ(core::g().StatementLinesTable, QStringLiteral("KBILRA"));
    // The turnover analysis is offered only where the installation has it.
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnWyciagi"))->isVisibleTo(w));

    struct Case {
        const char* caption;
        const char* window; // shown, or noted by its stand-in
        const char* kind;   // AnalysisKind afterwards, when the button sets it
    };
    const Case cases[] = {
        {"&1 KARTOTEKA SALD I OBROTÓW", "TfmKartoteka|", nullptr},
        {"&2 ZESTAWIENIE OBROTÓW", "TfmWODef", "O"},
        {"&5 ANALIZA KOSZTÓW I PRZYCHODÓW", "TfmAKiP|", nullptr},
        {"&6 INNE RAPORTY", "TfmInneRap", "I"},
        {"&7 Raporty z dowolnej tabeli(definiowane)", "TfmDowolnyRaport|", nullptr},
        {"&9 E-SPRAWOZDANIA", "TfmEsprawozdania", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        opened_.clear();
        // A value no button sets, so it shows whether a button touched the mode.
        core::g().AnalysisKind = QStringLiteral("?");
        ASSERT_TRUE(typing::pressButton(QString::fromUtf8(c.caption), w));
        typing::settle();
        const QString window = QString::fromLatin1(c.window);
        // "TfmKartoteka|" must be noted as "TfmKartoteka|?", which proves in one comparison that
        // it opened once, without arguments and with the mode unchanged.
        if (window.endsWith(u'|'))
            EXPECT_EQ(opened_, QStringList{window + QStringLiteral("?")});
        else
            EXPECT_NE(shown(window), nullptr);
        if (c.kind) {
            EXPECT_EQ(core::g().AnalysisKind, QString::fromLatin1(c.kind));
        }
        closeWindow(window);
    }
    // The SQL reports of the ledger are listed.
    EXPECT_EQ(core::g().DictionaryTable, QStringLiteral("FK"));

    closeAll();
    // Set between two hubs, since the first was built without the button and only a new one is
    // expected to show it.
    core::setProfileOption(QStringLiteral("HasTurnoverAnalysis"), true);
    w = hub();
    opened_.clear();
    // Two captions begin with &6, so the number alone would not identify the button.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&6 Wyciągi z obrotów za dowolny okres"), w));
    EXPECT_EQ(opened_.size(), 1);
    // Only the name is compared, as the mode it opens with is not the matter here.
    EXPECT_TRUE(opened_.value(0).startsWith(QStringLiteral("TfmAnalizaObrFk|")));
}

TEST_F(AnalysesHub, WithTheMarkerFileTheOlderWindowsServeTheStatements) {
    withMarker();
    TfmAnalizyFK* w = hub();
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnESprawozdania"))->isVisibleTo(w));
    ui().clear();
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&3 RACHUNEK ZYSKÓW I STRAT"), w));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&4 ZESTAWIENIE BILANSU"), w));
    // Both presses are noted in order, each with its mode and its one argument. With the marker
    // the income statement goes straight to TfmRWDef with R and 1, without asking for a variant.
    EXPECT_EQ(opened_, (QStringList{"TfmRWDef|R|1", "TfmZBDef|K|9999"}));
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Choice).isEmpty());
    EXPECT_EQ(TfmFkBilans::instance(), nullptr);
    closeAll();

    // A build without the older windows leaves both buttons disabled.
    standIns({QStringLiteral("TfmZBDef"), QStringLiteral("TfmRWDef")});
    // The marker file is still there, so the hub wants the older windows, finds neither and has to
    // disable both buttons instead of turning to the newer window.
    w = hub();
    for (const char* caption : {"&3 RACHUNEK ZYSKÓW I STRAT", "&4 ZESTAWIENIE BILANSU"})
        EXPECT_FALSE(typing::buttonOf(QString::fromUtf8(caption), w)->isEnabled()) << caption;
}

class OtherReports : public AnalysesHub {
protected:
    void SetUp() override {
        AnalysesHub::SetUp();
        // Three reports for the three outcomes: number 0, a report with a type, and one with an
        // empty type. Rows 0, 1 and 2 of the grid show them in this order.
        exec(
            QStringLiteral("INSERT INTO LRBIL (LP, NAZWA, TYPRAP, TYTUL) VALUES (0, 'Szkic', 'B', 'Szkic')"));
        exec(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA, TYPRAP, TYTUL) VALUES "
                            "(1, 'Przychody', 'A', 'Przychody ogółem')"));
        exec(QStringLiteral(
            "INSERT INTO LRBIL (LP, NAZWA, TYPRAP, TYTUL) VALUES (2, 'Stary raport', '', '')"));
    }
    TfmInneRap* list() {
        TfmAnalizyFK* w = hub();
        EXPECT_TRUE(typing::pressButton(QStringLiteral("&6 INNE RAPORTY"), w));
        typing::settle();
        // Null when the window did not open, so callers check the result before they use it.
        auto* l = static_cast<TfmInneRap*>(shown(QStringLiteral("TfmInneRap")));
        if (l) typing::activate(l);
        return l;
    }
    static QStringList titles(QTableView* grid) {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // Opens the report of the grid's row r by its button.
    void openRow(TfmInneRap* l, int r) {
        QTableView* grid = typing::gridOf(l);
        // The click makes the row current, and the button then opens the current row. A failed
        // assertion here leaves only this helper, and the test itself goes on.
        ASSERT_TRUE(typing::clickCell(grid, r, QStringLiteral("Nazwa raportu")));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Zawartość definicji"), l));
        typing::settle();
    }
};

TEST_F(OtherReports, AReportOpensInTheEngineItsTypeAsksFor) {
    TfmInneRap* l = list();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->windowTitle(), QStringLiteral("INNE RAPORTY"));
    QTableView* grid = typing::gridOf(l);
    // The type and the print title appear only where the newer engine is in use; with the marker
    // file the grid has just the first two columns.
    EXPECT_EQ(titles(grid), (QStringList{"Nazwa raportu", "LP", "TYPRAP", "TYTUL WYDRUKU"}));
    ASSERT_EQ(typing::rowCount(grid), 3);

    // LP 0 opens nothing.
    openRow(l, 0);
    EXPECT_EQ(TfmFkBilans::instance(), nullptr);
    EXPECT_TRUE(opened_.isEmpty());
    // A report with a type opens in the statement window under its title.
    openRow(l, 1);
    // Asserted, because the title label is looked up through this pointer next.
    ASSERT_NE(TfmFkBilans::instance(), nullptr);
    EXPECT_EQ(core::g().AnalysisKind, QStringLiteral("XA"));
    EXPECT_EQ(TfmFkBilans::instance()->findChild<QLabel*>(QStringLiteral("lblTytul"))->text(),
              QStringLiteral("Przychody ogółem"));
    closeWindow(QStringLiteral("TfmFkBilans"));
    // One without a type opens in the older window under its number.
    typing::activate(l);
    openRow(l, 2);
    EXPECT_EQ(opened_, QStringList{"TfmZBDef|I|2"});
    EXPECT_EQ(TfmFkBilans::instance(), nullptr);
}

TEST_F(OtherReports, WithTheMarkerFileEveryReportOpensInTheOlderWindow) {
    withMarker();
    TfmInneRap* l = list();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(titles(typing::gridOf(l)), (QStringList{"Nazwa raportu", "LP"}));
    // Row 1 has the type A, which opened the statement window without the marker. Here it is
    // ignored and the report goes by its number.
    openRow(l, 1);
    EXPECT_EQ(opened_, QStringList{"TfmZBDef|I|1"});
    EXPECT_EQ(TfmFkBilans::instance(), nullptr);
}

TEST_F(OtherReports, ANewReportTakesTheNextNumberAndANameTypedIsKept) {
    QPointer<TfmInneRap> l = list();
    ASSERT_TRUE(l);
    QTableView* grid = typing::gridOf(l);
    typing::click(l->findChild<QToolButton*>(QStringLiteral("nbInsert")));
    ASSERT_EQ(typing::rowCount(grid), 4);
    // The highest number in use is 2, so the inserted row gets 3.
    EXPECT_EQ(typing::cellText(grid, 3, QStringLiteral("LP")).trimmed(), QStringLiteral("3"));
    ASSERT_TRUE(typing::clickCell(grid, 3, QStringLiteral("Nazwa raportu")));
    typing::type(QStringLiteral("Koszty działów"));
    typing::enter(l);
    // The new row is stored by the post button; the change to row 2 below is left to the closing
    // of the window.
    typing::click(l->findChild<QToolButton*>(QStringLiteral("nbPost")));
    // A name changed in the grid is kept when the list is closed by its frame.
    ASSERT_TRUE(typing::clickCell(grid, 2, QStringLiteral("Nazwa raportu")));
    typing::type(QStringLiteral("Bilans 2"));
    typing::enter(l);
    l->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(l.isNull());
    QStringList stored;
    // Read from the table after the window is gone, so the names are those stored and not those in
    // the grid.
    for (const fb::Value& v : fb::readColumn(
             dm().IBDatabaseZORV(), QStringLiteral("SELECT LP || '|' || NAZWA FROM LRBIL ORDER BY LP")))
        stored << v.toString();
    EXPECT_EQ(stored, (QStringList{"0|Szkic", "1|Przychody", "2|Bilans 2", "3|Koszty działów"}));
    // Neither the insert nor the close with a changed cell may show a message.
    EXPECT_EQ(ui().messages(), QStringList());
}

TEST_F(OtherReports, DeleteAsksFirstAndEscapeClosesTheList) {
    QPointer<TfmInneRap> l = list();
    ASSERT_TRUE(l);
    QTableView* grid = typing::gridOf(l);
    ASSERT_TRUE(typing::clickCell(grid, 2, QStringLiteral("Nazwa raportu")));
    ui().clear();
    // A single No must be enough to stop the deletion, with the question shown once and the three
    // rows still there.
    ui().answer(core::Answer::No);
    typing::press(Qt::Key_Delete, Qt::NoModifier, l);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Skasowac ten rekord: ")});
    EXPECT_EQ(typing::rowCount(grid), 3);

    // Two replies are queued for this press, where the refused one needed a single No.
    ui().answer(core::Answer::Yes);
    ui().answer(core::Answer::Yes);
    typing::press(Qt::Key_Delete, Qt::NoModifier, l);
    EXPECT_EQ(typing::rowCount(grid), 2);
    QStringList left;
    for (const fb::Value& v :
         fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT LP FROM LRBIL ORDER BY LP")))
        left << v.toString();
    // Row 2 of the grid was LP 2, and only that record is gone from the table.
    EXPECT_EQ(left, (QStringList{"0", "1"}));

    typing::escape(l);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(l.isNull());
}

} // namespace
} // namespace statementtest
