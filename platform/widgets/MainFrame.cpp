#include "platform/widgets/MainFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace core {

namespace {
QMdiArea* theArea = nullptr;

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

} // namespace core
