/*
 * Lets a report walk a live dataset by passing its calls on. It holds only a reference, so the
 * dataset must outlive it. A report's reading belongs between saveCursor() and restoreCursor().
 */
#include "platform/report/DataSetSource.h"

#include "platform/data/DataSet.h"

namespace report {

void DataSetSource::first() {
    if (!ds_.active()) ds_.open();
    ds_.first();
}

void DataSetSource::next() {
    ds_.next();
}

bool DataSetSource::eof() const {
    return !ds_.active() || ds_.eof();
}

int DataSetSource::fieldCount() const {
    return ds_.fieldCount();
}

QString DataSetSource::fieldName(int i) const {
    return ds_.field(i).name;
}

FieldType DataSetSource::fieldType(int i) const {
    using K = data::FieldKind;
    switch (ds_.field(i).kind) {
    case K::String:
    case K::Memo:
        return FieldType::Text;
    case K::SmallInt:
    case K::Integer:
    case K::LargeInt:
        return FieldType::Integer;
    case K::Float:
    case K::Fixed:
        return FieldType::Number;
    case K::Date:
        return FieldType::Date;
    case K::Time:
        return FieldType::Time;
    case K::DateTime:
        return FieldType::DateTime;
    case K::Boolean:
        return FieldType::Boolean;
    default:
        return FieldType::Other;
    }
}

const fb::Value& DataSetSource::value(int i) const {
    static const fb::Value none;
    // Past the last row or on a closed dataset, the report gets an empty shared value.
    if (eof()) return none;
    return ds_.value(i);
}

void DataSetSource::saveCursor() {
    // A repeated call keeps the first mark and leaves one disableControls() for one
    // enableControls().
    if (saved_) return;
    mark_ = ds_.active() ? ds_.bookmark() : -1;
    ds_.disableControls();
    saved_ = true;
}

void DataSetSource::restoreCursor() {
    if (!saved_) return;
    saved_ = false;
    // Moves back before the views are enabled again; -1 means the dataset was closed.
    if (mark_ >= 0) ds_.gotoBookmark(mark_);
    ds_.enableControls();
}

} // namespace report
