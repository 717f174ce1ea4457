/*
 * Measures how far a window falls short of its size hint and adds the shortfall to its outer
 * frame, the MDI subwindow or the window itself.
 */
#include "platform/widgets/FrameFit.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace core {

void GrowFrameToContent(QWidget* w) {
    // A pending layout is applied first, so that the hint counts fields just shown or hidden.
    if (QLayout* layout = w->layout()) layout->activate();
    const QSize need = w->sizeHint().expandedTo(w->minimumSizeHint());
    const QSize grow(std::max(0, need.width() - w->width()), std::max(0, need.height() - w->height()));
    if (grow.isNull()) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : w;
    if (frame->isMaximized()) return;
    QSize size = frame->size() + grow;
    // Within the MDI area, from where the frame stands.
    if (sub && sub->mdiArea()) {
        const QSize room = sub->mdiArea()->viewport()->size();
        // A frame 500 wide at x 400 in a room of 800 moves to x 300; one wider than the room stops
        // at 0.
        if (sub->x() + size.width() > room.width())
            sub->move(std::max(0, room.width() - size.width()), sub->y());
        if (sub->y() + size.height() > room.height())
            sub->move(sub->x(), std::max(0, room.height() - size.height()));
    }
    frame->resize(size);
}

} // namespace core
