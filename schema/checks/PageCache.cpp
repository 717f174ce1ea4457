#include "schema/checks/PageCache.h"

#include "core/db/dBazaFB.h"
#include "platform/db/PageCache.h"
#include "platform/db/Statements.h"

namespace schema {

int WantedPageBuffers(qint64 pages, qint64 buffers) {
    if (pages <= kLargeDatabasePages || buffers >= kLargeDatabaseBuffers) return 0;
    return kLargeDatabaseBuffers;
}

void FitPageCache(core::TdmBazaFB& dm) {
    fb::Database& db = dm.IBDatabaseZORV();
    if (!db.isAttached()) return;
    try {
        std::optional<std::vector<fb::Value>> row;
        {
            fb::Transaction tr(db, fb::ReadOnlyOptions());
            row = fb::readRow(db, tr, QStringLiteral("SELECT MON$PAGES, MON$PAGE_BUFFERS FROM MON$DATABASE"));
            tr.commit();
        }
        if (!row) return;
        const int wanted = WantedPageBuffers(row->at(0).toInt(), row->at(1).toInt());
        if (wanted > 0) fb::setHeaderPageBuffers(db.name(), db.params(), wanted);
    } catch (const fb::Error&) {
        // Only the owner or an administrator may change the header; the
        // database then works on with the cache it has.
    }
}

} // namespace schema
