#pragma once
// PDF text through poppler's pdftotext, page counts through pdfinfo, and
// comparison with the reviewed reference texts of tests/printing/report/reference.

#include "platform/report/Page.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace reporttest {

// The text of a PDF as pdftotext -raw gives it: in drawing order, a line per
// printed row (pages end with a form feed).
QString pdfText(const QString& pdfPath);
// The text of each page.
QStringList pdfPageTexts(const QString& pdfPath);
int pdfPageCount(const QString& pdfPath);
// "595.276 x 841.89" style sizes of each page, in points.
QStringList pdfPageSizes(const QString& pdfPath);

// Compares a text with the reference of that name. A missing or different
// reference fails; the text of this run is written under the build tree
// (actual/<name>) for review, with the PDF it came from when one is given.
::testing::AssertionResult matchesReference(const QString& actual, const QString& name,
                                            const QString& pdfPath = {});
// Writes a page image under actual/ for review by eye.
QString savePageImage(const report::Page& page, const QString& name, qreal dpi = 60);

// Amounts as printed ("1 234.50", "-0.05") in cents.
qint64 centsOf(const QString& printed);

} // namespace reporttest
