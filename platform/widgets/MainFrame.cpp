#include "platform/widgets/MainFrame.h"

namespace core {

namespace {
QMdiArea* theArea = nullptr;
}

QMdiArea* MainMdiArea() {
    return theArea;
}

void SetMainMdiArea(QMdiArea* area) {
    theArea = area;
}

} // namespace core
