#include "transfers/windows/RegisterWindows.h"

#include "transfers/data/dPrzelewy.h"
#include "transfers/windows/fWybFaDoPrzel.h"
#include "ui/FDoWyboru.h"

namespace transfers {

void RegisterWindows() {
    TdmPrzelewy::InvoiceChooser() = [] { TfmWybFaDoPrzel::Run(dmPrzelewy()); };
    TdmPrzelewy::ListPicker() = [](const QStringList& items, const QString& caption) {
        QString chosen;
        ui::PickFromList(items, QString(), caption, chosen);
        return chosen;
    };
}

} // namespace transfers
