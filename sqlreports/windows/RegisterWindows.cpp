#include "sqlreports/windows/RegisterWindows.h"

#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "sqlreports/windows/fDefRapDow.h"
#include "sqlreports/windows/fDowolnyRaport.h"

namespace sqlreports {

void RegisterWindows() {
    core::RegisterMenuWindow(QStringLiteral("TfmDowolnyRaport"),
                             [](const QVariantList&) { TfmDowolnyRaport::Pokaz(); });
    // Other windows open the editor by name: mode, key of the definition and
    // the kind (DictionaryTable when not given).
    core::RegisterMenuWindow(QStringLiteral("TfmDefRapDow"), [](const QVariantList& args) {
        const QString kind = args.size() > 2 ? args.at(2).toString() : core::g().DictionaryTable.left(2);
        TfmDefRapDow::Pokaz(args.value(0, 3).toInt(), args.value(1, 0).toInt(), kind);
    });
}

} // namespace sqlreports
