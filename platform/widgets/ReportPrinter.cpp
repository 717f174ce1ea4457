/*
 * Draws report pages on a printer as one job, with a single painter kept open from the first page
 * to the last. Failures put a message in error, when the caller gave one, and return false.
 */
#include "platform/widgets/ReportPrinter.h"

#include "platform/report/Render.h"

#include <QPainter>
#include <QPrinter>

namespace report {

namespace {

QPageLayout layoutOf(const Page& p) {
    return QPageLayout(p.pageSize, p.orientation, QMarginsF(0, 0, 0, 0));
}

} // namespace

bool printPages(const std::vector<Page>& pages, const QString& title, QPrinter& printer, QString* error) {
    if (pages.empty()) {
        if (error) *error = QStringLiteral("wydruk nie ma stron");
        return false;
    }
    printer.setDocName(title);
    printer.setFullPage(true);
    QPainter painter;
    bool first = true;
    for (const Page& p : pages) {
        // The layout has to be set before begin() or newPage() starts the page, so that pages of
        // different size or orientation can share a job.
        printer.setPageLayout(layoutOf(p));
        if (first) {
            if (!painter.begin(&printer)) {
                if (error) *error = QStringLiteral("drukarka nie przyjęła wydruku");
                return false;
            }
            first = false;
        } else if (!printer.newPage()) {
            painter.end();
            if (error) *error = QStringLiteral("drukarka nie przyjęła strony");
            return false;
        }
        renderPage(painter, p, printer.resolution());
    }
    if (!painter.end()) {
        if (error) *error = QStringLiteral("błąd drukarki");
        return false;
    }
    return true;
}

} // namespace report
