/*
 * Sorts column kinds into groups and turns field values into display text, decimals and comparison
 * results. Numbers of different types meet in decimalOf, which compareValues uses so that
 * integers, doubles and typed text are compared on one scale. Display goes through Field::textOf,
 * where a handler comes before the number format and the format before the plain text. The display
 * rule is one slot shared by the whole process.
 */
#include "platform/data/Field.h"

#include "base/types/NumberMask.h"

namespace data {

bool isTextKind(FieldKind k) {
    return k == FieldKind::String || k == FieldKind::Memo;
}

bool isIntegerKind(FieldKind k) {
    return k == FieldKind::SmallInt || k == FieldKind::Integer || k == FieldKind::LargeInt;
}

bool isNumericKind(FieldKind k) {
    return isIntegerKind(k) || k == FieldKind::Float || k == FieldKind::Fixed;
}

bool isBlobKind(FieldKind k) {
    return k == FieldKind::Memo || k == FieldKind::Blob;
}

namespace {
// The local static is built on first use, so a rule can be installed even during static
// initialization. Until then the slot holds an empty function, which must be tested before it is
// called.
FieldFormatRule& ruleSlot() {
    static FieldFormatRule rule;
    return rule;
}
} // namespace

void setFieldFormatRule(FieldFormatRule rule) {
    ruleSlot() = std::move(rule);
}
const FieldFormatRule& fieldFormatRule() {
    return ruleSlot();
}

QString formatNumber(const core::Decimal& value, const QString& format) {
    return core::FormatNumberMask(value, format);
}

QString formatNumber(double value, const QString& format) {
    int decimals = 0;
    // The format decides the rounding: "0.0000" gives 4 places, a format without a point gives 0,
    // and the count is capped at 15.
    if (qsizetype point = format.indexOf(u'.'); point >= 0)
        for (QChar c : format.mid(point + 1))
            if (c == u'0' || c == u'#') ++decimals;
    return formatNumber(core::Decimal::fromDouble(value, std::min(decimals, 15)), format);
}

QString dateText(const fb::Value& v) {
    const QDate d = v.toDate();
    // The zero date must be tested before the year, since 1899 would also match the next line;
    // 31.12.1899 does fall through and gives ten blanks, the width of a full date.
    if (!d.isValid() || d == QDate(1899, 12, 30)) return QStringLiteral(" ");
    if (d.year() <= 1899) return QString(10, u' ');
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Field::textOf(const fb::Value& v) const {
    // The handler sees NULL too, which lets it choose the text for an empty value.
    if (onGetText) return onGetText(v);
    if (v.isNull()) return {};
    if (isNumericKind(kind) && !displayFormat.isEmpty()) {
        if (v.type() == fb::Value::Type::Double) return formatNumber(v.toDouble(), displayFormat);
        return formatNumber(v.toDecimal(), displayFormat);
    }
    return v.toString();
}

} // namespace data

namespace data {

std::optional<core::Decimal> decimalOf(const fb::Value& v) {
    switch (v.type()) {
    case fb::Value::Type::Int:
    case fb::Value::Type::Decimal:
    case fb::Value::Type::Bool:
        return v.toDecimal();
    case fb::Value::Type::Double:
        // Eight places absorb binary noise: 0.1 + 0.2 and 0.3 both become 0.30000000 and compare
        // as equal.
        return core::Decimal::fromDouble(v.toDouble(), 8);
    case fb::Value::Type::Text:
        return core::Decimal::parse(v.toString());
    default:
        return std::nullopt;
    }
}

namespace {
QString rtrimmed(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    return s;
}
int sign(int c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

std::optional<int> compareValues(FieldKind kind, const fb::Value& a, const fb::Value& b,
                                 bool caseInsensitive) {
    if (a.isNull() || b.isNull()) return std::nullopt;
    if (isNumericKind(kind)) {
        auto x = decimalOf(a), y = decimalOf(b);
        if (!x || !y) return std::nullopt;
        return *x < *y ? -1 : (*y < *x ? 1 : 0);
    }
    switch (kind) {
    case FieldKind::Date: {
        QDate x = a.toDate(), y = b.toDate();
        if (!x.isValid() || !y.isValid()) return std::nullopt;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldKind::DateTime: {
        QDateTime x = a.toDateTime(), y = b.toDateTime();
        // Only the second value gets this fallback: text holding just a date counts as midnight,
        // so a typed day can be compared with a stored date-time.
        if (!y.isValid() && b.type() == fb::Value::Type::Text) {
            QDate d = b.toDate();
            if (d.isValid()) y = QDateTime(d, QTime(0, 0));
        }
        if (!x.isValid() || !y.isValid()) return std::nullopt;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldKind::Boolean:
        return sign(int(a.toBool()) - int(b.toBool()));
    default:
        // Trailing blanks are ignored but leading ones count: "AB  " equals "AB", while " AB" does
        // not. The comparison may return any integer, so sign() reduces it to -1, 0 or 1.
        return sign(QString::compare(rtrimmed(a.toString()), rtrimmed(b.toString()),
                                     caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive));
    }
}

} // namespace data
