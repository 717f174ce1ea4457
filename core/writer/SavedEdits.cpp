/*
 * Wraps a data set's row write in a Save over a fresh transaction, forcing throwToCaller so a
 * failure reaches the posting code.
 */
#include "core/writer/SavedEdits.h"

#include "platform/db/Database.h"

namespace core {

data::DataSet::RowWriter SavedEdits(fb::Database& db, SaveOptions options) {
    options.throwToCaller = true;
    return [&db, options](const data::DataSet::RowWrite& write) {
        fb::Transaction tr(db);
        Save save(db, tr, options);
        save.run([&] { write(save.database(), save.transaction()); });
    };
}

} // namespace core
