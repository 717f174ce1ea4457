/*
 * Opens a viewer's statement in its own list, and closes or reopens lists it was handed together
 * with their transactions.
 */
#include "core/lookups/ViewerList.h"

#include "platform/data/DataSet.h"
#include "platform/db/Binding.h"

namespace core {

void ViewerStatement::open(const QStringList& sql, const QVariantMap& params) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(sql);
        data::bind(ds, fb::paramsOf(params));
        ds.open();
    });
}

void ReopenAfresh(data::DataSet& list) {
    list.close();
    // Ending it here lets the reopened list see rows committed meanwhile.
    if (fb::Transaction* tr = list.transaction()) tr->end();
    list.open();
}

void CloseWithTransaction(data::DataSet& list) {
    list.close();
    if (fb::Transaction* tr = list.transaction(); tr && tr->active()) tr->end();
}

} // namespace core
