#pragma once
// Menu items guarded by rights.

class QAction;
class QWidget;

namespace core {

// The guard number of a menu item (0: never touched by rights).
int MenuTag(const QAction* item);
void SetMenuTag(QAction* item, int tag);
// Every reached item with a non-zero tag becomes visible exactly when the
// user holds "P_" + tag; an item with tag 0 is skipped with its sub-menu.
void ApplyMenuRights(QWidget* menuBar);

} // namespace core
