#pragma once
// The subset of RTF in which text templates are stored, read into and written
// from a QTextDocument: paragraphs with their alignment and bullets, bold,
// italic, underline, strike-out, super- and subscript, fonts and sizes, text
// and background colours. Text is Windows-1250 (\ansicpg1250, \'xx escapes);
// characters outside it are written as \uN? pairs. What the subset does not
// know (pictures, style sheets, document information) is skipped on reading.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// Replaces the document's content with the RTF text. A text that does not
// start with "{\rtf" is taken as plain text. False when the groups do not balance
// (what was read is kept).
bool ReadRtf(const QByteArray& text, QTextDocument& doc);
// The document as RTF.
QByteArray WriteRtf(const QTextDocument& doc);

// The text of an RTF template without its formatting, paragraphs on lines of their own.
QString RtfToPlainText(const QByteArray& text);

} // namespace rtf
