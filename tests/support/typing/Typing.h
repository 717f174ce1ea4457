#pragma once
// Driving the real windows as a person does: rows of the main window's menu
// chosen by their captions, text typed into the focused edit, keys pressed,
// buttons pressed by their captions, the window in front found in the main
// window's MDI area. Dialogs are still answered by the scripted interaction
// layer; inside a modal script the same calls take the dialog as their window.
//
// Captions are compared as shown: the mnemonic '&' is ignored ("&Zatwierdź"
// and "Zatwierdź" are one caption), and so are blanks at either end and
// runs of blanks within ("P    Przychodowy" is "P Przychodowy"). Every
// call fails the running test (ADD_FAILURE) and answers false or nullptr when
// what it looks for is not there, so a scenario reads as the user's road.

#include "base/interaction/windows/ScriptedInteraction.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QAbstractButton;
class QDialog;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QTableView;
class QWidget;

namespace typing {

// A caption without its mnemonic '&' ("&&" stays one '&'), its blanks simplified.
QString plainCaption(const QString& caption);

// The main window's MDI area (core::MainMdiArea()); nullptr without a main window.
QMdiArea* mdiArea();
// The window inside the active MDI frame (the last one opened when no frame is
// active); nullptr when no frame is open.
QWidget* activeWindow();
// The active window as W (nullptr when it is another kind).
template <class W> W* activeWindowAs() {
    return qobject_cast<W*>(activeWindow());
}
// Captions of the frames in the MDI area, in the order they were opened.
QStringList frameCaptions();
// Whether a frame of the area shows a widget of this class (its object name
// or its class name) or this caption.
bool hasFrame(const QString& nameOrCaption);

// The menu row of the main window with this caption (the first in the menu
// tree), or the row at the end of a path of captions ({"KASA", "Wydruki
// kasowe", "Wydruk raportu kasowego"}); it must be visible and enabled.
QAction* menuRow(const QStringList& path);
// Chooses it: the main window runs its command, as a click on the row does.
bool chooseMenu(const QStringList& path);
inline bool chooseMenu(const QString& caption) {
    return chooseMenu(QStringList{caption});
}

// The widget with the keyboard focus: the application's, else the one that
// last had it in the active window (offscreen, a window may not be active).
QWidget* focused(QWidget* within = nullptr);
// Types text, key by key, into the focused widget (of `within` when given).
bool type(const QString& text, QWidget* within = nullptr);
// Presses one key (with modifiers) in the focused widget.
bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* within = nullptr);
inline bool enter(QWidget* within = nullptr) {
    return press(Qt::Key_Return, Qt::NoModifier, within);
}
inline bool tab(QWidget* within = nullptr) {
    return press(Qt::Key_Tab, Qt::NoModifier, within);
}
inline bool escape(QWidget* within = nullptr) {
    return press(Qt::Key_Escape, Qt::NoModifier, within);
}
inline bool insert(QWidget* within = nullptr) {
    return press(Qt::Key_Insert, Qt::NoModifier, within);
}
// Selects what the focused edit holds and types text over it.
bool retype(const QString& text, QWidget* within = nullptr);

// The visible button (push, tool, check or radio) with this caption within
// the window (the active one when none is given); a caption shown twice fails.
QAbstractButton* buttonOf(const QString& caption, QWidget* within = nullptr);
// Presses it with the mouse; false when there is none or it is disabled.
bool pressButton(const QString& caption, QWidget* within = nullptr);
// Clicks a widget with the mouse, as the user does: what was just shown is
// laid out first, a radio button or check box is clicked on its mark, and a
// window that the click closed is gone afterwards.
void click(QWidget* w);
// Shows the window of w and makes it the active one, so that keys reach the
// focused field and leaving a field ends its editing as for a user.
bool activate(QWidget* w);
// Clicks the page tab with this caption (of a tab widget within the window).
bool chooseTab(const QString& caption, QWidget* within = nullptr);
// Ticks (or clears) with the space bar the item of a visible list whose text
// begins with this text.
bool tickItem(const QString& text, QWidget* within = nullptr);
// Gives the keyboard focus to the visible widget named objectName (or whose
// label, a QLabel buddy or a form row's caption, is this caption) within the
// window, as a click into it would.
QWidget* focusOn(const QString& nameOrLabel, QWidget* within = nullptr);

// The one visible grid of the window (named by its object name or its
// owner's, when the window has several).
QTableView* gridOf(QWidget* within = nullptr, const QString& name = {});
// The column with this title (as the header shows it, case aside); -1 when none.
int columnOf(QTableView* grid, const QString& title);
// Clicks into the cell of the row (from 0) under the column titled so: the
// grid takes the focus and the cell becomes the current one.
bool clickCell(QTableView* grid, int row, const QString& columnTitle);
// What the cell shows, trimmed.
QString cellText(QTableView* grid, int row, const QString& columnTitle);
int rowCount(QTableView* grid);

// A modal script for the scripted interaction: `drive` does the user's work
// in the dialog the program shows (pass the dialog as the window of the calls
// above); the answer is what the dialog ended with (Rejected when it is still open).
core::ScriptedInteraction::ModalScript inDialog(std::function<void(QDialog&)> drive);

// Lets the posted events run (deferred deletes included), as the message loop
// does between two things the user does.
void settle();

} // namespace typing
