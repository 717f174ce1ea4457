// The definition windows driven as a bookkeeper drives them: a new row typed
// into the row editor from the browser (the side warning does not stop the
// save), a row deleted from the browser, and the variant copy offered to
// administrators only.
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "statements/windows/fDefinBil.h"
#include "statements/windows/fWprDefBilRaWyn.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/typing/Typing.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

// Drives modal windows from scripts: the answer is queued on ui() first, then the call that opens
// the window runs and takes that answer while it is blocked. Keystrokes go to widgets found by
// object name, so focus and field order are tested along with the saving. The outcome is read back
// from the database through definitionRows, whose text gives column, row number, label, name,
// formula, side and multiplier in that order.
class DefinitionWindows : public StatementTest {};

TEST_F(DefinitionWindows, NewRowTypedIntoTheEditor) {
    bool proposed = false;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        // The proposal is read before retype replaces it, and the null test on lp turns a missing
        // field into a failed expectation instead of a crash.
        auto* lp = d.findChild<QLineEdit*>(QStringLiteral("edLP"));
        proposed = lp && lp->text() == QStringLiteral("1");
        // Enter moves on to the next field, so the three texts land in number, label and name; the
        // formula field is reached by focus instead.
        typing::retype(QStringLiteral("5"), &d);
        typing::enter(&d);
        typing::type(QStringLiteral("A"), &d);
        typing::enter(&d);
        typing::type(QStringLiteral("Aktywa trwałe"), &d);
        typing::focusOn(QStringLiteral("edFormula"), &d);
        typing::type(QStringLiteral("[K:20]"), &d);
        typing::pressButton(QStringLiteral("&Zapisz"), &d);
    }));
    // -11 asks for a new row. The number saved comes back, here the typed 5 and not the proposed
    // 1.
    const std::optional<int> saved = statements::TfmWprDefBilRaWyn::Pokaz(QStringLiteral("BIL"), 1, -11);
    EXPECT_TRUE(proposed) << "an empty column proposes 1";
    EXPECT_EQ(saved, 5);
    EXPECT_TRUE(ui().shown(QStringLiteral("Nie jest wypelnione pole STRONA")));
    EXPECT_EQ(definitionRows(QStringLiteral("BIL")), QStringList{"1|5|A|Aktywa trwałe|[K:20]||1||"});
}

TEST_F(DefinitionWindows, BrowserAddsAndDeletesRows) {
    row(QStringLiteral("BIL"), 2, 1, QStringLiteral("[K:30]"), QStringLiteral("MA"));
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Definicja bilansu"));
        typing::focusOn(QStringLiteral("gridAktywa"), &d);
        // Insert opens the row editor on a new row.
        ui().answerModal(typing::inDialog([&](QDialog& editor) {
            typing::activate(&editor);
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Pozycja bilansu - AKTYWA"));
            typing::focusOn(QStringLiteral("edID"), &editor);
            // Number, name, formula and side are not typed: the row is saved with the proposed 1
            // and the rest empty, as 1|1|B||||1||.
            typing::type(QStringLiteral("B"), &editor);
            typing::pressButton(QStringLiteral("&Zapisz"), &editor);
        }));
        // This returns after the nested editor has closed, which is why the inner script is queued
        // before it and the row count can be checked right away.
        typing::insert(&d);
        EXPECT_EQ(typing::rowCount(typing::gridOf(&d, QStringLiteral("gridAktywa"))), 1);
        // Delete asks first.
        typing::focusOn(QStringLiteral("gridPasywa"), &d);
        ui().answer(core::Answer::Yes);
        typing::press(Qt::Key_Delete, Qt::NoModifier, &d);
        EXPECT_EQ(typing::rowCount(typing::gridOf(&d, QStringLiteral("gridPasywa"))), 0);
        typing::pressButton(QStringLiteral("&Wyjscie"), &d);
    }));
    statements::TfmDefinBil::Pokaz(QStringLiteral("BIL"), QString(), 0);
    EXPECT_EQ(definitionRows(QStringLiteral("BIL")), QStringList{"1|1|B||||1||"});
}

TEST_F(DefinitionWindows, VariantCopyForAdministratorsOnly) {
    row(QStringLiteral("RWK"), 1, 1, QStringLiteral("[K:70]"), QStringLiteral("MA"));
    row(QStringLiteral("RWP"), 1, 1, QStringLiteral("[K:40]"), QStringLiteral("WN"));
    for (bool admin : {false, true}) {
        // The flag is set before the window is built, and a new window is made per pass. The
        // second pass leaves it true for the copies below.
        core::g().IsAdministrator = admin;
        statements::TfmDefinBil w(QStringLiteral("RWP"), QString(), 0);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Definicja rachunku wyników - wersja porównawcza"));
        auto* copy = w.findChild<QAction*>(QStringLiteral("actWkopiuj"));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isVisible(), admin);
    }
    statements::TfmDefinBil w(QStringLiteral("RWP"), QString(), 0);
    // Choices count from 0, so 4 is the fifth button and 1 the second. Giving up leaves RWP as it
    // was; choosing RWK replaces [K:40] and WN with [K:70] and MA.
    ui().answerChoice(4); // "&5 REZYGNACJA"
    w.CopyVariant();
    EXPECT_EQ(definitionRows(QStringLiteral("RWP")), QStringList{"1|1||Wiersz 1|[K:40]|WN|1||"});
    ui().answerChoice(1); // "&2 RWK"
    w.CopyVariant();
    EXPECT_EQ(definitionRows(QStringLiteral("RWP")), QStringList{"1|1||Wiersz 1|[K:70]|MA|1||"});
}

} // namespace
} // namespace statementtest
