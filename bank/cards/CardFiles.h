#pragma once
// The file side of card-acquirer settlement files: the key that names one
// read of a file, the mark of a processed file (the last letter of its
// extension made "X"), the copy that drops the zero bytes of a UTF-16 text,
// and the conversions of the files' amounts and card numbers.

#include "base/types/Money.h"

#include <QString>
#include <optional>

namespace bank::cards {

// yy: the last two digits of the active year.
// MT940: the last 14 characters of the name without its extension, "_", yy, "_MT".
QString Mt940FileKey(const QString& path, const QString& yy);
// Text: the last 27 characters of the whole path, "_", yy.
QString TextFileKey(const QString& path, const QString& yy);
// Workbook: the name with its extension replaced by "_" + yy.
QString XmlFileKey(const QString& path, const QString& yy);

enum class FileKind { Mt940, Text, Xml };
// The name a processed file takes: ".MT94X", the last character "X", ".xmx";
// the path itself when it is marked already.
QString ProcessedName(const QString& path, FileKind kind);
// Marks a processed file by renaming it. An existing file of the marked name
// is kept: the file then takes the next free name with a number before the
// extension. Answers the new path, the path itself when it was marked
// already, or an empty text when the rename failed.
QString MarkProcessed(const QString& path, FileKind kind);

// Copies source to target without the bytes 0x00 and 0x01 (every other byte
// kept): a UTF-16 file of plain characters becomes a one-byte text. The
// target is written whole or not at all; false with the reason in error.
bool StripControlBytes(const QString& source, const QString& target, QString* error = nullptr);

// An amount as the files write it: blanks removed, "." or else "," as the
// decimal point; nothing when it is no number of plain digits or does not
// fit the four places the rows keep.
std::optional<core::Decimal> CardAmount(const QString& text);
// The same where anything that is no amount gives 0.
core::Decimal LenientAmount(const QString& text);
// A card number kept for display only: every character but the last four
// becomes "*".
QString MaskCardNumber(const QString& number);

} // namespace bank::cards
