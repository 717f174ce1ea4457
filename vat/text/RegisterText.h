#pragma once
// The VAT register on a text printer: the detailed style, the daily sums,
// the register totals and the one-row form written as fixed-width page files
// ("Wydruki/wRZ" + workstation under the working folder) at the active text
// printer's page length, with its bold and wide codes, for the text preview.

#include "vat/printout/RegisterChoices.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace vat {

// One column of the text form: its value field and the VAT field under it
// (none: a blank cell), with their captions right-aligned in 11 characters.
struct TextSlot {
    QString field, vatField;
    QString caption, vatCaption;
};

// The codes of the text form: the graphic ones, with the next-month VAT
// bringing its "to be settled" column along; the fixed codes of the one-row form.
QString TextRateCodes(const RegisterChoices& c);
// The columns printed for the choices.
QList<TextSlot> TextSlots(const RegisterChoices& c);

// An amount in its 11 characters.
QString TextAmount(double value);

// The page files' base and what the text preview takes: the folder and the mask.
QString RegisterTextFileBase();
QStringList RegisterTextPreviewFiles();

// Writes the page files of the selection under the base name, headLine as
// the first header line. A database error or a file that cannot be written
// reaches the caller (printing::TextIoError).
void WriteRegisterText(fb::Database& db, const RegisterChoices& c, const RegisterSelection& s,
                       const QString& headLine, const QString& fileBase);

// The printout for the text preview. False when there is nothing to show:
// no active printer (said by the printer loading), or a read or write error
// (said here; the pages written so far are not shown as a finished printout).
bool PrintRegisterAsText(fb::Database& db, const RegisterChoices& c, const RegisterSelection& s);

} // namespace vat
