#pragma once
// The change-history tables of the shared database, listed whole or narrowed
// by one field's typed value (bound as a parameter; the condition goes whole
// to the change log).

#include "platform/data/OwnedList.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
struct FieldFilter;
} // namespace data
namespace fb {
class Transaction;
}

namespace admin {

// The tables the viewer offers, in its order.
const QStringList& ChangeHistoryTables();

class ChangeHistory {
public:
    explicit ChangeHistory(core::TdmBazaFB& dm);

    data::DataSet& dataSet() { return list_.dataSet(); }
    // "Select * from " + table (one of ChangeHistoryTables), narrowed by the
    // filter when it holds a condition. False when the server refused it
    // (the list is then closed).
    bool Load(const QString& table, const data::FieldFilter& filter);

private:
    core::TdmBazaFB& dm_;
    data::OwnedList list_;
};

} // namespace admin
