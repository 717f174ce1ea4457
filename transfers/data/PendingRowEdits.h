#pragma once
// Row edits of editing lists held back until their owner writes them all as
// one unit of work: each posted or deleted row is recorded with its values
// (the values it had when its edit began, for the old key), nothing is
// written until writeAll, and clear() forgets them as a rollback did. The
// lists themselves read in their read-only transactions, so the edits hold
// no read-write transaction open while they wait.

#include "platform/data/DataSet.h"

#include <QHash>
#include <QString>
#include <map>
#include <vector>

namespace transfers {

class PendingRowEdits {
public:
    // The statements of a list: ":NAME" is the row's new value, ":OLD_NAME"
    // its value before the change.
    struct Statements {
        QString insert, modify, remove;
    };

    PendingRowEdits() = default;
    PendingRowEdits(const PendingRowEdits&) = delete;
    PendingRowEdits& operator=(const PendingRowEdits&) = delete;

    // Gives ds a row writer that records instead of writing. The recorder
    // must outlive the dataset's edits (the owner declares it first).
    void attach(data::DataSet& ds, const Statements& statements);
    // Forgets every recorded edit.
    void clear();
    bool isEmpty() const { return edits_.empty(); }
    int count() const { return static_cast<int>(edits_.size()); }
    // Runs every recorded statement, in the order the rows were posted, in
    // tr; the server's error is thrown on.
    void writeAll(fb::Database& db, fb::Transaction& tr) const;

private:
    using Row = QHash<QString, fb::Value>;
    struct Edit {
        QString sql;
        Row values, old;
    };
    void record(data::DataSet& ds, const Statements& statements);

    std::vector<Edit> edits_;
    // The values of the row each list is editing, as its edit began.
    std::map<const data::DataSet*, Row> editStart_;
};

} // namespace transfers
