// The indicator windows driven as a bookkeeper drives them: the definition
// list with its tree and the numbers it proposes, the editor refusing a
// formula that would end the statement, the indicators window from its menu
// row (computation, tree, export name, the several-months printout through
// the query viewer), and the report template editor.
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/indicators/Indicators.h"
#include "statements/windows/fWSKFKDef.h"
#include "statements/windows/fWSKFKDefRap.h"
#include "statements/windows/fWskazniki.h"
#include "tests/statements/IndicatorFixture.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/typing/Typing.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"
#include "ui/fWyborRekordu.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

using statements::TfmWskazniki;
using statements::TfmWSKFKDef;
using statements::indicators::GroupCaption;

// Searches at every depth of the tree. The closing bracket is part of the prefix, so 1100 looks
// for "[1100]" and does not stop at "[11000]". Answers null when the number has no node, which one
// test uses to show that a number stays out of the tree.
QTreeWidgetItem* nodeOf(QTreeWidget* tree, int lp) {
    const QString prefix = u'[' + QString::number(lp) + u']';
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0).startsWith(prefix)) return *it;
    return nullptr;
}

// Closes the windows that outlive a test body, since the indicators window and the query viewer
// are reached through instance() and not owned by the test.
class IndicatorWindows : public IndicatorTest {
protected:
    // Takes the place of a printer; a test sets onComposite to look at the report it is handed.
    testsupport::RecordingPrintPort printPort_;
    void TearDown() override {
        if (TfmWskazniki* w = TfmWskazniki::instance()) w->close();
        if (ui::TfmViewQuery* v = ui::TfmViewQuery::instance()) v->close();
        // Closing takes effect only once pending events have run, so this must come before the
        // base fixture is torn down.
        typing::settle();
        IndicatorTest::TearDown();
    }
    // The number the editor opens with, answered by closing it unsaved.
    void readProposal(QString& lp) {
        // The answer is only queued here and runs when the next modal dialog opens. Call this
        // before pressing the button, and keep lp alive until the dialog has closed, because it is
        // captured by reference.
        ui().answerModal(typing::inDialog([&lp](QDialog& d) {
            typing::activate(&d);
            lp = d.findChild<QLineEdit*>(QStringLiteral("edLp"))->text();
            typing::escape(&d);
        }));
    }
};

// The proposed number depends on the zeros that end the chosen one. A root such as 30000 steps its
// children by 1000, giving 31000; 12000 steps by 100, giving 12100, or 12400 when 12300 is its
// highest child; 12340 steps by 1, giving 12341. A new root takes the next full ten thousand, so
// 25000 is followed by 30000.
TEST_F(IndicatorWindows, TheListsTreeAndTheNumbersItProposes) {
    const struct {
        const char* name;
        QList<int> numbers;
        int selected; // 0: nothing chosen
        bool onTree;
        const char* button;
        const char* proposal;
        int nodes; // root nodes of the tree, -1 when the tab is hidden
    } cases[] = {
        {"a node with two children", {12000, 12100, 12300}, 12000, true, "&Dodaj do", "12400", 1},
        {"a node without children", {12000}, 12000, true, "&Dodaj do", "12100", 1},
        {"a root without children", {30000}, 30000, true, "&Dodaj do", "31000", 1},
        {"a fourth level", {12340}, 12340, false, "&Dodaj do", "12341", 1},
        {"a number outside the tree is only listed", {1100, 12000}, 12000, true, "&Dodaj do", "12100", 1},
        {"a new root after the group's highest", {10000, 25000}, 10000, true, "&Dodaj", "30000", 1},
        {"the table proposes no number", {10000}, 10000, false, "&Dodaj", "", 1},
        {"an empty group", {}, 0, false, "&Dodaj", "", -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a group of its own, T1 to T8, because the definitions of earlier cases
        // stay in the database for the whole test.
        const QString code = QStringLiteral("T%1").arg(++n);
        for (int lp : c.numbers)
            define(code, lp, QStringLiteral("I"), QStringLiteral("Wskaźnik %1").arg(lp), 0, QString());
        TfmWSKFKDef list(GroupCaption(code, QStringLiteral("Test")));
        list.show();
        typing::activate(&list);
        // The table lists every definition of the group, including a number like 1100 that gets no
        // node in the tree.
        EXPECT_EQ(typing::rowCount(list.grid()->view()), c.numbers.size());
        // Tab 1 is the tree. An empty group hides it, which the cases mark with -1 nodes.
        EXPECT_EQ(list.tabs()->isTabVisible(1), c.nodes >= 0);
        // The open tab matters as well as the row: "&Dodaj" proposes the next root from the tree
        // but leaves the number empty from the table.
        if (c.onTree) {
            typing::chooseTab(QStringLiteral("Drzewo"), &list);
            EXPECT_EQ(list.tree()->topLevelItemCount(), c.nodes);
            EXPECT_EQ(nodeOf(list.tree(), 1100), nullptr);
            QTreeWidgetItem* node = nodeOf(list.tree(), c.selected);
            ASSERT_NE(node, nullptr);
            list.tree()->setCurrentItem(node);
        } else if (c.selected != 0) {
            // Moving the data set's cursor chooses the row for the table, as setCurrentItem does
            // for the tree.
            ASSERT_TRUE(list.grid()->dataSet()->locate(QStringLiteral("LP"), {fb::Value(c.selected)}));
        }
        // Starts as a word no editor would show, so a dialog that never opened is told apart from
        // one that opened with an empty number.
        QString proposal = QStringLiteral("none");
        readProposal(proposal);
        typing::pressButton(QString::fromUtf8(c.button), &list);
        EXPECT_EQ(proposal, QString::fromUtf8(c.proposal));
        list.close();
    }
}

TEST_F(IndicatorWindows, TheEditorSavesANewIndicatorAndRefusesASemicolon) {
    // A root without children, so "&Dodaj do" proposes 11000. The editor script below never types
    // a number, and the row saved must carry that proposal.
    define(QStringLiteral("A"), 10000, QStringLiteral("R"), QStringLiteral("Korzeń"), 0, QString());
    TfmWSKFKDef list(GroupCaption(QStringLiteral("A"), QStringLiteral("Bilans")));
    list.show();
    typing::activate(&list);
    typing::chooseTab(QStringLiteral("Drzewo"), &list);
    list.tree()->setCurrentItem(nodeOf(list.tree(), 10000));
    // These steps are queued now and run inside the button press further down, while the editor is
    // open.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        typing::focusOn(QStringLiteral("edIdent"), &d);
        typing::type(QStringLiteral("Z1"), &d);
        typing::focusOn(QStringLiteral("edOpis"), &d);
        typing::type(QStringLiteral("Zysk netto"), &d);
        typing::focusOn(QStringLiteral("mFormula"), &d);
        typing::type(QStringLiteral("KWOTA_MA"), &d);
        typing::focusOn(QStringLiteral("mWarunek"), &d);
        // The semicolon stands after the closing quote, so it would end the statement and start
        // another.
        typing::type(QStringLiteral("KONTO='700'; DELETE FROM LWFK"), &d);
        typing::pressButton(QStringLiteral("Zapisz wskaźnik"), &d);
        EXPECT_TRUE(d.isVisible()) << "a refused formula keeps the editor open";
        // The refused text is still in the field, and typing would add to it, so it is emptied
        // first.
        d.findChild<QPlainTextEdit*>(QStringLiteral("mWarunek"))->clear();
        typing::focusOn(QStringLiteral("mWarunek"), &d);
        // The same character within quotes is plain text of the condition and has to be accepted.
        typing::type(QStringLiteral("KONTO='700;1'"), &d);
        typing::pressButton(QStringLiteral("Zapisz wskaźnik"), &d);
    }));
    typing::pressButton(QStringLiteral("&Dodaj do"), &list);
    EXPECT_TRUE(ui().messages().join(u'\n').contains(QStringLiteral("nie może zawierać znaku")));
    const auto row = fb::readRow(dm().IBDatabaseZORV(),
                                 QStringLiteral("SELECT LP, ID, OPIS, WARUNEK FROM LWFK WHERE ID = 'Z1'"));
    // The lookup may find no row; stop here rather than read fields from nothing.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toInt(), 11000);
    EXPECT_EQ(row->at(2).toString(), QStringLiteral("Zysk netto"));
    EXPECT_EQ(row->at(3).toString(), QStringLiteral("KONTO='700;1'"));
    // The list stands on the new indicator, in the tree too.
    ASSERT_NE(list.tree()->currentItem(), nullptr);
    EXPECT_TRUE(list.tree()->currentItem()->text(0).startsWith(QStringLiteral("[11000] Z1 Zysk netto")));
    list.close();
}

TEST_F(IndicatorWindows, DeleteKeyRemovesTheIndicatorAfterTheQuestion) {
    define(QStringLiteral("D"), 10000, QStringLiteral("A"), QStringLiteral("Pierwszy"), 0, QString());
    // The middle of three rows is deleted, so there is a row after it for the cursor to move to.
    define(QStringLiteral("D"), 20000, QStringLiteral("B"), QStringLiteral("Drugi"), 0, QString());
    define(QStringLiteral("D"), 30000, QStringLiteral("C"), QStringLiteral("Trzeci"), 0, QString());
    TfmWSKFKDef list(GroupCaption(QStringLiteral("D"), QStringLiteral("Test")));
    list.show();
    typing::activate(&list);
    ASSERT_TRUE(list.grid()->dataSet()->locate(QStringLiteral("LP"), {fb::Value(20000)}));
    list.grid()->view()->setFocus();
    // Answers are queued before the key press because the question is asked during it. After No,
    // all three rows must still be there.
    ui().answer(core::Answer::No);
    typing::press(Qt::Key_Delete, Qt::NoModifier, list.grid()->view());
    EXPECT_EQ(typing::rowCount(list.grid()->view()), 3);
    ui().answer(core::Answer::Yes);
    typing::press(Qt::Key_Delete, Qt::NoModifier, list.grid()->view());
    // The question names the indicator by its description, so the user sees which one is about to
    // go.
    EXPECT_TRUE(
        ui().texts(core::ScriptedInteraction::Kind::Question).join(u'\n').contains(QStringLiteral("Drugi")));
    EXPECT_EQ(typing::rowCount(list.grid()->view()), 2);
    EXPECT_EQ(list.grid()->dataSet()->value(QStringLiteral("LP")).toInt(), 30000) << "the row that followed";
    list.close();
}

TEST_F(IndicatorWindows, TheIndicatorsWindowComputesShowsExportsAndPrints) {
    ensureBalances(year());
    // The last two numbers are KWOTA_WN and KWOTA_MA, so account 100 has 250 and 0 in March.
    balance(year(), QStringLiteral("100"), period(year(), 3), 0, 0, 250, 0);
    group(QStringLiteral("A"), QStringLiteral("Bilans"));
    define(QStringLiteral("A"), 10000, QStringLiteral("A"), QStringLiteral("Aktywa"), 0,
           QStringLiteral("KWOTA_WN"), QStringLiteral("KONTO='100'"));
    define(QStringLiteral("A"), 11000, QStringLiteral("A.I"), QStringLiteral("Połowa"), 1,
           QStringLiteral("[A.10000] / 2"));
    // February gets its value directly, not by a computation. It gives the printout over several
    // months a second column.
    value(QStringLiteral("A"), period(year(), 2), 10000, QStringLiteral("Aktywa"), 80, QStringLiteral("A"));

    ASSERT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmWskazniki"), {QStringLiteral("A")}));
    typing::settle();
    TfmWskazniki* w = TfmWskazniki::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lbGrupa"))->text(), QStringLiteral("A  Bilans"));
    // Only February has a stored value so far, and the window works on March, so its list opens
    // empty.
    EXPECT_EQ(typing::rowCount(w->grid()->view()), 0);

    ui().answer(core::Answer::Yes);
    typing::pressButton(QStringLiteral("Obliczenia wskaźników"), w);
    EXPECT_TRUE(ui().shown(QStringLiteral("Rozpocząć obliczanie ?")));
    // 10000 sums account 100 to 250.00. 11000 then divides by two the value stored a moment
    // earlier in the same run, giving 125.00.
    EXPECT_EQ(stored(QStringLiteral("A"), period(year(), 3)),
              (QStringList{"10000|A|Aktywa|250.00", "11000|A.I|Połowa|125.00"}));
    EXPECT_EQ(typing::rowCount(w->grid()->view()), 2);

    typing::chooseTab(QStringLiteral("Drzewo"), w);
    ASSERT_EQ(w->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(w->tree()->topLevelItem(0)->text(0), QStringLiteral("A Aktywa           250.00"));
    // 11000 hangs under 10000 because of its number alone; no parent is stored in the definition.
    ASSERT_EQ(w->tree()->topLevelItem(0)->childCount(), 1);

    QString exportName;
    // The name is read from the global while the export dialog is open, and the dialog is then
    // rejected. The file is named after the group's description, not its code.
    ui().answerModal([&exportName](QDialog& d) {
        exportName = core::g().ExportFileName;
        d.reject();
        return int(QDialog::Rejected);
    });
    typing::pressButton(QStringLiteral("Eksport do XLS"), w);
    EXPECT_EQ(exportName, QStringLiteral("Bilans.xls"));

    // Two months chosen: the viewer's print button prints them in two columns.
    QStringList captions;
    // Collects the column headings of the printed reports. The cast relies on elements whose name
    // starts with "caption" being text elements.
    printPort_.onComposite = [&](const report::CompositeReport& doc) {
        for (report::Report* r : doc.reports)
            for (const auto& e : r->columnHeader().elements())
                if (e->name.startsWith(QStringLiteral("caption")))
                    captions << static_cast<report::TextElement&>(*e).text;
    };
    // Two answers are queued for one button press: first the choice that leads to the list of
    // months, then the list itself.
    ui().answerChoice(1);
    ui().answerModal([](QDialog& d) {
        auto& list = static_cast<ui::TfmNewWybZlisty&>(d);
        // The months are marked through the data set, and the handler accepts the dialog itself,
        // so TakeMarks has to be called after the marking for the choice to reach the window.
        for (const QString& m : {period(year(), 2), period(year(), 3)}) {
            EXPECT_TRUE(list.DBGrid11()->dataSet()->locate(QStringLiteral("ROKMC"), {fb::Value(m)}));
            list.DBGrid11()->dataSet()->setMarked(true);
        }
        list.TakeMarks();
        return int(QDialog::Accepted);
    });
    typing::pressButton(QStringLiteral("Wydruk raportu"), w);
    typing::settle();
    ui::TfmViewQuery* viewer = ui::TfmViewQuery::instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->LabelTytul()->text(), QStringLiteral("A  Bilans"));
    // Three values are stored, 10000 in both months and 11000 in March only, yet there are two
    // records: one for each indicator, with the months side by side.
    EXPECT_EQ(viewer->query().recordCount(), 2);
    typing::pressButton(QStringLiteral("wy&Druk"), viewer);
    EXPECT_EQ(captions, (QStringList{"KWOTA_02", "KWOTA_03"}));

    // "Grupy wskaźników" opens the dictionary of the groups.
    QString dictionary;
    // Replaces the window's opener with one that only notes which table was asked for. It holds a
    // reference to a local variable, so ResetMenuWindows has to run before the test ends.
    core::SetMenuWindow(QStringLiteral("TfmWykazGRupAso"),
                        [&dictionary](const QVariantList&) { dictionary = core::g().DictionaryTable; });
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Grupy wskaźników")) a->trigger();
    core::ResetMenuWindows();
    EXPECT_EQ(dictionary, QStringLiteral("GRWFK"));

    typing::pressButton(QStringLiteral("&Wyjście"), w);
    typing::settle();
    // The window must be gone for good after closing; otherwise the next opening would find this
    // one through instance().
    EXPECT_EQ(TfmWskazniki::instance(), nullptr);
}

TEST_F(IndicatorWindows, TheTemplateEditorInsertsAReferenceAndReportsAFailedSave) {
    define(QStringLiteral("A"), 10000, QStringLiteral("Z"), QStringLiteral("Zysk"), 0, QString());
    // Key 0 opens a new template. The first save gives it a key, and later saves must keep to that
    // key.
    statements::TfmEdytorRTFWFK editor(0);
    editor.show();
    typing::activate(&editor);
    typing::focusOn(QStringLiteral("edNumer"), &editor);
    typing::type(QStringLiteral("7"), &editor);
    typing::focusOn(QStringLiteral("edOpis"), &editor);
    typing::type(QStringLiteral("Roczny"), &editor);
    // The caret is left behind "Wynik: ", which is where the chosen reference goes in.
    typing::focusOn(QStringLiteral("Editor"), &editor);
    typing::type(QStringLiteral("Wynik: "), &editor);
    // Enter on the located row accepts the chooser. What is inserted is the description followed
    // by the reference, "Zysk [A.10000]".
    ui().answerModal(typing::inDialog([](QDialog& d) {
        auto& chooser = static_cast<ui::TfmWyborRekordu&>(d);
        typing::activate(&d);
        chooser.DBGrid1()->view()->setFocus();
        ASSERT_TRUE(chooser.DBGrid1()->dataSet()->locate(QStringLiteral("LP"), {fb::Value(10000)}));
        typing::enter(chooser.DBGrid1()->view());
    }));
    typing::pressButton(QStringLiteral("Wstaw wskaźnik"), &editor);
    EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("Wynik: Zysk [A.10000]"));

    typing::pressButton(QStringLiteral("&Zapisz"), &editor);
    const int key = editor.key();
    ASSERT_NE(key, 0);
    typing::pressButton(QStringLiteral("&Zapisz"), &editor);
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT KLUCZ FROM DWWFK")).size(), 1)
        << "saving again updates the same template";

    // The server refuses the next save: the user is told and the editor stays.
    exec(QStringLiteral("CREATE EXCEPTION E_WFK_TEST 'Zapis zablokowany'"));
    exec(QStringLiteral(
        "CREATE TRIGGER T_WFK_TEST FOR DWWFK BEFORE UPDATE AS BEGIN EXCEPTION E_WFK_TEST; END"));
    typing::pressButton(QStringLiteral("&Zapisz"), &editor);
    EXPECT_TRUE(ui().messages().join(u'\n').contains(QStringLiteral("Raport nie został zapisany.")))
        << ui().messages().join(u'\n').toStdString();
    // An open editor means the text the user typed is not lost with the failed save.
    EXPECT_TRUE(editor.isVisible());
    typing::pressButton(QStringLiteral("&Wyjscie"), &editor);
    EXPECT_FALSE(editor.isVisible());
}

} // namespace
} // namespace statementtest
