/*
 * Creates the DefinedLayoutSet on first use, keeps it in definPBank_, and hands out that object or
 * its data set.
 */
#include "transfers/data/dPrzelewy.h"
#include "transfers/export/DefinedLayout.h"

namespace transfers {

bankexport::DefinedLayoutSet& TdmPrzelewy::DefinPBank() {
    if (!definPBank_) definPBank_ = std::make_unique<bankexport::DefinedLayoutSet>(db_);
    return *definPBank_;
}

data::DataSet& TdmPrzelewy::tblDefinPBank() {
    return DefinPBank().dataSet();
}

} // namespace transfers
