#include "ui/RegisterWindows.h"

#include "base/interaction/Interaction.h"
#include "core/menu/MenuWindows.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fCalc.h"
#include "ui/fViewQuery.h"

#include <QMdiArea>

namespace ui {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfCalc"), [](const QVariantList&) {
        QMdiArea* area = core::MainMdiArea();
        TfCalc calc(area ? area->window() : nullptr);
        core::interaction().execModal(calc);
    });
    // The reports of the menu that need no window of their own: the
    // statement's lines, its parameters, the caption and the display widths.
    core::RegisterMenuWindow(QStringLiteral("TfmViewQuery"), [](const QVariantList& args) {
        ShowStatement(args.value(0).toStringList(), args.value(1).toMap(), args.value(2).toString(),
                      args.value(3).toStringList());
    });
}

} // namespace ui
