/*
 * Cuts dates out of text by position: numberAt reads one field, checkedDate refuses impossible
 * dates, and the fixed-position parsers differ in the positions they pass. ParseDateText picks a
 * parser by length first and by separator second. ParseDmyText works apart from these, splitting
 * at the dots and answering the zero date where the others throw.
 */
#include "base/types/DateText.h"

#include <QStringList>
#include <QTime>

namespace core {

namespace {

ConversionError notADate(const QString& text) {
    return ConversionError(QStringLiteral("'%1' nie jest poprawną datą").arg(text));
}

// A field of a fixed-position text as a number.
int numberAt(const QString& text, int from, int length) {
    bool ok = false;
    // Positions count from 1, while mid() counts from 0. Trimming lets " 5" read as 5; a field
    // past the end of the text is empty and therefore throws.
    const int n = text.mid(from - 1, length).trimmed().toInt(&ok);
    if (!ok) throw notADate(text);
    return n;
}

QDate checkedDate(const QString& text, int y, int m, int d) {
    QDate date(y, m, d);
    if (!date.isValid()) throw notADate(text);
    return date;
}

} // namespace

QDate ZeroDate() {
    return QDate(1899, 12, 30);
}

ConversionError::ConversionError(const QString& text) : std::runtime_error(text.toStdString()) {}

QDateTime ParseDateText(const QString& text) {
    QDateTime none(ZeroDate(), QTime(0, 0));
    if (text.trimmed().isEmpty() || text.trimmed() == QStringLiteral("0") ||
        text.startsWith(QStringLiteral("  ")))
        return none;
    if (text.size() == 19) return ParseDateTimeText(text);
    // Length is decided before separators are looked at: "20240305" gives 5 March 2024, and
    // "05.03.24", also eight characters, raises ConversionError.
    if (text.size() == 8) return QDateTime(ParseCompactDate(text), QTime(0, 0));
    const QDate d = ParseIsoOrDmyDate(text);
    return QDateTime(d, QTime(0, 0));
}

QDate ParseIsoOrDmyDate(const QString& text) {
    // The size test must come first, since it keeps the index inside a short text. A separator in
    // third place means day first, as in "05.03.2024"; in fifth place it means year first, as in
    // "2024-03-05".
    auto sepAt = [&text](int pos) {
        return text.size() >= pos && (text[pos - 1] == u'-' || text[pos - 1] == u'.');
    };
    if (sepAt(3)) return ParseDmyDate(text);
    if (sepAt(5)) return ParseYmdDate(text);
    return ZeroDate();
}

QDateTime ParseDateTimeText(const QString& text) {
    // Only the first ten characters go to the date parser, so an error in the date quotes just
    // that part, while an error in the time quotes the whole text.
    const QDate d = ParseDmyDate(text.left(10));
    const QTime t(numberAt(text, 12, 2), numberAt(text, 15, 2), numberAt(text, 18, 2));
    if (!t.isValid()) throw notADate(text);
    return QDateTime(d, t);
}

QDate ParseDmyDate(const QString& text) {
    return checkedDate(text, numberAt(text, 7, 4), numberAt(text, 4, 2), numberAt(text, 1, 2));
}

QDate ParseDmyShortYearDate(const QString& text) {
    return checkedDate(text, 2000 + numberAt(text, 7, 2), numberAt(text, 4, 2), numberAt(text, 1, 2));
}

QDate ParseYmdDate(const QString& text) {
    return checkedDate(text, numberAt(text, 1, 4), numberAt(text, 6, 2), numberAt(text, 9, 2));
}

QDate ParseCompactDate(const QString& text) {
    return checkedDate(text, numberAt(text, 1, 4), numberAt(text, 5, 2), numberAt(text, 7, 2));
}

QDate DateFromYyyymmdd(const QString& text) {
    return ParseCompactDate(text);
}

QDate ParseDmyText(const QString& text) {
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 3) return ZeroDate();
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].toInt(&okD);
    const int m = parts[1].toInt(&okM);
    int y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY || parts[2].size() > 4) return ZeroDate();
    // The number of digits typed decides, not the value: "49" becomes 2049, "50" becomes 1950, and
    // "0049" stays the year 49.
    if (parts[2].size() <= 2) y += y < 50 ? 2000 : 1900;
    const QDate date(y, m, d);
    return date.isValid() ? date : ZeroDate();
}

} // namespace core
