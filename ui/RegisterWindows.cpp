#include "ui/RegisterWindows.h"

#include "base/interaction/Interaction.h"
#include "core/menu/MenuWindows.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fCalc.h"

#include <QMdiArea>

namespace ui {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfCalc"), [](const QVariantList&) {
        QMdiArea* area = core::MainMdiArea();
        TfCalc calc(area ? area->window() : nullptr);
        core::interaction().execModal(calc);
    });
}

} // namespace ui
