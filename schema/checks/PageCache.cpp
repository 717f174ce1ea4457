#include "schema/checks/PageCache.h"

#include "core/db/dBazaFB.h"
#include "platform/db/PageCache.h"
#include "platform/db/Services.h"
#include "platform/db/Statements.h"

namespace schema {

int WantedPageBuffers(qint64 pages, qint64 buffers) {
    if (pages <= kLargeDatabasePages || buffers >= kLargeDatabaseBuffers) return 0;
    return kLargeDatabaseBuffers;
}

QString ServerOfDatabase(const QString& name) {
    // "host:path" and "host/port:path" name a server; "C:..." is a local drive.
    const qsizetype colon = name.indexOf(u':');
    if (colon <= 1) return {};
    return name.left(colon);
}

namespace {
bool SharesPageCache(const fb::Database& db) {
    try {
        return fb::serverSharesPageCache(
            {ServerOfDatabase(db.name()), db.params().user, db.params().password});
    } catch (const fb::Error&) {
        return false; // a server that cannot say how it caches keeps its default
    }
}
} // namespace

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
        const qint64 buffers = row->at(1).toInt();
        if (!SharesPageCache(db)) {
            // A Classic server gives every attachment a cache of the header's
            // size: a large one costs its memory once per workstation. Take
            // back the size this program wrote there.
            if (buffers == kLargeDatabaseBuffers) fb::setHeaderPageBuffers(db.name(), db.params(), 0);
            return;
        }
        const int wanted = WantedPageBuffers(row->at(0).toInt(), buffers);
        if (wanted > 0) fb::setHeaderPageBuffers(db.name(), db.params(), wanted);
    } catch (const fb::Error&) {
        // Only the owner or an administrator may change the header; the
        // database then works on with the cache it has.
    }
}

} // namespace schema
