#pragma once
// PDF text through poppler's pdftotext, page counts through pdfinfo, and
// comparison with reviewed reference texts. A test program names its folders
// of references and of this run's output with ZORV_REPORT_REFERENCE_DIR and
// ZORV_REPORT_ACTUAL_DIR.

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

// Compares a text with the reference of that name in referenceDir. A missing
// or different reference fails; the text of this run is written to
// actualDir/<name> for review, with the PDF it came from when one is given.
::testing::AssertionResult matchesReferenceIn(const QString& actual, const QString& name,
                                              const QString& pdfPath, const QString& referenceDir,
                                              const QString& actualDir);
// Writes a page image into actualDir for review by eye.
QString savePageImageIn(const report::Page& page, const QString& name, qreal dpi, const QString& actualDir);

#if defined(ZORV_REPORT_REFERENCE_DIR) && defined(ZORV_REPORT_ACTUAL_DIR)
// The same with the test program's own folders.
inline ::testing::AssertionResult matchesReference(const QString& actual, const QString& name,
                                                   const QString& pdfPath = {}) {
    return matchesReferenceIn(actual, name, pdfPath, QStringLiteral(ZORV_REPORT_REFERENCE_DIR),
                              QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
}
inline QString savePageImage(const report::Page& page, const QString& name, qreal dpi = 60) {
    return savePageImageIn(page, name, dpi, QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
}
#endif

// Amounts as printed ("1 234.50", "-0.05") in cents.
qint64 centsOf(const QString& printed);

} // namespace reporttest
