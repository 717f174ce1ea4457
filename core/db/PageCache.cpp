#include "core/db/PageCache.h"

#include "platform/db/Database.h"
#include "platform/db/PageCache.h"
#include "platform/db/Services.h"
#include "platform/db/Statements.h"

namespace core {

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

PageCacheFit FitPageCache(fb::Database& db) {
    if (!db.isAttached()) return PageCacheFit::Kept;
    try {
        const qint64 buffers = db.pageBuffers();
        const int wanted = WantedPageBuffers(db.pageCount(), buffers);
        // A small database, or one whose cache is not this program's large
        // one, asks nothing of the server.
        if (wanted == 0 && buffers != kLargeDatabaseBuffers) return PageCacheFit::Kept;
        if (!SharesPageCache(db)) {
            // A Classic server gives every attachment a cache of the header's
            // size: a large one costs its memory once per workstation. Take
            // back the size this program wrote there.
            if (buffers != kLargeDatabaseBuffers) return PageCacheFit::Kept;
            fb::setHeaderPageBuffers(db.name(), db.params(), 0);
            return PageCacheFit::Reset;
        }
        if (wanted == 0) return PageCacheFit::Kept;
        fb::setHeaderPageBuffers(db.name(), db.params(), wanted);
        return PageCacheFit::Written;
    } catch (const fb::Error&) {
        // Only the owner or an administrator may change the header; the
        // database then works on with the cache it has.
        return PageCacheFit::Kept;
    }
}

bool OnlyAttachment(fb::Database& db) {
    try {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        const auto row = fb::readRow(
            db, tr,
            QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
        tr.commit();
        return row && row->at(0).toInt() == 1;
    } catch (const fb::Error&) {
        return false;
    }
}

} // namespace core
