/*
 * Builds filter conditions for lists: the condition on one field, the joined value of a lookup,
 * and several conditions combined with their parameters.
 */
#include "ui/ListFilter.h"

namespace ui {

data::FieldFilter FilterOnField(const data::DataSet& ds, const QString& field, const QString& value,
                                const QString& op, const QString& paramName) {
    const int i = ds.fieldIndex(field);
    if (i < 0) return {};
    return data::BuildFieldFilter(ds.field(i).name.toUpper(), ds.field(i).kind, value, op, paramName);
}

QString LookupValue(const data::DataSet& ds, const QString& lookupField) {
    if (ds.fieldCount() == 0) return {};
    if (lookupField.isEmpty()) return ds.value(0).toString().trimmed();
    // For "ID; NAZWA" a row holding 7 and Abc gives "7;Abc"; blanks around names and values go.
    const QStringList parts = lookupField.split(u';');
    QStringList values;
    for (const QString& p : parts)
        values << ds.value(p.trimmed()).toString().trimmed();
    return values.join(u';');
}

data::FieldFilter AndFilters(const QList<data::FieldFilter>& parts) {
    data::FieldFilter out;
    QStringList conds;
    for (const data::FieldFilter& f : parts) {
        // Skipping empty filters avoids a stray AND; parameters are gathered in the order of their
        // conditions.
        if (f.isEmpty()) continue;
        conds << f.condition;
        out.params << f.params;
    }
    out.condition = conds.join(QStringLiteral(" AND "));
    return out;
}

} // namespace ui
