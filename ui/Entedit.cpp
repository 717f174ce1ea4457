/*
 * Turns Enter, Up and Down in a line edit into Tab or Shift+Tab key presses. Both edits call
 * PostEnterNavigation and then pass the original key to their base class whatever it answered; the
 * posted press reaches the edit later, from the event queue.
 */
#include "ui/Entedit.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace ui {

bool PostEnterNavigation(QWidget* edit, const QKeyEvent* key, bool useEnter, bool useCursors) {
    if (!edit->parentWidget()) return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Modifiers bar the cursor keys only: Shift+Enter still moves forward, while Shift+Down moves
    // nowhere.
    const bool modifiers = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    int forward = 0;
    if (enter && useEnter)
        forward = 1;
    else if (useCursors && !modifiers && key->key() == Qt::Key_Down)
        forward = 1;
    else if (useCursors && !modifiers && key->key() == Qt::Key_Up)
        forward = -1;
    if (forward == 0) return false;
    // The window's own tab handling moves the focus, wrapping as tab order does.
    QCoreApplication::postEvent(edit,
                                new QKeyEvent(QEvent::KeyPress, forward > 0 ? Qt::Key_Tab : Qt::Key_Backtab,
                                              forward > 0 ? Qt::NoModifier : Qt::ShiftModifier));
    return true;
}

void TEnterEdit::keyPressEvent(QKeyEvent* e) {
    PostEnterNavigation(this, e, UseEnter, UseCursors);
    QLineEdit::keyPressEvent(e);
}

void TDBEnterEdit::keyPressEvent(QKeyEvent* e) {
    PostEnterNavigation(this, e, UseEnter, UseCursors);
    widgets::DBEdit::keyPressEvent(e);
}

} // namespace ui
