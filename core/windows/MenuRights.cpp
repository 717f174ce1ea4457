/*
 * Keeps an item's guard number in the action's dynamic property "tag" and walks the menu tree,
 * showing items by right.
 */
#include "core/windows/MenuRights.h"

#include "core/users/dDM.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace core {

int MenuTag(const QAction* item) {
    return item ? item->property("tag").toInt() : 0;
}

void SetMenuTag(QAction* item, int tag) {
    if (item) item->setProperty("tag", tag);
}

void ApplyMenuRights(QWidget* menuBar) {
    if (!menuBar) return;
    for (QAction* a : menuBar->actions()) {
        const int tag = MenuTag(a);
        if (tag == 0) continue;
        // Tag 120 asks for "P_120". The sub-menu is walked even when its item was hidden.
        a->setVisible(UserRightGranted(QStringLiteral("P_") + QString::number(tag)));
        if (QMenu* sub = a->menu()) ApplyMenuRights(sub);
    }
}

} // namespace core
