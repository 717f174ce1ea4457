#include "platform/widgets/MainFrame.h"

#include "base/interaction/windows/WindowFit.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

namespace core {

namespace {
QMdiArea* theArea = nullptr;

// Closes a window's MDI frame when the window closes itself (its own exit
// button calls close()) or is deleted: the frame would otherwise stay behind,
// empty, over the windows below. A close the window refuses leaves the frame
// as it is; a close that starts at the frame reaches the window through the
// frame and ends there as before.
class FrameCloser : public QObject {
public:
    FrameCloser(QWidget* window, QMdiSubWindow* frame, bool escapeCloses)
        : QObject(frame), window_(window), frame_(frame), escapeCloses_(escapeCloses) {
        window->installEventFilter(this);
        if (escapeCloses) frame->installEventFilter(this);
        // Deleted without a close, or closed while hidden in a minimized frame.
        connect(window, &QObject::destroyed, frame, &QWidget::close, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (escapeCloses_ && e->type() == QEvent::KeyPress && (o == window_ || o == frame_) &&
            static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
            // No field on the way up took the key: it is the window's.
            if (window_) window_->close();
            return true;
        }
        if (o != window_) return false;
        if (e->type() == QEvent::Close) {
            // Accepted, the close hides the window before control returns to
            // the event loop; refused, nothing follows and the mark lapses.
            closing_ = true;
            QTimer::singleShot(0, this, [this] { closing_ = false; });
        } else if (e->type() == QEvent::Hide && closing_ && !e->spontaneous() && window_->isHidden() &&
                   frame_ && !frame_->isMinimized()) {
            // Hidden by its own close, not by its frame being minimized.
            closing_ = false;
            frame_->close();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPointer<QMdiSubWindow> frame_;
    bool escapeCloses_ = false;
    bool closing_ = false;
};

// Escape for a window of its own: the same rule without an MDI frame.
class EscapeCloser : public QObject {
public:
    explicit EscapeCloser(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || o != parent()) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        static_cast<QWidget*>(o)->close();
        return true;
    }
};

// The keyboard starts inside the window: on the field the window chose, else
// on its first field in tab order.
void focusInside(QWidget* w) {
    QWidget* focus = w->focusWidget();
    if (focus && focus != w && w->isAncestorOf(focus) && focus->isVisible()) {
        focus->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (!w->isAncestorOf(next)) break;
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
            !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The size a window whose contents scroll as a whole opens at: what its
// contents want, not the small size a scroll area asks for; invalid for
// other windows and those that gave themselves a size.
QSize workingSize(QWidget* w) {
    if (w->testAttribute(Qt::WA_Resized) || !w->layout() || w->layout()->count() != 1) return {};
    auto* scroll = qobject_cast<QScrollArea*>(w->layout()->itemAt(0)->widget());
    if (!scroll || !scroll->widget()) return {};
    if (QLayout* inner = scroll->widget()->layout()) inner->activate();
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins m = w->layout()->contentsMargins();
    const QSize wanted = scroll->widget()->sizeHint().expandedTo(scroll->widget()->minimumSize()) +
                         QSize(m.left() + m.right() + scroll->frameWidth() * 2 + bar,
                               m.top() + m.bottom() + scroll->frameWidth() * 2 + bar);
    return wanted;
}

// Keeps a frame within the room: smaller where it sticks out, moved back in.
void keepInside(QWidget* frame, const QRect& room) {
    if (room.isEmpty() || frame->isMaximized() || frame->isMinimized()) return;
    QRect placed(frame->pos(), frame->size().boundedTo(room.size()));
    if (placed.right() > room.right()) placed.moveRight(room.right());
    if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
    placed.moveTopLeft(QPoint(std::max(placed.left(), room.left()), std::max(placed.top(), room.top())));
    if (placed != frame->geometry()) frame->setGeometry(placed);
}

// The frame the window moves with: its MDI sub-window, or the window itself.
QWidget* frameOf(QWidget* w) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

void showFrame(QWidget* frame, bool maximized) {
    if (maximized)
        frame->showMaximized();
    else
        frame->showNormal();
}
} // namespace

QMdiArea* MainMdiArea() {
    return theArea;
}

void SetMainMdiArea(QMdiArea* area) {
    theArea = area;
    // A window that opens at its own size over a maximized one (an invoice
    // over its register list) leaves that one maximized behind it.
    if (area) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
}

void OpenSingleWindow(QWidget* w, const SingleWindowOptions& options) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea* mdi = options.mdiChild ? MainMdiArea() : nullptr;
    const int titleBar = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if (!mdi) {
        if (!w->isWindow()) w->setWindowFlag(Qt::Window);
        const QRect room = ScreenRoom(w);
        ScrollWhenTooLarge(w, room.size(), QSize(0, titleBar));
        if (options.escapeCloses) new EscapeCloser(w);
        showFrame(w, options.maximized);
        focusInside(w);
        return;
    }
    const int border = w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const QSize decorations(2 * border, titleBar + 2 * border);
    ScrollWhenTooLarge(w, mdi->viewport()->size(), decorations);
    const QSize working = workingSize(w);
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    new FrameCloser(w, sub, options.escapeCloses);
    if (options.maximizeWhenActivated || options.activated) {
        const bool maximize = options.maximizeWhenActivated;
        const std::function<void()> activated = options.activated;
        QObject::connect(mdi, &QMdiArea::subWindowActivated, w,
                         [sub, maximize, activated](QMdiSubWindow* active) {
                             if (active != sub) return;
                             if (maximize && !sub->isMaximized()) sub->showMaximized();
                             if (activated) activated();
                         });
    }
    showFrame(sub, options.maximized || options.maximizeWhenActivated);
    if (working.isValid() && !sub->isMaximized())
        sub->resize((working + sub->size() - w->size()).boundedTo(mdi->viewport()->size()));
    keepInside(sub, mdi->viewport()->rect());
    focusInside(w);
}

void RaiseSingleWindow(QWidget* w) {
    QWidget* frame = frameOf(w);
    frame->showNormal();
    frame->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
        if (QMdiArea* mdi = sub->mdiArea()) mdi->setActiveSubWindow(sub);
    w->activateWindow();
}

void GrowToFit(QWidget* w) {
    QWidget* frame = frameOf(w);
    if (frame->isMaximized() || frame->isMinimized()) return;
    if (QLayout* layout = w->layout()) layout->activate();
    const QSize decorations = frame->size() - w->size();
    QSize wanted = (w->sizeHint().expandedTo(w->minimumSizeHint()) + decorations).expandedTo(frame->size());
    QRect room;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        room = sub->mdiArea()->viewport()->rect();
    else if (QScreen* screen = frame->screen())
        room = screen->availableGeometry();
    if (room.isEmpty()) {
        frame->resize(wanted);
        return;
    }
    wanted = wanted.boundedTo(room.size());
    QRect placed(frame->pos(), wanted);
    if (placed.right() > room.right()) placed.moveRight(room.right());
    if (placed.bottom() > room.bottom()) placed.moveBottom(room.bottom());
    placed.moveTopLeft(QPoint(std::max(placed.left(), room.left()), std::max(placed.top(), room.top())));
    frame->move(placed.topLeft());
    frame->resize(placed.size());
}

} // namespace core
