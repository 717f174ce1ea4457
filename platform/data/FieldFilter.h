#pragma once
// A WHERE condition from a value typed into a grid's filter: the value is
// always bound as a parameter, so nothing typed changes the statement's shape.

#include "platform/data/Field.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <utility>

namespace fb {
class Query;
}

namespace data {

struct FieldFilter {
    QString condition; // empty: no condition
    QList<std::pair<QString, fb::Value>> params;
    bool isEmpty() const { return condition.isEmpty(); }
    // Binds the filter's values to a statement whose text holds the condition.
    void bind(fb::Query& query) const;
};

// Text fields match the typed text anywhere, upper-cased ("%" and "_" typed
// stay wildcards); item codes (ASORT) match from the start, "*" and "+"
// standing for one character; numbers and dates compare with the operator
// (=, <>, <, >, <=, >=). An empty value, an operator outside the list, a value
// that does not convert or a field of another type give no condition.
// The value's parameter is named paramName, by default "FLT_" and the field name.
FieldFilter BuildFieldFilter(const QString& fieldName, FieldKind kind, const QString& value,
                             const QString& op, const QString& paramName = {});

} // namespace data
