// Single-row look-ups with bound values, for the lookups of the windows.
#include "core/db/dBazaFB.h"

#include "platform/db/Statements.h"

namespace core {

// Runs single-row reads in trKept_, which is started on first need and left open between calls; a
// failed read ends it, so the next call starts afresh.
fb::Transaction& TdmBazaFB::LookupTransaction() {
    if (!trKept_->active()) trKept_->start();
    return *trKept_;
}

bool TdmBazaFB::QueryRow(const QString& sql, const QList<std::pair<QString, fb::Value>>& params,
                         QHash<QString, fb::Value>& row) {
    // An empty row with false covers no connection, no match and a failed statement alike; a found
    // row is keyed by upper-case column names.
    row.clear();
    if (!connected()) return false;
    try {
        fb::Query q(db_, LookupTransaction());
        q.setSql(sql);
        fb::bind(q, params);
        q.open();
        const bool found = !q.eof();
        if (found)
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.fieldInfo(i).name.toUpper(), q.field(i));
        q.close();
        q.unprepare();
        return found;
    } catch (const std::exception&) {
        trKept_->end();
        row.clear();
        return false;
    }
}

} // namespace core
