#pragma once
// A list a window shows or a routine reads through: a dataset over one
// statement in a read-only read-committed transaction the list owns. Every
// open ends the transaction and starts a fresh one, so the list sees what
// others committed since and never holds the database's garbage back; the
// transaction ends with the list.
//
// A statement the server refuses leaves the list closed; failure() keeps
// the category and the server's text. The list shows nothing: its owner
// decides what a user is told.

#include "platform/db/Error.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace data {

class DataSet;
struct FieldFilter;

struct ListFailure {
    bool failed = false;
    fb::ErrorCategory category = fb::ErrorCategory::Other;
    QString text; // the server's whole message
    // Throws the failure again as the database layer's error (nothing when
    // the last open went well).
    void rethrow() const;
};

class OwnedList {
public:
    using Params = QList<std::pair<QString, fb::Value>>;
    // Fills the list's dataset in the list's fresh transaction (the shared
    // routines that open a choice list over a given transaction).
    using Opener = std::function<void(DataSet&, fb::Database&, fb::Transaction&)>;

    OwnedList(); // no database until setDatabase()
    explicit OwnedList(fb::Database& db);
    ~OwnedList();
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;

    // Closes the list; the next open reads db.
    void setDatabase(fb::Database& db);
    bool hasDatabase() const { return db_ != nullptr; }

    // Opens the statement with its values bound, in a fresh transaction.
    // False when the server refuses it: the list is closed, failure() says why.
    bool open(const QString& sql, const Params& params = {});
    // The statement last opened, narrowed by a grid's filter: the rows of
    // the statement whose fields meet the condition, in the statement's
    // order. An empty filter opens the statement as it is.
    bool open(const FieldFilter& filter);
    // The routine fills the dataset in a fresh transaction.
    bool open(const Opener& opener);
    // As open(), throwing the server's error instead of answering false.
    void openOrThrow(const QString& sql, const Params& params = {});
    void openOrThrow(const Opener& opener);

    // Closes the dataset and ends the transaction.
    void close();
    bool isOpen() const;

    DataSet& dataSet() { return *ds_; }
    const DataSet& dataSet() const { return *ds_; }
    const ListFailure& failure() const { return failure_; }
    // The statement and values last opened.
    const QString& sql() const { return sql_; }
    const Params& params() const { return params_; }

private:
    bool run(const std::function<void()>& fill);

    fb::Database* db_ = nullptr;
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<DataSet> ds_;
    ListFailure failure_;
    QString sql_;
    Params params_;
};

} // namespace data
