/*
 * Turns a Style into a font and measures text with it. fontOf registers the fonts, maps the family
 * and applies the attributes; TextMeasure takes the metrics of that font on the reference image
 * and divides them by kRefPerUnit. Both fit and wrap rest on width, so cutting and line breaking
 * agree with the measured widths. The reference image and the font registration are function
 * statics, set up at first use and shared by later calls.
 */
#include "platform/report/Style.h"

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QStringList>

namespace report {

const QString kDefaultFamily = QStringLiteral("DejaVu Sans");

namespace {

// Reference dots in one report unit: 1200 / 96 = 12.5, so an advance of 250 dots is 20 units.
constexpr qreal kRefPerUnit = kReferenceDpi / kUnitsPerInch;

QString mapFamily(const QString& family) {
    const QString f = family.trimmed().toLower();
    // "ms sans serif" has to be matched here: it contains "serif" and would fall to the serif
    // family below.
    if (f.isEmpty() || f == u"arial" || f == u"ms sans serif" || f == u"tahoma" || f == u"verdana" ||
        f == u"helvetica" || f == u"dejavu sans")
        return kDefaultFamily;
    if (f.contains(u"courier") || f.contains(u"mono") || f == u"fixedsys" || f == u"lucida console")
        return QStringLiteral("DejaVu Sans Mono");
    if (f.contains(u"times") || f.contains(u"serif") || f == u"georgia")
        return QStringLiteral("DejaVu Serif");
    return kDefaultFamily;
}

} // namespace

const QPaintDevice* referenceDevice() {
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Dots per metre: 1200 / 0.0254 is about 47244.
        const int dpm = qRound(kReferenceDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &img;
}

QFont fontOf(const Style& style) {
    ensureFonts();
    QFont f(mapFamily(style.family));
    f.setPointSizeF(style.size > 0 ? style.size : 10);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

TextMeasure::TextMeasure(const Style& style) : fm_(fontOf(style), referenceDevice()) {}

qreal TextMeasure::width(const QString& text) const {
    return fm_.horizontalAdvance(text) / kRefPerUnit;
}

qreal TextMeasure::lineHeight() const {
    return fm_.height() / kRefPerUnit;
}

QString TextMeasure::fit(const QString& text, qreal w, bool keepEnd) const {
    if (width(text) <= w) return text;
    // The longest part that fits; widths grow with the length, so halve.
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        // Rounding up keeps the loop moving: with lo = 3 and hi = 4, mid is 4; rounded down it
        // would stay 3 and never end.
        const qsizetype mid = (lo + hi + 1) / 2;
        const QString part = keepEnd ? text.right(mid) : text.left(mid);
        if (width(part) <= w)
            lo = mid;
        else
            hi = mid - 1;
    }
    return keepEnd ? text.right(lo) : text.left(lo);
}

QStringList TextMeasure::wrap(const QString& text, qreal w) const {
    QStringList lines;
    const QStringList paragraphs = text.split(u'\n');
    for (const QString& para : paragraphs) {
        // Skipping empty parts collapses runs of blanks, so wrapped text keeps single ones.
        const QStringList words = para.split(u' ', Qt::SkipEmptyParts);
        QString line;
        for (QString word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (width(candidate) <= w) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            // A word longer than the width is broken where it must be.
            while (width(word) > w && word.size() > 1) {
                const QString head = fit(word, w, false);
                // When not even one character fits, head is empty; taking one anyway shortens the
                // word, so the loop ends.
                const qsizetype n = std::max<qsizetype>(1, head.size());
                lines << word.left(n);
                word = word.mid(n);
            }
            line = word;
        }
        // An empty paragraph still gives one empty line, which keeps blank lines in the text.
        lines << line;
    }
    return lines;
}

void ensureFonts() {
    static const bool done = [] {
        if (QFontDatabase::families().contains(kDefaultFamily)) return true;
        const QStringList dirs = {QStringLiteral("/usr/share/fonts/truetype/dejavu"),
                                  QStringLiteral("/usr/share/fonts/dejavu")};
        for (const QString& d : dirs) {
            const QStringList files = QDir(d).entryList({QStringLiteral("DejaVu*.ttf")}, QDir::Files);
            for (const QString& f : files)
                QFontDatabase::addApplicationFont(d + u'/' + f);
        }
        return true;
    }();
    (void)done;
}

} // namespace report
