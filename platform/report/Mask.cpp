/*
 * Turns values into the text a report prints. formatValue is the entry: it goes by the value's
 * type, asks isNumberMask or isDateMask whether the mask fits, and hands a fitting one to
 * formatNumber or formatDate; otherwise the value's own toString is used. No state is kept between
 * calls.
 */
#include "platform/report/Mask.h"

#include "platform/data/Field.h"

namespace report {

bool isNumberMask(const QString& mask) {
    return mask.contains(u'0') || mask.contains(u'#');
}

// A digit place settles it: a mask with 0 or # counts as a number mask even if it also holds date
// letters. Letters match in either case.
bool isDateMask(const QString& mask) {
    const QString m = mask.toLower();
    return !isNumberMask(m) && (m.contains(u'd') || m.contains(u'y') || m.contains(u'm') || m.contains(u'h'));
}

QString formatNumber(const core::Decimal& value, const QString& mask) {
    // Reports show numbers exactly as the grids do.
    return data::formatNumber(value, mask);
}

QString formatDate(const QDateTime& value, const QString& mask) {
    if (!value.isValid()) return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Decides what m means: minutes after an hour, else the month. Separators leave the flag as it
    // is, so in "dd.mm hh:mm" the first mm is the month and the second, past the colon, the
    // minutes.
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        qsizetype n = 1;
        // Takes a whole run of the same character; its length picks the padded or plain form, so 5
        // March through "dd.m" gives "05.3".
        while (i + n < mask.size() && mask[i + n].toLower() == c)
            ++n;
        switch (c.unicode()) {
        case 'd':
            out += n >= 2 ? d.toString(QStringLiteral("dd")) : QString::number(d.day());
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                out += n >= 2 ? t.toString(QStringLiteral("mm")) : QString::number(t.minute());
            else
                out += n >= 2 ? d.toString(QStringLiteral("MM")) : QString::number(d.month());
            afterHour = false;
            break;
        case 'y':
            out += n >= 3 ? d.toString(QStringLiteral("yyyy")) : d.toString(QStringLiteral("yy"));
            afterHour = false;
            break;
        case 'h':
            out += n >= 2 ? t.toString(QStringLiteral("hh")) : QString::number(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += n >= 2 ? t.toString(QStringLiteral("mm")) : QString::number(t.minute());
            afterHour = false;
            break;
        case 's':
            out += n >= 2 ? t.toString(QStringLiteral("ss")) : QString::number(t.second());
            afterHour = false;
            break;
        default:
            out += mask.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

namespace {
QString rtrimmed(QString s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    s.truncate(n);
    return s;
}
} // namespace

QString formatValue(const fb::Value& v, const QString& mask) {
    using T = fb::Value::Type;
    switch (v.type()) {
    case T::Null:
        return {};
    case T::Int:
    case T::Decimal:
        if (isNumberMask(mask)) return formatNumber(v.toDecimal(), mask);
        return v.toString();
    case T::Double:
        if (isNumberMask(mask)) {
            int decimals = 0;
            if (const qsizetype p = mask.indexOf(u'.'); p >= 0)
                for (QChar c : mask.mid(p + 1))
                    if (c == u'0' || c == u'#') ++decimals;
            // Keeps one decimal more than the mask shows, so the last rounding is left to
            // formatNumber: "0.00" converts with 3 places. The limit is 6.
            return formatNumber(core::Decimal::fromDouble(v.toDouble(), std::min(decimals + 1, 6)), mask);
        }
        return v.toString();
    case T::Date:
        // A date has no time of day; midnight stands in, so hour letters print as zeros.
        if (isDateMask(mask)) return formatDate(QDateTime(v.toDate(), QTime(0, 0)), mask);
        return v.toString();
    case T::Timestamp:
        if (isDateMask(mask)) return formatDate(v.toDateTime(), mask);
        return v.toString();
    case T::Text:
        return rtrimmed(v.toString());
    default:
        return v.toString();
    }
}

} // namespace report
