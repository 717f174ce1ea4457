#include "transfers/data/PendingRowEdits.h"

#include "platform/db/Query.h"

namespace transfers {

namespace {

QHash<QString, fb::Value> rowOfPendingEdit(const data::DataSet& ds) {
    QHash<QString, fb::Value> row;
    for (int i = 0; i < ds.fieldCount(); ++i)
        row.insert(ds.field(i).name.toUpper(), ds.value(i));
    return row;
}

} // namespace

void PendingRowEdits::attach(data::DataSet& ds, const Statements& statements) {
    // While a row is being edited the list answers the edit buffer, so its
    // old key is taken as the edit begins (the buffer is then the row).
    QObject::connect(&ds, &data::DataSet::stateChanged, &ds, [this, &ds] {
        if (ds.state() == data::DataSet::State::Edit && !editStart_.contains(&ds))
            editStart_[&ds] = rowOfPendingEdit(ds);
        else if (ds.state() == data::DataSet::State::Browse)
            editStart_.erase(&ds);
    });
    ds.setRowWriter([this, &ds, statements](const data::DataSet::RowWrite&) { record(ds, statements); });
}

void PendingRowEdits::record(data::DataSet& ds, const Statements& statements) {
    Edit e;
    e.values = rowOfPendingEdit(ds);
    switch (ds.state()) {
    case data::DataSet::State::Insert:
        e.sql = statements.insert;
        e.old = e.values;
        break;
    case data::DataSet::State::Edit: {
        e.sql = statements.modify;
        const auto start = editStart_.find(&ds);
        // Without the start (the list's controls were off) the key is taken as unchanged.
        e.old = start != editStart_.end() ? start->second : e.values;
        editStart_.erase(&ds);
        break;
    }
    default: // a deleted row: the list is browsing it
        e.sql = statements.remove;
        e.old = e.values;
        break;
    }
    edits_.push_back(std::move(e));
}

void PendingRowEdits::clear() {
    edits_.clear();
    editStart_.clear();
}

void PendingRowEdits::writeAll(fb::Database& db, fb::Transaction& tr) const {
    for (const Edit& e : edits_) {
        fb::Query q(db, tr);
        q.setSql(e.sql);
        q.prepare();
        for (const QString& p : q.paramNames()) {
            const QString name = p.toUpper();
            const bool old = name.startsWith(QLatin1String("OLD_"));
            const Row& from = old ? e.old : e.values;
            const QString field = old ? name.mid(4) : name;
            if (!from.contains(field)) throw data::DataError(QStringLiteral("Nie ma pola %1").arg(p));
            q.setParam(p, from.value(field));
        }
        q.execute();
    }
}

} // namespace transfers
