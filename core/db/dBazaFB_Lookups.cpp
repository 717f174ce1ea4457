// Single-row look-ups with bound values, for the lookups of the windows.
#include "core/db/dBazaFB.h"

#include "platform/db/Statements.h"

namespace core {

bool TdmBazaFB::QueryRow(const QString& sql, const QList<std::pair<QString, fb::Value>>& params,
                         QHash<QString, fb::Value>& row) {
    row.clear();
    if (!connected()) return false;
    try {
        fb::Transaction tr(db_, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db_, tr);
        q.setSql(sql);
        fb::bind(q, params);
        q.open();
        const bool found = !q.eof();
        if (found)
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.fieldInfo(i).name.toUpper(), q.field(i));
        q.close();
        q.unprepare();
        tr.commit();
        return found;
    } catch (const std::exception&) {
        row.clear();
        return false;
    }
}

} // namespace core
