#pragma once
// Rules of the keyboard and the mouse that every window of the program shares,
// installed once on the application:
// - Enter on a push button that has the focus presses it, as Space does, in
//   MDI windows as in dialogs, whether or not the button is a default one.
// - In an MDI window, Alt and a letter that one of its controls on screen
//   underlines presses that control (a label's: focuses its field), before
//   the main window's menu bar, which underlines letters of its own.
// - A click into an edit that shows a number (a quantity, a rate, a percent)
//   selects the number, as Tab does, so that what is typed replaces it and
//   never merges with the digits shown.

class QCoreApplication;
class QLineEdit;

namespace widgets {

void InstallWindowRules(QCoreApplication* app);

// Whether the edit shows a number that a click should select whole.
bool ShowsNumber(const QLineEdit& edit);

} // namespace widgets
