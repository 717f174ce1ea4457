// The printing port that every printout ends in, and the standard page header.

#include "platform/report/PrintPort.h"
#include "platform/report/Report.h"
#include "platform/report/StandardPageHeader.h"
#include "tests/support/RecordingPrintPort.h"

#include <gtest/gtest.h>

namespace {

using report::TextElement;

// A recording port takes over when it is constructed and gives way to the earlier one when it is
// destroyed. The inner block therefore decides which list a printout lands in.
TEST(PrintPort, PrintoutsGoToTheLatestPortAndTheEarlierComesBack) {
    report::Report r;
    r.name = QStringLiteral("wydruk");
    // The composite holds a pointer to the report, so the report must outlive it.
    report::CompositeReport doc{QStringLiteral("dokument"), {&r}};
    QStringList outer, inner;
    testsupport::RecordingPrintPort first;
    first.onReport = [&](report::Report& shown) { outer << shown.name; };
    first.onComposite = [&](const report::CompositeReport& shown) { outer << shown.title; };
    {
        testsupport::RecordingPrintPort second;
        second.onReport = [&](report::Report& shown) { inner << shown.name; };
        second.onPrint = [&](report::Report& shown) { inner << QStringLiteral("druk ") + shown.name; };
        second.onRichText = [&](const QString& file) { inner << file; };
        // The answer of this handler becomes the result of showPreview. Once it is removed, the
        // same preview returns false.
        second.onDelivered = [](report::Report&) { return true; };
        EXPECT_TRUE(report::showPreview(r));
        second.onDelivered = nullptr;
        EXPECT_FALSE(report::showPreview(r)) << "a preview that was not printed or saved says so";
        report::printDirectly(r);
        report::showRichTextPreview(QStringLiteral("raport.rtf"));
        report::showPreview(doc); // no handler: dropped
    }
    report::showPreview(doc);
    // "wydruk" appears once although the report is previewed twice: the preview answered by
    // onDelivered does not reach onReport.
    EXPECT_EQ(inner, (QStringList{QStringLiteral("wydruk"), QStringLiteral("druk wydruk"),
                                  QStringLiteral("raport.rtf")}));
    // Holds one entry, so the composite that the inner port dropped was not passed on to the outer
    // one.
    EXPECT_EQ(outer, QStringList{QStringLiteral("dokument")});
}

TEST(PrintPort, WithoutAPortNothingIsShownOrDelivered) {
    // The port is shared by the whole program, so the earlier one is kept here and put back at the
    // end for the tests that follow.
    report::PrintPort* const earlier = report::setPrintPort(nullptr);
    report::Report r;
    EXPECT_FALSE(report::showPreview(r));
    report::showPreview(report::CompositeReport{QString(), {&r}});
    report::printDirectly(r);
    report::showRichTextPreview(QStringLiteral("raport.rtf"));
    // Setting a port returns the one it replaces. Null here shows that none of the calls above
    // installed one.
    EXPECT_EQ(report::setPrintPort(earlier), nullptr);
}

// The elements of a band as source, text and left edge, in drawing order.
QStringList elementsOf(const report::Band& band) {
    QStringList out;
    for (const auto& e : band.elements()) {
        // The cast is not checked, so this helper is only for bands that hold nothing but text
        // elements.
        const auto* t = static_cast<const TextElement*>(e.get());
        out << QStringLiteral("%1|%2|%3").arg(static_cast<int>(t->source)).arg(t->text).arg(t->rect.left());
    }
    return out;
}

TEST(StandardPageHeader, WritesTheDateTheFirmAndThePageInTheLayoutsOrder) {
    const auto date = [](TextElement::Source s, const QString& prefix, int x) {
        return QStringLiteral("%1|%2|%3").arg(static_cast<int>(s)).arg(prefix).arg(x);
    };
    // Left open at the end: each case appends the left edge it expects, such as 100, to complete
    // the form that elementsOf produces.
    const QString firm =
        QStringLiteral("%1|Firma sp. z o.o.|").arg(static_cast<int>(TextElement::Source::Label));
    const auto page = [](const QString& prefix, int x) {
        return QStringLiteral("%1|%2|%3")
            .arg(static_cast<int>(TextElement::Source::PageNumber))
            .arg(prefix)
            .arg(x);
    };
    struct Case {
        const char* what;
        report::StandardPageHeader header;
        QStringList expected;
    };
    // The first case leaves the captions and the date source at their defaults. In the second,
    // firmFirst decides the order in which the elements are added. The third gives no rectangle
    // for the page number, and that alone must leave the element out.
    const Case cases[] = {
        {"the usual header",
         {.dateAt = QRectF(0, 0, 100, 12),
          .firm = QStringLiteral("Firma sp. z o.o."),
          .firmAt = QRectF(100, 0, 200, 12),
          .pageAt = QRectF(300, 0, 100, 12)},
         {date(TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "), 0),
          firm + QStringLiteral("100"), page(QStringLiteral("Strona nr "), 300)}},
        {"the firm first, the date alone and the layout's own captions",
         {.dateAt = QRectF(200, 0, 100, 12),
          .firm = QStringLiteral("Firma sp. z o.o."),
          .firmAt = QRectF(0, 0, 200, 12),
          .pageAt = QRectF(300, 0, 100, 12),
          .datePrefix = QStringLiteral("Druk dn: "),
          .pagePrefix = QStringLiteral("Strona nr. "),
          .date = TextElement::Source::PrintDate,
          .firmFirst = true},
         {firm + QStringLiteral("0"), date(TextElement::Source::PrintDate, QStringLiteral("Druk dn: "), 200),
          page(QStringLiteral("Strona nr. "), 300)}},
        {"no page number",
         {.dateAt = QRectF(0, 0, 100, 12),
          .firm = QStringLiteral("Firma sp. z o.o."),
          .firmAt = QRectF(100, 0, 200, 12)},
         {date(TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "), 0),
          firm + QStringLiteral("100")}},
    };
    for (const Case& c : cases) {
        // A new report for each case, because addTo adds to the band and elements of an earlier
        // case would be counted again.
        report::Report r;
        c.header.addTo(r.pageHeader());
        EXPECT_EQ(elementsOf(r.pageHeader()), c.expected) << c.what;
    }
}

} // namespace
