#pragma once
// Windows-1250, the character set of the database's text.

#include <QByteArray>
#include <QString>

namespace core {

QString decodeWin1250(const QByteArray& bytes);
// Characters outside the code page become `replacement`; `ok` tells whether all fitted.
QByteArray encodeWin1250(const QString& text, char replacement = '?', bool* ok = nullptr);
// The Unicode character of one byte (0 for the five unassigned bytes).
char16_t win1250ToUnicode(unsigned char byte);

} // namespace core
