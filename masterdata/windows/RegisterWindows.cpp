#include "masterdata/windows/RegisterWindows.h"

#include "core/menu/MenuWindows.h"
#include "masterdata/windows/fKontrahent.h"

namespace masterdata {

void RegisterWindows() {
    // The menu row passes the search value, the search field and the mode.
    core::RegisterMenuWindow(QStringLiteral("TfmKontrahent"), [](const QVariantList& args) {
        TfmKontrahent::Pokaz(args.value(0).toString(), args.value(1).toString(), args.value(2).toString());
    });
}

} // namespace masterdata
