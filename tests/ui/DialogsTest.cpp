// The common dialogs: the captioned-button question, pick lists, the
// information windows and the wait note; every dialog answered by the
// scripted interaction.
#include "tests/support/DataTestSupport.h"

#include "core/globals/Globals.h"
#include "ui/FDoWyboru.h"
#include "ui/alert.h"
#include "ui/fInfoBaza.h"
#include "ui/fInfoKomunikat.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using core::ScriptedInteraction;
using namespace datatest;

namespace {
// The script member plays the user: a test queues an answer, calls the dialog function, which runs
// that answer before it returns, and then reads in the log what was shown. gtest builds a new
// fixture for each test, and script is created before SetUp and destroyed after TearDown, so both
// resets run with it in place.
class Dialogs : public ::testing::Test {
protected:
    // Tests here write ChoiceContext and InfoMessage in the globals; resetting at both ends keeps
    // those values out of the next test.
    void SetUp() override { testsupport::resetGlobals(); }
    void TearDown() override { testsupport::resetGlobals(); }
    core::ScopedScriptedInteraction script;
};
} // namespace

// A semicolon becomes a line break and swallows the one character after it, whatever that is. So
// "A;B" loses its B, "A;;B" keeps it because the second semicolon is the one swallowed, and a
// closing semicolon just ends the line.
TEST_F(Dialogs, ShowAlertBreaksLinesAtSemicolonsAndAnswersTheButtonIndex) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Jaki wydruk ?", "Jaki wydruk ?"},
        {"Od jakiej daty; liczyć termin ?", "Od jakiej daty\nliczyć termin ?"},
        {"A;B", "A\n"},
        {"A;;B", "A\nB"},
        {"Raz; dwa; trzy", "Raz\ndwa\ntrzy"},
        {"Koniec;", "Koniec\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::AlertText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown));

    const QStringList buttons{"Pełny", "Skrócony", "Zestawienie"};
    // Index 1 is "Skrócony". The default given to ShowAlert is 2, so a returned 1 must come from
    // the scripted button.
    script.answerChoice(1);
    EXPECT_EQ(ui::ShowAlert(0, 0, QStringLiteral("Twój wybór "), QStringLiteral("Jaki wydruk ?;-rodzaj"),
                            buttons, 2),
              1);
    ASSERT_EQ(script.log().size(), 1u);
    EXPECT_EQ(script.log()[0].kind, ScriptedInteraction::Kind::Choice);
    EXPECT_EQ(script.log()[0].caption, QStringLiteral("Twój wybór "));
    EXPECT_EQ(script.log()[0].text, QStringLiteral("Jaki wydruk ?\nrodzaj"));
    // Closed without a button (Escape): the default.
    EXPECT_EQ(
        ui::ShowAlert(10, 20, QStringLiteral("Twój wybór "), QStringLiteral("Jaki wydruk ?"), buttons, 2), 2);
}

// The current text is trimmed and compared as a prefix in list order, so "12" picks "120 Bank
// walutowy" when that stands before "12 Bank". An empty text fits the first item, and a text that
// fits nothing, such as "99", also falls back to the first.
TEST_F(Dialogs, PickFromListSelectsTheFirstItemBeginningWithTheCurrentText) {
    struct Case {
        QStringList items;
        const char* current;
        const char* selected;
    } cases[] = {
        {{"10 Kasa", "12 Bank", "120 Bank walutowy"}, "12", "12 Bank"},
        {{"10 Kasa", "120 Bank walutowy", "12 Bank"}, "12", "120 Bank walutowy"},
        {{"10 Kasa", "12 Bank", "120 Bank walutowy"}, "", "10 Kasa"},
        {{"10 Kasa", "12 Bank"}, " 12 ", "12 Bank"},
        {{"10 Kasa", "12 Bank"}, "99", "10 Kasa"},
    };
    for (const Case& c : cases) {
        QString seen;
        // Runs inside PickFromList while the window is open, so it has to be queued before the
        // call; seen is captured by reference and read after the call returns.
        script.answerModal([&](QDialog& d) {
            auto& w = static_cast<ui::TFmDoWyboru&>(d);
            seen = w.Lista()->currentItem() ? w.Lista()->currentItem()->text() : QString();
            // isVisibleTo tells whether the button would show along with its window; isVisible
            // would be false for any button of a window not yet shown.
            EXPECT_FALSE(w.btnPlus()->isVisibleTo(&w));
            return press(d, "btnZatwierdz");
        });
        // A non-empty start value proves that the call really writes chosen.
        QString chosen = QStringLiteral("stare");
        ui::PickFromList(c.items, QString::fromUtf8(c.current), QStringLiteral("Rejestry"), chosen);
        EXPECT_EQ(seen, QString::fromUtf8(c.selected)) << c.current;
        EXPECT_EQ(chosen, QString::fromUtf8(c.selected)) << c.current;
    }
    EXPECT_EQ(script.log().back().caption, QStringLiteral("Rejestry"));

    // "&Wyjscie" and Escape give an empty text; Enter on an item chooses it.
    const QStringList items{"A", "B"};
    QString chosen;
    script.answerModal([](QDialog& d) { return press(d, "btnWyjscie"); });
    ui::PickFromList(items, QStringLiteral("B"), QString(), chosen);
    EXPECT_EQ(chosen, QString());
    script.answerModal([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    ui::PickFromList(items, QStringLiteral("B"), QString(), chosen);
    EXPECT_EQ(chosen, QString());
    script.answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TFmDoWyboru&>(d);
        // The preselected item is "A" in row 0, so a result of "B" shows that Enter takes the row
        // that is current at that moment.
        w.Lista()->setCurrentRow(1);
        QTest::keyClick(w.Lista(), Qt::Key_Return);
        return d.result();
    });
    ui::PickFromList(items, QStringLiteral("A"), QString(), chosen);
    EXPECT_EQ(chosen, QStringLiteral("B"));
    // An empty title is replaced by this default caption.
    EXPECT_EQ(script.log().back().caption, QStringLiteral("Wybierz :"));
}

// An item starts ticked when its name occurs inside a selected one: KOD is ticked because of
// KOD_EAN. Unlike in the single pick, Escape here accepts the ticks; btnWyjscie is the way out
// that keeps the old selection and returns false.
TEST_F(Dialogs, PickManyFromListTicksBySubstringAndEscapeConfirms) {
    const QStringList items{"KOD", "NAZWA", "KOD_EAN", "CENA"};
    struct Case {
        const char* how; // the way the window is left
        QStringList ticksSeen;
        QStringList result;
    } cases[] = {
        {"Zatwierdź", {"KOD", "KOD_EAN", "CENA"}, {"KOD", "CENA"}},
        {"Escape", {"KOD", "KOD_EAN", "CENA"}, {"KOD", "CENA"}},
        {"Wyjscie", {"KOD", "KOD_EAN", "CENA"}, {"KOD_EAN", "CENA"}},
        {"+", {"KOD", "KOD_EAN", "CENA"}, {"KOD", "NAZWA", "KOD_EAN", "CENA"}},
        {"-", {"KOD", "KOD_EAN", "CENA"}, {}},
    };
    for (const Case& c : cases) {
        QStringList selection{"KOD_EAN", "CENA"};
        QStringList seen;
        const QString how = QString::fromUtf8(c.how);
        script.answerModal([&](QDialog& d) {
            auto& w = static_cast<ui::TFmDoWyboru&>(d);
            // Read before the changes below, so it holds the ticks the window opened with.
            seen = w.ticked();
            // The user unticks KOD_EAN and ticks KOD.
            w.CheckLista()->item(2)->setCheckState(Qt::Unchecked);
            // KOD is already on from the substring rule, so the confirmed result is KOD and CENA.
            w.CheckLista()->item(0)->setCheckState(Qt::Checked);
            if (how == u"Escape")
                QTest::keyClick(&d, Qt::Key_Escape);
            else if (how == u"Wyjscie")
                press(d, "btnWyjscie");
            else {
                // The plus and minus buttons override the single ticks made above, giving all four
                // items or none, and the window still has to be confirmed. Confirming with no
                // ticks empties the selection and counts as a replacement.
                if (how == u"+") press(d, "btnPlus");
                if (how == u"-") press(d, "btnMinus");
                press(d, "btnZatwierdz");
            }
            return d.result();
        });
        const bool replaced = ui::PickManyFromList(items, selection, QString());
        EXPECT_EQ(seen, c.ticksSeen) << c.how;
        EXPECT_EQ(selection, c.result) << c.how;
        EXPECT_EQ(replaced, how != u"Wyjscie") << c.how;
    }
}

TEST_F(Dialogs, PickManyFromListMovesWithTheArrowsAndWidensForTables) {
    core::g().ChoiceContext = QStringLiteral("SPRTABELE");
    QStringList selection;
    script.answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TFmDoWyboru&>(d);
        EXPECT_EQ(w.width(), 300);
        d.show();
        QListWidget* l = w.CheckLista();
        EXPECT_EQ(l->currentRow(), 0);
        // Right and Down both step forward and Left steps back: row 0, 1, 2, then 1.
        QTest::keyClick(l, Qt::Key_Right);
        QTest::keyClick(l, Qt::Key_Down);
        QTest::keyClick(l, Qt::Key_Left);
        EXPECT_EQ(l->currentRow(), 1);
        QTest::keyClick(l, Qt::Key_Plus);
        EXPECT_EQ(w.ticked().size(), 3);
        // Minus clears the three ticks set by Plus, so the double click that follows ticks B
        // alone.
        QTest::keyClick(l, Qt::Key_Minus);
        emit l->itemDoubleClicked(l->item(1));
        return press(d, "btnZatwierdz");
    });
    ui::PickManyFromList({"A", "B", "C"}, selection, QStringLiteral("Tabele"));
    EXPECT_EQ(selection, QStringList{"B"});
}

TEST_F(Dialogs, InfoMessageBeepsUntilOk) {
    core::g().InfoMessage = QStringLiteral("Tabele i procedury przygotowane");
    script.answerModal([](QDialog& d) {
        auto& w = static_cast<ui::TfmInfoKomunikat&>(d);
        d.show();
        EXPECT_EQ(w.panel()->text(), QStringLiteral("Tabele i procedury przygotowane"));
        EXPECT_TRUE(w.timer()->isActive());
        EXPECT_EQ(w.timer()->interval(), 100);
        // The result is kept so that the timer can be checked while the window still exists.
        const int r = press(d, "btnOK");
        EXPECT_FALSE(w.timer()->isActive());
        return r;
    });
    ui::TfmInfoKomunikat::Pokaz();
    ASSERT_EQ(script.log().size(), 1u);
    EXPECT_EQ(script.log()[0].caption, QStringLiteral("KOMUNIKAT"));
}

TEST_F(Dialogs, TheWaitNoteClosesAroundALongCallAlsoWhenItFails) {
    // The note lives as a local object: its constructor opens it and its destructor closes it, so
    // the stack unwinding of a thrown exception closes it too.
    auto longCall = [](bool fail) {
        ui::TfmInfoBaza note(QStringLiteral("Trwa przeliczanie obrotów"));
        note.setText(QStringLiteral("Miesiąc 12"));
        if (fail) throw std::runtime_error("przerwane");
    };
    longCall(false);
    EXPECT_THROW(longCall(true), std::runtime_error);
    using K = ScriptedInteraction::Kind;
    std::vector<K> kinds;
    for (const auto& e : script.log())
        kinds.push_back(e.kind);
    // Two equal triples, one for the normal call and one for the failing call; an unclosed note
    // would lack its WaitClose and leave waitDepth above 0.
    EXPECT_EQ(kinds, (std::vector<K>{K::WaitOpen, K::WaitText, K::WaitClose, K::WaitOpen, K::WaitText,
                                     K::WaitClose}));
    EXPECT_EQ(script.log()[0].caption, QStringLiteral("Zaczekaj"));
    EXPECT_EQ(script.log()[0].text, QStringLiteral("Trwa przeliczanie obrotów"));
    EXPECT_EQ(script.waitDepth(), 0);
}
