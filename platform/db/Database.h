#pragma once
// A connection to one Firebird database, and transactions on it.
//
// An empty server means the embedded engine: the database name is then the
// path alone. "host:path" reaches a Firebird server.

#include "platform/db/Error.h"

#include <QString>
#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace fb {

class StatementCache;

struct ConnectParams {
    QString user;
    QString password;
    QString role; // empty: no role requested
    QString charset = QStringLiteral("UTF8");
    // Switches the database's forced writes at this attachment and keeps the
    // setting in its header: -1 leaves it, 0 off, 1 on. Only the owner or an
    // administrator may change it.
    int forcedWrites = -1;
};

struct CreateParams {
    QString user;
    QString password;
    int pageSize = 4096;
    QString defaultCharset = QStringLiteral("WIN1250");
    int dialect = 3;
    QString charset = QStringLiteral("UTF8"); // of the connection that creates it
    // Off only while a new database is filled: every commit then returns
    // without waiting for the disk. Switch them on again before real work.
    bool forcedWrites = true;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The name of a database on a server ("host:path"), or the path alone for the embedded engine.
    static QString joinName(const QString& server, const QString& path);

    void attach(const QString& name, const ConnectParams& params);
    // Creates the database and stays attached to it.
    void create(const QString& name, const CreateParams& params);
    void detach() noexcept;
    // Drops the attached database (tests).
    void drop();
    bool isAttached() const { return att_ != nullptr; }
    const QString& name() const { return name_; }
    // The parameters of the attachment (without a forced-writes change).
    const ConnectParams& params() const { return params_; }
    // Whether the server writes each page to disk before a commit returns.
    bool forcedWrites() const;
    // The database's size in pages and the pages the engine caches for it now.
    qint64 pageCount() const;
    qint64 pageBuffers() const;

    Firebird::IAttachment* handle() const;

private:
    qint64 infoNumber(unsigned char item, const QString& missing) const;

    Firebird::IAttachment* att_ = nullptr;
    QString name_;
    ConnectParams params_;
};

enum class Isolation { ReadCommitted, Snapshot, Consistency };

struct TransactionOptions {
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    bool wait = true;
    int lockTimeout = 0; // seconds, 0 = wait without limit (when wait is set)
    // No undo log of the whole transaction: for bulk writes into work tables
    // that are only ever committed or thrown away whole (a rollback then
    // leaves the rows to garbage collection instead of undoing them).
    bool noAutoUndo = false;
};

// A read-only, read-committed transaction: what lookups and lists run in.
inline TransactionOptions ReadOnlyOptions() {
    TransactionOptions o;
    o.readOnly = true;
    return o;
}

// A transaction that rolls back unless committed. It can be started again
// after it ended, as the shared operations of the central module do.
class Transaction {
public:
    explicit Transaction(Database& db, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    // Options for the next start.
    void setOptions(const TransactionOptions& options) { options_ = options; }
    const TransactionOptions& options() const { return options_; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Rolls back when active, ignoring errors (a lost connection).
    void end() noexcept;
    bool active() const { return tra_ != nullptr; }
    Database& database() const { return db_; }
    Firebird::ITransaction* handle();
    // The statements kept prepared for this transaction while a
    // UseStatementCache is in scope (platform/db/StatementCache.h); none otherwise.
    StatementCache* statementCache() const { return cache_; }

private:
    friend class UseStatementCache;
    Database& db_;
    TransactionOptions options_;
    Firebird::ITransaction* tra_ = nullptr;
    StatementCache* cache_ = nullptr;
};

} // namespace fb
