/*
 * Queues a focus move for Enter or a plain Up or Down, then still passes the key to QLineEdit.
 */
#include "core/windows/MaskEnterEdit.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace core {

TMaskEnterEdit::TMaskEnterEdit(QWidget* parent) : QLineEdit(parent) {}

void TMaskEnterEdit::postFocusMove(bool next) {
    QPointer<TMaskEnterEdit> self(this);
    QTimer::singleShot(0, this, [self, next] {
        if (self) self->focusNextPrevChild(next);
    });
}

void TMaskEnterEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (UseEnter && (key == Qt::Key_Return || key == Qt::Key_Enter)) postFocusMove(true);
    // Arrows of the numeric keypad carry KeypadModifier, so it is masked out; Shift+Down still
    // counts as modified and moves nothing.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (UseCursors && held == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down))
        postFocusMove(key == Qt::Key_Down);
    QLineEdit::keyPressEvent(event);
}

} // namespace core
