#pragma once
// A window that shows a panel of fields while it is open (an edit panel
// under a list) needs the room of those fields: its frame grows so that the
// window gets at least its size hint, and never shrinks. A maximised frame
// has the room already.

class QWidget;

namespace core {

void GrowFrameToContent(QWidget* w);

} // namespace core
