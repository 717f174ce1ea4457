// The report engine: masks, expressions and aggregates, banded layouts with
// groups, page numbers and counts, rich text, totals carried from page to
// page, composite reports, and PDF output read back with pdftotext.

#include "platform/report/DataSource.h"
#include "platform/report/Expression.h"
#include "platform/report/Mask.h"
#include "platform/report/Render.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A fixed moment instead of the clock: the print date ends up in page text that is compared with a
// stored reference, so it has to be the same on every run.
const QDateTime kPrintTime(QDate(2024, 12, 13), QTime(10, 5));

// Cents go in as a whole number with two decimal places, so money(1050) is exactly 10.50 and
// expected totals can be kept as integers.
fb::Value money(qint64 cents) {
    return fb::Value(core::Decimal(cents, 2));
}

} // namespace

TEST(ReportMask, PrintsValuesThroughTheirMasks) {
    struct Case {
        fb::Value value;
        QString mask;
        QString expected;
    };
    // A Decimal carries its own scale: 12345 with scale 3 is 12.345, which "0.00" turns into
    // 12.35. The character between the # places, a space or a comma here, separates the thousands.
    // In a date mask mm is the month, but after hh it means minutes, so "hh:mm" gives 14:07.
    // Without a mask an amount keeps its own two decimals and text loses its trailing spaces. An
    // empty value prints as nothing, even under "0.00".
    const Case cases[] = {
        {money(123456789), "### ### ##0.00", "1 234 567.89"},
        {money(-5), "### ### ##0.00", "-0.05"},
        {money(0), "# ##0.00", "0.00"},
        {fb::Value(core::Decimal(12345, 3)), "0.00", "12.35"}, // a half rounds away from zero
        {fb::Value(core::Decimal(-12345, 3)), "0.00", "-12.35"},
        {fb::Value(core::Decimal(-4, 3)), "0.00", "0.00"}, // no minus before a zero
        {fb::Value(7), "0.000", "7.000"},
        {fb::Value(2.675), "0.00", "2.68"}, // the double just below the half still rounds up
        {fb::Value(1234567.0), "#,##0", "1,234,567"},
        {money(1250), "", "12.50"},
        {fb::Value(QDate(2024, 3, 5)), "dd.mm.yyyy", "05.03.2024"},
        {fb::Value(QDate(2024, 3, 5)), "0.00", "05.03.2024"}, // a number mask does not fit a date
        {fb::Value(QDateTime(QDate(2024, 3, 5), QTime(14, 7))), "dd.mm.yyyy hh:nn", "05.03.2024 14:07"},
        {fb::Value(QDateTime(QDate(2024, 3, 5), QTime(14, 7))), "d.m.yy hh:mm", "5.3.24 14:07"},
        {fb::Value(QStringLiteral("Łódź   ")), "", "Łódź"},
        {fb::Value(), "0.00", ""},
    };
    // The cases share one assertion line, so the value and mask are streamed to tell which of them
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.mask), c.expected)
            << c.value.toString().toStdString() << " / " << c.mask.toStdString();
}

TEST(ReportExpression, EvaluatesOverARow) {
    // The source declares fields but gets no rows: binding needs the names, and the values come
    // from the vector passed to evaluate().
    MemoryDataSource src;
    src.addField("KOD", FieldType::Integer);
    src.addField("NAZWA", FieldType::Text);
    src.addField("KWOTA", FieldType::Number);
    src.addField("DATA", FieldType::Date);
    src.addField("ZERO", FieldType::Integer);
    src.addField("PUSTE", FieldType::Number);
    // Values are matched to fields by position, so this list has to follow the order of the
    // addField calls above.
    const std::vector<fb::Value> row = {12,         QStringLiteral("Żółw"), money(1050), QDate(2024, 3, 5), 0,
                                        fb::Value()};
    struct Case {
        QString expr;
        QString expected;
    };
    // A plus joins as soon as one side is text and adds otherwise: KOD+' '+NAZWA gives "12 Żółw",
    // KOD+3 gives 15. Field names match in either case, so kwota finds KWOTA. COPY counts letters
    // from 1, so (2,2) takes the second and third letters of Żółw. Division yields eight decimals:
    // (10.50-0.5)*100.00/10.50 is 1000/10.50, printed as 95.23809524.
    const Case cases[] = {
        {"KOD+' '+NAZWA", "12 Żółw"},
        {"KOD+3", "15"},
        {"kwota*2", "21.00"},
        {"-KOD", "-12"},
        {"KWOTA/ZERO", ""}, // no division by zero: empty
        {"(KWOTA-0.5)*100.00/KWOTA", "95.23809524"},
        {"COPY(NAZWA,2,2)", "ół"},
        {"DATA", "05.03.2024"},
        {"'Nr: '+DATA", "Nr: 05.03.2024"},
        {"PUSTE+KWOTA", "10.50"}, // an empty number counts as nothing
        {"'it''s'", "it's"},
    };
    for (const Case& c : cases) {
        Expression e(c.expr);
        // Binding ties the parsed field names to this source and has to come before evaluate().
        e.bind(src);
        EXPECT_EQ(e.evaluate(row).toText(), c.expected) << c.expr.toStdString();
    }
    // Faults in the text itself are raised by the constructor, before any source is known: an
    // aggregate inside an aggregate, a missing operand, an unknown function, too few arguments, an
    // unclosed string and a character outside the syntax.
    for (const char* bad : {"SUM(SUM(KWOTA))", "KWOTA +", "FOO(1)", "COPY(NAZWA,1)", "'open", "KWOTA # 2"})
        EXPECT_THROW(Expression{QString::fromUtf8(bad)}, ReportError) << bad;
    // An unknown field name is well-formed text, so construction has to succeed here. It stands
    // outside EXPECT_THROW, and the error is expected from bind(), where the fields become known.
    Expression unknown("NIEMA+1");
    EXPECT_THROW(unknown.bind(src), ReportError);
}

TEST(ReportExpression, AggregatesOverPrintedRows) {
    MemoryDataSource src;
    src.addField("KWOTA", FieldType::Number);
    src.addField("DATA", FieldType::Date);
    src.addField("NAZWA", FieldType::Text);
    // The third row has no amount and the fourth no date, so the aggregates have to step over
    // empty values. The amounts are 10.00, -2.50 and 3.33, which sum to 10.83, and to 7.50 after
    // two rows.
    const std::vector<std::vector<fb::Value>> rows = {
        {money(1000), QDate(2024, 2, 1), QStringLiteral("Beta")},
        {money(-250), QDate(2024, 1, 15), QStringLiteral("Ćma")},
        {fb::Value(), QDate(2024, 3, 1), QStringLiteral("Alfa")},
        {money(333), fb::Value(), QStringLiteral("Łoś")},
    };
    struct Case {
        QString expr;
        QString afterAll;
        QString afterTwo; // as saved after the first two rows
        QString afterReset;
    };
    // AVG divides by the filled values, not the rows: 10.83/3 is 3.61, and after two rows 7.50/2
    // is 3.75. After a reset sums and counts fall back to 0, while AVG, MIN and MAX have nothing
    // to show and print empty. The last case is arithmetic over two aggregates: 1083/21.66 is 50,
    // and after a reset its zero divisor makes it empty.
    const Case cases[] = {
        {"SUM(KWOTA)", "10.83", "7.50", "0"},
        {"COUNT()", "4", "2", "0"},
        {"COUNT(KWOTA)", "3", "2", "0"}, // empty values are not counted
        {"AVG(KWOTA)", "3.61000000", "3.75000000", ""},
        {"MIN(KWOTA)", "-2.50", "-2.50", ""},
        {"MAX(DATA)", "01.03.2024", "01.02.2024", ""},
        {"MIN(NAZWA)", "Alfa", "Beta", ""},
        {"SUM(KWOTA)*100/SUM(KWOTA*2)", "50.00000000", "50.00000000", ""},
    };
    for (const Case& c : cases) {
        Expression e(c.expr);
        e.bind(src);
        for (size_t i = 0; i < rows.size(); ++i) {
            e.accumulate(rows[i]);
            // The snapshot is taken after the second row while accumulation goes on, so the saved
            // and current results differ for most cases and cannot be mixed up unnoticed.
            if (i == 1) e.save();
        }
        // The last row has no date, yet MAX(DATA) has to give 01.03.2024: the result comes from
        // the accumulated state and not from the row passed in.
        EXPECT_EQ(e.evaluate(rows.back()).toText(), c.afterAll) << c.expr.toStdString();
        EXPECT_EQ(e.evaluateSaved(rows.back()).toText(), c.afterTwo) << c.expr.toStdString();
        // One expression object serves again after a reset; it needs no new parse or bind.
        e.reset();
        EXPECT_EQ(e.evaluate(rows.back()).toText(), c.afterReset) << c.expr.toStdString();
    }
}

namespace {

// Sales by region and town: 3 regions, 2 towns each, 7 invoices per town.
std::unique_ptr<MemoryDataSource> salesData(qint64* totalCents) {
    auto src = std::make_unique<MemoryDataSource>();
    src->addField("REGION", FieldType::Text);
    src->addField("MIASTO", FieldType::Text);
    src->addField("NR", FieldType::Integer);
    src->addField("DATA", FieldType::Date);
    src->addField("KWOTA", FieldType::Number);
    // Each list holds the region first and its two towns after it, which is why the town index
    // below runs from 1 to 2.
    const QList<QStringList> regions = {
        {"Małopolska", "Kraków", "Tarnów"}, {"Śląsk", "Gliwice", "Katowice"}, {"Łódzkie", "Łódź", "Zgierz"}};
    // Numbered through across regions and towns, from 1 to 42. Rows of one town, and of one
    // region, come out next to each other, as grouping by these fields needs.
    int nr = 0;
    *totalCents = 0;
    for (const QStringList& r : regions)
        for (int t = 1; t <= 2; ++t)
            for (int i = 0; i < 7; ++i) {
                ++nr;
                // Scattered but repeatable amounts from -200.00 to 799.99, with negative ones
                // among them. Invoice 1 gives 7919-20000 = -12081, so -120.81; invoice 3 gives
                // 23757-20000 = 3757, so 37.57.
                const qint64 cents = (nr * 7919) % 100000 - 20000;
                *totalCents += cents;
                // The month stays within 1 to 12 and the day within 1 to 28, so the date is valid
                // in every month, February included. Dates do not rise with the number: invoice 12
                // falls on 13 January, invoice 36 on 9 January.
                src->addRow({r[0], r[t], nr, QDate(2024, 1 + nr % 12, 1 + nr % 28), money(cents)});
            }
    // The caller receives ownership and has to keep the source alive for as long as a report
    // points at it.
    return src;
}

// Size and weight only; a style that is also aligned is built from this one where it is needed.
Style bold(qreal size = 9) {
    Style s;
    s.size = size;
    s.bold = true;
    return s;
}

Style right(qreal size = 9) {
    Style s;
    s.size = size;
    s.align = Qt::AlignRight;
    return s;
}

} // namespace

// Builds one report that uses every kind of band, lays it out, writes it to PDF and compares the
// extracted text with banded.txt. Moving an element, changing a height or altering a text can
// therefore call for a new reference.
TEST(ReportLayout, BandedReportWithGroupsPageCountAndRichTextMatchesReference) {
    qint64 total = 0;
    auto src = salesData(&total);
    Report r;
    r.name = "fmQrSprzedaz";
    r.title = "Sprzedaż według regionów";
    r.page.size = QPageSize::A5;
    r.printTime = kPrintTime;
    // The report gets a plain pointer; src keeps the ownership and outlives the use of r in this
    // test.
    r.setDataSource(src.get());
    Style small;
    small.size = 8;

    Band& ph = r.pageHeader();
    ph.height = 18;
    ph.addSystem(TextElement::Source::PageNumber, "Str. ", QRectF(0, 0, 50, 12), small);
    // The page count is a total that is known only once the whole report has been laid out. It
    // sits right beside the page number, so the two read together as "Str. 1 z 2".
    ph.addSystem(TextElement::Source::PageCount, "z ", QRectF(50, 0, 40, 12), small);
    ph.addSystem(TextElement::Source::PrintDate, "Druk dn. ", QRectF(300, 0, 150, 12), small);
    ph.addLine(QRectF(0, 15, 480, 0));

    Band& title = r.titleBand();
    title.height = 24;
    Style t = bold(12);
    t.align = Qt::AlignHCenter;
    title.addLabel("SPRZEDAŻ WEDŁUG REGIONÓW", QRectF(0, 2, 480, 20), t);
    // A child band has a height of its own, 16 here, and is not part of the 24 given to the title
    // band.
    title.addChild(16).addLabel("Okres: styczeń – grudzień 2024", QRectF(0, 0, 480, 14), small);

    Band& ch = r.columnHeader();
    ch.height = 16;
    ch.addLabel("Nr", QRectF(20, 1, 40, 13), bold());
    ch.addLabel("Data", QRectF(80, 1, 80, 13), bold());
    // Neither helper gives bold and right-aligned at once, so the style is made on the spot.
    ch.addLabel("Kwota", QRectF(300, 1, 120, 13), [] {
        Style s = bold();
        s.align = Qt::AlignRight;
        return s;
    }());

    Group& region = r.addGroup({"REGION"});
    region.header.height = 18;
    region.header.addExpression("'Region: '+REGION", QRectF(0, 2, 300, 14), {}, bold(10));
    region.footer.height = 18;
    region.footer.addExpression("'Razem region '+REGION", QRectF(0, 2, 200, 14), {}, bold());
    // Each region has 14 invoices, two towns of seven.
    region.footer.addExpression("COUNT()", QRectF(200, 2, 60, 14), "0", right());
    // The same SUM(KWOTA) text stands in the region footer, the town footer and the summary; the
    // band that holds it decides which rows it adds up.
    region.footer.addExpression("SUM(KWOTA)", QRectF(300, 2, 120, 14), "### ### ##0.00", [] {
        Style s = bold();
        s.align = Qt::AlignRight;
        return s;
    }());

    // The key names the region as well as the town, so a town name occurring in two regions would
    // still form two groups.
    Group& town = r.addGroup({"REGION", "MIASTO"});
    town.header.height = 15;
    town.header.addField("MIASTO", QRectF(10, 1, 200, 13), {}, bold(9));
    town.footer.height = 15;
    town.footer.addExpression("'Razem '+MIASTO", QRectF(10, 1, 200, 13), {}, small);
    town.footer.addExpression("SUM(KWOTA)", QRectF(300, 1, 120, 13), "### ### ##0.00", right());

    Band& d = r.detail();
    d.height = 14;
    d.addField("NR", QRectF(20, 1, 40, 12), {}, right());
    d.addField("DATA", QRectF(80, 1, 80, 12), "dd.mm.yyyy", small);
    d.addField("KWOTA", QRectF(300, 1, 120, 12), "### ### ##0.00", right());

    // The summary covers all 42 rows. From the generated data its lowest amount is -190.78
    // (invoice 38), its highest 779.75 (invoice 25) and its first date 09.01.2024 (invoice 36).
    Band& sum = r.summary();
    sum.height = 80;
    sum.addLine(QRectF(0, 1, 480, 0));
    sum.addLabel("OGÓŁEM", QRectF(0, 4, 120, 14), bold());
    sum.addExpression("SUM(KWOTA)", QRectF(300, 4, 120, 14), "### ### ##0.00", right());
    sum.addLabel("Średnio", QRectF(0, 19, 120, 14), small);
    sum.addExpression("AVG(KWOTA)", QRectF(300, 19, 120, 14), "0.00", right());
    sum.addLabel("Najmniejsza / największa", QRectF(0, 34, 200, 14), small);
    sum.addExpression("MIN(KWOTA)", QRectF(200, 34, 100, 14), "0.00", right());
    sum.addExpression("MAX(KWOTA)", QRectF(300, 34, 120, 14), "0.00", right());
    sum.addLabel("Pierwsza data", QRectF(0, 49, 120, 14), small);
    sum.addExpression("MIN(DATA)", QRectF(300, 49, 120, 14), "dd.mm.yyyy", right());
    Band& note = sum.addChild(20);
    // The note is too long for one line of width 300, so the band has to grow beyond its 20 to
    // hold the wrapped text.
    note.stretch = true;
    note.addRichText(
        "<p><b>Uwagi:</b> zestawienie obejmuje wszystkie faktury sprzedaży zarejestrowane w okresie; "
        "kwoty podano w złotych, a zwroty i korekty ze znakiem minus.</p>",
        QRectF(0, 2, 300, 16), small);

    Band& pf = r.pageFooter();
    pf.height = 16;
    pf.addLine(QRectF(0, 1, 480, 0));
    pf.addSystem(TextElement::Source::PageNumber, "Koniec strony ", QRectF(0, 3, 200, 12), small);

    // The layout runs twice over the same report, here for the image and again inside writePdf().
    // The second run has to start its totals afresh, or the grand total checked below would be
    // doubled.
    const std::vector<Page> pages = preparePages(r);
    reporttest::savePageImage(pages.front(), "banded-p1.png", 90);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sprzedaz.pdf");
    QString error;
    ASSERT_TRUE(writePdf(r, pdf, &error)) << error.toStdString();
    EXPECT_EQ(reporttest::pdfPageCount(pdf), static_cast<int>(pages.size()));
    EXPECT_EQ(pages.size(), 2u);
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(reporttest::matchesReference(text, "banded.txt", pdf));
    // The grand total is the sum of the rows.
    const auto m = QRegularExpression("OGÓŁEM\\s+(-?[\\d ]+\\.\\d\\d)").match(text);
    // The captured amount means something only after a match, so a miss ends the test here.
    ASSERT_TRUE(m.hasMatch());
    // Compared as whole cents with the sum kept while the rows were generated, which is
    // independent of the report's own aggregates.
    EXPECT_EQ(reporttest::centsOf(m.captured(1)), total);
}

namespace {

// A ledger list long enough for three pages, with page sums, running totals
// and the running total carried to the top of the next page.
struct CarriedReport {
    // Declared before the report that points at it: members are destroyed in reverse order, so the
    // report goes first. The pointer leads into this same object, so use the struct where it was
    // built and do not copy it.
    MemoryDataSource src;
    Report r;
    // The amount of row i is at index i-1, so a test can look up what a printed row ought to show.
    std::vector<qint64> cents;
    explicit CarriedReport(int rows) {
        src.addField("LP", FieldType::Integer);
        src.addField("OPIS", FieldType::Text);
        src.addField("KWOTA", FieldType::Number);
        for (int i = 1; i <= rows; ++i) {
            // Repeatable amounts from -500.00 to 1999.99. Row 1 gives 547.29, row 2 gives 1594.58,
            // which needs a thousands space, and row 5 gives -263.55.
            const qint64 c = (i * 104729) % 250000 - 50000;
            cents.push_back(c);
            // LP is not printed as a field of its own; the number inside the description lets a
            // test trace a line of text back to its row.
            src.addRow({i, QStringLiteral("Pozycja %1 – opłata").arg(i), money(c)});
        }
        r.title = "Przeniesienia";
        r.printTime = kPrintTime;
        r.setDataSource(&src);
        Band& ph = r.pageHeader();
        ph.height = 20;
        ph.addSystem(TextElement::Source::PageNumber, "Strona ", QRectF(0, 2, 100, 14));
        ph.addLabel("Z przeniesienia:", QRectF(250, 2, 150, 14), bold());
        // Carried is the sum of the pages before this one, so the first page shows 0.00. The same
        // expression appears in the footer with Page, for this page's rows alone, and with
        // Running, for everything up to the end of this page.
        ph.addExpression("SUM(KWOTA)", QRectF(500, 2, 150, 14), "### ### ##0.00", right(),
                         TextElement::Accumulation::Carried);
        Band& d = r.detail();
        d.height = 20;
        d.addField("OPIS", QRectF(0, 2, 300, 14));
        d.addField("KWOTA", QRectF(500, 2, 150, 14), "### ### ##0.00", right());
        Band& pf = r.pageFooter();
        pf.height = 36;
        pf.addLabel("Suma strony:", QRectF(250, 2, 150, 14), bold());
        pf.addExpression("SUM(KWOTA)", QRectF(500, 2, 150, 14), "### ### ##0.00", right(),
                         TextElement::Accumulation::Page);
        pf.addLabel("Narastająco:", QRectF(250, 18, 150, 14), bold());
        pf.addExpression("SUM(KWOTA)", QRectF(500, 18, 150, 14), "### ### ##0.00", right(),
                         TextElement::Accumulation::Running);
        Band& s = r.summary();
        s.height = 20;
        s.addLabel("Razem:", QRectF(250, 2, 150, 14), bold());
        // Without an accumulation argument the summary adds up the whole report.
        s.addExpression("SUM(KWOTA)", QRectF(500, 2, 150, 14), "### ### ##0.00", right());
    }
};

// Finds the amount printed after a label and returns it in cents: "1 594.58" becomes 159458. The
// pattern takes up to three digits and then groups of exactly three after a space, so it does not
// swallow unrelated numbers. If the label is absent it records a failure and returns 0.
qint64 amountAfter(const QString& page, const QString& label) {
    const auto m =
        QRegularExpression(QRegularExpression::escape(label) + "\\s+(-?\\d{1,3}(?: \\d{3})*\\.\\d\\d)")
            .match(page);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(m.hasMatch()) << label.toStdString() << " not on the page";
    return m.hasMatch() ? reporttest::centsOf(m.captured(1)) : 0;
}

} // namespace

TEST(ReportLayout, TotalCarriedToTheNextPageEqualsTheRunningTotalOfThePageBefore) {
    CarriedReport cr(110);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("przeniesienia.pdf");
    QString error;
    ASSERT_TRUE(writePdf(cr.r, pdf, &error)) << error.toStdString();
    const QStringList pages = reporttest::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(reporttest::matchesReference(pages.join(u'\f'), "carried.txt", pdf));

    static const QRegularExpression line("Pozycja (\\d+) – opłata\\s+(-?\\d{1,3}(?: \\d{3})*\\.\\d\\d)");
    // Sum of the rows read from the pages before the current one. It is built from the printed
    // lines, so the carried totals are checked against what the reader sees.
    qint64 runningBefore = 0;
    int rowsSeen = 0;
    for (int p = 0; p < pages.size(); ++p) {
        qint64 pageSum = 0;
        for (auto it = line.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            const int lp = m.captured(1).toInt();
            // Row numbers start at 1 and the vector at 0.
            EXPECT_EQ(reporttest::centsOf(m.captured(2)), cr.cents[static_cast<size_t>(lp - 1)]);
            pageSum += reporttest::centsOf(m.captured(2));
            ++rowsSeen;
        }
        const qint64 carried = amountAfter(pages[p], "Z przeniesienia:");
        // On page one both sides are 0. On later pages the amount at the top has to equal the sum
        // of the rows on the earlier pages, and the three checks together tie carried, page and
        // running totals to each other.
        EXPECT_EQ(carried, runningBefore) << "page " << p + 1;
        EXPECT_EQ(amountAfter(pages[p], "Suma strony:"), pageSum) << "page " << p + 1;
        EXPECT_EQ(amountAfter(pages[p], "Narastająco:"), carried + pageSum) << "page " << p + 1;
        runningBefore += pageSum;
    }
    // Guards against a row lost or repeated at a page break, and against the loop passing because
    // the pattern matched nothing.
    EXPECT_EQ(rowsSeen, 110);
    EXPECT_EQ(amountAfter(pages.last(), "Razem:"), runningBefore);
}

TEST(ReportLayout, CompositeReportNumbersPagesThroughAndKeepsEachOrientation) {
    // Neither part has a data source, so each comes out as one page with its header, title and
    // summary.
    Report first, second;
    first.title = "Część pierwsza";
    second.title = "Część druga";
    second.page.orientation = QPageLayout::Landscape;
    for (Report* r : {&first, &second}) {
        r->pageHeader().height = 16;
        r->pageHeader().addSystem(TextElement::Source::PageNumber, "Strona ", QRectF(0, 0, 100, 14));
        r->titleBand().height = 20;
        r->titleBand().addLabel(r->title, QRectF(0, 0, 300, 16), bold(11));
        r->summary().height = 16;
        r->summary().addLabel("Koniec części", QRectF(0, 0, 200, 14));
    }
    CompositeReport c;
    c.title = "Dwie części";
    // The composite holds pointers to the two reports, which have to outlive it.
    c.reports = {&first, &second};
    QTemporaryDir dir;
    const QString pdf = dir.filePath("dwie.pdf");
    QString error;
    ASSERT_TRUE(writePdf(c, pdf, &error)) << error.toStdString();
    // Sizes in points: 595 x 842 is upright A4, and the landscape part has the sides swapped.
    EXPECT_EQ(reporttest::pdfPageSizes(pdf), (QStringList{"595 x 842", "842 x 595"}));
    const QStringList pages = reporttest::pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Strona 1") && pages[0].contains("Część pierwsza"));
    // The second part continues with page 2 instead of starting again at 1.
    EXPECT_TRUE(pages[1].contains("Strona 2") && pages[1].contains("Część druga"));
}

TEST(ReportLayout, LayoutThatCannotPrintThrowsAndLeavesNoFile) {
    MemoryDataSource src;
    src.addField("KWOTA", FieldType::Number);
    src.addRow({money(100)});
    struct Case {
        const char* what;
        // Applied to a report that could print as it stands, so the error comes from this one
        // change.
        std::function<void(Report&)> spoil;
    };
    const Case cases[] = {
        {"unknown field", [](Report& r) { r.detail().addField("BRAK", QRectF(0, 0, 50, 12)); }},
        {"unknown field in an expression",
         [](Report& r) { r.summary().addExpression("SUM(BRAK)", QRectF(0, 0, 50, 12)); }},
        {"bad expression", [](Report& r) { r.summary().addExpression("SUM(KWOTA", QRectF(0, 0, 50, 12)); }},
        {"bad group key", [](Report& r) { r.addGroup({"KWOTA +"}); }},
    };
    for (const Case& c : cases) {
        Report r;
        r.setDataSource(&src);
        r.detail().height = 14;
        r.detail().addField("KWOTA", QRectF(0, 0, 50, 12));
        // Runs outside EXPECT_THROW: adding a wrong field, expression or group key has to be
        // accepted, and the fault comes up when writePdf() prepares the report. It then arrives as
        // a ReportError and not as a false result with an error text.
        c.spoil(r);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("x.pdf");
        QString error;
        EXPECT_THROW(writePdf(r, pdf, &error), ReportError) << c.what;
        EXPECT_FALSE(QFile::exists(pdf)) << c.what;
        // Looks at the whole folder, so a partial or temporary file under another name would be
        // noticed too.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << c.what;
    }
}

TEST(ReportLayout, PageFlagsOfBands) {
    // Three groups of three rows; each case switches one flag and names what each page prints.
    MemoryDataSource src;
    src.addField("GR", FieldType::Text);
    src.addField("POZ", FieldType::Text);
    for (const char* g : {"A", "B", "C"})
        for (int i = 1; i <= 3; ++i)
            src.addRow({QString::fromUtf8(g), QStringLiteral("%1%2").arg(g).arg(i)});
    struct Case {
        const char* name;
        std::function<void(Report&)> set;
        // The texts of each page in the order they are laid out, one list per page.
        QList<QStringList> pages;
    };
    // With a new page before each group there are three pages and no blank one ahead of group A.
    // The header and footer cases fit on a single page, which is first and last at once, so the
    // flag removes just its own band. In the last case the label is too narrow for two words, so
    // every word is a line and a text of its own.
    const Case cases[] = {
        {"each group on a page of its own",
         [](Report& r) { r.groups()[0]->header.newPageBefore = true; },
         {{"nagłówek 1", "Grupa A", "A1", "A2", "A3", "stopka 1"},
          {"nagłówek 2", "Grupa B", "B1", "B2", "B3", "stopka 2"},
          {"nagłówek 3", "Grupa C", "C1", "C2", "C3", "koniec", "stopka 3"}}},
        {"a page header sees the row that opens its page",
         [](Report& r) {
             r.groups()[0]->header.newPageBefore = true;
             r.pageHeader().addField("POZ", QRectF(200, 0, 100, 14));
         },
         {{"nagłówek 1", "A1", "Grupa A", "A1", "A2", "A3", "stopka 1"},
          {"nagłówek 2", "B1", "Grupa B", "B1", "B2", "B3", "stopka 2"},
          {"nagłówek 3", "C1", "Grupa C", "C1", "C2", "C3", "koniec", "stopka 3"}}},
        {"no page header on the first page",
         [](Report& r) { r.pageHeader().printOnFirstPage = false; },
         {{"Grupa A", "A1", "A2", "A3", "Grupa B", "B1", "B2", "B3", "Grupa C", "C1", "C2", "C3", "koniec",
           "stopka 1"}}},
        {"no page footer on the last page",
         [](Report& r) { r.pageFooter().printOnLastPage = false; },
         {{"nagłówek 1", "Grupa A", "A1", "A2", "A3", "Grupa B", "B1", "B2", "B3", "Grupa C", "C1", "C2",
           "C3", "koniec"}}},
        {"a wrapped text makes its band grow",
         [](Report& r) {
             Band& h = r.groups()[0]->header;
             h.stretch = true;
             Style s;
             s.wordWrap = true;
             h.addLabel("bardzo długi opis grupy", QRectF(100, 0, 60, 14), s);
             // Returning false leaves the row out. Only A1, B1 and C1 remain, which keeps the
             // expected list short.
             r.detail().beforePrint = [](const PrintContext& c) {
                 return c.value("POZ").toString().endsWith('1');
             };
         },
         {{"nagłówek 1", "Grupa A", "bardzo", "długi", "opis",  "grupy",  "A1",
           "Grupa B",    "bardzo",  "długi",  "opis",  "grupy", "B1",     "Grupa C",
           "bardzo",     "długi",   "opis",   "grupy", "C1",    "koniec", "stopka 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh report for every case, so that a flag set by one does not carry over into the
        // next.
        Report r;
        r.setDataSource(&src);
        r.pageHeader().height = 16;
        r.pageHeader().addSystem(TextElement::Source::PageNumber, "nagłówek ", QRectF(0, 0, 100, 14));
        Group& g = r.addGroup({"GR"});
        g.header.height = 16;
        g.header.addExpression("'Grupa '+GR", QRectF(0, 0, 100, 14));
        r.detail().height = 16;
        r.detail().addField("POZ", QRectF(0, 0, 100, 14));
        r.summary().height = 16;
        r.summary().addLabel("koniec", QRectF(0, 0, 100, 14));
        r.pageFooter().height = 16;
        r.pageFooter().addSystem(TextElement::Source::PageNumber, "stopka ", QRectF(0, 0, 100, 14));
        // The case changes bands and the group through groups()[0], so it has to run after they
        // have been set up.
        c.set(r);
        QList<QStringList> pages;
        for (const Page& p : preparePages(r))
            pages << p.texts();
        EXPECT_EQ(pages, c.pages);
        // Tied to the case by the start of its name; renaming the case would skip this check.
        if (QString(c.name).startsWith("a wrapped")) {
            // The rows under a grown header start below its last line.
            const Page p = preparePages(r).front();
            qreal grupy = 0, a1 = 0;
            for (const PageItem& it : p.items) {
                if (it.text == "grupy" && grupy == 0) grupy = it.rect.bottom();
                if (it.text == "A1") a1 = it.rect.top();
            }
            // With its fixed height of 16 the header would let A1 start beside the second line of
            // the label; the grown band pushes it below the fourth.
            EXPECT_GE(a1, grupy);
        }
    }
}
