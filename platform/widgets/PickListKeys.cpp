/*
 * Handles the keys of a pick list in one event filter shared by the list, the search box and, when
 * a search key is set, their window. A key press is tried against the rules of the widget it
 * reached, then against the search key. A handled key returns true and goes no further; the rest
 * continue as usual.
 */
#include "platform/widgets/PickListKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace widgets {

PickListKeyFilter::PickListKeyFilter(PickListKeys keys) : keys_(std::move(keys)) {
    // The search box supplies the window only when there is no list.
    window_ = keys_.list ? keys_.list->window() : (keys_.search ? keys_.search->window() : nullptr);
    // The window becomes the owner, so the filter is deleted with it.
    setParent(window_);
    if (keys_.list) keys_.list->installEventFilter(this);
    if (keys_.search) keys_.search->installEventFilter(this);
    if (window_ && keys_.focusSearchKey && keys_.search) window_->installEventFilter(this);
}

bool PickListKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    // Shift and the keypad flag are tolerated; Ctrl, Alt or Meta makes the key a different one.
    const bool plain = (press->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == keys_.list && keys_.list) {
        if (enter && keys_.choose) {
            keys_.choose();
            return true;
        }
        if (key == Qt::Key_Escape && keys_.cancel) {
            keys_.cancel();
            return true;
        }
    }
    if (watched == keys_.search && keys_.search) {
        if (enter && keys_.find) {
            keys_.find(keys_.search->text());
            return true;
        }
        if (key == Qt::Key_Down && keys_.downToList && keys_.list) {
            keys_.list->setFocus();
            return true;
        }
    }
    // The window sees the keys its children left unused, and its own.
    if (keys_.focusSearchKey && key == keys_.focusSearchKey && plain && keys_.search &&
        keys_.search->isVisibleTo(window_) && (watched == window_ || watched == keys_.list)) {
        // This is also reached for a key still on its way to the list, so the list cannot use it
        // first.
        keys_.search->setFocus();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

PickListKeyFilter* InstallPickListKeys(PickListKeys keys) {
    return new PickListKeyFilter(std::move(keys));
}

} // namespace widgets
