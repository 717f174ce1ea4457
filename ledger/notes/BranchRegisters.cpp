// The take-over of a branch's sales and purchase registers.
#include "ledger/notes/BranchTakeOver.h"

namespace ledger::notes {

bool TakeOverSales(core::TdmBazaFB&, core::TdmZapis&, const NoteEntry&, const QString&) {
    return false;
}

bool TakeOverPurchases(core::TdmBazaFB&, core::TdmZapis&, const NoteEntry&, const QString&) {
    return false;
}

} // namespace ledger::notes
