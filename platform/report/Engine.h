#pragma once
// Lays reports out into pages. A report that prints its page count is laid
// out twice: once to count the pages, once to hand them on.

#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <map>
#include <tuple>

namespace report {

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(Page&& page) = 0;
};

class Engine {
public:
    explicit Engine(const CompositeReport& reports);
    explicit Engine(Report& report);
    ~Engine();

    // Lays every report out, page by page, into the sink; answers the page count.
    // Throws ReportError for a layout that cannot print (an unknown field, a bad expression).
    int run(PageSink& sink);

private:
    struct BandLayout {
        qreal height = 0;
        std::vector<PageItem> items;
    };

    void pass(PageSink& sink);
    void compile(Report& r);
    void runReport(Report& r);
    // Opens a page; its header and column header see the row that opens it.
    void beginPage(const std::vector<fb::Value>& row);
    void finishPage(bool last);
    // Prints a band with its children; fit: break the page when it does not fit.
    void printBand(Band& band, const std::vector<fb::Value>& row, bool fit, bool detail = false);
    BandLayout layoutBand(Band& band, const PrintContext& ctx);
    void layoutText(TextElement& te, const PrintContext& ctx, BandLayout& out);
    QString textOf(TextElement& te, const PrintContext& ctx);
    PrintContext context(const std::vector<fb::Value>& row) const;
    const TextMeasure& measure(const Style& style);
    QStringList groupKey(Group& g, const std::vector<fb::Value>& row) const;
    bool usesPageCount() const;

    std::vector<Report*> reports_;
    QDateTime printTime_;
    int pageCount_ = 0;
    int pageNo_ = 0;

    // The report being laid out.
    Report* rep_ = nullptr;
    DataSource* data_ = nullptr;
    PageSink* sink_ = nullptr;
    std::vector<TextElement*> aggregating_;
    std::vector<fb::Value> lastRow_;
    bool firstPageOfReport_ = true;
    Page page_;
    qreal y_ = 0, bodyTop_ = 0, limit_ = 0, bottom_ = 0, left_ = 0, footerReserve_ = 0;

    std::map<std::tuple<QString, int, int>, std::unique_ptr<TextMeasure>> measures_;
};

} // namespace report
