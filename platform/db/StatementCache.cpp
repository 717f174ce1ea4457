/*
 * Keeps one Query per exact statement text and hands it out reset, so a repeated statement can
 * stay prepared. UseStatementCache links a cache and a transaction to each other for a scope, and
 * statementFor follows that link, falling back to a Query built in the caller's own.
 */
#include "platform/db/StatementCache.h"

#include <stdexcept>

namespace fb {

StatementCache::StatementCache(Database& db, Transaction& tr) : db_(db), tr_(&tr) {}

StatementCache::StatementCache(Database& db) : db_(db), tr_(nullptr) {}

StatementCache::~StatementCache() = default;

Transaction& StatementCache::transaction() const {
    if (!tr_) throw std::logic_error("statement cache used outside a transaction");
    return *tr_;
}

Query& StatementCache::query(const QString& sql) {
    Transaction& tr = transaction();
    std::shared_ptr<Query>& q = queries_[sql];
    if (!q) {
        q = std::make_shared<Query>(db_, tr);
        q->setSql(sql);
    }
    // The Query is shared by everyone who asks for this text: a second request closes the cursor
    // an earlier caller may still be reading.
    q->close();
    q->setTransaction(tr);
    q->clearParams();
    return *q;
}

UseStatementCache::UseStatementCache(StatementCache& cache) : UseStatementCache(cache, cache.transaction()) {}

UseStatementCache::UseStatementCache(StatementCache& cache, Transaction& tr)
    : cache_(cache), tr_(tr), previous_(tr.cache_), cacheWasOn_(cache.tr_) {
    if (&tr.database() != &cache.db_) throw std::logic_error("statement cache of another database");
    cache_.tr_ = &tr;
    tr_.cache_ = &cache;
}

UseStatementCache::~UseStatementCache() {
    tr_.cache_ = previous_;
    cache_.tr_ = cacheWasOn_;
}

Query& statementFor(Database& db, Transaction& tr, const QString& sql, std::optional<Query>& own) {
    if (StatementCache* cache = tr.statementCache()) return cache->query(sql);
    own.emplace(db, tr);
    own->setSql(sql);
    return *own;
}

} // namespace fb
