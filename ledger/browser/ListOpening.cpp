#include "ledger/browser/ListOpening.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

namespace ledger::browser {

bool OpenInOwnTransaction(fb::Transaction& tr, data::DataSet& list) {
    try {
        tr.start();
        list.open();
    } catch (const fb::Error& e) {
        list.close();
        tr.end();
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

} // namespace ledger::browser
