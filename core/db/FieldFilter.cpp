/*
 * Turns one value typed by the user into an SQL condition with a named parameter. The value never
 * enters the condition text: it goes into params, which bind hands to the query. Names and
 * operators do enter the text, so they are checked first. Input that cannot be used gives an empty
 * filter instead of an error.
 */
#include "core/db/FieldFilter.h"

#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "platform/db/Query.h"

namespace core {

void FieldFilter::bind(fb::Query& query) const {
    fb::bind(query, params);
}

namespace {

// The operator is pasted into the SQL text, so only these six are let through; with another one
// compare adds nothing.
bool knownOperator(const QString& op) {
    static const QStringList ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                    QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
    return ops.contains(op);
}

// A typed date: "dd.mm.yyyy" (also with one-digit parts), "yyyy-mm-dd" and the other shapes the system reads.
QDate typedDate(const QString& text) {
    // ParseDmyText answers the zero date for text it cannot read, so that value means trying the
    // next shape.
    QDate d = ParseDmyText(text);
    if (d != ZeroDate()) return d;
    d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) return d;
    try {
        d = ParseDateText(text).date();
    } catch (const std::exception&) {
        return {};
    }
    return d.isValid() && d != ZeroDate() ? d : QDate();
}

} // namespace

FieldFilter BuildFieldFilter(const QString& fieldName, FieldKind kind, const QString& value, const QString& op,
                             const QString& paramName) {
    FieldFilter f;
    const QString v = value.trimmed();
    const QString field = fieldName.trimmed().toUpper();
    const QString o = op.trimmed();
    if (v.isEmpty() || !isPlainIdentifier(field)) return f;
    // The default name follows the field: KWOTA gives :FLT_KWOTA. Two conditions on one field in
    // the same query need different names from the caller.
    const QString p = paramName.isEmpty() ? QStringLiteral("FLT_") + field : paramName;
    if (!isPlainIdentifier(p)) return f;
    const QString ref = u':' + p;

    auto compare = [&](const fb::Value& bound) {
        if (!knownOperator(o)) return;
        f.condition = field + o + ref;
        f.params.append({p, bound});
    };
    auto like = [&](const QString& pattern) {
        f.condition = QStringLiteral("UPPER(") + field + QStringLiteral(") LIKE ") + ref;
        f.params.append({p, pattern});
    };

    switch (kind) {
    case FieldKind::String:
    case FieldKind::Memo:
        // KOD_KASA is compared with the typed operator unless that is "=", which falls to the
        // search below. The other text branches ignore the operator.
        if (field == QStringLiteral("KOD_KASA") && o != QStringLiteral("=")) {
            compare(v);
        } else if (field != QStringLiteral("ASORT")) {
            // Both sides are in upper case, so "nowak" searches for %NOWAK% anywhere in the text.
            like(u'%' + v.toUpper() + u'%');
        } else if (v.contains(u'+') || v.contains(u'*')) {
            // In item codes + and * each stand for exactly one character: "12*4" becomes 12_4%.
            // The closing % is left out when the user typed one.
            QString pattern = v;
            pattern.replace(u'*', u'_').replace(u'+', u'_');
            if (!pattern.contains(u'%')) pattern += u'%';
            like(pattern.toUpper());
        } else {
            like(v.toUpper() + u'%');
        }
        break;
    case FieldKind::SmallInt:
    case FieldKind::Integer: {
        bool ok = false;
        // Text that is not a whole number, such as "12.5", leaves the filter empty.
        const qint64 n = v.toLongLong(&ok);
        if (ok) compare(n);
        break;
    }
    case FieldKind::Fixed:
        if (auto d = Decimal::parse(v)) compare(*d);
        break;
    case FieldKind::Date:
    case FieldKind::DateTime:
        if (const QDate d = typedDate(v); d.isValid()) compare(d);
        break;
    default: break;
    }
    return f;
}

} // namespace core
