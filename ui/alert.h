#pragma once
// The question with captioned buttons, for choices a yes/no box cannot express.

#include <QStringList>

namespace ui {

// The question's text as shown: every ";" and the character after it become a line break.
QString AlertText(const QString& text);

// Asks the question with one button per caption (left to right) and answers
// the 0-based index of the button pressed; closing the dialog without a
// button answers defaultIndex, which is also the button that has the focus.
// left and top place the dialog's edges; 0 centres it.
int ShowAlert(int left, int top, const QString& caption, const QString& text, const QStringList& buttons,
              int defaultIndex);

} // namespace ui
