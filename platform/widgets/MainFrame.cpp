#include "platform/widgets/MainFrame.h"

#include <algorithm>

#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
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
    FrameCloser(QWidget* window, QMdiSubWindow* frame) : QObject(frame), window_(window), frame_(frame) {
        window->installEventFilter(this);
        // Deleted without a close, or closed while hidden in a minimized frame.
        connect(window, &QObject::destroyed, frame, &QWidget::close, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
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
    bool closing_ = false;
};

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
}

void OpenSingleWindow(QWidget* w, const SingleWindowOptions& options) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea* mdi = options.mdiChild ? MainMdiArea() : nullptr;
    if (!mdi) {
        if (!w->isWindow()) w->setWindowFlag(Qt::Window);
        showFrame(w, options.maximized);
        return;
    }
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    new FrameCloser(w, sub);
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
