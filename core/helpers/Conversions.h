#pragma once
// The string, number and amount routines every subsystem shares: safe
// conversions that never raise, replacing, padding and splitting, fixed-width
// amount texts for text printouts, and the one rounding rule for money.
// Positions are 1-based.

#include "base/types/Money.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace core {

// The separators the process formats and reads numbers and dates with.
struct FormatSettings {
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u' ';
    QChar DateSeparator = u'.';
};
FormatSettings& formatSettings();

// ---- conversions ----
qint64 StrToIntSafe(const QString& text);   // 0 for a blank or unconvertible text
double StrToFloatSafe(const QString& text); // blanks removed; "." or "," as the decimal point
bool IsInteger(const QString& text);
QString FloatToStrDot(double value); // the shortest decimal text, "." as the point
// A number through a display mask: "0" a digit, "#" a digit when there is one,
// "." the decimal point, "," thousands grouping; anything else is copied;
// sections "positive;negative;zero".
QString FormatFloat(const QString& format, double value);
QString FormatAmountPadded(const QString& format, bool blankZero, double value);
QString FormatCurrencyPadded(int width, Money amount);
QString FormatFixedPadded(int width, int decimals, double amount);
int DigitAt(qint64 number, int position);

// ---- tests on characters and texts ----
bool IsDigitChar(QChar c);
bool IsLetterChar(QChar c); // A-Z, a-z: no Polish letters
bool IsAllDigits(const QString& text);
bool HasNonDigit(const QString& text);
bool StartsWithDigit(const QString& text);
int LineCount(const QString& text);
int CharPosition(const QString& text, QChar c); // 0 when absent

// ---- replacing and removing (case-sensitive) ----
QString ReplaceAll(const QString& text, const QString& pattern, const QString& value);
QString ReplaceAllOccurrences(const QString& pattern, const QString& text, const QString& value);
QString ReplaceFirst(const QString& pattern, const QString& text, const QString& value);
QString ReplaceFirstPadded(const QString& pattern, const QString& text, const QString& value);
QString ReplaceChar(const QString& text, QChar c, const QString& replacement);
QString ReplaceCharByString(const QString& text, QChar c, const QString& value);
QString SubstituteChar(const QString& text, QChar c, const QString& value);
QString CommaToDot(const QString& text);
QString DotToComma(const QString& text);
QString ColonToComma(const QString& text);
QString RemoveChar(const QString& text, QChar c);
QString RemoveCharsOf(const QString& text, const QString& set);
QString DeleteAllChars(const QString& text, const QString& piece);
QString RemoveSpaces(const QString& text);
QString RemoveLineBreaks(const QString& text);
QString ReplaceExtension(const QString& fileName, const QString& ext);

// ---- padding, cutting and repeating ----
QString PadLeft(const QString& text, const QString& pad, int length);
QString PadRightCut(const QString& text, const QString& pad, int length);
QString LeftPadToWidth(const QString& text, int count, const QString& pad);
QString PadCentered(const QString& text, const QString& pad, int width);
QString RightChars(const QString& text, int count);
QString RepeatString(const QString& text, int count);
QString RepeatText(const QString& text, int count);

// ---- splitting ----
void SplitString(const QString& text, QChar c, QStringList& list);
QString NthField(const QString& text, int index, QChar separator);
QString IndexesOfItems(const QString& listA, const QString& listB);

// ---- rounding and amounts ----
// sign(value) * round(|value| * 10^digits + 0.00001) / 10^digits: halves away from zero.
double RoundAmount(int digits, double value);
// The net of a gross amount at a rate in percent, to the cent; net + VAT is always the gross.
Money NetFromGross(const Decimal& rate, Money gross);
Money VatFromGross(const Decimal& rate, Money gross);
// Nets two sides into one, for balances shown on one side.
void SplitBalance(Money& debit, Money& credit);

} // namespace core
