#pragma once
// The eighteen Polish letters in the 8-bit code pages of files exchanged with
// the older DOS programs, text printers and imports. Only the Polish letters
// are converted; every other byte passes unchanged.
//
// Pages: 1 ISO 8859-2, 2 Windows-1250 ("Win 1250"), 3 IBM 852 ("LATIN 2"),
// 4 Mazovia ("MAZOVIA"), 5 to 19 further encodings of the letters.

#include <QByteArray>
#include <QString>

namespace core {

constexpr int PolishCodePageCount = 19;
constexpr int PolishLetterCount = 18;
// Ą Ć Ę Ł Ń Ó Ś Ź Ż ą ć ę ł ń ó ś ź ż, in this order.
extern const char16_t PolishLetters[PolishLetterCount];
// The code point of letter (0-17) in page (1-19).
unsigned char PolishCodePoint(int page, int letter);

// Converts the Polish letters of a text from one page to another; a page
// outside 1..19, or the same page twice, returns the text unchanged.
QByteArray ConvertCodePage(const QByteArray& text, int fromPage, int toPage);

// Windows-1250 letter to its Latin base letter (Ł to L, ó to o...).
char PolishCharToAscii(char c);
QByteArray StripPolishLetters(const QByteArray& text);
QString StripPolishLetters(const QString& text);
// Windows-1250 letter to Mazovia, and to code page 852.
char PolishCharToMazovia(char c);
QByteArray TextToMazovia(const QByteArray& text);
char PolishCharToCp852(char c);
QByteArray TextToCp852(const QByteArray& text);

} // namespace core
