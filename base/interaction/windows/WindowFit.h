#pragma once
// A window never reaches past the room it is shown in: one whose layout needs
// more than the room (a tall form on a small screen) shows its contents in a
// scroll area, so that every field and button can still be reached, and its
// size is bounded to the room. Used where windows are shown: the MDI frames
// and the modal dialogs of the interaction layer.

#include <QRect>

class QWidget;

namespace core {

// Puts the window's contents into a scroll area when the smallest size its
// layout accepts (plus `decorations`, the frame around it) is larger than
// `room` in either direction; true when it did so now or before. Call it
// before the window is first shown.
bool ScrollWhenTooLarge(QWidget* w, const QSize& room, const QSize& decorations = {});

// The room a window of its own has: the available part of its screen.
QRect ScreenRoom(const QWidget* w);

} // namespace core
