/*
 * Turns one value typed into a grid's filter into a condition and the parameter it names, choosing
 * LIKE for text and the given operator for numbers and dates. The result starts out empty and each
 * refusal returns it that way, so a caller tests isEmpty() before using the condition. Condition
 * and parameter are set together, and bind() later hands the parameters to the statement.
 */
#include "platform/data/FieldFilter.h"

#include "base/types/DateText.h"
#include "platform/db/Statements.h"

namespace data {

void FieldFilter::bind(fb::Query& query) const {
    fb::bind(query, params);
}

namespace {

bool knownOperator(const QString& op) {
    static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                    QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    return ops.contains(op);
}

// A typed date: "dd.mm.yyyy" (also with one-digit parts), "yyyy-mm-dd" and the other shapes the system reads.
QDate typedDate(const QString& text) {
    // ZeroDate is this parser's answer for text it could not read, so it leads on to the next
    // shape and is not returned as a date.
    QDate d = core::ParseDmyText(text);
    if (d != core::ZeroDate()) return d;
    d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) return d;
    try {
        d = core::ParseDateText(text).date();
    } catch (const std::exception&) {
        return {};
    }
    return d.isValid() && d != core::ZeroDate() ? d : QDate();
}

} // namespace

FieldFilter BuildFieldFilter(const QString& fieldName, FieldKind kind, const QString& value,
                             const QString& op, const QString& paramName) {
    FieldFilter f;
    const QString v = value.trimmed();
    const QString field = fieldName.trimmed().toUpper();
    const QString o = op.trimmed();
    // Both names are written into the statement's text, where no parameter can stand, so each must
    // be a plain identifier.
    if (v.isEmpty() || !fb::isPlainIdentifier(field)) return f;
    const QString p = paramName.isEmpty() ? QStringLiteral("FLT_") + field : paramName;
    if (!fb::isPlainIdentifier(p)) return f;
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
        // With ">=" and 100 this gives KOD_KASA>=:FLT_KOD_KASA; with "=" the field is searched for
        // %100% like other text.
        if (field == QStringLiteral("KOD_KASA") && o != QStringLiteral("=")) {
            compare(v);
        } else if (field != QStringLiteral("ASORT")) {
            like(u'%' + v.toUpper() + u'%');
        } else if (v.contains(u'+') || v.contains(u'*')) {
            // "12*4" becomes "12_4%"; a typed "%" keeps the pattern from getting another at its
            // end.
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
        const qint64 n = v.toLongLong(&ok);
        if (ok) compare(n);
        break;
    }
    case FieldKind::Fixed:
        if (auto d = core::Decimal::parse(v)) compare(*d);
        break;
    case FieldKind::Date:
    case FieldKind::DateTime:
        if (const QDate d = typedDate(v); d.isValid()) compare(d);
        break;
    default:
        break;
    }
    return f;
}

} // namespace data
