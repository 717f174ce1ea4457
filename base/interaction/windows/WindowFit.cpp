#include "base/interaction/windows/WindowFit.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace core {

namespace {
const QString kScrollName = QStringLiteral("windowFitScroll");
}

bool ScrollWhenTooLarge(QWidget* w, const QSize& room, const QSize& decorations) {
    if (!w || room.isEmpty()) return false;
    if (w->findChild<QScrollArea*>(kScrollName, Qt::FindDirectChildrenOnly)) return true;
    // Measured without activating the layout: that would already impose its
    // minimum on a window of its own that is not shown yet.
    QLayout* layout = w->layout();
    // Without a layout the children's places decide what the window needs.
    const QSize needed = (layout ? w->minimumSizeHint()
                                 : w->childrenRect().united(QRect(QPoint(0, 0), w->minimumSize())).size())
                             .expandedTo(w->minimumSize());
    const QSize inRoom = room - decorations;
    // A maximized window takes the room it is given; a size would undo its state.
    const bool shownWhole = w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (needed.width() <= inRoom.width() && needed.height() <= inRoom.height()) {
        // It fits: only a size the window gave itself may still be too large.
        if (!shownWhole && w->testAttribute(Qt::WA_Resized) &&
            (w->width() > inRoom.width() || w->height() > inRoom.height()))
            w->resize(w->size().boundedTo(inRoom));
        return false;
    }

    const QSize ownSize = w->testAttribute(Qt::WA_Resized) ? w->size() : QSize();
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("windowFitContents"));
    // Children outside the layout keep their places, now within the scrolled contents.
    const QList<QWidget*> children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (layout) {
        inner->setLayout(layout); // takes the layout and the widgets it holds
    } else {
        inner->setMinimumSize(needed);
    }
    for (QWidget* c : children) {
        if (c->parentWidget() != w || c->isWindow()) continue;
        const bool hidden = c->isHidden() && c->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QRect at = c->geometry();
        c->setParent(inner);
        c->setGeometry(at);
        if (!hidden) c->show();
    }
    w->setMinimumSize(0, 0);
    auto* scroll = new QScrollArea(w);
    scroll->setObjectName(kScrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the keyboard goes to the fields it holds
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The size the window gave itself, else as large as the contents want
    // with the scroll bars, as far as the room goes.
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize wanted =
        ownSize.isValid() ? ownSize : inner->sizeHint().expandedTo(needed) + QSize(bar + 2, bar + 2);
    if (!shownWhole) w->resize(wanted.boundedTo(inRoom));
    return true;
}

QRect ScreenRoom(const QWidget* w) {
    QScreen* screen = w ? w->screen() : nullptr;
    if (!screen) screen = QApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace core
