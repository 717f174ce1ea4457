#include "platform/report/Mask.h"

namespace report {

bool isNumberMask(const QString& mask) {
    return mask.contains(u'0') || mask.contains(u'#');
}

bool isDateMask(const QString& mask) {
    const QString m = mask.toLower();
    return !isNumberMask(m) && (m.contains(u'd') || m.contains(u'y') || m.contains(u'm') || m.contains(u'h'));
}

QString formatNumber(const core::Decimal& value, const QString& mask) {
    const qsizetype point = mask.indexOf(u'.');
    const QString intPart = point < 0 ? mask : mask.left(point);
    const QString fracPart = point < 0 ? QString() : mask.mid(point + 1);

    int maxDecimals = 0, minDecimals = 0;
    for (QChar c : fracPart) {
        if (c == u'0')
            minDecimals = ++maxDecimals;
        else if (c == u'#')
            ++maxDecimals;
    }
    int minIntDigits = 0;
    QChar group;
    bool placeholderSeen = false;
    for (QChar c : intPart) {
        if (c == u'0' || c == u'#') {
            if (c == u'0') ++minIntDigits;
            placeholderSeen = true;
        } else if ((c == u' ' || c == u',') && placeholderSeen) {
            group = c;
        }
    }

    const core::Decimal r = value.rescaled(std::min(maxDecimals, 18));
    QString digits = r.toString();
    const bool negative = digits.startsWith(u'-');
    if (negative) digits.remove(0, 1);
    QString ip = digits, fp;
    if (const qsizetype dot = digits.indexOf(u'.'); dot >= 0) {
        ip = digits.left(dot);
        fp = digits.mid(dot + 1);
    }
    while (fp.size() > minDecimals && fp.endsWith(u'0'))
        fp.chop(1);
    if (ip == u"0" && minIntDigits == 0) ip.clear();
    if (ip.size() < minIntDigits) ip = QString(minIntDigits - ip.size(), u'0') + ip;
    if (!group.isNull())
        for (qsizetype k = ip.size() - 3; k > 0; k -= 3)
            ip.insert(k, group);
    QString out = ip;
    if (!fp.isEmpty()) out += u'.' + fp;
    if (negative && r.unscaled() != 0) out.prepend(u'-');
    return out;
}

QString formatDate(const QDateTime& value, const QString& mask) {
    if (!value.isValid()) return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        qsizetype n = 1;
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
            return formatNumber(core::Decimal::fromDouble(v.toDouble(), std::min(decimals + 1, 6)), mask);
        }
        return v.toString();
    case T::Date:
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
