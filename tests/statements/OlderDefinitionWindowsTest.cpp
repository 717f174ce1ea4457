// The turnover statement windows driven as a bookkeeper drives them: a new
// definition, its editor with a row typed into the row editor (an LP of 0
// refused, F10 saving), a row dropped with Escape, the preparation with the
// printout, and the window closed by its own button; the editor's copy of
// another definition and a row deleted are kept at once, seen by another
// station while the editor is still open, with no writing transaction left
// open at any point.
#include "core/globals/Globals.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementPrintout.h"
#include "statements/older/dWydruki.h"
#include "statements/windows/fWODef.h"
#include "tests/statements/StatementFixture.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/RecordingPrintPort.h"
#include "tests/support/typing/Typing.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

// Fixture that drives the real windows through typed keys and pressed buttons while printouts land
// in a recording port. The windows reach the data module through the pointer set in SetUp, so each
// test gets a fresh module, and the tests judge the outcome by reading the tables with SQL rather
// than by asking the windows.
class OlderDefinitionWindows : public StatementTest {
protected:
    testsupport::RecordingPrintPort printPort_;
    // The base SetUp runs first because dm() and year() are used right after it. setDmWydruki gets
    // a raw pointer, and module_ keeps the ownership.
    void SetUp() override {
        StatementTest::SetUp();
        ensureBalances(year());
        module_ = std::make_unique<statements::older::TdmWydruki>(dm());
        statements::older::setDmWydruki(module_.get());
        // Adds the number of reports inside the composite, not the number of composites: one
        // document holding two reports would raise previewed_ by 2.
        printPort_.onComposite = [this](const report::CompositeReport& doc) {
            previewed_ += int(doc.reports.size());
        };
    }
    // The shared pointer is cleared before the module is destroyed, so nothing can reach a dead
    // module through it. The base comes last because the module was built on its dm().
    void TearDown() override {
        statements::older::setDmWydruki(nullptr);
        module_.reset();
        StatementTest::TearDown();
    }
    // Reads back saved turnover rows as "NR|LP|DANE" with LP cast to a whole number, so LP 1 with
    // 401% gives "1|1|401%". A fractional LP would lose its fraction here; rowsSeenBy keeps one
    // decimal.
    QStringList savedRows() {
        QStringList out;
        for (const fb::Value& v : fb::readColumn(
                 dm().IBDatabaseZORV(), QStringLiteral("SELECT NR || '|' || CAST(LP AS INTEGER) || '|' || "
                                                       "DANE FROM FKDEFOBR ORDER BY NR, LP")))
            out << v.toString();
        return out;
    }

    // "NR|LP|DANE" of every turnover row, as another station reads them.
    static QStringList rowsSeenBy(fb::Database& station) {
        QStringList out;
        // KLUCZ settles the order of rows sharing NR and LP. After a copy two rows have NR 1 and
        // LP 1.0, and without it their order would be open.
        for (const fb::Value& v :
             fb::readColumn(station, QStringLiteral("SELECT NR || '|' || CAST(LP AS NUMERIC(9,1)) || '|' || "
                                                    "TRIM(DANE) FROM FKDEFOBR ORDER BY NR, LP, KLUCZ")))
            out << v.toString();
        return out;
    }
    // Asks about the main connection, the one the windows work on, and not the second station.
    int writingTransactions() { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); }

    std::unique_ptr<statements::older::TdmWydruki> module_;
    int previewed_ = 0;
};

// One pass through the whole life of a definition. The modal editors are scripted in nested
// callbacks: the outer one handles the definition editor and queues further ones for the row
// editor it opens.
TEST_F(OlderDefinitionWindows, ADefinitionIsMadeEditedPreparedAndClosed) {
    // A QPointer turns null when the window object is destroyed, which is how the end of the test
    // can tell a destroyed window from a hidden one.
    QPointer<statements::TfmWODef> w = statements::TfmWODef::Pokaz();
    ASSERT_TRUE(w);
    typing::activate(w);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Definicje wydruków zestawień obrotów")));
    // No definitions and no DOS folder: only the Paradox take-over is offered, to an administrator.
    auto* dos = w->findChild<QPushButton*>(QStringLiteral("btnDos"));
    auto* paradox = w->findChild<QPushButton*>(QStringLiteral("btnParadox"));
    ASSERT_TRUE(dos && paradox);
    // isVisibleTo(w) tells whether the button would show when its window shows, so the check does
    // not depend on the window being on screen.
    EXPECT_FALSE(dos->isVisibleTo(w));
    EXPECT_TRUE(paradox->isVisibleTo(w));

    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Nowy wydruk"), w));
    QTableView* grid = typing::gridOf(w);
    ASSERT_EQ(typing::rowCount(grid), 1);
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("NR")), QStringLiteral("1"));

    // The callback is queued before the button that opens the dialog is pressed, because a modal
    // dialog blocks the caller until it closes. Its body runs during the later press of "&Edycja",
    // so the references it captures are still alive.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Definiowanie wydruku zestawień obrotów"));
        typing::focusOn(QStringLiteral("NAZWA"), &d);
        typing::type(QStringLiteral("Koszty"), &d);
        typing::focusOn(QStringLiteral("DBGrid1"), &d);
        // A new row: an LP of 0 is refused and the editor stays; F10 saves.
        ui().answerModal(typing::inDialog([&](QDialog& editor) {
            typing::activate(&editor);
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edycja"));
            typing::focusOn(QStringLiteral("LP"), &editor);
            typing::retype(QStringLiteral("0"), &editor);
            // Enter moves on from LP, so the text typed next lands in DANE: the saved row read at
            // the end is "1|1|401%".
            typing::enter(&editor);
            typing::type(QStringLiteral("401%"), &editor);
            typing::pressButton(QStringLiteral("Zapisz"), &editor);
            // The refused save must leave the editor open with its content, since the same row is
            // then corrected to LP 1 and saved.
            EXPECT_TRUE(editor.isVisible());
            typing::focusOn(QStringLiteral("LP"), &editor);
            typing::retype(QStringLiteral("1"), &editor);
            typing::press(Qt::Key_F10, Qt::NoModifier, &editor);
        }));
        // This key opens the row editor and returns once the callback queued above has closed it.
        typing::insert(&d);
        // Exactly one message: the refusal of LP 0. The later save with LP 1 must add none.
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("LP musi być większy od zera")});
        // Another new row left with Escape is dropped.
        ui().answerModal(typing::inDialog([&](QDialog& editor) {
            typing::activate(&editor);
            typing::focusOn(QStringLiteral("DANE"), &editor);
            typing::type(QStringLiteral("999"), &editor);
            // Focus leaves DANE before Escape, so the text 999 has already been entered in its
            // field and the whole row has to be dropped, not just an unfinished field.
            typing::focusOn(QStringLiteral("LP"), &editor);
            typing::escape(&editor);
        }));
        typing::insert(&d);
        // Still the one row saved with F10; the row with 999 left no trace in the grid.
        EXPECT_EQ(typing::rowCount(typing::gridOf(&d, QStringLiteral("DBGrid1"))), 1);
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    // Opens the definition editor and so runs the callback above; the press returns after
    // "&Wyjście" has closed the dialog.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Edycja"), w));
    typing::activate(w);
    // Read from the table after the editor has closed, so it proves what was stored and not merely
    // what the grid showed.
    EXPECT_EQ(savedRows(), QStringList{QStringLiteral("1|1|401%")});
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT NAZWA FROM FKDEFOB"))
                  .value(0)
                  .toString(),
              QStringLiteral("Koszty"));

    ASSERT_TRUE(typing::pressButton(QStringLiteral("Przygotowanie danych "), w));
    // One prepared definition gives one report in the recording port. On failure the messages
    // shown to the user are printed, as they usually tell why nothing was prepared.
    EXPECT_EQ(previewed_, 1) << ui().messages().join(u'|').toStdString();
    // The button must be usable again after the preparation, so that a second run is possible.
    EXPECT_TRUE(typing::buttonOf(QStringLiteral("Przygotowanie danych "), w)->isEnabled());

    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    // Pending events are worked off before the check, because w becomes null only once the window
    // object is really gone.
    typing::settle();
    EXPECT_FALSE(w);
}

// Reads through a second connection after each step. Firebird shows other transactions only
// committed data, so a change seen there while the editor is open has been committed and is not
// waiting for the editor to close.
TEST_F(OlderDefinitionWindows, TheEditorKeepsEachCopyAndDeleteAtOnceAndHoldsNoWritingTransaction) {
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (1, 'Koszty', '0')"));
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (2, 'Przychody', '0')"));
    exec(QStringLiteral("INSERT INTO FKDEFOBR (NR, LP, DANE) VALUES (1, 1, '401')"));
    exec(QStringLiteral("INSERT INTO FKDEFOBR (NR, LP, DANE) VALUES (2, 1, '701')"));
    exec(QStringLiteral("INSERT INTO FKDEFOBR (NR, LP, DANE) VALUES (2, 2.5, '702')"));
    std::unique_ptr<fb::Database> station = secondConnection();

    QPointer<statements::TfmWODef> w = statements::TfmWODef::Pokaz();
    ASSERT_TRUE(w);
    typing::activate(w);
    // The starting point: opening the window must not leave a writing transaction behind, and the
    // next check asks the same of the editor.
    EXPECT_EQ(writingTransactions(), 0);
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        EXPECT_EQ(writingTransactions(), 0);
        // The rows of definition 2 appended to definition 1.
        auto* copy = d.findChild<QComboBox*>(QStringLiteral("cbKopiujDefinicje"));
        ASSERT_TRUE(copy);
        // The list leaves out the definition being edited, so its first entry is number 2 and not
        // 1.
        EXPECT_EQ(copy->itemText(0), QStringLiteral("2 - Przychody"));
        typing::focusOn(QStringLiteral("cbKopiujDefinicje"), &d);
        // Choosing the entry with the arrow key already carries out the copy; no button confirms
        // it. One own row plus two copied ones make 3.
        typing::press(Qt::Key_Down, Qt::NoModifier, &d);
        QTableView* rows = typing::gridOf(&d, QStringLiteral("DBGrid1"));
        EXPECT_EQ(typing::rowCount(rows), 3);
        // Copied rows keep their LP, so definition 1 now has LP 1.0 twice, and the rows of
        // definition 2 stay where they were.
        EXPECT_EQ(rowsSeenBy(*station), (QStringList{QStringLiteral("1|1.0|401"), QStringLiteral("1|1.0|701"),
                                                     QStringLiteral("1|2.5|702"), QStringLiteral("2|1.0|701"),
                                                     QStringLiteral("2|2.5|702")}));
        EXPECT_EQ(writingTransactions(), 0);
        // The last row deleted after the question.
        ASSERT_TRUE(typing::clickCell(rows, 2, QStringLiteral("DANE")));
        // The answer has to be queued before the key is pressed, as the question is asked while
        // the key is being handled.
        ui().answer(core::Answer::Yes);
        typing::press(Qt::Key_Delete, Qt::NoModifier, &d);
        EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
                  QStringList{QStringLiteral("Skasować ten rekord?")});
        EXPECT_EQ(typing::rowCount(rows), 2);
        EXPECT_EQ(rowsSeenBy(*station),
                  (QStringList{QStringLiteral("1|1.0|401"), QStringLiteral("1|1.0|701"),
                               QStringLiteral("2|1.0|701"), QStringLiteral("2|2.5|702")}));
        // Renumbered in one save.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Renumeracja"), &d));
        // The two rows with LP 1.0 become 1.0 and 2.0, with 401 still first. Definition 2 keeps
        // its 2.5, so renumbering stays within the open definition.
        EXPECT_EQ(rowsSeenBy(*station),
                  (QStringList{QStringLiteral("1|1.0|401"), QStringLiteral("1|2.0|701"),
                               QStringLiteral("2|1.0|701"), QStringLiteral("2|2.5|702")}));
        EXPECT_EQ(writingTransactions(), 0);
        // The new name is not saved by any step of its own; leaving with "&Wyjście" must store it,
        // as checked below.
        typing::focusOn(QStringLiteral("NAZWA"), &d);
        typing::retype(QStringLiteral("Koszty razem"), &d);
        typing::pressButton(QStringLiteral("&Wyjście"), &d);
    }));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Edycja"), w));
    typing::activate(w);
    // The only plain message of the whole session comes from the renumbering. The delete question
    // is recorded under its own kind and does not appear here.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("KONIEC")});
    // Read through the other station, so the name too must have been committed.
    EXPECT_EQ(fb::readColumn(*station, QStringLiteral("SELECT NAZWA FROM FKDEFOB WHERE NR = 1"))
                  .value(0)
                  .toString(),
              QStringLiteral("Koszty razem"));
    EXPECT_EQ(writingTransactions(), 0);

    ASSERT_TRUE(typing::pressButton(QStringLiteral("&Wyjście"), w));
    typing::settle();
    EXPECT_FALSE(w);
    EXPECT_EQ(writingTransactions(), 0);
}

} // namespace
} // namespace statementtest
