#pragma once
// Output of laid-out reports: the pages for the preview, a PDF file written
// directly, and page images (printers: platform/widgets/ReportPrinter.h).

#include "platform/report/Engine.h"

#include <QImage>

class QPainter;

namespace report {

// Draws a page on a painter whose origin is the paper's top-left corner and
// whose device has the given resolution in dots per inch.
void renderPage(QPainter& painter, const Page& page, qreal dpi);
// A page as an image of the given resolution on white.
QImage renderPageImage(const Page& page, qreal dpi);

// Every page of a report, kept (the preview).
std::vector<Page> preparePages(const CompositeReport& reports);
std::vector<Page> preparePages(Report& report);

// Writes a PDF file: to a temporary file in the target folder, renamed over
// the target when complete, so a failure leaves nothing behind. Pages are
// drawn as they are laid out and let go. false, with the reason, on failure.
bool writePdf(const CompositeReport& reports, const QString& path, QString* error);
bool writePdf(Report& report, const QString& path, QString* error);
bool writePdf(const std::vector<Page>& pages, const QString& title, const QString& path, QString* error);

} // namespace report
