#pragma once
// The MDI area of the main window, for the windows that open in it as
// children; nullptr while there is no main window.

class QMdiArea;

namespace core {

QMdiArea* MainMdiArea();
void SetMainMdiArea(QMdiArea* area);

} // namespace core
