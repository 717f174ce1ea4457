#include "platform/db/StatementCache.h"

namespace fb {

StatementCache::StatementCache(Database& db, Transaction& tr) : db_(db), tr_(tr) {}

StatementCache::~StatementCache() = default;

Query& StatementCache::query(const QString& sql) {
    std::shared_ptr<Query>& q = queries_[sql];
    if (!q) {
        q = std::make_shared<Query>(db_, tr_);
        q->setSql(sql);
    }
    q->close();
    q->clearParams();
    return *q;
}

UseStatementCache::UseStatementCache(StatementCache& cache)
    : tr_(cache.transaction()), previous_(cache.transaction().cache_) {
    tr_.cache_ = &cache;
}

UseStatementCache::~UseStatementCache() {
    tr_.cache_ = previous_;
}

Query& statementFor(Database& db, Transaction& tr, const QString& sql, std::optional<Query>& own) {
    if (StatementCache* cache = tr.statementCache()) return cache->query(sql);
    own.emplace(db, tr);
    own->setSql(sql);
    return *own;
}

} // namespace fb
