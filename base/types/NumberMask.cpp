#include "base/types/NumberMask.h"

#include <QStringList>
#include <algorithm>

namespace core {

namespace {

// The sections of a mask split at ";" outside quotes.
QStringList sectionsOf(const QString& mask) {
    QStringList out{QString()};
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << QString();
            continue;
        }
        out.last() += c;
    }
    return out;
}

struct Shape {
    int intPlaces = 0;  // "0" and "#" before the point
    int intZeros = 0;   // integer digits always shown (from the first "0")
    int fracPlaces = 0; // after the point
    int fracZeros = 0;  // fraction digits always shown (up to the last "0")
    bool grouping = false;
    QChar groupChar;
};

Shape shapeOf(const QString& section) {
    Shape m;
    bool point = false, zeroSeen = false, placeSeen = false;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!point) {
                ++m.intPlaces;
                zeroSeen = zeroSeen || c == u'0';
                if (zeroSeen) ++m.intZeros;
                placeSeen = true;
            } else {
                ++m.fracPlaces;
                if (c == u'0') m.fracZeros = m.fracPlaces;
            }
        } else if (c == u'.') {
            point = true;
        } else if (!point && (c == u',' || (placeSeen && c == u' '))) {
            // A comma anywhere before the point asks for grouping, even ahead
            // of the first digit place (",0.00"); a blank only between places.
            m.grouping = true;
            m.groupChar = c;
        }
    }
    return m;
}

// |value| rounded to places decimals: integer and fraction digits.
std::pair<QString, QString> digitsOf(const Decimal& value, int places) {
    QString text;
    try {
        text = value.rescaled(std::min(places, 18)).toString();
    } catch (const std::exception&) {
        text = value.toString();
    }
    if (text.startsWith(u'-')) text.remove(0, 1);
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) return {text, QString()};
    return {text.left(dot), text.mid(dot + 1)};
}

bool isZeroAt(const Decimal& value, int places) {
    const auto [ip, fp] = digitsOf(value, places);
    return std::all_of(ip.cbegin(), ip.cend(), [](QChar c) { return c == u'0'; }) &&
           std::all_of(fp.cbegin(), fp.cend(), [](QChar c) { return c == u'0'; });
}

QString applySection(const QString& section, const Decimal& value, bool withMinus, NumberMaskSeparators sep) {
    const Shape m = shapeOf(section);
    auto [intDigits, fracDigits] = digitsOf(value, m.fracPlaces);
    while (intDigits.startsWith(u'0'))
        intDigits.remove(0, 1);
    while (fracDigits.size() > m.fracZeros && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    if (intDigits.size() < m.intZeros) intDigits = QString(m.intZeros - intDigits.size(), u'0') + intDigits;
    if (m.grouping) {
        const QChar group = sep.thousands.isNull() ? m.groupChar : sep.thousands;
        for (qsizetype k = intDigits.size() - 3; k > 0; k -= 3)
            intDigits.insert(k, group);
    }

    // Text before the first digit place and after the last one is copied;
    // characters among the integer places are the digits' own business.
    QString out;
    bool point = false, intWritten = false, minusPending = withMinus;
    int fracSeen = 0;
    QChar quote;
    auto put = [&](const QString& piece) {
        if (piece.isEmpty()) return;
        if (minusPending) {
            out += u'-';
            minusPending = false;
        }
        out += piece;
    };
    auto writeInt = [&] {
        if (intWritten) return;
        intWritten = true;
        put(intDigits);
    };
    int placesLeft = m.intPlaces;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!point) {
                if (--placesLeft == 0) writeInt();
            } else {
                writeInt();
                ++fracSeen;
                if (fracSeen <= fracDigits.size()) put(QString(fracDigits.at(fracSeen - 1)));
            }
        } else if (c == u'.' && !point) {
            writeInt();
            point = true;
            if (!fracDigits.isEmpty()) put(QString(sep.decimal));
        } else if (!point && placesLeft > 0 && placesLeft < m.intPlaces) {
            // a separator among the integer places
        } else if (!point && c == u',') {
            // the grouping mark is never printed itself
        } else {
            if (placesLeft == 0 || point) writeInt();
            out += c;
        }
    }
    writeInt();
    return out;
}

// The plain text of an exact decimal: no trailing zeros, no point for integers.
QString plainText(const Decimal& value, QChar decimal) {
    QString s = value.toString();
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    s.replace(u'.', decimal);
    return s;
}

} // namespace

QString FormatNumberMask(const Decimal& value, const QString& mask, NumberMaskSeparators separators) {
    if (mask.isEmpty()) return plainText(value, separators.decimal);
    const QStringList sections = sectionsOf(mask);
    const QString& first = sections.at(0);
    const bool zero = isZeroAt(value, shapeOf(first).fracPlaces);
    const bool negative = value.unscaled() < 0;
    if (zero && sections.size() >= 3 && !sections.at(2).isEmpty())
        return applySection(sections.at(2), Decimal(0, 0), false, separators);
    if (negative && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applySection(sections.at(1), value, false, separators);
    return applySection(first, value, negative && !zero, separators);
}

} // namespace core
