/*
 * Lays reports out into pages and hands each finished page to a PageSink. run() makes one or two
 * passes; in each, a report is compiled against its data source, then runReport() walks the rows
 * and prints bands through printBand(), which closes and opens pages as space runs out.
 * beginPage() sets the positions y_, limit_ and bodyTop_, so it must run before body bands are
 * printed. Rows are passed on as copied vectors, because footers need the previous row after the
 * cursor has moved.
 */
#include "platform/report/Engine.h"

#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/Expression.h"
#include "platform/report/Mask.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>

namespace report {

namespace {

class CountingSink : public PageSink {
public:
    void addPage(Page&&) override { ++pages; }
    int pages = 0;
};

// Serves a report without a data source: it has no fields and is at eof from the start. The
// instance is shared, so it must stay empty.
MemoryDataSource& noRows() {
    static MemoryDataSource empty;
    return empty;
}

bool hasElements(const Band& b) {
    return b.height > 0 || !b.elements().empty();
}

qreal chainHeight(const Band& b) {
    qreal h = 0;
    for (const Band* x = &b; x; x = x->child())
        if (x->enabled) h += x->height;
    return h;
}

} // namespace

Engine::Engine(const CompositeReport& reports) : reports_(reports.reports) {}
Engine::Engine(Report& report) : reports_{&report} {}
Engine::~Engine() = default;

bool Engine::usesPageCount() const {
    for (Report* r : reports_)
        for (Band* b : r->allBands())
            for (const auto& e : b->elements())
                if (e->kind == Element::Kind::Text &&
                    static_cast<const TextElement&>(*e).source == TextElement::Source::PageCount)
                    return true;
    return false;
}

int Engine::run(PageSink& sink) {
    ensureFonts();
    printTime_ = QDateTime::currentDateTime();
    if (!reports_.empty() && reports_.front()->printTime.isValid()) printTime_ = reports_.front()->printTime;
    pageCount_ = 0;
    // The rows may be a window's own (a grid): it gets its row back whatever happens.
    std::vector<DataSource*> sources;
    for (Report* r : reports_)
        if (r->dataSource()) sources.push_back(r->dataSource());
    for (DataSource* d : sources)
        d->saveCursor();
    try {
        // During the counting pass pageCount_ is still 0, so page-count texts show 0 there; the
        // second pass shows the real total.
        if (usesPageCount()) {
            CountingSink counter;
            pass(counter);
            pageCount_ = counter.pages;
        }
        pass(sink);
    } catch (...) {
        for (DataSource* d : sources)
            d->restoreCursor();
        throw;
    }
    for (DataSource* d : sources)
        d->restoreCursor();
    return pageNo_;
}

void Engine::pass(PageSink& sink) {
    sink_ = &sink;
    // Numbering restarts with each pass, not with each report: after a three-page report the next
    // one opens on page 4.
    pageNo_ = 0;
    for (Report* r : reports_) {
        if (r->onStart) r->onStart(*r);
        compile(*r);
        runReport(*r);
    }
    sink_ = nullptr;
}

// Resolves field names to positions, parses the expressions and collects in aggregating_ the texts
// whose totals must follow the rows. It runs again in each pass, and the new Expression objects
// start with empty totals, so sums from the counting pass do not leak into the second.
void Engine::compile(Report& r) {
    rep_ = &r;
    data_ = r.dataSource() ? r.dataSource() : &noRows();
    // A query knows its fields once it is open.
    data_->first();
    aggregating_.clear();
    for (Band* b : r.allBands()) {
        for (const auto& e : b->elements()) {
            if (e->kind != Element::Kind::Text) continue;
            auto& te = static_cast<TextElement&>(*e);
            te.compiled_.reset();
            te.fieldIndex_ = -1;
            if (te.source == TextElement::Source::Field) {
                te.fieldIndex_ = data_->fieldIndex(te.text);
                if (te.fieldIndex_ < 0)
                    throw ReportError(QStringLiteral("Nie ma pola ") + te.text +
                                      QStringLiteral(" w danych wydruku"));
            } else if (te.source == TextElement::Source::Expression) {
                te.compiled_ = std::make_unique<Expression>(te.text);
                te.compiled_->bind(*data_);
                if (te.compiled_->hasAggregates()) aggregating_.push_back(&te);
            }
        }
    }
    for (const auto& g : r.groups()) {
        g->compiled_.clear();
        for (const QString& k : g->keys) {
            auto x = std::make_unique<Expression>(k);
            x->bind(*data_);
            g->compiled_.push_back(std::move(x));
        }
    }
}

PrintContext Engine::context(const std::vector<fb::Value>& row) const {
    PrintContext c;
    c.report = rep_;
    c.page = pageNo_;
    c.pageCount = pageCount_;
    c.printTime = printTime_;
    c.data = data_;
    c.row = &row;
    return c;
}

QStringList Engine::groupKey(Group& g, const std::vector<fb::Value>& row) const {
    QStringList key;
    for (const auto& x : g.compiled_) {
        const ExprValue v = x->evaluate(row);
        // The kind goes in front so that values that look alike stay distinct: a null and an empty
        // text both read as nothing, yet form different keys.
        key << QString::number(int(v.kind)) + u':' + v.toText();
    }
    return key;
}

void Engine::runReport(Report& r) {
    DataSource& ds = *data_;
    if (ds.eof() && !r.printIfEmpty) return;

    std::vector<Group*> groups;
    for (const auto& g : r.groups())
        if (g->enabled) groups.push_back(g.get());
    std::vector<QStringList> keys(groups.size());

    const int n = ds.fieldCount();
    std::vector<fb::Value> row(static_cast<size_t>(n));
    lastRow_.assign(static_cast<size_t>(n), fb::Value());
    firstPageOfReport_ = true;
    auto readRow = [&] {
        for (int i = 0; i < n; ++i)
            row[static_cast<size_t>(i)] = ds.value(i);
    };
    // The first page's header sees the first row, as later pages see the row that opens them.
    if (!ds.eof()) readRow();
    beginPage(row);

    bool first = true;
    while (!ds.eof()) {
        readRow();
        // Finds the outermost group whose key changed, as all groups inside it restart too. With
        // three groups and a change in key 1, level is 1: footers 2 and 1 print, then headers 1
        // and 2. If no key changed, level stays at groups.size() and neither loop runs; on the
        // first row it is 0, so all headers print.
        size_t level = groups.size();
        std::vector<QStringList> now(groups.size());
        for (size_t k = 0; k < groups.size(); ++k) {
            now[k] = groupKey(*groups[k], row);
            if (level == groups.size() && (first || now[k] != keys[k])) level = k;
        }
        if (!first)
            for (size_t k = groups.size(); k-- > level;)
                printBand(groups[k]->footer, lastRow_, true);
        for (size_t k = level; k < groups.size(); ++k) {
            Band& h = groups[k]->header;
            // Keeps a header from being parted from the rows below it. The test against bodyTop_
            // skips the break while the page body is still empty, where it would only produce a
            // page without content.
            const bool cramped = h.minRoomBelow > 0 && limit_ - y_ < h.minRoomBelow;
            if ((h.newPageBefore || cramped) && y_ > bodyTop_) {
                finishPage(false);
                beginPage(row);
            }
            printBand(h, row, true);
        }
        keys = std::move(now);
        printBand(r.detail(), row, true, true);
        // Set after the detail band has printed: if that band moves to a new page, the footer of
        // the page it left shows the row before it.
        lastRow_ = row;
        first = false;
        ds.next();
    }
    if (!first)
        for (size_t k = groups.size(); k-- > 0;)
            printBand(groups[k]->footer, lastRow_, true);
    printBand(r.summary(), lastRow_, true);
    finishPage(true);
}

// Starts a page, fixes the space for its bands and prints the heading bands. The room for the page
// footer is held back even on a page that later proves to be the last and omits the footer, since
// that is not known yet.
void Engine::beginPage(const std::vector<fb::Value>& row) {
    ++pageNo_;
    page_ = Page{};
    page_.number = pageNo_;
    page_.pageSize = QPageSize(rep_->page.size);
    page_.orientation = rep_->page.orientation;
    const QSizeF size = page_.sizeUnits();
    const QMarginsF& m = rep_->page.marginsMm;
    left_ = mm(m.left());
    bottom_ = size.height() - mm(m.bottom());
    y_ = mm(m.top());
    Band& footer = rep_->pageFooter();
    footerReserve_ = footer.enabled && hasElements(footer) ? chainHeight(footer) : 0;
    limit_ = bottom_ - footerReserve_;

    // Totals are adjusted before the headings print. If page 1 held rows of 10 and 20, a Carried
    // text shows 30 wherever it stands on page 2, while a Page total starts again from zero.
    for (TextElement* te : aggregating_) {
        if (te->accumulation == TextElement::Accumulation::Carried)
            te->compiled_->save();
        else if (te->accumulation == TextElement::Accumulation::Page)
            te->compiled_->reset();
    }
    Band& header = rep_->pageHeader();
    if (!firstPageOfReport_ || header.printOnFirstPage) printBand(header, row, false);
    if (firstPageOfReport_) printBand(rep_->titleBand(), row, false);
    printBand(rep_->columnHeader(), row, false);
    firstPageOfReport_ = false;
    bodyTop_ = y_;
}

void Engine::finishPage(bool last) {
    Band& footer = rep_->pageFooter();
    if (footer.enabled && hasElements(footer) && (!last || footer.printOnLastPage)) {
        // The footer has a fixed place, whatever y_ has reached. It prints with fit off, because a
        // page break here would lead back into finishPage().
        y_ = bottom_ - footerReserve_;
        printBand(footer, lastRow_, false);
    }
    sink_->addPage(std::move(page_));
    page_ = Page{};
}

// Prints a chain of bands at y_ and moves y_ down. If the first band is disabled, empty or refused
// by beforePrint, its children are dropped too; a child in that state is merely skipped. A row
// whose detail band does not print is not added to the totals.
void Engine::printBand(Band& band, const std::vector<fb::Value>& row, bool fit, bool detail) {
    for (Band* b = &band; b; b = b->child()) {
        if (!b->enabled || !hasElements(*b)) {
            if (b == &band) return;
            continue;
        }
        PrintContext ctx = context(row);
        if (b->beforePrint && !b->beforePrint(ctx)) {
            if (b == &band) return;
            continue;
        }
        BandLayout lay;
        bool laidOut = false;
        qreal h = b->height;
        if (b->stretch) {
            lay = layoutBand(*b, ctx);
            laidOut = true;
            h = lay.height;
        }
        // The tolerance absorbs rounding in summed heights. A band taller than the body prints at
        // the top of a page anyway, as another break would not give it more room.
        if (fit && y_ + h > limit_ + 1e-6 && y_ > bodyTop_ + 1e-6) {
            finishPage(false);
            beginPage(row);
            // The new page has its own number and may have changed totals, so the old context and
            // layout no longer apply.
            ctx = context(row);
            laidOut = false;
        }
        // The row joins the totals after a page break, so it counts towards the page it is printed
        // on, and before the final layout, so a running total in the band includes it. Children do
        // not add it again.
        if (detail && b == &band) {
            for (TextElement* te : aggregating_)
                te->compiled_->accumulate(row);
            laidOut = false;
        }
        if (!laidOut) lay = layoutBand(*b, ctx);
        for (PageItem& it : lay.items) {
            it.rect.translate(left_, y_);
            page_.items.push_back(std::move(it));
        }
        y_ += b->stretch ? lay.height : b->height;
        // These totals start over once shown, so one group footer serves each group in turn: after
        // printing 30 for the first group, it begins the next from nothing.
        for (const auto& e : b->elements()) {
            if (e->kind != Element::Kind::Text) continue;
            auto& te = static_cast<TextElement&>(*e);
            if (te.compiled_ && te.accumulation == TextElement::Accumulation::ResetAfterPrint &&
                te.compiled_->hasAggregates())
                te.compiled_->reset();
        }
        if (b->afterPrint) b->afterPrint(ctx);
    }
}

// Places items relative to the band's own corner; printBand() shifts them onto the page. Invisible
// elements give no item and do not stretch the band.
Engine::BandLayout Engine::layoutBand(Band& band, const PrintContext& ctx) {
    BandLayout out;
    out.height = band.height;
    for (const auto& e : band.elements()) {
        if (!e->visible) continue;
        switch (e->kind) {
        case Element::Kind::Text:
            layoutText(static_cast<TextElement&>(*e), ctx, out);
            break;
        case Element::Kind::Picture: {
            auto& pic = static_cast<PictureElement&>(*e);
            auto image = std::make_shared<QImage>(pic.fileName);
            if (image->isNull()) break;
            PageItem it;
            it.kind = PageItem::Kind::Picture;
            it.rect = pic.rect;
            it.image = std::move(image);
            out.items.push_back(std::move(it));
            break;
        }
        case Element::Kind::Line:
        case Element::Kind::Frame:
        case Element::Kind::Oval: {
            PageItem it;
            it.kind = e->kind == Element::Kind::Line    ? PageItem::Kind::Line
                      : e->kind == Element::Kind::Frame ? PageItem::Kind::Frame
                                                        : PageItem::Kind::Oval;
            it.rect = e->rect;
            it.style = e->style;
            out.items.push_back(std::move(it));
            break;
        }
        case Element::Kind::RichText: {
            auto& rt = static_cast<RichTextElement&>(*e);
            auto doc = std::make_shared<QTextDocument>();
            // The device is set before measuring so that text is laid out at the reference
            // resolution; scale turns units into its pixels and the measured height back into
            // units.
            doc->documentLayout()->setPaintDevice(const_cast<QPaintDevice*>(referenceDevice()));
            doc->setDefaultFont(fontOf(rt.style));
            doc->setDocumentMargin(0);
            doc->setHtml(rt.function ? rt.function(ctx) : rt.html);
            const qreal scale = kReferenceDpi / kUnitsPerInch;
            doc->setTextWidth(rt.rect.width() * scale);
            const qreal h = doc->size().height() / scale;
            PageItem it;
            it.kind = PageItem::Kind::RichText;
            it.rect =
                QRectF(rt.rect.topLeft(), QSizeF(rt.rect.width(), band.stretch ? std::max(h, rt.rect.height())
                                                                               : rt.rect.height()));
            it.style = rt.style;
            it.document = std::move(doc);
            if (band.stretch) out.height = std::max(out.height, it.rect.bottom());
            out.items.push_back(std::move(it));
            break;
        }
        }
    }
    return out;
}

QString Engine::textOf(TextElement& te, const PrintContext& ctx) {
    using S = TextElement::Source;
    switch (te.source) {
    case S::Label:
        return te.text;
    case S::Field:
        if (te.fieldIndex_ < 0 || !ctx.row || te.fieldIndex_ >= static_cast<int>(ctx.row->size())) return {};
        return formatValue((*ctx.row)[static_cast<size_t>(te.fieldIndex_)], te.mask);
    case S::Expression: {
        const ExprValue v = te.accumulation == TextElement::Accumulation::Carried
                                ? te.compiled_->evaluateSaved(*ctx.row)
                                : te.compiled_->evaluate(*ctx.row);
        if (te.mask.isEmpty()) return v.toText();
        return formatValue(v.toValue(), te.mask);
    }
    case S::PageNumber:
        return te.text + QString::number(ctx.page);
    case S::PageCount:
        return te.text + QString::number(ctx.pageCount);
    case S::PrintDate:
        return te.text + ctx.printTime.toString(QStringLiteral("dd.MM.yyyy"));
    case S::PrintDateTime:
        return te.text + ctx.printTime.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case S::Function:
        return te.function ? te.function(ctx) : QString();
    }
    return {};
}

void Engine::layoutText(TextElement& te, const PrintContext& ctx, BandLayout& out) {
    QString text = textOf(te, ctx);
    Style style = te.style;
    if (te.onPrint) te.onPrint(ctx, text, style);
    const TextMeasure& m = measure(style);
    const QRectF r = te.rect;
    if (style.wordWrap) {
        const QStringList lines = m.wrap(text, r.width());
        const qreal lh = m.lineHeight();
        // The background becomes one item behind the lines, so it fills the whole rectangle even
        // when the lines do not. It is then removed from the style the lines share, so they do not
        // paint it again.
        if (style.background.isValid()) {
            PageItem bg;
            bg.kind = PageItem::Kind::Text;
            bg.rect = QRectF(r.left(), r.top(), r.width(), std::max(r.height(), lh * lines.size()));
            bg.style = style;
            out.items.push_back(std::move(bg));
            style.background = QColor();
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            PageItem it;
            it.rect = QRectF(r.left(), r.top() + i * lh, r.width(), lh);
            it.text = lines[i];
            it.style = style;
            out.items.push_back(std::move(it));
        }
        // With top 10, height 20 and three lines of 15, the bottom is 10 + 45 = 55. Only a band
        // with stretch set takes up this height; others advance by their design height.
        const qreal bottom = r.top() + std::max(r.height(), lh * lines.size());
        out.height = std::max(out.height, bottom);
        return;
    }
    PageItem it;
    it.rect = r;
    it.text = m.fit(text, r.width(), style.align & Qt::AlignRight);
    it.style = style;
    if (!it.text.isEmpty() || style.background.isValid()) out.items.push_back(std::move(it));
}

// Keeps one TextMeasure per font for the life of the engine. Size enters the key in hundredths, so
// 10.5 becomes 1050, and bold with underline gives flags 5. A returned reference stays valid as
// the map grows.
const TextMeasure& Engine::measure(const Style& style) {
    const int flags = (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.underline ? 4 : 0);
    auto key = std::make_tuple(style.family, qRound(style.size * 100), flags);
    auto it = measures_.find(key);
    if (it == measures_.end()) it = measures_.emplace(key, std::make_unique<TextMeasure>(style)).first;
    return *it->second;
}

} // namespace report
