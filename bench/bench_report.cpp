// Printing a long grid straight to PDF: 10,000 rows of 8 columns through the
// column-chooser layout. Besides the time, each run reports the pages and how
// far the resident memory rose above where it stood when printing began:
// pages are drawn and let go, so that rise stays flat as the rows grow.
//
// Run: build/bench/bench_report  (offscreen Qt is chosen by the program).

#include "bench/BenchMain.h"
#include "platform/report/Engine.h"
#include "platform/report/Render.h"
#include "printing/windows/fQrGridWydruk.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The second number in statm is the resident size in pages: 2500 pages of 4096 bytes give 2500 * 4
// = 10000 KB. An unreadable file gives 0.
long residentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The data depends on the row index alone, so runs are comparable. The values of a row must follow
// the order of the addField calls.
std::unique_ptr<report::MemoryDataSource> rows(int n) {
    using report::FieldType;
    auto s = std::make_unique<report::MemoryDataSource>();
    s->addField("LP", FieldType::Integer);
    s->addField("NAZWA", FieldType::Text);
    s->addField("DATA", FieldType::Date);
    s->addField("NR_DOK", FieldType::Text);
    s->addField("KWOTA_WN", FieldType::Number);
    s->addField("KWOTA_MA", FieldType::Number);
    s->addField("ILOSC", FieldType::Integer);
    s->addField("UWAGI", FieldType::Text);
    static const char* names[] = {"Zakład Łódź", "Spółdzielnia Żółć", "Gęśla Jaźń", "Ćma i Syn"};
    // The LL factors keep the products in 64 bits: with 40,000 rows the largest is 39999 * 104729
    // = 4189055271, too big for a 32-bit int. The remainder then keeps each amount below 1000000
    // before scaling.
    for (int i = 0; i < n; ++i)
        s->addRow({i + 1, QString::fromUtf8(names[i % 4]) + QStringLiteral(" %1").arg(i),
                   QDate(2024, 1, 1).addDays(i % 366), QStringLiteral("FV/%1/2024").arg(i + 1),
                   core::Decimal((i * 7919LL) % 1000000, 2), core::Decimal((i * 104729LL) % 1000000, 2),
                   i % 50, QStringLiteral("uwagi do pozycji – źdźbło")});
    return s;
}

std::vector<printing::GridColumn> columns() {
    using report::FieldType;
    // The field name doubles as the title; it has to match a name given to addField in rows().
    auto c = [](const char* f, int w, FieldType t) {
        printing::GridColumn g;
        g.fieldName = f;
        g.title = f;
        g.width = w;
        g.type = t;
        return g;
    };
    return {c("LP", 40, FieldType::Integer),      c("NAZWA", 150, FieldType::Text),
            c("DATA", 70, FieldType::Date),       c("NR_DOK", 90, FieldType::Text),
            c("KWOTA_WN", 80, FieldType::Number), c("KWOTA_MA", 80, FieldType::Number),
            c("ILOSC", 40, FieldType::Integer),   c("UWAGI", 150, FieldType::Text)};
}

// Draws each page into the PDF as it comes, as writePdf does, watching the memory.
class WatchingPdfSink : public report::PageSink {
public:
    // The writer is held by reference and must outlive the sink, because the destructor still ends
    // the painter on it.
    WatchingPdfSink(QPdfWriter& w, long baseKb) : writer_(w), baseKb_(baseKb) {}
    ~WatchingPdfSink() override {
        // With no page delivered the painter was never begun, hence the check.
        if (painter_.isActive()) painter_.end();
    }
    void addPage(report::Page&& p) override {
        // QPdfWriter applies a layout to the page started next, so it is set before begin or
        // newPage.
        writer_.setPageLayout(QPageLayout(p.pageSize, p.orientation, QMarginsF()));
        // Beginning the painter already opens the first page; calling newPage there too would
        // leave a blank one in front.
        if (pages == 0)
            painter_.begin(&writer_);
        else
            writer_.newPage();
        report::renderPage(painter_, p, writer_.resolution());
        ++pages;
        // Memory is sampled once per page, right after drawing.
        peakRiseKb = std::max(peakRiseKb, residentKb() - baseKb_);
    }
    int pages = 0;
    long peakRiseKb = 0;

private:
    QPdfWriter& writer_;
    QPainter painter_;
    long baseKb_;
};

void BM_GridToPdf(benchmark::State& state) {
    // The rows are built outside the timed loop, and the grid keeps only a raw pointer to them, so
    // this owner must live until the loop ends.
    auto data = rows(static_cast<int>(state.range(0)));
    printing::GridPrint grid{data.get(), columns()};
    const auto list = printing::BuildColumnList(grid.columns, printing::RuleSet::Standard, {}, {});
    QTemporaryDir dir;
    int pages = 0;
    long rise = 0;
    for (auto _ : state) {
        printing::TfmQrGridWydruk layout(grid);
        printing::GridPrintOptions opt;
        opt.title1 = QStringLiteral("Zestawienie dokumentów");
        opt.companyName = QStringLiteral("Przedsiębiorstwo Łączność Sp. z o.o.");
        layout.Build(list, opt);
        QPdfWriter writer(dir.filePath(QStringLiteral("bench.pdf")));
        // The base is taken after the layout is built, so neither the rows nor the layout count
        // towards the rise.
        WatchingPdfSink sink(writer, residentKb());
        report::Engine(layout).run(sink);
        pages = sink.pages;
        // The page count is that of the last run, while the rise is the largest of all runs.
        rise = std::max(rise, sink.peakRiseKb);
    }
    const double peak = benchsupport::PeakMegabytes();
    state.counters["pages"] = pages;
    state.counters["rss_rise_MB"] = rise / 1024.0;
    state.counters["peak_rss_MB"] = peak;
}
// Each size is four times the one before, which shows whether the memory rise follows the row
// count.
BENCHMARK(BM_GridToPdf)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunBenchmarks<QGuiApplication>(argc, argv);
}
