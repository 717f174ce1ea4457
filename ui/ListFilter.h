#pragma once
// Conditions on a dataset's field from a typed value (values bound), and the
// values a multi-select list returns for a row.

#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"

namespace ui {

// BuildFieldFilter for a field of the dataset (its kind decides the comparison).
data::FieldFilter FilterOnField(const data::DataSet& ds, const QString& field, const QString& value,
                                const QString& op, const QString& paramName = {});
// The value of the current row for LookupField: the first field when empty,
// a field by name, or two fields "A;B" joined with ";".
QString LookupValue(const data::DataSet& ds, const QString& lookupField);
// Conditions joined with AND (empty ones left out); the bound values of all of them.
data::FieldFilter AndFilters(const QList<data::FieldFilter>& parts);

} // namespace ui
