#pragma once
// Statements kept prepared from one unit of work to the next.
//
// A save that runs the same dozen statements every time (a line of a report
// entered one after another) spends more on preparing them than on running
// them. A module that lives as long as its window keeps a StatementCache over
// its writer transaction and puts it in use around each save:
//
//     fb::UseStatementCache cached(tr, statements_);
//     ... fb::readRow(db, tr, sql, params) ...   // prepared on the first save only
//
// While in use, the one-statement routines of Statements.h and the routines
// that ask for fb::statementFor run each text through the statement prepared
// for it the first time; the transaction may end and start again in between
// (a prepared statement runs in whatever transaction is current). The
// statements are freed with the cache: a module keeps it no longer than the
// tables they read keep their structure (the structure check runs before the
// windows open).
//
// A unit of work that has a transaction of its own each time keeps a cache
// over the database alone and puts it in use on that transaction:
//
//     fb::Transaction tr(db);
//     fb::UseStatementCache cached(statements_, tr); // its statements run in tr

#include "platform/db/Query.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace fb {

class StatementCache {
public:
    StatementCache(Database& db, Transaction& tr);
    // Over no transaction of its own: usable only while put in use on one.
    explicit StatementCache(Database& db);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The transaction its statements run in (std::logic_error when none).
    Transaction& transaction() const;
    // The statement of sql, prepared on first use; closed, with its
    // parameters cleared and running in transaction() each time it is handed out.
    Query& query(const QString& sql);

private:
    friend class UseStatementCache;
    Database& db_;
    Transaction* tr_;
    QHash<QString, std::shared_ptr<Query>> queries_;
};

// Puts a cache in use on a transaction for a scope (the previous one, if
// any, comes back at its end): on its own, or on tr, in which its statements
// then run until the scope ends.
class UseStatementCache {
public:
    explicit UseStatementCache(StatementCache& cache);
    UseStatementCache(StatementCache& cache, Transaction& tr);
    ~UseStatementCache();
    UseStatementCache(const UseStatementCache&) = delete;
    UseStatementCache& operator=(const UseStatementCache&) = delete;

private:
    StatementCache& cache_;
    Transaction& tr_;
    StatementCache* previous_;
    Transaction* cacheWasOn_;
};

// The statement of sql in tr: the one the cache in use on tr keeps prepared,
// else a new one made in own. Either way it comes with no parameters set.
Query& statementFor(Database& db, Transaction& tr, const QString& sql, std::optional<Query>& own);

} // namespace fb
