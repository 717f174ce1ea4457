#pragma once
// Units, text styles and fonts of the report engine.
//
// Positions and sizes are given in report units of 1/96 inch (a layout
// designed on screen pixels keeps its proportions on paper); font sizes in
// points. Every text is measured once, on a fixed reference resolution, so a
// report breaks into the same pages and lines on the preview, a printer and a
// PDF file.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <Qt>

class QPaintDevice;

namespace report {

constexpr qreal kUnitsPerInch = 96.0;
constexpr qreal kMmPerInch = 25.4;
inline constexpr qreal mm(qreal millimetres) {
    return millimetres * kUnitsPerInch / kMmPerInch;
}

// The family every report prints with unless an element asks for another
// one: it carries the Polish letters and is the same on every machine.
extern const QString kDefaultFamily;

struct Style {
    QString family;  // empty, "Arial" and the like: the default family
    qreal size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor background; // invalid: none
    Qt::Alignment align = Qt::AlignLeft;
    bool wordWrap = false; // a text wraps at its width and its band grows
    qreal penWidth = 1;    // lines and frames, in units
};

// Texts are measured on a device of this resolution (dots per inch).
constexpr qreal kReferenceDpi = 1200.0;
const QPaintDevice* referenceDevice();

// The font a style prints with (family mapped, hinting off).
QFont fontOf(const Style& style);
// The metrics of a style on the reference resolution, in report units.
class TextMeasure {
public:
    explicit TextMeasure(const Style& style);
    qreal width(const QString& text) const;
    qreal lineHeight() const;
    // The longest part of text that fits into width: its beginning, or for
    // right-aligned text its end, so that a cut is visible where it happened.
    QString fit(const QString& text, qreal width, bool keepEnd) const;
    // The text broken into lines of at most width (words kept whole when they fit).
    QStringList wrap(const QString& text, qreal width) const;

private:
    QFontMetricsF fm_;
};

// Makes sure the default family is known to Qt (registers the installed
// font files when the font database does not list it).
void ensureFonts();

} // namespace report
