/*
 * Feeds reports from two kinds of source, rows in memory and a database query, behind one cursor
 * interface. A reader rewinds with first(), then alternates value() and next() until eof(). Once
 * the cursor is past the last row, value() answers a shared default value instead of failing.
 */
#include "platform/report/DataSource.h"

#include "platform/db/Query.h"

namespace report {

int DataSource::fieldIndex(const QString& name) const {
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Rows added earlier grow by a default value, so each row stays as wide as names_ and value()
// needs to check only the field count.
void MemoryDataSource::addField(const QString& name, FieldType type) {
    names_.push_back(name);
    types_.push_back(type);
    for (auto& r : rows_)
        r.resize(names_.size());
}

void MemoryDataSource::addRow(std::vector<fb::Value> values) {
    // A short row is padded with default values and a long one loses its surplus, which keeps that
    // same width.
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
    // A query that is not open counts as finished, so value() does not ask it for a field before
    // first() has run.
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
    return typeOf(fb::columnKind(f));
}

const fb::Value& QueryDataSource::value(int i) const {
    static const fb::Value none;
    if (eof()) return none;
    return q_.field(i);
}

FieldType QueryDataSource::typeOf(fb::ColumnKind kind) {
    switch (kind) {
    case fb::ColumnKind::String:
    case fb::ColumnKind::Memo:
        return FieldType::Text;
    case fb::ColumnKind::SmallInt:
    case fb::ColumnKind::Integer:
    case fb::ColumnKind::LargeInt:
        return FieldType::Integer;
    case fb::ColumnKind::Float:
    case fb::ColumnKind::Fixed:
        return FieldType::Number;
    case fb::ColumnKind::Date:
        return FieldType::Date;
    case fb::ColumnKind::DateTime:
        return FieldType::DateTime;
    case fb::ColumnKind::Time:
        return FieldType::Time;
    case fb::ColumnKind::Boolean:
        return FieldType::Boolean;
    case fb::ColumnKind::Blob:
    case fb::ColumnKind::Unknown:
        return FieldType::Other;
    }
    return FieldType::Other;
}

} // namespace report
