#pragma once
// The lists of the query viewer: a statement it shows in a list of its own
// (read-only, its transaction ended with the viewer), and a fresh reading
// of any list it was handed, after a change it made.

#include "platform/data/OwnedList.h"

#include <QStringList>
#include <QVariantMap>

namespace core {

class ViewerStatement {
public:
    explicit ViewerStatement(fb::Database& db) : list_(db) {}
    // Opens the statement's lines (kept as lines: the viewer's filter
    // replaces the WHERE line) with the values bound by name. The server's
    // refusal is thrown and leaves the list closed.
    void open(const QStringList& sql, const QVariantMap& params);
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
};

// Opens the list again in a fresh transaction, so that it shows what was
// committed since it was opened.
void ReopenAfresh(data::DataSet& list);
// Closes the list and ends its transaction.
void CloseWithTransaction(data::DataSet& list);

} // namespace core
