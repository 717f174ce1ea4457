/*
 * Shared text, number and amount routines, nearly all pure functions that return a new value and
 * leave their arguments alone. The one piece of state is the settings object of formatSettings(),
 * which FormatFloat reads at every call. The padded amount functions all end in FormatFloat, which
 * prefers an exact decimal over the binary double. The padding and repeating functions treat an
 * empty pad or a count of zero or less as nothing to do, so their loops come to an end.
 */
#include "core/helpers/Conversions.h"

#include "base/types/NumberMask.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace core {

// One object for the whole process, built on first use and handed out by reference: a change of a
// separator shows in every later FormatFloat call and in the dates that use DateSeparator.
FormatSettings& formatSettings() {
    static FormatSettings s;
    return s;
}

// ---- conversions ----

qint64 StrToIntSafe(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The first dot is taken as the decimal point, and only a text without a dot has its first comma
// turned into one. "1 234,50" becomes "1234,50", then "1234.50", and gives 1234.5. A text that
// does not convert, an infinity or a NaN gives 0, so the caller cannot tell these from a real
// zero.
double StrToFloatSafe(const QString& text) {
    QString t = RemoveSpaces(text);
    if (t.isEmpty()) return 0;
    qsizetype at = t.indexOf(u'.');
    if (at < 0) at = t.indexOf(u',');
    if (at >= 0) t[at] = u'.';
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0;
}

bool IsInteger(const QString& text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

// Fifteen significant digits hide the binary tail, so 0.1 + 0.2 gives "0.3". The "e+" has to be
// replaced before the plain "e": 1e20 then reads "1E20", while 1e-7 keeps its sign as "1E-07".
QString FloatToStrDot(double value) {
    QString s = QString::number(value, 'g', 15);
    s.replace(QStringLiteral("e+"), QStringLiteral("E"));
    s.replace(u'e', u'E');
    s.replace(u',', u'.');
    return s;
}

namespace {

QString padToWidth(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

} // namespace

QString FormatFloat(const QString& format, double value) {
    if (!std::isfinite(value)) return QString::number(value);
    // The double taken at 15 significant digits, so that 2.675 is 2.675.
    const QString text = QString::number(value, 'g', 15);
    // Very large and very small numbers print with an exponent at this precision (1e15 as "1e+15",
    // 0.00001 as "1e-05"). Those are not parsed as text and go through Decimal::fromDouble
    // instead, as does a text that parse refuses.
    std::optional<Decimal> exact = text.contains(u'e') ? std::nullopt : Decimal::parse(text);
    const FormatSettings& fs = formatSettings();
    return FormatNumberMask(exact ? *exact : Decimal::fromDouble(value, 6), format,
                            NumberMaskSeparators{fs.DecimalSeparator, fs.ThousandSeparator});
}

// A negative value is formatted from its absolute value with the minus put directly before the
// digits, so a negative section of the mask is not used. With the mask "##0.00", which is 6 long,
// 5 gives "5.00" padded to 7 characters, and -5 gives "-5.00" padded to the same 7. A longer text
// is not cut.
QString FormatAmountPadded(const QString& format, bool blankZero, double value) {
    const int len = static_cast<int>(format.size());
    if (blankZero && value == 0) return QString(len, u' ');
    QString s =
        value < 0 ? QStringLiteral("-") + FormatFloat(format, -value).trimmed() : FormatFloat(format, value);
    while (s.size() <= len)
        s.prepend(u' '); // one blank at least before a text that fits the mask
    return s;
}

// With the default separators and a width of 10, 1234.5 becomes "1 234.50" with two blanks before
// it. A text wider than the column is returned whole and pushes the rest of the line.
QString FormatCurrencyPadded(int width, Money amount) {
    return padToWidth(FormatFloat(QStringLiteral("#,##0.00"), amount.toDouble()), width);
}

// The mask is built from the number of decimals: 2 gives "0.00", while 0 or less gives "0" with no
// point.
QString FormatFixedPadded(int width, int decimals, double amount) {
    const QString mask = decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    return padToWidth(FormatFloat(mask, amount), width);
}

// Positions count from the left, and a minus sign takes the first one: for -52, position 1 gives 0
// and position 2 gives 5.
int DigitAt(qint64 number, int position) {
    const QString s = QString::number(number);
    if (position < 1 || position > s.size()) return 0;
    const QChar c = s.at(position - 1);
    return c.isDigit() ? c.digitValue() : 0;
}

// ---- tests on characters and texts ----

bool IsDigitChar(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool IsLetterChar(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
// True for an empty text as well, so a caller that needs a number must test for emptiness itself.
bool IsAllDigits(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), IsDigitChar);
}
bool HasNonDigit(const QString& text) {
    return !IsAllDigits(text);
}
bool StartsWithDigit(const QString& text) {
    return !text.isEmpty() && IsDigitChar(text.at(0));
}
// Counts carriage returns, so "\r\n" is one break, a lone "\n" is none, and an empty text is one
// line.
int LineCount(const QString& text) {
    return 1 + static_cast<int>(text.count(u'\r'));
}
int CharPosition(const QString& text, QChar c) {
    return static_cast<int>(text.indexOf(c)) + 1;
}

// ---- replacing and removing ----

QString ReplaceAll(const QString& text, const QString& pattern, const QString& value) {
    // Qt finds an empty pattern between all characters and would insert the value at each of those
    // places.
    if (pattern.isEmpty()) return text;
    QString s = text;
    return s.replace(pattern, value, Qt::CaseSensitive);
}

// The pattern comes before the text here, unlike in ReplaceAll; all three are strings, so the
// compiler does not notice a swap.
QString ReplaceAllOccurrences(const QString& pattern, const QString& text, const QString& value) {
    return ReplaceAll(text, pattern, value);
}

QString ReplaceFirst(const QString& pattern, const QString& text, const QString& value) {
    if (pattern.isEmpty()) return text;
    const qsizetype at = text.indexOf(pattern);
    if (at < 0) return text;
    QString s = text;
    return s.replace(at, pattern.size(), value);
}

// Fills a placeholder without moving the columns after it: "AB" put over a five-character pattern
// is written as "AB" and three blanks. A value longer than the pattern is not cut and shifts the
// rest.
QString ReplaceFirstPadded(const QString& pattern, const QString& text, const QString& value) {
    return ReplaceFirst(pattern, text, value.leftJustified(pattern.size(), u' '));
}

// Only the first character of the replacement is used, so the length of the text stays the same.
QString ReplaceChar(const QString& text, QChar c, const QString& replacement) {
    if (replacement.isEmpty()) return text;
    QString s = text;
    return s.replace(c, replacement.at(0));
}

QString ReplaceCharByString(const QString& text, QChar c, const QString& value) {
    QString s = text;
    return s.replace(c, value);
}

QString SubstituteChar(const QString& text, QChar c, const QString& value) {
    return ReplaceCharByString(text, c, value);
}
QString CommaToDot(const QString& text) {
    return ReplaceCharByString(text, u',', QStringLiteral("."));
}
QString DotToComma(const QString& text) {
    return ReplaceCharByString(text, u'.', QStringLiteral(","));
}
QString ColonToComma(const QString& text) {
    return ReplaceCharByString(text, u':', QStringLiteral(","));
}

QString RemoveChar(const QString& text, QChar c) {
    QString s = text;
    return s.remove(c);
}

QString RemoveCharsOf(const QString& text, const QString& set) {
    QString s;
    for (QChar c : text)
        if (!set.contains(c)) s += c;
    return s;
}

// Each pass removes one character, the first of the leftmost occurrence, and searches again from
// the start until the piece is gone. With a piece of two blanks a run of blanks shrinks to a
// single one; with "ab", "aab" becomes "ab" and then "b". An empty piece would be found forever,
// hence the early return.
QString DeleteAllChars(const QString& text, const QString& piece) {
    if (piece.isEmpty()) return text;
    QString s = text;
    for (qsizetype at = s.indexOf(piece); at >= 0; at = s.indexOf(piece))
        s.remove(at, 1);
    return s;
}

QString RemoveSpaces(const QString& text) {
    return RemoveChar(text, u' ');
}
QString RemoveLineBreaks(const QString& text) {
    return RemoveCharsOf(text, QStringLiteral("\r\n"));
}

QString ReplaceExtension(const QString& fileName, const QString& ext) {
    const qsizetype dot = fileName.indexOf(u'.');
    if (dot < 0) return fileName + u'.' + ext;
    return fileName.left(dot + 1) + ext;
}

// ---- padding, cutting and repeating ----

QString PadLeft(const QString& text, const QString& pad, int length) {
    // An empty pad would never lengthen the text and the loop would not end. A pad of several
    // characters is added whole and may overshoot: "7" padded with "ab" to 4 gives "abab7".
    if (pad.isEmpty()) return text;
    QString s = text;
    while (s.size() < length)
        s.prepend(pad);
    return s;
}

QString PadRightCut(const QString& text, const QString& pad, int length) {
    // The lower limit of 0 matters because left() with a negative count returns the entire text.
    if (text.size() >= length) return text.left(std::max(0, length));
    if (pad.isEmpty()) return text;
    QString s = text;
    while (s.size() < length)
        s += pad;
    return s;
}

// The length of the text plays no part: the last count characters of the pad are repeated count
// times and put in front. "5" with count 3 and pad "0" gives "0005".
QString LeftPadToWidth(const QString& text, int count, const QString& pad) {
    return RepeatString(RightChars(pad, count), count) + text;
}

// Pads both sides while at least two places are free, then gives an odd place to the right: "abc"
// in a width of 6 becomes " abc  ".
QString PadCentered(const QString& text, const QString& pad, int width) {
    if (pad.isEmpty()) return text;
    QString s = text;
    while (s.size() < width - 1)
        s = pad + s + pad;
    while (s.size() < width)
        s += pad;
    return s;
}

QString RightChars(const QString& text, int count) {
    if (count <= 0) return {};
    return text.size() <= count ? text : text.right(count);
}

QString RepeatString(const QString& text, int count) {
    return count > 0 ? text.repeated(count) : QString();
}
QString RepeatText(const QString& text, int count) {
    return RepeatString(text, count);
}

// ---- splitting ----

void SplitString(const QString& text, QChar c, QStringList& list) {
    // split() yields an empty last item after a closing separator; one such item is dropped, so
    // "a;b;" gives two items and an empty text gives an empty list.
    list = text.split(c);
    if (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
}

// Runs of the separator count as one, so field 2 of "a;;b" is "b". A separator at the very start
// still leaves an empty field 1.
QString NthField(const QString& text, int index, QChar separator) {
    QString collapsed;
    for (QChar c : text)
        if (c != separator || !collapsed.endsWith(separator)) collapsed += c;
    const QStringList fields = collapsed.split(separator);
    if (index < 1 || index > fields.size()) return {};
    return fields.at(index - 1);
}

// Follows the order of listB and gives 1-based places in listA: "K,L,M" and "M,K" give "3,1".
// Items not found are left out, and an item repeated in listA gives each of its places.
QString IndexesOfItems(const QString& listA, const QString& listB) {
    const QStringList a = listA.split(u',');
    QStringList out;
    for (const QString& item : listB.split(u','))
        for (int i = 0; i < a.size(); ++i)
            if (a.at(i) == item) out << QString::number(i + 1);
    return out.join(u',');
}

// ---- rounding and amounts ----

double RoundAmount(int digits, double value) {
    // The small addition lifts halves that a double holds slightly too low: 1.005 * 100 is
    // 100.49999999999999, which would round to 100 but now gives 1.01. It also keeps exact halves
    // from going to the even neighbour, so 2.5 gives 3. The sign is taken off first to make both
    // directions alike.
    const double f = std::pow(10.0, digits);
    const double r = std::nearbyint(std::fabs(value) * f + 0.00001) / f;
    return value < 0 ? -r : r;
}

// Works in integers scaled by the decimals of the rate: 23 gives 100/123, and 5.5 gives 1000/1055.
// A gross of 123.00 at 23 is therefore 100.00 net.
Money NetFromGross(const Decimal& rate, Money gross) {
    const std::int64_t hundred = 100 * pow10i(rate.scale());
    return gross.mulDiv(hundred, hundred + rate.unscaled());
}

Money VatFromGross(const Decimal& rate, Money gross) {
    return gross - NetFromGross(rate, gross);
}

// Leaves the pair as it is when one side is already zero. Otherwise the difference goes to the
// larger side: 100 and 30 become 70 and 0, 30 and 100 become 0 and 70, 50 and -20 become 70 and 0.
// Equal sides both end at zero.
void SplitBalance(Money& debit, Money& credit) {
    if (debit.isZero() || credit.isZero()) return;
    const Money zero;
    if (debit >= zero || credit >= zero) {
        const Money diff = debit - credit;
        if (diff > zero) {
            debit = diff;
            credit = zero;
        } else {
            debit = zero;
            credit = -diff;
        }
        return;
    }
    // Both sides are negative here, so their sizes are compared and the result stays negative on
    // its side: -100 and -30 become -70 and 0, -30 and -100 become 0 and -70.
    const Money h = -debit - -credit; // |debit| - |credit|
    if (h > zero) {
        debit = -h;
        credit = zero;
    } else {
        debit = zero;
        credit = h;
    }
}

} // namespace core
