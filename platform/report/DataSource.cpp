#include "platform/report/DataSource.h"

#include "platform/db/Query.h"

#include <ibase.h>

namespace report {

int DataSource::fieldIndex(const QString& name) const {
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void MemoryDataSource::addField(const QString& name, FieldType type) {
    names_.push_back(name);
    types_.push_back(type);
    for (auto& r : rows_)
        r.resize(names_.size());
}

void MemoryDataSource::addRow(std::vector<fb::Value> values) {
    values.resize(names_.size());
    rows_.push_back(std::move(values));
}

const fb::Value& MemoryDataSource::value(int i) const {
    static const fb::Value none;
    if (eof() || i < 0 || i >= fieldCount()) return none;
    return rows_[static_cast<size_t>(pos_)][static_cast<size_t>(i)];
}

void QueryDataSource::first() {
    if (q_.isOpen()) q_.close();
    q_.open();
}

void QueryDataSource::next() {
    q_.next();
}

bool QueryDataSource::eof() const {
    return !q_.isOpen() || q_.eof();
}

int QueryDataSource::fieldCount() const {
    // The fields are known once the statement is prepared.
    if (!q_.isPrepared()) q_.prepare();
    return q_.fieldCount();
}

QString QueryDataSource::fieldName(int i) const {
    if (!q_.isPrepared()) q_.prepare();
    return q_.fieldInfo(i).name;
}

FieldType QueryDataSource::fieldType(int i) const {
    if (!q_.isPrepared()) q_.prepare();
    const fb::FieldInfo& f = q_.fieldInfo(i);
    return typeOf(f.sqlType, f.subType, f.scale);
}

const fb::Value& QueryDataSource::value(int i) const {
    static const fb::Value none;
    if (eof()) return none;
    return q_.field(i);
}

FieldType QueryDataSource::typeOf(int sqlType, int subType, int scale) {
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING:
        return FieldType::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return scale < 0 ? FieldType::Number : FieldType::Integer;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Number;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    case SQL_BLOB:
        return subType == 1 ? FieldType::Text : FieldType::Other;
    default:
        return FieldType::Other;
    }
}

} // namespace report
