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

#include "platform/db/Query.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace fb {

class StatementCache {
public:
    StatementCache(Database& db, Transaction& tr);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    Transaction& transaction() const { return tr_; }
    // The statement of sql, prepared on first use; closed and with its
    // parameters cleared each time it is handed out.
    Query& query(const QString& sql);

private:
    Database& db_;
    Transaction& tr_;
    QHash<QString, std::shared_ptr<Query>> queries_;
};

// Puts a cache in use on its transaction for a scope (the previous one, if
// any, comes back at its end).
class UseStatementCache {
public:
    explicit UseStatementCache(StatementCache& cache);
    ~UseStatementCache();
    UseStatementCache(const UseStatementCache&) = delete;
    UseStatementCache& operator=(const UseStatementCache&) = delete;

private:
    Transaction& tr_;
    StatementCache* previous_;
};

// The statement of sql in tr: the one the cache in use on tr keeps prepared,
// else a new one made in own. Either way it comes with no parameters set.
Query& statementFor(Database& db, Transaction& tr, const QString& sql, std::optional<Query>& own);

} // namespace fb
