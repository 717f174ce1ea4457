/*
 * Draws laid-out pages and delivers them as a PDF file, an image or a vector of pages. Engine runs
 * a report and hands its pages to a PageSink: KeepingSink stores them, PainterSink draws them at
 * once through renderPage. The three writePdf forms share writePdfFrom and differ in what feeds
 * the sink. There the painter must be begun after the first page's layout is set and ended before
 * the file is committed or cancelled.
 */
#include "platform/report/Render.h"

#include "platform/report/Expression.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace report {

namespace {

// Zero margins put the painter's origin at the paper's corner, which renderPage expects.
QPageLayout layoutOf(const Page& p) {
    return QPageLayout(p.pageSize, p.orientation, QMarginsF(0, 0, 0, 0));
}

class KeepingSink : public PageSink {
public:
    void addPage(Page&& p) override { pages.push_back(std::move(p)); }
    std::vector<Page> pages;
};

// Draws each page on a painter as it comes; the device is opened with the
// first page, so its size and orientation are known.
class PainterSink : public PageSink {
public:
    using Begin = std::function<bool(const Page&, QPainter&)>;
    using Next = std::function<bool(const Page&)>;
    PainterSink(QPainter& p, qreal dpi, Begin begin, Next next)
        : painter_(p), dpi_(dpi), begin_(std::move(begin)), next_(std::move(next)) {}

    // The first failure is final: later pages are dropped without touching the device, while the
    // producer runs on to its end. count grows after drawing, so it is also the test for the first
    // page.
    void addPage(Page&& page) override {
        if (failed) return;
        if (count == 0) {
            if (!begin_(page, painter_)) {
                failed = true;
                return;
            }
        } else if (!next_(page)) {
            failed = true;
            return;
        }
        renderPage(painter_, page, dpi_);
        ++count;
    }
    bool failed = false;
    int count = 0;

private:
    QPainter& painter_;
    qreal dpi_;
    Begin begin_;
    Next next_;
};

// Keeps just the horizontal part of an alignment, since renderPage adds its own vertical flag.
// Right wins over centre, and anything else falls back to left.
Qt::Alignment horizontal(Qt::Alignment a) {
    if (a & Qt::AlignRight) return Qt::AlignRight;
    if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Shared by the writePdf forms: produce feeds the pages to the sink, and its returned count is
// ignored in favour of the sink's own. error may be null. An exception from produce cancels the
// file and is passed on to the caller.
bool writePdfFrom(const QString& path, const QString& title, QString* error,
                  const std::function<int(PageSink&)>& produce) {
    const QFileInfo fi(path);
    QSaveFile file(path);
    if (!fi.absoluteDir().exists() || !file.open(QIODevice::WriteOnly)) {
        if (error)
            *error =
                file.errorString().isEmpty() ? QStringLiteral("folder nie istnieje") : file.errorString();
        return false;
    }
    QPdfWriter writer(&file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("ZORV"));
    writer.setResolution(1200);
    QPainter painter;
    PainterSink sink(
        painter, writer.resolution(),
        [&writer](const Page& p, QPainter& pt) {
            // A PDF writer applies a layout to the page started next, so it is set before begin()
            // here and before newPage() below. This lets portrait and landscape pages mix in one
            // file.
            writer.setPageLayout(layoutOf(p));
            return pt.begin(&writer);
        },
        [&writer](const Page& p) {
            writer.setPageLayout(layoutOf(p));
            return writer.newPage();
        });
    try {
        produce(sink);
    } catch (...) {
        if (painter.isActive()) painter.end();
        file.cancelWriting();
        throw;
    }
    // Ending the painter writes the closing part of the PDF, so it has to come before commit(). It
    // is inactive if no page was begun.
    if (painter.isActive()) painter.end();
    if (sink.failed || sink.count == 0) {
        file.cancelWriting();
        if (error)
            *error =
                sink.count == 0 ? QStringLiteral("wydruk nie ma stron") : QStringLiteral("błąd zapisu PDF");
        return false;
    }
    // The target is replaced only here; until then the data sits in the temporary file.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// Scales rectangles and pen widths by dpi / kUnitsPerInch, so one page fits a screen image and a
// 1200 dpi PDF alike. Items are drawn in list order, later ones over earlier. The outer save and
// restore give the caller its painter state back.
void renderPage(QPainter& p, const Page& page, qreal dpi) {
    const qreal s = dpi / kUnitsPerInch;
    auto dev = [s](const QRectF& r) { return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s); };
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    // Describes the font last set, so runs of texts in the same font skip setFont. A new style
    // property that changes the font must also go into the key.
    QString fontKey;
    for (const PageItem& it : page.items) {
        const QRectF r = dev(it.rect);
        switch (it.kind) {
        case PageItem::Kind::Text: {
            // Filled before the test for empty text, so an empty cell still shows its background.
            if (it.style.background.isValid()) p.fillRect(r, it.style.background);
            if (it.text.isEmpty()) break;
            const QString key = it.style.family + QString::number(it.style.size) +
                                QChar(u'0' + it.style.bold) + QChar(u'0' + it.style.italic) +
                                QChar(u'0' + it.style.underline);
            if (key != fontKey) {
                p.setFont(fontOf(it.style));
                fontKey = key;
            }
            p.setPen(it.style.color);
            p.drawText(r,
                       int(horizontal(it.style.align) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine),
                       it.text);
            break;
        }
        case PageItem::Kind::Line:
            p.setPen(QPen(it.style.color, it.style.penWidth * s));
            // The rectangle's shape gives the direction: under half a device dot high is
            // horizontal, under half a dot wide is vertical, otherwise the line runs from top left
            // to bottom right.
            p.drawLine(r.topLeft(), r.height() < 0.5 ? r.topRight()
                                                     : (r.width() < 0.5 ? r.bottomLeft() : r.bottomRight()));
            break;
        case PageItem::Kind::Frame:
            p.setPen(QPen(it.style.color, it.style.penWidth * s));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case PageItem::Kind::Oval:
            p.setPen(QPen(it.style.color, it.style.penWidth * s));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r);
            break;
        case PageItem::Kind::Picture:
            if (it.image) p.drawImage(r, *it.image);
            break;
        case PageItem::Kind::RichText:
            if (!it.document) break;
            p.save();
            p.translate(r.topLeft());
            // The document was laid out at kReferenceDpi; scaling the painter instead of laying it
            // out again keeps its line breaks the same on each device.
            p.scale(dpi / kReferenceDpi, dpi / kReferenceDpi);
            // The clip is given in the already scaled coordinates, so the device size is turned
            // back by the inverse factor.
            p.setClipRect(QRectF(0, 0, r.width() * kReferenceDpi / dpi, r.height() * kReferenceDpi / dpi));
            it.document->drawContents(&p);
            p.restore();
            // Makes the next text item set its font anew after the document has used the painter.
            fontKey.clear();
            break;
        }
    }
    p.restore();
}

QImage renderPageImage(const Page& page, qreal dpi) {
    const QSizeF u = page.sizeUnits();
    const qreal s = dpi / kUnitsPerInch;
    // Rounded up so that a fraction of a dot at the right or bottom edge is not cut off.
    QImage img(qCeil(u.width() * s), qCeil(u.height() * s), QImage::Format_RGB32);
    // Qt stores the resolution in dots per metre, and an inch is 0.0254 m: 96 dpi gives 3780.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    renderPage(p, page, dpi);
    return img;
}

std::vector<Page> preparePages(const CompositeReport& reports) {
    KeepingSink sink;
    Engine(reports).run(sink);
    // The explicit move is needed because a member of a local is not moved by a plain return.
    return std::move(sink.pages);
}

std::vector<Page> preparePages(Report& report) {
    KeepingSink sink;
    Engine(report).run(sink);
    return std::move(sink.pages);
}

bool writePdf(const CompositeReport& reports, const QString& path, QString* error) {
    return writePdfFrom(path, reports.title, error, [&](PageSink& s) { return Engine(reports).run(s); });
}

bool writePdf(Report& report, const QString& path, QString* error) {
    return writePdfFrom(path, report.title, error, [&](PageSink& s) { return Engine(report).run(s); });
}

bool writePdf(const std::vector<Page>& pages, const QString& title, const QString& path, QString* error) {
    return writePdfFrom(path, title, error, [&](PageSink& s) {
        for (const Page& p : pages)
            s.addPage(Page(p));
        return static_cast<int>(pages.size());
    });
}

} // namespace report
