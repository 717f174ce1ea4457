#include "core/lookups/ViewerList.h"

#include "platform/data/DataSet.h"

namespace core {

namespace {

fb::Value viewerValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return fb::Value(v.toLongLong());
    case QMetaType::Double:
        return fb::Value(v.toDouble());
    case QMetaType::QDate:
        return fb::Value(v.toDate());
    case QMetaType::QDateTime:
        return fb::Value(v.toDateTime());
    default:
        return v.isNull() ? fb::Value() : fb::Value(v.toString());
    }
}

} // namespace

void ViewerStatement::open(const QStringList& sql, const QVariantMap& params) {
    list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            ds.setParam(it.key(), viewerValue(it.value()));
        ds.open();
    });
}

void ReopenAfresh(data::DataSet& list) {
    list.close();
    if (fb::Transaction* tr = list.transaction()) tr->end();
    list.open();
}

void CloseWithTransaction(data::DataSet& list) {
    list.close();
    if (fb::Transaction* tr = list.transaction(); tr && tr->active()) tr->end();
}

} // namespace core
