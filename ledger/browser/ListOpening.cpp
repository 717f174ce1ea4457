#include "ledger/browser/ListOpening.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"

namespace ledger::browser {

bool OpenShowingRefusal(data::OwnedList& list) {
    // The dataset keeps the statement and values its owner set on it.
    if (list.open([](data::DataSet& ds, fb::Database&, fb::Transaction&) { ds.open(); })) return true;
    const data::ListFailure& f = list.failure();
    core::interaction().message(fb::Error(f.category, f.text).textFromSecondLine(), QString(),
                                core::MsgIcon::Error);
    return false;
}

} // namespace ledger::browser
